#include "bw4editor/exam_editor/bw_edit.h"

// The settings and advanced tabs: the bodies arrive with that part of the editor.

void bw_edit::build_settings_tabs(const bw_string &) {}
