#!/usr/bin/env bash
# with-xvfb.sh PROGRAM [ARGS...]
# Runs a test program on an X server of its own through the toolkit's X11 platform, so that
# the test sees what the window system receives (a window's title as the desktop shows it,
# for one). Xvfb picks a free display number itself (-displayfd): tests running side by side
# never share a display or race for one. The server ends with the program, and on its own when
# the program's last connection closes, should this script be killed first.
set -euo pipefail

exec {ready}< <(exec Xvfb -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp -terminate 2>/dev/null)
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
if ! read -r -t 30 display <&"$ready"; then
    echo "with-xvfb.sh: Xvfb did not start" >&2
    exit 1
fi

status=0
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
