#include "bw4editor/exam_editor/bw_edit.h"

// Layout commands and the pasteboard: the bodies arrive with that part of the editor.

void bw_edit::edit_call(QString) {}

void bw_edit::end_text_editing() {}

void bw_edit::create_screen_item(QString) {}

void bw_edit::set_undo_and_redo() {}

void bw_edit::ask_for_pasteboard(QString) {}

void bw_edit::align_left() {}

void bw_edit::align_top() {}

void bw_edit::align_right() {}

void bw_edit::align_bottom() {}

void bw_edit::align_h_center() {}

void bw_edit::align_v_center() {}

void bw_edit::distribute_h() {}

void bw_edit::distribute_v() {}

void bw_edit::create_text_area() {}

void bw_edit::create_shape() {}

void bw_edit::create_picture() {}

void bw_edit::create_field() {}

void bw_edit::create_select_button() {}

void bw_edit::create_hotspot_button() {}

void bw_edit::create_true_false_button() {}

void bw_edit::create_drag() {}

void bw_edit::create_menu() {}

void bw_edit::create_feedback() {}

void bw_edit::create_start_button() {}

void bw_edit::undo() {}

void bw_edit::redo() {}

void bw_edit::cut_object() {}

void bw_edit::copy_object() {}

void bw_edit::paste_object() {}

void bw_edit::duplicate_object() {}

void bw_edit::select_all() {}

void bw_edit::group_objects() {}

void bw_edit::ungroup_objects() {}

void bw_edit::delete_object() {}

void bw_edit::reset_call() {}

void bw_edit::mark_call() {}

void bw_edit::cheat_call(int) {}
