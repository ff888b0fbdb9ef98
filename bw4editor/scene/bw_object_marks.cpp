#include "bw4editor/scene/bw_object.h"

void bw_object::link_up_marks_boxes(QDoubleSpinBox const *, QDoubleSpinBox const *)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::link_up_marks_boxes(QDoubleSpinBox const *, QDoubleSpinBox const *, QDoubleSpinBox const *)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::link_up_mark_boxes_for_fields(QDoubleSpinBox const *, QDoubleSpinBox const *)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::link_up_mark_box_not_selected(QDoubleSpinBox const *)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::link_up_feedback_menus(QComboBox const *, QComboBox const *)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::link_up_feedback_mark_boxes(QDoubleSpinBox const *, QDoubleSpinBox const *)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::link_up_entry_box(QPointer<bw_line_edit>)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::link_up_mark_list_box(QPointer<bw_double_spin>)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::link_up_mark_list_box_select(QPointer<bw_double_spin>)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::link_up_drag_check_box(bw_check_box const *)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::insert_answer_list(QString marks_array)
{
    queue_field(QStringLiteral("marks_array"), marks_array);
}

void bw_object::sort_object_answers()
{
    // Comes with the object's marks and answer lists.
}

void bw_object::gather_drag_marks_array()
{
    // Comes with the object's marks and answer lists.
}

void bw_object::here_is_the_shape_object_list(QList<bw_object *>)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::highlight_drag_targets()
{
    // Comes with the object's marks and answer lists.
}

void bw_object::mark_if_not_selected_change(double)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::mark_if_selected_change(double)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::mark_if_true_selected_change(double)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::mark_if_false_selected_change(double)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::mark_if_unmatched_change(double)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::feedback_mark_1_change(double)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::feedback_mark_2_change(double)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::set_to_correct_call()
{
    // Comes with the object's marks and answer lists.
}

void bw_object::set_false_to_correct_call()
{
    // Comes with the object's marks and answer lists.
}

void bw_object::set_to_incorrect_call()
{
    // Comes with the object's marks and answer lists.
}

void bw_object::entry_changed(int, QString const &)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::entry_changed(int, double)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::entry_changed(QString, double)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::drag_check_box_entry_changed(QString, int)
{
    // Comes with the object's marks and answer lists.
}

void bw_object::drag_target_pressed(QString)
{
    // Comes with the object's marks and answer lists.
}
