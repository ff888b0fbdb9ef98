/*
 * Carries out what the user does with several objects at once: selecting, grouping, moving,
 * aligning and spreading. Moving, arranging and grouping act on the objects marked selected and do
 * nothing while the screen is read_only. Groups are strings of comma-joined ids in the shared
 * groups list, from which object_focus_call selects a whole group through one member. align and
 * distribute measure the entire selection first and only then move it, inside one s_one_step.
 */
#include "bw4editor/scene/bw_screen.h"

#include "core/text/bw_records.h"

#include <algorithm>

void bw_screen::select_items(QStringList ids)
{
    for (bw_object *object : live_objects())
        object->select_items(ids);
}

void bw_screen::select_all()
{
    QStringList ids;
    for (bw_object *object : live_objects())
        ids.append(object->object_id);
    select_items(ids);
}

// Ends editing everywhere but in the caller. With deselect set, a caller that belongs to groups
// has their members selected too, with one select_items call for each group that lists it.
void bw_screen::object_focus_call(QString caller, bool deselect)
{
    for (bw_object *object : live_objects())
        if (object->object_id != caller)
            object->end_editing(deselect);
    if (deselect && !caller.isEmpty())
        for (const QString &group : std::as_const(groups))
            if (bw_ids::listed(group, QLatin1Char(','), caller))
                select_items(group.split(QLatin1Char(',')));
    emit ask_for_pasteboard_action(QString());
}

void bw_screen::object_group_move(const bw_object *ob, int x, int y, bool finished)
{
    if (read_only)
        return;
    // Let go, the objects record their new places: a step of its own, after
    // whatever was open before the drag.
    if (finished)
        end_step();
    for (bw_object *object : live_objects())
        if (object != ob && object->selected)
            object->move_object(x, y, finished);
    broadcast_results_text_list();
}

void bw_screen::object_common_value(e_common_value type, int value)
{
    if (read_only)
        return;
    const s_one_step step(this);
    for (bw_object *object : live_objects())
        if (object->selected)
            object->set_common_value(type, value);
}

void bw_screen::key_move(e_common_value type, int value)
{
    if (read_only)
        return;
    // Presses that follow each other before their pause are one move, a
    // held key among them; the first of them starts a step of its own.
    bool moving = false;
    // The whole selection is checked before anything moves; one running key_timer is enough to
    // carry on the current step.
    for (bw_object *object : live_objects())
        moving = moving || (object->selected && object->key_timer && object->key_timer->isActive());
    if (!moving)
        end_step();
    for (bw_object *object : live_objects())
        if (object->selected)
            object->move_to_key(type, value);
}

void bw_screen::grid_size_change(int step)
{
    grid_size = step;
    for (bw_object *object : live_objects())
        object->set_grid(step);
}

void bw_screen::group_selected()
{
    if (read_only)
        return;
    QStringList ids;
    for (bw_object *object : live_objects())
        if (object->selected)
            ids.append(object->object_id);
    if (ids.size() < 2)
        return;
    // Existing groups stay as they are, so an object can be listed in several. The methods that
    // look for a member therefore go through all groups.
    groups.append(ids.join(QLatin1Char(',')));
    queue_groups();
}

void bw_screen::ungroup_selected()
{
    if (read_only)
        return;
    for (bw_object *object : live_objects()) {
        if (!object->selected)
            continue;
        for (QString &group : groups) {
            if (!bw_ids::listed(group, QLatin1Char(','), object->object_id))
                continue;
            QStringList members = group.split(QLatin1Char(','));
            members.removeAll(object->object_id);
            group = members.join(QLatin1Char(','));
        }
    }
    // A group needs two members, which the comma shows. Taking a out of a,b,c leaves b,c and the
    // group stays; taking out a and b leaves c, and the group is dropped.
    QStringList kept;
    for (const QString &group : std::as_const(groups))
        if (group.contains(QLatin1Char(',')))
            kept.append(group);
    groups = kept;
    queue_groups();
}

// Queues the full list, not just the change: two groups go out as a,b;c,d.
void bw_screen::queue_groups()
{
    // Grouping is saved but is no step of the undo list.
    emit add_change_to_queue(screen_bwid, QStringLiteral("groups_list"),
                             groups.join(QLatin1Char(';')), QString(), QString());
}

namespace {
// Searches for a smallest value start here, searches for a largest there.
constexpr int search_low = 20000;
constexpr int search_high = -20000;

struct s_extent
{
    // Each start lies beyond the expected coordinates, so the first rectangle replaces it. This
    // holds for edges between -20000 and 20000.
    int left = search_low;
    int top = search_low;
    int right = search_high;
    int bottom = search_high;
};
}  // namespace

// Measures the box around the selection before moving anything, so that an early move cannot shift
// the edge for later objects. Positions change, sizes do not.
void bw_screen::align(e_align_edge edge)
{
    if (read_only)
        return;
    s_extent extent;
    bool any = false;
    for (bw_object *object : live_objects()) {
        if (!object->selected)
            continue;
        const QRect r = object->get_rect();
        extent.left = qMin(extent.left, r.x());
        extent.top = qMin(extent.top, r.y());
        // Uses x plus width because QRect::right() is one less.
        extent.right = qMax(extent.right, r.x() + r.width());
        extent.bottom = qMax(extent.bottom, r.y() + r.height());
        any = true;
    }
    if (!any)
        return;
    // Objects at x 10, width 30 and x 100, width 60 make a box from 10 to 160. ae_right puts them
    // at 130 and 100; ae_h_center takes 85 as the centre and puts them at 70 and 55.
    const int h_center = extent.left + (extent.right - extent.left) / 2;
    const int v_center = extent.top + (extent.bottom - extent.top) / 2;
    const s_one_step step(this);
    for (bw_object *object : live_objects()) {
        if (!object->selected)
            continue;
        const QRect r = object->get_rect();
        const bool across = edge == ae_left || edge == ae_right || edge == ae_h_center;
        int value = 0;
        switch (edge) {
        case ae_left:
            value = extent.left;
            break;
        case ae_top:
            value = extent.top;
            break;
        case ae_right:
            value = extent.right - r.width();
            break;
        case ae_bottom:
            value = extent.bottom - r.height();
            break;
        case ae_h_center:
            value = h_center - r.width() / 2;
            break;
        case ae_v_center:
            value = v_center - r.height() / 2;
            break;
        }
        object->set_common_value(across ? ct_left : ct_top, value);
    }
}

void bw_screen::align_left()
{
    align(ae_left);
}

void bw_screen::align_right()
{
    align(ae_right);
}

void bw_screen::align_top()
{
    align(ae_top);
}

void bw_screen::align_bottom()
{
    align(ae_bottom);
}

void bw_screen::align_h_center()
{
    align(ae_h_center);
}

void bw_screen::align_v_center()
{
    align(ae_v_center);
}

// Spaces the left or top edges evenly, not the gaps between objects, so their sizes play no part.
void bw_screen::distribute(bool horizontal)
{
    if (read_only)
        return;
    struct s_place
    {
        int value;
        QString id;
    };
    QList<s_place> places;
    int low = search_low;
    int high = search_high;
    for (bw_object *object : live_objects()) {
        if (!object->selected)
            continue;
        const QRect r = object->get_rect();
        const int value = horizontal ? r.x() : r.y();
        low = qMin(low, value);
        high = qMax(high, value);
        places.append({value, object->object_id});
    }
    const int count = int(places.size());
    if (count < 2)
        return;
    // With at least two objects the divisor is not zero. The division drops its remainder: four
    // objects from 0 to 100 get a step of 33 and land at 0, 33, 66 and 99.
    const int step = (high - low) / (count - 1);
    // Equal positions are ordered by id, so the outcome does not hang on the order of
    // live_objects.
    std::sort(places.begin(), places.end(), [](const s_place &a, const s_place &b) {
        return a.value != b.value ? a.value < b.value : a.id < b.id;
    });
    const s_one_step one_step(this);
    // Each place is computed from low and the step, never from an object already moved, and the
    // object is looked up again by its id.
    for (int k = 0; k < count; ++k)
        for (bw_object *object : live_objects())
            if (object->object_id == places.at(k).id) {
                object->set_common_value(horizontal ? ct_left : ct_top, low + k * step);
                break;
            }
}

void bw_screen::distribute_h()
{
    distribute(true);
}

void bw_screen::distribute_v()
{
    distribute(false);
}
