#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the player within 3 s with exit code 128 + the signal's number,
# whatever it is doing: waiting in the message box of a damaged player file (its record, or its
# JPEG), or viewing in its message loop; and orbiview-render while it works. Nothing is left in
# the temporary folder each was given: as root they run where the module cannot be loaded from
# memory (their /proc/<pid>/fd hidden), so that it goes to a private folder there.
source "$(dirname "$0")/lib.sh"
start_display 1280x800
pack --no-auto-rotate "$SAMPLE" -o "$work/good"
viewer_size=$(stat -c %s "$ORBIVIEW_BIN/orbiview")
jpeg_size=$(stat -c %s "$SAMPLE")
total=$(stat -c %s "$work/good")
# The record begins behind the container's total and the record's tag and length (9 bytes); its
# fovMin (at 40) becomes a NaN.
cp "$work/good" "$work/damaged-record"
printf '\xff\xff\xff\xff\xff\xff\xff\xff' |
    dd of="$work/damaged-record" bs=1 seek=$((viewer_size + 9 + 40)) conv=notrunc status=none
# The JPEG's first marker (SOI, just behind the record) overwritten.
cp "$work/good" "$work/damaged-jpeg"
printf '\x00\x00' | dd of="$work/damaged-jpeg" bs=1 seek=$((total - jpeg_size)) conv=notrunc status=none
chmod +x "$work/damaged-record" "$work/damaged-jpeg"

mkdir "$work/empty"
if [ "$(id -u)" = 0 ]; then
    # A mount namespace of its own in which the player's fd folder is empty; the shell's process
    # becomes the player.
    hide_fds=(unshare -m sh -c 'mount --bind "$0" /proc/$$/fd && exec "$@"' "$work/empty")
else
    echo "not root: the module is loaded from memory"
    hide_fds=()
fi

# signal_run SIGNAL READY COMMAND...: runs the command with a temporary folder of its own
# ($temporary) until READY (a function) says it is ready (at most 20 s), sends the signal and
# checks how it ends.
signal_run() {
    local signal=$1 ready=$2
    shift 2
    local what="$(basename "$1") at $ready, SIG$signal"
    temporary="$work/tmp-$signal-$(basename "$1")"
    mkdir "$temporary"
    TMPDIR="$temporary" start_player "${hide_fds[@]}" "$@"
    local deadline=$((SECONDS + 20))
    until "$ready"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$what: never ready"
        sleep 0.1
    done
    # The program is the child of timeout, which would pass the signal on too.
    local program
    program=$(pgrep -P "$player_pid") || fail "$what: the program is gone"
    kill -s "$signal" "$program"
    wait_exit "$player_pid" 3
    [ "$exit_code" = $((128 + $(kill -l "$signal"))) ] || fail "$what: exit code $exit_code"
    [ -z "$(ls -A "$temporary")" ] || fail "$what: left behind: $(ls -A "$temporary")"
}

box_shown() { xwininfo -root -tree | grep -q '"Orbiview"' && sleep 0.3; }
# Where the module goes to a folder, the folder is there.
module_loaded() { [ ${#hide_fds[@]} = 0 ] || [ -n "$(ls -A "$temporary")" ]; }
viewing() { xwininfo -root -tree | grep -q '"Panorama' && module_loaded && sleep 0.3; }

for signal in TERM INT HUP; do
    signal_run "$signal" box_shown "$work/damaged-record"
    signal_run "$signal" box_shown "$work/damaged-jpeg"
    signal_run "$signal" viewing "$work/good"
    # A large picture: its PNG takes seconds to write.
    signal_run "$signal" module_loaded "$ORBIVIEW_BIN/orbiview-render" --size 8000x4000 "$work/good" \
        -o "$work/render.png"
done
echo "each signal ended the player in its message box and in its loop, and orbiview-render at" \
    "work; nothing was left behind"
