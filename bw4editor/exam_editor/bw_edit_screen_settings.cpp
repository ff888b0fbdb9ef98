#include "bw4editor/exam_editor/bw_edit.h"

// The screen settings panel: the bodies arrive with that part of the editor.

void bw_edit::display_screen_settings(bw_string) {}

void bw_edit::flagged_changed(int) {}

void bw_edit::screen_type_change(int) {}

void bw_edit::score_max_type_change(int) {}

void bw_edit::min_score_changed(double) {}

void bw_edit::max_score_changed(double) {}

void bw_edit::max_selections_changed(int) {}
