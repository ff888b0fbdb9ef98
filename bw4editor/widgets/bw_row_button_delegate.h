#ifndef BW_ROW_BUTTON_DELEGATE_H
#define BW_ROW_BUTTON_DELEGATE_H

#include <QStyledItemDelegate>

// The look of a row's details button in a record table: a link's arrow on a
// flat button that rises under the pointer, painted in the cell, so that a
// table of a hundred thousand found rows holds no widget per row. A cell the
// model leaves disabled has no button. The view acts on it (bw_table_view).
class bw_row_button_delegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit bw_row_button_delegate(QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int arrow_side = 20;
};

#endif
