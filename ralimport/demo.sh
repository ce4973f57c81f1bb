#!/bin/bash
# Tintport: a few colours of the bundled RAL Classic file imported as materials into a bundled
# project (one of them replaces a material of the same name), and a screenshot of the colour
# dialog with its swatches, taken on a virtual display with Wine's X11 driver.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
project="$here/../host/projects/ral_studio.json"
result="$OUT_DIR/ral_studio.result.json"
cd "$BUILD_DIR/bin"

echo "RAL_Classic.pal as palwrite prints it (first lines):"
wine palwrite.exe print RAL_Classic.pal | head -5 | sed 's/^/  /'

# Sorted by code: rows 1 and 2 are RAL 1000 and 1001, row 44 is RAL 3000 (in the project already,
# so it is updated), row 58 is RAL 3017.
wine modhost.exe command Tintport.dll "$(winepath -w "$project")" --pick RAL_Classic.pal \
  --sort code --select 1-2,44,58 --out "$(winepath -w "$result")"
echo "result: $result"

shot="$OUT_DIR/tintport_dialog.png"
if ! command -v Xvfb >/dev/null || ! command -v xwd >/dev/null || ! command -v convert >/dev/null; then
  echo "no Xvfb, xwd or convert: screenshot skipped"
  exit 0
fi
# A prefix of its own with the X11 driver; the build's prefix keeps the null driver for tests.
# It is copied again whenever the build's prefix was made anew (its fonts, its settings).
x11_prefix="$BUILD_DIR/wine-x11"
if [ ! -f "$x11_prefix/.ready" ] || [ -n "$(find "$WINEPREFIX" -maxdepth 1 -name '.ready*' -newer "$x11_prefix/.ready")" ]; then
  rm -rf "$x11_prefix"
  cp -a "$WINEPREFIX" "$x11_prefix"
  WINEPREFIX="$x11_prefix" wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >/dev/null 2>&1
  WINEPREFIX="$x11_prefix" wineserver -w
  touch "$x11_prefix/.ready"
fi
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; WINEPREFIX="$x11_prefix" wineserver -k 2>/dev/null || true' EXIT
sleep 1
log="$OUT_DIR/tintport_dialog.log"
DISPLAY=$display WINEPREFIX="$x11_prefix" wine explorer /desktop=Tintport,800x600 modhost.exe command Tintport.dll \
  "$(winepath -w "$project")" --pick RAL_Classic.pal --sort code --select 2,5-7,12 --hold 10000 >"$log" 2>&1 &
run=$!
for _ in $(seq 120); do  # the scripted dialog says when it is up
  grep -q '^dialog ' "$log" 2>/dev/null && break
  sleep 0.5
done
for _ in $(seq 8); do  # until the desktop and the dialog are drawn (a blank shot has few colours)
  sleep 1
  xwd -root -display "$display" | convert xwd:- "$shot"
  [ "$(convert "$shot" -format %k info:)" -gt 50 ] && break
done
wait $run || true
echo "screenshot: $shot"
