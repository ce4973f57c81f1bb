#!/bin/bash
# The private print system's script on its own, without Wine: it refuses anything but a
# configured build folder (usage, exit 2, nothing made), and a build inside a folder only its
# owner may enter still gets its jobs to the plotter (the backend runs as another user).
#   print_system_test.sh CMAKE_DIR
set -uo pipefail
script="$1/print-system.sh"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
chmod 700 "$work"
trap 'bash "$script" stop "$work/build" >/dev/null 2>&1; rm -rf "$(readlink "$work/build/cups")" "$work"' EXIT
mkdir "$work/empty" "$work/build"
touch "$work/build/CMakeCache.txt"

# Refused calls: name, then the arguments.
refused=(
  "no arguments|"
  "no build folder|start"
  "missing build folder|start $work/missing"
  "folder that is no build|start $work/empty"
  "unknown verb|restart $work/build"
  "extra argument|start $work/build more"
)
for row in "${refused[@]}"; do
  name=${row%%|*}; args=${row#*|}
  before=$(ls -A "$work/empty" "$work/build" | md5sum)
  # shellcheck disable=SC2086
  (cd "$work/empty" && bash "$script" $args >/dev/null 2>"$work/err"); code=$?
  [ $code -eq 2 ] || fail "$name: exit $code, not 2"
  grep -q '^usage:' "$work/err" || fail "$name: no usage line"
  [ "$(ls -A "$work/empty" "$work/build" | md5sum)" = "$before" ] || fail "$name: something was made"
done
[ ! -e /cups ] && [ ! -e /wine-print ] || fail "folders at the root of the file system"

# A job from a build in a private folder reaches the plotter whole.
if ! bash "$script" start "$work/build" 2>"$work/err"; then
  fail "the print system did not start: $(cat "$work/err")"
else
  . "$work/build/cups/env"
  head -c 300000 /dev/urandom >"$work/plot.bin"
  chmod 644 "$work/plot.bin"
  lp -d "$PENROUTE_PLOTTER_QUEUE" -o raw "$work/plot.bin" >/dev/null || fail "lp refused the job"
  for _ in $(seq 300); do [ -f "$PENROUTE_PLOTTER_DIR/job-0001.bin" ] && break; sleep 0.1; done
  cmp -s "$work/plot.bin" "$PENROUTE_PLOTTER_DIR/job-0001.bin" ||
    fail "the plotter did not get the job byte for byte: $(grep -i denied "$work/build/cups/log/error_log" | head -n 2)"
  bash "$script" stop "$work/build" || fail "stop failed"
fi
[ $failures -eq 0 ] && echo "print system script: all cases pass"
exit $((failures > 0))
