#!/usr/bin/env python3
"""Writes the desktop icon of the viewer in the hicolor theme's layout, from the application icon
(resources/pictures/MAINICON.txt, a 48 x 48 picture): hicolor/48x48/apps/orbiview.png as it is,
pixel for pixel, and hicolor/scalable/apps/orbiview.svg, the same scene drawn as shapes for the
larger sizes. Run it from anywhere after changing the picture; its output is kept in the
repository beside it."""

import pathlib
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent
PICTURE = HERE.parent.parent / "resources" / "pictures" / "MAINICON.txt"


def read_picture(path):
    """The picture's rows as lists of 0xAARRGGBB values."""
    colours, rows, in_pixels = {}, [], False
    for line in path.read_text().splitlines():
        if in_pixels:
            rows.append([colours[c] for c in line])
        elif line.startswith("colour "):
            _, key, value = line.split()
            colours[key] = int(value, 16)
        elif line == "pixels":
            in_pixels = True
    return rows


def png(rows):
    """An 8-bit RGBA PNG of the rows."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(
        b"\0" + b"".join(struct.pack(">I", ((p & 0xFFFFFF) << 8) | (p >> 24)) for p in row) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


# The scene of the picture on its 48-unit grid: an eye-shaped window onto sky, sun, a haze over
# the horizon, two ranges of mountains and a meadow, in the picture's own colours.
SVG = """<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <defs>
    <clipPath id="window"><ellipse cx="24" cy="24" rx="22.5" ry="16.8"/></clipPath>
  </defs>
  <g clip-path="url(#window)">
    <rect x="0" y="0" width="48" height="48" fill="#5aa7e0"/>
    <circle cx="33.5" cy="14.5" r="3.6" fill="#f5cf45"/>
    <rect x="0" y="19.5" width="48" height="6" fill="#b4dcf5"/>
    <path d="M0 26 L7 21 L12 24 L24 14.5 L33 23 L38.5 19.5 L48 26 L48 48 L0 48 Z" fill="#46708f"/>
    <path d="M0 30 L6 26 L14 31 L21 25.5 L30 31 L40 25.5 L48 30 L48 48 L0 48 Z" fill="#2f5673"/>
    <rect x="0" y="34" width="48" height="14" fill="#4f9a46"/>
    <rect x="0" y="38" width="48" height="10" fill="#2f6b32"/>
  </g>
  <ellipse cx="24" cy="24" rx="22.5" ry="16.8" fill="none" stroke="#1b2a49" stroke-width="2"/>
</svg>
"""


def main():
    apps48 = HERE / "hicolor" / "48x48" / "apps"
    scalable = HERE / "hicolor" / "scalable" / "apps"
    apps48.mkdir(parents=True, exist_ok=True)
    scalable.mkdir(parents=True, exist_ok=True)
    (apps48 / "orbiview.png").write_bytes(png(read_picture(PICTURE)))
    (scalable / "orbiview.svg").write_text(SVG)


if __name__ == "__main__":
    main()
