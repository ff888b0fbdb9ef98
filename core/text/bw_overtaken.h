#ifndef BW_OVERTAKEN_H
#define BW_OVERTAKEN_H

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

#include "core/text/bw_records.h"

// A save's fields between their sending and the station's answer, as far as
// another user's change of them goes. The station keeps no record version:
// it takes a change another editor made after this one last heard from it,
// then this save's, the last winning. A notice that brings a field waiting
// for its answer to a value of neither the user's nor the one it was sent
// over is that other change; once the station holds the user's value, the
// field is one whose other value the save replaced, to be told, never
// settled silently. One rule for every save that waits for its answer: the
// pages' and the exam editor's.
class bw_overtaken
{
public:
    // A field another user's change reached the station under while the
    // user's value was on its way.
    struct s_field
    {
        QString bwid;
        QString tag;
        QString station;  // the other user's value, which the save replaced
        QString sent;     // the user's value, which the station holds now
    };

    // The queue is on its way: each field waits for its answer with the
    // value sent, over stored(bwid, tag), the value the station held as far
    // as this editor knew. A field sent again before its answer was still
    // sent over the first.
    using stored_finder = std::function<QString(const QString &bwid, const QString &tag)>;
    void start(const QList<s_change> &queue, const stored_finder &stored);
    // The station holds `now` of the field (a notice, or the record read
    // again). True when it holds the value sent: the field is answered, and
    // the other user's value that came under it, if one did, is replaced. A
    // value of neither is another user's, kept until then.
    bool heard(const QString &bwid, const QString &tag, const QString &now);
    bool waiting() const { return !sent.isEmpty(); }
    // The answered fields whose other user's value the save replaced since
    // last asked, taken.
    QList<s_field> take_replaced();
    // What waits for its answer is forgotten, with what came under it: a
    // refused or unanswered save (the field, or every field of bwid, or every
    // one with none), a deleted record, a log-off. The fields already
    // answered stay to be told.
    void forget(const QString &bwid = QString(), const QString &tag = QString());

    // Whether the station holds a field as a save sent it: the same text, or
    // the same in the station's own form of it (another case, other spaces, a
    // date written another way). A save is matched to its answer by what the
    // station holds after it, not by the letters sent: a station that stores
    // "Smith" for "smith" has answered it. A value of markup (a list, a
    // record) is held only as it was sent.
    static bool holds_sent(const QString &held, const QString &sent);
    // A date as a station may store it: ours ("20240105", with a time after it
    // or not), or the forms a station writes ("2024-01-05", "05/01/2024").
    static QDate read_date(const QString &text);

private:
    QList<s_change> sent;
    // The stored value each field waiting was sent over.
    QList<s_change> bases;
    // The other user's values heard under the fields still waiting.
    QList<s_field> under;
    QList<s_field> replaced;
};

#endif
