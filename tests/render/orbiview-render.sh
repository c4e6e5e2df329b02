# orbiview-render on the sample panorama and on player files made from it: the view line, the
# picture's size, the record options, and the refusals of bad input (exit 2 with a message).
# Environment: ORBIVIEW_BIN (the tools and the viewer), PNGCOMPARE, SAMPLE, PANO_MATH (the
# renderer's module).
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
render=$ORBIVIEW_BIN/orbiview-render

fail() { echo "FAIL: $*" >&2; exit 1; }

# expect_view "ARGS" "LINE": renders with ARGS and checks the printed view line.
expect_view() {
    local out
    out=$($render $1 -o "$work/out.png") || fail "orbiview-render $1 failed"
    [ "$out" = "$2" ] || fail "orbiview-render $1 printed '$out', expected '$2'"
}

# expect_refusal "MESSAGE PART" ARGS...: exit code 2 and the message on stderr.
expect_refusal() {
    local part=$1 rc=0
    shift
    "$render" "$@" -o "$work/refused.png" 2>"$work/err" || rc=$?
    [ "$rc" = 2 ] || fail "orbiview-render $* exited with $rc, expected 2"
    grep -qF -- "$part" "$work/err" || fail "orbiview-render $*: no '$part' in: $(cat "$work/err")"
    [ ! -e "$work/refused.png" ] || fail "orbiview-render $* wrote a picture"
}

# png_size FILE: "W H" from the PNG header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'
}

# The default record of a 2:1 picture: the start view, in the record's window size.
expect_view "$SAMPLE" "view pan=0.000000 tilt=0.000000 fov=80.000000"
[ "$(png_size "$work/out.png")" = "1024 640" ] || fail "default size is $(png_size "$work/out.png")"

# A full sphere has no limits: the view stands, normalised; the field of view is clamped to the
# record's range (up to 120 by default; the closest zoom follows from the picture's resolution).
expect_view "$SAMPLE --size 320x200 --view -30,-90,100" "view pan=330.000000 tilt=-90.000000 fov=100.000000"
[ "$(png_size "$work/out.png")" = "320 200" ] || fail "--size not applied"
expect_view "$SAMPLE --size 320x200 --view 10,0,150" "view pan=10.000000 tilt=0.000000 fov=120.000000"
expect_view "$SAMPLE --size 320x200 --view 10,0,150 --fov-range 5,140" \
    "view pan=10.000000 tilt=0.000000 fov=140.000000"
# A picture that does not close: the view is kept inside its 120 degrees, its left edge at the
# picture's first column (pan about 40 for a view 80 degrees wide).
out=$($render "$SAMPLE" --size 320x200 --pan-range 0,120 --view 0,0,80 -o "$work/out.png")
pan=${out#view pan=}
pan=${pan%% *}
awk "BEGIN { exit !($pan >= 40 && $pan < 41) }" || fail "no horizontal limit: $out"

# Nearest and bilinear sampling differ; the same view renders the same picture.
"$render" "$SAMPLE" --size 320x200 --view 45,10,60 --sampling nearest -o "$work/nearest.png" >/dev/null
"$render" "$SAMPLE" --size 320x200 --view 45,10,60 -o "$work/bilinear.png" >/dev/null
"$render" "$SAMPLE" --size 320x200 --view 45,10,60 --sampling bilinear -o "$work/again.png" >/dev/null
"$PNGCOMPARE" "$work/bilinear.png" "$work/again.png" >/dev/null || fail "the same view differs"
rc=0
"$PNGCOMPARE" "$work/nearest.png" "$work/bilinear.png" >/dev/null || rc=$?
[ "$rc" = 1 ] || fail "sampling had no effect (pngcompare: $rc)"

# The picture is replaced as a whole. A write that fails leaves the picture that was there and
# nothing beside it: here at a file size limit 64 KiB above the renderer's module, which it writes
# to a private folder first, and far below the picture (some 2 MB).
cp "$work/nearest.png" "$work/kept.png"
limit=$(($(stat -c %s "$PANO_MATH") / 1024 + 64))
rc=0
(trap '' XFSZ; ulimit -f "$limit"; "$render" "$SAMPLE" --size 4000x2000 -o "$work/kept.png" >"$work/err" 2>&1) || rc=$?
grep -qF "cannot write $work/kept.png" "$work/err" || fail "no write failure: $(cat "$work/err")"
[ "$rc" = 1 ] || fail "a write beyond the file size limit exited with $rc, expected 1"
cmp -s "$work/kept.png" "$work/nearest.png" || fail "a failed write did not keep the picture there"
[ -z "$(find "$work" -maxdepth 1 -name '.*')" ] || fail "a failed write left $(find "$work" -name '.*')"
# A SIGTERM as soon as the first bytes are in the folder leaves nothing or the whole picture,
# whose last chunk is IEND.
mkdir "$work/stopped"
"$render" "$SAMPLE" --size 6000x3000 -o "$work/stopped/out.png" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 3000); do
    [ -n "$(find "$work/stopped" -type f -size +0)" ] && break
    sleep 0.01
done
kill -TERM "$pid" 2>/dev/null || true
rc=0
wait "$pid" || rc=$?
[ "$rc" = 143 ] || [ "$rc" = 0 ] || fail "orbiview-render stopped by SIGTERM exited with $rc"
left=$(ls -A "$work/stopped")
[ -z "$left" ] || { [ "$left" = out.png ] && [ "$(tail -c 8 "$work/stopped/out.png" | head -c 4)" = IEND ]; } ||
    fail "a write stopped by SIGTERM left: $left"

# Bad input.
printf 'not a picture' >"$work/text.jpg"
expect_refusal "text.jpg" "$work/text.jpg"
expect_refusal "cannot read $work/missing.jpg: there is no such file" "$work/missing.jpg"
mkdir "$work/folder.jpg"
expect_refusal "cannot read $work/folder.jpg: it is a folder" "$work/folder.jpg"
expect_refusal "--view needs" "$SAMPLE" --view 1,2
expect_refusal "--view needs" "$SAMPLE" --view nan,0,80
expect_refusal "--view needs" "$SAMPLE" --view 1,2,3,4
expect_refusal "--size needs" "$SAMPLE" --size 1x100
expect_refusal "--size needs" "$SAMPLE" --size 640x
expect_refusal "--sampling is nearest or bilinear" "$SAMPLE" --sampling cubic
expect_refusal "expected one INPUT" "$SAMPLE" "$SAMPLE"

# Player files, when the viewer is built: the record inside is used, options override it, and a
# damaged record is refused.
if [ -x "$ORBIVIEW_BIN/orbiview" ] && [ -x "$ORBIVIEW_BIN/orbiview-pack" ]; then
    player=$work/player
    "$ORBIVIEW_BIN/orbiview-pack" "$SAMPLE" --start 40,10,70 --window 300x200 -o "$player"
    expect_view "$player" "view pan=40.000000 tilt=10.000000 fov=70.000000"
    [ "$(png_size "$work/out.png")" = "300 200" ] || fail "the player file's window size not used"
    "$render" "$SAMPLE" --start 40,10,70 --window 300x200 -o "$work/from-jpeg.png" >/dev/null
    "$PNGCOMPARE" "$work/out.png" "$work/from-jpeg.png" >/dev/null || fail "player file and JPEG differ"
    expect_view "$player --start 50,0,60" "view pan=50.000000 tilt=0.000000 fov=60.000000"

    # A player file cut short inside its panorama: the message names the file once.
    head -c -50 "$player" >"$work/cut"
    expect_refusal "orbiview-render: The player file is incomplete: cut ends before its panorama does" "$work/cut"

    # panMax (record offset 16) becomes NaN; the record starts 9 bytes into the container
    # (its total, the record's tag and length), and the container at the viewer's size.
    offset=$(($(stat -c %s "$ORBIVIEW_BIN/orbiview") + 9 + 16))
    printf '\000\000\000\000\000\000\370\177' |
        dd of="$player" bs=1 seek="$offset" conv=notrunc status=none
    expect_refusal "The player file's settings are damaged: panMax" "$player"
    expect_refusal "is a viewer without a panorama" "$ORBIVIEW_BIN/orbiview"

    # A multires player zoomed in across the seam is rendered from its full-resolution tiles: as
    # the JPEG itself, but for the colour that each tile upsamples from its own samples at its
    # edges (a few levels), and it says nothing more.
    "$ORBIVIEW_BIN/orbiview-pack" --multires "$SAMPLE" -o "$work/multires" 2>/dev/null
    zoomed="--size 400x300 --fov-range 5,120 --view 359,-20,12"
    out=$($render "$work/multires" $zoomed -o "$work/tiles.png" 2>"$work/err") || fail "multires render failed"
    [ "$out" = "view pan=359.000000 tilt=-20.000000 fov=12.000000" ] || fail "multires view: $out"
    [ ! -s "$work/err" ] || fail "multires render said: $(cat "$work/err")"
    "$render" "$SAMPLE" $zoomed -o "$work/source.png" >/dev/null
    largest=$("$PNGCOMPARE" "$work/tiles.png" "$work/source.png" | sed -n 's/.*largest difference //p')
    [ "${largest:-0}" -le 6 ] || fail "the tiles' frame differs from the source's by $largest"
fi
echo PASS
