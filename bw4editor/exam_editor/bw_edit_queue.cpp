#include "bw4editor/exam_editor/bw_edit.h"

#include <QDateTime>
#include <QTimer>

#include <utility>

#include "bw4editor/widgets/bw_question.h"
#include "core/text/bw_request_answer.h"

namespace {
// Beyond this many tags a record's changes are sent as they are.
const int max_compared_tags = 500;
const int save_timeout = 20000;
// The connection's word that it keeps a save for a later session.
const char *const kept_notice = "change_kept";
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

bool bw_edit::check_for_save(bool ask, bool unattended)
{
    if (filling || read_only)
        return false;
    // Edits still being made go with this save, as shown: objects keys
    // moved a moment ago, text typed in an open text editor.
    if (bw_screen *screen = shown_screen()) {
        screen->end_edits_in_progress();
        screen->end_step();
    }
    if (auto_save_action && auto_save_action->isChecked())
        ask = false;
    remove_all_cell_widgets();
    if (rules_table)
        rules_table->setCurrentCell(0, 0);

    // Edits that only restore what the station holds are not sent: what it
    // holds once the saves on their way are answered.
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
            QString held;
            if (!awaiting_answer.sent_value(entry.bwid, tag, held))
                held = screen->saved_record.get_string(tag);
            if (entry.change_data.get_string(tag) == held)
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
    // What the station may hold already stays pending, unless the author saves.
    QList<s_change> held_back;
    for (const s_change &entry : std::as_const(change_queue))
        for (const QString &tag : bw_change_queue::listed_tags(entry.change_list, bw_widget::max_tags_per_change)) {
            QString put;
            const QString value = entry.change_data.get_string(tag);
            if (!bw_change_queue::queued_value(unsure_put_back, entry.bwid, tag, put))
                continue;
            if (!unattended || put != value)
                bw_change_queue::withdraw(unsure_put_back, entry.bwid, tag);
            else
                bw_change_queue::add(held_back, entry.bwid, tag, value);
        }
    for (const s_change &entry : std::as_const(held_back))
        for (const QString &tag : bw_change_queue::listed_tags(entry.change_list, bw_widget::max_tags_per_change))
            bw_change_queue::withdraw(change_queue, entry.bwid, tag);
    if (change_queue.isEmpty()) {
        change_queue = held_back;
        return false;
    }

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
    // Each field goes over what the station is to hold of it: the value a
    // save still on its way sent, else the one this editor last heard.
    const auto held_before = [this](const QString &bwid, const QString &tag) {
        QString value;
        if (awaiting_answer.sent_value(bwid, tag, value))
            return value;
        bw_screen *screen = next_screen(bwid);
        return screen ? screen->saved_record.get_string(tag) : QString();
    };
    QList<s_change> bases;
    for (const s_change &entry : std::as_const(change_queue))
        for (const QString &tag : bw_change_queue::listed_tags(entry.change_list, bw_widget::max_tags_per_change))
            bw_change_queue::add(bases, entry.bwid, tag, held_before(entry.bwid, tag));
    const QList<s_change> sent = std::exchange(change_queue, held_back);
    replaced_told.clear();
    save_overtaken.start(sent, [this](const QString &bwid, const QString &tag) {
        bw_screen *screen = next_screen(bwid);
        return screen ? screen->saved_record.get_string(tag) : QString();
    });
    // A save while another is on its way is one of its own, answered by its
    // own answer.
    awaiting_answer.add(send_to_connection(message, save_timeout), sent, bases);
    return true;
}

bool bw_edit::request_answer(const QString &kind, const QString &data)
{
    namespace answer = bw_request_answer;
    bw_saves_sent::s_save save;
    if (kind == QLatin1String(answer::answered)) {
        if (!awaiting_answer.answer(data, save))
            return false;
        // The station holds each field as sent.
        for (const s_change &change : std::as_const(save.changes))
            if (bw_screen *screen = next_screen(change.bwid))
                for (const QString &tag :
                     bw_change_queue::listed_tags(change.change_list, bw_widget::max_tags_per_change))
                    screen->update_saved(tag, change.change_data.get_string(tag));
        return true;
    }
    if (kind == QLatin1String(answer::settled)) {
        if (!awaiting_answer.take(data, true, save))
            return false;
        // The station's data after the answer has been read: a field it holds
        // as sent, another author's value heard since the save went having
        // reached the station first, is told as replaced. A later save of
        // the field waits for its own.
        for (const s_change &change : std::as_const(save.changes)) {
            bw_screen *screen = next_screen(change.bwid);
            for (const QString &tag : bw_change_queue::listed_tags(change.change_list, bw_widget::max_tags_per_change)) {
                QString later;
                if (!screen || awaiting_answer.sent_value(change.bwid, tag, later))
                    continue;
                // Changed again since, by another author: nothing of theirs was replaced.
                if (!save_overtaken.heard(change.bwid, tag, screen->saved_record.get_string(tag)))
                    save_overtaken.forget(change.bwid, tag);
            }
        }
        tell_replaced();
        show_settled(save);
        return true;
    }
    if (kind == QLatin1String(kept_notice)) {
        // The kept store sends it at a later log-on: nothing waits here.
        if (!awaiting_answer.take(data, false, save))
            return false;
        for (const s_change &change : std::as_const(save.changes))
            save_overtaken.forget(change.bwid);
        return true;
    }
    QString words;
    QList<bw_saves_sent::s_save> ended;
    if (kind == QLatin1String(answer::refused)) {
        QString message;
        QString why;
        if (!answer::read_refused(data, message, why) || !awaiting_answer.take(message, false, save))
            return false;
        ended << save;
        words = settings.get_string(QStringLiteral("screen_conflicts.save_refused"));
        if (!why.isEmpty())
            words += QLatin1Char('\n') + why;
    } else if (kind == QLatin1String(answer::unsure)) {
        for (const QString &message : answer::unsure_messages(data))
            if (awaiting_answer.take(message, false, save))
                ended << save;
        if (ended.isEmpty())
            return false;
        words = settings.get_string(QStringLiteral("screen_conflicts.save_unsure"));
    } else {
        return false;
    }
    for (const bw_saves_sent::s_save &one : std::as_const(ended)) {
        put_back(one);
        if (kind != QLatin1String(answer::unsure))
            continue;
        for (const s_change &change : one.changes)
            for (const QString &tag : bw_change_queue::listed_tags(change.change_list, bw_widget::max_tags_per_change)) {
                QString queued;
                const QString sent_then = change.change_data.get_string(tag);
                if (bw_change_queue::queued_value(change_queue, change.bwid, tag, queued) && queued == sent_then)
                    bw_change_queue::add(unsure_put_back, change.bwid, tag, sent_then);
            }
    }
    emit msg_display(words);
    return true;
}

void bw_edit::put_back(const bw_saves_sent::s_save &save)
{
    end_edits_before_answer();
    // Edits of an object deleted while they were on their way go with it.
    for (const bw_saves_sent::s_save::s_gone &gone : save.gone)
        if (bw_screen *screen = next_screen(gone.bwid))
            tell_object_gone(screen, gone.object, gone.object_id, gone.tags, {}, false);
    for (const s_change &change : save.changes) {
        QPointer<bw_screen> screen = next_screen(change.bwid);
        for (const QString &tag : bw_change_queue::listed_tags(change.change_list, bw_widget::max_tags_per_change)) {
            save_overtaken.forget(change.bwid, tag);
            // A later edit or save of the field is the author's latest word on it.
            QString newer;
            if (!screen || bw_change_queue::queued_value(change_queue, change.bwid, tag, newer)
                || awaiting_answer.sent_value(change.bwid, tag, newer))
                continue;
            const QString value = change.change_data.get_string(tag);
            bw_change_queue::add(change_queue, change.bwid, tag, value);
            if (!save.overtaken.contains(bw_saves_sent::field_key(change.bwid, tag)))
                continue;
            // Another author's value reached the station under it: the field
            // shows the author's again, in conflict with theirs.
            QString base;
            bw_change_queue::queued_value(save.bases, change.bwid, tag, base);
            const bool blocked = screen->is_blocked;
            screen->is_blocked = true;
            notice_under_pending(screen, tag, screen->saved_record.get_string(tag), base);
            if (screen)
                screen->is_blocked = blocked;
        }
        if (screen)
            draw_screen(screen);
    }
}

void bw_edit::end_edits_before_answer()
{
    // An edit still being made (a key move before its pause, a drag held, a
    // text editor open) is the author's latest word on its field: it waits
    // before an answer puts a value sent or refused under the hand.
    if (bw_screen *screen = shown_screen(); screen && !filling)
        screen->end_edits_in_progress();
}

void bw_edit::show_settled(const bw_saves_sent::s_save &save)
{
    end_edits_before_answer();
    const bool was_filling = filling;
    filling = true;
    for (const s_change &change : save.changes) {
        QPointer<bw_screen> screen = next_screen(change.bwid);
        if (!screen)
            continue;
        bool drawn = false;
        for (const QString &tag : bw_change_queue::listed_tags(change.change_list, bw_widget::max_tags_per_change)) {
            QString newer;
            if (bw_change_queue::queued_value(change_queue, change.bwid, tag, newer)
                || awaiting_answer.sent_value(change.bwid, tag, newer) || !refused_texts_of(screen, tag).isEmpty())
                continue;
            const QString stored = screen->saved_record.get_string(tag);
            if (screen->live_record.get_string(tag) == stored)
                continue;
            screen->update_data(tag, stored, false);
            drawn = true;
            if (!screen)
                break;
        }
        if (screen && drawn)
            draw_screen(screen);
    }
    filling = was_filling;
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
