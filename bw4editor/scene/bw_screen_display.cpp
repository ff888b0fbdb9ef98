/*
 * Passes display settings, style and import folder on to a screen's objects, shows or hides
 * feedback areas, and finds the object the tab key moves to. A setting goes into settings_record
 * first and then to what live_objects() gives, so code that reads the record back sees the new
 * value. Feedback visibility runs in two steps: one method collects the linked ids, another finds
 * the objects with those ids and hides or shows them. Tabbing works on places in the objects list
 * itself.
 */
#include "bw4editor/scene/bw_screen.h"

#include "bw4editor/scene/bw_background.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"

void bw_screen::set_hide_object_controls(int value)
{
    const QString key = QStringLiteral("hide_object_controls");
    // An absent key counts as 0, so setting 0 on a record without the key writes nothing and tells
    // no object.
    if (settings_record.get_int(key, 0) == value)
        return;
    settings_record.set(key, value);
    for (bw_object *object : live_objects())
        object->hide_object_controls(value == 1);
}

void bw_screen::set_show_text_links(int value)
{
    settings_record.set(QStringLiteral("show_text_links"), value);
    for (bw_object *object : live_objects())
        object->set_show_text_links(value);
}

void bw_screen::set_score_space(int show_ps, const bw_string *before, const bw_string *after)
{
    // The copy has to be taken before keep_mark_display gets the record, since the objects are
    // given both states: the settings as they were and as they are now.
    const bw_string own_before = settings_record;
    bw_score_space::keep_mark_display(settings_record, show_ps, before, after);
    // A preparation screen shows no marks.
    const bool none = screen_type == st_no_preview_answers;
    for (bw_object *object : live_objects()) {
        if (none)
            object->show_score_space(ps_nothing);
        else
            object->show_score_space(show_ps, &own_before, &settings_record);
    }
}

void bw_screen::set_advanced_controls(int value)
{
    settings_record.set(QStringLiteral("show_advanced_controls"), value);
    for (bw_object *object : live_objects())
        object->set_advanced_controls(value);
}

void bw_screen::set_show_feedbacks(int value)
{
    const QString key = QStringLiteral("show_feedbacks");
    if (settings_record.get_int(key, 0) == value)
        return;
    // The record must hold the new value before the next call, because hide_show_feedback_objects
    // reads show_feedbacks from it. With value 1 the areas get hide false and keep true, with 0
    // hide true and keep false.
    settings_record.set(key, value);
    hide_show_feedback_objects(value == 0, feedback_display_links(false));
}

void bw_screen::update_last_import_dir(QString folder)
{
    settings_record.set(QStringLiteral("last_import_dir"), folder);
    for (bw_object *object : live_objects())
        object->update_last_import_dir(folder);
}

// Collects the ids that feedback objects name in display_link_0 and onwards, leaving out empty
// ones. Without with_selected, a selected feedback object adds nothing, so its areas stay as they
// are. An id named by two feedback objects is in the list twice.
QStringList bw_screen::feedback_display_links(bool with_selected) const
{
    QStringList ids;
    for (bw_object *object : live_objects()) {
        if (object->object_type != bwob_feedback || (object->selected && !with_selected))
            continue;
        for (int n = 0; n < bw_graphics_feedback_item::display_links; ++n) {
            const QString id =
                object->record.get_string(QStringLiteral("display_link_") + QString::number(n));
            if (!id.isEmpty())
                ids.append(id);
        }
    }
    return ids;
}

void bw_screen::hide_all_feedback_areas()
{
    hide_show_feedback_objects(true, feedback_display_links(true));
}

void bw_screen::update_style(QString folder, QString settings)
{
    style_folder = folder;
    style_settings = settings;
    // The old flag is put back at the end instead of false, so a caller that had already blocked
    // the screen finds it still blocked.
    const bool was_blocked = is_blocked;
    is_blocked = true;
    if (layout_background)
        layout_background->update_style(folder, settings);
    if (preview_background)
        preview_background->update_style(folder, settings);
    for (bw_object *object : live_objects())
        object->update_style(folder, settings);
    is_blocked = was_blocked;
}

void bw_screen::hide_show_feedback_objects(bool hide, QStringList object_ids)
{
    // Most screens have no feedback area: the setting is then not looked up
    // in the long settings record at all.
    if (object_ids.isEmpty())
        return;
    const bool keep = settings_record.get_int(QStringLiteral("show_feedbacks"), 0) == 1;
    for (const QString &id : std::as_const(object_ids))
        for (bw_object *object : live_objects())
            if (object->object_id == id) {
                object->feedback_hide(hide, keep);
                // The first object with the id is the one that counts; an id without an object is
                // passed over.
                break;
            }
}

namespace {
// The rows of the tab order run from the start row down to the last one,
// then on from the first: the order in which a candidate's row comes.
constexpr int first_row = 0;
constexpr int last_row = 1000;

// 0 for rows after the start, 1 for rows after the wrap, -1 for rows never reached.
int row_phase(int top, int start_top)
{
    if (top > start_top && top <= last_row)
        return 0;
    if (top >= first_row && top < start_top && top <= last_row)
        return 1;
    return -1;
}
}  // namespace

// Returns a place in objects, or -1 when there is no candidate. From left 50, top 100, an object
// at left 200 on the same row wins; without it one at top 150, and failing that one at top 40. An
// id that is not found starts the search at 0, 0.
int bw_screen::next_text_object(QString obid) const
{
    int start_left = 0;
    int start_top = 0;
    QList<s_text_object> candidates;
    for (int n = 0; n < objects.size(); ++n) {
        const bw_object *object = objects.at(n);
        if (!object || (object->object_type != bwob_text && object->object_type != bwob_drag))
            continue;
        const int left = int(object->record.get_int(QStringLiteral("left"), 0));
        const int top = int(object->record.get_int(QStringLiteral("top"), 0));
        if (object->object_id == obid) {
            start_left = left;
            start_top = top;
        } else {
            candidates.append({n, left, top});
        }
    }
    // Candidates sorted by where their row comes and then by left: a scan
    // that always ends, whatever the start row.
    int best = -1;
    int best_phase = 0;
    const auto before = [&](const s_text_object &c, int phase) {
        if (best < 0)
            return true;
        const s_text_object &b = candidates.at(best);
        if (phase != best_phase)
            return phase < best_phase;
        if (phase >= 0 && c.top != b.top)
            return c.top < b.top;
        // Of equal lefts the later object wins.
        return c.left <= b.left;
    };
    for (int n = 0; n < candidates.size(); ++n) {
        const s_text_object &c = candidates.at(n);
        int phase;
        if (c.top == start_top) {
            // Objects level with the start or to its left on its row are dropped for good, even
            // after the wrap.
            if (c.left <= start_left)
                continue;
            // Being below 0 and 1, this phase wins over the other rows in the comparison.
            phase = -1;  // the start row comes first
        } else {
            phase = row_phase(c.top, start_top);
            if (phase < 0)
                continue;
        }
        if (before(c, phase)) {
            best = n;
            best_phase = phase;
        }
    }
    return best < 0 ? -1 : candidates.at(best).place;
}

void bw_screen::tab_to_next_control_slot(QString obid)
{
    const int place = next_text_object(obid);
    if (place < 0)
        return;
    bw_object *winner = objects.at(place);
    if (!winner)
        return;
    // A text object is selected through its layout item before its edit button is pressed; a drag
    // object goes straight to the press.
    bw_scene_item *item = winner->layout_item();
    if (item && item->kind() == bwob_text)
        item->set_selected(true, true);
    winner->edit_button_pressed();
}
