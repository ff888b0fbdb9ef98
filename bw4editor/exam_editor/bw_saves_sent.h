#ifndef BW_SAVES_SENT_H
#define BW_SAVES_SENT_H

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include "bw4editor/scene/bw_scene_types.h"
#include "core/text/bw_records.h"

// An object of a screen as the author knew it before a notice took it away:
// its words, and its kind, whose panel named its fields.
struct s_object_known
{
    QString words;
    e_bwob kind = bwob_none;
};

// The exam editor's saves on their way to the station, a list: a save made
// while another waits for its answer is one of its own. Each is named by its
// message as it went to the connection and settled by its own answer only
// (answered, refused, never to be answered, kept for a later session), never
// by a notice whose value looks like the one sent. An answered save stays
// until the station's data after it has been read: until then its fields
// show the value sent.
class bw_saves_sent
{
public:
    struct s_save
    {
        // The message's digest: a message carries its pictures whole.
        QByteArray identity;
        QList<s_change> changes;  // the fields it sent
        QList<s_change> bases;    // the value each was sent over
        // The fields another author's value reached the station under.
        QSet<QString> overtaken;
        // Fields of objects deleted while it was on its way, by object: a
        // refusal has nothing of them to put back, only to tell.
        struct s_gone
        {
            QString bwid;
            QString object_id;
            s_object_known object;  // as the author knew it
            QStringList tags;
        };
        QList<s_gone> gone;
        bool answered = false;
    };

    static QByteArray identity(const QString &message);
    static QString field_key(const QString &bwid, const QString &tag);

    // bases: what the station was to hold of each field when it went: the
    // value an earlier save still here sent, else the stored one.
    void add(const QString &message, const QList<s_change> &changes, const QList<s_change> &bases);
    // The first save not yet answered with this message, marked answered.
    bool answer(const QString &message, s_save &save);
    // The first save with this message, taken out of the list: one still
    // waiting (refused, never to be answered, kept), or an answered one
    // (its data read).
    bool take(const QString &message, bool answered, s_save &save);
    // The latest value a save still here sent the field with.
    bool sent_value(const QString &bwid, const QString &tag, QString &value) const;
    // Whether a save still here sent the field with this value: the
    // station's notice of it is the author's own, never a conflict.
    bool sent_with(const QString &bwid, const QString &tag, const QString &value) const;
    // Another author's value of the field reached the station while these
    // saves of it were on their way.
    void heard_other(const QString &bwid, const QString &tag);
    // Whether a save waits for its answer.
    bool isEmpty() const;
    bool holds_any() const { return !saves.isEmpty(); }
    // A record deleted: its fields wait for nothing.
    void forget(const QString &bwid);
    // An object of the record deleted: its fields sent are answered or
    // refused for nothing, as the object is no longer there to hold them.
    void forget_object(const QString &bwid, const QString &object_id, const s_object_known &object);
    void clear() { saves.clear(); }
    // Every field sent, in the order sent.
    operator QList<s_change>() const;

private:
    QList<s_save> saves;
};

#endif
