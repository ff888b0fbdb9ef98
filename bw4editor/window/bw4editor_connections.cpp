// The connection list, the live addresses, the docks and the minimum sizes.
#include "bw4editor/window/bw4editor.h"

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
    connect(
        connection, &bw_connect::need_log_on_details, this,
        [this](quint16 number) { bw_question::when_free(this, [this, number] { show_log_on(number); }); },
        Qt::QueuedConnection);
    connect(connection, &bw_connect::update_live_connections, this, &bw4editor::update_live_connection_list);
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
