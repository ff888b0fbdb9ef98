#include "bw4editor/scene/bw_screen.h"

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

void bw_screen::object_focus_call(QString caller, bool deselect)
{
    for (bw_object *object : live_objects())
        if (object->object_id != caller)
            object->end_editing(deselect);
    if (deselect && !caller.isEmpty())
        for (const QString &group : std::as_const(groups))
            if (group.contains(caller))
                select_items(group.split(QLatin1Char(',')));
    emit ask_for_pasteboard_action(QString());
}

void bw_screen::object_group_move(const bw_object *ob, int x, int y, bool finished)
{
    for (bw_object *object : live_objects())
        if (object != ob && object->selected)
            object->move_object(x, y, finished);
    broadcast_results_text_list();
}

void bw_screen::object_common_value(e_common_value type, int value)
{
    for (bw_object *object : live_objects())
        if (object->selected)
            object->set_common_value(type, value);
}

void bw_screen::key_move(e_common_value type, int value)
{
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
    // Comes with the screen's grouping and alignment.
}

void bw_screen::ungroup_selected()
{
    // Comes with the screen's grouping and alignment.
}

void bw_screen::align_left()
{
    // Comes with the screen's grouping and alignment.
}

void bw_screen::align_right()
{
    // Comes with the screen's grouping and alignment.
}

void bw_screen::align_top()
{
    // Comes with the screen's grouping and alignment.
}

void bw_screen::align_bottom()
{
    // Comes with the screen's grouping and alignment.
}

void bw_screen::align_h_center()
{
    // Comes with the screen's grouping and alignment.
}

void bw_screen::align_v_center()
{
    // Comes with the screen's grouping and alignment.
}

void bw_screen::distribute_h()
{
    // Comes with the screen's grouping and alignment.
}

void bw_screen::distribute_v()
{
    // Comes with the screen's grouping and alignment.
}
