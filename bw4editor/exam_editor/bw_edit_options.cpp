#include "bw4editor/exam_editor/bw_edit.h"

// The options-and-buttons panel: the bodies arrive with that part of the editor.

void bw_edit::update_live_controls(bool on)
{
    live = on;
}

void bw_edit::display_version_settings()
{
    display_version_settings(content_record.text);
}

void bw_edit::display_version_settings(QString) {}

void bw_edit::enable_or_disable_edit_controls() {}

void bw_edit::control_mark_button_slot(int) {}

void bw_edit::control_cheat_button_slot(int) {}

void bw_edit::control_pause_button_slot(int) {}

void bw_edit::control_finish_button_slot(int) {}

void bw_edit::control_confidence_menu_slot(int) {}

void bw_edit::feedback_show_ticks_button_slot(int) {}

void bw_edit::feedback_show_overall_score_button_slot(int) {}

void bw_edit::feedback_show_feedback_rules_button_slot(int) {}

void bw_edit::control_show_percent_or_score_slot(int) {}

void bw_edit::control_show_unfinised_menu_slot(int) {}

void bw_edit::time_limit_slot(bool) {}

void bw_edit::time_limit_number_slot(int) {}

void bw_edit::time_limit_show_countdown_slot(int) {}

void bw_edit::time_limit_warning_slot(int) {}

void bw_edit::try_again_keep_result_slot(int) {}

void bw_edit::try_again_wipe_slot(int) {}

void bw_edit::try_again_extra_time_slot(int) {}

void bw_edit::select_screens_show_all_slot(bool) {}

void bw_edit::select_screens_random_slot(bool) {}

void bw_edit::select_screens_adaptive_slot(bool) {}

void bw_edit::select_screens_random_number_slot(int) {}

void bw_edit::select_screens_adaptive_number_slot(int) {}

void bw_edit::screen_options_forward_only_slot(int) {}

void bw_edit::screen_options_random_order_slot(int) {}

void bw_edit::unique_id_slot(QString) {}

void bw_edit::visual_style_slot(int) {}

void bw_edit::screen_size_slot(int) {}

void bw_edit::results_template_slot(int) {}

void bw_edit::custom_results_template_slot() {}
