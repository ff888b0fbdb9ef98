#!/usr/bin/env bash
# Set-up of Brenwick Editor on Debian 12.
#   ./setup.sh run    install what is missing, build bw4editor, start it
#   ./setup.sh test   install what is missing, build, run every test
#   ./setup.sh build  install what is missing and build
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BW_BUILD_DIR:-$here/build}
jobs=$(nproc)

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qtkeychain-qt6-dev fonts-dejavu-core
  libbenchmark-dev libsqlite3-dev
  dbus-daemon gnome-keyring libsecret-1-0
  openssl zlib1g-dev
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_all [target...]: every target, or only the ones named.
build_all() {
  local launcher=() targets=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  cmake --build "$build" -j "$jobs" "${targets[@]}"
}

case "${1:-}" in
  build)
    install_missing; build_all ;;
  test)
    install_missing; build_all
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir "$build" --output-on-failure -j "$jobs" ;;
  run)
    # The editor and the data files it reads; tests and benchmarks wait for "test".
    install_missing; build_all bw4editor
    cd "$build/bin" && exec ./bw4editor ;;
  *)
    echo "usage: $0 run|test|build" >&2; exit 2 ;;
esac
