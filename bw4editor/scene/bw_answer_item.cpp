#include "bw4editor/scene/bw_answer_item.h"

#include <QGraphicsSceneEvent>
#include <QKeyEvent>

#include "bw4editor/scene/bw_answer_mouse.h"

template <typename G>
bw_answer_item<G>::bw_answer_item(bw_object *owner, const QString &settings_text, int grid_step,
                                  bool layout_view, bool read_only, const s_style &style)
    : bw_item_object(), G(),
      bw_scene_item(owner, settings_text, grid_step, layout_view, read_only, style)
{
}

template <typename G> void bw_answer_item<G>::preview_press(QGraphicsSceneMouseEvent *)
{
}

template <typename G> int bw_answer_item<G>::smallest_width() const
{
    return bw_answer_frame::has_size<G>::value ? bw_item_frame::size_rule(kind()).min_width : 0;
}

template <typename G> void bw_answer_item<G>::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!owner)
        return;
    // Menus and fields are taken up only once their panel is there.
    const bool list = kind() == bwob_menu || kind() == bwob_field;
    if (layout_view) {
        if (list && !lock_box)
            return;
        bw_answer_mouse::press(this, event, !list);
    } else {
        preview_press(event);
    }
    G::mousePressEvent(event);
}

template <typename G> void bw_answer_item<G>::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    if constexpr (bw_answer_frame::has_size<G>::value)
        bw_answer_mouse::hover(this, event);
    G::hoverMoveEvent(event);
}

template <typename G> void bw_answer_item<G>::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (bw_answer_mouse::move(this, event, smallest_width()))
        G::mouseMoveEvent(event);
}

template <typename G> void bw_answer_item<G>::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (bw_answer_mouse::release(this, smallest_width()))
        G::mouseReleaseEvent(event);
}

template <typename G> void bw_answer_item<G>::keyPressEvent(QKeyEvent *event)
{
    bw_answer_mouse::key(this, event, kind());
}

template <typename G>
void bw_answer_item<G>::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (!bw_answer_mouse::context_menu(this, event))
        G::contextMenuEvent(event);
}

template <typename G> void bw_answer_item<G>::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    bw_answer_mouse::accept_text(event, false);
}

template <typename G> void bw_answer_item<G>::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    bw_answer_mouse::accept_text(event, true);
}

template <typename G> void bw_answer_item<G>::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    bw_answer_mouse::drop(this, event);
}

template class bw_answer_item<QGraphicsPixmapItem>;
template class bw_answer_item<QGraphicsRectItem>;
