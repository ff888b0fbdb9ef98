// Faults of the connection as a whole: a station that closes the connection
// after every Nth answer without saying so, and one that goes down and comes
// back on the same port. Its database and the sessions it has handed out are
// kept over the stop, as a station keeps them on disk.
#include "bw_station.h"

#include <QTcpSocket>

void bw_station::add_fault_commands()
{
    control_commands.insert(QStringLiteral("stop"), &bw_station::stop_listening);
    control_commands.insert(QStringLiteral("start"), &bw_station::start_listening);
}

// Counted over every answered request, whichever socket carried it.
bool bw_station::drop_due()
{
    const int every = options.value(QStringLiteral("drop_every")).toInt();
    if (every <= 0)
        return false;
    if (++answered_requests % every != 0)
        return false;
    print(QStringLiteral("dropped"));
    return true;
}

// Nothing listens on the port until "start"; open connections are cut at once.
void bw_station::stop_listening(s_station_request &)
{
    if (!server.isListening())
        return;
    stopped_port = server.serverPort();
    server.close();
    for (QTcpSocket *socket : findChildren<QTcpSocket *>())
        socket->abort();
    buffers.clear();
    print(QStringLiteral("stopped"));
}

void bw_station::start_listening(s_station_request &)
{
    if (server.isListening() || stopped_port == 0)
        return;
    if (server.listen(QHostAddress::LocalHost, stopped_port))
        print(QStringLiteral("started"));
    else
        print(QStringLiteral("cannot listen again"));
}
