/*
 * Builds the right-click menus of an object and of the screen, shows them and carries out the
 * choice. A menu starts as a plain list of entries, which run_menu turns into a QMenu; the data
 * string of the chosen entry comes back and an apply method decodes it. A data word changed on the
 * building side has to change on the applying side too. Entries that hold a slot work differently:
 * the slot runs from the action's triggered signal, and their empty data makes the apply step do
 * nothing.
 */
#include <QAction>
#include <QMenu>
#include <QTimer>

#include "bw4editor/scene/bw_screen.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_caption.h"

namespace {
// Both the menu builder and the apply step count style names up to this limit, ps0 to ps49, so a
// style that is offered is also recognised.
constexpr int most_paragraph_styles = 50;

s_menu_entry separator_entry()
{
    s_menu_entry entry;
    entry.separator = true;
    return entry;
}
}  // namespace

// Entries are appended in display order, and one type can pass through several blocks. ob must not
// be null, because the hide and lock blocks read its record.
QList<s_menu_entry> bw_screen::object_menu_entries(bw_object *ob, e_bwob_type type) const
{
    QList<s_menu_entry> entries;
    auto text = [this](const QString &key) { return settings_record.get_string(key); };
    auto entry = [&](const QString &key, const QString &data) {
        s_menu_entry e;
        e.text = text(key);
        e.data = data;
        return e;
    };
    // Such an entry gets no data: run_menu connects the slot to ob, and apply_object_menu_choice
    // returns early on the empty string.
    auto call = [&](const QString &key, void (bw_object::*slot)()) {
        s_menu_entry e;
        e.text = text(key);
        e.call = slot;
        return e;
    };
    if (type == bwob_button || type == bwob_hotspot) {
        entries.append(call(QStringLiteral("ob_graphic_button.set_to_correct"),
                            &bw_object::set_to_correct_call));
        entries.append(call(QStringLiteral("ob_graphic_button.set_to_incorrect"),
                            &bw_object::set_to_incorrect_call));
    }
    if (type == bwob_true_false) {
        entries.append(call(QStringLiteral("ob_graphic_true_false.set_true_to_correct"),
                            &bw_object::set_to_correct_call));
        entries.append(call(QStringLiteral("ob_graphic_true_false.set_false_to_correct"),
                            &bw_object::set_false_to_correct_call));
        entries.append(call(QStringLiteral("ob_graphic_true_false.set_neither_to_correct"),
                            &bw_object::set_to_incorrect_call));
    }
    if (type == bwob_menu || type == bwob_field || type == bwob_drag) {
        const QString kind = type == bwob_menu    ? QStringLiteral("ob_graphic_menu.")
                             : type == bwob_field ? QStringLiteral("ob_graphic_field.")
                                                  : QStringLiteral("ob_graphic_drag.");
        bool any = false;
        for (int n = 0; n < objects.size(); ++n) {
            bw_object *other = objects.at(n);
            if (!other || other == ob || other->object_type != type)
                continue;
            const QString label = type == bwob_drag ? text_excerpt(other)
                                                    : QString::number(other->object_number);
            // For a drag the key is its index in objects, null slots counted, so the apply step
            // has to walk that same list. With a menu at 0 and drags at 1 and 2, a right-click on
            // the first drag offers copy_to 2.
            const QString key = type == bwob_drag ? QString::number(n)
                                                  : QString::number(other->object_number);
            s_menu_entry e;
            e.text = text(kind + QStringLiteral("copy_answers_to")) + QLatin1Char(' ')
                     + text(kind + QStringLiteral("name")) + QLatin1Char(' ') + label;
            e.data = QStringLiteral("copy_to ") + key;
            entries.append(e);
            any = true;
        }
        if (any)
            entries.append(entry(kind + QStringLiteral("copy_answers_to_all"),
                                 QStringLiteral("copy_all")));
        if (type != bwob_drag)
            entries.append(entry(kind + QStringLiteral("sort_answers"),
                                 QStringLiteral("sort_answers")));
        entries.append(separator_entry());
    }
    if (type == bwob_text || type == bwob_drag) {
        const bw_string styles(style_settings);
        for (int n = 0; n < most_paragraph_styles; ++n) {
            const QString name = QStringLiteral("ps") + QString::number(n);
            // Style names must run without a gap: with ps0, ps1 and ps3 defined, the loop ends at
            // ps2 and ps3 is not offered.
            if (styles.get_string(name).isEmpty())
                break;
            s_menu_entry e;
            e.text = styles.get_string(name + QStringLiteral(".name"));
            e.data = name;
            entries.append(e);
        }
        entries.append(separator_entry());
    }
    if (type == bwob_text || type == bwob_shape) {
        s_menu_entry e = entry(QStringLiteral("ob_graphic_text.hide"), QStringLiteral("hide"));
        e.checkable = true;
        // The flag is stored as 0 or 2, the values of Qt::Unchecked and Qt::Checked.
        e.checked = ob->record.get_int(QStringLiteral("hidden"), 0) == 2;
        entries.append(e);
    }
    if (type == bwob_text || type == bwob_shape || type == bwob_picture || is_answer_kind(type)) {
        s_menu_entry e = entry(QStringLiteral("ob_graphic_text.lock"), QStringLiteral("lock"));
        e.checkable = true;
        e.checked = ob->record.get_int(QStringLiteral("locked"), 0) == 2;
        entries.append(e);
    }
    if (is_answer_kind(type)) {
        entries.append(separator_entry());
        entries.append(entry(QStringLiteral("ob_graphic_button.add_all_missing_to_results_text"),
                             QStringLiteral("add_to_results_text")));
    }
    return entries;
}

// Returns whether the choice was recognised, not whether something changed: copy_to with a number
// that no object has still gives true, but a key that is not a number gives false.
bool bw_screen::apply_object_menu_choice(bw_object *ob, e_bwob_type type, QString data)
{
    if (read_only || !ob || data.isEmpty())
        return false;
    // A choice that changes several objects (a paragraph style for every
    // selected text, the answers given to every menu) is one step.
    const s_one_step step(this);
    const QString marks_key = QStringLiteral("marks_array");
    auto give_answers = [&](bw_object *other) {
        other->insert_answer_list(ob->record.get_string(marks_key));
        other->highlight_object(true, ht_red);
    };
    bool went_ahead = false;
    if (data == QLatin1String("sort_answers")) {
        ob->sort_object_answers();
        went_ahead = true;
    } else if (data == QLatin1String("copy_all")) {
        for (bw_object *other : live_objects())
            if (other != ob && other->object_type == type)
                give_answers(other);
        went_ahead = true;
    } else if (data.startsWith(QLatin1String("copy_to"))) {
        bool ok = false;
        // The key is the second word, so "copy_to 12" gives 12; ok is false when the word is
        // missing or not a number.
        const int key = data.section(QLatin1Char(' '), 1, 1).toInt(&ok, 10);
        if (ok) {
            for (int n = 0; n < objects.size(); ++n) {
                bw_object *other = objects.at(n);
                if (!other || other == ob || other->object_type != type)
                    continue;
                if ((type == bwob_drag ? n : other->object_number) == key) {
                    give_answers(other);
                    break;
                }
            }
            went_ahead = true;
        }
    } else if (data == QLatin1String("hide") || data == QLatin1String("lock")) {
        const bool hide = data == QLatin1String("hide");
        const QString key = hide ? QStringLiteral("hidden") : QStringLiteral("locked");
        // Toggles the stored value, not the menu's tick: 2 becomes 0, and anything else, a missing
        // key included, becomes 2.
        const int state = ob->record.get_int(key, 0) == 2 ? 0 : 2;
        if (hide)
            ob->hide_changed(state);
        else
            ob->lock_changed(state);
        ob->update_data(key, QString::number(state), false);
        went_ahead = true;
    } else if (data == QLatin1String("add_to_results_text")) {
        // Joined before the loop, which alters results_text_order in place. With a;b in the order
        // and live answer objects a, c and b, the new order is a;b;c: existing places are kept and
        // c goes to the end.
        const QString order_before = results_text_order.join(QLatin1Char(';'));
        for (bw_object *other : live_objects())
            if (is_answer_kind(other->object_type)
                && !results_text_order.contains(other->object_id))
                results_text_order.append(other->object_id);
        queue_results_text_order(order_before);
        went_ahead = true;
    } else if (data.startsWith(QLatin1String("ps"))) {
        for (int n = 0; n < most_paragraph_styles; ++n) {
            const QString name = QStringLiteral("ps") + QString::number(n);
            // The whole name is compared, so ps1 is not taken for ps12, and ps07 matches nothing
            // and leaves went_ahead false.
            if (data != name)
                continue;
            // The style goes to the selected texts and drags; ob itself keeps its style if it is
            // not selected. A style with no settings text changes nothing.
            if (!bw_string(style_settings).get_string(name).isEmpty() && !objects.isEmpty())
                for (bw_object *other : live_objects())
                    if (other->selected
                        && (other->object_type == bwob_text || other->object_type == bwob_drag))
                        other->change_paragraph_style(QString::number(n));
            went_ahead = true;
            break;
        }
    }
    if (went_ahead)
        QTimer::singleShot(bw_scene_timing::highlight_clear_ms, this,
                           &bw_screen::remove_all_highlights);
    return went_ahead;
}

QList<s_menu_entry> bw_screen::screen_menu_entries() const
{
    QList<s_menu_entry> entries;
    for (const char *name : {"zoom_in", "zoom_normal", "zoom_out", "zoom_fit"}) {
        s_menu_entry e;
        e.text = settings_record.get_string(QStringLiteral("ob_zoom.") + QLatin1String(name));
        e.data = QLatin1String(name);
        entries.append(e);
    }
    return entries;
}

void bw_screen::apply_screen_menu_choice(QString data)
{
    // A dismissed menu gives an empty string, which matches no branch, so no zoom is emitted.
    if (data == QLatin1String("zoom_in"))
        emit zoom(sc_zoom_in);
    else if (data == QLatin1String("zoom_normal"))
        emit zoom(sc_reset);
    else if (data == QLatin1String("zoom_out"))
        emit zoom(sc_zoom_out);
    else if (data == QLatin1String("zoom_fit"))
        emit zoom(sc_fit);
}

// Returns the data of the chosen entry, or an empty string if nothing was chosen. With ob null,
// slots are not connected. The menu is local and owns its actions, so the data is copied out
// before it goes.
QString bw_screen::run_menu(const QList<s_menu_entry> &entries, QPoint at, bw_object *ob)
{
    QMenu menu;
    for (const s_menu_entry &entry : entries) {
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        // Entries name the author's objects and styles: their "&" is text.
        QAction *action = menu.addAction(bw_caption::plain(entry.text));
        action->setData(entry.data);
        action->setCheckable(entry.checkable);
        action->setChecked(entry.checked);
        if (entry.call && ob)
            connect(action, &QAction::triggered, ob, entry.call);
    }
    QAction *chosen = bw_dialog_hooks::exec_menu(&menu, at);
    return chosen ? chosen->data().toString() : QString();
}

void bw_screen::context_menu_slot(bw_object *ob, e_bwob_type type, QPoint point)
{
    if (read_only || !ob)
        return;
    // The object can be deleted while the menu is open or by the slot of the chosen entry. The
    // guard is null then, and the choice is dropped instead of reaching a dangling pointer.
    QPointer<bw_object> guard(ob);
    const QString data = run_menu(object_menu_entries(ob, type), point, ob);
    if (guard)
        apply_object_menu_choice(guard, type, data);
}

void bw_screen::show_screen_context_menu(QPoint screen_position)
{
    const QString data = run_menu(screen_menu_entries(), screen_position, nullptr);
    apply_screen_menu_choice(data);
}
