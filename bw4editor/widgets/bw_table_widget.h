#ifndef BW_TABLE_WIDGET_H
#define BW_TABLE_WIDGET_H

#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <functional>

#include "bw4editor/widgets/bw_table_rules.h"

class QAbstractSpinBox;
class QResizeEvent;

// An item of a record table. It sorts in the one order of the record
// tables, where Qt's own items sort by the user's language.
class bw_table_item : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem &other) const override;
    QTableWidgetItem *clone() const override;
};

// A record table that holds its own items. The items its owner puts in are
// bw_table_items; so are those it makes itself.
class bw_table_widget : public QTableWidget, public bw_table_rules
{
    Q_OBJECT

public:
    bw_table_widget(int rows, int columns, QWidget *parent, const QStringList &header_labels,
                    e_tt kind, const QString &width_record);

    // The row that shows the record of this id now, or -1: rows move when
    // the table sorts, ids do not.
    int row_of_id(const QString &id) const;

    // Every tick of the column that may be changed set to the state. Each is
    // replaced by a changed copy: a changed item of a table once sorted is
    // looked for among all the table's items. The table must not sort by the
    // column meanwhile.
    void set_ticks(int column, Qt::CheckState state);

    // A change the user makes in a cell, through the cell's own editor or a
    // widget the owner put there: a sorted table does not move its row, which
    // would leave the pointer on another record. The row takes its place at
    // the next sort, or when the program changes its cell (a station's notice).
    void without_moving_rows(const std::function<void()> &change);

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

protected:
    void resizeEvent(QResizeEvent *event) override;
    // What the user typed into a cell's editor goes in without moving its row.
    void commitData(QWidget *editor) override;
};

// A cell's own editor for a number or a date, put into the clicked cell: it
// takes the keys at once (the click that opened it went to the table), a
// number whole, to be typed over, a date at its first part (Home, the year).
void bw_open_typed_cell(QTableWidget *table, int row, int column, QAbstractSpinBox *editor);

// The editor an owner has put into a clicked cell; -1 and null while none is open.
struct bw_table_edit_combo
{
    int row = -1;
    int column = -1;
    QPointer<QComboBox> combo;
    QPointer<QSpinBox> spin;
    QString id;
};

#endif
