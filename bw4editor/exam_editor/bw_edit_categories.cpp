#include "bw4editor/exam_editor/bw_edit.h"

// The categories table and category selections: the bodies arrive with that part of the editor.

void bw_edit::display_categories(QString, bool) {}

void bw_edit::display_category_tick_boxes(QString) {}

void bw_edit::read_in_category_order() {}

void bw_edit::display_selected_category_screens(QString) {}

void bw_edit::update_category_selections() {}

void bw_edit::categories_cell_clicked(int, int) {}

void bw_edit::category_text_changed(int, int) {}

void bw_edit::category_row_moved(int, int, int) {}

void bw_edit::cat_type_edit(int) {}

void bw_edit::cat_force_select_edit(int) {}

void bw_edit::category_tick_box_slot(QString, int) {}
