/*
 * Draws a light grey rectangle that keeps mouse presses from the items below it and, given an
 * editor, clears the layout selections.
 */
#include "bw4editor/exam_editor/bw_shaded_rect.h"

#include <QBrush>
#include <QColor>
#include <QGraphicsSceneMouseEvent>
#include <QPen>

#include "bw4editor/exam_editor/bw_edit.h"

bw_shaded_rect::bw_shaded_rect(bw_edit *editor, QRectF rect, double opacity)
    : QGraphicsRectItem(rect), editor(editor)
{
    const QBrush brush(QColor(QStringLiteral("#f5f5f5")));
    setBrush(brush);
    // The outline takes the fill's brush, as a default pen would draw it black.
    QPen pen;
    pen.setBrush(brush);
    setPen(pen);
    if (opacity < 1.0)
        setOpacity(opacity);
    setZValue(100);
}

void bw_shaded_rect::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The press ends here: it reaches no item below the shading.
    event->accept();
    if (editor)
        editor->clear_layout_selections();
}
