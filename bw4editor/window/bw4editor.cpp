// The main window's construction.
#include "bw4editor/window/bw4editor.h"

#include "bw4editor/exam_editor/bw_edit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QIcon>
#include <QTimer>

#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_tip_width.h"
#include "bw4editor/widgets/bw_wheel_rule.h"
#include "bw4editor/widgets/bw_widget.h"
#include "core/log/bw_private_folder.h"


bw4editor::bw4editor(QWidget *parent, Qt::WindowFlags flags, QString databases_root_, QRect screen)
    : QMainWindow(parent, flags),
      connections_dialog(nullptr),
      databases_root(databases_root_),
      file_menu(nullptr),
      connections_action(nullptr),
      local_client(nullptr),
      end_matcher(QByteArray(bw_link::end_marker)),
      message_window(nullptr),
      stored_connection_count(0),
      started(false)
{
    // exit, not quit: a quit first asks every window to close, and this
    // window refuses while it logs off, which would hold the program open.
    quit_application = [] {
        qInstallMessageHandler(nullptr);
        QTimer::singleShot(quit_delay, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    };
    update_state.program_folder = program_folder() + QLatin1Char('/');
    cipher.initialize();
    bw_wheel_rule::install();

    data_folder = bw_string::user_data_folder();
    // Taken first and held from now on: a link at its name is followed now
    // or never. It holds the station's users and results: also an older,
    // open folder is closed.
    QString refused;
    if (!bw_private_folder::take_data_folder(&refused)) {
        data_folder_refusal = refused;
        bw_string().log_event(ls_critical, QStringLiteral("The data folder cannot be used: ") + refused, le_editor);
    }
    // A databases root the installation sets elsewhere holds the stations'
    // users and results as well: held on the same terms.
    if (!bw_private_folder::take_databases_root(databases_root, &refused)) {
        databases_root_refusal = refused;
        bw_string().log_event(ls_critical, QStringLiteral("The databases folder cannot be used: ") + refused, le_editor);
    }
    setWindowIcon(QIcon(program_folder() + QStringLiteral("/resources/owl_icon.png")));

    // A configuration there that cannot be read is left as it is, and told:
    // never taken as empty, and so never written over with no connections.
    QByteArray stored;
    switch (bw_private_folder::read_path(data_folder + QStringLiteral("configuration.bwc"), stored, &refused)) {
    case bw_private_folder::rd_read:
        configuration.text = cipher.decrypt_to_string(stored);
        break;
    case bw_private_folder::rd_refused:
        configuration_refusal = refused;
        bw_string().log_event(ls_critical, QStringLiteral("The configuration was not read: ") + refused, le_editor);
        break;
    case bw_private_folder::rd_missing:
        break;
    }

    const QString id_file = data_folder + QStringLiteral("installation_id.bwc");
    update_state.installation_id.load_file(id_file);
    if (update_state.installation_id.is_empty()) {
        update_state.installation_id.text = make_installation_id();
        update_state.installation_id.save_file(id_file);
    }
    update_state.last_version_checked.load_file(data_folder + QStringLiteral("last_version_checked"));

    bw_string specification_file;
    specification_file.load_file(update_state.program_folder + QStringLiteral("specification.bwc"));
    specification.text = cipher.decrypt_to_string(specification_file.text.toUtf8());
    if (specification.is_empty()) {
        bw_question::message(this, QMessageBox::Critical, QStringLiteral("Brenwick Editor"),
                             QStringLiteral("An application specification file cannot be found. "
                                            "This application will now quit."));
        QTimer::singleShot(quit_delay, this, &bw4editor::try_quit);
        return;
    }

    message_window = new bw_message(this, specification.get_string(QStringLiteral("application_title")),
                                    specification.get_string(QStringLiteral("ok_button")));
    tell_data_folder_refusals();
    new bw_tip_width(this);
    // What a field says as it stops at its limit, on every page.
    bw_refusal::set_limit_message(specification.get_string(QStringLiteral("field_limit_note")));
    // What a date field says of a day it cannot read, on every page.
    bw_date_field_set_refusal_note(specification.get_string(QStringLiteral("date_unread_note")));

    bw_string ports;
    ports.load_file(update_state.program_folder + QLatin1String(ports_file));
    if (ports.is_empty()) {
        // Shown modally: the program quits right after, before a plain window could be read.
        bw_question::message(this, QMessageBox::Critical,
                             specification.get_string(QStringLiteral("application_title")),
                             specification.get_string(QStringLiteral("ports_file_missing_warning")));
        QTimer::singleShot(quit_delay, this, &bw4editor::try_quit);
        return;
    }
    read_ports();

    resize(int(configuration.get_int(QStringLiteral("window_width"), 1130)),
           int(configuration.get_int(QStringLiteral("window_height"), 870)));
    const int left = int(configuration.get_int(QStringLiteral("window_left"),
                                               (screen.right() - width()) / 2));
    const int top = int(configuration.get_int(QStringLiteral("window_top"),
                                              (screen.bottom() - height()) / 2));
    move(left, top);
    if (configuration.get_int(QStringLiteral("window_maximized")) == 1)
        setWindowState(windowState() | Qt::WindowMaximized);
    setWindowTitle(specification.get_string(QStringLiteral("application_title")));

    main_app_strings = bw_string(specification.get_string(QStringLiteral("main_app_strings")));
    build_menus();
    create_connections();
    move_passwords_to_keyring();
    read_kept_secrets();
    tell_at_start();
    create_docks();

    local_commands.insert(QStringLiteral("editor_starting"), ec_editor_starting);
    local_commands.insert(QStringLiteral("no_server_connection"), ec_no_server_connection);
    local_commands.insert(QStringLiteral("shut_down"), ec_shut_down);

    // A local port no one holds: no other editor runs, and this one starts
    // at once. One held is asked whether it is an editor of this user's,
    // which then comes to the front, and this start ends there, before it
    // has read any of its tables.
    auto *server = new bw_server(this);
    if (server->listen(QHostAddress::LocalHost, server_port())) {
        local_server = server;
    } else {
        delete server;
        local_client = new bw_client(this, false);
        connect(local_client, &bw_client::finished, this, &bw4editor::message_from_local_server);
        local_client->client_send(QString(), server_port(),
                                  QString::fromLatin1(bw_link::make_frame(
                                      cipher, QStringLiteral("<cmd>editor_starting</cmd>"), &starting_nonce)));
        QTimer::singleShot(start_up_delay, this, &bw4editor::start_up_actions);
    }
    bw_private_folder::remove_path(bw_edit::paste_file_path());
    if (configuration.get_int(QStringLiteral("do_not_check_for_updates")) == 0)
        QTimer::singleShot(update_check_delay, this, &bw4editor::check_for_update);
    if (stored_connection_count == 0 && configuration.get_int(QStringLiteral("ignore_connection_size")) == 0)
        QTimer::singleShot(first_connection_delay, this, &bw4editor::ask_about_connection);
    started = true;
    if (local_server)
        started_listening();
}

void bw4editor::place_floating_dock(bw_dock *dock, const QRect &place)
{
    dock->move(place.topLeft());
    dock->resize(place.size());
}

// A floating view is a window of its own that the window system places when
// it is first shown: the saved place is given again once it is.
void bw4editor::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (floating_places.isEmpty())
        return;
    QTimer::singleShot(0, this, [this] {
        for (const auto &[dock, place] : std::as_const(floating_places))
            if (dock && dock->isFloating())
                place_floating_dock(dock, place);
        floating_places.clear();
    });
}

bw_dock *bw4editor::create_dock(QString last_connection, QString display_levels)
{
    bw_dock *dock = new bw_dock(specification.get_string(QStringLiteral("default_view_name")), this,
                                specification.text, connections, last_connection, display_levels);
    connect(this, &bw4editor::update_connection_menus, dock, &bw_dock::update_connections);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    docks.append(dock);
    return dock;
}

void bw4editor::create_connections()
{
    const QStringList records = stored_connection_records();
    for (int number = 0; number < records.size(); ++number) {
        const QString record = bw_string(records.at(number)).get_string(QStringLiteral("connection"));
        // The personal database's tables open once the start is decided: a
        // second start hands over to the editor running without reading them.
        bw_connect *connection =
            new bw_connect(this, record, quint16(number), databases_root,
                           specification.get_string(QStringLiteral("connection_strings")), true);
        wire_connection(connection);
        connections.append(connection);
    }
}

void bw4editor::create_docks()
{
    setDockOptions(QMainWindow::AllowNestedDocks | QMainWindow::VerticalTabs);
    bw_dock *base = create_dock(configuration.get_string(QStringLiteral("base_dock_last_connection")),
                                configuration.get_string(QStringLiteral("base_dock_display")));
    base->setTitleBarWidget(new QWidget(base));

    const bw_string all_docks(configuration.get_string(QStringLiteral("all_docks")));
    long long position = 0;
    for (int i = 0; i < max_further_docks; ++i) {
        const bw_string entry(all_docks.get_from_list(position, QStringLiteral("bw_dock")));
        if (entry.is_empty())
            break;
        bw_dock *dock = create_dock(entry.get_string(QStringLiteral("last_connection")),
                                    entry.get_string(QStringLiteral("dock_display")));
        if (entry.get_int(QStringLiteral("docked")) == 1) {
            tabifyDockWidget(base, dock);
        } else {
            dock->setFloating(true);
            dock->setObjectName(QStringLiteral("bw_dock"));
            const QRect place(int(entry.get_int(QStringLiteral("x"))), int(entry.get_int(QStringLiteral("y"))),
                              int(entry.get_int(QStringLiteral("width"))),
                              int(entry.get_int(QStringLiteral("height"))));
            place_floating_dock(dock, place);
            floating_places.append({dock, place});
        }
    }
    for (bw_dock *dock : std::as_const(docks))
        dock->connection_button->setEnabled(false);
}
