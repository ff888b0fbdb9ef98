#ifndef BW_MEDIA_EVENTS_H
#define BW_MEDIA_EVENTS_H

#include <QPointF>
#include <QRectF>

#include <functional>

#include "bw4editor/scene/bw_scene_types.h"

class QCheckBox;
class QGraphicsItem;
class QGraphicsSceneContextMenuEvent;
class QGraphicsSceneDragDropEvent;
class QKeyEvent;
class bw_number_display;
class bw_object;
class bw_scene_item;

// The mouse, key and drop steps the text, shape, picture and start button items
// take alike; each item keeps its own state and hands it in.
namespace bw_media_events {

// What a layout item moved by the mouse holds.
struct s_mover
{
    QGraphicsItem *item = nullptr;
    bw_object *owner = nullptr;
    int *left = nullptr;
    int *top = nullptr;
    int *action = nullptr;
    int grid = 0;
    bw_number_display *left_display = nullptr;
    bw_number_display *top_display = nullptr;
};

// 0 body, 1 right edge, 2 bottom edge, 3 corner, for a pointer in item coordinates.
int zone_at(const QPointF &p, int width, int height);
// Stores the zone and sets its cursor when it changed.
void set_zone(QGraphicsItem *item, int &stored_zone, int zone);
// A press in the body: the item follows the pointer, translucent.
void start_move(const s_mover &m);
// The press selects: Shift toggles the object, a plain press makes it the one.
void select_on_press(bw_object *owner, bool shift,
                     const std::function<void(bool, bool)> &set_selected);
// The press of a layout item: locked it stays put, on an edge it resizes, in
// the body it moves; then it is selected. False when the item has no panel
// and the press ends there.
bool layout_press(const s_mover &m, const QCheckBox *lock_box, int hover_zone, bool read_only,
                  bool shift, const std::function<void(bool, bool)> &set_selected);
// The size a resize pull gives: the pointer against the bounding rectangle,
// never below the smallest size. Only the pulled sides change.
void pull_size(int action, const QPointF &pointer, const QRectF &bounds, int &width, int &height);
// The pulled sides snapped to the grid at the release.
void snap_pulled_size(int action, int grid, int &width, int &height);
// A move while moving: numbers follow and the rest of the selection with them.
void follow_move(const s_mover &m);
// The release of a move: snapped, stored and reported.
void finish_move(const s_mover &m);
// A picture's or shape's layout drag: a move follows the pointer, a pull at
// an edge changes the size and shown() shows it. False without an owner.
bool drag_pointer(bw_scene_item *item, const s_mover &m, const QPointF &pointer,
                  const std::function<void()> &shown);
// The drag let go: a move ends, a pull snaps its size (shown() shows it and
// the owner records it), then done() runs before the controls are laid out.
// False where the press went no further.
bool let_go(bw_scene_item *item, const s_mover &m, const std::function<void()> &shown,
            const std::function<void()> &done);
void stop_movement_timer(bw_object *owner);
// Arrow keys of a layout item; never passed on.
void key_press(QKeyEvent *event, bw_object *owner, bool allowed, e_bwob kind, int grid);
void context_menu(QGraphicsSceneContextMenuEvent *event, bw_object *owner, bool allowed);
// Text dropped on a shape: plain text only, and the editor pastes its own.
void drag_enter(QGraphicsSceneDragDropEvent *event);
void drag_move(QGraphicsSceneDragDropEvent *event);
// The drop itself, on any item: the owner pastes the pasteboard's text, and
// the text dragged from there stays there (copied, never moved).
void drop(QGraphicsSceneDragDropEvent *event, bw_object *owner);

}  // namespace bw_media_events

#endif
