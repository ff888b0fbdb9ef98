#!/bin/sh
# Runs a command inside a D-Bus session of its own with an unlocked keyring
# (a real Secret Service), telling it the bus in BW_TEST_KEYRING. The keyring
# keeps its socket below its home: a socket's path holds at most 107 bytes,
# so where the temporary folder's path is long the home goes in /tmp.
parent=${TMPDIR:-/tmp}
[ ${#parent} -le 49 ] || parent=/tmp
keyring_home=$(mktemp -d "$parent/bw_keyring.XXXXXX") || exit 1
trap 'rm -rf "$keyring_home"' EXIT
HOME="$keyring_home" dbus-run-session -- sh -c '
  printf bw-test | XDG_RUNTIME_DIR="$HOME" gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  BW_TEST_KEYRING="$DBUS_SESSION_BUS_ADDRESS" "$@"' sh "$@"
