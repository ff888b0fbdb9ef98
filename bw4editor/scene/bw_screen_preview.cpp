#include "bw4editor/scene/bw_screen.h"

QList<s_ob_mark> bw_screen::find_optimal_drag_pattern(int &, int &, int)
{
    // Comes with the screen's preview, marking and build images.
    return {};
}

QString bw_screen::mark_call(bool, e_show_ps, bool, bool, bool)
{
    // Comes with the screen's preview, marking and build images.
    return {};
}

void bw_screen::cheat_call(int)
{
    // Comes with the screen's preview, marking and build images.
}

void bw_screen::reset_call(e_screen_tab_type)
{
    // Comes with the screen's preview, marking and build images.
}

QString bw_screen::get_resized_images()
{
    // Comes with the screen's preview, marking and build images.
    return {};
}

QString bw_screen::get_drag_images()
{
    // Comes with the screen's preview, marking and build images.
    return {};
}

void bw_screen::update_results_text(QString, int)
{
    // Comes with the screen's preview, marking and build images.
}

void bw_screen::select_button_play_toggled(bw_object *, bool)
{
    // Comes with the screen's preview, marking and build images.
}

void bw_screen::drag_moved(bw_object *, bool)
{
    // Comes with the screen's preview, marking and build images.
}

void bw_screen::hide_onscreen_score()
{
    // Comes with the screen's preview, marking and build images.
}
