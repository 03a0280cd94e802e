#!/usr/bin/env bash
# run-test.sh [NAME=VALUE...] PROGRAM [ARGS...]
#
# Runs one test in an environment of its own, whatever the caller exported:
# nothing inherited but PATH and the sanitizers' options; a fresh HOME and
# TMPDIR; a user profile, semaphore namespace and shared-memory names no
# other test (in this or another checkout) uses; then NAME=VALUE settings.
# ctest's ENVIRONMENT reaches the test as ZPM_TEST_SET_NAME=VALUE.
# Everything the test left under its names is removed afterwards.
set -u

id="t$$-$RANDOM"
work=$(mktemp -d "/tmp/zpm-test-$id-XXXXXX") || exit 1
mkdir -p "$work/home"

env=(
  "PATH=${PATH:-/usr/bin:/bin}"
  "HOME=$work/home"
  "TMPDIR=$work"
  "USER_INI=$work/user.ini"
  "ZPM_SEM_NAMESPACE=$id"
  "ZPM_POINTER_SHM=/zeplo-$id-pointer"
  "ZEPHOOK_SHM=/zeplo-$id-hook"
)
for name in ASAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS ZPM_SNAPSHOT_DIR; do
  [ -n "${!name+x}" ] && env+=("$name=${!name}")
done
while IFS='=' read -r name value; do
  case "$name" in ZPM_TEST_SET_?*) env+=("${name#ZPM_TEST_SET_}=$value") ;; esac
done < <(env)

cleanup() {
  rm -rf "$work"
  find /dev/shm -maxdepth 1 -user "$(id -u)" -name "*$id*" -delete 2>/dev/null
}

env -i -- "${env[@]}" "$@" &
child=$!
trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
while :; do
  wait "$child"
  status=$?
  # A trapped signal ends the wait early; wait again for the real end.
  kill -0 "$child" 2>/dev/null || break
done
cleanup
exit "$status"
