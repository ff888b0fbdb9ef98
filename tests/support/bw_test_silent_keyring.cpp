/*
 * Runs a dbus-daemon from a configuration and a service file written at construction, and takes
 * the bus's address from the first line the daemon prints. The constructor gives up at the first
 * step that fails, which leaves address empty, so a caller looks at it before using the bus. The
 * destructor stops the daemon in its body, before the members and their folders go.
 */
#include "bw_test_silent_keyring.h"

#include <QDir>
#include <QFile>

#include "bw_test_wait.h"

namespace bw_test {
silent_keyring::silent_keyring()
{
    // The bus's socket goes in a folder of its own with a short path; its
    // files may stay in the test's temporary folder.
    if (sockets.path().empty())
        return;
    const QString services = folder.path() + QStringLiteral("/services");
    QDir().mkpath(services);
    QFile service(services + QStringLiteral("/org.freedesktop.secrets.service"));
    QFile configuration(folder.path() + QStringLiteral("/bus.conf"));
    if (!service.open(QIODevice::WriteOnly) || !configuration.open(QIODevice::WriteOnly))
        return;
    // With exec the monitor takes the shell's place, so no shell stands between it and the bus.
    service.write("[D-BUS Service]\nName=org.freedesktop.secrets\n"
                  "Exec=/bin/sh -c 'exec dbus-monitor --address \"$DBUS_STARTER_ADDRESS\" >/dev/null 2>&1'\n");
    service.close();
    configuration.write(QStringLiteral(
                            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig>\n"
                            "  <type>session</type>\n  <listen>unix:tmpdir=%1</listen>\n"
                            "  <servicedir>%2</servicedir>\n  <policy context=\"default\">\n"
                            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                            "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n")
                            .arg(QString::fromStdString(sockets.path()), services)
                            .toUtf8());
    configuration.close();
    bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Without a fork the daemon stays this object's own child, which the destructor can terminate.
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                                              QStringLiteral("--config-file=") + configuration.fileName()});
    // A daemon that ends early ends the wait too; it leaves no line to read, and address stays
    // empty.
    if (!wait_until([this] { return bus.canReadLine() || bus.state() == QProcess::NotRunning; }))
        return;
    address = QString::fromUtf8(bus.readLine().trimmed());
}

silent_keyring::~silent_keyring()
{
    if (bus.state() == QProcess::NotRunning)
        return;
    bus.terminate();
    if (!bus.waitForFinished(wait_ms))
        bus.kill();
    bus.waitForFinished(wait_ms);
}
}
