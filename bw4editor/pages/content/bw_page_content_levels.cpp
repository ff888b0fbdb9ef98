// Display levels: how many find, view and access rows show, the weekday
// time rows, and the stored block of levels.
#include "bw4editor/pages/content/bw_page_content.h"

namespace k = bw_content_page_keys;

// Copies the current levels into display_levels before building the text, so the block is up to
// date whenever it is asked for.
QString bw_page_content::find_display_level()
{
    display_levels.set(k::individual_display_level, individual_display_level);
    display_levels.set(k::individual_access_display_level, individual_access_display_level);
    display_levels.set(k::find_advanced_detail, find_advanced_detail);
    display_levels.set(k::last_content_tab, last_content_tab);
    // A missing check box counts as not grouped.
    const bool grouped = find_sort_by_course.check_box && find_sort_by_course.check_box->checkState() == Qt::Checked;
    display_levels.set(k::sort_by_course, grouped ? QStringLiteral("1") : QStringLiteral("0"));
    // Without an editor, the entry for the screens tab keeps the value display_levels already
    // held.
    if (editor)
        display_levels.set(k::screens_tab, editor->grab_settings());
    return QStringLiteral("<content_dl>") + display_levels.text + QStringLiteral("</content_dl>\n");
}

// Bounds the level first, then sets rows, buttons and the table from it. Level 1 adds account,
// availability and status, level 2 the text search, level 3 the separator and the global edit
// rows.
void bw_page_content::adjust_find_display()
{
    find_advanced_detail = qBound(0, find_advanced_detail, find_max_level);
    const int level = find_advanced_detail;
    find_minus_button->setEnabled(level != 0);
    find_plus_button->setEnabled(level != find_max_level);
    const auto show = [](bw_widget &row, bool shown) {
        if (shown)
            row.show_and_enable();
        else
            row.hide_and_disable();
    };
    for (bw_widget *row : {&find_account, &find_availability, &find_status})
        show(*row, level >= 1);
    show(find_any_text, level >= 2);
    find_separator->setVisible(level >= 3);
    for (bw_widget *row : {&global_edit_range, &global_edit_status, &global_edit_change_button})
        show(*row, level >= 3);
    show(global_edit_what_to_change, level >= 3);
    // This method runs at each change of level, and the unique connection keeps the slot from
    // being called several times for one choice.
    if (QComboBox *what = global_edit_what_to_change.combo_box)
        connect(what, &QComboBox::currentIndexChanged, this, &bw_page_content::global_edit_what_change,
                Qt::UniqueConnection);
    if (level >= 3) {
        if (QComboBox *what = global_edit_what_to_change.combo_box; what && what->count() > 0) {
            // Going back to the first choice would otherwise run global_edit_what_change as if the
            // user had picked it.
            const QSignalBlocker quiet(what);
            what->setCurrentIndex(0);
        }
    } else {
        // These two rows are only hidden here; reaching level 3 does not show them in this method.
        global_edit_type.hide_and_disable();
        global_edit_account.hide_and_disable();
    }
    // True only when the column's state disagrees with the level: hidden at 3, or visible below
    // it. The one pixel less gives the table a new size, and so a resize event.
    if (found_content_table->isColumnHidden(1) == (level >= 3)) {
        found_content_table->setColumnHidden(1, level < 3);
        found_content_table->resize(found_content_table->width() - 1, found_content_table->height());
    }
}

void bw_page_content::find_hide_show_plus_slot(bool)
{
    // May go one past the maximum; adjust_find_display brings it back. With a maximum of 1, a step
    // from 1 to 2 ends at 1 again.
    ++find_advanced_detail;
    adjust_find_display();
}

void bw_page_content::find_hide_show_minus_slot(bool)
{
    --find_advanced_detail;
    adjust_find_display();
}

// Decides by a row's tag whether it suits the kind: 0 suits a course, 1 and 2 a message, and 0 and
// 1 the remaining kinds. For a course this differs from the test in individual_hide_show, so
// exchanging them would change the rows shown.
bool bw_page_content::tagged_for_kind(int tagged, int c_type)
{
    if (c_type == bw_content_keys::course)
        return tagged == 0;
    if (c_type == bw_content_keys::message)
        return tagged != 0 && tagged != 3;
    return tagged <= 1;
}

void bw_page_content::individual_access_hide_show()
{
    // Level 2 is open to a super user only; for others the bound below pulls a higher level down
    // to 1.
    const int maximum = user_type == ut_super_user ? 2 : 1;
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    individual_access_display_level = qBound(0, individual_access_display_level, maximum);
    if (access_level_rows.isEmpty() || shown_record < 0 || shown_record >= content_list.size())
        return;
    const int c_type = content_list.numbers(shown_record).c_type;
    for (bw_widget &row : access_level_rows) {
        if (tagged_for_kind(row.tagged, c_type))
            row.hide(individual_access_display_level);
        else
            row.hide(true);
    }
    individual_access_hide_button->setEnabled(individual_access_display_level != 0);
    individual_access_show_button->setEnabled(individual_access_display_level != maximum);
    // Comes after the row loop so that the weekday menus have the last word on the time rows.
    hide_show_time_edits();
    filling_widgets = was_filling;
}

void bw_page_content::individual_access_show_button_slot(bool)
{
    ++individual_access_display_level;
    individual_access_hide_show();
}

void bw_page_content::individual_access_hide_button_slot(bool)
{
    --individual_access_display_level;
    individual_access_hide_show();
}

// A day's start and end show only while its menu stands at index 2. Courses and messages show
// none, nor does the page without a shown record. The first day's widgets are tested as the sign
// that the rows exist.
void bw_page_content::hide_show_time_edits()
{
    if (!individual_available_day[0].combo_box || !individual_available_start[0].time_edit)
        return;
    bool all_hidden = true;
    if (shown_record >= 0 && shown_record < content_list.size()) {
        const int c_type = content_list.numbers(shown_record).c_type;
        all_hidden = c_type == bw_content_keys::course || c_type == bw_content_keys::message;
    }
    for (int day = 0; day < 7; ++day) {
        const bool shown = !all_hidden && individual_available_day[day].combo_box
                           && individual_available_day[day].combo_box->currentIndex() == 2;
        individual_available_start[day].hide(!shown);
        individual_available_end[day].hide(!shown);
    }
}

// Sets the view rows from the level and the record's kind. The steps after the loop refine what it
// did, so they must stay behind it.
void bw_page_content::individual_hide_show()
{
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    // The bound holds even with no record shown. With the maximum of 3 that clear() sets, the
    // borrow menus, which need level 4, cannot appear.
    individual_display_level = qBound(0, individual_display_level, individual_max_level);
    if (individual_level_rows.isEmpty() || shown_record < 0 || shown_record >= content_list.size()) {
        filling_widgets = was_filling;
        return;
    }
    const bw_content_list::s_numbers &shown = content_list.numbers(shown_record);
    // A row tagged 1 may show for every kind, 2 for courses and messages, 3 for courses only, and
    // 0 for the kinds that are neither.
    for (bw_widget &row : individual_level_rows) {
        bool may_show;
        if (shown.c_type == bw_content_keys::course)
            may_show = row.tagged != 0;
        else if (shown.c_type == bw_content_keys::message)
            may_show = row.tagged != 0 && row.tagged != 3;
        else
            may_show = row.tagged <= 1;
        if (may_show)
            row.hide(individual_display_level);
        else
            row.hide(true);
    }
    // The rows of the validity as the record shows it.
    ic_valid_for_type_slot(int(shown_as_edited().get_int(QStringLiteral("valid_for_type"), 0)));
    // Runs after the level has been applied to the rows, since the borrow menus also depend on
    // whether the record lends.
    borrow_options_hide_show();
    individual_hide_button->setEnabled(individual_display_level != 0);
    individual_show_button->setEnabled(individual_display_level != individual_max_level);
    filling_widgets = was_filling;
}

void bw_page_content::individual_show_button_slot(bool)
{
    // The step is unchecked here because individual_hide_show bounds it, and the buttons are
    // greyed at either end.
    ++individual_display_level;
    individual_hide_show();
}

void bw_page_content::individual_hide_button_slot(bool)
{
    --individual_display_level;
    individual_hide_show();
}
