#include "bw4editor/scene/bw_screen.h"

void bw_screen::object_change(QString tag, QString data, QString undo_tag, QString undo_data)
{
    if (is_blocked)
        return;
    emit add_change_to_queue(screen_bwid, tag, data, undo_tag, undo_data);
}

void bw_screen::set_edit_point()
{
    // Undo steps come with the screen's undo and redo; until then the
    // editor only hears that a point was set.
    if (!undo_list.isEmpty())
        undo_list.last().edit_point = true;
    emit set_undo_and_redo();
}

void bw_screen::update_data(QString, QString, bool)
{
    // Comes with the screen's data updates, undo and redo.
}

void bw_screen::wipe_changes()
{
    // Comes with the screen's data updates, undo and redo.
}

void bw_screen::undo()
{
    // Comes with the screen's data updates, undo and redo.
}

void bw_screen::redo()
{
    // Comes with the screen's data updates, undo and redo.
}
