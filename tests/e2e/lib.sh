# Shared helpers of the end-to-end tests: a private X display, the player under a time limit,
# window lookups and screenshots. Sourced by each test; the tools come in through the environment
# (ORBIVIEW_BIN: the folder of orbiview, orbiview-pack and orbiview-render; XSHOT, PNGCOMPARE).
set -euo pipefail

work=$(mktemp -d)

# running PID: whether that background job of this shell still runs. The job table says, not
# kill -0: bash reaps an ended child at once, and on a busy machine its number soon belongs to
# another process (another test's X server, say).
running() {
    local job
    jobs -rp >"$work/jobs"
    while read -r job; do
        [ "$job" = "$1" ] && return 0
    done <"$work/jobs"
    return 1
}

# stop_jobs: ends the background jobs that still run (the display, the window manager, players).
stop_jobs() {
    jobs -rp >"$work/jobs"
    xargs -r kill <"$work/jobs" 2>/dev/null || true
    wait 2>/dev/null || true
}

cleanup() {
    stop_jobs
    rm -rf "$work"
}
trap cleanup EXIT

# fail MESSAGE: ends the test with the message and the last words of the player, if it said any.
fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/player.err" ]; then
        echo "the player's last words:" >&2
        tail -n 5 "$work/player.err" >&2
    fi
    exit 1
}

# start_display [WxH] [wm|openbox]: a new Xvfb display, with a window manager when asked (wm:
# matchbox, which maximises every window; openbox keeps their size); exports DISPLAY.
start_display() {
    local size=${1:-1280x800} wm=${2:-} n="" xvfb
    # A server that gives no display number (it ended, or did not start in time) is started
    # again.
    for _ in 1 2 3 4 5; do
        : >"$work/display"
        # -r: no key autorepeat, so that a key held on a loaded machine still gives one press.
        # -noreset: the server stays as it is when its last client leaves; a reset would throw
        # out a client that is connecting just then (a player starting while xdotool quits).
        Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -r -noreset 3>"$work/display" \
            >>"$work/xvfb.log" 2>&1 &
        xvfb=$!
        # At most 30 s: a loaded machine starts it slowly. The number is there once its line
        # has ended: the server writes the number and the newline apart.
        for _ in $(seq 300); do
            read -r n <"$work/display" && break
            n=""
            running "$xvfb" || break
            sleep 0.1
        done
        [ -n "$n" ] && break
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    done
    [ -n "$n" ] || fail "Xvfb did not start: $(tail -n 5 "$work/xvfb.log")"
    export DISPLAY=":$n"
    unset WAYLAND_DISPLAY
    export SDL_VIDEODRIVER=x11
    case "$wm" in
        wm) matchbox-window-manager -use_titlebar no >"$work/wm.log" 2>&1 & ;;
        openbox) openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
        *) return 0 ;;
    esac
    local wm_pid=$! deadline=$((SECONDS + 30))
    # Ready once it has announced itself on the root window (it redirects the root's structure
    # requests before that), so that it manages the windows mapped from now on.
    until [[ "$(timeout 10 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" == *"window id"* ]]; do
        running "$wm_pid" || fail "the window manager ended: $(tail -n 5 "$work/wm.log")"
        [ "$SECONDS" -lt "$deadline" ] || fail "the window manager did not start"
        sleep 0.05
    done
}

# start_player FILE [ARGS...]: runs it in the background under a time limit; sets player_pid.
start_player() {
    timeout 60 "$@" >"$work/player.out" 2>"$work/player.err" &
    player_pid=$!
}

# wait_exit PID SECONDS: waits at most that long for the process to end and sets exit_code to its
# exit code. A process still running then is ended, and exit_code says so: the player ends with 0
# on the signal too, which must not pass for ending by itself.
wait_exit() {
    local pid=$1 limit=$2
    for _ in $(seq $((limit * 10))); do
        running "$pid" || break
        sleep 0.1
    done
    exit_code=0
    if running "$pid"; then
        kill "$pid"
        wait "$pid" || true
        exit_code="none: still running after $limit s"
        return 0
    fi
    wait "$pid" || exit_code=$?
}

# wait_window NAME: the id of the first visible window whose name matches, waited for at most
# WINDOW_WAIT seconds (default 20). A search that fails (a window went away while it looked, as
# Wine's helper windows do) is tried again.
wait_window() {
    local id="" deadline=$((SECONDS + ${WINDOW_WAIT:-20}))
    while [ -z "$id" ] && [ "$SECONDS" -lt "$deadline" ]; do
        id=$(timeout 5 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1) ||
            { id=""; sleep 0.1; }
    done
    [ -n "$id" ] || fail "no window named '$1'"
    sleep 0.5
    echo "$id"
}

# shot WINDOW OUT.png: a screenshot of the window's client area.
shot() { timeout 10 "$XSHOT" "$1" "$2"; }

pack() { timeout 60 "$ORBIVIEW_BIN/orbiview-pack" "$@" >/dev/null; }

# xdo ARGS...: xdotool under a time limit.
xdo() { timeout 20 xdotool "$@"; }

# render_panel WxH OUT.png PLAYER [ARGS...]: what the panel of PLAYER shows in a client of that
# size (orbiview-render --panel), by default of the start view.
render_panel() {
    local size=$1 out=$2
    shift 2
    timeout 60 "$ORBIVIEW_BIN/orbiview-render" --panel "$size" "$@" -o "$out" >/dev/null
}

# wait_frame WINDOW EXPECTED.png SECONDS: polls screenshots of the window until one equals the
# picture; fails after that long with the last difference (the last shot is $work/last.png).
wait_frame() {
    local win=$1 expected=$2 limit=$3 start=$SECONDS difference=""
    while :; do
        shot "$win" "$work/last.png" && difference=$("$PNGCOMPARE" "$work/last.png" "$expected") &&
            return 0
        [ $((SECONDS - start)) -lt "$limit" ] || break
        sleep 0.1
    done
    echo "the window never showed $(basename "$expected"): $difference" >&2
    return 1
}

# wait_still WINDOW SECONDS: polls until two screenshots a quarter second apart are equal (the
# view is at rest; the second is $work/still.png); fails after that long.
wait_still() {
    local win=$1 limit=$2 start=$SECONDS
    shot "$win" "$work/still.png"
    while [ $((SECONDS - start)) -lt "$limit" ]; do
        sleep 0.25
        mv "$work/still.png" "$work/previous.png"
        shot "$win" "$work/still.png"
        "$PNGCOMPARE" "$work/previous.png" "$work/still.png" >/dev/null && return 0
    done
    return 1
}

# shift_between A.png B.png: how many pixels the picture moved sideways from A to B (negative:
# to the left), as pngshift measures it.
shift_between() { "$PNGSHIFT" "$1" "$2" | awk '{print $2}'; }

# wait_moved_left WINDOW FROM.png OUT.png PIXELS SECONDS: polls screenshots of the window (into
# OUT.png) until the picture has moved more than that many pixels to the left of FROM.png; fails
# after that long. Sets moved to the last shift.
wait_moved_left() {
    local win=$1 from=$2 out=$3 pixels=$4 limit=$5 start=$SECONDS
    moved=""
    while :; do
        if shot "$win" "$out"; then
            moved=$(shift_between "$from" "$out")
            [ "$moved" -lt $((-pixels)) ] && return 0
        fi
        [ $((SECONDS - start)) -lt "$limit" ] || return 1
        sleep 0.05
    done
}

# expect_nothing_shown WHAT: the player started last ends within 10 s with exit code 0, without
# a message and without having shown a window; fails naming WHAT otherwise.
expect_nothing_shown() {
    wait_exit "$player_pid" 10
    [ "$exit_code" = 0 ] || fail "$1: exit code $exit_code"
    [ -s "$work/player.err" ] && fail "$1: a message: $(cat "$work/player.err")"
    timeout 10 xwininfo -root -tree | grep -q '"Panorama' && fail "$1: a window was shown"
    return 0
}

# client_size WINDOW: WIDTHxHEIGHT of an X window.
client_size() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x${HEIGHT}"
}

# degrees EXPRESSION: the value of an arithmetic expression, exactly enough for --view.
degrees() { awk "BEGIN { printf \"%.17g\", $1 }"; }

# start_host WxH X Y: a window of another program (a preview's host) at X, Y; sets host (its id)
# and host_pid (killing it destroys the window).
start_host() {
    timeout 120 "$XHOSTWINDOW" "$@" >"$work/host.id" &
    host_pid=$!
    host=""
    for _ in $(seq 100); do
        read -r host <"$work/host.id" && [ -n "$host" ] && return 0
        sleep 0.1
    done
    fail "the host window did not appear"
}
