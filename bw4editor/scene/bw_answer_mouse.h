/*
 * Turns presses, pointer moves, releases, hovering and arrow keys on an answer item into calls on
 * its owner and changes to the item itself. What ties the steps together is drag_state: 0 is idle,
 * 1 a move, 2 a width change, 3 a height change and 4 both. For kinds with a size, hovering
 * records the zone under the pointer, the press turns that zone into a state, the moves act on it,
 * and the release stores the result or takes it back. During a drag the item's left and top keep
 * the starting place, so offsets are counted from them.
 */
#ifndef BW_ANSWER_MOUSE_H
#define BW_ANSWER_MOUSE_H

#include <QCheckBox>
#include <QCursor>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>

#include "bw4editor/scene/bw_answer_frame.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_media_events.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"

// Mouse and key handling of the answer items in the layout view: drag start,
// selection step, moving, resizing and their end. Each function answers
// whether the item should still hand the event to Qt's own handler.
//
// Qt's own move handler moves every selected item that is movable, while the
// screen moves the followers itself; an item is therefore movable only during
// its own drag.
namespace bw_answer_mouse {

// Set when a move starts; finish_move and undo_drag both put the opacity back to 1.0.
constexpr double dragged_opacity = 0.5;
// How near an edge the pointer starts a resize.
constexpr int edge_strip = 7;

// An item without a lock box counts as unlocked here; key() tests for the box separately.
template <typename T> bool locked(T *item)
{
    return item->lock_box && item->lock_box->checkState() == Qt::Checked;
}

// Decided at compile time, so a kind without a size need not have members such as hover_zone,
// item_width or setRect.
template <typename T> constexpr bool resizes()
{
    return bw_answer_frame::has_size<T>::value;
}

// The drag start of a press in the layout view.
template <typename T> void start_drag(T *item)
{
    if (locked(item)) {
        item->setFlag(QGraphicsItem::ItemIsMovable, false);
        // A state left over from an earlier press must not drive this one.
        item->drag_state = 0;
        return;
    }
    if constexpr (resizes<T>()) {
        // Indexed by hover zone: right edge 1 gives state 2 (width), bottom edge 2 gives 3
        // (height), corner 3 gives 4 (both). Zone 0 falls through to a plain move.
        const int by_zone[] = {0, 2, 3, 4};
        if (item->hover_zone >= 1 && item->hover_zone <= 3) {
            item->drag_state = by_zone[item->hover_zone];
            item->setFlag(QGraphicsItem::ItemIsMovable, false);
            return;
        }
    }
    if (item->read_only)
        return;
    item->setFlag(QGraphicsItem::ItemIsMovable, true);
    item->setOpacity(dragged_opacity);
    item->drag_state = 1;
    item->owner->start_movement_timer();
}

// The selection step that ends every press in the layout view.
template <typename T> void select_on_press(T *item, QGraphicsSceneMouseEvent *event)
{
    // Shift toggles this item's selection, while a plain press always ends with it selected.
    if (event->modifiers() & Qt::ShiftModifier) {
        item->owner->item_mouse_press(false);
        // The owner is tested again because item_mouse_press may leave the item without one. The
        // selected flag is likewise read only after that call.
        if (!item->owner)
            return;
        const bool s = !item->owner->selected;
        item->set_selected(s, s);
        return;
    }
    item->owner->item_mouse_press(!item->owner->selected);
    if (item->owner)
        item->set_selected(true, true);
}

// The whole layout-view press: owner checked by the caller.
template <typename T>
void press(T *item, QGraphicsSceneMouseEvent *event, bool lays_out_first)
{
    if (lays_out_first)
        item->position_edit_controls();
    start_drag(item);
    select_on_press(item, event);
}

template <typename T> void show_numbers(T *item, int x, int y)
{
    if (item->left_display)
        item->left_display->set_value(x);
    if (item->top_display)
        item->top_display->set_value(y);
}

// False only when the item has no owner. A resize also answers true, but Qt then moves nothing,
// since start_drag made the item not movable.
template <typename T> bool move(T *item, QGraphicsSceneMouseEvent *event, int minimum_width)
{
    if (!item->owner)
        return false;
    if (!item->layout_view || item->read_only || item->drag_state == 0)
        return true;
    if (item->drag_state == 1) {
        const int x = bw_item_frame::nearest(item->pos().x());
        const int y = bw_item_frame::nearest(item->pos().y());
        show_numbers(item, x, y);
        // The offset is the whole way from the start of the drag, not the step since the last
        // event: with left at 100 and x at 137 it is 37. The false marks a move still under way;
        // finish_move passes true.
        item->owner->register_move(x - item->left, y - item->top, false);
        item->show_controls(false, false);
        return true;
    }
    if constexpr (resizes<T>()) {
        const QRectF bounds = item->boundingRect();
        // The event's position is in the item's own coordinates, so its distance from the left
        // edge is the new width. If that comes to 25 and minimum_width is 40, w is 40. The grid is
        // applied only on release.
        const int w = qMax(minimum_width, bw_item_frame::nearest(event->pos().x())
                                              - bw_item_frame::nearest(bounds.left()));
        const int h = qMax(bw_scene_size::minimum, bw_item_frame::nearest(event->pos().y())
                                                       - bw_item_frame::nearest(bounds.top()));
        // State 4 passes this test and the one for the height, so a corner drag changes both.
        if (item->drag_state == 2 || item->drag_state == 4) {
            item->item_width = w;
            if (item->width_display)
                item->width_display->set_value(w);
        }
        if (item->drag_state == 3 || item->drag_state == 4) {
            item->item_height = h;
            if (item->height_display)
                item->height_display->set_value(h);
        }
        item->setRect(0, 0, item->item_width, item->item_height);
        item->position_edit_controls();
    }
    return true;
}

// The end of a move: snapped place, followers told, owner records it.
template <typename T> void finish_move(T *item)
{
    item->setOpacity(1.0);
    const int x = bw_item_frame::snap(bw_item_frame::nearest(item->pos().x()), item->grid_step);
    const int y = bw_item_frame::snap(bw_item_frame::nearest(item->pos().y()), item->grid_step);
    item->setPos(x, y);
    show_numbers(item, x, y);
    // Must come before left and top are overwritten, as the offset is taken from the old place:
    // left 100 and a snapped x of 140 give 40, and only then does left become 140.
    item->owner->register_move(x - item->left, y - item->top, true);
    item->left = x;
    item->top = y;
    item->owner->check_position();
    item->owner->action_done();
}

// A Shift press deselected the item: nothing is stored, so everything the
// drag changed goes back, the followers too.
template <typename T> void undo_drag(T *item)
{
    item->setOpacity(1.0);
    item->setFlag(QGraphicsItem::ItemIsMovable, false);
    if (item->pos() != QPointF(item->left, item->top)) {
        item->setPos(item->left, item->top);
        // Offsets count from the start of the drag, so zero means the followers' starting place.
        item->owner->register_move(0, 0, false);
    }
    show_numbers(item, item->left, item->top);
    if constexpr (resizes<T>()) {
        // Only a resize touches the size; the old one is read back from the owner's record.
        if (item->drag_state >= 2) {
            const QSize size =
                bw_answer_frame::stored_size(item->owner->object_type, item->owner->record);
            item->item_width = size.width();
            item->item_height = size.height();
            item->setRect(0, 0, item->item_width, item->item_height);
            if (item->width_display)
                item->width_display->set_value(item->item_width);
            if (item->height_display)
                item->height_display->set_value(item->item_height);
            item->position_edit_controls();
        }
    }
    item->drag_state = 0;
}

template <typename T> bool release(T *item, int minimum_width)
{
    if (!item->owner)
        return false;
    // Stopped ahead of the returns below, so a deselected or read-only item does not leave it
    // running.
    if (item->owner->movement_timer)
        item->owner->movement_timer->stop();
    if (!item->layout_view)
        return true;
    if (!item->owner->selected) {
        undo_drag(item);
        return false;
    }
    if (item->read_only)
        return true;
    if constexpr (resizes<T>()) {
        const int state = item->drag_state;
        if (state == 1) {
            finish_move(item);
            item->show_controls(true, true);
        } else if (state >= 2 && state <= 4) {
            // Not 3 means 2 or 4, so the width changed; further down, not 2 means 3 or 4, so the
            // height did. An untouched side is not snapped.
            if (state != 3) {
                item->item_width = bw_item_frame::snap_size(item->item_width, item->grid_step,
                                                            minimum_width);
                if (item->width_display)
                    item->width_display->set_value(item->item_width);
            }
            if (state != 2) {
                item->item_height = bw_item_frame::snap_size(item->item_height, item->grid_step,
                                                             bw_scene_size::minimum);
                if (item->height_display)
                    item->height_display->set_value(item->item_height);
            }
            item->setRect(0, 0, item->item_width, item->item_height);
            item->owner->check_size();
            item->owner->action_done();
        }
        item->position_edit_controls();
        item->drag_state = 0;
    } else {
        // Kinds without a size only know the move, so any other state needs no finishing.
        if (item->drag_state == 1) {
            finish_move(item);
            item->setPixmap(item->main_image);
            item->position_edit_controls();
            item->drag_state = 0;
            item->show_controls(true, true);
        }
    }
    item->setFlag(QGraphicsItem::ItemIsMovable, false);
    return true;
}

// The resize zones of the rectangle kinds.
template <typename T> void hover(T *item, QGraphicsSceneHoverEvent *event)
{
    if (!item->layout_view || item->read_only)
        return;
    const QPointF p = event->pos();
    // With a width of 100 and a strip of 7, x = 94 is in the zone (101 > 100) and x = 93 is not.
    const bool right = p.x() + edge_strip > item->item_width;
    const bool below = p.y() + edge_strip > item->item_height;
    const int zone = right && below ? 3 : right ? 1 : below ? 2 : 0;
    // The cursor is set only when the zone changes, not on each hover event.
    if (zone == item->hover_zone)
        return;
    item->hover_zone = zone;
    const Qt::CursorShape shapes[] = {Qt::OpenHandCursor, Qt::SizeHorCursor, Qt::SizeVerCursor,
                                      Qt::SizeFDiagCursor};
    item->setCursor(shapes[zone]);
}

// Arrow keys move or resize through the owner; the event is never passed on.
template <typename T> void key(T *item, QKeyEvent *event, e_bwob kind)
{
    if (!item->layout_view || !item->owner || item->read_only || !item->lock_box || locked(item))
        return;
    e_common_type type = ct_none;
    int value = 0;
    // type and value are filled in by key_to_common; the owner hears of the key only when it
    // answers true.
    if (bw_item_frame::key_to_common(event->key(), event->modifiers() & Qt::ShiftModifier,
                                     bw_item_frame::size_rule(kind), item->grid_step, type, value))
        item->owner->key_action(type, value);
}

// True when the context menu was taken.
template <typename T> bool context_menu(T *item, QGraphicsSceneContextMenuEvent *event)
{
    if (!item->layout_view || !item->owner || item->read_only)
        return false;
    event->accept();
    item->owner->show_context_menu(event->screenPos());
    return true;
}

inline void accept_text(QGraphicsSceneDragDropEvent *event, bool moving)
{
    // Data without plain text is refused, whether the pointer is entering or moving.
    if (!event->mimeData() || !event->mimeData()->hasFormat(QStringLiteral("text/plain"))) {
        event->ignore();
        return;
    }
    // While moving, a copy is chosen if the source offers one; otherwise the proposed action
    // stands and the event is still accepted.
    if (moving && (event->possibleActions() & Qt::CopyAction))
        event->setDropAction(Qt::CopyAction);
    event->accept();
}

template <typename T> void drop(T *item, QGraphicsSceneDragDropEvent *event)
{
    bw_media_events::drop(event, item->owner);
}

}  // namespace bw_answer_mouse

#endif
