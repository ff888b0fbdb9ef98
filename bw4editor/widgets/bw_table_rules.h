#ifndef BW_TABLE_RULES_H
#define BW_TABLE_RULES_H

#include <QList>
#include <QString>
#include <QAnyStringView>
#include <QStringView>
#include <Qt>

#include <algorithm>
#include <functional>
#include <vector>

class QAbstractSpinBox;
class QObject;
class QTableView;

// Which record list a table shows; fixes what differs between the tables.
enum e_tt : int {
    tt_none = 0,
    tt_users_found = 1,
    tt_users_create = 2,
    tt_groups_found = 3,
    tt_groups_create = 4,
    tt_accounts_found = 5,
    tt_accounts_create = 6,
    tt_content_found = 7,
    tt_pass_categories = 8,
    tt_pass_rules = 9,
    tt_categories = 10,
    tt_log = 11
};

// Elements of a width record.
namespace bw_table_widget_keys {
inline const QString default_widths = QStringLiteral("default");
inline const QString x11_widths = QStringLiteral("x11");
}

// What every record table has, whether it holds its own items or shows a
// model: its look by kind and the column widths its owner lists (0 shares
// what the fixed columns leave). Column 0 holds the record id and is hidden.
class bw_table_rules
{
public:
    QList<int> column_widths;
    e_tt kind;

    // An editor still open in a table's cell hands its text over as the
    // table goes, which is after its owner's own members have gone: an owner
    // of tables calls this first thing in its destructor, so that nothing
    // its children say reaches it then.
    static void owner_going(QObject *owner);

    // A cell's editor for a number or a date, just put into its cell, takes
    // the keys: a number whole, to be typed over, a date at its first part.
    static void take_keys(QAbstractSpinBox *editor);

    // The column the kind is sorted by at first; -1 for none.
    static int sort_column(e_tt kind);

    // The one order of every record table, whatever the user's language: a
    // column's texts compared as a person reads them, a run of digits as the
    // number it is ("user9" before "user10"), any other character by its code
    // (capitals before small letters); of numbers alike, the one written with
    // fewer leading zeros first. Rows of equal texts keep the order they had,
    // either way round. The item tables sort so through their items
    // (bw_table_item).
    static int compare_texts(QStringView first, QStringView second);
    // The same of texts each UTF-16 or Latin-1 (as plain ASCII kept as bytes
    // is, read where it stands).
    static int compare_any_texts(QAnyStringView first, QAnyStringView second);
    // The rows 0 to keys' size - 1 in that order of their keys, each key made
    // once before the sort: a key per row, not two texts read per comparison.
    static std::vector<int> sorted_rows(const std::vector<QStringView> &keys, Qt::SortOrder order);
    static std::vector<int> sorted_rows(const std::vector<QAnyStringView> &keys, Qt::SortOrder order);
    // The same by each row's key as `key_of` gives it (a QAnyStringView),
    // for keys kept in a smaller form than views of their own.
    template <typename KeyOf>
    static std::vector<int> sorted_rows_by(size_t count, KeyOf key_of, Qt::SortOrder order)
    {
        return stable_rows(
            count, [&key_of](int a, int b) { return compare_any_texts(key_of(a), key_of(b)) < 0; }, order);
    }
    // The least `first` of rows 0 to count - 1 in that order (alike keys in
    // row order), sorted; all of them where `first` is count or more.
    // `key_of(row, made)` gives a row's key: a view of what lives on, or of
    // `made` (given empty), a text made for the row, which is kept while the
    // row is among the least. A find lists only its first rows: picking them
    // is about a pass over the keys, none kept beside the rows.
    template <typename KeyOf>
    static std::vector<int> least_rows_by(size_t count, size_t first, KeyOf key_of, Qt::SortOrder order)
    {
        struct s_entry
        {
            int row;
            QAnyStringView key;
            QString made;
        };
        const int sign = order == Qt::AscendingOrder ? 1 : -1;
        const auto before = [sign](const s_entry &a, const s_entry &b) {
            const int compared = sign * compare_any_texts(a.key, b.key);
            return compared < 0 || (compared == 0 && a.row < b.row);
        };
        const bool all = first >= count;
        std::vector<s_entry> kept;
        kept.reserve(std::min(first, count));
        QString made;
        for (size_t row = 0; row < count && first > 0; ++row) {
            made.resize(0);
            s_entry entry{int(row), key_of(int(row), made), QString()};
            if (!all && kept.size() == first) {
                if (!before(entry, kept.front()))
                    continue;
                std::pop_heap(kept.begin(), kept.end(), before);
                kept.pop_back();
            }
            // Moved, the made text keeps its characters where the key views them.
            if (!made.isEmpty())
                entry.made = std::move(made);
            kept.push_back(std::move(entry));
            if (!all)
                std::push_heap(kept.begin(), kept.end(), before);
        }
        if (all)
            std::sort(kept.begin(), kept.end(), before);
        else
            std::sort_heap(kept.begin(), kept.end(), before);
        std::vector<int> rows;
        rows.reserve(kept.size());
        for (const s_entry &entry : kept)
            rows.push_back(entry.row);
        return rows;
    }
    // Rows 0 to count - 1, stably sorted by a "less" of two rows, either way round.
    template <typename Less>
    static std::vector<int> stable_rows(size_t count, Less less, Qt::SortOrder order)
    {
        std::vector<int> rows(count);
        for (size_t at = 0; at < count; ++at)
            rows[at] = int(at);
        if (order == Qt::AscendingOrder)
            std::stable_sort(rows.begin(), rows.end(), less);
        else
            std::stable_sort(rows.begin(), rows.end(), [&less](int a, int b) { return less(b, a); });
        return rows;
    }
    // The same by keys made earlier: ranks in that order, equal texts equal ranks.
    static std::vector<int> sorted_rows(const std::vector<int> &ranks, Qt::SortOrder order);
    // Each text's rank in that order, equal texts sharing one; the ranks
    // sort rows as their texts do.
    static std::vector<int> ranks(const std::vector<QStringView> &texts);
    static std::vector<int> ranks(const std::vector<QAnyStringView> &texts);

    // Fewer widths than this and the record is not trusted.
    static constexpr int minimum_listed_widths = 9;

protected:
    bw_table_rules(QTableView *table, e_tt kind, const QString &width_record);
    ~bw_table_rules() = default;

    // The look of the kind; called once the table has its columns.
    void set_look();
    // The listed widths spread over the table's new width.
    void share_widths(int width);

private:
    QTableView *table;
};

#endif
