/*
 * Passes the editor's commands on to the screen being shown and keeps the buttons and results pane
 * in step with it. Most editing slots go through command_screen, which returns null when the
 * command must not run, and the slot then does nothing. Two conditions decide that: filling, set
 * while code is changing the widgets, and shown_version, which is -1 for the version open to
 * editing. Undo and redo also redraw the screen and refresh their buttons, while marking writes
 * its result to results_view.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include <QTextDocumentFragment>

namespace {
// A pane narrower than this counts as closed, so a sliver left by dragging is reopened too.
const int closed_pane_width = 50;
}

// Null means either that a condition failed or that no screen is shown. Callers do not tell these
// apart and must test the result before using it.
bw_screen *bw_edit::command_screen(bool stop_while_filling, bool next_version_only)
{
    if (stop_while_filling && filling)
        return nullptr;
    if (next_version_only && shown_version != -1)
        return nullptr;
    return shown_screen();
}

// Maps a shortcut letter to its command while screen_tab is 2. Note that r deletes and d
// duplicates; other letters are ignored.
void bw_edit::edit_call(QString letter)
{
    if (screen_tab != 2)
        return;
    if (letter == QLatin1String("c"))
        copy_object();
    else if (letter == QLatin1String("x"))
        cut_object();
    else if (letter == QLatin1String("v"))
        paste_object();
    else if (letter == QLatin1String("d"))
        duplicate_object();
    else if (letter == QLatin1String("a"))
        select_all();
    else if (letter == QLatin1String("r"))
        delete_object();
}

void bw_edit::end_text_editing()
{
    s_screen_list *shown = find_version(shown_version);
    if (!shown)
        return;
    // The empty id and false go to each screen still alive in the shown version, not just the
    // visible one. The guarded pointers turn null when a screen is destroyed.
    for (const QPointer<bw_screen> &s : shown->screens) {
        if (s)
            s->object_focus_call(QString(), false);
    }
}

// The key names the setting that holds the template for the new object. A fresh id is generated
// for each call, so two objects made from one template stay distinct.
void bw_edit::create_screen_item(QString key)
{
    bw_screen *screen = command_screen(false, true);
    if (!screen)
        return;
    const QString id = bw_string().generate_unique_id(QStringLiteral("bw_object"));
    QPointer<bw_object> object = screen->create_object(settings.get_string(key), id, true);
    // Made since the last save: discarding the screen's changes removes it.
    if (object)
        object->saved_record = bw_string();
}

// undo_position counts the steps that can still be undone. With three steps in undo_list, position
// 3 allows undo alone, 1 allows both and 0 allows redo alone; an empty list disables both.
void bw_edit::set_undo_and_redo()
{
    bw_screen *screen = shown_screen();
    if (!screen)
        return;
    if (undo_button)
        undo_button->setEnabled(screen->undo_position > 0);
    if (redo_button)
        redo_button->setEnabled(screen->undo_position != screen->undo_list.size());
}

// An empty id means there is no object to paste into, so the paste box just gives up the focus.
// Otherwise the selected text is used, or the whole content if nothing is selected, in both cases
// without formatting.
void bw_edit::ask_for_pasteboard(QString object_id)
{
    if (!paste_box)
        return;
    if (object_id.isEmpty()) {
        paste_box->clearFocus();
        return;
    }
    QString text = paste_box->textCursor().selection().toPlainText();
    if (text.isEmpty())
        text = paste_box->toPlainText();
    paste_text(object_id, text);
}

QList<std::pair<QString, QString>> bw_edit::get_pasteboard_menu_items()
{
    bw_screen *screen = shown_screen();
    return screen ? screen->get_pasteboard_menu_items() : QList<std::pair<QString, QString>>();
}

void bw_edit::paste_text(QString object_id, QString text)
{
    if (bw_screen *screen = shown_screen())
        screen->paste_text(object_id, text);
}

// Defines one slot that runs a call on the screen if command_screen allows it. The two flags are
// passed straight on to command_screen.
#define BW_SCREEN_COMMAND(slot, stop_while_filling, next_only, call) \
    void bw_edit::slot()                                             \
    {                                                                \
        if (bw_screen *screen = command_screen(stop_while_filling, next_only)) \
            screen->call;                                            \
    }

// Copying and selecting leave the objects as they are, so they run in older versions and even
// while filling. Commands that add, remove or regroup objects need the editable version and
// filling off.
BW_SCREEN_COMMAND(copy_object, false, false, copy_or_cut_object(false))
BW_SCREEN_COMMAND(cut_object, true, true, copy_or_cut_object(true))
BW_SCREEN_COMMAND(paste_object, true, true, paste_object())
BW_SCREEN_COMMAND(duplicate_object, true, true, duplicate_object())
BW_SCREEN_COMMAND(delete_object, true, true, delete_object())
BW_SCREEN_COMMAND(group_objects, true, true, group_selected())
BW_SCREEN_COMMAND(ungroup_objects, true, true, ungroup_selected())
BW_SCREEN_COMMAND(select_all, false, false, select_all())
BW_SCREEN_COMMAND(align_left, true, false, align_left())
BW_SCREEN_COMMAND(align_top, true, false, align_top())
BW_SCREEN_COMMAND(align_right, true, false, align_right())
BW_SCREEN_COMMAND(align_bottom, true, false, align_bottom())
BW_SCREEN_COMMAND(align_h_center, true, false, align_h_center())
BW_SCREEN_COMMAND(align_v_center, true, false, align_v_center())
BW_SCREEN_COMMAND(distribute_h, true, false, distribute_h())
BW_SCREEN_COMMAND(distribute_v, true, false, distribute_v())

#undef BW_SCREEN_COMMAND

void bw_edit::undo()
{
    if (bw_screen *screen = shown_screen()) {
        screen->undo();
        draw_screen(screen);
    }
    // The buttons depend on undo_position, which the call above may have moved, so they are
    // refreshed last.
    set_undo_and_redo();
}

void bw_edit::redo()
{
    if (bw_screen *screen = shown_screen()) {
        screen->redo();
        draw_screen(screen);
    }
    set_undo_and_redo();
}

// The create slots from here on differ just in the template they name; the conditions and the
// handling of the new object are in create_screen_item.
void bw_edit::create_text_area()
{
    create_screen_item(QStringLiteral("new_text_area_template"));
}

void bw_edit::create_shape()
{
    create_screen_item(QStringLiteral("new_shape_template"));
}

void bw_edit::create_picture()
{
    create_screen_item(QStringLiteral("new_picture_template"));
}

void bw_edit::create_field()
{
    create_screen_item(QStringLiteral("new_field_template"));
}

void bw_edit::create_select_button()
{
    create_screen_item(QStringLiteral("new_select_template"));
}

void bw_edit::create_hotspot_button()
{
    create_screen_item(QStringLiteral("new_hotspot_template"));
}

void bw_edit::create_true_false_button()
{
    create_screen_item(QStringLiteral("new_true_false_template"));
}

void bw_edit::create_drag()
{
    create_screen_item(QStringLiteral("new_drag_template"));
}

void bw_edit::create_menu()
{
    create_screen_item(QStringLiteral("new_menu_template"));
}

void bw_edit::create_feedback()
{
    create_screen_item(QStringLiteral("new_feedback_template"));
}

void bw_edit::create_start_button()
{
    create_screen_item(QStringLiteral("new_start_button_template"));
}

void bw_edit::reset_call()
{
    if (!results_view)
        return;
    if (bw_screen *screen = shown_screen())
        screen->reset_call(e_screen_tab_type(last_screen_tab));
    clear_preview_marks();
}

// filling keeps the change to cheat_box from reaching cheat_call. Since cheat_call then does not
// enable mark_button, that is done here directly.
void bw_edit::clear_preview_marks()
{
    filling = true;
    if (cheat_box)
        cheat_box->setChecked(false);
    if (mark_button)
        mark_button->setEnabled(true);
    filling = false;
    if (results_view)
        results_view->clear();
}

// Marks the shown screen and displays the result. With no screen the text is empty, so earlier
// results are cleared.
void bw_edit::mark_call()
{
    if (!results_view || !left_splitter)
        return;
    QString text;
    if (bw_screen *screen = shown_screen())
        text = screen->mark_call(show_ticks, e_show_ps(show_percent_or_score), show_overall_score,
                                 show_feedback_rules, false);
    results_view->setHtml(text);
    const QList<int> sizes = left_splitter->sizes();
    // Index 2 is the third pane, reopened here if it is closed. Saved sizes are used where there
    // are three; missing ones are filled with a third of the first pane, so 600,300,0 with nothing
    // saved asks for 200,200,200.
    if (left_splitter->count() > 2 && sizes.size() > 2 && sizes.at(2) < closed_pane_width) {
        while (left_splitter_sizes.size() <= 2)
            left_splitter_sizes.append(sizes.at(0) / 3);
        left_splitter->setSizes(left_splitter_sizes);
    }
    results_view->scrollToAnchor(QStringLiteral("top"));
}

void bw_edit::cheat_call(int state)
{
    if (filling)
        return;
    if (bw_screen *screen = shown_screen())
        screen->cheat_call(state);
    // State 2 is Qt::Checked, so marking is disabled while the box is fully ticked and enabled
    // again otherwise.
    if (mark_button)
        mark_button->setEnabled(state != 2);
}
