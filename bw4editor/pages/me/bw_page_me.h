#ifndef BW_PAGE_ME_H
#define BW_PAGE_ME_H

#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include "bw4editor/pages/bw_own_rights.h"
#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/pages/me/bw_result_display.h"
#include "bw4editor/pages/me/bw_server_display.h"
#include "bw4editor/pages/me/bw_splitter_panel.h"
#include "bw4editor/pages/me/bw_system_bars.h"
#include "bw4editor/pages/me/bw_user_display.h"
#include "bw4editor/widgets/bw_splitter.h"
#include "core/store/bw_table.h"
#include "core/text/bw_records.h"
#include "core/text/bw_string.h"

// The home page, the first page of every dock: a logo while logged off, the
// progress of the database download during a log-on, and once logged on the
// main screen: a button per page the user may open, the log-on and version
// lines, and panels that watch the station (attempts in progress and paused,
// logged-on users, servers, activity). Its operations are spread over topic
// files: frame, main screen, settings, results, users and servers, station
// data and status information.
class bw_page_me : public QScrollArea
{
    Q_OBJECT

public:
    // The tables whose records the page shows (the users a session is named
    // from); the dock hands it their notices.
    static inline const QStringList shown_tables{"users"};
    static const char *const editor_version;       // "4.0.700", shown without its trailing zeros
    static const int request_time_out = 20000;     // ms, for the page's station requests
    static const int most_results = 1000;          // read from one reply, per list
    static const int most_users = 1000;
    static const int most_servers = 60;
    static const int most_databases = 60;
    static const int most_help_links = 20;
    static const int pulse_interval = 20;          // ms per step of an activity sweep
    static const int pulse_steps = 6;
    static const int progress_range = 300;         // of the log-on download
    static const int result_progress_range = 10000;  // hundredths of a percent

    bw_string connection_record;
    QString connection_name;
    // The pages the dock offers the user now, drawn by the dock from the own
    // rights; the buttons follow it (offer_pages).
    QStringList page_list;
    // The logged-on user's rights as the rights gate reads them, shared by the
    // dock's pages: the own type, record and the station's settings as they
    // stand now. The page keeps no copy of them: every title, name, panel and
    // rule of the page reads them here.
    QPointer<bw_own_rights> own_rights;
    // The station's users as the connection holds them: a session names its
    // user from there when it carries no name of its own.
    QPointer<bw_table> station_users;
    QString station_address;
    // Contact with the station was lost and the log-on has not come back:
    // what the page shows is as it was last heard, and it says so.
    bool contact_lost = false;
    // The station's status information has been asked for and not yet heard.
    bool status_asked = false;
    // The station's last word on its sessions listed one whose user nothing
    // here named, left unlisted until the user's record comes.
    bool unnamed_session = false;
    QPointer<QWidget> view;
    QPointer<QVBoxLayout> view_layout;
    QPointer<bw_splitter> splitter;
    QString own_service_name;
    QPointer<QProgressBar> log_on_progress_bar;
    QPointer<QLabel> log_on_progress_label;
    QPointer<QLabel> log_on_label;
    bw_string page_spec;
    QList<bw_result_display> live_results;
    QList<bw_result_display> paused_results;
    bw_splitter_panel live_panel;
    bw_splitter_panel paused_panel;
    bw_splitter_panel users_panel;
    bw_splitter_panel status_panel;
    bw_splitter_panel system_panel;
    QList<bw_user_display> user_displays;
    QList<bw_server_display> server_displays;
    bw_user_display user_heading;
    bw_server_display server_heading;
    QStringList exam_status_list;
    QStringList logged_on_list;
    QStringList platform_list;
    QStringList agent_list;
    QString date_format_long_no_day;
    QString date_format_time_only;
    int force_finish_level;
    bw_system_bars system_bars;

    bw_page_me(QWidget *parent, QString spec);

    // Frame
    void create_view();
    void delete_view();
    void display_logo();
    void show_connection_progress();
    void hide_connection_progress();

    // Main screen
    void display_main_screen();
    // The pages the user may open now: a shown main screen changes its
    // buttons at once.
    void offer_pages(const QStringList &pages);

    // Settings and log-on state
    // The station's settings, the own type, account and service as the own
    // rights hold them now.
    const bw_string &settings() const;
    int own_type() const;
    QString own_account() const;
    QString own_service() const;
    // A user type's title as the station's settings now name it.
    QString role_title(qint64 type) const;
    void update_db_settings(QString settings);
    void update_log_on_info();
    // The one road of every value the page draws from the own rights (the
    // log-on line, the titles of the users' lines, the account rule, the
    // force buttons): the log-on and every change of the station's settings
    // or of the own record pass it.
    void draw_own_rights();
    // Says contact with the station is lost, until the page is cleared for
    // the next log-on.
    void show_contact_lost();
    void enforce_force_finish_privilege();
    void clear();

    // Results
    bw_result_display create_results_display(bw_string data, QPointer<QWidget> panel_widget, bool live);
    int update_results_display(bw_result_display &display, bw_string data, bool live);
    void display_result_bar(bw_result_display &display, bw_splitter_panel &panel, int row);
    void create_pause_and_finish_buttons(bw_result_display &display, QPointer<QWidget> parent, bw_string data);
    void remove_result(bw_result_display display);
    QString get_relative_date(QString stamp);

    // Users and servers
    // A session's name: the first and last name of its user's record where
    // it is held here (the own record for the own session, the users table's
    // for another); else the session's own; else the record's username; else
    // the session's.
    QString session_name(const bw_string &session) const;
    // The record of a session's user where it is held here: the own record
    // for the own session, the users table's for another; else empty.
    bw_string session_user(const bw_string &session) const;
    bw_user_display create_user_display(bw_string data);
    void update_user_display(bw_user_display display, bw_string data);
    void remove_user(bw_user_display display);
    // The station changed users: every session named from a user's record
    // is named again as the record now stands.
    void update_data(QStringList data_types, QStringList data_list);
    bw_server_display create_server_display(bw_string data);
    void update_server_display(bw_server_display display, bw_string data);
    void remove_server(bw_server_display display);

    // A tool tip that shows station text as it is, never as markup.
    static QString plain_tip(const QString &text);

signals:
    void view_change_button(QString name);
    // A help link names a topic of the editor's own help.
    void show_help_topic(QString topic);
    void msg_display(QString msg);
    void call_to_connection_signal(QString msg, int timeout);
    void live_user_info(QString bwid, QString data);
    void user_link(QString link);

public slots:
    void connection_progress(int value);
    void connection_info(QString info);
    void change_view(QString id, int type);
    void pause_exam(QString id, int type);
    void finish_exam(QString id, int type);
    void expand_contract_result(QString id, int type);
    void data_available_slot(QString type, QString data);
    void live_info_pulse();
    void user_info_pulse();
    void status_info_pulse();
    void get_live_user_info_slot(QString bwid);
    void set_no_new_log_ons_msg(QString id);
    void wrong_service_warning(QString id);

private:
    // A station's text, cut short rather than widening the page.
    static QLabel *name_label(const QString &text = QString());
    // Small enough that a button for every page fits a window 1024 wide.
    static constexpr int page_icon_width = 96;
    static constexpr int page_icon_height = 80;
    static constexpr int version_font_smaller = 2;
    static constexpr const char *logged_off_colour = "#900000";
    // The grid columns an attempt's two lines take: the name, then the bar
    // over all the others (display_result_bar).
    static constexpr int result_columns = 7;
    // Frame
    QString version_text(const QString &version) const;
    QString program_file(const QString &name) const;
    QGridLayout *make_help_links();
    void pulse(QPointer<QProgressBar> bar, QPointer<QTimer> timer);

    // Main screen
    void make_panel_frame(bw_splitter_panel &panel, const QString &heading, const char *colour);
    void make_users_table();
    void make_servers_table();
    void make_activity_bars();
    QWidget *make_buttons_pane();
    void place_user(const bw_user_display &display, int row);
    void place_server(const bw_server_display &display, int row);

    // Settings
    void refresh_results(QList<bw_result_display> &list);
    void refresh_users();
    bool may_force(const QString &bwid) const;
    // The attempt of the candidate as the page shows it, with the candidate's
    // type where the logged-on users say it: what the gate asks of a force.
    bw_string attempt_record(const QString &bwid) const;
    // The logged-on user as the rights gate reads them.
    bw_page_rules::s_asker asker() const;
    static bool is_open(const bw_result_display &display);

    // Results
    void force_request(const QString &command, const char *warning_key, const QString &id);
    // The candidate's attempt shown that a force of the kind may reach: a
    // live one, or for a finish a paused one too; null when none.
    const bw_result_display *forcible_attempt(const QString &id, bool pause) const;

    // Station data
    bool passes_account_rule(const bw_string &record) const;
    void live_result_info(const bw_string &data);
    void read_result_list(const QString &list, const QString &tag, bool live);
    void live_result_summary_update(const bw_string &data);
    void user_pause(const bw_string &data);
    void force_finish(const bw_string &data);
    void user_log_on_off(const bw_string &data, bool on);
    void ask_logged_on_users();
    void refresh_live_heading();
    void refresh_paused_heading();
    QString live_heading() const;
    QString paused_heading() const;
    // A panel's heading, said to be as last heard while contact is lost.
    QString as_heard(const QString &heading) const;
    void remove_display(QList<bw_result_display> &list, int index);
    static int find_display(const QList<bw_result_display> &list, const QString &bwid);

    // Status information
    void status_information(const bw_string &data);
    void status_users(const bw_string &data);
    void status_servers(const bw_string &data);
    void refresh_users_heading();
    QString users_heading() const;
    void refresh_status_heading();
    QString status_heading() const;
};

#endif
