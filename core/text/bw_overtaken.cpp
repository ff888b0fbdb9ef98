/*
 * Follows the fields of a sent save until the station holds them, so that values of other users
 * which the save replaced can be told. start records for a field both the value sent and its base,
 * the value it went over. heard compares the station's value with the two, parks a foreign one in
 * under and moves it to replaced once the sent value arrives; take_replaced then hands it out. The
 * lists sent and bases name the same fields, so they are filled and withdrawn together.
 */
#include "core/text/bw_overtaken.h"

#include <QDateTime>

#include <utility>

void bw_overtaken::start(const QList<s_change> &queue, const stored_finder &stored)
{
    // The length of the list text is more than the tags it can name, so listed_tags is not cut
    // short by the bound.
    for (const s_change &change : queue)
        for (const QString &tag : bw_change_queue::listed_tags(change.change_list, int(change.change_list.size()))) {
            QString base;
            if (!bw_change_queue::queued_value(bases, change.bwid, tag, base))
                bw_change_queue::add(bases, change.bwid, tag, stored ? stored(change.bwid, tag) : QString());
            bw_change_queue::add(sent, change.bwid, tag, change.change_data.get_string(tag));
        }
}

bool bw_overtaken::heard(const QString &bwid, const QString &tag, const QString &now)
{
    QString value;
    QString base;
    if (!bw_change_queue::queued_value(sent, bwid, tag, value) || !bw_change_queue::queued_value(bases, bwid, tag, base))
        return false;
    const auto of_field = [&](const s_field &field) { return field.bwid == bwid && field.tag == tag; };
    // Tested before the base, so a value sent equal to its base counts as answered.
    if (holds_sent(now, value)) {
        bw_change_queue::withdraw(sent, bwid, tag);
        bw_change_queue::withdraw(bases, bwid, tag);
        for (const s_field &field : std::as_const(under))
            if (of_field(field))
                replaced.append({bwid, tag, field.station, value});
        under.removeIf(of_field);
        return true;
    }
    // The earlier foreign value goes first, which keeps one entry at most per field: after X and
    // then Y, under holds Y.
    under.removeIf(of_field);
    // The value it was sent over again: nothing stands between them now.
    if (!holds_sent(now, base))
        under.append({bwid, tag, now, value});
    return false;
}

QList<bw_overtaken::s_field> bw_overtaken::take_replaced()
{
    return std::exchange(replaced, {});
}

void bw_overtaken::forget(const QString &bwid, const QString &tag)
{
    if (bwid.isEmpty()) {
        sent.clear();
        bases.clear();
        under.clear();
        return;
    }
    if (!tag.isEmpty()) {
        bw_change_queue::withdraw(sent, bwid, tag);
        bw_change_queue::withdraw(bases, bwid, tag);
        under.removeIf([&](const s_field &field) { return field.bwid == bwid && field.tag == tag; });
        return;
    }
    sent.removeIf([&](const s_change &change) { return change.bwid == bwid; });
    bases.removeIf([&](const s_change &change) { return change.bwid == bwid; });
    under.removeIf([&](const s_field &field) { return field.bwid == bwid; });
}

QDate bw_overtaken::read_date(const QString &text)
{
    const QString plain = text.trimmed();
    // A form must match the whole text, so 20240105 followed by a time fails the first and is read
    // by the second. Slashes are read day first: 05/01/2024 is 5 January.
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

bool bw_overtaken::holds_sent(const QString &held, const QString &sent)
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
    // Two invalid dates compare equal, so without the validity test two texts that are no dates
    // would match.
    return sent_date.isValid() && read_date(held) == sent_date;
}
