#include "bw4editor/exam_editor/bw_edit.h"

// The change queue and saving: the bodies arrive with that part of the editor.

bool bw_edit::check_for_save(bool)
{
    return false;
}

void bw_edit::add_change_to_queue(QString, QString, QString, QString, QString) {}
