#include "bw4editor/widgets/bw_table_rules.h"

#include <QDateTimeEdit>
#include <QHeaderView>
#include <QTableView>

#include "core/text/bw_string.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

namespace {

// Used when the owner's record lists too few widths: ten columns, four fixed.
const QList<int> built_in_widths = {0, 30, 0, 0, 0, 70, 0, 60, 0, 0};

QList<int> read_widths(const QString &width_record)
{
    const bw_string record(width_record);
    QString listed = record.get_string(bw_table_widget_keys::x11_widths);
    if (listed.isEmpty())
        listed = record.get_string(bw_table_widget_keys::default_widths);
    QList<int> widths;
    for (const QString &part : listed.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int width = part.toInt(&ok, 10);
        if (ok)
            widths.append(width);
    }
    if (widths.size() < bw_table_rules::minimum_listed_widths)
        return built_in_widths;
    return widths;
}

}  // namespace

bw_table_rules::bw_table_rules(QTableView *table_, e_tt table_kind, const QString &width_record)
    : column_widths(read_widths(width_record)), kind(table_kind), table(table_)
{
}

void bw_table_rules::owner_going(QObject *owner)
{
    for (QObject *child : owner->findChildren<QObject *>())
        child->disconnect(owner);
}

void bw_table_rules::take_keys(QAbstractSpinBox *editor)
{
    // Given the keys so, a date edit marks its first part.
    editor->setFocus(Qt::OtherFocusReason);
    if (!qobject_cast<QDateTimeEdit *>(editor))
        editor->selectAll();
}

int bw_table_rules::sort_column(e_tt kind)
{
    switch (kind) {
    case tt_users_found:
    case tt_users_create:
        return 3;
    case tt_groups_found:
    case tt_groups_create:
    case tt_accounts_found:
    case tt_accounts_create:
    case tt_content_found:
    case tt_log:
        return 2;
    default:
        return -1;
    }
}

namespace {
bool is_digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The one order, of two texts each a view of UTF-16 or of Latin-1: compared
// character by character as their codes, whichever form holds them.
template <typename First, typename Second>
int compare_units(First first, Second second)
{
    const qsizetype first_size = first.size();
    const qsizetype second_size = second.size();
    // What both begin with decides nothing, its numbers being alike to the
    // last zero: the walk starts where they first differ, or where the run
    // of digits that holds that place starts.
    qsizetype same = 0;
    const qsizetype shorter = qMin(first_size, second_size);
    while (same < shorter && QChar(first[same]) == QChar(second[same]))
        ++same;
    while (same > 0 && is_digit(QChar(first[same - 1])))
        --same;
    qsizetype i = same;
    qsizetype j = same;
    // Numbers alike but for their leading zeros decide only when all else is alike.
    int zeros = 0;
    while (i < first_size && j < second_size) {
        if (!is_digit(QChar(first[i])) || !is_digit(QChar(second[j]))) {
            if (QChar(first[i]) != QChar(second[j]))
                return QChar(first[i]).unicode() < QChar(second[j]).unicode() ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        // Two numbers, of any length: the one of more digits beyond its leading
        // zeros is the greater; of as many, the first digit that differs decides.
        qsizetype a = i;
        qsizetype b = j;
        while (a < first_size && QChar(first[a]) == QLatin1Char('0'))
            ++a;
        while (b < second_size && QChar(second[b]) == QLatin1Char('0'))
            ++b;
        qsizetype a_end = a;
        qsizetype b_end = b;
        while (a_end < first_size && is_digit(QChar(first[a_end])))
            ++a_end;
        while (b_end < second_size && is_digit(QChar(second[b_end])))
            ++b_end;
        if (a_end - a != b_end - b)
            return a_end - a < b_end - b ? -1 : 1;
        for (; a < a_end; ++a, ++b)
            if (QChar(first[a]) != QChar(second[b]))
                return QChar(first[a]).unicode() < QChar(second[b]).unicode() ? -1 : 1;
        if (zeros == 0 && a_end - i != b_end - j)
            zeros = a_end - i < b_end - j ? -1 : 1;
        i = a_end;
        j = b_end;
    }
    if (i < first_size)
        return 1;
    if (j < second_size)
        return -1;
    return zeros;
}


}  // namespace

int bw_table_rules::compare_texts(QStringView first, QStringView second)
{
    return compare_units(first, second);
}

int bw_table_rules::compare_any_texts(QAnyStringView first, QAnyStringView second)
{
    return first.visit([&second](auto a) {
        return second.visit([&a](auto b) {
            using A = decltype(a);
            using B = decltype(b);
            // A text of UTF-8 (none is made here) is compared as its UTF-16.
            if constexpr (std::is_same_v<A, QUtf8StringView> || std::is_same_v<B, QUtf8StringView>)
                return compare_units(QStringView(QAnyStringView(a).toString()),
                                     QStringView(QAnyStringView(b).toString()));
            else
                return compare_units(a, b);
        });
    });
}


std::vector<int> bw_table_rules::sorted_rows(const std::vector<QStringView> &keys, Qt::SortOrder order)
{
    return stable_rows(
        keys.size(),
        [&keys](int a, int b) { return compare_texts(keys[size_t(a)], keys[size_t(b)]) < 0; }, order);
}

std::vector<int> bw_table_rules::sorted_rows(const std::vector<QAnyStringView> &keys, Qt::SortOrder order)
{
    return sorted_rows_by(keys.size(), [&keys](int at) { return keys[size_t(at)]; }, order);
}

std::vector<int> bw_table_rules::sorted_rows(const std::vector<int> &ranks, Qt::SortOrder order)
{
    return stable_rows(
        ranks.size(), [&ranks](int a, int b) { return ranks[size_t(a)] < ranks[size_t(b)]; }, order);
}

namespace {
// A text past its first `skip` units as one number, whose order is the
// texts' wherever two differ: the text read as characters and runs of
// digits, a character written as itself, a run as the mark '0', the count
// of its digits past its leading zeros and those digits; the first units of
// that, as many as fit, the rest 0. A count too large for a unit ends the
// number, its rest all ones: texts that far alike are compared whole.
template <typename Unit, typename Text>
quint64 order_key(Text text, qsizetype skip)
{
    constexpr int bits = int(sizeof(Unit)) * 8;
    constexpr int units = 64 / bits;
    constexpr quint64 most = (quint64(1) << bits) - 1;
    quint64 key = 0;
    int filled = 0;
    const auto put = [&key, &filled](quint64 unit) {
        if (filled < units) {
            key = key << bits | unit;
            ++filled;
        }
    };
    const qsizetype size = text.size();
    for (qsizetype i = skip; i < size && filled < units;) {
        if (!is_digit(QChar(text[i]))) {
            put(QChar(text[i]).unicode());
            ++i;
            continue;
        }
        qsizetype first = i;
        while (first < size && QChar(text[first]) == QLatin1Char('0'))
            ++first;
        qsizetype end = first;
        while (end < size && is_digit(QChar(text[end])))
            ++end;
        put('0');
        if (quint64(end - first) >= most) {
            while (filled < units)
                put(most);
            break;
        }
        put(quint64(end - first));
        for (; first < end && filled < units; ++first)
            put(QChar(text[first]).unicode());
        i = end;
    }
    for (; filled < units; ++filled)
        key <<= bits;
    return key;
}

bool is_wide(QAnyStringView text)
{
    return text.visit([](auto view) { return std::is_same_v<decltype(view), QStringView>; });
}

// The units every text begins with, short of a run of digits they hold.
template <typename TextOf>
qsizetype shared_start(size_t count, TextOf text_of)
{
    if (count == 0)
        return 0;
    const auto first = text_of(0);
    qsizetype shared = first.size();
    for (size_t at = 1; at < count && shared > 0; ++at) {
        const auto text = text_of(at);
        qsizetype same = 0;
        const qsizetype most = qMin(shared, text.size());
        while (same < most && QChar(text[same]) == QChar(first[same]))
            ++same;
        shared = same;
    }
    while (shared > 0 && is_digit(QChar(first[shared - 1])))
        --shared;
    return shared;
}

// Each text's rank by `compare` of two (below, equal or above 0), equal
// texts sharing one. Texts are sorted by their order keys, which decide
// most pairs at one look; only pairs of alike keys are compared whole.
template <typename Unit, typename TextOf, typename Compare>
std::vector<int> ranks_by(size_t count, TextOf text_of, Compare compare)
{
    // Twelve bytes a text, not sixteen: the key in two halves.
    struct s_keyed
    {
        quint32 high;
        quint32 low;
        qint32 row;
        quint64 key() const { return quint64(high) << 32 | low; }
    };
    const qsizetype skip = shared_start(count, text_of);
    std::vector<s_keyed> keyed(count);
    for (size_t at = 0; at < count; ++at) {
        const quint64 key = order_key<Unit>(text_of(at), skip);
        keyed[at] = {quint32(key >> 32), quint32(key), qint32(at)};
    }
    std::sort(keyed.begin(), keyed.end(), [&compare](const s_keyed &a, const s_keyed &b) {
        if (a.key() != b.key())
            return a.key() < b.key();
        const int order = compare(a.row, b.row);
        return order < 0 || (order == 0 && a.row < b.row);
    });
    std::vector<int> ranked(count, 0);
    int rank = 0;
    for (size_t at = 0; at < count; ++at) {
        if (at > 0 && (keyed[at - 1].key() != keyed[at].key() || compare(keyed[at - 1].row, keyed[at].row) != 0))
            ++rank;
        ranked[size_t(keyed[at].row)] = rank;
    }
    return ranked;
}
}  // namespace

std::vector<int> bw_table_rules::ranks(const std::vector<QStringView> &texts)
{
    return ranks_by<char16_t>(texts.size(), [&texts](size_t at) { return texts[at]; }, [&texts](int a, int b) {
        return compare_texts(texts[size_t(a)], texts[size_t(b)]);
    });
}

std::vector<int> bw_table_rules::ranks(const std::vector<QAnyStringView> &texts)
{
    // Texts all plain, as most are, compared as Latin-1 without asking at
    // each comparison which form either is, and eight characters to a key.
    bool plain = true;
    for (QAnyStringView text : texts)
        plain = plain && text.visit([](auto view) { return std::is_same_v<decltype(view), QLatin1StringView>; });
    if (plain) {
        const auto latin1 = [&texts](size_t at) {
            return QLatin1StringView(static_cast<const char *>(texts[at].data()), texts[at].size());
        };
        return ranks_by<char>(texts.size(), latin1, [&latin1](int a, int b) {
            return compare_units(latin1(size_t(a)), latin1(size_t(b)));
        });
    }
    // Otherwise each as UTF-16: the others' characters made so side by
    // side in one text, sized first so that it never moves.
    qsizetype pooled = 0;
    for (QAnyStringView text : texts)
        if (!is_wide(text))
            pooled += text.size();
    QString pool;
    pool.reserve(pooled);
    std::vector<qsizetype> starts;
    starts.reserve(texts.size() + 1);
    for (QAnyStringView text : texts) {
        starts.push_back(pool.size());
        if (!is_wide(text))
            pool.append(text.toString());
    }
    std::vector<QStringView> wide;
    wide.reserve(texts.size());
    for (size_t at = 0; at < texts.size(); ++at) {
        const QAnyStringView text = texts[at];
        if (is_wide(text))
            wide.push_back(QStringView(static_cast<const QChar *>(text.data()), text.size()));
        else
            wide.push_back(QStringView(pool).mid(starts[at], (at + 1 < texts.size() ? starts[at + 1] : pool.size())
                                                                 - starts[at]));
    }
    return ranks(wide);
}

void bw_table_rules::set_look()
{
    if (kind == tt_content_found)
        table->setIconSize(QSize(40, 20));
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->setAlternatingRowColors(true);
    table->setColumnHidden(0, true);
    table->setColumnHidden(1, false);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                           | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setCornerButtonEnabled(false);
    table->setWordWrap(false);
    table->setSortingEnabled(false);

    switch (kind) {
    case tt_users_found:
    case tt_groups_found:
    case tt_accounts_found:
    case tt_content_found:
    case tt_pass_categories:
        table->verticalHeader()->hide();
        table->setShowGrid(false);
        break;
    case tt_users_create:
    case tt_groups_create:
    case tt_accounts_create:
        table->setColumnHidden(1, true);
        table->setColumnHidden(8, true);
        table->setShowGrid(true);
        break;
    case tt_pass_rules:
    case tt_categories:
        table->verticalHeader()->show();
        table->setShowGrid(false);
        table->setWordWrap(true);
        break;
    case tt_log:
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setColumnHidden(1, true);
        table->setWordWrap(true);
        break;
    default:
        break;
    }
}

void bw_table_rules::share_widths(int width)
{
    const QAbstractItemModel *model = table->model();
    if (width < 1 || !model)
        return;
    const int listed = qMin(int(column_widths.size()), model->columnCount());
    if (listed < 1)
        return;

    int fixed = 0;
    int zeros = 0;
    for (int column = 0; column < listed; ++column) {
        if (table->isColumnHidden(column))
            continue;
        fixed += column_widths.at(column);
        if (column_widths.at(column) == 0)
            ++zeros;
    }
    if (zeros == 0)
        return;
    const int share = (width - fixed) / zeros;
    if (share < 2)
        return;

    // The pass-category table shows its column 0; every other table keeps the
    // hidden id column as it is.
    const int first = kind == tt_pass_categories ? 0 : 1;
    for (int column = first; column < listed; ++column)
        table->setColumnWidth(column, column_widths.at(column) == 0 ? share : column_widths.at(column));
}
