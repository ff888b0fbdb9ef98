/*
 * Joins a Qt graphics class with bw_scene_item and passes key and drag events on to
 * bw_media_events, telling the key handler whether this is an editable layout with an unlocked
 * object.
 */
#include "bw4editor/scene/bw_framed_item.h"

#include "bw4editor/scene/bw_media_events.h"

template <typename G>
bw_framed_item<G>::bw_framed_item(bw_object *owner, const QString &settings_text, int grid_step,
                                  bool layout_view, bool read_only, const s_style &style)
    : G(), bw_scene_item(owner, settings_text, grid_step, layout_view, read_only, style)
{
}

template <typename G> void bw_framed_item<G>::keyPressEvent(QKeyEvent *event)
{
    bw_media_events::key_press(event, owner, layout_view && !read_only && !locked(), kind(),
                               grid_step);
}

template <typename G> void bw_framed_item<G>::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    bw_media_events::drag_enter(event);
}

template <typename G> void bw_framed_item<G>::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    bw_media_events::drag_move(event);
}

// A further base class needs its own line here, or its members stay undefined at link time.
template class bw_framed_item<QGraphicsPixmapItem>;
template class bw_framed_item<QGraphicsRectItem>;
template class bw_framed_item<QGraphicsTextItem>;
