#include "bw4editor/scene/bw_screen.h"

#include <QDebug>
#include <QHash>
#include <QTimer>

#include <algorithm>

#include "bw4editor/scene/bw_graphics_text_item.h"
#include "core/text/bw_answer_array.h"

namespace {
// A walk of undo or redo that meets no edit point stops here.
constexpr int most_undo_steps = 50000;
}  // namespace

void bw_screen::object_change(QString tag, QString data, QString undo_tag, QString undo_data)
{
    if (is_blocked)
        return;
    last_changed = qobject_cast<bw_object *>(sender());
    emit add_change_to_queue(screen_bwid, tag, data, undo_tag, undo_data);
}

void bw_screen::object_edit_point()
{
    if (!last_changed || sender() != last_changed)
        return;
    set_edit_point();
}

void bw_screen::set_edit_point()
{
    if (undo_list.isEmpty() || steps_held > 0)
        return;
    undo_list.last().edit_point = true;
    emit set_undo_and_redo();
}

void bw_screen::end_key_moves()
{
    for (bw_object *object : live_objects())
        if (object->key_timer && object->key_timer->isActive()) {
            object->key_timer->stop();
            object->register_key_action();
        }
}

bool bw_screen::place_in_hand(const QString &object_id) const
{
    // What the hand moves or sizes, it moves with every object selected.
    bool held = false;
    bool selected = false;
    for (bw_object *object : live_objects()) {
        held = held || object->place_in_hand();
        if (object->object_id == object_id)
            selected = object->place_in_hand() || object->selected;
    }
    return held && selected;
}

void bw_screen::end_edits_in_progress()
{
    end_key_moves();
    // A drag held: the places shown under the hand are the author's edits.
    for (bw_object *object : live_objects())
        if (place_in_hand(object->object_id))
            object->record_place_in_hand();
    for (bw_object *object : live_objects())
        if (bw_scene_item *item = object->layout_item())
            if (bw_graphics_text_item *text = item->as_text())
                text->keep_typed();
}

void bw_screen::end_step()
{
    end_key_moves();
    set_edit_point();
    last_changed = nullptr;
}

bw_screen::s_one_step::s_one_step(bw_screen *screen) : screen(screen)
{
    if (screen->steps_held == 0)
        screen->end_step();
    ++screen->steps_held;
}

bw_screen::s_one_step::~s_one_step()
{
    if (--screen->steps_held == 0)
        screen->end_step();
}

void bw_screen::update_data(QString tag, QString data, bool also_saved)
{
    const bool was_blocked = is_blocked;
    is_blocked = true;
    if (tag == QLatin1String("object_list")) {
        const bw_string list(data);
        // The objects listed are the list's own elements: an id that another
        // object's record names (a link, a drag target) does not keep an object.
        QStringList listed;
        long long position = 0;
        // The objects the list brings are all made before any of them is
        // followed, as a paste makes them: one linked to an object listed
        // after it keeps its link, and a redo of hundreds is one pass.
        bool made_any = false;
        for (int n = 0; n < most_objects; ++n) {
            QString id = QString::fromLatin1(object_prefix);
            const QString content = list.get_string_part_tag(position, id);
            if (content.isEmpty())
                break;
            listed.append(id);
            bool known = false;
            for (bw_object *object : live_objects())
                if (object->object_id == id)
                    known = true;
            if (known || !layout_scene)
                continue;
            if (!made_any)
                select_items({});
            made_any = true;
            // An object an undo brings back shows the number it showed.
            const int number = int(bw_string(content).get_int(QStringLiteral("object_number"), 0));
            bw_object *made = place_object(content, id, number);
            made->saved_record = bw_string();
            // Brought back, it holds the text it held refused when it went.
            if (refused_set_aside.contains(id)) {
                made->refused_texts = refused_set_aside.take(id);
                made->draw_refused_texts();
            }
        }
        if (made_any)
            queue_made_objects(false, QString(), QString());
        for (int n = int(objects.size()) - 1; n >= 0; --n) {
            bw_object *object = objects.at(n);
            if (object && listed.contains(object->object_id))
                continue;
            if (object)
                object_leaves(object);
            objects.removeAt(n);
        }
        put_in_list_order(listed);
        broadcast_shape_objects();
    } else if (tag == QLatin1String("groups_list")) {
        groups = data.split(QLatin1Char(';'));
    } else if (tag == QLatin1String("results_text_list")) {
        results_text_order = data.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        broadcast_results_text_list();
    } else {
        QStringList parts = tag.split(QLatin1Char('.'), Qt::SkipEmptyParts);
        if (parts.size() >= 2) {
            const QString id = parts.takeFirst();
            for (bw_object *object : live_objects())
                if (object->object_id == id) {
                    object->update_data(parts.join(QLatin1Char('.')), data, also_saved);
                    break;
                }
        }
    }
    if (tag.startsWith(QLatin1String(object_prefix))) {
        const QString id = tag.section(QLatin1Char('.'), 0, 0);
        if (!listed_object_ids(live_record.get_string(QStringLiteral("object_list"))).contains(id)) {
            settings_record.log_event(
                ls_warning,
                QStringLiteral("An attempt has been made to create an object outside of the "
                               "object list. Tag: ")
                    + tag,
                le_editor);
            qDebug() << tag << data;
            is_blocked = was_blocked;
            return;
        }
    }
    live_record.set(tag, data);
    if (also_saved)
        saved_record.set(tag, data);
    is_blocked = was_blocked;
}

void bw_screen::update_saved(const QString &tag, const QString &data)
{
    saved_record.set(tag, data);
    if (!tag.startsWith(QLatin1String(object_prefix)) || !tag.contains(QLatin1Char('.')))
        return;
    const QString id = tag.section(QLatin1Char('.'), 0, 0);
    for (bw_object *object : live_objects())
        if (object->object_id == id)
            object->saved_record.set(tag.section(QLatin1Char('.'), 1), data);
}

void bw_screen::put_in_list_order(const QStringList &listed)
{
    QHash<QString, int> place;
    for (int n = 0; n < listed.size(); ++n)
        place.insert(listed.at(n), n);
    const auto place_of = [&place](const QPointer<bw_object> &object) {
        return object ? place.value(object->object_id, int(place.size())) : int(place.size());
    };
    std::stable_sort(objects.begin(), objects.end(),
                     [&place_of](const QPointer<bw_object> &a, const QPointer<bw_object> &b) {
                         return place_of(a) < place_of(b);
                     });
}

QStringList bw_screen::listed_object_ids(const QString &list)
{
    const bw_string objects_list(list);
    QStringList ids;
    long long position = 0;
    for (int n = 0; n < most_objects; ++n) {
        QString id = QString::fromLatin1(object_prefix);
        if (objects_list.get_string_part_tag(position, id).isEmpty())
            break;
        ids.append(id);
    }
    return ids;
}

void bw_screen::wipe_changes()
{
    // The objects go with the edits and come back from the saved record, as
    // a fresh load makes them: every item, panel, label and number shows the
    // saved state, objects deleted since come back and new ones go.
    const bool shown = is_selected;
    select(false);
    for (bw_object *object : live_objects())
        object->cleanup(false);
    objects.clear();
    selected_buttons.clear();
    answered_drags.clear();
    undo_list.clear();
    undo_position = 0;
    live_record.text = saved_record.text;
    refused_name.clear();
    screen_type = int(live_record.get_int(QStringLiteral("screen_type"), 0));
    make_objects();
    for (bw_object *object : live_objects()) {
        object->update_style(style_folder, style_settings);
        object->set_grid(grid_size);
    }
    if (shown)
        select(true);
    else
        broadcast_shape_objects();
    emit set_undo_and_redo();
}

void bw_screen::undo()
{
    if (read_only)
        return;
    // Keys that moved objects a moment ago are the latest step: undone first.
    end_step();
    for (int step = 0; step < most_undo_steps && undo_position > 0; ++step) {
        // A copy: applying the step may change the list.
        const s_undo_change entry = undo_list.at(undo_position - 1);
        forget_refused_text(entry.undo_tag, entry.undo_data);
        update_data(entry.undo_tag, entry.undo_data, false);
        emit add_change_to_queue(entry.bwid, entry.undo_tag, entry.undo_data, QString(),
                                 QString());
        --undo_position;
        if (undo_position == 0 || undo_list.at(undo_position - 1).edit_point)
            break;
    }
}

void bw_screen::redo()
{
    if (read_only)
        return;
    end_step();
    for (int step = 0; step < most_undo_steps && undo_position < undo_list.size(); ++step) {
        const s_undo_change entry = undo_list.at(undo_position);
        forget_refused_text(entry.tag, entry.data);
        update_data(entry.tag, entry.data, false);
        emit add_change_to_queue(entry.bwid, entry.tag, entry.data, QString(), QString());
        ++undo_position;
        if (entry.edit_point)
            break;
    }
}

void bw_screen::forget_refused_text(const QString &tag, const QString &data)
{
    // The screen's name undone or redone in the tree: a refused name typed there goes.
    if (tag == QLatin1String("screen_id") && data != live_record.get_string(tag))
        refused_name.clear();
    const QString id = tag.section(QLatin1Char('.'), 0, 0);
    const QString field = tag.section(QLatin1Char('.'), 1);
    for (bw_object *object : live_objects()) {
        if (object->object_id != id || object->refused_texts.isEmpty())
            continue;
        if (field == QLatin1String("name"))
            object->refused_texts.remove(bw_object::refused_name);
        if (field != QLatin1String("marks_array"))
            continue;
        const QList<s_answer_row> before = bw_answer_array::all_rows(live_record.get_string(tag));
        const QList<s_answer_row> after = bw_answer_array::all_rows(data);
        for (int row : object->refused_texts.keys())
            if (row >= 0 && row < before.size() && row < after.size() && before.at(row).answer != after.at(row).answer)
                object->refused_texts.remove(row);
    }
}
