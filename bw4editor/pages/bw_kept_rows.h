#ifndef BW_KEPT_ROWS_H
#define BW_KEPT_ROWS_H

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>

#include <array>
#include <vector>

#include "bw4editor/pages/bw_text_rows.h"

// The records a log-on lists, for a page's finds and found rows: of each
// record only the N texts the page finds by and shows, as rows of UTF-8
// texts (bw_text_rows) copied as the record's bytes hold them, and its
// numbers beside them. A station of a hundred thousand records fills it
// without a text of its own for each field of each record. The lower forms
// of the L fields the finds compare without case are made at the first
// need, for all records, and follow every change after it.
template <int N, typename Numbers, int L>
class bw_kept_rows
{
public:
    qsizetype size() const { return texts.size(); }
    bool isEmpty() const { return texts.isEmpty(); }
    void clear()
    {
        texts.clear();
        counts.clear();
        lowers.clear();
    }
    // Room for this many records; their text is sized by the first one's.
    void reserve(qsizetype count)
    {
        texts.reserve(count);
        counts.reserve(size_t(count));
    }
    // The room that reserve made and the records did not take given back.
    void squeeze()
    {
        texts.squeeze();
        counts.shrink_to_fit();
    }
    // A record of the texts given (in the order of the fields) and numbers.
    void append(const QUtf8StringView *fields, const Numbers &numbers)
    {
        texts.append(fields);
        counts.push_back(numbers);
        if (!lowers.isEmpty())
            lower_row(size() - 1, false);
    }
    // The record at the place written again.
    void set_row(qsizetype at, const QUtf8StringView *fields, const Numbers &numbers)
    {
        texts.set_row(at, fields);
        counts[size_t(at)] = numbers;
        if (!lowers.isEmpty())
            lower_row(at, true);
    }
    void remove_at(qsizetype at)
    {
        texts.remove_at(at);
        counts.erase(counts.begin() + at);
        if (!lowers.isEmpty())
            lowers.remove_at(at);
    }

    QUtf8StringView field(qsizetype at, int which) const { return texts.field(at, which); }
    QByteArrayView bytes(qsizetype at, int which) const { return QByteArrayView(field(at, which)); }
    QString text(qsizetype at, int which) const { return field(at, which).toString(); }
    // Where the fields' bytes begin, for a place kept of a field's bytes.
    const char *text_start() const { return texts.text_start(); }
    // Whether the field is exactly the text.
    bool is(qsizetype at, int which, QStringView value) const
    {
        return QAnyStringView::equal(field(at, which), value);
    }
    void set_field(qsizetype at, int which, QStringView value)
    {
        const QByteArray utf8 = value.toUtf8();
        texts.set_field(at, which, QUtf8StringView(utf8.constData(), utf8.size()));
        if (!lowers.isEmpty() && lower_place(which) >= 0)
            lower_row(at, true);
    }
    // The first record from `from` on whose field is exactly the text; -1
    // where none is, or the text is empty.
    qsizetype find(int which, QStringView value, qsizetype from = 0) const
    {
        if (value.isEmpty())
            return -1;
        // The text made UTF-8 once, the fields compared as bytes.
        const QByteArray wanted = value.toUtf8();
        for (qsizetype at = qMax<qsizetype>(from, 0); at < size(); ++at)
            if (bytes(at, which) == QByteArrayView(wanted))
                return at;
        return -1;
    }
    // Whether a record other than the one of the id holds the text in the
    // field (one of the L kept in lower case too), whatever its case.
    bool another_holds(int which, QStringView text, int id_field, QStringView except_id)
    {
        const QString lowered = text.toString().toLower();
        for (qsizetype at = 0; at < size(); ++at)
            if (lower(at, which) == lowered && !is(at, id_field, except_id))
                return true;
        return false;
    }
    const Numbers &numbers(qsizetype at) const { return counts[size_t(at)]; }
    Numbers &numbers(qsizetype at) { return counts[size_t(at)]; }
    // The field in lower case: one of the L the finds compare so.
    QStringView lower(qsizetype at, int which)
    {
        if (lowers.isEmpty() && !isEmpty()) {
            lowers.reserve(size());
            for (qsizetype row = 0; row < size(); ++row)
                lower_row(row, false);
        }
        return lowers.field(at, lower_place(which));
    }

protected:
    // The fields kept in lower case too, in the order of their places.
    explicit bw_kept_rows(const std::array<int, L> &lowered) : lowered(lowered) {}

private:
    bw_text_rows<N, QByteArray> texts;
    std::vector<Numbers> counts;
    // The lower forms of every record's lowered fields, once a find has
    // asked; empty until then.
    bw_text_rows<L> lowers;
    std::array<int, L> lowered;

    int lower_place(int which) const
    {
        for (int place = 0; place < L; ++place)
            if (lowered[size_t(place)] == which)
                return place;
        return -1;
    }
    void lower_row(qsizetype at, bool replace)
    {
        QString made[L];
        QStringView views[L];
        for (int place = 0; place < L; ++place) {
            made[place] = text(at, lowered[size_t(place)]).toLower();
            views[place] = made[place];
        }
        if (replace)
            lowers.set_row(at, views);
        else
            lowers.append(views);
    }
};

#endif
