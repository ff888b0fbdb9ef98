#ifndef BW4EDITOR_H
#define BW4EDITOR_H

#include <QAction>
#include <QByteArray>
#include <QByteArrayMatcher>
#include <QCloseEvent>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QShowEvent>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_message.h"
#include "bw4editor/window/bw_update_client.h"
#include "core/crypto/bw_encrypt.h"
#include "core/link/bw_client.h"
#include "core/link/bw_link.h"
#include "core/link/bw_server.h"
#include "core/link/connection_handler.h"
#include "core/text/bw_string.h"

class bw_connections;

// The editor's main window: it owns the connections, the docks, the stores
// and the single-instance handshake for the life of the program.
class bw4editor : public QMainWindow
{
    Q_OBJECT

public:
    static const int start_up_delay = 5000;
    static const int update_check_delay = 4000;
    static const int first_connection_delay = 3000;
    static const int quit_delay = 100;
    static const int max_stored_connections = 20;
    static const int max_further_docks = 10;
    static const quint16 default_server_port = 5857;
    static const quint16 default_preview_port = 5858;
    // The file of the program folder that names the editor's two local ports.
    static constexpr const char *ports_file = "ports.txt";
    // Told when no browser or mail program opens for an address.
    static constexpr const char *link_not_opened_key = "link_not_opened_warning";

    QList<bw_connect *> connections;
    bw_connections *connections_dialog;
    QString databases_root;
    QString data_folder;
    bw_string specification;
    bw_string configuration;
    bw_encrypt cipher;
    QMenu *file_menu;
    QList<bw_dock *> docks;
    QStringList live_addresses;
    QAction *connections_action;
    bw_client *local_client;
    QHash<QString, e_editor_comms> local_commands;
    QPointer<bw_server> local_server;
    QByteArray receive_buffer;
    QByteArrayMatcher end_matcher;
    QString starting_nonce;  // the nonce of the "editor_starting" request, which the answer must cover
    bw_message *message_window;
    s_update_client update_state;

    // Ends the program: removes the message handler and quits after a short
    // delay. Tests replace it.
    std::function<void()> quit_application;
    // The number of stored connections read from the configuration, the
    // personal database left out.
    int stored_connection_count;
    // False when the start stopped early for a missing file.
    bool started;

    bw4editor(QWidget *parent, Qt::WindowFlags flags, QString databases_root, QRect screen);

    bw_dock *create_dock(QString last_connection, QString display_levels);

    // Files and stores
    QString program_folder() const;
    static QString make_installation_id();
    QStringList stored_connection_records();
    // Writes the configuration whole, and tells the user when it cannot: a
    // configuration that was there and could not be read is never written
    // over (configuration_refusal says why); false when nothing was written.
    bool save_configuration();
    QString configuration_refusal;
    QString data_folder_refusal;  // why the data folder itself could not be taken at start
    QString databases_root_refusal;  // and a databases root set apart from it
    QString save_failure_told;  // the last reason told, told once
    // What the data folder refused (a link, another user's file or folder)
    // is shown in the message window as it is met, from the start on.
    void tell_data_folder_refusals();
    QString data_folder_words(const QStringList &refusals) const;
    // The pages' save command goes to the nearest page around the keyboard focus.
    QWidget *page_in_focus() const;
    bw_dock *dock_on_view() const;
    // The stored connections as the configuration keeps them, passwords
    // moved to the keyring or dropped.
    QString connections_for_configuration(bool to_keyring = true);
    // The stored connections written as they stand, at once; their secrets
    // go to the keyring once the typing has settled (keyring_timer), or when
    // the Connections window closes, whichever comes first.
    void store_connections();
    static const int keyring_settle_ms = 1500;
    QTimer *keyring_timer = nullptr;
    bool storing_secrets = false;
    // What the keyring holds for each key this run read or wrote, as a
    // digest: a secret is written again only when it changed (a write may
    // have the keyring ask the user).
    QHash<QString, QByteArray> keyring_holds;
    bool keep_secret(const QString &key, const QString &value, QString *why);
    void forget_secret(const QString &key);
    void move_passwords_to_keyring();
    static bw_string without_secrets(bw_string record);
    // Why no password can be kept for the next start in this run, in the
    // editor's words for the keyring's reason (or for no answer); empty when
    // one can.
    QString keyring_problem;
    QString keyring_words(const QString &why) const;
    // The kept passwords and proxy log-ins are read from the keyring while
    // the window shows; the log-on at start waits for their answers (or the
    // keyring's time-out), a manual log-on does not.
    void read_kept_secrets();
    void kept_secret_read();
    int kept_secrets_unread = 0;
    bool log_on_waits_for_keyring = false;
    QList<QPointer<bw_connect>> log_ons_waiting;
    // At start, before any log-on: the connections whose password could not
    // be kept at the last close are named, with the reason, and so are the
    // changes an earlier run kept for a station, with the user they wait for.
    void tell_at_start();

signals:
    void update_connection_menus(bw_connect *connection);

public slots:
    void new_connection_to_add(bw_connect *connection);
    void reset_size_minimum(QSize new_minimum);
    void dock_closed(bw_dock *dock);
    void message_from_connection(QString msg);
    void try_quit();
    void show_log_on(quint16 array_number);
    void update_live_connection_list(bool connecting, QString address);
    void message_from_local_server(QByteArray msg);
    void message_from_local_client(connection_handler *socket);
    void connection_from_dialog_slot(QString connection_id);
    void log_off_from_dialog_slot(QString connection_id);
    void delete_from_dialog_slot(QString connection_id);
    void update_message(QByteArray msg);
    void edit_update_slot(int state);

private slots:
    void start_up_actions();
    // The start once this editor listens on the local port: its personal
    // database opened, the connections offered and logged on.
    void started_listening();
    void store_secrets_slot();
    void quit_action();
    void display_connections();
    void new_dock();
    void save_slot();
    void edit_menu_copy();
    void edit_menu_cut();
    void edit_menu_paste();
    void edit_menu_duplicate();
    void edit_menu_select_all();
    void edit_menu_delete();
    void context_help();
    void preference_help();
    void contents_help();
    void search_help();
    void send_feedback();
    void visit_website();
    void check_for_update();
    void ask_about_connection();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bw_string main_app_strings;
    // The saved places of the floating views, given again at the first show.
    QList<QPair<QPointer<bw_dock>, QRect>> floating_places;
    static void place_floating_dock(bw_dock *dock, const QRect &place);
    quint16 server_port() const;
    void build_menus();
    void create_connections();
    void create_docks();
    void read_ports();
    void edit_action(QString letter);
    void open_link(const QString &key);
    void open_address(const QUrl &url);
    void create_first_connection();
    // A view left on the personal database or on a logged-off connection is
    // turned to the connection; one the author works in is left as it is
    // where the connection only waits for the author's Connect.
    void show_connection_logging_on(bw_connect *connection, bool waits_for_the_author = false);
    void log_on_at_start(const QList<QPointer<bw_connect>> &stored);
    void wire_connection(bw_connect *connection);
    QString kept_change_refusal(const bw_connect *connection, const QString &message) const;
    QString last_connection_news;  // what the connections said last
    // The shut-down has begun: a further close only brings its window forward.
    QPointer<QDialog> quit_progress;
    bool quitting = false;
    // The local server closes here, and only here, then the program ends.
    void end_program();
    // The first-connection question came due before the start was decided.
    bool connection_question_due = false;
};

#endif
