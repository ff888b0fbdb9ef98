/*
 * Follows the fields a page has sent to the station until their saves are answered, and reports
 * the outcome through signals. start() files the fields by record and tag, and the save itself
 * under its message; take_notice() finds the save by that message and moves its fields on to kept,
 * answered, settled, refused or unsure. An answered field stays in the sent list until its settled
 * notice arrives, so the page goes on showing the sent value meanwhile. One timer covers all that
 * is still due, and what it ends is remembered as possibly stored. A field sent again belongs to
 * the later save, so answers to the earlier one pass it by.
 */
#include "bw4editor/pages/bw_save_answer.h"

#include <algorithm>
#include <utility>

#include "bw4editor/pages/bw_save_wait.h"
#include "core/text/bw_request_answer.h"

namespace {
// Whether a notice of the tag answers a change sent of the other: the same
// field, or one inside the other ("edit_rs" and "edit_rs.read_only").
bool notice_answers(const QString &notice_tag, const QString &sent_tag)
{
    // An empty notice tag covers the whole record. The dot is part of the comparison so that
    // "edit_rs" covers "edit_rs.read_only" but not a field named "edit_rs2".
    return notice_tag.isEmpty() || notice_tag == sent_tag || sent_tag.startsWith(notice_tag + QLatin1Char('.'))
           || notice_tag.startsWith(sent_tag + QLatin1Char('.'));
}

QStringList sent_tags(const s_change &entry)
{
    return bw_change_queue::listed_tags(entry.change_list, int(entry.change_list.size()));
}
}  // namespace

// Type of the notice that puts a save off instead of answering it; its data is the save's message.
const char *const bw_save_answer::kept_notice = "change_kept";

bw_save_answer::bw_save_answer(QObject *parent, const QString &command_name, int request_time_out)
    : QObject(parent), timer(new QTimer(this)), command(command_name)
{
    timer->setSingleShot(true);
    timer->setInterval(bw_save_wait::wait_time(request_time_out));
    connect(timer, &QTimer::timeout, this, &bw_save_answer::time_out);
}

bool bw_save_answer::answer_due() const
{
    // A field is due while it is in sent but in neither kept nor answered. Being in sent is not
    // enough, since answered fields stay there until they are settled.
    for (const s_change &change : sent)
        for (const QString &tag : sent_tags(change)) {
            QString value;
            if (!bw_change_queue::queued_value(kept, change.bwid, tag, value)
                && !bw_change_queue::queued_value(answered, change.bwid, tag, value))
                return true;
        }
    return false;
}

void bw_save_answer::start(const QList<s_change> &queue, const QString &message, const stored_finder &stored)
{
    if (!queue.isEmpty())
        on_its_way.append({message, queue});
    for (const s_change &change : queue)
        for (const QString &tag : sent_tags(change)) {
            // Sent again, it waits for its answer as any field does.
            bw_change_queue::withdraw(unanswered_sent, change.bwid, tag);
            // These marks belong to the earlier sending. Left in place, they would make
            // answer_due() count the new value as dealt with before its own answer came.
            bw_change_queue::withdraw(kept, change.bwid, tag);
            bw_change_queue::withdraw(answered, change.bwid, tag);
            // A field sent again before its answer was still sent over the first base.
            QString base;
            // With "A" stored, sending "B" and then "C" before an answer keeps "A" as the base.
            // Once a save is answered the base is withdrawn, so the next sending takes a new one
            // from stored().
            if (!bw_change_queue::queued_value(bases, change.bwid, tag, base))
                bw_change_queue::add(bases, change.bwid, tag, stored ? stored(change.bwid, tag) : QString());
            bw_change_queue::add(sent, change.bwid, tag, change.change_data.get_string(tag));
        }
    overtaken.start(queue, stored);
    // Starting a running timer begins the wait anew, so fields of an earlier save that are still
    // due get the full time again as well.
    if (answer_due())
        timer->start();
    emit waiting_changed_signal();
}

// Hands out the fields of the save with this message and forgets the save, so a second notice for
// the same message finds nothing and is reported as not taken.
bool bw_save_answer::take_save(const QString &message, QList<s_change> &fields)
{
    const auto save = std::find_if(on_its_way.cbegin(), on_its_way.cend(),
                                   [&message](const std::pair<QString, QList<s_change>> &way) { return way.first == message; });
    if (save == on_its_way.cend())
        return false;
    // Copied before the erase, which ends the iterator's validity.
    fields = save->second;
    on_its_way.erase(save);
    return true;
}

QList<s_change> bw_save_answer::still_waiting(const QList<s_change> &fields) const
{
    QList<s_change> waiting_fields;
    for (const s_change &change : fields)
        for (const QString &tag : sent_tags(change)) {
            QString value;
            const QString sent_then = change.change_data.get_string(tag);
            // Passes over a field that is no longer sent, was sent again with another value, or is
            // already kept or answered. If save 1 sent "B" and save 2 sent "C", the answer to save
            // 1 meets "C" here and leaves the field to save 2.
            if (!sent_value(change.bwid, tag, value) || value != sent_then
                || bw_change_queue::queued_value(kept, change.bwid, tag, value)
                || bw_change_queue::queued_value(answered, change.bwid, tag, value))
                continue;
            bw_change_queue::add(waiting_fields, change.bwid, tag, sent_then);
        }
    return waiting_fields;
}

bool bw_save_answer::kept_for_later(const QString &type, const QString &data)
{
    if (type != QLatin1String(kept_notice))
        return false;
    QList<s_change> fields;
    if (!take_save(data, fields))
        return false;
    // Kept fields are no longer due but stay in sent, so awaited() and lay_over() go on giving the
    // user's value.
    for (const s_change &change : still_waiting(fields))
        for (const QString &tag : sent_tags(change))
            bw_change_queue::add(kept, change.bwid, tag, change.change_data.get_string(tag));
    finish_if_answered();
    return true;
}

bool bw_save_answer::take_notice(const QString &type, const QString &data)
{
    if (kept_for_later(type, data))
        return true;
    QList<s_change> fields;
    if (type == QLatin1String(bw_request_answer::answered)) {
        if (!take_save(data, fields))
            return false;
        // Worked out before the loop fills answered, because still_waiting() leaves out fields
        // that are already there.
        const QList<s_change> now_answered = still_waiting(fields);
        for (const s_change &change : now_answered)
            for (const QString &tag : sent_tags(change)) {
                bw_change_queue::add(answered, change.bwid, tag, change.change_data.get_string(tag));
                bw_change_queue::withdraw(bases, change.bwid, tag);
                bw_change_queue::withdraw(unanswered_sent, change.bwid, tag);
            }
        // Filed even when no field is left in it, so that the settled notice for this message is
        // still recognised as belonging here.
        awaiting_data.append({data, now_answered});
        // Comes after the fields are in answered, which tell_replaced() looks up, and before the
        // signal that the waiting is over.
        tell_replaced();
        finish_if_answered();
        return true;
    }
    if (type == QLatin1String(bw_request_answer::refused)) {
        QString message;
        QString why;
        if (!bw_request_answer::read_refused(data, message, why) || !take_save(message, fields))
            return false;
        // end_fields() reads an empty reason as "never answered", so a refusal without words is
        // given "-" to remain a refusal.
        end_fields(still_waiting(fields), why.isEmpty() ? QStringLiteral("-") : why);
        return true;
    }
    if (type == QLatin1String(bw_request_answer::unsure)) {
        bool any = false;
        // One notice can name several saves; it counts as taken if at least one of them was on its
        // way from here.
        for (const QString &message : bw_request_answer::unsure_messages(data))
            if (take_save(message, fields)) {
                any = true;
                end_fields(still_waiting(fields), QString());
            }
        return any;
    }
    if (type == QLatin1String(bw_request_answer::settled)) {
        // Only an answered save is listed here, so a settled notice that names any other message
        // is not taken.
        const auto save = std::find_if(awaiting_data.cbegin(), awaiting_data.cend(),
                                       [&data](const std::pair<QString, QList<s_change>> &way) { return way.first == data; });
        if (save == awaiting_data.cend())
            return false;
        fields = save->second;
        awaiting_data.erase(save);
        settle(fields);
        return true;
    }
    return false;
}

// The station's data after the answer is in the stored records: each field
// the save answered, not sent again since, shows what is stored.
void bw_save_answer::settle(const QList<s_change> &fields)
{
    QList<s_change> settled;
    for (const s_change &change : fields)
        for (const QString &tag : sent_tags(change)) {
            QString value;
            const QString sent_then = change.change_data.get_string(tag);
            // A field sent again since has left answered through start(), or stands there with a
            // newer value; in both cases its later save settles it.
            if (!bw_change_queue::queued_value(answered, change.bwid, tag, value) || value != sent_then)
                continue;
            bw_change_queue::withdraw(answered, change.bwid, tag);
            // From here on awaited() gives the stored value again instead of the sent one.
            bw_change_queue::withdraw(sent, change.bwid, tag);
            overtaken.forget(change.bwid, tag);
            drop_candidates(change.bwid, tag);
            bw_change_queue::add(settled, change.bwid, tag, sent_then);
        }
    if (!settled.isEmpty())
        emit settled_signal(settled);
}

// Another user's value the station took before the user's, told once the
// user's save is answered: a refused one replaced nothing.
void bw_save_answer::tell_replaced()
{
    replaced_candidates += overtaken.take_replaced();
    QList<s_overtaken> told;
    // A candidate stays in the list until its field is answered and leaves it when told, so it is
    // not told twice. Those of refused or unanswered fields are removed by drop_candidates()
    // instead.
    replaced_candidates.removeIf([&](const s_overtaken &field) {
        QString value;
        if (!bw_change_queue::queued_value(answered, field.bwid, field.tag, value))
            return false;
        told << field;
        return true;
    });
    if (!told.isEmpty())
        emit overtaken_signal(told);
}

void bw_save_answer::drop_candidates(const QString &bwid, const QString &tag)
{
    replaced_candidates.removeIf([&](const s_overtaken &field) { return field.bwid == bwid && field.tag == tag; });
}

void bw_save_answer::finish_if_answered()
{
    if (answer_due())
        return;
    timer->stop();
    emit waiting_changed_signal();
    // True means that nothing is due any longer, not that everything was stored: fields put off by
    // a kept notice count as done here too.
    emit answered_signal(true, {}, {}, QString());
}

QString bw_save_answer::held_words(const bw_string &spec)
{
    return bw_string(spec.get_string(QStringLiteral("page_conflicts"))).get_string(QStringLiteral("save_question_held"));
}

QString bw_save_answer::held_words(const QList<s_change> &queue, const bw_string &spec) const
{
    return holds_unsure(queue) ? held_words(spec) : QString();
}

bool bw_save_answer::holds_unsure(const QList<s_change> &queue) const
{
    for (const s_change &change : queue)
        for (const QString &tag : sent_tags(change))
            if (unsure(change.bwid, tag, change.change_data.get_string(tag)))
                return true;
    return false;
}

bool bw_save_answer::unsure(const QString &bwid, const QString &tag, const QString &value) const
{
    // The value must match as well as the field: after "B" went unanswered, a queued "B" may
    // already be at the station, while a queued "C" is an ordinary new change.
    QString sent_then;
    return bw_change_queue::queued_value(unanswered_sent, bwid, tag, sent_then) && sent_then == value;
}

QList<s_change> bw_save_answer::hold_back(QList<s_change> &queue) const
{
    QList<s_change> held_fields;
    // Acts only when unattended() holds; otherwise the queue is left whole and the result is
    // empty.
    if (!unattended() || unanswered_sent.isEmpty())
        return held_fields;
    for (const s_change &change : std::as_const(queue))
        for (const QString &tag : sent_tags(change)) {
            const QString value = change.change_data.get_string(tag);
            if (unsure(change.bwid, tag, value))
                bw_change_queue::add(held_fields, change.bwid, tag, value);
        }
    // Withdrawn in a second pass, since taking fields out of the queue while the first loop walks
    // it would upset that loop.
    for (const s_change &change : std::as_const(held_fields))
        for (const QString &tag : sent_tags(change))
            bw_change_queue::withdraw(queue, change.bwid, tag);
    return held_fields;
}

bool bw_save_answer::sent_value(const QString &bwid, const QString &tag, QString &value) const
{
    return bw_change_queue::queued_value(sent, bwid, tag, value);
}

QString bw_save_answer::awaited(const QString &bwid, const QString &tag, const QString &stored) const
{
    QString value;
    return sent_value(bwid, tag, value) ? value : stored;
}

void bw_save_answer::lay_over(bw_string &record, const QString &bwid) const
{
    for (const s_change &change : sent) {
        if (change.bwid != bwid)
            continue;
        for (const QString &tag : sent_tags(change))
            record.set(tag, change.change_data.get_string(tag));
        // Relies on sent holding a single entry for each record.
        break;
    }
}

// Says whether the record now holds a value the user sent, among the fields the notice covers. It
// does not mark anything as answered: that is left to the save's own notice.
bool bw_save_answer::held(const QString &bwid, const bw_string &record, const QString &notice_tag)
{
    bool own = false;
    for (const s_change &change : std::as_const(sent))
        if (change.bwid == bwid)
            for (const QString &tag : sent_tags(change)) {
                if (!notice_answers(notice_tag, tag))
                    continue;
                const QString now = record.get_string(tag);
                // The loop runs on after a match, because overtaken has to hear the value of each
                // covered field.
                own = own || bw_save_wait::holds_sent(now, change.change_data.get_string(tag));
                // The station's values of the field in the order it made
                // them: another user's, then the user's, is one the save
                // replaced, told once the save's answer says it was made.
                overtaken.heard(bwid, tag, now);
            }
    // A field may have been answered before this notice, so a replacement just heard can already
    // be told.
    tell_replaced();
    // One whose wait ran out, held after all, is no longer asked about as
    // one the station may hold already: it does.
    for (const s_change &change : std::as_const(unanswered_sent))
        if (change.bwid == bwid)
            for (const QString &tag : sent_tags(change))
                if (notice_answers(notice_tag, tag)
                    && bw_save_wait::holds_sent(record.get_string(tag), change.change_data.get_string(tag)))
                    bw_change_queue::withdraw(unanswered_sent, bwid, tag);
    return own;
}

// Forgets the record in all the lists and returns the sent values that had no answer yet, kept
// ones included. Fields already answered are left out of the result.
QList<s_change> bw_save_answer::record_deleted(const QString &bwid)
{
    QList<s_change> gone;
    for (const s_change &change : std::as_const(sent))
        if (change.bwid == bwid)
            for (const QString &tag : sent_tags(change)) {
                QString value;
                if (!bw_change_queue::queued_value(answered, bwid, tag, value))
                    bw_change_queue::add(gone, bwid, tag, change.change_data.get_string(tag));
            }
    const auto of_record = [&bwid](const s_change &change) { return change.bwid == bwid; };
    for (QList<s_change> *list : {&sent, &bases, &kept, &answered, &unanswered_sent})
        list->removeIf(of_record);
    for (auto &way : on_its_way)
        way.second.removeIf(of_record);
    // A save that held fields of this record alone is dropped with them, so a later notice for its
    // message is not taken; a save with other records goes on.
    on_its_way.removeIf([](const std::pair<QString, QList<s_change>> &way) { return way.second.isEmpty(); });
    for (auto &way : awaiting_data)
        way.second.removeIf(of_record);
    awaiting_data.removeIf([](const std::pair<QString, QList<s_change>> &way) { return way.second.isEmpty(); });
    overtaken.forget(bwid);
    replaced_candidates.removeIf([&bwid](const s_overtaken &field) { return field.bwid == bwid; });
    // The deletion may have removed the last field due. The signal then goes out before the caller
    // receives the returned fields.
    if (!gone.isEmpty())
        finish_if_answered();
    return gone;
}

void bw_save_answer::time_out()
{
    // Gathered into a list of its own because end_fields() takes fields out of sent, which this
    // loop is walking.
    QList<s_change> due;
    for (const s_change &change : std::as_const(sent))
        for (const QString &tag : sent_tags(change)) {
            QString value;
            if (!bw_change_queue::queued_value(kept, change.bwid, tag, value)
                && !bw_change_queue::queued_value(answered, change.bwid, tag, value))
                bw_change_queue::add(due, change.bwid, tag, change.change_data.get_string(tag));
        }
    // All saves on their way are given up, so a late answer to one finds nothing. Saves in
    // awaiting_data were answered and can still be settled.
    on_its_way.clear();
    if (!due.isEmpty())
        end_fields(due, QString());
}

void bw_save_answer::clear()
{
    timer->stop();
    sent.clear();
    bases.clear();
    unanswered_sent.clear();
    overtaken.forget();
    // Called to empty it: the replacements it hands over are dropped, so none from before the
    // clearing is told later.
    overtaken.take_replaced();
    kept.clear();
    answered.clear();
    on_its_way.clear();
    awaiting_data.clear();
    replaced_candidates.clear();
    // No answered_signal goes out here, so the dropped fields are not handed back as pending
    // changes.
    emit waiting_changed_signal();
}

// The fields end without an answer (why empty) or refused (why the
// station's words): each is the page's pending change again.
void bw_save_answer::end_fields(const QList<s_change> &fields, const QString &why)
{
    // Sent again since, each field waits for the later save's answer.
    if (fields.isEmpty())
        return;
    QList<s_change> sent_over;
    for (const s_change &change : fields)
        for (const QString &tag : sent_tags(change)) {
            QString base;
            // Read before the withdrawal below, so the page gets back what each field was sent
            // over: for "B" sent over "A", fields carries "B" and sent_over carries "A".
            if (bw_change_queue::queued_value(bases, change.bwid, tag, base))
                bw_change_queue::add(sent_over, change.bwid, tag, base);
            bw_change_queue::withdraw(bases, change.bwid, tag);
            bw_change_queue::withdraw(sent, change.bwid, tag);
            overtaken.forget(change.bwid, tag);
            drop_candidates(change.bwid, tag);
            // Never answered, it may be at the station; refused, it is not.
            if (why.isEmpty())
                bw_change_queue::add(unanswered_sent, change.bwid, tag, change.change_data.get_string(tag));
        }
    // Other saves may still have fields due, and for them the timer runs on.
    if (!answer_due())
        timer->stop();
    emit waiting_changed_signal();
    emit answered_signal(false, fields, sent_over, why);
}
