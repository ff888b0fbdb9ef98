#ifndef BW_SHADED_RECT_H
#define BW_SHADED_RECT_H

#include <QGraphicsRectItem>
#include <QPointer>
#include <QRectF>

class QGraphicsSceneMouseEvent;
class bw_edit;

// One shading rectangle around a scene's screen area; a press on one in the
// layout scene ends the selection of objects.
class bw_shaded_rect : public QGraphicsRectItem
{
public:
    QPointer<bw_edit> editor;  // null in the preview scene

    bw_shaded_rect(bw_edit *editor, QRectF rect, double opacity);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
};

#endif
