# Shared helpers of the end-to-end tests: a private X display, the player under a time limit,
# window lookups and screenshots. Sourced by each test; the tools come in through the environment
# (ORBIVIEW_BIN: the folder of orbiview, orbiview-pack and orbiview-render; XSHOT, PNGCOMPARE).
set -euo pipefail

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# start_display [WxH] [wm]: a new Xvfb display (and matchbox when asked); exports DISPLAY.
start_display() {
    local size=${1:-1280x800} wm=${2:-}
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    local n=""
    for _ in $(seq 100); do
        read -r -t 0.1 -u "$fd" n && break || true
    done
    [ -n "$n" ] || fail "Xvfb did not start"
    export DISPLAY=":$n"
    unset WAYLAND_DISPLAY
    export SDL_VIDEODRIVER=x11
    if [ "$wm" = wm ]; then
        matchbox-window-manager -use_titlebar no >"$work/wm.log" 2>&1 &
        pids+=($!)
        sleep 0.5
    fi
}

# start_player FILE [ARGS...]: runs it in the background under a time limit; sets player_pid.
start_player() {
    timeout 60 "$@" >"$work/player.out" 2>"$work/player.err" &
    player_pid=$!
    pids+=("$player_pid")
}

# wait_exit PID SECONDS: waits at most that long for the process to end (then ends it) and sets
# exit_code to its exit code.
wait_exit() {
    local pid=$1 limit=$2
    for _ in $(seq $((limit * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill "$pid"
    exit_code=0
    wait "$pid" || exit_code=$?
}

# wait_window NAME: the id of the first visible window whose name matches.
wait_window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1) ||
        fail "no window named '$1'"
    sleep 0.5
    echo "$id"
}

# shot WINDOW OUT.png: a screenshot of the window's client area.
shot() { "$XSHOT" "$1" "$2"; }

pack() { "$ORBIVIEW_BIN/orbiview-pack" "$@" >/dev/null; }
