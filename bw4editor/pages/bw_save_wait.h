#ifndef BW_SAVE_WAIT_H
#define BW_SAVE_WAIT_H

// How long a page's save waits for the station's answer to it before the user
// is told it is not confirmed. The station answers a save by the data it
// changed, and that may come only with the connection's next sync: the
// request's own time-out, then a sync interval, then that sync's time-out.
// Told sooner, a save the station holds would be reported as lost.
#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "core/text/bw_overtaken.h"
#include "core/text/bw_request_answer.h"
#include "core/text/bw_string.h"

namespace bw_save_wait {

inline constexpr int sync_interval = 60000;  // the connection's stay-alive sync
inline constexpr int sync_time_out = 20000;

constexpr int wait_time(int request_time_out)
{
    return request_time_out + sync_interval + sync_time_out;
}

// Whether a reply of the station is its refusal of the command: the station
// names the command it refused in its explanation, as a whole word.
inline bool refuses(const QString &type, const QString &data, const QString &command)
{
    if (type != QLatin1String("station_error") || command.isEmpty())
        return false;
    const QRegularExpression named(QStringLiteral("\\b") + QRegularExpression::escape(command)
                                   + QStringLiteral("\\b"));
    return bw_string(data).get_string(QStringLiteral("explanation")).contains(named);
}

// How many of the changes the connection told as unsure were of the command:
// sent, and the connection went before their answer, so none will come (the
// station may hold them or not).
inline int unsure(const QString &type, const QString &data, const QString &command)
{
    if (type != QLatin1String(bw_request_answer::unsure) || command.isEmpty())
        return 0;
    return bw_request_answer::unsure_count(data, command);
}

// A date as a station may store it, and whether the station holds a field
// as a save sent it: the rule every save's answer passes (bw_overtaken).
inline QDate read_date(const QString &text)
{
    return bw_overtaken::read_date(text);
}

inline bool holds_sent(const QString &held, const QString &sent)
{
    return bw_overtaken::holds_sent(held, sent);
}

}  // namespace bw_save_wait

#endif
