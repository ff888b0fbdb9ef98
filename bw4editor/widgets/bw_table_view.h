#ifndef BW_TABLE_VIEW_H
#define BW_TABLE_VIEW_H

#include <QPersistentModelIndex>
#include <QTableView>

#include "bw4editor/widgets/bw_table_rules.h"

class QAbstractItemModel;
class QAbstractSpinBox;
class QKeyEvent;
class QMouseEvent;
class QResizeEvent;

// A record table over a model the owner keeps: at a large station the rows
// are the owner's records, not thousands of items made at every find. Cells
// are reached by row and column as in the item tables.
class bw_table_view : public QTableView, public bw_table_rules
{
    Q_OBJECT

public:
    bw_table_view(QAbstractItemModel *model, QWidget *parent, e_tt kind, const QString &width_record);

    int rowCount() const;
    int columnCount() const;
    QWidget *cellWidget(int row, int column) const;
    void setCellWidget(int row, int column, QWidget *widget);
    void removeCellWidget(int row, int column);
    void setCurrentCell(int row, int column);
    // The row that shows the record of this id now (column 0), or -1: rows
    // move when the table sorts, ids do not.
    int row_of_id(const QString &id) const;

    // The column of the rows' details buttons, painted by a delegate: a row
    // has one where the model leaves the cell enabled (its accessible text
    // the model's too). A click on it, or Space, Return or Enter while it is
    // the current cell, is row_button_signal, not cell_clicked_signal.
    void set_button_column(int column);
    bool has_row_button(int row) const;

    // Whether an editor is open in a cell, its text not handed over yet.
    bool editing() const { return state() == QAbstractItemView::EditingState; }
    // An editor open in a cell hands its text over and closes, as moving to
    // another cell does, whichever cells the rights have closed since; the
    // table is left with no current cell.
    void commit_editor()
    {
        if (editing())
            setCurrentIndex(QModelIndex());
    }

signals:
    void cell_clicked_signal(int row, int column);
    void row_button_signal(int row);
    // A cell's editor has closed, its text handed over or taken back.
    void editor_closed_signal();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

protected slots:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    int button_column = -1;
    QPersistentModelIndex pressed_button;  // the button cell a left press went down on
    bool is_button(const QModelIndex &cell) const;
};

// A cell's own editor for a number or a date put into the clicked cell, as
// in an item table (bw_table_widget.h).
void bw_open_typed_cell(bw_table_view *table, int row, int column, QAbstractSpinBox *editor);

#endif
