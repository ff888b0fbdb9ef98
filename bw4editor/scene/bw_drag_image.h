#ifndef BW_DRAG_IMAGE_H
#define BW_DRAG_IMAGE_H

#include <QGraphicsPixmapItem>
#include <QPixmap>
#include <QPointer>

class bw_graphics_drag_item;

// The image a drag object shows in place of its text; dragging it drags the object.
class bw_drag_image : public QGraphicsPixmapItem
{
public:
    QPointer<bw_graphics_drag_item> drag_item;
    bool read_only;

    bw_drag_image(bw_graphics_drag_item *drag_item, QPixmap pixmap, bool read_only);

    static constexpr int smallest_width_taken = 11;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
};

#endif
