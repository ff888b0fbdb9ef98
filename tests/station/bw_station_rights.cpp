// Who may ask what of the stand-in station: the logged-on user's type and
// rights from the users table, and the station's settings, as the editor's
// own checks read them. A request without the right is refused with an error
// and changes nothing, so the tests can tell the station's check from the
// editor's.
#include "bw_station.h"

namespace {
// The settings block of a user type's editor pages; empty for types below a
// tutor and for the super user, who has every page.
QString pages_block(qint64 type)
{
    switch (type) {
    case 2:
        return QStringLiteral("editor_pages.tutor_access.");
    case 3:
        return QStringLiteral("editor_pages.learning_manager_access.");
    case 4:
        return QStringLiteral("editor_pages.database_manager_access.");
    default:
        return QString();
    }
}
}  // namespace

bw_string bw_station::user_of(const s_station_session &session)
{
    const s_station_table *users = table(QStringLiteral("users"));
    return bw_string(users ? users->records.value(session.user_bwid) : QString());
}

bool bw_station::refused(s_station_request &request, bool allowed)
{
    if (allowed)
        return false;
    print(QStringLiteral("refused ") + request.command);
    request.replies << QStringLiteral("<cmd>error</cmd><explanation>Not allowed for this user: ") + request.command
                           + QStringLiteral("</explanation>");
    return true;
}

// From the force-finish level up, never one's own attempt, never read-only;
// up to a learning manager only the attempts of one's own account.
bool bw_station::may_force(const s_station_session &session, const QString &bwid)
{
    const bw_string user = user_of(session);
    const qint64 type = user.get_int(QStringLiteral("user_type"));
    const qint64 level = qMax<qint64>(2, settings.get_int(QStringLiteral("can_force_finish")));
    if (type < level || bwid == session.user_bwid || user.get_int(QStringLiteral("edit_rs.read_only")) == 1)
        return false;
    if (type > 3)
        return true;
    for (const s_station_attempt &attempt : std::as_const(attempts))
        if (attempt.bwid == bwid)
            return attempt.account_id == user.get_string(QStringLiteral("account_id"));
    return true;
}

// The page that asks must be one of the user's, and each kind of report has
// its lowest user type in the settings.
bool bw_station::may_report(const s_station_session &session, const bw_string &message)
{
    const qint64 type = user_of(session).get_int(QStringLiteral("user_type"));
    if (type < 2)
        return false;
    const QString page = message.get_string(QStringLiteral("target")) == QLatin1String("content")
                             ? QStringLiteral("content_page")
                             : QStringLiteral("analysis_page");
    if (type < 5 && settings.get_int(pages_block(type) + page) != 1)
        return false;
    const QString folder = message.get_string(QStringLiteral("folder"));
    const auto from = [&](const char *key) { return type >= settings.get_int(QLatin1String(key)); };
    if (folder == QLatin1String("questions"))
        return from("reports.show_question_analysis");
    if (folder == QLatin1String("security"))
        return from("reports.show_security_reports");
    if (folder == QLatin1String("db"))
        return from("reports.show_database_analysis");
    if (folder == QLatin1String("results") && message.get_string(QStringLiteral("suffix")) != QLatin1String("_e"))
        return from("reports.show_individual_links");
    return true;
}

// A super user, or a database manager given the settings page; never read-only.
bool bw_station::may_change_settings(const s_station_session &session)
{
    const bw_string user = user_of(session);
    const qint64 type = user.get_int(QStringLiteral("user_type"));
    if (user.get_int(QStringLiteral("edit_rs.read_only")) == 1)
        return false;
    return type == 5 || (type == 4 && settings.get_int(QStringLiteral("editor_pages.database_manager_access.database_page")) == 1);
}
