/*
 * Holds the user's type, own record and settings, and keeps them current. log_on() sets them
 * without a signal, follow() applies the station's notices to them tag by tag, and clear() returns
 * to an empty asker. The log-on as given is kept apart from the current state, so that a repeated
 * log-on can be told from a new one.
 */
#include "bw4editor/pages/bw_own_rights.h"

#include "core/text/bw_records.h"

namespace {
const int max_tags = 500;
}

bw_own_rights::bw_own_rights(QObject *parent) : bw_station_contact(parent)
{
}

bw_own_rights *bw_own_rights::of(QWidget *page, QObject *parent)
{
    // Only direct children count, so a holder deeper in the tree, such as another page's own, is
    // not picked up.
    if (parent)
        if (auto *shared = parent->findChild<bw_own_rights *>(QString(), Qt::FindDirectChildrenOnly))
            return shared;
    return new bw_own_rights(page);
}

bool bw_own_rights::read_only() const
{
    return now.own.get_int(QStringLiteral("edit_rs.read_only"), 0) == 1;
}

void bw_own_rights::log_on(int type, const QString &own, const QString &settings)
{
    now.settings.text = settings;
    regain_contact();
    // Compared with what was given, not with now.own, which follow() may have changed since. The
    // settings were already taken above, so they are renewed even by a repeated log-on.
    if (type == given_type && own == given_own)
        return;
    given_type = type;
    given_own = own;
    now.type = type;
    now.own.text = own;
}

void bw_own_rights::page_log_on(const QObject *page, int type, const QString &own, const QString &settings)
{
    if (parent() == page)
        log_on(type, own, settings);
}

void bw_own_rights::clear()
{
    now = bw_page_rules::s_asker();
    given_own.clear();
    given_type = -1;
    regain_contact();
}

void bw_own_rights::follow(const QStringList &tables, const QStringList &notices)
{
    const QString own_id = now.own.get_string(QStringLiteral("bwid"));
    // Compared at the end, so several notices give one signal, and notices that change nothing
    // give none.
    const bw_page_rules::s_asker before = now;
    const qsizetype count = qMin(tables.size(), notices.size());
    for (qsizetype i = 0; i < count; ++i) {
        const bool settings = tables.at(i) == QLatin1String("settings");
        if (!settings && tables.at(i) != QLatin1String("users"))
            continue;
        const bw_string notice(notices.at(i));
        // Without a known own id no user notice can be matched, so none is applied.
        if (!settings && (own_id.isEmpty() || notice.get_string(QStringLiteral("bwid")) != own_id))
            continue;
        bw_string &target = settings ? now.settings : now.own;
        const bw_string changed(notice.get_string(QStringLiteral("data_changed")));
        for (const QString &tag :
             bw_change_queue::listed_tags(notice.get_string(QStringLiteral("tags_changed")), max_tags)) {
            // "create" carries the whole record, which replaces the text at once; the remaining
            // tags have nothing to add.
            if (tag == QLatin1String("create")) {
                target.text = changed.text;
                break;
            }
            // A deleted own record ends the session at the connection.
            if (tag == QLatin1String("delete_record"))
                break;
            target.set(tag, changed.get_string(tag));
        }
        // A record without "user_type" keeps the type it had.
        if (!settings)
            now.type = int(now.own.get_int(QStringLiteral("user_type"), now.type));
    }
    if (now.type != before.type || now.own.text != before.own.text || now.settings.text != before.settings.text)
        emit changed_signal();
}
