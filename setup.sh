#!/usr/bin/env bash
# Set-up of Brenwick Editor on Debian 12.
#   ./setup.sh run    install what is missing, build bw4editor (and bw4build), start it
#   ./setup.sh test   install what is missing, build, run every test, then
#                     build the fuzz targets (build-fuzz/) and run each briefly
#   ./setup.sh build  install what is missing and build
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BW_BUILD_DIR:-$here/build}
fuzz_build=${BW_FUZZ_BUILD_DIR:-$here/build-fuzz}
jobs=$(nproc)

packages=(
  build-essential cmake ninja-build ccache pkg-config mold
  qt6-base-dev qt6-base-dev-tools libgl-dev qtkeychain-qt6-dev fonts-dejavu-core
  libbenchmark-dev libsqlite3-dev
  dbus-daemon gnome-keyring libsecret-1-0
  openssl libssl-dev zlib1g-dev
  clang libclang-rt-14-dev
  chromium-headless-shell
  xvfb openbox xdotool x11-utils libxcb1-dev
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

# The fuzz targets need the libraries built again with clang and the
# sanitizers: a build folder of their own, and only what they link. They build
# in waves, and each wave's targets run while the next wave builds: the core
# library's first, then the two longest runs on small libraries, then the rest
# (the pages, the longest build).
fuzz_all() {
  local launcher=() pids=() status=0 pid
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$here" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBW_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
  local early='^(fuzz_bw4build_start|fuzz_bw_connect)$'
  local waves=("bw_fuzz_core:-L fuzz_core"
               "fuzz_bw4build_start fuzz_bw_connect:-R $early"
               "bw_fuzz:-L fuzz -LE fuzz_core -E $early")
  for wave in "${waves[@]}"; do
    local targets=${wave%%:*} selection=${wave#*:}
    # shellcheck disable=SC2086
    cmake --build "$fuzz_build" -j "$jobs" --target $targets || { status=1; break; }
    # shellcheck disable=SC2086
    ctest --test-dir "$fuzz_build" --output-on-failure -j "$jobs" $selection &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  return "$status"
}

case "${1:-}" in
  build)
    install_missing; build_all ;;
  test)
    install_missing; build_all
    export QT_QPA_PLATFORM=offscreen
    # The fuzz targets build and run at a lower priority while the tests run:
    # much of the tests' time goes on waiting for browsers, X servers and sockets.
    fuzz_log=$(mktemp)
    ( renice -n 10 "$BASHPID" >/dev/null
      fuzz_all ) >"$fuzz_log" 2>&1 &
    fuzz_pid=$!
    tests=0; ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE guard || tests=$?
    fuzz=0; wait "$fuzz_pid" || fuzz=$?
    cat "$fuzz_log"; rm -f "$fuzz_log"
    # The speed guards last and one at a time, so that this suite's own tests
    # and builds are not the load they measure beside.
    guards=0; ctest --test-dir "$build" --output-on-failure -j 1 -L guard || guards=$?
    [ "$tests" -eq 0 ] && [ "$fuzz" -eq 0 ] && [ "$guards" -eq 0 ] ;;
  run)
    # The editor and the data files it reads; tests and benchmarks wait for "test".
    install_missing; build_all bw4editor bw4build
    cd "$build/bin" && exec ./bw4editor ;;
  *)
    echo "usage: $0 run|test|build" >&2; exit 2 ;;
esac
