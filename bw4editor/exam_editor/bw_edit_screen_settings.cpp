/*
 * Shows the settings of one screen, such as its score limits, type and flag, and sends the user's
 * changes to them to the save queue. display_screen_settings fills the controls while filling is
 * set, so that their signals are ignored. The slots below turn a new value into text and pass it
 * to queue_screen_setting, which finds the selected screen, and on to queue_screen_edit, which
 * queues the change with its undo text and updates the screen.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include "bw4editor/widgets/bw_plain_tip.h"

#include "core/calc/bw_marking.h"

namespace {
// An absent limit shows what the marking will use for it.
const double default_max_score = bw_marking::default_max_score_limit;
const double default_min_score = bw_marking::default_min_score_limit;

// The flag's tip: what it does, and who flagged the screen and when.
QString flag_tip(const bw_string &settings, const bw_string &screen_record)
{
    // Without a name in flagged_by the tip is the plain explanation alone.
    QString tip = settings.get_string(QStringLiteral("ob_flagged.tooltip"));
    const QString by = screen_record.get_string(QStringLiteral("flagged_by"));
    if (!by.isEmpty())
        tip += QStringLiteral("\n\n") + settings.get_string(QStringLiteral("ob_flagged.changed_by")) + QStringLiteral(" ") + by;
    return bw_plain_tip::of(tip);
}
}

// The old value of filling is put back at the end, not simply false, since this can be called from
// within a larger fill.
void bw_edit::display_screen_settings(bw_string screen_record)
{
    const bool was_filling = filling;
    filling = true;
    if (min_score_spin)
        min_score_spin->setValue(
            screen_record.get_double(QStringLiteral("min_score_limit"), default_min_score));
    if (max_score_spin) {
        max_score_spin->setValue(
            screen_record.get_double(QStringLiteral("max_score_limit"), default_max_score));
        // Type 0 has no use for the typed maximum, so the box is closed for it;
        // score_max_type_change keeps the same rule when the user picks a type.
        max_score_spin->setEnabled(live && !old_version_shown
                                   && screen_record.get_int(QStringLiteral("score_max_type")) != 0);
    }
    if (score_max_type_menu)
        score_max_type_menu->setCurrentIndex(
            score_max_type_menu->findData(screen_record.get_string(QStringLiteral("score_max_type"))));
    if (max_selections_spin)
        max_selections_spin->setValue(int(screen_record.get_int(QStringLiteral("max_selections"))));
    if (screen_type_menu)
        screen_type_menu->setCurrentIndex(
            screen_type_menu->findData(screen_record.get_string(QStringLiteral("screen_type"))));
    if (flagged_box) {
        // The record holds the number of the Qt check state, 0 for unchecked and 2 for checked,
        // and flagged_changed writes the same number back.
        flagged_box->setCheckState(
            Qt::CheckState(screen_record.get_int(QStringLiteral("flagged"))));
        flagged_box->setToolTip(flag_tip(settings, screen_record));
    }
    if (tab_widget) {
        for (QWidget *page : {layout_tab.data(), preview_tab.data()}) {
            const int index = page ? tab_widget->indexOf(page) : -1;
            if (index >= 0)
                tab_widget->setTabEnabled(index, true);
        }
    }
    set_undo_and_redo();
    filling = was_filling;
}

// Takes the first screen of the shown version that is selected and not blocked, and stops there,
// so one change goes to one screen. Nothing is queued if there is none.
void bw_edit::queue_screen_setting(const QString &field, const QString &text, const QVariant &)
{
    if (filling)
        return;
    s_screen_list *shown = find_version(shown_version);
    if (!shown)
        return;
    for (const QPointer<bw_screen> &s : shown->screens)
        if (s && s->is_selected && !s->is_blocked) {
            queue_screen_edit(s, field, text);
            return;
        }
}

// The order matters: the old value is read before update_data overwrites it, as the undo needs it,
// and the edit point is set last, when the record holds the new value. A value equal to the old
// one makes no undo step.
void bw_edit::queue_screen_edit(bw_screen *screen, const QString &field, const QString &value)
{
    if (filling || !screen || screen->read_only)
        return;
    QPointer<bw_screen> edited = screen;
    // Keys that moved objects a moment ago are a step of their own, before this one.
    edited->end_step();
    // Undone, the field goes back to what it showed before this edit; the
    // record keeps the text that is sent, so the panel or the tree drawn
    // from it again shows what the save sends.
    const QString before = edited->live_record.get_string(field);
    if (value == before)
        return;
    add_change_to_queue(edited->screen_bwid, field, value, field, before);
    // The guarded pointer is tested again because it becomes null if the screen is destroyed while
    // the change is being queued.
    if (!edited)
        return;
    edited->update_data(field, value, false);
    edited->set_edit_point();
}

// Returns true only when the entry's data is a whole number within the range of a short, up to
// 32767. The caller must not use value otherwise.
bool bw_edit::menu_choice(QComboBox *menu, int index, int &value)
{
    if (!menu)
        return false;
    const QVariant data = menu->itemData(index);
    if (!data.isValid())
        return false;
    bool ok = false;
    value = data.toString().toShort(&ok, 10);
    return ok;
}

void bw_edit::flagged_changed(int value)
{
    queue_screen_setting(QStringLiteral("flagged"), QString::number(value), value);
    // The tip names who flagged it as the record now does.
    if (bw_screen *screen = shown_screen(); screen && flagged_box)
        flagged_box->setToolTip(flag_tip(settings, screen->live_record));
}

void bw_edit::screen_type_change(int index)
{
    if (filling)
        return;
    int value = 0;
    if (!menu_choice(screen_type_menu, index, value))
        return;
    // Sends the entry's own text, so that findData in display_screen_settings finds the same entry
    // again.
    queue_screen_setting(QStringLiteral("screen_type"),
                         screen_type_menu->itemData(index).toString(), value);
}

void bw_edit::score_max_type_change(int index)
{
    if (filling)
        return;
    int value = 0;
    if (!menu_choice(score_max_type_menu, index, value))
        return;
    queue_screen_setting(QStringLiteral("score_max_type"), QString::number(value), value);
    if (max_score_spin)
        max_score_spin->setEnabled(value != 0);
}

void bw_edit::min_score_changed(double value)
{
    // Two decimals, so 1.5 is queued as 1.50.
    queue_screen_setting(QStringLiteral("min_score_limit"), QString::number(value, 'f', 2), value);
}

void bw_edit::max_score_changed(double value)
{
    queue_screen_setting(QStringLiteral("max_score_limit"), QString::number(value, 'f', 2), value);
}

void bw_edit::max_selections_changed(int value)
{
    queue_screen_setting(QStringLiteral("max_selections"), QString::number(value), value);
}
