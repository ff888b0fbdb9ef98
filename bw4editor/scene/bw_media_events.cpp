/*
 * Turns mouse, key, menu and drop events of scene items into moves, size changes and calls on the
 * owning bw_object. A press, a drag and a release are tied together by the action number behind
 * s_mover: 0 for nothing, 1 for a move, 2 for width, 3 for height and 4 for both. layout_press
 * chooses it, drag_pointer applies it while the pointer moves, and let_go snaps the result,
 * reports it and resets the number.
 */
#include "bw4editor/scene/bw_media_events.h"

#include <QCheckBox>
#include <QCursor>
#include <QGraphicsItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>

#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_scene_item.h"
#include "bw4editor/scene/bw_object.h"

namespace bw_media_events {

namespace {
// How close to an edge the pointer resizes.
constexpr int edge_reach = 7;
constexpr double moving_opacity = 0.5;
}  // namespace

// Gives 0 inside, 1 at the right edge, 2 at the bottom and 3 in the corner. With width 100, x = 93
// is still inside, as 100 > 100 fails, while x = 94 counts as the edge.
int zone_at(const QPointF &p, int width, int height)
{
    const bool right = p.x() + edge_reach > width;
    const bool bottom = p.y() + edge_reach > height;
    if (right && bottom)
        return 3;
    if (right)
        return 1;
    return bottom ? 2 : 0;
}

void set_zone(QGraphicsItem *item, int &stored_zone, int zone)
{
    if (zone == stored_zone)
        return;
    stored_zone = zone;
    // Ordered by the results of zone_at, so a zone must lie within 0 to 3.
    static const Qt::CursorShape cursors[] = {Qt::OpenHandCursor, Qt::SizeHorCursor,
                                              Qt::SizeVerCursor, Qt::SizeFDiagCursor};
    item->setCursor(cursors[zone]);
}

void start_move(const s_mover &m)
{
    // Qt's own mouse handling moves a movable item; follow_move and finish_move only read the
    // place back.
    m.item->setFlag(QGraphicsItem::ItemIsMovable, true);
    *m.action = 1;
    m.item->setOpacity(moving_opacity);
    if (m.owner)
        m.owner->start_movement_timer();
}

void select_on_press(bw_object *owner, bool shift,
                     const std::function<void(bool, bool)> &set_selected)
{
    if (shift) {
        owner->item_mouse_press(false);
        // Read after item_mouse_press, so a selection change made there counts in the toggle.
        const bool now = !owner->selected;
        set_selected(now, now);
        return;
    }
    owner->item_mouse_press(!owner->selected);
    set_selected(true, true);
}

bool layout_press(const s_mover &m, const QCheckBox *lock_box, int hover_zone, bool read_only,
                  bool shift, const std::function<void(bool, bool)> &set_selected)
{
    if (!lock_box)
        return false;
    // A locked item takes no action but can still be selected below.
    if (lock_box->isChecked()) {
        m.item->setFlag(QGraphicsItem::ItemIsMovable, false);
    } else if (hover_zone != 0) {
        static const int actions[] = {0, 2, 3, 4};
        *m.action = actions[hover_zone];
        // Pulling an edge must not let Qt drag the item along with it.
        m.item->setFlag(QGraphicsItem::ItemIsMovable, false);
    } else if (!read_only) {
        start_move(m);
    }
    select_on_press(m.owner, shift, set_selected);
    return true;
}

// Action 2 changes the width only, 3 the height only, 4 both. The pointer must be in the
// coordinates of bounds: with bounds starting at x = 10 and the pointer at 150.4, the width
// becomes 140, unless the minimum is larger.
void pull_size(int action, const QPointF &pointer, const QRectF &bounds, int &width, int &height)
{
    if (action != 3)
        width = qMax(bw_scene_size::minimum, qRound(pointer.x()) - qRound(bounds.x()));
    if (action != 2)
        height = qMax(bw_scene_size::minimum, qRound(pointer.y()) - qRound(bounds.y()));
}

void snap_pulled_size(int action, int grid, int &width, int &height)
{
    if (action != 3)
        width = bw_item_frame::snap_size(width, grid, bw_scene_size::minimum);
    if (action != 2)
        height = bw_item_frame::snap_size(height, grid, bw_scene_size::minimum);
}

void follow_move(const s_mover &m)
{
    const int x = bw_item_frame::nearest(m.item->pos().x());
    const int y = bw_item_frame::nearest(m.item->pos().y());
    if (m.left_display)
        m.left_display->set_value(x);
    if (m.top_display)
        m.top_display->set_value(y);
    // The offset counts from the stored place, which stays unchanged during the drag, so it is the
    // whole way so far: from left 100, places 110 and 115 report 10 and then 15.
    m.owner->register_move(x - *m.left, y - *m.top, false);
}

void finish_move(const s_mover &m)
{
    m.item->setOpacity(1.0);
    const int x = bw_item_frame::snap(bw_item_frame::nearest(m.item->pos().x()), m.grid);
    const int y = bw_item_frame::snap(bw_item_frame::nearest(m.item->pos().y()), m.grid);
    m.item->setPos(x, y);
    if (m.left_display)
        m.left_display->set_value(x);
    if (m.top_display)
        m.top_display->set_value(y);
    // Must come before the stored place is overwritten, or the offset would always be 0.
    m.owner->register_move(x - *m.left, y - *m.top, true);
    *m.left = x;
    *m.top = y;
    m.owner->check_position();
    m.owner->action_done();
}

void stop_movement_timer(bw_object *owner)
{
    if (owner && owner->movement_timer)
        owner->movement_timer->stop();
}

void key_press(QKeyEvent *event, bw_object *owner, bool allowed, e_bwob kind, int grid)
{
    // Accepted even when nothing is done, so the key does not travel on to a parent item.
    event->accept();
    if (!owner || !allowed)
        return;
    e_common_type type = ct_left;
    int value = 0;
    if (bw_item_frame::key_to_common(event->key(), event->modifiers() & Qt::ShiftModifier,
                                     bw_item_frame::size_rule(kind), grid, type, value))
        owner->key_action(type, value);
}

void context_menu(QGraphicsSceneContextMenuEvent *event, bw_object *owner, bool allowed)
{
    if (!owner || !allowed) {
        // An ignored event lets Qt offer the menu to items beneath.
        event->ignore();
        return;
    }
    event->accept();
    owner->show_context_menu(event->screenPos());
}

void drag_enter(QGraphicsSceneDragDropEvent *event)
{
    event->setAccepted(event->mimeData()->hasFormat(QStringLiteral("text/plain")));
}

void drag_move(QGraphicsSceneDragDropEvent *event)
{
    if (!(event->possibleActions() & Qt::CopyAction))
        return;
    event->setDropAction(Qt::CopyAction);
    event->setAccepted(event->mimeData()->hasFormat(QStringLiteral("text/plain")));
}

// The dropped text is not taken from the event; the owner is asked for the paste instead.
void drop(QGraphicsSceneDragDropEvent *event, bw_object *owner)
{
    if (!owner) {
        event->ignore();
        return;
    }
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    event->accept();
    owner->ask_for_paste_text();
}

// False only without an owner; an item outside the layout view or read-only gives true with
// nothing changed.
bool drag_pointer(bw_scene_item *item, const s_mover &m, const QPointF &pointer,
                  const std::function<void()> &shown)
{
    if (!item->owner)
        return false;
    if (item->layout_view && !item->read_only) {
        if (*m.action == 1) {
            follow_move(m);
            item->show_controls(false, false);
        } else if (*m.action >= 2) {
            pull_size(*m.action, pointer, item->graphics_item()->boundingRect(), item->item_width,
                      item->item_height);
            // The new size is shown before the controls are placed around it.
            shown();
            item->position_edit_controls();
        }
    }
    return true;
}

bool let_go(bw_scene_item *item, const s_mover &m, const std::function<void()> &shown,
            const std::function<void()> &done)
{
    if (!item->owner)
        return false;
    // Stopped before the early return below, so an unselected item does not keep its timer
    // running.
    stop_movement_timer(item->owner);
    if (item->layout_view && !item->owner->selected)
        return false;
    if (item->layout_view && !item->read_only) {
        if (*m.action == 1) {
            finish_move(m);
            item->show_controls(true, true);
        } else if (*m.action >= 2) {
            // The size follows the pointer freely during the drag and meets the grid only here,
            // before the owner checks it.
            snap_pulled_size(*m.action, item->grid_step, item->item_width, item->item_height);
            shown();
            item->owner->check_size();
            item->owner->action_done();
        }
        // Runs after a plain click too, and while the action number still tells what was done.
        done();
        item->position_edit_controls();
        *m.action = 0;
    }
    return true;
}

}  // namespace bw_media_events
