#!/usr/bin/env bash
# Runs the saver from the build tree.  A profile without a module list first
# gets one (zeplo-setup, which says what it installed).  With DISPLAY set the
# saver runs on that display with the given arguments, or with a one-minute
# time-out when there are none; without, it runs headless for a few seconds
# with a one-second time-out, and the screen it drew is written to
# out/zeplo-preview.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZPM_BUILD_DIR:-build}
zeplo=$build/bin/zeplo
[ -x "$zeplo" ] || { echo "run-saver: $zeplo is not built; run ./run.sh" >&2; exit 1; }

if [ -x "$build/bin/zeplo-setup" ]; then
  "$build/bin/zeplo-setup" --dir "$build/lib/zeplo" || true
fi

if [ -n "${DISPLAY:-}" ]; then
  [ $# -gt 0 ] || set -- /T60
  echo "run-saver: zeplo $* on $DISPLAY: choose Activate in its dialog (unless /N); it covers the screen when you are idle for the time-out; Ctrl+C here stops it"
  exec "$zeplo" "$@"
fi

mkdir -p out
preview=$PWD/out/zeplo-preview.png
script=$(mktemp)
trap 'rm -f "$script"' EXIT
rm -f "$preview"
printf 'wait 4000\nsnapshot %s\n' "$preview" >"$script"
echo "run-saver: no DISPLAY; running the saver headless for a few seconds (/N /T1)"
ZPM_DRIVER=headless ZPM_MSGBOX=stderr ZPM_INPUT=$script "$zeplo" /N /T1 "$@" &
pid=$!
for _ in $(seq 1 150); do
  [ -s "$preview" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -TERM "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
if [ -s "$preview" ]; then
  echo "run-saver: the saver's screen is in $preview"
else
  echo "run-saver: no picture was written (the saver ended with code $status)" >&2
fi
