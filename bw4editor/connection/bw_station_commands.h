#ifndef BW_STATION_COMMANDS_H
#define BW_STATION_COMMANDS_H

#include <QSet>
#include <QString>

// Every command the editor sends a station, by name, whichever page or road
// builds it: the stand-in station of the tests is asked each of them, so
// that it never lags the editor. A command sent that is not here is logged
// as the fault it is.
namespace bw_station_commands {
inline const QSet<QString> &all()
{
    static const QSet<QString> names = {
        QStringLiteral("database_log_on"),
        QStringLiteral("server_log_on"),
        QStringLiteral("log_off"),
        QStringLiteral("stay_alive"),
        QStringLiteral("send_whole_database"),
        QStringLiteral("sync_database"),
        QStringLiteral("send_pack"),
        QStringLiteral("send_status_info"),
        QStringLiteral("send_change_history"),
        QStringLiteral("send_user_activity"),
        QStringLiteral("db_settings_change"),
        QStringLiteral("editor_users_change"),
        QStringLiteral("editor_user_groups_change"),
        QStringLiteral("editor_accounts_change"),
        QStringLiteral("editor_content_change"),
        QStringLiteral("editor_new_users"),
        QStringLiteral("editor_new_user_groups"),
        QStringLiteral("editor_new_accounts"),
        QStringLiteral("editor_new_content"),
        QStringLiteral("editor_c_edit_change"),
        QStringLiteral("editor_c_edit_create_screen"),
        QStringLiteral("editor_c_edit_upload_part"),
        QStringLiteral("editor_c_edit_new_version_settings"),
        QStringLiteral("editor_content_download"),
        QStringLiteral("editor_get_user_results"),
        QStringLiteral("editor_log_request"),
        QStringLiteral("report_request"),
        QStringLiteral("email_user_details"),
        QStringLiteral("amend_result"),
        QStringLiteral("cancel_resurrect_result"),
        QStringLiteral("force_pause"),
        QStringLiteral("force_finish"),
        QStringLiteral("set_server_reject_message"),
    };
    return names;
}
}  // namespace bw_station_commands

#endif
