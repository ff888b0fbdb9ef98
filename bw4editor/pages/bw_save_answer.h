#ifndef BW_SAVE_ANSWER_H
#define BW_SAVE_ANSWER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>

#include "core/text/bw_overtaken.h"
#include "core/text/bw_records.h"
#include "core/text/bw_string.h"

// A page's save between its sending and the station's answer, one rule for
// every page that saves a queue of changes. The connection tells the page
// of each save by its message: answered, refused, gone unanswered with its
// connection (unsure), or kept for a later session; a save is confirmed by
// its own answer and nothing else, never by a notice whose value looks like
// the one sent. Saves on their way are a list, each settled by its own
// notice; a field sent again before its answer waits for the later save.
// An answered field shows the value sent until the station's data after it
// has been read (settled): from then on it shows the stored record, in
// whatever form the station keeps it. A refused or unanswered save is the
// page's pending change again, exactly its own fields, over what the station
// holds by then: each field keeps the stored value it was sent over, so that
// the page lays a list edit over the list now held and tells a field the
// station changed under it as the conflict it is.
//
// A field whose answer never came is told as one the station may hold, and
// goes again only by the user's own save: a save the user did not ask for
// (a lost station handing the page's edits over to be kept, a list the
// station's answer joins) leaves it on the page, pending, so that nothing is
// made twice behind the user's back. A refused one was not made: it goes as
// any edit.
//
// A save the connection keeps for a later session (the station out of reach)
// is the kept store's from then on: it goes after the next log-on, and no
// answer comes in this session. Its fields show as sent, their wait does not
// run out, and they never come back to the page to go a second time.
class bw_save_answer : public QObject
{
    Q_OBJECT

public:
    // command: the save's command as the station names it when it refuses
    // it; request_time_out: the request's own time-out (bw_save_wait::wait_time).
    bw_save_answer(QObject *parent, const QString &command, int request_time_out);

    // What was sent and is not yet settled, field by field: waiting for its
    // answer, kept for a later session, or answered and waiting for the
    // station's data after it. What the page shows of the field.
    QList<s_change> sent;
    // Runs while a save waits for its answer; its end ends the wait unanswered.
    QPointer<QTimer> timer;

    bool waiting() const { return answer_due(); }
    // Whether a field sent waits for an answer in this session: one kept
    // for a later session does not.
    bool answer_due() const;

    // A field another user's change reached the station under while this
    // page's value was on its way: the station took theirs, then the user's.
    using s_overtaken = bw_overtaken::s_field;

    // A save that runs while one lives is none the user asked for (their
    // Save, or their Yes to a question, is).
    class unattended_scope
    {
    public:
        unattended_scope() { ++unattended_depth(); }
        ~unattended_scope() { --unattended_depth(); }
        unattended_scope(const unattended_scope &) = delete;
        unattended_scope &operator=(const unattended_scope &) = delete;
    };
    static bool unattended() { return unattended_depth() > 0; }
    // What of the queue does not go now, taken out of it: on a save the user
    // did not ask for, each field whose wait ran out unanswered, still with
    // the value sent. Every page that saves a queue passes it first.
    QList<s_change> hold_back(QList<s_change> &queue) const;
    // Whether the field waits as sent and never answered, with this value.
    bool unsure(const QString &bwid, const QString &tag, const QString &value) const;
    // The queue is on its way: its fields wait for their answer, and the wait
    // starts again. stored(bwid, tag) is the field as the page holds it stored
    // now, the value the change is sent over.
    using stored_finder = std::function<QString(const QString &bwid, const QString &tag)>;
    // message: the save as it goes to the connection, by which the connection
    // names it when it keeps it.
    void start(const QList<s_change> &queue, const QString &message, const stored_finder &stored);
    // A notice of the connection: true when it keeps a save of this page
    // for a later session, whose fields are then the kept store's. Once no
    // field waits for an answer in this session, the wait ends as answered.
    bool kept_for_later(const QString &type, const QString &data);
    // The kind of that notice; its data is the message kept.
    static const char *const kept_notice;   // "change_kept"
    // Whether the queue holds a field sent with this value and never answered.
    bool holds_unsure(const QList<s_change> &queue) const;
    // What the save question adds for such a queue (bw_question::save_asked),
    // in the words of the page's texts; empty when it holds none.
    QString held_words(const QList<s_change> &queue, const bw_string &spec) const;
    static QString held_words(const bw_string &spec);
    // The value a field was sent with, while it waits for its answer.
    bool sent_value(const QString &bwid, const QString &tag, QString &value) const;
    // The field as the station will hold it once what was sent is answered:
    // the value sent while it waits, else the stored one. An edit made before
    // that answer is judged and laid over this, never over the stored value
    // the answer is about to replace: changed back to it, it still goes.
    QString awaited(const QString &bwid, const QString &tag, const QString &stored) const;
    // The record's fields sent, laid over the record: what it shows until settled.
    void lay_over(bw_string &record, const QString &bwid) const;
    // A notice of the record as the station holds it (a notice's data, or
    // the record read again), for the field the notice names (every field,
    // with no tag; a field inside it, "edit_rs.read_only" in "edit_rs",
    // counts). It answers nothing: a value of neither the one sent nor the
    // one it was sent over, under a field on its way, is another user's,
    // to be told once the save is answered. True when the record holds a
    // field as this page sent it (the notice is of its own save, no change
    // of another's to follow).
    bool held(const QString &bwid, const bw_string &record, const QString &notice_tag = QString());
    // A notice of the connection about a save of this page: answered,
    // refused, gone unanswered (unsure) or settled. True when it was one.
    bool take_notice(const QString &type, const QString &data);
    // The station deleted the record: nothing of it waits any longer. The
    // fields that were on their way, with the values sent.
    QList<s_change> record_deleted(const QString &bwid);
    // The wait ends unanswered now.
    void time_out();
    // Forgets what waits, nothing told (a log-off).
    void clear();

signals:
    // The save has its answer: every field sent is held (confirmed), or it
    // was refused (why: the station's words) or never answered (why empty),
    // `unanswered` the fields whose answer did not come, and `bases` the
    // stored value each of them was sent over.
    void answered_signal(bool confirmed, const QList<s_change> &unanswered, const QList<s_change> &bases,
                         const QString &why);
    // Before the answer: the fields held as sent whose other user's value
    // the save replaced, for the page to tell (never settled silently).
    void overtaken_signal(const QList<bw_save_answer::s_overtaken> &fields);
    // Answered fields that show the stored record from now on: the page
    // draws them again.
    void settled_signal(const QList<s_change> &fields);
    // A save began or ended waiting for its answer: what shows a save in
    // flight is drawn again.
    void waiting_changed_signal();

private:
    QString command;
    // Of the fields sent, those answered, waiting for the station's data.
    QList<s_change> answered;
    // The fields of the save whose message is given, as it sent them, while
    // it is on its way; false when no such save is.
    bool take_save(const QString &message, QList<s_change> &fields);
    // A save's fields still waiting for that save (not sent again since
    // with another value, not kept, not answered).
    QList<s_change> still_waiting(const QList<s_change> &fields) const;
    void settle(const QList<s_change> &fields);
    void end_fields(const QList<s_change> &fields, const QString &why);
    void finish_if_answered();
    // Fields whose other user's value the user's save replaced, if the save
    // was made: told once it is answered.
    QList<s_overtaken> replaced_candidates;
    void tell_replaced();
    void drop_candidates(const QString &bwid, const QString &tag);
    // The stored value each field waiting for its answer was sent over.
    QList<s_change> bases;
    // The fields whose wait ran out unanswered, with the values sent; a field
    // leaves once sent again, or once the station holds what was sent.
    QList<s_change> unanswered_sent;
    // The rule that finds the fields of the save on its way that the station
    // changed to a value of neither the user's nor the one sent over.
    bw_overtaken overtaken;
    // Of the fields sent, those the connection keeps for a later session.
    QList<s_change> kept;
    // Each save on its way as it went, with its fields, until it is
    // answered, refused, kept or told unsure, or its wait ends.
    QList<std::pair<QString, QList<s_change>>> on_its_way;
    // Each save answered, with the fields it answered, until the station's
    // data after it has been read.
    QList<std::pair<QString, QList<s_change>>> awaiting_data;
    static int &unattended_depth()
    {
        static int depth = 0;
        return depth;
    }
};

#endif
