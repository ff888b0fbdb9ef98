#include "bw4editor/exam_editor/bw_edit.h"

// Screen creation, duplication, templates and deletion: the bodies arrive with that part of the editor.

void bw_edit::create_screen_menu() {}

void bw_edit::remove_screen(QString) {}

QString bw_edit::get_unique_screen_id(QString wanted, int)
{
    return wanted;
}

void bw_edit::create_screen(QString, int) {}

void bw_edit::duplicate_screen(QString, int) {}

void bw_edit::delete_screen() {}

void bw_edit::save_as_template() {}
