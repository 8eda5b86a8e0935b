# Shared by the scripts: the builds, and a virtual X server for the tour and the benchmarks when no
# display is reachable (the tests start servers of their own).
# shellcheck shell=bash

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${MENU_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)

# build DIR [-DOPTION=VALUE...] [TARGET...]: configures DIR with the options and builds the targets
# (all of them by default), showing CMake's progress as it goes.
build() {
  local dir=$1 options=() targets=()
  shift
  for a in "$@"; do
    if [[ $a == -D* ]]; then options+=("$a"); else targets+=(--target "$a"); fi
  done
  cmake -S "$root" -B "$dir" "${options[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs" "${targets[@]}"
}

display_reachable() {
  [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1
}

xvfb_pid=
# Starts Xvfb on a free display number, exports DISPLAY, and stops the server when the script exits.
start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  local number=
  read -r -t 20 number <"$fifo" || true
  rm -f "$fifo"
  if [[ -z "$number" ]]; then
    echo "could not start a virtual X server (Xvfb)" >&2
    return 1
  fi
  export DISPLAY=":$number"
  trap stop_xvfb EXIT
}

stop_xvfb() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}
