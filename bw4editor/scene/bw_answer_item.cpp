/*
 * Carries out the behaviour common to the answer items, once for items drawn as an image and once
 * for items drawn as a box. Most methods are thin: they pass the item to the helpers in
 * bw_answer_frame, bw_marking_display and bw_answer_mouse, adding what depends on the kind or on
 * the Qt base G. Choices that depend on G are made at compile time through has_size, those between
 * kinds at run time through kind(). Mouse, hover and context menu events go to the helper first,
 * and Qt's own handler follows where the code lets it.
 */
#include "bw4editor/scene/bw_answer_item.h"

#include <QGraphicsSceneEvent>
#include <QKeyEvent>

#include "bw4editor/scene/bw_answer_mouse.h"
#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_score.h"

template <typename G>
bw_answer_item<G>::bw_answer_item(bw_object *owner, const QString &settings_text, int grid_step,
                                  bool layout_view, bool read_only, const s_style &style)
    : bw_item_object(), G(),
      bw_scene_item(owner, settings_text, grid_step, layout_view, read_only, style)
{
}

template <typename G>
void bw_answer_item<G>::set_common_value(e_common_type type, int value, bool apply)
{
    // An image passes 0 for width and height and drops what comes back; a box stores both, but
    // resizes its rectangle only when apply is true.
    bw_answer_frame::set_common_value(this, type, value, apply);
}

template <typename G> void bw_answer_item<G>::show_controls(bool show, bool full)
{
    // These two holders show only when show and full are both true. While controls_hidden is set,
    // a call to show is dropped, but a call to hide still works.
    bw_answer_frame::show_controls(this, show, full, {marks_frame_holder, style_menu_holder});
}

template <typename G> void bw_answer_item<G>::set_selected(bool selected, bool full)
{
    if (kind() == bwob_menu || kind() == bwob_field) {
        if (!owner)
            return;
        illuminate(false, ht_none);
        // Comes before the shared selection code, so that the marks area exists by the time that
        // code runs.
        if (full)
            create_marks_area();
    }
    bw_scene_item::set_selected(selected, full);
}

// Only a state of exactly 1 turns the controls on. The flag is stored even where the helper then
// returns without laying out.
template <typename G> void bw_answer_item<G>::set_show_advanced(int state)
{
    // The layout item has its frame; the preview item lays out nothing.
    bw_answer_frame::set_show_advanced(this, state, selection_frame != nullptr);
}

template <typename G> void bw_answer_item<G>::create_marks_area()
{
}

template <typename G> void bw_answer_item<G>::preview_press(QGraphicsSceneMouseEvent *)
{
}

template <typename G> int bw_answer_item<G>::smallest_width() const
{
    return bw_answer_frame::has_size<G>::value ? bw_item_frame::size_rule(kind()).min_width : 0;
}

template <typename G> QString bw_answer_item<G>::texts() const
{
    switch (kind()) {
    case bwob_button:
        return QStringLiteral("ob_graphic_button");
    case bwob_true_false:
        return QStringLiteral("ob_graphic_true_false");
    case bwob_hotspot:
        return QStringLiteral("ob_graphic_hotspot");
    case bwob_menu:
        return QStringLiteral("ob_graphic_menu");
    // Any kind not named above gets the field's prefix too.
    default:
        return QStringLiteral("ob_graphic_field");
    }
}

template <typename G> void bw_answer_item<G>::show_tick_cross(QString name)
{
    bw_marking_display::show_tick_cross(layout_view, tick_cross, style, settings, texts(), name,
                                        this->boundingRect(), picture_budget(),
                                        picture_shares[tick_cross_picture]);
}

template <typename G> void bw_answer_item<G>::display_percentage(QString text)
{
    // Beside an image, a hotspot or a menu and field, each at its own height.
    QPointF place;
    // For a bounding width of 100.6 a hotspot's text goes to (106, -5), a menu's to (105.6, -10).
    // The branch must be constexpr, since a rectangle item has no pixmap().
    if constexpr (bw_answer_frame::has_size<G>::value) {
        const qreal width = this->boundingRect().width();
        if (kind() == bwob_hotspot)
            place = QPointF(qRound(width) + 5, -5);
        else
            place = QPointF(width + 5, -10);
    } else {
        place = QPointF(this->pixmap().width() + 5, -5);
    }
    bw_marking_display::display_percentage(this, layout_view, percentage_text, percentage_box, text,
                                           style.record, place);
}

template <typename G> QSize bw_answer_item<G>::answer_size() const
{
    if constexpr (!bw_answer_frame::has_size<G>::value)
        return this->pixmap().size();
    // The stored size, not boundingRect(), which can also take in the outline's pen.
    return QSize(item_width, item_height);
}

template <typename G>
void bw_answer_item<G>::display_score(int maximum, int minimum, int score, int percent,
                                      e_show_ps placement)
{
    const QSize size = answer_size();
    bw_marking_display::display_score(this, layout_view, score_panel, maximum, minimum, score,
                                      percent, style.record,
                                      settings.get_string(texts() + QStringLiteral(".score")),
                                      size.width(), size.height(), placement);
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
    // Here and on release, true from the helper means that Qt's handler still has to run.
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
    // The other way round from move and release: true means the event is dealt with.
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

// The template bodies are in this source file, so another base for G needs its own line here, or
// its users will not link.
template class bw_answer_item<QGraphicsPixmapItem>;
template class bw_answer_item<QGraphicsRectItem>;
