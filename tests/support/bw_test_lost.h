#ifndef BW_TEST_LOST_H
#define BW_TEST_LOST_H

#include <QMetaObject>

#include "bw4editor/connection/bw_connect.h"

namespace bw_test {

// The station silent past the connection's limit, its timers driven by their
// slots: the reply's time runs out, then the check's, and contact is lost.
// False when the connection was not waiting for a reply, or did not give up.
inline bool give_up_on_station(bw_connect *connection)
{
    QMetaObject::invokeMethod(connection, "call_timer_slot");
    if (connection->state != cs_checking)
        return false;
    connection->visible_timer->stop();
    for (int tick = 0; tick < bw_connect::visible_ticks_limit; ++tick)
        QMetaObject::invokeMethod(connection, "visible_timer_slot");
    return connection->state == cs_disconnected;
}

}  // namespace bw_test

#endif
