#!/bin/sh
# Runs a command inside a D-Bus session of its own whose keyring never
# answers: the Secret Service's name can be started, but what starts never
# takes it, so every call to it waits. The command is told the bus in
# BW_TEST_SILENT_KEYRING. What starts watches the bus and ends with it.
bus_folder=$(mktemp -d)
trap 'rm -rf "$bus_folder"' EXIT
mkdir "$bus_folder/services"
cat > "$bus_folder/services/org.freedesktop.secrets.service" <<'SERVICE'
[D-BUS Service]
Name=org.freedesktop.secrets
Exec=/bin/sh -c 'exec dbus-monitor --address "$DBUS_STARTER_ADDRESS" >/dev/null 2>&1'
SERVICE
cat > "$bus_folder/bus.conf" <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$bus_folder</listen>
  <servicedir>$bus_folder/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
dbus-run-session --config-file="$bus_folder/bus.conf" -- sh -c '
  BW_TEST_SILENT_KEYRING="$DBUS_SESSION_BUS_ADDRESS" "$@"' sh "$@"
