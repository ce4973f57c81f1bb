#!/bin/bash
# The watched folder's soak run (a script, not a test): Penroute watches a folder with "Delete
# spooled files" and logging on, spooler/bench/soak.py writes plots into it and upsets the
# print system, and the window's longest answer is taken meanwhile. What held the window for
# 5 ms or more is traced (PENROUTE_SLOW_TRACE) and summed up at the end. Build first (make build).
#   bash spooler/bench/soak.sh [PLOTS (1000)] [MAX-KiB (20480)] [SECONDS OF PINGING (3600)]
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$top/build}
plots=${1:-1000} max_kib=${2:-20480} ping_s=${3:-3600}
export LC_ALL=ru_RU.UTF-8
run=$(mktemp -d /tmp/penroute-soak.XXXXXX)
chmod 755 "$run"
cleanup() {
  [ -n "${penroute:-}" ] && kill "$penroute" 2>/dev/null
  bash "$top/cmake/print-system.sh" stop "$build"
}
trap cleanup EXIT
bash "$top/cmake/print-system.sh" start "$build" || exit 1
export WINEPREFIX="$build/wine-print" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
. "$build/cups/env"
mkdir -p "$run/in"
cp "$build/bin/Penroute.exe" "$build/bin/penroute_poke.exe" "$build"/bin/*.dll "$run/"
win_in=$(winepath -w "$run/in" 2>/dev/null)
export PENROUTE_SLOW_TRACE=$(winepath -w "$run/slow.txt" 2>/dev/null)
printf '[Options]\r\nDisable log=1\r\nSource directory=1\r\nSource path=%s\r\nDelete files=1\r\n[Default Driver]\r\nName=%s\r\nFile=wineps.drv\r\nPort=CUPS:%s\r\n' \
  "$win_in" "$PENROUTE_PLOTTER_QUEUE" "$PENROUTE_PLOTTER_QUEUE" >"$WINEPREFIX/drive_c/windows/Penroute.INI"
(cd "$run" && exec wine Penroute.exe) </dev/null >/dev/null 2>&1 &
penroute=$!
(cd "$run" && wine penroute_poke.exe wait) </dev/null >/dev/null 2>&1
(cd "$run" && wine penroute_poke.exe ping "$ping_s") </dev/null >"$run/ping.txt" 2>&1 &
pinger=$!
python3 "$top/spooler/bench/soak.py" "$run/in" "$PENROUTE_PLOTTER_DIR" "$PENROUTE_PRINT_REQUESTS" \
  "$PENROUTE_PLOTTER_QUEUE" "$plots" "$max_kib"
status=$?
(cd "$run" && wine penroute_poke.exe command 57665) </dev/null >/dev/null 2>&1
wait "$pinger"
echo "window: $(cat "$run/ping.txt")"
if [ -s "$run/slow.txt" ]; then
  echo "what held the window 5 ms or more (count, longest ms, what, message):"
  LC_ALL=C awk '{ k = $4 " " $5; n[k]++; if ($2 > m[k]) m[k] = $2 } END { for (k in n) printf "  %6d %8.1f  %s\n", n[k], m[k], k }' \
    "$run/slow.txt" | LC_ALL=C sort -k2 -g -r | head -12
fi
echo "Penroute's log and folder: $run"
exit $status
