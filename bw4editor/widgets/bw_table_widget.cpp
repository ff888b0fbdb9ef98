#include "bw4editor/widgets/bw_table_widget.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QSignalBlocker>

bool bw_table_item::operator<(const QTableWidgetItem &other) const
{
    return bw_table_rules::compare_texts(text(), other.text()) < 0;
}

QTableWidgetItem *bw_table_item::clone() const
{
    return new bw_table_item(*this);
}

bw_table_widget::bw_table_widget(int rows, int columns, QWidget *parent,
                                 const QStringList &header_labels, e_tt table_kind,
                                 const QString &width_record)
    : QTableWidget(rows, columns, parent), bw_table_rules(this, table_kind, width_record)
{
    setItemPrototype(new bw_table_item);
    // sortByColumn also sets the header's indicator, so an owner that switches
    // sorting on later keeps this order.
    const int sorted_by = sort_column(kind);
    if (sorted_by >= 0)
        sortByColumn(sorted_by, Qt::AscendingOrder);
    setHorizontalHeaderLabels(header_labels);
    set_look();
    if (kind == tt_users_create || kind == tt_groups_create || kind == tt_accounts_create)
        setRowCount(1);
}

// A sorted table places a changed item by the header's sort column; with no
// column named for the while (quietly: named again, the view would sort), the
// change leaves every row where it is.
void bw_table_widget::without_moving_rows(const std::function<void()> &change)
{
    QHeaderView *header = horizontalHeader();
    const int column = header->sortIndicatorSection();
    const Qt::SortOrder order = header->sortIndicatorOrder();
    if (!isSortingEnabled() || column < 0) {
        change();
        return;
    }
    {
        const QSignalBlocker quiet(header);
        header->setSortIndicator(-1, order);
    }
    change();
    const QSignalBlocker quiet(header);
    header->setSortIndicator(column, order);
}

void bw_table_widget::commitData(QWidget *editor)
{
    without_moving_rows([this, editor] { QTableWidget::commitData(editor); });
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
    share_widths(event->size().width());
    // The cells' widgets move with their columns now: the view would move
    // them only after the next paint.
    updateEditorGeometries();
}

void bw_open_typed_cell(QTableWidget *table, int row, int column, QAbstractSpinBox *editor)
{
    table->setCellWidget(row, column, editor);
    bw_table_rules::take_keys(editor);
}
