#include "bw4editor/exam_editor/bw_edit.h"

// The pass-rules table: the bodies arrive with that part of the editor.

void bw_edit::display_pass_rules(QString, bool) {}

void bw_edit::read_in_rule_order() {}

void bw_edit::remove_all_cell_widgets() {}

void bw_edit::results_cell_clicked(int, int) {}

void bw_edit::rule_type_edit(int) {}

void bw_edit::rule_category_edit(int) {}

void bw_edit::rule_comparison_edit(int) {}

void bw_edit::rule_try_again_edit(int) {}

void bw_edit::rule_level_edit(int) {}

void bw_edit::rule_number_edit(int) {}

void bw_edit::rule_text_changed(int, int) {}

void bw_edit::rule_row_moved(int, int, int) {}
