#include "bw4editor/scene/bw_object.h"

void bw_object::reset(e_screen_tab_type)
{
    answer_number = (object_type == bwob_menu || object_type == bwob_field) ? -1 : 0;
    answer_text.clear();
    second_answer_text.clear();
}

void bw_object::show_hide_display_objects(bool)
{
    // Comes with the object's preview answers and marking.
}

bool bw_object::select_button_pressed()
{
    // Comes with the object's preview answers and marking.
    return false;
}

void bw_object::ask_for_drag_selected_update(QString, double)
{
    // Comes with the object's preview answers and marking.
}

void bw_object::drag_move(int, int)
{
    // Comes with the object's preview answers and marking.
}

void bw_object::hide_tick_and_crosses()
{
    // Comes with the object's preview answers and marking.
}

void bw_object::show_select_answer(bool)
{
    // Comes with the object's preview answers and marking.
}

void bw_object::show_drag_answer(QString)
{
    // Comes with the object's preview answers and marking.
}

void bw_object::show_answer(int)
{
    // Comes with the object's preview answers and marking.
}

void bw_object::update_results_text_setting(QStringList)
{
    // Comes with the object's preview answers and marking.
}

void bw_object::mark(bool, e_show_ps)
{
    // Comes with the object's preview answers and marking.
}

void bw_object::field_answer_change(QString const &)
{
    // Comes with the object's preview answers and marking.
}

void bw_object::menu_answer_change(int)
{
    // Comes with the object's preview answers and marking.
}

void bw_object::field_cursor_move(int, int)
{
    // Comes with the object's preview answers and marking.
}
