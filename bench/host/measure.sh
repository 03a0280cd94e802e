#!/bin/sh
# measure.sh — what the saver costs and how fast it gets out of the way.
#
#   bench/host/measure.sh [BUILD_DIR]      (default: build)
#
# Runs the real zeplo with the flex module ZEPQIX on a private Xvfb (started
# here with -noreset, stopped by its pid) and prints:
#   - processor time of an inactive saver, per minute (10 s measured, scaled);
#   - processor time of an active saver at the default pace, per second;
#   - the time from a mouse move to the saver window being hidden.
# Needs Xvfb, xsetroot, xdotool; build zeplo, ZEPHOOK, ZEPQIX and
# zeplo-hide-latency first.
set -eu

BUILD=$(cd "${1:-build}" && pwd)
TMP=$(mktemp -d /tmp/zeplo-measure-XXXXXX)
XPID=""
ZPID=""
cleanup() {
    [ -s "$TMP/zeplo.log" ] && { echo "zeplo said:"; cat "$TMP/zeplo.log"; }
    [ -n "$ZPID" ] && kill "$ZPID" 2>/dev/null && wait "$ZPID" 2>/dev/null || true
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null && wait "$XPID" 2>/dev/null || true
    rm -rf "$TMP" "/dev/shm/zeplo-measure-$$" "/dev/shm/zeplo-measure-pointer-$$"
}
trap cleanup EXIT INT TERM

# Xvfb picks a free display and writes its number once it is ready.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$TMP/display" 2>"$TMP/xvfb.log" &
XPID=$!
i=0
while [ ! -s "$TMP/display" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
DISPLAY=:$(head -n1 "$TMP/display")
export DISPLAY
xsetroot -solid '#204060'
xdotool mousemove 512 384

# A profile with ZEPQIX installed and selected, blanking on.
slot=$(printf 'ZEPQIX' | od -An -tx1 | tr -d ' \n' | tr a-f A-F)
while [ ${#slot} -lt 128 ]; do slot="${slot}00"; done
cat >"$TMP/user.ini" <<INI
[ZEPLO]
MISCOPTIONS=02000000
NUMDLLS=0100
SELECTEDDLL=0100
ZEPLODLLS=$slot
INI

TICK=$(getconf CLK_TCK)
cputicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

start_zeplo() {
    # Its own semaphore namespace, pointer level and hook record: a zeplo of
    # this user running elsewhere is neither disturbed nor in the way.
    USER_INI="$TMP/user.ini" LIBPATH="$BUILD/lib/zeplo" ZPM_DRIVER=x11 ZEPHOOK_SHM="/zeplo-measure-$$" \
        ZPM_SEM_NAMESPACE="measure-$$" ZPM_POINTER_SHM="/zeplo-measure-pointer-$$" \
        "$BUILD/bin/zeplo" "$@" 2>>"$TMP/zeplo.log" &
    ZPID=$!
}
stop_zeplo() { kill "$ZPID"; wait "$ZPID" 2>/dev/null || true; ZPID=""; }

echo "display $DISPLAY, 1024x768, ZEPLO_FPS=${ZEPLO_FPS:-default}"

start_zeplo /N /T1800
sleep 3
a=$(cputicks "$ZPID"); xa=$(cputicks "$XPID")
sleep 10
b=$(cputicks "$ZPID"); xb=$(cputicks "$XPID")
stop_zeplo
awk -v d=$((b - a)) -v x=$((xb - xa)) -v t="$TICK" 'BEGIN {
    printf "inactive: %.0f ms of processor time per minute (X server %.0f ms)\n", d * 1000 / t * 6, x * 1000 / t * 6 }'

# Latency first: each round starts from a fresh activation (see hide_latency.cpp).
start_zeplo /N /T1
"$BUILD/bench/zeplo-hide-latency" 7 204060
sleep 3
a=$(cputicks "$ZPID"); xa=$(cputicks "$XPID")
sleep 5
b=$(cputicks "$ZPID"); xb=$(cputicks "$XPID")
awk -v d=$((b - a)) -v x=$((xb - xa)) -v t="$TICK" 'BEGIN {
    printf "active flex: %.0f ms of processor time per second (X server %.0f ms)\n", d * 1000 / t / 5, x * 1000 / t / 5 }'
stop_zeplo
