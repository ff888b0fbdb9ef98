#ifndef BW_FRAMED_ITEM_H
#define BW_FRAMED_ITEM_H

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>

#include "bw4editor/scene/bw_scene_item.h"

// The Qt side of the kinds moved by the steps of bw_media_events (text,
// shape, picture and start button): the arrow keys in the layout, and plain
// text dragged over the kinds that accept drops.
template <typename G> class bw_framed_item : public G, public bw_scene_item
{
public:
    bw_framed_item(bw_object *owner, const QString &settings_text, int grid_step, bool layout_view,
                   bool read_only, const s_style &style = s_style());

    QGraphicsItem *graphics_item() override { return this; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
};

extern template class bw_framed_item<QGraphicsPixmapItem>;
extern template class bw_framed_item<QGraphicsRectItem>;
extern template class bw_framed_item<QGraphicsTextItem>;

#endif
