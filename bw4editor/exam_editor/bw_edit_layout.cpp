#include "bw4editor/exam_editor/bw_edit.h"

// The layout view, grid and zoom: the bodies arrive with that part of the editor.

void bw_edit::apply_screen_size() {}

void bw_edit::grid_size_change(int) {}

void bw_edit::clear_layout_selections() {}

void bw_edit::zoom_layout(e_scale_type) {}

void bw_edit::grid_none() {}

void bw_edit::grid_20() {}

void bw_edit::grid_30() {}

void bw_edit::grid_40() {}

void bw_edit::grid_50() {}

void bw_edit::grid_100() {}

void bw_edit::grid_custom() {}

void bw_edit::remove_graphic_items() {}
