#include "bw4editor/exam_editor/bw_edit.h"

// Style graphic sizes: the bodies arrive with that part of the editor.

void bw_edit::get_style_graphic_sizes() {}
