# Shared by the scripts: the builds, and a virtual X server (the kit's) for the tour, the page's build
# and the benchmarks when no display is reachable (the tests start servers of their own).
# shellcheck shell=bash

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${MENU_BUILD_DIR:-$root/build}
cache_dir=${MENU_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/menu}  # kept between runs: Debian 13, freeglut, Wine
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

# Whether DISPLAY names a server that answers; where xdpyinfo is not installed (only the program's
# packages are), DISPLAY is taken at its word and the program says so if it cannot open it.
display_reachable() {
  [[ -n "${DISPLAY:-}" ]] || return 1
  command -v xdpyinfo >/dev/null 2>&1 || return 0
  xdpyinfo >/dev/null 2>&1
}

# The kit's X server as a command (testkit/xserver_command.cpp), built in the build folder: the one
# way the scripts and the page's test start a virtual X server (a free display whose abstract socket
# is only its own, -noreset). Prints its path; CMake's progress goes to standard error.
kit_xserver() {
  build "$build_dir" -DMENU_TOUR=ON xserver >&2 && echo "$build_dir/testkit/xserver"
}

xvfb_pid=
# Starts the kit's X server, exports DISPLAY, and stops the server when the script exits.
start_xvfb() {
  local command fifo display=
  command=$(kit_xserver) || return 1
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  "$command" >"$fifo" &
  xvfb_pid=$!
  read -r display <"$fifo" || true  # its display once it is up; nothing if it ended
  rm -f "$fifo"
  if [[ -z $display ]]; then
    stop_xvfb
    echo "could not start a virtual X server (the kit's xserver, above)" >&2
    return 1
  fi
  export DISPLAY=$display
  trap stop_xvfb EXIT
}

stop_xvfb() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}

# The cache is shared by every run on this machine: two checkouts, a developer's run beside CI. Each
# thing kept there (a Debian system, freeglut for Windows, Wine's settings) is made in a folder of its
# own beside its final name and moved into place once whole, under an exclusive lock on NAME.lock;
# a run that uses it holds a shared lock until it ends, so that nobody replaces it meanwhile. What a
# killed run left half made keeps its temporary name, and only the next run that holds the exclusive
# lock takes it away.
#
# cached NAME WANTED CHECK MAKE [ARGS...]: makes sure $cache_dir/NAME is whole (its .menu-made holds
# WANTED, and CHECK PATH succeeds; CHECK may be true), making it first if not with MAKE ARGS... DIR,
# where DIR is the folder to fill, not there yet. Sets cached_path, and keeps the shared lock on the
# descriptor in cached_fd (closed for a child with {cached_fd}>&-, it is held by this shell alone);
# MENU_CACHE_LOCK=exclusive holds the exclusive one instead, for what only one run may use at a time.
cached_path= cached_fd=
cached() {
  local name=$1 wanted=$2 check=$3
  shift 3
  local path=$cache_dir/$name fd held=-s
  [[ ${MENU_CACHE_LOCK:-} != exclusive ]] || held=-x
  mkdir -p "$cache_dir"
  exec {fd}>>"$path.lock"
  while :; do
    cache_lock "$fd" "$held" "$path" || return 1
    if cache_whole "$path" "$wanted" "$check"; then
      cached_path=$path cached_fd=$fd
      return 0
    fi
    [[ $held == -x ]] || { flock -u "$fd"; cache_lock "$fd" -x "$path" || return 1; }
    if ! cache_whole "$path" "$wanted" "$check"; then
      rm -rf --one-file-system "$path" "$path".making-*
      if ! { "$@" "$path.making-$$" {fd}>&- && echo "$wanted" >"$path.making-$$/.menu-made" &&
             mv -T "$path.making-$$" "$path"; }; then
        rm -rf --one-file-system "$path.making-$$"
        flock -u "$fd"
        exec {fd}>&-
        echo "cache: could not make $path" >&2
        return 1
      fi
    fi
    flock -u "$fd"
  done
}

# cache_lock FD -s|-x PATH: takes the lock, saying on stderr what it waits for when another run holds it.
cache_lock() {
  flock -n "$2" "$1" && return 0
  if [[ $2 == -x ]]; then
    echo "cache: waiting for the other runs that use $3 to end" >&2
  else
    echo "cache: waiting for another run that makes or uses $3 alone" >&2
  fi
  flock "$2" "$1"
}

cache_whole() {
  [[ -f $1/.menu-made && $(cat "$1/.menu-made") == "$2" ]] && "$3" "$1"
}

# Windows: freeglut built for MinGW-w64 from Debian's source package, once, into the cache.
mingw_toolchain=$root/cmake/mingw-w64-x86_64.cmake

# The Debian archive this machine's apt reads its packages from (LABEL: Debian or Debian-Security).
debian_archive() {
  apt-get indextargets --format '$(ORIGIN)|$(LABEL)|$(REPO_URI)|$(CODENAME)' 'Created-By: Packages' |
    awk -F'|' -v label="$1" '$1 == "Debian" && $2 == label {print $3, $4; exit}'
}

# Sets freeglut_prefix to the prefix freeglut for Windows is installed in, building it first if it is
# not there yet, and holds it (cached) while this shell lives. Its source is Debian's source package of
# the freeglut this machine has, fetched with a deb-src entry of apt's in a folder of its own, so that
# the machine's own apt sources are left as they are.
freeglut_prefix=
windows_freeglut() {
  local version
  version=$(dpkg-query -W -f='${source:Version}' libglut-dev 2>/dev/null || true)
  [[ -n $version ]] || version=$(apt-cache policy libglut-dev | awk '/Candidate:/ {print $2}')
  cached "freeglut-$version-mingw64" "freeglut $version for MinGW-w64" true make_windows_freeglut "$version" || return 1
  freeglut_prefix=$cached_path
}

# make_windows_freeglut VERSION PREFIX: builds that freeglut and installs it into PREFIX.
make_windows_freeglut() {
  local version=$1 prefix=$2 work archive codename
  work=$(mktemp -d)
  read -r archive codename < <(debian_archive Debian)
  mkdir -p "$work/apt/lists/partial" "$work/apt/sources" "$work/apt/cache/archives/partial"
  cat >"$work/apt/sources/freeglut.sources" <<SOURCES
Types: deb-src
URIs: $archive
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  local apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/apt/sources"
             -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" -o APT::Sandbox::User=root)
  echo "windows: building freeglut $version for MinGW-w64 from its Debian source package into $prefix" >&2
  if ! (cd "$work" && "${apt[@]}" update && "${apt[@]}" source --download-only "freeglut=$version" &&
        dpkg-source -x ./*.dsc src &&
        cmake -S src -B build -DCMAKE_TOOLCHAIN_FILE="$mingw_toolchain" -DCMAKE_BUILD_TYPE=Release \
          -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON \
          -DFREEGLUT_REPLACE_GLUT=ON -DFREEGLUT_BUILD_DEMOS=OFF &&
        cmake --build build -j "$jobs" && cmake --install build --prefix "$prefix") >"$work/log" 2>&1; then
    cat "$work/log" >&2
    rm -rf "$work"
    echo "windows: building freeglut for Windows failed (its output is above)" >&2
    return 1
  fi
  rm -rf "$work"
}

# windows_build DIR TYPE: cross-builds menu.exe for Windows in DIR (Release or Debug). Release, the
# zip's, has the hardening of Debian's flags that MinGW-w64 gives: fortified calls and a stack
# protector, whose library (libssp) the link needs too. The PE linker sets dynamic base,
# high-entropy addresses and NX itself; relro has no meaning there.
windows_build() {
  local dir=$1 type=$2 cxxflags= ldflags=
  windows_freeglut || return 1
  if [[ $type == Release ]]; then
    cxxflags="-D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security"
    ldflags=-fstack-protector-strong
  fi
  cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$mingw_toolchain" -DCMAKE_PREFIX_PATH="$freeglut_prefix" \
    -DCMAKE_BUILD_TYPE="$type" -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
