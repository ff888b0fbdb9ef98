// The connection list, the live addresses, the docks and the minimum sizes.
#include "bw4editor/window/bw4editor.h"

#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/widgets/bw_question.h"

void bw4editor::new_connection_to_add(bw_connect *connection)
{
    emit update_connection_menus(connection);
    if (!connection)
        return;
    connections.append(connection);
    wire_connection(connection);
    connection->live_addresses = live_addresses.join(QLatin1Char(' '));
}

// What a connection tells the window comes as a queued call, never in the
// connection's own frame; the connections dialog waits while a question is open.
// The live list is the connections' own bookkeeping: it changes at once.
void bw4editor::wire_connection(bw_connect *connection)
{
    connect(connection, &bw_connect::warning_message, this, &bw4editor::message_from_connection,
            Qt::QueuedConnection);
    // Queued too, so that it comes after the warnings it takes back.
    connect(
        connection, &bw_connect::warnings_outdated, this,
        [this](const QStringList &texts) {
            if (!message_window)
                return;
            message_window->take_back(texts);
            if (!message_window->isVisible())
                last_connection_news.clear();
        },
        Qt::QueuedConnection);
    connect(
        connection, &bw_connect::need_log_on_details, this,
        [this](quint16 number) { bw_question::when_free(this, [this, number] { show_log_on(number); }); },
        Qt::QueuedConnection);
    connect(connection, &bw_connect::update_live_connections, this, &bw4editor::update_live_connection_list);
    connection->kept_change_refusal = [this, connection](const QString &message) {
        return kept_change_refusal(connection, message);
    };
}

// A change kept while the station could not be reached goes after a later
// log-on, whose rights may be less than those it was made under: it is asked
// the whole gate again, record by record, with the rights of this log-on and
// the records as the download left them.
QString bw4editor::kept_change_refusal(const bw_connect *connection, const QString &message) const
{
    bw_page_rules::s_asker asker;
    asker.type = connection->user_type;
    asker.own = connection->user_details;
    asker.settings = connection->database_cache.database_settings;
    asker.privileges = bw_string(specification.get_string(QStringLiteral("user_spec")));
    const QPointer<const bw_connect> guard(connection);
    // A setting is asked with its control: the form's description says whose it is.
    const bw_string settings_form(specification.get_string(QStringLiteral("database_spec")));
    const QString why = bw_page_rules::message_refusal(
        asker, message, [guard, &settings_form](const QString &table, const QString &bwid) {
            if (table == bw_page_rules::settings_controls)
                return bw_page_rules::settings_control(settings_form, bwid);
            bw_connect *c = const_cast<bw_connect *>(guard.data());
            const QPointer<bw_table> *handle = nullptr;
            if (c) {
                if (table == QLatin1String("users"))
                    handle = &c->users;
                else if (table == QLatin1String("usergroups"))
                    handle = &c->usergroups;
                else if (table == QLatin1String("accounts"))
                    handle = &c->accounts;
                else if (table == QLatin1String("content_records"))
                    handle = &c->content_records;
                else if (table == QLatin1String("content_edit"))
                    handle = &c->content_edit;
            }
            return bw_string(handle && *handle ? (*handle)->get_record(bwid) : QString());
        });
    return why.isEmpty() ? QString() : bw_page_rules::refusal_words(specification, why);
}

// A connection's news that comes while its last news is still on the screen
// joins it: the loss of contact and the changes kept after it are read
// together, in one window closed once.
void bw4editor::message_from_connection(QString msg)
{
    if (!message_window)
        return;
    if (!msg.isEmpty() && !last_connection_news.isEmpty() && message_window->isVisible()
        && message_window->label->text() == last_connection_news && !last_connection_news.contains(msg))
        msg = last_connection_news + QLatin1Char('\n') + msg;
    last_connection_news = msg;
    message_window->display(msg);
}

void bw4editor::update_live_connection_list(bool connecting, QString address)
{
    if (connecting)
        live_addresses.append(address);
    else
        live_addresses.removeAll(address);
    const QString joined = live_addresses.join(QLatin1Char(' '));
    for (bw_connect *connection : std::as_const(connections))
        connection->live_addresses = joined;
}

void bw4editor::new_dock()
{
    if (docks.size() >= max_further_docks) {
        message_window->display(specification.get_string(QStringLiteral("maximum_views_warning")));
        return;
    }
    bw_dock *dock = create_dock(QString(), configuration.get_string(QStringLiteral("base_dock_display")));
    tabifyDockWidget(docks.first(), dock);
    dock->show();
    dock->raise();
}

void bw4editor::dock_closed(bw_dock *dock)
{
    docks.removeAll(dock);
    dock->deleteLater();
}

void bw4editor::reset_size_minimum(QSize new_minimum)
{
    const int width = qMax(new_minimum.width(), 740);
    const int height = qMax(new_minimum.height(), 440);
    setMinimumSize(width, height);
    for (bw_dock *dock : std::as_const(docks))
        dock->setMinimumSize(width - 40, height - 40);
}
