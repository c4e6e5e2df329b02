#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into tests/fuzz/corpus/TARGET: tiny JPEGs made with
libjpeg's cjpeg, player-file containers around them (layout in src/shell/PlayerFile.h), multires
indexes (layout in src/multires/MultiresIndex.h) and random kernel inputs.
    tests/fuzz/make-corpus.py"""
import pathlib
import random
import struct
import subprocess

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"
TAG_IMAGE, TAG_PARAMS, PARAMS_SIZE = 0, 1, 688
TAG_MULTIRES_INDEX, TAG_MULTIRES_TILES = 16, 17


def picture(width, height, grey):
    """A PNM picture of a colour ramp."""
    if grey:
        pixels = bytes((x * 255 // width) ^ (y * 37) & 255 for y in range(height) for x in range(width))
        return b"P5 %d %d 255\n" % (width, height) + pixels
    pixels = bytes(v & 255 for y in range(height) for x in range(width) for v in (x * 16, y * 16, x * y))
    return b"P6 %d %d 255\n" % (width, height) + pixels


def cjpeg(options, width, height, grey=False):
    return subprocess.run(["cjpeg", *options], input=picture(width, height, grey),
                          capture_output=True, check=True).stdout


def record(width, height, spherical):
    """A parameter record with the viewer's usual settings for a full-circle panorama."""
    head = struct.pack("<ii9dii2d4i4di", 640, 480, 0, 360, -90 if spherical else -45,
                       90 if spherical else 45, 10, 120, 0, 0, 70, int(spherical), 0, 0.5, 1.0,
                       0xFFFFFF, 0, 4, 0, 10, 0, 1, 30, 1)
    title = b"seed %dx%d" % (width, height)
    tail = struct.pack("<5i", 0, 0, 0, 0, 0)
    data = head + title.ljust(512, b"\0") + tail
    assert len(data) == PARAMS_SIZE
    return data


def rec(tag, payload, length=None):
    return struct.pack("<Bi", tag, len(payload) if length is None else length) + payload


def container(*records, total=None):
    body = b"".join(records)
    return struct.pack("<i", len(body) if total is None else total) + body


def consumed(fields):
    """Kernel input bytes that the target's FuzzedDataProvider reads as these (format, value)
    fields in this order: it takes numbers from the end of the data backwards."""
    return b"".join(struct.pack(form, value) for form, value in reversed(fields))


def multires_index(tile, levels, tile_lengths, gap=0):
    """A multires index input: the tiles record's length, then the index of `levels` (the tiled
    ones and the whole panorama) whose tiles lie one behind the other, `gap` bytes apart."""
    tiles, offset = b"", 0
    for length in tile_lengths:
        tiles += struct.pack("<QI", offset, length)
        offset += length + gap
    body = struct.pack("<3I", 1, tile, len(levels) - 1)
    body += b"".join(struct.pack("<2I", w, h) for w, h in levels) + tiles
    return struct.pack("<Q", offset) + body


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def main():
    jpegs = {
        "baseline.jpg": cjpeg(["-quality", "80"], 16, 8),
        "progressive.jpg": cjpeg(["-progressive", "-quality", "75"], 24, 12),
        "grey.jpg": cjpeg(["-grayscale"], 8, 8, grey=True),
        "restart-444.jpg": cjpeg(["-restart", "1B", "-sample", "1x1", "-optimize"], 17, 9),
        "arithmetic.jpg": cjpeg(["-arithmetic"], 9, 17),
    }
    for name, data in jpegs.items():
        write("jpegFuzz", name, data)

    image = jpegs["baseline.jpg"]
    params = record(16, 8, True)
    write("containerFuzz", "complete", container(rec(TAG_PARAMS, params), rec(TAG_IMAGE, image)))
    write("containerFuzz", "image-first", container(rec(TAG_IMAGE, jpegs["progressive.jpg"]),
                                                    rec(TAG_PARAMS, record(24, 12, False))))
    write("containerFuzz", "skipped-tag", container(rec(7, b"other"), rec(TAG_PARAMS, params),
                                                    rec(TAG_IMAGE, jpegs["grey.jpg"])))
    write("containerFuzz", "params-only", container(rec(TAG_PARAMS, params)))
    write("containerFuzz", "short-params", container(rec(TAG_PARAMS, params[:100])))
    write("containerFuzz", "cut-short", container(rec(TAG_PARAMS, params), rec(TAG_IMAGE, image))[:-40])
    write("containerFuzz", "small-total", container(rec(2, b"x"), rec(TAG_IMAGE, image), total=1))

    one_level = multires_index(16, [(40, 20), (20, 10)], [60 + t for t in range(6)])
    write("multiresIndexFuzz", "one-level", one_level)
    write("containerFuzz", "multires", container(
        rec(TAG_PARAMS, params), rec(TAG_IMAGE, image), rec(TAG_MULTIRES_INDEX, one_level[8:]),
        rec(TAG_MULTIRES_TILES, bytes(struct.unpack("<Q", one_level[:8])[0]))))
    write("multiresIndexFuzz", "two-levels", multires_index(
        16, [(40, 20), (20, 10), (10, 5)], [30] * 8, gap=3))
    write("multiresIndexFuzz", "one-column", multires_index(8, [(1, 17), (1, 9)], [5, 5, 5]))

    views = {
        "sphere": (32, 16, 128, 64, True, True, (0, 360, -90, 90), (1.0, 0.3, 1.2)),
        "sphere-pole": (32, 16, 96, 64, True, False, (0, 360, -90, 90), (2.0, 1.5, 1.6)),
        "cylinder": (32, 12, 100, 50, False, False, (0, 360, -30, 30), (5.0, -1.2, 2.5)),
        "partial": (24, 16, 64, 40, True, True, (-60, 60, -45, 45), (0.2, 0.1, 0.9)),
    }
    generator = random.Random(20261218)
    for name, (sw, sh, dw, dh, spherical, interpolate, extent, view) in views.items():
        pixels = [generator.randrange(1 << 32) for _ in range(sw * sh)]
        fields = ([("B", sw - 1), ("B", sh - 1), ("B", dw - 1), ("B", dh - 1), ("B", spherical),
                   ("B", interpolate), ("B", 1)] + [("<d", v) for v in extent + view] +
                  [("<I", p) for p in pixels])
        for mode, suffix in ((0, ""), (6, "-vector")):
            write("kernelFuzz", name + suffix, bytes([mode]) + consumed(fields))
    for mode in (1, 7):
        write("kernelFuzz", "raw-%d" % mode,
              bytes([mode]) + bytes(generator.randrange(256) for _ in range(300)))


if __name__ == "__main__":
    main()
