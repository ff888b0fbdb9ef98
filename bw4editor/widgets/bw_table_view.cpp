#include "bw4editor/widgets/bw_table_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

#include "bw4editor/widgets/bw_row_button_delegate.h"

#include <utility>

bw_table_view::bw_table_view(QAbstractItemModel *model, QWidget *parent, e_tt table_kind,
                             const QString &width_record)
    : QTableView(parent), bw_table_rules(this, table_kind, width_record)
{
    setModel(model);
    // The header keeps the kind's order for when the owner switches sorting on.
    const int sorted_by = sort_column(kind);
    if (sorted_by >= 0)
        horizontalHeader()->setSortIndicator(sorted_by, Qt::AscendingOrder);
    set_look();
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &cell) {
        if (!is_button(cell))
            emit cell_clicked_signal(cell.row(), cell.column());
    });
}

// However the editor closes (another cell, Escape, the focus gone), the
// owner draws what it held back from the cell while it was open.
void bw_table_view::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    emit editor_closed_signal();
}

int bw_table_view::rowCount() const
{
    return model() ? model()->rowCount() : 0;
}

int bw_table_view::columnCount() const
{
    return model() ? model()->columnCount() : 0;
}

QWidget *bw_table_view::cellWidget(int row, int column) const
{
    return model() ? indexWidget(model()->index(row, column)) : nullptr;
}

void bw_table_view::setCellWidget(int row, int column, QWidget *widget)
{
    if (model())
        setIndexWidget(model()->index(row, column), widget);
}

void bw_table_view::removeCellWidget(int row, int column)
{
    setCellWidget(row, column, nullptr);
}

void bw_table_view::setCurrentCell(int row, int column)
{
    if (model())
        setCurrentIndex(model()->index(row, column));
}

int bw_table_view::row_of_id(const QString &id) const
{
    if (id.isEmpty() || !model())
        return -1;
    for (int row = 0; row < rowCount(); ++row)
        if (model()->index(row, 0).data(Qt::DisplayRole).toString() == id)
            return row;
    return -1;
}

void bw_table_view::set_button_column(int column)
{
    if (button_column >= 0)
        setItemDelegateForColumn(button_column, nullptr);
    button_column = column;
    if (column >= 0)
        setItemDelegateForColumn(column, new bw_row_button_delegate(this));
    // The button under the pointer rises: the view tells its delegate where the pointer is.
    viewport()->setAttribute(Qt::WA_Hover, column >= 0);
}

bool bw_table_view::is_button(const QModelIndex &cell) const
{
    return button_column >= 0 && cell.isValid() && cell.column() == button_column
           && (cell.flags() & Qt::ItemIsEnabled);
}

bool bw_table_view::has_row_button(int row) const
{
    return model() && button_column >= 0 && is_button(model()->index(row, button_column));
}

void bw_table_view::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex cell = indexAt(event->position().toPoint());
    pressed_button = event->button() == Qt::LeftButton && is_button(cell) ? QPersistentModelIndex(cell)
                                                                          : QPersistentModelIndex();
    QTableView::mousePressEvent(event);
}

void bw_table_view::mouseReleaseEvent(QMouseEvent *event)
{
    // Pressed and let go on the same button, as a button is clicked; the
    // row is the one the button is on now.
    const QPersistentModelIndex pressed = std::exchange(pressed_button, QPersistentModelIndex());
    const bool clicked = event->button() == Qt::LeftButton && pressed.isValid()
                         && indexAt(event->position().toPoint()) == QModelIndex(pressed) && is_button(pressed);
    QTableView::mouseReleaseEvent(event);
    if (clicked && pressed.isValid())
        emit row_button_signal(pressed.row());
}

void bw_table_view::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click acted already with the first.
    pressed_button = QPersistentModelIndex();
    QTableView::mouseDoubleClickEvent(event);
}

void bw_table_view::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const int key = event->key();
    const bool acts = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
    if (acts && state() != EditingState && is_button(current)
        && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        emit row_button_signal(current.row());
        return;
    }
    QTableView::keyPressEvent(event);
}

void bw_table_view::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    share_widths(event->size().width());
    // The cells' widgets move with their columns now: the view would move
    // them only after the next paint.
    updateEditorGeometries();
}

void bw_open_typed_cell(bw_table_view *table, int row, int column, QAbstractSpinBox *editor)
{
    table->setCellWidget(row, column, editor);
    bw_table_rules::take_keys(editor);
}
