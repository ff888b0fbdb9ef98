/*
 * Keeps the saves a page has sent, in the order of sending, until the station's data shows their
 * result. add records a save, and take_notice matches a connection notice to it by the hash of its
 * message and marks it answered or kept, ends it as refused or unsure, or settles it. Beside this,
 * heard and heard_record take the values the station reports and tell the user's own from another
 * user's. The remaining methods read this state, to show the values sent, or to queue again what
 * an ended save gives back. Saves, under, candidates, unsure_marks and own_values describe the
 * same fields and must be kept in step.
 */
#include "core/text/bw_saves_in_flight.h"

#include <QCryptographicHash>

#include <algorithm>
#include <utility>

#include "core/text/bw_request_answer.h"

namespace {
// The connection's word that it keeps a save for a later session.
const char *const kept_notice = "change_kept";

// Whether a notice of the tag tells of a field sent of the other: the same
// field, or one inside the other ("edit_rs" and "edit_rs.read_only").
bool notice_names(const QString &notice_tag, const QString &sent_tag)
{
    // The dot is part of the comparison, so "edit_r" does not name "edit_rs". A notice without a
    // tag names every field of its record.
    return notice_tag.isEmpty() || notice_tag == sent_tag || sent_tag.startsWith(notice_tag + QLatin1Char('.'))
           || notice_tag.startsWith(sent_tag + QLatin1Char('.'));
}

bool of_field(const bw_saves_in_flight::s_field &field, const QString &bwid, const QString &tag)
{
    return field.bwid == bwid && field.tag == tag;
}
}  // namespace

QByteArray bw_saves_in_flight::identity(const QString &message)
{
    // Two saves of the same text get the same identity; find tells them apart by state and by
    // order of sending.
    return QCryptographicHash::hash(message.toUtf8(), QCryptographicHash::Sha256);
}

QStringList bw_saves_in_flight::tags_of(const s_change &change)
{
    return bw_change_queue::listed_tags(change.change_list, int(change.change_list.size()));
}

QString bw_saves_in_flight::key(const QString &bwid, const QString &tag)
{
    // The record's id must hold no line end, since fields_deleted splits the key at the first one
    // to get id and tag back.
    return bwid + QLatin1Char('\n') + tag;
}

// Records a save and returns its number, or 0 when the queue names no tag and there is nothing to
// follow. The message must be the very text that is sent, because the notices are matched by its
// hash.
quint64 bw_saves_in_flight::add(const QString &message, const QList<s_change> &queue, const stored_finder &stored)
{
    s_save save;
    for (const s_change &change : queue)
        for (const QString &tag : tags_of(change)) {
            s_field field{change.bwid, tag, change.change_data.get_string(tag), QString(), QString()};
            // The base is the newest value still in flight, and the stored one only without such.
            // With A stored, a save of B has base A, and a save of C sent after it has base B.
            if (!sent_value(change.bwid, tag, field.base))
                field.base = stored ? stored(change.bwid, tag) : QString();
            QStringList &own = own_values[key(change.bwid, tag)];
            // The user's earlier values are forgotten once no save and no unsure mark holds the
            // field. This must be asked before the mark is removed below and before this save
            // joins the list, as both would change the answer.
            if (!field_in_flight(change.bwid, tag))
                own.clear();
            if (!own.contains(field.value))
                own << field.value;
            save.fields << field;
            // Sent again by the user, it is no longer one whose answer never came.
            unsure_marks.removeIf([&field](const s_field &mark) {
                return of_field(mark, field.bwid, field.tag) && mark.value == field.value;
            });
        }
    if (save.fields.isEmpty())
        return 0;
    save.number = ++last_number;
    save.request = identity(message);
    saves << save;
    return save.number;
}

// The oldest match wins, so equal messages are answered in the order they were sent. The result is
// an index, good only until saves changes.
qsizetype bw_saves_in_flight::find(const QByteArray &request, e_state state) const
{
    for (qsizetype i = 0; i < saves.size(); ++i)
        if (saves.at(i).state == state && saves.at(i).request == request)
            return i;
    return -1;
}

bool bw_saves_in_flight::field_in_flight(const QString &bwid, const QString &tag) const
{
    for (const s_save &save : saves)
        for (const s_field &field : save.fields)
            if (of_field(field, bwid, tag))
                return true;
    // A field whose save ended without an answer still counts, as the station may yet report its
    // value.
    return std::any_of(unsure_marks.cbegin(), unsure_marks.cend(),
                       [&](const s_field &mark) { return of_field(mark, bwid, tag); });
}

bool bw_saves_in_flight::later_holds(qsizetype at, const QString &bwid, const QString &tag) const
{
    for (qsizetype i = at + 1; i < saves.size(); ++i)
        for (const s_field &field : saves.at(i).fields)
            if (of_field(field, bwid, tag))
                return true;
    return false;
}

// Returns one outcome for each notice that matched a save, and more than one only for an unsure
// notice, which can carry several messages. A message that matches no save, or a type not known
// here, adds nothing.
QList<bw_saves_in_flight::s_outcome> bw_saves_in_flight::take_notice(const QString &type, const QString &data)
{
    namespace answer = bw_request_answer;
    QList<s_outcome> outcomes;
    const auto one = [&outcomes](s_outcome outcome) {
        if (outcome.event != ev_none)
            outcomes << std::move(outcome);
    };
    if (type == QLatin1String(answer::answered)) {
        // Inside this function the name answer means the namespace, so the method needs this-> to
        // be reached.
        one(this->answer(data));
    } else if (type == QLatin1String(answer::refused)) {
        QString message;
        QString why;
        if (answer::read_refused(data, message, why))
            one(refuse(message, why));
    } else if (type == QLatin1String(answer::unsure)) {
        for (const QString &message : answer::unsure_messages(data))
            one(unsure(message));
    } else if (type == QLatin1String(kept_notice)) {
        one(keep(data));
    } else if (type == QLatin1String(answer::settled)) {
        one(settle(data));
    }
    return outcomes;
}

bw_saves_in_flight::s_outcome bw_saves_in_flight::answer(const QString &message)
{
    s_outcome outcome;
    const qsizetype at = find(identity(message), st_waiting);
    if (at < 0)
        return outcome;
    s_save &save = saves[at];
    save.state = st_answered;
    outcome.event = ev_answered;
    outcome.number = save.number;
    // An earlier save that loses its fields here stays in the list, so its own notice still finds
    // it and waiting still counts it.
    for (const s_field &field : std::as_const(save.fields)) {
        // The station holds this save's value now: what an earlier save sent
        // of the field is over, answered or not (a kept one goes at the log-on
        // that comes before this one's answer).
        for (qsizetype i = 0; i < at; ++i)
            saves[i].fields.removeIf([&](const s_field &f) { return of_field(f, field.bwid, field.tag); });
        bool later_answered = false;
        for (qsizetype i = at + 1; i < saves.size() && !later_answered; ++i)
            if (saves.at(i).state == st_answered)
                later_answered = std::any_of(saves.at(i).fields.cbegin(), saves.at(i).fields.cend(),
                                             [&](const s_field &f) { return of_field(f, field.bwid, field.tag); });
        if (!later_answered)
            outcome.answered << field;
    }
    // A replaced value heard before this answer was held back; from now on take_replaced may hand
    // it out.
    for (s_candidate &candidate : candidates)
        if (candidate.number == save.number)
            candidate.ready = true;
    return outcome;
}

bw_saves_in_flight::s_outcome bw_saves_in_flight::refuse(const QString &message, const QString &why)
{
    const qsizetype at = find(identity(message), st_waiting);
    if (at < 0)
        return {};
    // The station's words are the only word of a refusal: an empty one
    // still says it was refused.
    return end(at, ev_refused, why.isEmpty() ? QStringLiteral("-") : why);
}

bw_saves_in_flight::s_outcome bw_saves_in_flight::unsure(const QString &message)
{
    const qsizetype at = find(identity(message), st_waiting);
    if (at < 0)
        return {};
    return end(at, ev_unsure, QString());
}

// Ends a save that was refused or got no answer, and sorts its fields. Those a later save also
// holds are superseded, and the others are put back for the user, with the foreign value heard
// meanwhile. The caller passes the index of a save found as waiting.
bw_saves_in_flight::s_outcome bw_saves_in_flight::end(qsizetype at, e_event event, const QString &why)
{
    s_outcome outcome;
    outcome.event = event;
    outcome.why = why;
    // A copy, because the save is removed from the list before its number and fields are last
    // used.
    const s_save save = saves.at(at);
    outcome.number = save.number;
    outcome.gone = save.gone;
    for (const s_field &field : save.fields) {
        // Never answered, it may be at the station; refused, it is not.
        if (event == ev_unsure
            && std::none_of(unsure_marks.cbegin(), unsure_marks.cend(), [&field](const s_field &mark) {
                   return of_field(mark, field.bwid, field.tag) && mark.value == field.value;
               }))
            unsure_marks << field;
        if (later_holds(at, field.bwid, field.tag)) {
            outcome.superseded << field;
            // The next save of the field went over this one's value, which
            // the station never took: it stands on what this one stood on.
            for (qsizetype i = at + 1; event == ev_refused && i < saves.size(); ++i) {
                // Only the nearest later save is changed, as the one after it stands on that
                // save's value. With A stored and B, C, D sent, a refusal of B gives C the base A,
                // while D keeps C.
                const auto next = std::find_if(saves[i].fields.begin(), saves[i].fields.end(),
                                               [&](const s_field &f) { return of_field(f, field.bwid, field.tag); });
                if (next != saves[i].fields.end()) {
                    next->base = field.base;
                    break;
                }
            }
            continue;
        }
        s_field back = field;
        // Read before drop_field_state clears it. A field with nothing heard gives a null string,
        // which in_conflict relies on.
        back.theirs = under.value(key(field.bwid, field.tag));
        outcome.put_back << back;
    }
    // This save will have no answer to make its candidates ready, so they would stay in the list
    // for good.
    candidates.removeIf([&save](const s_candidate &candidate) { return candidate.number == save.number; });
    saves.removeAt(at);
    // Must follow the removal: drop_field_state keeps what was heard while a save in the list
    // still holds the field.
    for (const s_field &field : std::as_const(outcome.put_back))
        drop_field_state(field.bwid, field.tag);
    return outcome;
}

bw_saves_in_flight::s_outcome bw_saves_in_flight::keep(const QString &message)
{
    s_outcome outcome;
    const qsizetype at = find(identity(message), st_waiting);
    if (at < 0)
        return outcome;
    // The kept store sends it after the next log-on: nothing of it comes
    // back in this session, and its fields show as sent.
    saves[at].state = st_kept;
    outcome.event = ev_kept;
    outcome.number = saves.at(at).number;
    candidates.removeIf([&](const s_candidate &candidate) { return candidate.number == outcome.number; });
    return outcome;
}

// Only an answered save can be settled, so a settled notice that comes before the answer does
// nothing.
bw_saves_in_flight::s_outcome bw_saves_in_flight::settle(const QString &message)
{
    s_outcome outcome;
    const qsizetype at = find(identity(message), st_answered);
    if (at < 0)
        return outcome;
    const s_save save = saves.takeAt(at);
    outcome.event = ev_settled;
    outcome.number = save.number;
    for (const s_field &field : save.fields) {
        // A later save of the field shows until its own answer and settling.
        if (later_holds(at - 1, field.bwid, field.tag))
            continue;
        outcome.settled << field;
        drop_field_state(field.bwid, field.tag);
    }
    return outcome;
}

// Forgets the foreign value heard under a field, unless a save still holds the field. The list of
// the user's own values is left alone, because heard and in_conflict need it after a save has
// ended.
void bw_saves_in_flight::drop_field_state(const QString &bwid, const QString &tag)
{
    for (const s_save &save : std::as_const(saves))
        for (const s_field &field : save.fields)
            if (of_field(field, bwid, tag))
                return;
    under.remove(key(bwid, tag));
}

// Classes a value the station reports for a field: the user's own, the one the oldest save went
// over, another user's, or none of concern because no save holds the field. With A stored and B
// sent, a report of X gives hd_other and is remembered in under; a following B gives hd_own and
// makes X a candidate for take_replaced.
bw_saves_in_flight::e_heard bw_saves_in_flight::heard(const QString &bwid, const QString &tag, const QString &now)
{
    // The station holds the very value whose answer never came: it is no
    // longer one it may hold. A value that only looks alike is not it.
    unsure_marks.removeIf([&](const s_field &mark) { return of_field(mark, bwid, tag) && mark.value == now; });
    const QString field_key = key(bwid, tag);
    const s_field *first = nullptr;
    const s_save *own = nullptr;
    // One pass finds two things: the oldest save of the field, whose base is what the station held
    // before them all, and the newest save that sent exactly this value.
    for (const s_save &save : std::as_const(saves))
        for (const s_field &field : save.fields)
            if (of_field(field, bwid, tag)) {
                if (!first)
                    first = &field;
                if (field.value == now)
                    own = &save;
            }
    // A value the user sent whose save has ended (its answer never came)
    // is the user's all the same.
    if (!own && own_values.value(field_key).contains(now)) {
        under.remove(field_key);
        return hd_own;
    }
    if (!first)
        return hd_none;
    if (own) {
        // Another user's value came before the user's own: the user's save
        // replaced it, told once that save is answered.
        if (const auto theirs = under.constFind(field_key); theirs != under.cend()) {
            // Ready at once if the save was answered before its value was reported, otherwise when
            // answer marks it. The value is copied here, before the erase ends the iterator.
            candidates << s_candidate{{bwid, tag, theirs.value(), now}, own->number, own->state == st_answered};
            under.erase(theirs);
        }
        return hd_own;
    }
    // Compared after the user's own values, so a field sent back to its old value counts as own. A
    // return to the base also means the foreign value heard before is gone.
    if (now == first->base) {
        under.remove(field_key);
        return hd_unchanged;
    }
    // A newer foreign value takes the place of the older, so only the last one is told.
    under.insert(field_key, now);
    return hd_other;
}

// Passes each field a notice may concern to heard, with its value from the record, and returns
// true if at least one was the user's own. The tags are gathered first because heard removes
// entries from unsure_marks, which is read here.
bool bw_saves_in_flight::heard_record(const QString &bwid, const bw_string &record, const QString &notice_tag)
{
    QStringList tags;
    for (const s_save &save : std::as_const(saves))
        for (const s_field &field : save.fields)
            if (field.bwid == bwid && notice_names(notice_tag, field.tag) && !tags.contains(field.tag))
                tags << field.tag;
    for (const s_field &mark : std::as_const(unsure_marks))
        if (mark.bwid == bwid && notice_names(notice_tag, mark.tag) && !tags.contains(mark.tag))
            tags << mark.tag;
    bool own = false;
    for (const QString &tag : std::as_const(tags))
        own = heard(bwid, tag, record.get_string(tag)) == hd_own || own;
    return own;
}

QList<bw_saves_in_flight::s_replaced> bw_saves_in_flight::take_replaced()
{
    QList<s_replaced> due;
    // The predicate also collects: what is handed out leaves the list in the same step and is told
    // once. Candidates whose save is not answered yet stay.
    candidates.removeIf([&due](const s_candidate &candidate) {
        if (!candidate.ready)
            return false;
        due << candidate.field;
        return true;
    });
    return due;
}

bool bw_saves_in_flight::sent_value(const QString &bwid, const QString &tag, QString &value) const
{
    // Goes from the newest save back, so the value last sent is found first. Saves of any state
    // count, kept and answered ones too, and value is untouched when there is none.
    for (qsizetype i = saves.size() - 1; i >= 0; --i)
        for (const s_field &field : saves.at(i).fields)
            if (of_field(field, bwid, tag)) {
                value = field.value;
                return true;
            }
    return false;
}

QString bw_saves_in_flight::awaited(const QString &bwid, const QString &tag, const QString &stored) const
{
    QString value;
    return sent_value(bwid, tag, value) ? value : stored;
}

void bw_saves_in_flight::lay_over(bw_string &record, const QString &bwid) const
{
    // Oldest to newest, so that for a field sent twice the later value is the one left in the
    // record.
    for (const s_save &save : saves)
        for (const s_field &field : save.fields)
            if (field.bwid == bwid)
                record.set(field.tag, field.value);
}

bool bw_saves_in_flight::sent_with(const QString &bwid, const QString &tag, const QString &value) const
{
    for (const s_save &save : saves)
        for (const s_field &field : save.fields)
            if (of_field(field, bwid, tag) && field.value == value)
                return true;
    return false;
}

bool bw_saves_in_flight::holds_record(const QString &bwid) const
{
    for (const s_save &save : saves)
        for (const s_field &field : save.fields)
            if (field.bwid == bwid)
                return true;
    return false;
}

QList<s_change> bw_saves_in_flight::fields() const
{
    QList<s_change> all;
    for (const s_save &save : saves)
        for (const s_field &field : save.fields)
            bw_change_queue::add(all, field.bwid, field.tag, field.value);
    return all;
}

bool bw_saves_in_flight::waiting() const
{
    // Answered and kept saves do not count, even though they remain in the list.
    return std::any_of(saves.cbegin(), saves.cend(), [](const s_save &save) { return save.state == st_waiting; });
}

QList<bw_saves_in_flight::s_field> bw_saves_in_flight::record_deleted(const QString &bwid)
{
    // Each tag starts with the empty prefix, so this takes all fields of the record.
    return fields_deleted(bwid, QString());
}

// Removes the fields of a record whose tag starts with the prefix from every list kept here, and
// returns those that were still waiting. The prefix is compared letter by letter, with no stop at
// a dot.
QList<bw_saves_in_flight::s_field> bw_saves_in_flight::fields_deleted(const QString &bwid, const QString &prefix)
{
    QList<s_field> gone;
    const auto deleted = [&](const QString &of_bwid, const QString &tag) {
        return of_bwid == bwid && tag.startsWith(prefix);
    };
    for (s_save &save : saves) {
        save.fields.removeIf([&](const s_field &field) {
            if (!deleted(field.bwid, field.tag))
                return false;
            // Still waiting for its answer, it is told now and when the
            // answer comes; answered or kept, there is nothing to tell.
            if (save.state == st_waiting) {
                // end hands this list on as the outcome's gone. The save itself stays, even
                // without fields, so that its notice can still be matched.
                save.gone << field;
                gone << field;
            }
            return true;
        });
    }
    unsure_marks.removeIf([&](const s_field &mark) { return deleted(mark.bwid, mark.tag); });
    own_values.removeIf([&](const QHash<QString, QStringList>::iterator &it) {
        return deleted(it.key().section(QLatin1Char('\n'), 0, 0), it.key().section(QLatin1Char('\n'), 1));
    });
    under.removeIf([&](const QHash<QString, QString>::iterator &it) {
        return deleted(it.key().section(QLatin1Char('\n'), 0, 0), it.key().section(QLatin1Char('\n'), 1));
    });
    candidates.removeIf([&](const s_candidate &candidate) { return deleted(candidate.field.bwid, candidate.field.tag); });
    return gone;
}

// The value must match exactly, letter for letter; another value of the same field is not taken as
// unsure.
bool bw_saves_in_flight::unsure_value(const QString &bwid, const QString &tag, const QString &value) const
{
    return std::any_of(unsure_marks.cbegin(), unsure_marks.cend(), [&](const s_field &mark) {
        return of_field(mark, bwid, tag) && mark.value == value;
    });
}

bool bw_saves_in_flight::holds_unsure(const QList<s_change> &queue) const
{
    for (const s_change &change : queue)
        for (const QString &tag : tags_of(change))
            if (unsure_value(change.bwid, tag, change.change_data.get_string(tag)))
                return true;
    return false;
}

// Moves the changes whose value may already be at the station out of the queue and returns them.
// This happens only when unattended() is true; otherwise the queue stays whole and the result is
// empty.
QList<s_change> bw_saves_in_flight::hold_back(QList<s_change> &queue) const
{
    QList<s_change> held;
    if (!unattended() || unsure_marks.isEmpty())
        return held;
    for (const s_change &change : std::as_const(queue))
        for (const QString &tag : tags_of(change)) {
            const QString value = change.change_data.get_string(tag);
            if (unsure_value(change.bwid, tag, value))
                bw_change_queue::add(held, change.bwid, tag, value);
        }
    // Withdrawn in a second pass, because withdraw can remove whole entries from the queue the
    // first pass reads.
    for (const s_change &change : std::as_const(held))
        for (const QString &tag : tags_of(change))
            bw_change_queue::withdraw(queue, change.bwid, tag);
    return held;
}

// Puts the fields of an ended save back into the queue of unsaved changes. A field the user has
// changed again since then keeps the newer change and is reported as newer; those queued again are
// reported as pending. It expects the save to be out of the list already, as awaited would
// otherwise return the value being put back.
bw_saves_in_flight::s_pended bw_saves_in_flight::pend_again(QList<s_change> &queue, const QList<s_field> &put_back,
                                                            const stored_finder &stored) const
{
    s_pended pended;
    for (const s_field &field : put_back) {
        QString queued;
        if (bw_change_queue::queued_value(queue, field.bwid, field.tag, queued)) {
            pended.newer << field;
            continue;
        }
        // Only the very value the station is to hold needs no change again
        // (one it holds in another form is not the user's edit), and only
        // where no save whose answer never came may have left it another.
        if (awaited(field.bwid, field.tag, stored ? stored(field.bwid, field.tag) : QString()) == field.value
            && std::all_of(unsure_marks.cbegin(), unsure_marks.cend(), [&field](const s_field &mark) {
                   return !of_field(mark, field.bwid, field.tag) || mark.value == field.value;
               }))
            continue;
        bw_change_queue::add(queue, field.bwid, field.tag, field.value);
        pended.pending << field;
    }
    return pended;
}

// Tells whether another user's value stands where the user's is to be put back. A foreign value
// heard during the save decides at once; otherwise the value now held is judged. With base A and B
// sent, a held X is a conflict, while A is unchanged and B is the user's own.
bool bw_saves_in_flight::in_conflict(const s_field &put_back, const stored_finder &stored) const
{
    if (!put_back.theirs.isNull())
        return true;
    const QString held = awaited(put_back.bwid, put_back.tag, stored ? stored(put_back.bwid, put_back.tag) : QString());
    // Sent over a value whose answer never came, its notice may be still to come.
    return held != put_back.base && !own_values.value(key(put_back.bwid, put_back.tag)).contains(held)
           && !unsure_value(put_back.bwid, put_back.tag, put_back.base);
}

// The counter last_number is not reset, so a save added afterwards does not get a number already
// given out.
void bw_saves_in_flight::clear()
{
    saves.clear();
    under.clear();
    candidates.clear();
    unsure_marks.clear();
    own_values.clear();
}
