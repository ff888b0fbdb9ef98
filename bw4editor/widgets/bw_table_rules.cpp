#include "bw4editor/widgets/bw_table_rules.h"

#include <QDateTimeEdit>
#include <QHeaderView>
#include <QScrollBar>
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
    for (QObject *child : owner->findChildren<QObject *>()) {
        child->disconnect(owner);
        // A table hidden as its owner goes would otherwise ask the owner,
        // half gone, for the widgets of the rows it then has in sight.
        if (auto *rules = dynamic_cast<bw_table_rules *>(child))
            rules->sight_make = nullptr;
    }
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
// Each row's rank by `compare` of two rows (below, equal or above 0), equal
// rows sharing one.
template <typename Compare>
std::vector<int> ranks_by(size_t count, Compare compare)
{
    std::vector<int> ranked(count, 0);
    const std::vector<int> rows =
        bw_table_rules::stable_rows(count, [&compare](int a, int b) { return compare(a, b) < 0; }, Qt::AscendingOrder);
    int rank = 0;
    for (size_t at = 0; at < rows.size(); ++at) {
        if (at > 0 && compare(rows[at - 1], rows[at]) != 0)
            ++rank;
        ranked[size_t(rows[at])] = rank;
    }
    return ranked;
}
}  // namespace

std::vector<int> bw_table_rules::ranks(const std::vector<QStringView> &texts)
{
    return ranks_by(texts.size(), [&texts](int a, int b) { return compare_texts(texts[size_t(a)], texts[size_t(b)]); });
}

std::vector<int> bw_table_rules::ranks(const std::vector<QAnyStringView> &texts)
{
    // Texts all plain, as most are, compared as Latin-1 without asking at
    // each comparison which form either is.
    std::vector<QLatin1StringView> plain;
    plain.reserve(texts.size());
    for (QAnyStringView text : texts) {
        const bool latin1 = text.visit([&plain](auto view) {
            if constexpr (std::is_same_v<decltype(view), QLatin1StringView>)
                plain.push_back(view);
            return std::is_same_v<decltype(view), QLatin1StringView>;
        });
        if (!latin1)
            break;
    }
    if (plain.size() == texts.size()) {
        return ranks_by(plain.size(),
                        [&plain](int a, int b) { return compare_units(plain[size_t(a)], plain[size_t(b)]); });
    }
    return ranks_by(texts.size(),
                    [&texts](int a, int b) { return compare_any_texts(texts[size_t(a)], texts[size_t(b)]); });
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

void bw_table_rules::widgets_in_sight(int column, std::function<QWidget *(int row)> make)
{
    if (sight_column < 0) {
        // Scrolling, resizing and sorting bring other rows into sight. Every
        // sort ends in the model's new layout, also one asked for again by
        // the column already shown sorted, which changes no sort indicator.
        const auto in_sight = [this] { make_widgets_in_sight(); };
        QObject::connect(table->verticalScrollBar(), &QScrollBar::valueChanged, table, in_sight);
        QObject::connect(table->verticalScrollBar(), &QScrollBar::rangeChanged, table, in_sight);
        if (table->model())
            QObject::connect(table->model(), &QAbstractItemModel::layoutChanged, table, in_sight);
    }
    sight_column = column;
    sight_make = std::move(make);
}

void bw_table_rules::make_widgets_in_sight()
{
    const QAbstractItemModel *model = table->model();
    const int rows = model ? model->rowCount() : 0;
    if (sight_column < 0 || !sight_make || rows == 0)
        return;
    int first = table->rowAt(0);
    if (first < 0)
        first = 0;
    int last = table->rowAt(table->viewport()->height() - 1);
    if (last < 0)
        last = first + widgets_unseen;
    last = qMin(rows - 1, last + widgets_ahead);
    for (int row = first; row <= last; ++row) {
        const QModelIndex cell = model->index(row, sight_column);
        if (table->indexWidget(cell))
            continue;
        if (QWidget *widget = sight_make(row)) {
            // Sized as its cell, which the table gives it next: shown unsized,
            // it would first measure its own text and icon. The headers give
            // the size without laying the table out for each widget.
            if (const QSize size(table->columnWidth(sight_column), table->rowHeight(row)); !size.isEmpty())
                widget->resize(size);
            table->setIndexWidget(cell, widget);
        }
    }
}
