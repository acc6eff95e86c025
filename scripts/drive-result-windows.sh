#!/bin/bash
# Drives the built program as a person would, on a virtual X display with a
# window manager: a search from the command line, then ROUNDS times: open the
# grid's context menu and two menus of the menu bar, close the result window
# (Alt+F4, "No" to the save question) and start a new search from the quick
# start window. Ends with the main window's close; exit 0 when the program
# lived through every round and ended with 0.
#
# With MODE "web" the duplicates are HTML pages and each round moves the
# grid's cursor onto a file row first, so that the preview shows the page in
# the web view (the round fails when no web engine process runs then).
#
# usage: scripts/drive-result-windows.sh [VELMOR] [ROUNDS] [MODE]
# needs: xvfb-run, openbox, xdotool (exit 77 without them)
set -u
VELMOR=$(realpath "${1:-build/bin/velmor}")
ROUNDS=${2:-5}
MODE=${3:-plain}
for tool in xvfb-run openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
WORK=$(mktemp -d /tmp/velmor-drive.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home" "$WORK/data/a" "$WORK/data/b"
for i in 1 2 3; do
    if [ "$MODE" = web ]; then
        name=f$i.html
        printf '<html><body><h1>page %s</h1><p>%s</p></body></html>\n' "$i" "$(head -c 3000 /dev/urandom | base64 -w0)" \
            > "$WORK/data/a/$name"
    else
        name=f$i
        head -c 5000 /dev/urandom > "$WORK/data/a/$name"
    fi
    cp "$WORK/data/a/$name" "$WORK/data/b/$name"
done
cat > "$WORK/drive.sh" <<'INNER'
#!/bin/bash
set -u
export HOME="$WORK/home"
export ASAN_OPTIONS=${ASAN_OPTIONS:-new_delete_type_mismatch=0:detect_leaks=0}
# No session bus here: without an address libdbus forks the program for its
# autolaunch helper, and under ASan that child can spin for ever.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=$WORK/no-session-bus}
openbox >/dev/null 2>&1 &
sleep 1
"$VELMOR" -s4 -c1 "$WORK/data" > "$WORK/velmor.log" 2>&1 &
PID=$!
sleep 10
for round in $(seq "$ROUNDS"); do
    W=$(xdotool search --name 'Search result' | head -1)
    [ -n "$W" ] || { echo "round $round: no result window"; exit 1; }
    xdotool windowactivate --sync "$W"; sleep 0.5
    if [ "$MODE" = web ]; then
        # The cursor onto the first group, open it, onto its first file: the preview shows it.
        for key in Down Right Down; do xdotool key $key; sleep 1; done
        sleep 2
        pgrep -P "$PID" -f QtWebEngineProcess >/dev/null \
            || { echo "round $round: the preview started no web view"; exit 1; }
    fi
    xdotool mousemove --window "$W" 100 140 click 3; sleep 0.7; xdotool key Escape; sleep 0.3
    xdotool mousemove --window "$W" 40 10 click 1; sleep 0.7; xdotool key Escape; sleep 0.3
    xdotool mousemove --window "$W" 140 10 click 1; sleep 0.5; xdotool key Escape; sleep 0.3
    xdotool key alt+F4; sleep 1
    xdotool key n; sleep 2
    kill -0 "$PID" 2>/dev/null || { wait "$PID"; echo "round $round: ended by the close, rc=$?"; exit 1; }
    QS=$(xdotool search --name 'Quick start' | head -1)
    xdotool windowraise "$QS"; xdotool windowactivate --sync "$QS" 2>/dev/null; sleep 0.3
    xdotool mousemove --window "$QS" 97 80 click 1; sleep 6
    kill -0 "$PID" 2>/dev/null || { wait "$PID"; echo "round $round: ended by the new search, rc=$?"; exit 1; }
    echo "round $round ok"
done
M=$(xdotool search --name 'Velmor 4.0' | head -1)
W=$(xdotool search --name 'Search result' | head -1)
xdotool windowactivate --sync "$W"; sleep 0.5; xdotool key alt+F4; sleep 1; xdotool key n; sleep 2
xdotool windowactivate --sync "$M"; sleep 0.5; xdotool key alt+F4; sleep 4
if kill -0 "$PID" 2>/dev/null; then kill "$PID"; echo "the program did not end"; exit 1; fi
wait "$PID"; rc=$?
echo "exit code $rc"
exit $rc
INNER
chmod +x "$WORK/drive.sh"
rc=0
timeout 600 xvfb-run -a -s "-screen 0 1600x1100x24" \
    env WORK="$WORK" VELMOR="$VELMOR" ROUNDS="$ROUNDS" MODE="$MODE" "$WORK/drive.sh" || rc=$?
# The program's own output of a failed run, for the reader of the log.
[ "$rc" -eq 0 ] || tail -n "${DRIVE_LOG_LINES:-80}" "$WORK/velmor.log" >&2
exit $rc
