// Which connection a dock shows, and the wiring of that connection to its pages.
#include "bw4editor/window/bw_dock.h"

#include <QSignalBlocker>

#include <functional>
#include <optional>

#include "bw4editor/pages/bw_save_answer.h"
#include "bw4editor/widgets/bw_question.h"

void bw_dock::update_connections(bw_connect *connection)
{
    if (connection)
        connections.append(connection);
    update_connections_menu();
}

void bw_dock::update_connections_menu()
{
    {
        const QSignalBlocker blocker(connection_list);
        connection_list->clear();
        current_connection_index = -1;
        for (int i = 0; i < connections.size(); ++i) {
            const bw_string &record = connections.at(i)->connection_record;
            // The name is the entry's label; its id, which chooses, rides with it.
            connection_list->addItem(record.get_string(QStringLiteral("connection_name")),
                                     record.get_string(QStringLiteral("connection_id")));
            if (record.get_string(QStringLiteral("connection_id")) == current_connection_id)
                current_connection_index = qint16(i);
        }
        connection_list->setCurrentIndex(current_connection_index);
    }
    // A rename in the connections dialog comes this way.
    set_window_title();
    emit tell_window_minimum_size(minimumSize());
}

void bw_dock::connection_menu_change(QString connection_id)
{
    const auto stay = [this] {
        const QSignalBlocker quiet(connection_list);
        connection_list->setCurrentIndex(current_connection_index);
    };
    bw_connect *old = shown_connection();
    if (old && !end_sessions({this}, {old}, se_switch)) {
        stay();
        return;
    }
    clear_pages();
    for (int i = 0; i < connections.size(); ++i) {
        if (connections.at(i)->connection_record.get_string(QStringLiteral("connection_id")) == connection_id) {
            make_connection(short(i));
            connections.at(i)->update_live_result_info();
            return;
        }
    }
}

// What the connection says reaches the dock and the pages as queued calls,
// never inside the connection's own frame (a socket's signal may be running
// there); what may change a page waits while a question is open. A call
// queued before the dock switched connections finds another one shown and
// is dropped.
void bw_dock::wire_connection_lines(bw_connect *c)
{
    const QPointer<bw_connect> guard(c);
    const auto shown = [this, guard] { return guard && shown_connection() == guard; };
    const auto when_free = [this, shown](std::function<void()> work) {
        if (shown())
            bw_question::when_free(this, [shown, work] {
                if (shown())
                    work();
            });
    };
    connection_lines << connect(
        c, &bw_connect::connection_update, this,
        [this, shown, when_free] {
            if (!shown())
                return;
            show_connection_status();
            when_free([this] { get_connection_state(); });
        },
        Qt::QueuedConnection);
    connection_lines << connect(
        c, &bw_connect::time_out_pulse, this,
        [this, shown](int value) {
            if (!shown())
                return;
            connection_progress_bar->setValue(value);
            if (home_page)
                home_page->connection_progress(value);
        },
        Qt::QueuedConnection);
    connection_lines << connect(
        c, &bw_connect::text_pulse, this,
        [this, shown](QString text) {
            if (shown() && home_page)
                home_page->connection_info(text);
        },
        Qt::QueuedConnection);
    connection_lines << connect(
        c, &bw_connect::data_change_signal, this,
        [this, when_free](QStringList tables, QStringList records) {
            when_free([this, tables, records] { data_change_slot(tables, records); });
        },
        Qt::QueuedConnection);
    connection_lines << connect(
        c, &bw_connect::data_available_signal, this,
        [this, when_free](QString kind, QString data) {
            when_free([this, kind, data] { data_available(kind, data); });
        },
        Qt::QueuedConnection);
    connection_lines << connect(
        c, &bw_connect::upload_change, this,
        [this, when_free](int value) {
            when_free([this, value] {
                if (content_page)
                    content_page->upload_update(value);
            });
        },
        Qt::QueuedConnection);
}

// The station's data and replies, to the pages that take them, in this order.
void bw_dock::data_available(const QString &kind, const QString &data)
{
    if (home_page)
        home_page->data_available_slot(kind, data);
    if (logs_page)
        for (const QPointer<bw_log_view> &view : std::as_const(logs_page->views))
            if (view)
                view->data_available_slot(kind, data);
    if (users_page)
        users_page->data_available_slot(kind, data);
    if (user_groups_page)
        user_groups_page->data_available_slot(kind, data);
    if (accounts_page)
        accounts_page->data_available_slot(kind, data);
    if (content_page)
        content_page->data_available_slot(kind, data);
    if (reports_page)
        reports_page->data_available_slot(kind, data);
    if (database_page)
        database_page->data_available_slot(kind, data);
}

// Connects or disconnects every line between the connection, the dock and the
// pages; the same lines both ways, so nothing of an old connection stays wired.
void bw_dock::wire(bw_connect *c, bool on)
{
    for (const QMetaObject::Connection &line : std::as_const(connection_lines))
        QObject::disconnect(line);
    connection_lines.clear();
    if (on && c)
        wire_connection_lines(c);
    const auto link = [on](auto sender, auto signal, auto receiver, auto slot) {
        if (!sender || !receiver)
            return;
        if (on)
            QObject::connect(sender, signal, receiver, slot);
        else
            QObject::disconnect(sender, signal, receiver, slot);
    };
    link(home_page.data(), &bw_page_me::call_to_connection_signal, c, &bw_connect::send);
    link(help_page.data(), &bw_page_help::call_to_connection_signal, c, &bw_connect::send);
    link(database_page.data(), &bw_page_database::call_to_connection_signal, c, &bw_connect::send);
    link(logs_page.data(), &bw_page_logs::call_to_connection_signal, c, &bw_connect::send);
    if (logs_page) {
        for (const QPointer<bw_log_view> &view : std::as_const(logs_page->views)) {
            if (!view)
                continue;
            view->folder.clear();
            view->folder_source = nullptr;
            if (on)
                view->folder_source = [c = QPointer<bw_connect>(c)] {
                    return c ? c->database_cache.database_folder : QString();
                };
        }
    }
    link(users_page.data(), &bw_page_users::call_to_connection_signal, c, &bw_connect::send);
    link(user_groups_page.data(), &bw_page_user_groups::call_to_connection_signal, c, &bw_connect::send);
    link(accounts_page.data(), &bw_page_accounts::call_to_connection_signal, c, &bw_connect::send);
    link(content_page.data(), &bw_page_content::call_to_connection_signal, c, &bw_connect::send);
    link(content_page.data(), &bw_page_content::call_to_sync_update, c, &bw_connect::activity_timer_slot);
    link(reports_page.data(), &bw_page_analysis::call_to_connection_signal, c, &bw_connect::send);
    // A page that kept its edit through a rebuild takes what it was not given once it saves.
    if (on)
        for (QWidget *page : {static_cast<QWidget *>(users_page.data()), static_cast<QWidget *>(user_groups_page.data()),
                              static_cast<QWidget *>(accounts_page.data()), static_cast<QWidget *>(content_page.data()),
                              static_cast<QWidget *>(database_page.data())})
            if (page)
                connection_lines << connect(page, SIGNAL(call_to_connection_signal(QString, int)), this,
                                            SLOT(owed_rebuild()));
}

void bw_dock::make_connection(short index)
{
    if (bw_connect *old = shown_connection()) {
        wire(old, false);
        if (progress_window)
            progress_window->set_position(-1);
        if (home_page)
            home_page->connection_name.clear();
        if (database_page)
            database_page->connection_name.clear();
        if (users_page)
            users_page->connection_name.clear();
        if (user_groups_page)
            user_groups_page->connection_name.clear();
        if (accounts_page)
            accounts_page->connection_name.clear();
        if (content_page) {
            content_page->title_suffix.clear();
            content_page->sync_edit_data_flag = false;
            if (content_page->editor)
                content_page->editor->data_path.clear();
        }
    }
    if (index < 0 || index >= connections.size())
        return;
    current_connection_index = index;
    bw_connect *c = connections.at(index);
    current_connection_id = c->connection_record.get_string(QStringLiteral("connection_id"));
    const QString name = c->connection_record.get_string(QStringLiteral("connection_name"));
    const bool personal = c->database_cache.personal_database;
    wire(c, true);

    if (home_page) {
        home_page->connection_name = name;
        home_page->station_users = c->users;
    }
    if (database_page) {
        database_page->connection_name = name;
        database_page->database_folder = c->database_cache.database_folder;
    }
    if (users_page)
        users_page->connection_name = name;
    if (user_groups_page)
        user_groups_page->connection_name = name;
    if (accounts_page)
        accounts_page->connection_name = name;
    if (content_page) {
        content_page->title_suffix = name;
        content_page->editor_live_flag = !personal;
        content_page->sync_edit_data_flag =
            c->connection_record.get_int(QStringLiteral("sync_edit_data"), 2) == 2 || personal;
        if (content_page->editor) {
            content_page->editor->live = !personal;
            content_page->editor->caption = name;
            content_page->editor->data_path = c->database_cache.database_folder;
        }
    }

    // Before the first package the count is still 0: the bar stays at 0.
    int progress = c->progress_value;
    if (c->sync_running)
        progress = c->pack_count > 0 ? int(progress_range / c->pack_count * c->next_pack_number) : 0;
    get_connection_state();
    connection_progress_bar->setValue(progress);
    connection_progress_bar->setVisible(progress != 0);
    if (home_page) {
        home_page->connection_progress(progress);
        home_page->connection_info(c->progress_text);
        if ((c->state == cs_connected && !c->sync_running) || personal)
            home_page->display_main_screen();
    }
    set_window_title();
}

void bw_dock::set_window_title()
{
    bw_connect *c = shown_connection();
    if (!c)
        return;
    const bw_string &record = c->connection_record;
    // The messages name the connection shown, also after a switch or log-on.
    if (message_window)
        message_window->setWindowTitle(specification.get_string(QStringLiteral("application_title"))
                                       + QStringLiteral(": ") + record.get_string(QStringLiteral("connection_name")));
    // "connected as" only while it is so: not once logged off or deleted.
    const bool logged_on = c->state == cs_connected || c->state == cs_checking;
    if (c->database_cache.personal_database || !logged_on)
        setWindowTitle(record.get_string(QStringLiteral("connection_name")));
    else
        setWindowTitle(record.get_string(QStringLiteral("connection_name")) + QStringLiteral(" - ")
                       + specification.get_string(QStringLiteral("dock_title")) + QLatin1Char(' ')
                       + record.get_string(QStringLiteral("username")));
}

void bw_dock::connection_button_press(bool)
{
    bw_connect *c = shown_connection();
    if (!c || c->database_cache.personal_database)
        return;
    switch (c->state) {
    case cs_disconnected:
        c->change_state(cs_connected);
        break;
    case cs_logging_on:
        // Stopped before the station answered: no session was opened.
        c->change_state(cs_disconnected);
        break;
    case cs_connected: {
        if (withholds_save(sp_log_off))
            return;
        display_message(QString());
        const QPointer<bw_connect> asked(c);
        const QMessageBox::StandardButton answer = bw_question::question(
            this, specification.get_string(QStringLiteral("application_title")),
            c->connection_record.get_string(QStringLiteral("connection_name")) + QStringLiteral(" - ")
                + specification.get_string(QStringLiteral("dock_disconnect_question")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // What the user answered is acted on, not the state read again: the
        // connection may have been lost or come back meanwhile, and an answer
        // to log off never logs on.
        if (answer == QMessageBox::Yes && asked && shown_connection() == asked)
            end_sessions(sibling_docks(), {asked.data()}, se_log_off);
        break;
    }
    default:
        specification.log_event(ls_warning,
                                QStringLiteral("Unhandled switch in connection_button_press: ")
                                    + QString::number(int(c->state)),
                                le_editor);
        break;
    }
}

QList<bw_dock *> bw_dock::sibling_docks()
{
    QList<bw_dock *> docks;
    if (QWidget *window = parentWidget())
        docks = window->findChildren<bw_dock *>();
    if (!docks.contains(this))
        docks.prepend(this);
    return docks;
}

bool bw_dock::end_sessions(const QList<bw_dock *> &docks, const QList<bw_connect *> &ending, e_session_end how)
{
    QList<QPointer<bw_connect>> guards;
    for (bw_connect *c : ending)
        if (c)
            guards << c;
    QList<QPointer<bw_dock>> showing;
    for (bw_dock *dock : docks)
        if (dock && ending.contains(dock->shown_connection()))
            showing << dock;
    const bool asks = how != se_lost;
    // A refused text stays to be mended: the road stops before anything is
    // asked, and says so.
    const e_stopped stopped = how == se_quit ? sp_quit : how == se_switch ? sp_switch : sp_log_off;
    if (asks)
        for (const QPointer<bw_dock> &dock : std::as_const(showing))
            if (dock && dock->withholds_save(stopped))
                return false;
    // Each edit is asked about in turn; under a question a dock may go, or
    // show another connection, or the connection itself may go.
    const auto still_shows = [&guards](const QPointer<bw_dock> &dock) {
        if (!dock)
            return false;
        for (const QPointer<bw_connect> &c : guards)
            if (c && dock->shown_connection() == c)
                return true;
        return false;
    };
    {
        // Handed on unasked, an edit is no save of the user's: what was sent
        // and never answered stays on its page (bw_save_answer::hold_back).
        std::optional<bw_save_answer::unattended_scope> unasked;
        if (!asks)
            unasked.emplace();
        for (const QPointer<bw_dock> &dock : std::as_const(showing))
            if (still_shows(dock))
                dock->check_for_save(asks);
    }
    if (how == se_switch || how == se_lost)
        return true;
    for (const QPointer<bw_dock> &dock : std::as_const(showing))
        if ((how == se_log_off || how == se_delete) && still_shows(dock))
            dock->clear_pages();
    // The deleting logs off itself, behind the saves on their way.
    if (how == se_delete)
        return true;
    for (const QPointer<bw_connect> &c : std::as_const(guards)) {
        if (!c || c->database_cache.personal_database)
            continue;
        if (how == se_quit) {
            c->change_state(cs_disconnected_for_quit);
            continue;
        }
        switch (c->state) {
        case cs_connected:
        case cs_checking:
        case cs_logging_on:
            c->change_state(cs_disconnected);
            break;
        case cs_disconnected:
            // Contact was lost under a question: the session it kept for the
            // pages ends here; its kept changes wait for the next log-on.
            c->end_lost_session();
            break;
        default:
            break;
        }
    }
    return true;
}
