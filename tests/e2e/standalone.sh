#!/usr/bin/env bash
# A Linux player file needs nothing of ours installed: the viewer's dynamic dependencies are the C
# library and the X11 client libraries alone, and in a root directory that holds just those (and
# no fonts, no fontconfig) it shows its first frame, the title drawn with the viewer's own face.
source "$(dirname "$0")/lib.sh"
[ "$(id -u)" = 0 ] || { echo "skipped: chroot needs root"; exit 0; }

if [ "${STANDALONE:-}" = 1 ]; then
    allowed='^(libc|libm|libdl|libpthread|librt|ld-linux[a-z0-9_-]*|libX11|libXext)\.so'
    needed=$(readelf -d "$ORBIVIEW_BIN/orbiview" | awk '/\(NEEDED\)/ {gsub(/[][]/, "", $5); print $5}')
    echo "orbiview needs:" $needed
    unknown=$(echo "$needed" | grep -Ev "$allowed" || true)
    [ -z "$unknown" ] || fail "orbiview needs libraries beyond the C and X11 ones: $unknown"
fi

root="$work/root"
mkdir -p "$root/tmp" "$root/proc"
pack --title "Stand-alone" --window 640x480 --no-auto-rotate "$SAMPLE" -o "$root/player"
# What the player links, and the X11 client libraries that SDL loads when it starts.
libraries=$(ldd "$root/player" | grep -o '/[^ ]*')
for extra in libXext.so.6 libXcursor.so.1 libXi.so.6 libXfixes.so.3 libXrandr.so.2 libXrender.so.1 \
             libXss.so.1; do
    # The whole list is read (no early exit that would cut ldconfig off with SIGPIPE).
    path=$(ldconfig -p | awk -v name="$extra" '$1 == name && /x86-64/ && !seen++ {print $NF}')
    [ -n "$path" ] && libraries+=$'\n'"$path"$'\n'"$(ldd "$path" | grep -o '/[^ ]*')"
done
for library in $(echo "$libraries" | sort -u); do
    mkdir -p "$root$(dirname "$library")"
    cp -L "$library" "$root$library"
done
# libX11's own data (Debian's libx11-data, which libx11-6 needs): without its locale tables the
# window gets no name.
mkdir -p "$root/usr/share/X11"
cp -r /usr/share/X11/locale "$root/usr/share/X11/"
mount -t proc proc "$root/proc"
trap 'stop_jobs; umount -l "$root/proc"; cleanup' EXIT

start_display 1280x800
start_player chroot "$root" /player
win=$(wait_window "^Panorama - Stand-alone$")
shot "$win" "$work/screen.png"
# The same frame as orbiview-render composes where fontconfig knows no font.
echo '<fontconfig></fontconfig>' >"$work/no-fonts.conf"
FONTCONFIG_FILE="$work/no-fonts.conf" render_panel 640x480 "$work/expected.png" "$root/player"
"$PNGCOMPARE" "$work/screen.png" "$work/expected.png" ||
    fail "the stand-alone first frame differs from orbiview-render with the built-in face"

xdo windowfocus --sync "$win" key Escape
wait_exit "$player_pid" 10
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "the player ran in a root with only its dynamic dependencies and drew its title"
