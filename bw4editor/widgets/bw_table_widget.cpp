#include "bw4editor/widgets/bw_table_widget.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>

#include "core/text/bw_string.h"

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
    if (widths.size() < bw_table_widget::minimum_listed_widths)
        return built_in_widths;
    return widths;
}

// The column the kind is sorted by once at construction; -1 for none.
int sort_column(e_tt kind)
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

}  // namespace

bw_table_widget::bw_table_widget(int rows, int columns, QWidget *parent,
                                 const QStringList &header_labels, e_tt table_kind,
                                 const QString &width_record)
    : QTableWidget(rows, columns, parent), column_widths(read_widths(width_record)), kind(table_kind)
{
    // sortByColumn also sets the header's indicator, so an owner that switches
    // sorting on later keeps this order.
    const int sorted_by = sort_column(kind);
    if (sorted_by >= 0)
        sortByColumn(sorted_by, Qt::AscendingOrder);
    if (kind == tt_content_found)
        setIconSize(QSize(40, 20));

    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setAlternatingRowColors(true);
    setColumnHidden(0, true);
    setColumnHidden(1, false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setHorizontalHeaderLabels(header_labels);
    setSortingEnabled(false);

    switch (kind) {
    case tt_users_found:
    case tt_groups_found:
    case tt_accounts_found:
    case tt_content_found:
    case tt_pass_categories:
        verticalHeader()->hide();
        setShowGrid(false);
        break;
    case tt_users_create:
    case tt_groups_create:
    case tt_accounts_create:
        setColumnHidden(1, true);
        setColumnHidden(8, true);
        setShowGrid(true);
        setRowCount(1);
        break;
    case tt_pass_rules:
    case tt_categories:
        verticalHeader()->show();
        setShowGrid(false);
        setWordWrap(true);
        break;
    case tt_log:
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setColumnHidden(1, true);
        setWordWrap(true);
        break;
    default:
        break;
    }
}

int bw_table_widget::row_of_id(const QString &id) const
{
    if (id.isEmpty())
        return -1;
    for (int row = 0; row < rowCount(); ++row)
        if (const QTableWidgetItem *item = this->item(row, 0); item && item->text() == id)
            return row;
    return -1;
}

void bw_table_widget::set_ticks(int column, Qt::CheckState state)
{
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem *tick = item(row, column);
        if (!tick || tick->flags() == Qt::NoItemFlags || tick->checkState() == state)
            continue;
        QTableWidgetItem *copy = tick->clone();
        copy->setCheckState(state);
        setItem(row, column, copy);
    }
}

void bw_table_widget::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);

    const int width = event->size().width();
    if (width < 1)
        return;
    const int listed = qMin(int(column_widths.size()), columnCount());
    if (listed < 1)
        return;

    int fixed = 0;
    int zeros = 0;
    for (int column = 0; column < listed; ++column) {
        if (isColumnHidden(column))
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
        setColumnWidth(column, column_widths.at(column) == 0 ? share : column_widths.at(column));
}

void bw_table_widget::widgets_in_sight(int column, std::function<QWidget *(int row)> make)
{
    if (sight_column < 0) {
        // Scrolling, resizing and sorting bring other rows into sight.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &bw_table_widget::make_widgets_in_sight);
        connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &bw_table_widget::make_widgets_in_sight);
        connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
                &bw_table_widget::make_widgets_in_sight);
    }
    sight_column = column;
    sight_make = std::move(make);
}

void bw_table_widget::make_widgets_in_sight()
{
    const int rows = rowCount();
    if (sight_column < 0 || rows == 0)
        return;
    int first = rowAt(0);
    if (first < 0)
        first = 0;
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = first + widgets_unseen;
    last = qMin(rows - 1, last + widgets_ahead);
    for (int row = first; row <= last; ++row) {
        if (cellWidget(row, sight_column))
            continue;
        if (QWidget *widget = sight_make(row))
            setCellWidget(row, sight_column, widget);
    }
}
