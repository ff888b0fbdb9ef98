#ifndef BW_REQUEST_ANSWER_H
#define BW_REQUEST_ANSWER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/text/bw_string.h"

// What the connection tells the pages of a change they sent, by the change's
// message as it went: the connection matches every reply to the request it
// answers, so a page's save is settled by these notices only, never by a
// notice of the data, a sync or a value that looks alike. A page that has
// several saves of one message on their way takes them in order, as the
// station answers them.
namespace bw_request_answer {

// The station answered the change: it holds it. Data: the message.
inline const char *const answered = "request_answered";
// The station refused the change: nothing of it was made. Data: the
// station's explanation and the message (refused_data).
inline const char *const refused = "request_refused";
// Changes that left this computer and whose answer will not come (their
// connection went): the station may hold them or not; never sent again.
// Data: each message (unsure_data).
inline const char *const unsure = "unsure_changes";
// The station's data after the answer has been read: what a field answered
// shows from now on is the stored record. Data: the message.
inline const char *const settled = "request_settled";

inline const QString explanation_tag = QStringLiteral("explanation");
inline const QString unsure_tag = QStringLiteral("unsure_request");

inline QString refused_data(const QString &message, const QString &why)
{
    return bw_string::element(explanation_tag, why) + message;
}

// The message and the explanation of a refusal's data.
inline bool read_refused(const QString &data, QString &message, QString &why)
{
    const QString start = QLatin1Char('<') + explanation_tag + QLatin1Char('>');
    const QString end = QStringLiteral("</") + explanation_tag + QLatin1Char('>');
    if (!data.startsWith(start))
        return false;
    const qsizetype close = data.indexOf(end, start.size());
    if (close < 0)
        return false;
    why = data.mid(start.size(), close - start.size());
    message = data.mid(close + end.size());
    return true;
}

// The messages travel as Base64: they are tagged text themselves, and may
// hold any tag.
inline QString unsure_data(const QStringList &messages)
{
    QString data;
    for (const QString &message : messages)
        data += bw_string::element(unsure_tag, QString::fromLatin1(message.toUtf8().toBase64()));
    return data;
}

inline QStringList unsure_messages(const QString &data)
{
    QStringList messages;
    const bw_string list(data);
    long long position = 0;
    for (;;) {
        const QString one = list.get_from_list(position, unsure_tag);
        if (one.isEmpty())
            break;
        messages << QString::fromUtf8(QByteArray::fromBase64(one.toLatin1()));
    }
    return messages;
}

// How many of the unsure changes were of the command.
inline int unsure_count(const QString &data, const QString &command)
{
    int count = 0;
    for (const QString &message : unsure_messages(data))
        if (bw_string(message).get_string(QStringLiteral("cmd")) == command)
            ++count;
    return count;
}

}  // namespace bw_request_answer

#endif
