#ifndef BW_DATE_FORMATS_H
#define BW_DATE_FORMATS_H

#include <QString>

#include "core/text/bw_string.h"

// The station's date formats from its settings, or ours where they hold
// none: a moment written with an empty format is an empty text, so a label,
// a card or a version's name would show nothing.
namespace bw_date_formats {

// The one form of a day that every date field shows and edits and every day
// the editor writes out beside one: the station's log tables and change
// histories read this way, and it reads alike in every language and order
// of day and month.
inline const QString day = QStringLiteral("yyyy-MM-dd");

inline QString fallback(const QString &key)
{
    if (key == QLatin1String("date_format_short"))
        return day;
    if (key == QLatin1String("date_format_time_only"))
        return QStringLiteral("hh:mm");
    if (key == QLatin1String("date_format_long_no_day"))
        return QStringLiteral("d MMMM yyyy, hh:mm");
    return QStringLiteral("dddd d MMMM yyyy, hh:mm");
}

inline QString of(const bw_string &settings, const QString &key)
{
    const QString format = settings.get_string(key);
    return format.trimmed().isEmpty() ? fallback(key) : format;
}

}  // namespace bw_date_formats

#endif
