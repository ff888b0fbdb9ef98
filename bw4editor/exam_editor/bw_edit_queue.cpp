#include "bw4editor/exam_editor/bw_edit.h"

#include <QDateTime>
#include <QTimer>

#include <utility>

#include "bw4editor/widgets/bw_question.h"

namespace {
// Beyond this many tags a record's changes are sent as they are.
const int max_compared_tags = 500;
const int save_timeout = 20000;
}

void bw_edit::add_change_to_queue(QString bwid, QString tag, QString data, QString undo_tag,
                                  QString undo_data)
{
    if (filling || read_only || old_version_shown)
        return;
    bw_change_queue::add(change_queue, bwid, tag, data);
    // The station takes a record's tags in the order they were first queued:
    // an object's field queued before the screen's whole object list, and
    // changed again after it (an undo of a place once objects were deleted),
    // would be put back by the list's copy of it. The list waiting takes the
    // change too.
    const QString list_tag = QStringLiteral("object_list");
    QString list;
    const QString object_id = tag.section(QLatin1Char('.'), 0, 0);
    if (tag.startsWith(QLatin1String(bw_screen::object_prefix)) && tag.contains(QLatin1Char('.'))
        && bw_change_queue::queued_value(change_queue, bwid, list_tag, list)
        && list.contains(QLatin1Char('<') + object_id + QLatin1Char('>'))) {
        bw_string whole(list);
        whole.set(tag, data);
        bw_change_queue::add(change_queue, bwid, list_tag, whole.text);
    }
    // A selected object may have changed size or place: the view's reach
    // follows once the change has settled in the scene.
    QTimer::singleShot(0, this, &bw_edit::reach_selection);
    // An edit back to the station's value settles a conflict there.
    if (!conflicts.isEmpty())
        draw_conflicts();

    s_screen_list *next = next_version();
    bw_screen *screen = nullptr;
    if (!undo_tag.isEmpty() && next) {
        // The step is the undo of the screen whose record it changes.
        for (const QPointer<bw_screen> &s : next->screens) {
            if (s && s->screen_bwid == bwid) {
                screen = s;
                break;
            }
        }
    }
    // The flagged screen's record: undone, the flag's stamp goes back to
    // the one it replaced.
    QPointer<bw_screen> flagged;
    if (tag == QLatin1String("flagged") && !undo_tag.isEmpty() && next)
        for (const QPointer<bw_screen> &s : next->screens)
            if (s && s->screen_bwid == bwid)
                flagged = s;
    const QString stamp_before = flagged ? flagged->live_record.get_string(QStringLiteral("flagged_by")) : QString();
    if (!undo_tag.isEmpty()) {
        if (screen) {
            if (screen->undo_position < screen->undo_list.size()) {
                while (screen->undo_list.size() > screen->undo_position)
                    screen->undo_list.removeLast();
                set_undo_and_redo();
            }
            screen->undo_list.append(s_undo_change{bwid, tag, data, undo_tag, undo_data, false});
            screen->undo_position = int(screen->undo_list.size());
        }
    }

    // The stamp goes with the author's flagging; an undo or redo of it
    // brings back the stamp of its own step.
    if (tag == QLatin1String("flagged") && !undo_tag.isEmpty()) {
        const QString who = user_record.get_string(QStringLiteral("first_name"))
                            + QStringLiteral(" ")
                            + user_record.get_string(QStringLiteral("last_name"))
                            + QStringLiteral(" (")
                            + user_record.get_string(QStringLiteral("username"))
                            + QStringLiteral("), ")
                            + QDateTime::currentDateTime().toString(
                                db_settings.get_string(QStringLiteral("date_format_long_day")));
        add_change_to_queue(bwid, QStringLiteral("flagged_by"), who, QStringLiteral("flagged_by"), stamp_before);
        if (flagged)
            flagged->live_record.set(QStringLiteral("flagged_by"), who);
    }
}

bool bw_edit::check_for_save(bool ask)
{
    if (filling || read_only)
        return false;
    // Objects that keys moved a moment ago go with this save, as shown.
    if (bw_screen *screen = shown_screen())
        screen->end_step();
    if (auto_save_action && auto_save_action->isChecked())
        ask = false;
    remove_all_cell_widgets();
    if (rules_table)
        rules_table->setCurrentCell(0, 0);

    // Edits that only restore what the station holds are not sent.
    s_screen_list *next = next_version();
    for (int i = int(change_queue.size()) - 1; i >= 0; --i) {
        s_change &entry = change_queue[i];
        bw_screen *screen = nullptr;
        if (next) {
            for (const QPointer<bw_screen> &s : next->screens) {
                if (s && s->screen_bwid == entry.bwid) {
                    screen = s;
                    break;
                }
            }
        }
        if (!screen)
            continue;
        const bw_string list(entry.change_list);
        long long pos = 0;
        QStringList unchanged;
        for (int n = 0; n < max_compared_tags; ++n) {
            const long long before = pos;
            const QString tag = list.get_from_list(pos, QStringLiteral("tag"));
            if (pos == before)
                break;
            if (entry.change_data.get_string(tag) == screen->saved_record.get_string(tag))
                unchanged << tag;
        }
        for (const QString &tag : unchanged) {
            entry.change_list.remove(QStringLiteral("<tag>") + tag + QStringLiteral("</tag>"));
            entry.change_data.remove(tag);
        }
        if (entry.change_list.isEmpty())
            change_queue.removeAt(i);
    }
    // A refused text is an edit still to be corrected: nothing goes before it.
    if (withhold_refused())
        return false;
    if (change_queue.isEmpty())
        return false;
    // A field the station changed under an edit sends the author's value
    // only when the author chooses so.
    if (!settle_conflicts() || change_queue.isEmpty())
        return false;

    if (ask) {
        emit msg_display(QString());
        // No puts back the saved state of every screen the queue changed.
        QStringList changed;
        for (const s_change &entry : std::as_const(change_queue))
            changed << entry.bwid;
        if (!bw_question::save_asked(this, question_title(),
                                     settings.get_string(QStringLiteral("screens_have_changed_warning")),
                                     change_queue, [this, changed] { wipe_screens(changed); }))
            return false;
    }

    const QString message = bw_change_queue::message(change_queue, bw_change_queue::exam_editor);
    // What is sent is answered by the station's notices of it, or refused.
    awaiting_answer = std::exchange(change_queue, {});
    // Each field is sent over the value this editor last heard the station hold.
    replaced_told.clear();
    save_overtaken.start(awaiting_answer, [this](const QString &bwid, const QString &tag) {
        bw_screen *screen = next_screen(bwid);
        return screen ? screen->saved_record.get_string(tag) : QString();
    });
    send_to_connection(message, save_timeout);
    return true;
}

void bw_edit::wipe_screens(const QStringList &changed)
{
    s_screen_list *next = next_version();
    if (!next)
        return;
    const bool was_filling = filling;
    filling = true;
    for (const QPointer<bw_screen> &s : next->screens) {
        if (!s || (!s->is_selected && !changed.contains(s->screen_bwid)))
            continue;
        QPointer<bw_screen> screen = s;
        screen->wipe_changes();
        // The tree shows the saved name again, the settings panel the saved settings.
        if (screen)
            draw_screen(screen);
    }
    filling = was_filling;
    set_undo_and_redo();
}
