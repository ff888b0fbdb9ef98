#ifndef BW_TEST_SILENT_KEYRING_H
#define BW_TEST_SILENT_KEYRING_H

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "bw_test_temporary.h"

namespace bw_test {
// A D-Bus session bus of its own whose keyring never answers: the Secret
// Service's name can be started, but what starts (a watcher of the bus,
// which ends with it) never takes it, so every call to it waits. The bus
// goes with the object.
class silent_keyring
{
public:
    silent_keyring();
    ~silent_keyring();
    // The bus's address, for DBUS_SESSION_BUS_ADDRESS; empty when no bus started.
    QString address;

private:
    QTemporaryDir folder;
    socket_folder sockets;
    QProcess bus;
};
}

#endif
