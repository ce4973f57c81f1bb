#!/bin/bash
# Sends one plot file through Penroute to the private print system's plotter, the way the
# spooler's demonstration does, without a display: Penroute runs in a copy of the build's prefix
# (the null driver; its window is not seen) with the plot on its command line, the queue is
# continued, and once it is empty the bytes the plotter received are compared with the file and
# drawn by hp2xx into OUT.png.
#   send_plot.sh PLOT.PLT OUT.png
# Needs BUILD_DIR (cmake/run-demo.sh sets it) and the running print system (PENROUTE_PRINT_SYSTEM);
# without it, or without hp2xx, it says so and exits 0, drawing nothing.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: send_plot.sh PLOT.PLT OUT.png" >&2; exit 2; }
plot=$(readlink -f "$1") out=$2
if [ -z "${PENROUTE_PRINT_SYSTEM:-}" ] || [ ! -f "$PENROUTE_PRINT_SYSTEM/env" ]; then
  echo "  no print system is running: $(basename "$plot") is not plotted"
  exit 0
fi
if ! command -v hp2xx >/dev/null; then
  echo "  hp2xx is missing: $(basename "$plot") is not plotted"
  exit 0
fi
. "$PENROUTE_PRINT_SYSTEM/env"
bin="$BUILD_DIR/bin"
work="$BUILD_DIR/send-plot"
rm -rf "$work"; mkdir -p "$work/run"
cp "$bin"/Penroute.exe "$bin"/penroute_poke.exe "$bin"/*.dll "$work/run/"
cp "$plot" "$work/run/PLOT.PLT"
export WINEPREFIX="$work/wine"
cp -a "$BUILD_DIR/wine" "$WINEPREFIX"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
printf '[Options]\r\nDisable log=1\r\n[Default Driver]\r\nName=%s\r\nFile=wineps.drv\r\nPort=CUPS:%s\r\n' \
  "$PENROUTE_PLOTTER_QUEUE" "$PENROUTE_PLOTTER_QUEUE" > "$WINEPREFIX/drive_c/windows/Penroute.INI"
received() { find "$PENROUTE_PLOTTER_DIR" -maxdepth 1 -name 'job-*.bin' | sort; }  # in the order they came
before=$(received | wc -l)
cd "$work/run"
poke() { wine penroute_poke.exe "$@" >/dev/null 2>&1; }
wine Penroute.exe PLOT.PLT >/dev/null 2>&1 &
penroute=$!
poke wait
poke command 32773   # Continue: the command line's plots are queued paused
poke wait-idle
for _ in $(seq 100); do [ "$(received | wc -l)" -gt "$before" ] && break; sleep 0.2; done
poke command 57665   # Exit
wait $penroute || true
job=$(received | sed -n "$((before + 1))p")
if [ -z "$job" ] || ! cmp -s "$job" "$plot"; then
  echo "  the plotter did not receive $(basename "$plot") whole" >&2
  exit 1
fi
echo "  the plotter received $(basename "$plot") whole: $(stat -c %s "$job") bytes, identical"
hp2xx -q -m png -d 100 -f "$out.tmp.png" "$job" </dev/null >/dev/null 2>&1
mv "$out.tmp.png" "$out"
echo "  $out (the received plot, drawn by hp2xx)"
