#!/bin/bash
# The private print system of the tests and the demonstration (cmake/print-system.py): a CUPS
# scheduler of our own with a raw queue whose device is a listener on 127.0.0.1, and a Wine
# prefix of its own (BUILD/wine-print, a copy of the build's prefix) in which programs see that
# queue. The machine's own CUPS is never started, used or changed.
#   print-system.sh start BUILD   starts it; BUILD/cups/env then holds the client's variables
#   print-system.sh stop BUILD    stops scheduler, listener and the prefix's wineserver
# BUILD must be a configured build folder (it holds CMakeCache.txt); anything else is refused
# with exit 2 and nothing touched.
#
# The scheduler's backend runs as the user lp and must open the job files; a checkout may lie
# in a folder only its owner can enter. The print system's folder is therefore made under /tmp
# (open to every user, each run a new one), and BUILD/cups is a link to it.
set -uo pipefail
usage() { echo "usage: print-system.sh start|stop BUILD   (BUILD: a configured build folder)" >&2; exit 2; }
[ $# -eq 2 ] || usage
case "$1" in start|stop) ;; *) usage ;; esac
[ -n "$2" ] && [ -d "$2" ] && [ -f "$2/CMakeCache.txt" ] || usage
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$2" && pwd)
root="$build/cups"
pidfile="$build/cups.pid"
prefix="$build/wine-print"
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

stop() {
  if [ -f "$pidfile" ]; then
    pid=$(cat "$pidfile")
    kill "$pid" 2>/dev/null
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    rm -f "$pidfile"
  fi
  # A scheduler left behind by a helper that had to be killed: ours only, by its configuration.
  if [ -f "$root/cupsd.pid" ]; then
    pid=$(cat "$root/cupsd.pid")
    grep -qF "$root/conf/cupsd.conf" "/proc/$pid/cmdline" 2>/dev/null && kill "$pid" 2>/dev/null
    rm -f "$root/cupsd.pid"
  fi
  [ -d "$prefix" ] && WINEPREFIX="$prefix" wineserver -k </dev/null >/dev/null 2>&1
  return 0
}

# Our own earlier folder (a link to /tmp/penroute-print.*, or a folder left by an older
# script) goes; then a new one, which every user may enter.
make_root() {
  if [ -L "$root" ]; then
    old=$(readlink "$root")
    case "$old" in /tmp/penroute-print.*) rm -rf "$old" ;; esac
    rm -f "$root"
  elif [ -d "$root" ]; then
    rm -rf "$root"
  fi
  made_root=$(mktemp -d /tmp/penroute-print.XXXXXX) || return 1
  chmod 755 "$made_root" && ln -s "$made_root" "$root"
}

start() {
  if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
    echo "print-system: cupsd and lpadmin are missing (package cups): printing tests will fail" >&2
    return 1
  fi
  stop
  # The printing prefix is a copy of the build's, made again whenever that one was made anew
  # (wine-prefix.sh leaves a .ready-N marker, N bumped with its settings).
  # A build without a prefix yet gets a print system for Unix clients only.
  made=$(ls -t "$build"/wine/.ready-* 2>/dev/null | head -n 1)
  if [ -d "$build/wine" ] && { [ ! -f "$prefix/.copied" ] || [ -z "$made" ] || [ "$made" -nt "$prefix/.copied" ]; }; then
    rm -rf "$prefix"
    cp -a "$build/wine" "$prefix" && touch "$prefix/.copied"
  fi
  make_root || return 1
  python3 "$here/print-system.py" "$(readlink -f "$root")" </dev/null >"$build/cups.log" 2>&1 &
  echo $! >"$pidfile"
  for _ in $(seq 200); do
    [ -f "$root/env" ] && break
    kill -0 "$(cat "$pidfile")" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -f "$root/env" ]; then
    echo "print-system: the print system did not start:" >&2
    cat "$build/cups.log" >&2
    stop
    return 1
  fi
  # A warmed-up server of its own for the printing prefix; no pipe of ours stays open in it.
  [ -d "$prefix" ] || return 0
  (. "$root/env"; export WINEPREFIX="$prefix"
   wineserver -p </dev/null >/dev/null 2>&1; wine cmd /c exit </dev/null >/dev/null 2>&1)
  return 0
}

case "$1" in
  start) start ;;
  stop) stop ;;
esac
