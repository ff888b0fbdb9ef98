#ifndef BW_SAVES_IN_FLIGHT_H
#define BW_SAVES_IN_FLIGHT_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

#include "core/text/bw_records.h"
#include "core/text/bw_string.h"

// The saves a page or the exam editor has sent and the station has not yet
// settled, in the order they went: one form for all of them.
//
// Each save is its fields, the value each was sent over (the value the
// previous save of that field still here sent, else the stored one), the
// request it went as (its message, as the connection names it in its
// notices) and its state. A save is answered, refused, unsure (its answer
// will never come) or kept for a later session by the connection's notice of
// its own request only, in the order the station answers; never by a data
// notice, a sync or a value that looks alike. Answered, it stays until the
// station's data after that answer has been read (settled): until then its
// fields show the value sent.
//
// What a field shows is the stored record with the saves laid over it in
// order, and the owner's pending change over them. A refused or unsure save
// hands back exactly the fields no later save of the same field supersedes,
// each over the base it now stands on; a later save's answer settles the
// earlier saves of its fields. A data notice of a value one of the user's
// saves sent is the user's own, never another user's.
class bw_saves_in_flight
{
public:
    enum e_state { st_waiting, st_answered, st_kept };
    enum e_event { ev_none, ev_answered, ev_refused, ev_unsure, ev_kept, ev_settled };

    struct s_field
    {
        QString bwid;
        QString tag;
        QString value;  // as sent
        QString base;   // what the station was to hold of it when it went
        // Another user's value the station took under it while it was on
        // its way (null when none was heard).
        QString theirs;
    };

    struct s_save
    {
        quint64 number = 0;
        QByteArray request;  // the message's digest
        e_state state = st_waiting;
        QList<s_field> fields;
        // Fields whose record (or object) was deleted while the save was on its way.
        QList<s_field> gone;
    };

    // What a notice of the connection did to the saves.
    struct s_outcome
    {
        e_event event = ev_none;
        quint64 number = 0;
        // Answered: the fields the station holds as sent from now on.
        QList<s_field> answered;
        // Settled: the fields that show the stored record from now on.
        QList<s_field> settled;
        // Refused or unsure: the fields that are the owner's pending change
        // again, each with the value sent and the base it now stands on.
        QList<s_field> put_back;
        // Refused or unsure: the fields a later save of the same field has
        // taken over; nothing of them comes back.
        QList<s_field> superseded;
        // Fields of records or objects deleted while the save was on its way.
        QList<s_field> gone;
        // The station's words of a refusal.
        QString why;
    };

    // Another user's value of a field that the user's save replaced at the
    // station: told once the save is answered.
    struct s_replaced
    {
        QString bwid;
        QString tag;
        QString theirs;
        QString mine;
    };

    // What a data notice of a field is to the saves.
    enum e_heard {
        hd_none,       // no save holds the field
        hd_own,        // a value one of the user's saves sent
        hd_unchanged,  // the value the first save was sent over: nothing new
        hd_other       // another user's value
    };

    using stored_finder = std::function<QString(const QString &bwid, const QString &tag)>;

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

    // The request's identity as kept here: its message's digest (a message
    // may carry pictures whole).
    static QByteArray identity(const QString &message);
    // The tags an entry of a queue lists.
    static QStringList tags_of(const s_change &change);

    // The queue goes as this message: each field over what the station is to
    // hold of it then. The save's number.
    quint64 add(const QString &message, const QList<s_change> &queue, const stored_finder &stored);

    // A notice of the connection (bw_request_answer's kinds, and the kept
    // notice): what it did, one outcome per save it ended (an unsure notice
    // may end several); empty when it was of no save here.
    QList<s_outcome> take_notice(const QString &type, const QString &data);
    // The same, one event at a time.
    s_outcome answer(const QString &message);
    s_outcome refuse(const QString &message, const QString &why);
    s_outcome unsure(const QString &message);
    s_outcome keep(const QString &message);
    s_outcome settle(const QString &message);

    // The station holds `now` of the field (a data notice, or the record
    // read again). A value of one of the user's saves is theirs; another
    // value under a save on its way is another user's, told as replaced
    // once the save that replaced it is answered.
    e_heard heard(const QString &bwid, const QString &tag, const QString &now);
    // The same for every field the saves hold of the record that a notice of
    // `notice_tag` names (all of them with none; a field inside the tag or
    // the tag inside a field, "edit_rs.read_only" and "edit_rs", counts).
    // Whether the record holds a value of one of the user's saves.
    bool heard_record(const QString &bwid, const bw_string &record, const QString &notice_tag = QString());
    // The replaced values that are due to be told (their save answered), taken.
    QList<s_replaced> take_replaced();

    // The latest value a save here sent the field with.
    bool sent_value(const QString &bwid, const QString &tag, QString &value) const;
    // The field as the station will hold it once the saves here are answered:
    // the latest value sent, else the stored one. An edit is laid over this.
    QString awaited(const QString &bwid, const QString &tag, const QString &stored) const;
    // The record's fields sent, laid over the record in order.
    void lay_over(bw_string &record, const QString &bwid) const;
    // Whether a save here sent the field with exactly this value.
    bool sent_with(const QString &bwid, const QString &tag, const QString &value) const;
    // Whether a save here holds a field of the record.
    bool holds_record(const QString &bwid) const;
    // Every field a save here holds, its latest value each.
    QList<s_change> fields() const;
    // Whether a save waits for its answer in this session (a kept one does not).
    bool waiting() const;
    bool empty() const { return saves.isEmpty(); }
    const QList<s_save> &list() const { return saves; }

    // The record was deleted: nothing of it waits any longer. The fields of
    // it that were still waiting for their answer, to be told.
    QList<s_field> record_deleted(const QString &bwid);
    // The same for the fields of the record whose tags begin with the prefix
    // (an object's, "bw_object-3.").
    QList<s_field> fields_deleted(const QString &bwid, const QString &prefix);

    // A field whose answer never came, with the value sent: it may be at the
    // station, and goes again only by the user's own save.
    bool unsure_value(const QString &bwid, const QString &tag, const QString &value) const;
    bool holds_unsure(const QList<s_change> &queue) const;
    // What of the queue does not go on a save the user did not ask for: each
    // field the station may hold already, taken out of the queue.
    QList<s_change> hold_back(QList<s_change> &queue) const;

    // The fields put back laid into the owner's pending queue. A field the
    // queue holds already keeps the newer edit (listed in `newer`); one the
    // station holds, or will once the saves still here are answered, as it
    // was sent needs no change; the others are pending again (listed in
    // `pending`).
    struct s_pended
    {
        QList<s_field> pending;
        QList<s_field> newer;
    };
    s_pended pend_again(QList<s_change> &queue, const QList<s_field> &put_back, const stored_finder &stored) const;

    // Whether a field put back meets another user's value: one heard under
    // it while it was on its way, or the station holding another value than
    // the one it was sent over and none the user sent (the user's saves
    // still here laid over what is stored).
    bool in_conflict(const s_field &put_back, const stored_finder &stored) const;

    // Forgets every save, nothing told (a log-off).
    void clear();

private:
    QList<s_save> saves;
    quint64 last_number = 0;
    // Another user's value heard under a field on its way, by field.
    QHash<QString, QString> under;
    // Another user's value that a save of the user then replaced, by field,
    // with the number of the save whose value came back after it.
    struct s_candidate
    {
        s_replaced field;
        quint64 number = 0;
        bool ready = false;  // its save answered
    };
    QList<s_candidate> candidates;
    // The values the user sent of each field since its saves last all came
    // to an end: any of them the station holds is the user's own.
    QHash<QString, QStringList> own_values;
    // Whether a save here, or a mark of one whose answer never came, holds the field.
    bool field_in_flight(const QString &bwid, const QString &tag) const;
    // Fields whose answer never came, with the values sent: the station may
    // hold any of them until a notice of the very value says it does.
    QList<s_field> unsure_marks;

    static QString key(const QString &bwid, const QString &tag);
    qsizetype find(const QByteArray &request, e_state state) const;
    // Whether a save after the one at `at` holds the field.
    bool later_holds(qsizetype at, const QString &bwid, const QString &tag) const;
    s_outcome end(qsizetype at, e_event event, const QString &why);
    void drop_field_state(const QString &bwid, const QString &tag);
    static int &unattended_depth()
    {
        static int depth = 0;
        return depth;
    }
};

#endif
