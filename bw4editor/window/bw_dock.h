#ifndef BW_DOCK_H
#define BW_DOCK_H

#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSize>
#include <QStackedWidget>
#include <QString>
#include <QStringList>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/pages/analysis/bw_page_analysis.h"
#include "bw4editor/pages/bw_own_rights.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/pages/database/bw_page_database.h"
#include "bw4editor/pages/me/bw_page_me.h"
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/window/bw_message.h"
#include "bw4editor/window/bw_page_help.h"
#include "bw4editor/window/bw_page_logs.h"
#include "bw4editor/window/bw_progress_window.h"
#include "core/text/bw_string.h"

// One page of a dock as its view list offers it.
struct s_view_pair
{
    QString name;   // the page's object name
    QString title;
    QIcon icon;
};

// One panel of the main window that shows the pages of one connection at a
// time: it builds the pages, wires the chosen connection to them, decides
// which of them are offered and hands them their settings and data changes.
class bw_dock : public QDockWidget
{
    Q_OBJECT

public:
    static const int close_retry_delay = 500;
    static const int progress_range = 300;
    static const int list_minimum_characters = 10;  // what the two lists keep in a narrow window
    // What every page is given after its own texts, from the editor's texts.
    static QString shared_page_texts(const bw_string &specification);

    QString current_connection_id;
    QString shown_log_on;  // what the pages were last given; the same again is not handed out again
    QString shown_session;  // the same, but for the settings
    bool pages_kept_after_loss = false;  // the pages stay as they were since contact was lost
    QPushButton *connection_button;
    QPointer<bw_page_content> content_page;
    QPointer<QComboBox> connection_list;
    QPointer<bw_progress_window> progress_window;
    bw_string specification;
    QList<bw_connect *> connections;
    qint16 current_connection_index;
    QPointer<QWidget> central_widget;
    QPointer<bw_page_me> home_page;
    QPointer<bw_page_users> users_page;
    QPointer<bw_page_user_groups> user_groups_page;
    QPointer<bw_page_accounts> accounts_page;
    QPointer<bw_page_analysis> reports_page;
    QPointer<bw_page_database> database_page;
    QPointer<bw_page_logs> logs_page;
    QPointer<bw_page_help> help_page;
    QPointer<QStackedWidget> page_stack;
    QPointer<QComboBox> view_list;
    QPointer<QProgressBar> connection_progress_bar;
    QPointer<QLabel> status_label;
    QList<s_view_pair> views;
    QPointer<bw_message> message_window;
    // The lines from the shown connection to the dock and its pages.
    QList<QMetaObject::Connection> connection_lines;
    // The pages were given a connection's change while the page in view held
    // an edit, which it kept: that page is given it once the edit is saved or dropped.
    bool rebuild_owed = false;
    // The logged-on user as every page's rights gate reads them.
    QPointer<bw_own_rights> own_rights;

    bw_dock(const QString &title, QWidget *parent, QString specification_text,
            QList<bw_connect *> connection_list, QString last_connection, QString display_levels);
    ~bw_dock() override;

    // The roads by which a session ends for the docks that show it.
    enum e_session_end : int {
        se_log_off = 0,  // the dock's button, the Connections window's Disconnect: the connections log off
        se_quit,         // the editor ends: the connections log off for it
        se_switch,       // the dock shows another connection; this one stays logged on
        se_lost,         // contact was lost: nothing is asked, the edit goes to be kept
        se_delete        // the Connections window deletes the connection, which then logs off for it
    };
    // The one road every end of a session passes: the edit waiting on each
    // dock that shows one of the connections is asked about (or, contact
    // lost, handed on without a word, to be kept), one question at a time,
    // then the connections log off as asked, each keeping what the station
    // has not answered. False when a refused text holds the road.
    static bool end_sessions(const QList<bw_dock *> &docks, const QList<bw_connect *> &ending, e_session_end how);
    // Every dock of the window this one belongs to, this one among them.
    QList<bw_dock *> sibling_docks();

    void make_connection(short index);
    bool check_for_save(bool ask);
    // True while the page in view holds a refused text, which it then shows:
    // the road that would leave the page, log off or quit stops there. An
    // act asked for far from the field (a quit, a window's close, a log-off)
    // is told where it was asked: which text stops it, where it stands, and
    // how to mend or drop it.
    enum e_stopped : int { sp_none = 0, sp_quit, sp_close, sp_log_off, sp_switch };
    bool withholds_save(e_stopped stopped = sp_none);
    // The author works in this view: an exam stands open in its editor, or
    // the page in view holds an edit. Nothing unasked takes such a view.
    bool in_use() const;
    void clear_pages();
    QString get_display_levels();
    void show_help(QString topic);
    void show_summary();

    // The pages offered for the shown connection, by object name, as the view
    // list holds them.
    QStringList offered_pages() const;

signals:
    void bw_dock_closed(bw_dock *dock);
    void tell_window_minimum_size(QSize size);

public slots:
    void update_connections(bw_connect *connection);
    void update_connections_menu();
    void get_connection_state();
    void combo_change(QString new_view);
    void view_change(int new_view);
    void data_change_slot(QStringList data_types, QStringList data_list);
    void display_message(QString msg);
    void show_progress_window(int range, QString title);
    void move_progress_window(int position);
    // The connection of the id is shown; ids alone choose, names are labels.
    void connection_menu_change(QString connection_id);
    void user_link(QString link);
    void connection_button_press(bool checked);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // A page the dock can show: its object name, and the keys in specification.bwc
    // of its texts and of its title.
    struct s_page_kind
    {
        const char *name;
        const char *spec_key;
        const char *title_key;
    };
    static const s_page_kind page_kinds[];
    QString shared_texts;          // what every page is given with its own texts
    QString saved_display_levels;  // as the dock was given them, for the pages not built

    bool build_page(const QString &name);
    void give_content_settings(bw_connect *connection);
    bool views_have(const QString &name) const;
    bw_connect *shown_connection() const;
    void wire(bw_connect *connection, bool connect_it);
    void wire_connection_lines(bw_connect *connection);
    void data_available(const QString &kind, const QString &data);
    // The status bar and the log-on button, as the connection stands now.
    void show_connection_status();
    QWidget *page_holding_an_edit() const;
    bool holds_an_edit(const QWidget *page) const;
    bool save_page(QWidget *page, bool ask);
    void ask_about_the_edit_of(QWidget *page);

private slots:
    void owed_rebuild();
    void set_window_title();
    QStringList visible_pages(bw_connect *connection);

private:
    // The user's type as the own rights hold it now (the log-on's until the
    // station changes the own record).
    int own_type(const bw_connect *connection) const;
};

#endif
