#!/usr/bin/env bash
# desktop_session.sh [--screen WIDTHxHEIGHT] COMMAND [ARGS...]
#
# Runs COMMAND on a real X desktop of its own: a fresh Xvfb server on a display number it picks
# itself (-displayfd, so parallel tests never meet) with the openbox window manager, so that
# frames, focus and placement behave as on a user's desktop. Both are stopped when COMMAND ends,
# also when it fails or the script is interrupted. The exit status is COMMAND's.
# --screen sets the size of the one screen (default 1280x1024).
set -euo pipefail

screen="1280x1024"
if [[ "${1:-}" == "--screen" ]]; then
    if [[ ! "${2:-}" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]]; then
        echo "desktop_session: --screen needs WIDTHxHEIGHT, such as 800x600" >&2
        exit 2
    fi
    screen="$2"
    shift 2
fi
if [[ $# -eq 0 ]]; then
    echo "usage: desktop_session.sh [--screen WIDTHxHEIGHT] COMMAND [ARGS...]" >&2
    exit 2
fi

work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
stop_session() {
    local pid
    for pid in "$wm_pid" "$xvfb_pid"; do
        if [[ -n "$pid" ]] && kill "$pid" 2>/dev/null; then wait "$pid" 2>/dev/null || true; fi
    done
    rm -rf "$work"
}
trap stop_session EXIT
trap 'exit 130' INT TERM

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
    3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
if ! read -r -t 20 display <"$work/displayfd" || [[ -z "$display" ]]; then
    echo "desktop_session: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display"

# openbox, with its configuration kept in the session's own folder.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is ready once it owns the screen's manager selection.
for _ in $(seq 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then break; fi
    if ! kill -0 "$wm_pid" 2>/dev/null; then
        echo "desktop_session: openbox did not start:" >&2
        cat "$work/openbox.log" >&2
        exit 1
    fi
    sleep 0.1
done

export QT_QPA_PLATFORM=xcb
status=0
"$@" </dev/null || status=$?
exit "$status"
