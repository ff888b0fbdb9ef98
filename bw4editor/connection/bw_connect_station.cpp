// The station side of a connection (states, requests, replies, transport,
// downloads): the station protocol fills these in.
#include "bw4editor/connection/bw_connect.h"

void bw_connect::change_state(e_cs__status)
{
    if (refuse_on_personal_database("change_state"))
        return;
}

// An empty message ends here for either kind of database; for a personal one the time-out is not
// used.
void bw_connect::send(QString msg, int)
{
    if (msg.isEmpty())
        return;
    // A personal database is served by its own call, so its messages need no socket and no log-on
    // state.
    if (database_cache.personal_database) {
        send_to_personal_database(msg);
        return;
    }
}

void bw_connect::create_new_socket()
{
    // Checked before the allocation, so a refused call leaves the socket pointer as it was.
    if (refuse_on_personal_database("create_new_socket"))
        return;
    // The connection is the socket's parent, so Qt deletes the socket with it at the latest.
    socket = new QTcpSocket(this);
}

void bw_connect::make_connection() {}
void bw_connect::end_connection() {}
void bw_connect::start_visible_timer() {}
void bw_connect::stop_visible_timer() {}
void bw_connect::update_live_result_info() {}
// The answer is false whatever the package holds; its text is not read.
bool bw_connect::process_download_package(QString) { return false; }
void bw_connect::end_download() {}
void bw_connect::fail_download(QString, QString) {}
void bw_connect::activity_timer_slot() {}
void bw_connect::socket_state_change(QAbstractSocket::SocketState) {}
void bw_connect::socket_state_connected() {}
void bw_connect::socket_error(QAbstractSocket::SocketError) {}
void bw_connect::socket_read() {}
void bw_connect::visible_timer_slot() {}
void bw_connect::call_timer_slot() {}
void bw_connect::sleep_timer_slot() {}
void bw_connect::data_sent(qint64) {}
