/*
 * Paints a cell as a flat tool button without creating a widget. The style first draws the cell's
 * ground with its text removed; then, if the cell is enabled, it draws an arrow button over the
 * same rectangle. The arrow icon is the one thing kept between cells, and the size hint leaves
 * room for it.
 */
#include "bw4editor/widgets/bw_row_button_delegate.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

namespace {
// The style's arrow, read once for every row there is.
QIcon link_arrow(const QStyle *style)
{
    static const QIcon arrow = style->standardIcon(QStyle::SP_CommandLink);
    return arrow;
}
}  // namespace

bw_row_button_delegate::bw_row_button_delegate(QObject *parent) : QStyledItemDelegate(parent) {}

void bw_row_button_delegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget *view = option.widget;
    QStyle *style = view ? view->style() : QApplication::style();
    // The cell's own ground (alternate rows, a chosen row), with no text.
    cell.text.clear();
    // The feature flag goes as well as the text, so the style lays out no display text under the
    // arrow.
    cell.features &= ~QStyleOptionViewItem::HasDisplay;
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
    if (!(index.flags() & Qt::ItemIsEnabled))
        return;
    QStyleOptionToolButton button;
    // This also copies the whole view's rectangle and state, so both must be replaced with the
    // cell's own afterwards.
    if (view)
        button.initFrom(view);
    button.rect = option.rect;
    button.state = QStyle::State_Enabled | QStyle::State_AutoRaise;
    // Under the pointer it rises, as a flat tool button does.
    if (option.state & QStyle::State_MouseOver)
        button.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    button.icon = link_arrow(style);
    button.iconSize = QSize(arrow_side, arrow_side);
    button.toolButtonStyle = Qt::ToolButtonIconOnly;
    button.subControls = QStyle::SC_ToolButton;
    button.activeSubControls = QStyle::SC_None;
    button.features = QStyleOptionToolButton::None;
    style->drawComplexControl(QStyle::CC_ToolButton, &button, painter, view);
}

QSize bw_row_button_delegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // With arrow_side at 20 the hint is at least 28 by 24; a larger base width or height is kept.
    return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(arrow_side + 8, arrow_side + 4));
}
