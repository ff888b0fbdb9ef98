#ifndef BW_FOUND_ORDER_H
#define BW_FOUND_ORDER_H

#include <QAnyStringView>
#include <QList>
#include <QString>
#include <Qt>
#include <QtGlobal>

#include <algorithm>
#include <vector>

#include "bw4editor/widgets/bw_table_rules.h"

// A find's records in a table's order as far as the table lists them, the
// rest after them in the order they had: a find or a log-on picks its first
// rows, it does not sort all it found. Another order first makes the whole
// of the one before, so that records alike in the new one keep their order,
// as in the table's own sort.
class bw_found_order
{
public:
    // A new find, in the store's order: whole as it stands.
    void found(const QList<int> &records) { ordered = records.size(); }

    // The record at the place has left the page's list: it leaves the find,
    // and the places after it follow.
    void removed(QList<int> &records, int at)
    {
        if (const qsizetype index = records.indexOf(at); index >= 0) {
            records.removeAt(index);
            if (index < ordered)
                --ordered;
        }
        for (int &place : records)
            if (place > at)
                --place;
    }

    // `key_of(record, column, made)` gives what the record's cell of the
    // column shows, as bw_table_rules::least_rows_by takes a key.
    template <typename KeyOf>
    void sort(QList<int> &records, int column, Qt::SortOrder order, qsizetype listed, KeyOf key_of)
    {
        if (ordered < records.size() && by_column >= 0)
            put_in_order(records, by_column, by_order, ordered, records.size() - ordered, key_of);
        by_column = column;
        by_order = order;
        ordered = qMin(listed, records.size());
        put_in_order(records, column, order, 0, ordered, key_of);
    }

private:
    qsizetype ordered = 0;
    int by_column = -1;
    Qt::SortOrder by_order = Qt::AscendingOrder;

    // The records from `from` on: the least `first` of them in the column's
    // order first, the others after them as they stood.
    template <typename KeyOf>
    static void put_in_order(QList<int> &records, int column, Qt::SortOrder order, qsizetype from, qsizetype first,
                             KeyOf key_of)
    {
        const std::vector<int> least = bw_table_rules::least_rows_by(
            size_t(records.size() - from), size_t(first),
            [&](int row, QString &made) { return key_of(records.at(from + row), column, made); }, order);
        std::vector<int> values;
        values.reserve(least.size());
        for (const int row : least)
            values.push_back(records.at(from + row));
        std::vector<int> taken = least;
        std::sort(taken.begin(), taken.end());
        // The others to the end as they stood, the last first.
        qsizetype to = records.size();
        auto next_taken = taken.rbegin();
        for (qsizetype at = records.size() - 1; at >= from; --at) {
            if (next_taken != taken.rend() && *next_taken == at - from)
                ++next_taken;
            else
                records[--to] = records.at(at);
        }
        std::copy(values.begin(), values.end(), records.begin() + from);
    }
};

#endif
