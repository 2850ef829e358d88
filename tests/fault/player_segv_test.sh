#!/bin/bash
# The whole player under Xvfb with openbox: kill -SEGV of the running player shows the
# 400 x 270 "Error message" dialog with an access-violation report, and Alt+E ends the player
# with exit code 0.
#
# Usage: player_segv_test.sh PLAYER
set -u

player=${1:-build/minnow}
if [ ! -x "$player" ]; then
    echo "FAIL: $player is not built"
    exit 1
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -s "$work/stderr" ] && sed 's/^/player: /' "$work/stderr"
    exit 1
}
alive() {  # a zombie still answers kill -0
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null)
    [ -n "$state" ] && [ "${state:0:1}" != Z ]
}
wait_for() {  # wait_for SECONDS COMMAND...: polls until the command succeeds
    local end=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -ge $end ] && return 1
        sleep 0.1
    done
}

# A display no server holds: no socket file, lock file or abstract socket of that number
# (Xvfb's own choice can take a number whose socket another server still answers on).
taken() {
    [ -e "/tmp/.X11-unix/X$1" ] || [ -e "/tmp/.X$1-lock" ] || grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix
}
n=$((1000 + $$ % 20000))
for _ in $(seq 50); do
    while taken "$n"; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    wait_for 30 sh -c "! kill -0 $xvfb 2>/dev/null || DISPLAY=:$n xdpyinfo" || fail "Xvfb did not start"
    kill -0 "$xvfb" 2>/dev/null && break
    n=$((n + 1))
done
pids+=($xvfb)
export DISPLAY=":$n"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb

openbox >/dev/null 2>&1 &
pids+=($!)
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not start"

# A copy under a name of its own: the single-instance guard goes by the file name, and other
# tests may run a player at the same time.
program="$work/minnow-segv-$$"
cp "$player" "$program"
"$program" 2>"$work/stderr" &
player_pid=$!
pids+=($player_pid)

wait_for 20 xdotool search --onlyvisible --pid "$player_pid" || fail "no player window"
window=$(xdotool search --onlyvisible --pid "$player_pid" | head -n 1)
faded_in() {  # the fade-in ends at full opacity, or the toolkit drops the property
    xprop -id "$window" _NET_WM_WINDOW_OPACITY | grep -Eq 'not found|= 4294967295$'
}
wait_for 20 faded_in || fail "the transport window did not fade in"
alive "$player_pid" || fail "the player ended by itself"
kill -SEGV "$player_pid"

wait_for 20 xdotool search --onlyvisible --name '^Error message$' || fail "no error dialog"
dialog=$(xdotool search --onlyvisible --name '^Error message$' | head -n 1)
xdotool getwindowgeometry "$dialog" | grep -q 'Geometry: 400x270' ||
    fail "dialog geometry: $(xdotool getwindowgeometry "$dialog")"
wait_for 10 grep -q 'Register  FFlags' "$work/stderr" || fail "no report on stderr"
head -n 1 "$work/stderr" | grep -q $'^Error: 0xC0000005\r$' ||
    fail "report: $(head -n 1 "$work/stderr")"
grep -q "^Error desription: An attemped read or write" "$work/stderr" || fail "description"

xdotool windowactivate --sync "$dialog"
xdotool key --clearmodifiers alt+e
wait_for 10 eval '! alive "$player_pid"' || fail "Alt+E did not end the player"
wait "$player_pid"
code=$?
[ "$code" -eq 0 ] || fail "exit code $code"
echo "PASS: kill -SEGV showed the dialog, Alt+E ended the player with 0"
