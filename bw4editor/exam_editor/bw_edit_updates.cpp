#include "bw4editor/exam_editor/bw_edit.h"

#include <QSignalBlocker>

#include "bw4editor/widgets/bw_plain_tip.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "core/text/bw_answer_array.h"
#include "core/text/bw_records.h"

namespace {
const int max_applied_tags = 500;

bw_tree_item *screen_item(bw_screen_tree *tree, const QString &id)
{
    QTreeWidgetItem *top = tree ? tree->topLevelItem(0) : nullptr;
    if (!top)
        return nullptr;
    for (int i = 0; i < top->childCount(); ++i) {
        auto *item = dynamic_cast<bw_tree_item *>(top->child(i));
        if (item && item->id == id)
            return item;
    }
    return nullptr;
}

// Restores the filling flag however the update ends.
class filling_guard
{
public:
    explicit filling_guard(bool &flag) : flag(flag), was(flag) { flag = true; }
    ~filling_guard() { flag = was; }

private:
    bool &flag;
    bool was;
};
// Another author's screen now has the name a rename of the author's waits
// to save: the waiting rename takes a name no screen has, as a rename typed
// into the tree would, and stands as a conflict the author sees and Save
// asks about, never sent as a second screen of one name.
void keep_waiting_names_unique(bw_edit &editor, const QString &renamed_id, const QString &name)
{
    const QString tag = QStringLiteral("screen_id");
    s_screen_list *next = editor.next_version();
    for (const QPointer<bw_screen> &other : next ? next->screens : QList<QPointer<bw_screen> >()) {
        QString waiting;
        if (!other || other->screen_bwid == renamed_id
            || !bw_change_queue::queued_value(editor.change_queue, other->screen_bwid, tag, waiting) || waiting != name)
            continue;
        const QString unique = editor.unique_screen_name(waiting, editor.known_screen_names(other->screen_bwid));
        other->update_data(tag, unique, false);
        bw_change_queue::add(editor.change_queue, other->screen_bwid, tag, unique);
        const s_screen_conflict found{other->screen_bwid, tag, -1};
        bool known = false;
        for (const s_screen_conflict &c : std::as_const(editor.conflicts))
            known = known || (c.bwid == found.bwid && c.tag == tag);
        if (!known)
            editor.conflicts.append(found);
        editor.draw_screen(other);
    }
}
}  // namespace

void bw_edit::update_data(QString record_text)
{
    if (!content_edit_table || !tree || !layout_scene || !preview_scene)
        return;
    const bw_string record(record_text);
    const bw_string tags(record.get_string(QStringLiteral("tags_changed")));
    // Read where the notice holds it, borrowed while the notice lives: a
    // created screen's carries its pictures.
    static const QString data_key = QStringLiteral("data_changed");
    QStringView data_held;
    record.get_views(&data_key, &data_held, 1);
    const bw_string data(QString::fromRawData(data_held.data(), data_held.size()));
    const QString bwid = record.get_string(QStringLiteral("bwid"));

    QPointer<bw_screen> screen;
    if (s_screen_list *next = next_version()) {
        for (const QPointer<bw_screen> &s : next->screens) {
            if (s && s->screen_bwid == bwid) {
                screen = s;
                break;
            }
        }
    }
    // An edit still being made on the screen is the author's edit before the
    // notice is heard: a notice of its field meets it as a waiting edit.
    if (screen && !filling)
        screen->end_edits_in_progress();
    filling_guard guard(filling);

    const bool had_screen = !screen.isNull();
    long long pos = 0;
    for (int n = 0; n < max_applied_tags; ++n) {
        const QString tag = tags.get_from_list(pos, QStringLiteral("tag"));
        if (tag.isEmpty())
            break;
        if (tag == QLatin1String("create")) {
            const QString owner = data.get_string(QStringLiteral("content_id"));
            const QString new_id = data.get_string(QStringLiteral("bwid"));
            screens_awaited.remove(new_id);
            if (!content_screens.values(owner).contains(new_id))
                content_screens.insert(owner, new_id);
            // What was awaited is answered; the list follows from the event
            // loop, not from under the notice being applied. One told unsure
            // that the station made after all joins as it would have.
            const bool late = creations_unsure.removeOne(new_id);
            const bool awaited = creations_awaited.removeOne(new_id) || late;
            if (awaited)
                QMetaObject::invokeMethod(this, &bw_edit::settle_awaited_screens, Qt::QueuedConnection);
            if (owner == bw_edit_keys::special_template) {
                create_screen_menu();
                continue;
            }
            if (owner != content_id) {
                // Asked for in an exam the author has since left: the
                // screen is that exam's all the same.
                if (awaited)
                    emit join_screen_to_content(owner, new_id);
                continue;
            }
            screen_list_due = screen_list_due || awaited;
            if (awaited && !screens_joining.contains(new_id))
                screens_joining << new_id;
            s_screen_list *next = next_version();
            // A create heard again is still one screen: no second screen,
            // tree item or place in the order.
            bool known = screen_order.contains(new_id);
            for (const QPointer<bw_screen> &s : next ? next->screens : QList<QPointer<bw_screen> >())
                known = known || (s && s->screen_bwid == new_id);
            if (known)
                continue;
            // A screen of this exam: its pictures taken in at once, and what is
            // read of it then reads their keys, never megabytes of Base64.
            QString taken = pictures.take_in(data.text);
            // What the screen keeps owns its characters: a text that held no
            // picture comes back as the borrowed one.
            taken.detach();
            const bw_string screen_record(taken);
            if (next) {
                next->screens.append(make_next_version_screen(screen_record.text));
                screen_order.append(new_id);
            }
            // One told unsure was counted then.
            if (!late)
                count_import_progress();
            QTreeWidgetItem *top = tree->topLevelItem(0);
            if (!top)
                continue;
            auto *item = new bw_tree_item(icon_screen_edit,
                                          screen_record.get_string(QStringLiteral("screen_id")),
                                          settings.get_string(QStringLiteral("screen_tooltip")),
                                          new_id, -1, ti_current_screen);
            top->addChild(item);
            if (!import_progress_active)
                tree->setCurrentItem(item);
            get_screen_icon(screen_record, item);
            if (!import_progress_active)
                item->setSelected(true);
        } else if (tag == QLatin1String("screen_list")) {
            apply_screen_list();
        } else if (tag == QLatin1String("status")) {
            for (const QString &t : std::as_const(screen_templates)) {
                if (bw_ids::is_record(t, bwid)) {
                    create_screen_menu();
                    break;
                }
            }
        } else if (tag == QLatin1String("delete_record")) {
            // A deleted record is dropped, never written into the screen.
            const QStringList owners = content_screens.keys(bwid);
            for (const QString &owner : owners)
                content_screens.remove(owner, bwid);
            screens_joining.removeAll(bwid);
            save_overtaken.forget(bwid);
            if (!screen)
                continue;
            screen_deleted(screen);
            screen_order.removeAll(bwid);
            // Its fields go first: the tree, choosing another screen, finds
            // no refused text of this one to stay for.
            screen->select(false);
            screen->cleanup();
            delete screen_item(tree, bwid);
            s_screen_list *next = next_version();
            next->screens.removeAll(screen);
            screen->deleteLater();
            break;
        } else {
            if (!had_screen)
                continue;
            if (screen.isNull())
                break;
            const bool blocked = screen->is_blocked;
            screen->is_blocked = true;
            const QString value = pictures.take_in_field(tag, data.get_string(tag));
            // The author's own value is no other author's; its answer tells.
            if (!awaiting_answer.sent_with(bwid, tag, value))
                save_overtaken.heard(bwid, tag, value);
            QHash<QString, s_object_known> listed_before;
            if (tag == QLatin1String("object_list"))
                for (const QPointer<bw_object> &ob : screen->objects)
                    if (ob)
                        listed_before.insert(ob->object_id, {object_words(ob), ob->object_type});
            if (!notice_under_pending(screen, tag, value))
                screen->update_data(tag, value, true);
            if (tag == QLatin1String("screen_id"))
                keep_waiting_names_unique(*this, bwid, screen->live_record.get_string(tag));
            if (!listed_before.isEmpty() && screen) {
                objects_deleted(screen, listed_before);
                // What its saves on their way sent of an object gone is
                // neither written back by their answer nor put back by a
                // refusal: a refusal tells of it.
                const QStringList listed =
                    bw_screen::listed_object_ids(screen->live_record.get_string(QStringLiteral("object_list")));
                for (auto before = listed_before.cbegin(); before != listed_before.cend(); ++before)
                    if (!listed.contains(before.key()))
                        awaiting_answer.forget_object(bwid, before.key(), before.value());
            }
            refresh_after_update(screen, tag, value);
            if (screen.isNull())
                break;
            screen->is_blocked = blocked;
        }
    }
    tell_replaced();
}

void bw_edit::refresh_after_update(bw_screen *screen, const QString &tag, const QString &value)
{
    if (tag == QLatin1String("current_version")) {
        current_version = int(screen->saved_record.get_int(QStringLiteral("current_version")));
        for (int i = 1; i < tree->topLevelItemCount(); ++i) {
            auto *item = dynamic_cast<bw_tree_item *>(tree->topLevelItem(i));
            if (item)
                item->setData(0, Qt::CheckStateRole,
                              item->number == current_version ? Qt::Checked : Qt::Unchecked);
        }
        return;
    }
    Q_UNUSED(value);
    // An object's field is drawn by its object, and what tells of it (a
    // conflict's note) with the screen's own fields here.
    draw_screen(screen);
}

bool bw_edit::notice_under_pending(bw_screen *screen, const QString &tag, const QString &value)
{
    return screen && notice_under_pending(screen, tag, value, screen->saved_record.get_string(tag));
}

bool bw_edit::notice_under_pending(bw_screen *screen, const QString &tag, const QString &value,
                                   const QString &stored_before)
{
    if (!screen)
        return false;
    const QString bwid = screen->screen_bwid;
    // A field a save on its way sent shows the latest value sent until that
    // save's own answer. A value one of those saves sent is the author's own,
    // never a conflict; another is another author's, which the answer tells
    // as replaced, and a refusal as a conflict.
    QString waiting_value;
    const bool waiting = awaiting_answer.sent_value(bwid, tag, waiting_value);
    const bool answered = waiting && awaiting_answer.sent_with(bwid, tag, value);
    if (waiting && !answered)
        awaiting_answer.heard_other(bwid, tag);
    QString pending;
    bool queued = bw_change_queue::queued_value(change_queue, bwid, tag, pending);
    const QMap<int, QString> refused = refused_texts_of(screen, tag);
    // A place in the author's hand (a drag held, a dialog of it open) is
    // their edit as shown, moved yet or not: never moved under the hand.
    const QString field = tag.section(QLatin1Char('.'), 1);
    const bool in_hand = tag.startsWith(QLatin1String(bw_screen::object_prefix))
                         && (field == QLatin1String("position") || field.startsWith(QLatin1String("position.")))
                         && screen->place_in_hand(tag.section(QLatin1Char('.'), 0, 0));
    if (in_hand && !queued) {
        pending = screen->live_record.get_string(tag);
        bw_change_queue::add(change_queue, bwid, tag, pending);
        queued = true;
    }
    if (!queued && !waiting && refused.isEmpty())
        return false;
    // Only an edit still to be saved can meet a conflict: a value sent is
    // the station's last word once it comes to it.
    const bool editing = queued || !refused.isEmpty();
    QString shown = queued ? pending : waiting ? waiting_value : value;
    // A field the author edits that the station changed to another value
    // is a conflict, told where the field stands and settled at the save.
    const auto conflict = [&](int row) {
        s_screen_conflict found{bwid, tag, row};
        if (answered || !editing)
            return;
        for (const s_screen_conflict &c : std::as_const(conflicts))
            if (c.bwid == bwid && c.tag == tag && c.row == row)
                return;
        conflicts.append(found);
    };
    if (is_answer_list(screen, tag)) {
        // Rows are edited one at a time: the rows the author changed lie over
        // the notice's, and the others take the notice's.
        const QList<s_answer_row> stored = bw_answer_array::all_rows(stored_before);
        const QList<s_answer_row> mine = bw_answer_array::all_rows(shown);
        QList<s_answer_row> rows = bw_answer_array::all_rows(value);
        for (int r = 0; r < rows.size() && r < mine.size() && r < stored.size(); ++r) {
            const bool changed_here = refused.contains(r) || ((queued || waiting) && (mine.at(r).answer != stored.at(r).answer
                                                                                     || mine.at(r).mark != stored.at(r).mark));
            if (!changed_here)
                continue;
            const bool changed_there = rows.at(r).answer != stored.at(r).answer || rows.at(r).mark != stored.at(r).mark;
            if (changed_there && (refused.contains(r) || rows.at(r).answer != mine.at(r).answer
                                  || rows.at(r).mark != mine.at(r).mark))
                conflict(r);
            if (queued || waiting)
                rows[r] = mine.at(r);
        }
        shown = bw_answer_array::written(rows);
    } else if (value != stored_before && (!refused.isEmpty() || value != shown)) {
        conflict(-1);
    }
    // The stored record takes the notice; the record shown keeps the edit,
    // its objects untouched where it already shows it.
    screen->update_saved(tag, value);
    if (screen->live_record.get_string(tag) != shown)
        screen->update_data(tag, shown, false);
    if (!queued)
        return true;
    if (shown == value)
        bw_change_queue::withdraw(change_queue, bwid, tag);
    else
        bw_change_queue::add(change_queue, bwid, tag, shown);
    return true;
}

void bw_edit::draw_screen(bw_screen *screen)
{
    if (!screen)
        return;
    const bw_string &record = screen->live_record;
    // An older version's screen may have the id of one of the next version's:
    // the tree items drawn here are the next version's own.
    bw_tree_item *item = next_screen(screen->screen_bwid) == screen ? screen_item(tree, screen->screen_bwid) : nullptr;
    if (item) {
        // Drawn, not renamed by the author: the tree's change signal, which
        // queues a rename, stays quiet for the name and the icon alike.
        const QSignalBlocker quiet(tree);
        // A refused name typed into the tree is the author's latest edit of it.
        const bool refused = !screen->refused_name.isEmpty();
        const QString name = refused ? screen->refused_name : record.get_string(QStringLiteral("screen_id"));
        if (item->text(0) != name)
            item->setText(0, name);
        // A refused name that an undo took away takes its note with it.
        if (refused || bw_refusal::note(tree))
            bw_refusal::check(tree, name, settings.get_string(QStringLiteral("screen_name_angle_brackets_warning")));
        get_screen_icon(record, item);
    }
    const int type = int(record.get_int(QStringLiteral("screen_type"), 0));
    const bool retyped = type != screen->screen_type;
    screen->screen_type = type;
    if (screen->is_selected) {
        if (retyped) {
            screen->select(false);
            screen->select(true);
            // The objects are made anew: one holding a refused text comes
            // forward with its panel, where the text stands to be corrected.
            for (const QPointer<bw_object> &ob : screen->objects)
                if (ob && !ob->refused_texts.isEmpty()) {
                    ob->come_forward();
                    break;
                }
        }
        display_screen_settings(record);
    }
    draw_conflicts();
}
