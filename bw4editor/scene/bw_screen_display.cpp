#include "bw4editor/scene/bw_screen.h"

void bw_screen::show_screen_context_menu(QPoint)
{
    // Comes with the screen's menus and display switches.
}

void bw_screen::set_hide_object_controls(int)
{
    // Comes with the screen's menus and display switches.
}

void bw_screen::set_show_text_links(int)
{
    // Comes with the screen's menus and display switches.
}

void bw_screen::set_advanced_controls(int)
{
    // Comes with the screen's menus and display switches.
}

void bw_screen::set_show_feedbacks(int)
{
    // Comes with the screen's menus and display switches.
}

void bw_screen::update_last_import_dir(QString)
{
    // Comes with the screen's menus and display switches.
}

void bw_screen::hide_all_feedback_areas()
{
    // Comes with the screen's menus and display switches.
}

void bw_screen::update_style(QString, QString)
{
    // Comes with the screen's menus and display switches.
}

void bw_screen::context_menu_slot(bw_object *, e_bwob_type, QPoint)
{
    // Comes with the screen's menus and display switches.
}

void bw_screen::hide_show_feedback_objects(bool, QStringList)
{
    // Comes with the screen's menus and display switches.
}

void bw_screen::tab_to_next_control_slot(QString)
{
    // Comes with the screen's menus and display switches.
}
