#include "bw4editor/exam_editor/bw_edit.h"

// Screen tabs and styles: the bodies arrive with that part of the editor.

void bw_edit::load_style(QString) {}

void bw_edit::screens_tab_changed(int) {}
