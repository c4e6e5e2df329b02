# Shared helpers of the Windows end-to-end tests: those of the Linux ones (tests/e2e/lib.sh), with
# Windows player files packed by the Linux orbiview-pack from the Windows viewer and run under
# Wine. The environment brings WINDOWS_BIN (the Windows build's programs) and WINE_RUN.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
# A Wine process starts slowly while the unit tests run under Wine beside it.
WINDOW_WAIT=60

# pack_windows ARGS...: orbiview-pack with the Windows viewer; -o names the .exe.
pack_windows() { pack --viewer "$WINDOWS_BIN/orbiview.exe" "$@"; }

# start_windows_player FILE.exe [ARGS...]: runs it under Wine, in the background, under a time
# limit; sets player_pid.
start_windows_player() { start_player "$WINE_RUN" "$@"; }

# render_windows_panel WxH OUT.png PLAYER [ARGS...]: render_panel with the title's face taken
# from Wine's own font files, which the Windows player draws with under Wine: both builds draw
# with the same FreeType from the same file.
render_windows_panel() {
    printf '<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' \
        /usr/share/wine/fonts "$work/fontcache" >"$work/wine-fonts.conf"
    FONTCONFIG_FILE="$work/wine-fonts.conf" render_panel "$@"
}
