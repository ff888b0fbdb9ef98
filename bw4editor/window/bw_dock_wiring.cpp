// Which connection a dock shows, and the wiring of that connection to its pages.
#include "bw4editor/window/bw_dock.h"

#include <QSignalBlocker>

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
            const QString name = record.get_string(QStringLiteral("connection_name"));
            connection_list->addItem(name);
            if (record.get_string(QStringLiteral("connection_id")) == current_connection_id)
                current_connection_index = qint16(i);
        }
        connection_list->setCurrentIndex(current_connection_index);
    }
    // A rename in the connections dialog comes this way.
    set_window_title();
    emit tell_window_minimum_size(minimumSize());
}

void bw_dock::connection_menu_change(QString selected_item)
{
    if (withholds_save()) {
        const QSignalBlocker quiet(connection_list);
        connection_list->setCurrentIndex(current_connection_index);
        return;
    }
    check_for_save(true);
    clear_pages();
    for (int i = 0; i < connections.size(); ++i) {
        const bw_string &record = connections.at(i)->connection_record;
        if (record.get_string(QStringLiteral("connection_name")) == selected_item
            || record.get_string(QStringLiteral("connection_id")) == selected_item) {
            make_connection(short(i));
            connections.at(i)->update_live_result_info();
            return;
        }
    }
}

// Connects or disconnects every line between the connection, the dock and the
// pages; the same lines both ways, so nothing of an old connection stays wired.
void bw_dock::wire(bw_connect *c, bool on)
{
    const auto link = [on](auto sender, auto signal, auto receiver, auto slot) {
        if (!sender || !receiver)
            return;
        if (on)
            QObject::connect(sender, signal, receiver, slot);
        else
            QObject::disconnect(sender, signal, receiver, slot);
    };
    link(c, &bw_connect::connection_update, this, &bw_dock::get_connection_state);
    link(c, &bw_connect::time_out_pulse, connection_progress_bar.data(), &QProgressBar::setValue);
    link(c, &bw_connect::data_change_signal, this, &bw_dock::data_change_slot);
    link(home_page.data(), &bw_page_me::call_to_connection_signal, c, &bw_connect::send);
    link(c, &bw_connect::time_out_pulse, home_page.data(), &bw_page_me::connection_progress);
    link(c, &bw_connect::text_pulse, home_page.data(), &bw_page_me::connection_info);
    link(c, &bw_connect::data_available_signal, home_page.data(), &bw_page_me::data_available_slot);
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
            link(c, &bw_connect::data_available_signal, view.data(), &bw_log_view::data_available_slot);
        }
    }
    link(users_page.data(), &bw_page_users::call_to_connection_signal, c, &bw_connect::send);
    link(c, &bw_connect::data_available_signal, users_page.data(), &bw_page_users::data_available_slot);
    link(user_groups_page.data(), &bw_page_user_groups::call_to_connection_signal, c, &bw_connect::send);
    link(c, &bw_connect::data_available_signal, user_groups_page.data(), &bw_page_user_groups::data_available_slot);
    link(accounts_page.data(), &bw_page_accounts::call_to_connection_signal, c, &bw_connect::send);
    link(c, &bw_connect::data_available_signal, accounts_page.data(), &bw_page_accounts::data_available_slot);
    link(content_page.data(), &bw_page_content::call_to_connection_signal, c, &bw_connect::send);
    link(content_page.data(), &bw_page_content::call_to_sync_update, c, &bw_connect::activity_timer_slot);
    link(c, &bw_connect::data_available_signal, content_page.data(), &bw_page_content::data_available_slot);
    link(c, &bw_connect::upload_change, content_page.data(), &bw_page_content::upload_update);
    link(reports_page.data(), &bw_page_analysis::call_to_connection_signal, c, &bw_connect::send);
    link(c, &bw_connect::data_available_signal, reports_page.data(), &bw_page_analysis::data_available_slot);
}

void bw_dock::make_connection(short index)
{
    if (bw_connect *old = shown_connection()) {
        wire(old, false);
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
        s_user_details &details = home_page->user_details;
        details.user_type = c->user_type;
        details.account_id = c->user_details.get_string(QStringLiteral("account_id"));
        details.bwid = c->user_details.get_string(QStringLiteral("bwid"));
        details.read_only = c->user_details.get_int(QStringLiteral("edit_rs.read_only")) == 1;
        details.db_name = c->database_cache.database_name;
        details.service_name = c->database_cache.service_name;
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
    if (c->state == cs_connected) {
        if (withholds_save())
            return;
        display_message(QString());
        const QMessageBox::StandardButton answer = bw_question::question(
            this, specification.get_string(QStringLiteral("application_title")),
            c->connection_record.get_string(QStringLiteral("connection_name")) + QStringLiteral(" - ")
                + specification.get_string(QStringLiteral("dock_disconnect_question")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::No)
            return;
    }
    switch (c->state) {
    case cs_disconnected:
        c->change_state(cs_connected);
        break;
    case cs_connected:
        check_for_save(true);
        clear_pages();
        c->change_state(cs_disconnected);
        break;
    default:
        specification.log_event(ls_warning,
                                QStringLiteral("Unhandled switch in connection_button_press: ")
                                    + QString::number(int(c->state)),
                                le_editor);
        break;
    }
}
