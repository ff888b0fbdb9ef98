#ifndef BW_SAVE_WAIT_H
#define BW_SAVE_WAIT_H

// How long a page's save waits for the station's answer to it before the user
// is told it is not confirmed. The station answers a save by the data it
// changed, and that may come only with the connection's next sync: the
// request's own time-out, then a sync interval, then that sync's time-out.
// Told sooner, a save the station holds would be reported as lost.
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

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
    if (type != QLatin1String("unsure_changes") || command.isEmpty())
        return 0;
    return int(data.count(bw_string::element(QStringLiteral("cmd"), command)));
}

// A date as a station may store it: ours ("20240105", with a time after it
// or not), or the forms a station writes ("2024-01-05", "05/01/2024").
inline QDate read_date(const QString &text)
{
    const QString plain = text.trimmed();
    for (const char *form : {"yyyyMMdd", "yyyyMMddhhmmss", "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss",
                             "dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy"}) {
        const QString format = QLatin1String(form);
        const QDate date = format.contains(QLatin1Char('h')) ? QDateTime::fromString(plain, format).date()
                                                             : QDate::fromString(plain, format);
        if (date.isValid())
            return date;
    }
    return QDate();
}

// Whether the station holds a field as a save sent it: the same text, or
// the same in the station's own form of it (another case, other spaces, a
// date written another way). A save is matched to its answer by what the
// station holds after it, not by the letters sent: a station that stores
// "Smith" for "smith" has answered it, and nothing is sent a second time.
// A value of markup (a list, a record) is held only as it was sent.
inline bool holds_sent(const QString &held, const QString &sent)
{
    if (held == sent)
        return true;
    if (held.contains(QLatin1Char('<')) || sent.contains(QLatin1Char('<')))
        return false;
    const auto plain = [](const QString &text) {
        QString folded = text.toCaseFolded();
        folded.removeIf([](QChar c) { return c.isSpace(); });
        return folded;
    };
    if (plain(held) == plain(sent))
        return true;
    const QDate sent_date = read_date(sent);
    return sent_date.isValid() && read_date(held) == sent_date;
}

}  // namespace bw_save_wait

#endif
