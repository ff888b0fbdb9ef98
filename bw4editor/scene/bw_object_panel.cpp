#include "bw4editor/scene/bw_object.h"

void bw_object::link_up_menu(QComboBox const *)
{
    // Comes with the object's property panel.
}

void bw_object::link_up_menus(QComboBox const *, QComboBox const *)
{
    // Comes with the object's property panel.
}

void bw_object::link_up_background_shape_style_menu(QComboBox const *)
{
    // Comes with the object's property panel.
}

void bw_object::link_up_layer_menu(QComboBox const *)
{
    // Comes with the object's property panel.
}

void bw_object::link_up_results_text_menu(QComboBox const *)
{
    // Comes with the object's property panel.
}

void bw_object::link_up_field_type_menu(QComboBox const *)
{
    // Comes with the object's property panel.
}

void bw_object::link_up_lock_box(QCheckBox const *)
{
    // Comes with the object's property panel.
}

void bw_object::link_up_hide_box(QCheckBox const *)
{
    // Comes with the object's property panel.
}

void bw_object::link_up_note_box(QCheckBox const *)
{
    // Comes with the object's property panel.
}

void bw_object::link_up_name_box(QLineEdit const *)
{
    // Comes with the object's property panel.
}

void bw_object::link_up_edit_button(QPushButton const *)
{
    // Comes with the object's property panel.
}

void bw_object::link_up_image_button(QPushButton const *)
{
    // Comes with the object's property panel.
}

void bw_object::link_up_editor(QTextEdit const *)
{
    // Comes with the object's property panel.
}

void bw_object::link_up_answer_change(QComboBox const *)
{
    // Comes with the object's property panel.
}

void bw_object::link_up_answer_change(QLineEdit const *)
{
    // Comes with the object's property panel.
}

void bw_object::show_context_menu(QPoint)
{
    // Comes with the object's property panel.
}

void bw_object::ask_for_paste_text()
{
    // Comes with the object's property panel.
}

void bw_object::lock_changed(int state)
{
    queue_field(QStringLiteral("locked"), QString::number(state));
}

void bw_object::hide_changed(int state)
{
    queue_field(QStringLiteral("hidden"), QString::number(state));
}

void bw_object::note_changed(int)
{
    // Comes with the object's property panel.
}

void bw_object::name_change(QString const &)
{
    // Comes with the object's property panel.
}

void bw_object::field_type_changed(int)
{
    // Comes with the object's property panel.
}

void bw_object::results_text_change(int)
{
    // Comes with the object's property panel.
}

void bw_object::edit_button_pressed()
{
    // Comes with the object's property panel.
}

void bw_object::image_button_pressed()
{
    // Comes with the object's property panel.
}

void bw_object::selection_changed()
{
    // Comes with the object's property panel.
}
