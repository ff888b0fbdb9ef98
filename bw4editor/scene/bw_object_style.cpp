#include "bw4editor/scene/bw_object.h"

void bw_object::update_style(QString, QString)
{
    // Comes with the object's style, animation and menus.
}

void bw_object::animate_change()
{
    // Comes with the object's style, animation and menus.
}

void bw_object::paragraph_menu_changed(int)
{
    // Comes with the object's style, animation and menus.
}

void bw_object::character_menu_changed(int)
{
    // Comes with the object's style, animation and menus.
}

void bw_object::style_menu_changed(int)
{
    // Comes with the object's style, animation and menus.
}

void bw_object::background_style_menu_changed(int)
{
    // Comes with the object's style, animation and menus.
}

void bw_object::layer_menu_changed(int)
{
    // Comes with the object's style, animation and menus.
}

void bw_object::fb_target_changed(int)
{
    // Comes with the object's style, animation and menus.
}

void bw_object::fb_condition_changed(int)
{
    // Comes with the object's style, animation and menus.
}
