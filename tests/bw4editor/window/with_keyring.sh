#!/bin/sh
# Runs a command inside a D-Bus session of its own with an unlocked keyring
# (a real Secret Service), telling it the bus in BW_TEST_KEYRING.
keyring_home=$(mktemp -d)
trap 'rm -rf "$keyring_home"' EXIT
HOME="$keyring_home" dbus-run-session -- sh -c '
  printf bw-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  BW_TEST_KEYRING="$DBUS_SESSION_BUS_ADDRESS" "$@"' sh "$@"
