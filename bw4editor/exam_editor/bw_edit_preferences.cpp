#include "bw4editor/exam_editor/bw_edit.h"

// Preferences and splitters: the bodies arrive with that part of the editor.

QString bw_edit::grab_settings()
{
    return QString();
}

void bw_edit::set_last_import_directory(QString) {}

void bw_edit::setting_splitter_move(int, int) {}

void bw_edit::set_advanced_controls() {}

void bw_edit::set_text_links() {}

void bw_edit::set_feedback_display() {}

void bw_edit::set_object_controls_display() {}

void bw_edit::set_auto_save() {}

void bw_edit::left_splitter_move(int, int) {}
