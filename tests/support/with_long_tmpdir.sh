#!/bin/sh
# Runs a command with TMPDIR set to a folder whose path is 100 characters
# long, as build farms and CI systems give: no test may depend on how long
# the temporary folder's path is. The folder goes after.
base=$(mktemp -d -p /tmp) || exit 1
long="$base/"
while [ ${#long} -lt 100 ]; do long="${long}t"; done
mkdir "$long" || { rm -rf "$base"; exit 1; }
TMPDIR="$long" "$@"
status=$?
rm -rf "$base"
exit $status
