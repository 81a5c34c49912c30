#!/usr/bin/env bash
# wayland_session.sh COMMAND [ARGS...]
#
# Runs COMMAND in a Wayland session of its own and nothing else: a headless weston compositor
# on a private socket, with DISPLAY and QT_QPA_PLATFORM unset so that the program has to find
# the Wayland display by itself, as under a desktop that offers no X server. weston is stopped
# when COMMAND ends, also when it fails. The exit status is COMMAND's.
set -euo pipefail

work="$(mktemp -d)"
chmod 700 "$work"
weston_pid=""
stop_session() {
    if [[ -n "$weston_pid" ]] && kill "$weston_pid" 2>/dev/null; then
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop_session EXIT
trap 'exit 130' INT TERM

export XDG_RUNTIME_DIR="$work"
socket="velmora-test"
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --no-config \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
    [[ -S "$work/$socket" ]] && break
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        echo "wayland_session: weston did not start:" >&2
        cat "$work/weston.log" >&2
        exit 1
    fi
    sleep 0.1
done

status=0
env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$socket" "$@" </dev/null || status=$?
exit "$status"
