#!/usr/bin/env python3
"""Draws Moxelu's icon and writes moxelu.ico (standard library only).

The artwork: a blue rounded square holding a white speech bubble with an
orange sound mark, for "reading aloud". The icon group has four images, all
32 bits per pixel: 256 x 256 stored as PNG, and 48, 32 and 16 as bitmaps
(DIB) with an AND mask. The output is byte-for-byte reproducible.

Usage: python3 make_icon.py [output.ico]   (default: moxelu.ico beside this script)
"""
import math
import os
import struct
import sys
import zlib

SAMPLES = 4  # supersampling per axis, for smooth edges

BLUE_TOP = (46, 124, 214)
BLUE_BOTTOM = (20, 70, 150)
WHITE = (255, 255, 255)
ORANGE = (245, 140, 30)


def inside_rounded_square(x, y):
    """Unit coordinates 0..1; corner radius 0.2, margin 0.03."""
    m, r = 0.03, 0.2
    cx = min(max(x, m + r), 1 - m - r)
    cy = min(max(y, m + r), 1 - m - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and m <= x <= 1 - m and m <= y <= 1 - m


def inside_bubble(x, y):
    """An ellipse with a tail at its lower left."""
    if ((x - 0.5) / 0.36) ** 2 + ((y - 0.44) / 0.28) ** 2 <= 1:
        return True
    # Tail: a triangle below the ellipse.
    ax, ay, bx, by, cx, cy = 0.28, 0.62, 0.44, 0.68, 0.22, 0.84
    d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
    d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
    d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def inside_sound_mark(x, y):
    """A dot and two arcs, like sound leaving a mouth."""
    dx, dy = x - 0.36, y - 0.44
    if dx * dx + dy * dy <= 0.06 ** 2:
        return True
    dist = math.hypot(dx, dy)
    if dx <= 0 or abs(dy) > dx * 1.1:
        return False
    return abs(dist - 0.14) <= 0.028 or abs(dist - 0.24) <= 0.028


def shade(x, y):
    """RGBA at a unit point."""
    if not inside_rounded_square(x, y):
        return (0, 0, 0, 0)
    if inside_sound_mark(x, y):
        return ORANGE + (255,)
    if inside_bubble(x, y):
        return WHITE + (255,)
    t = y
    return tuple(round(a + (b - a) * t) for a, b in zip(BLUE_TOP, BLUE_BOTTOM)) + (255,)


def render(size):
    """Rows top to bottom of (r, g, b, a), alpha-weighted averages of the samples."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = shade((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / n
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / acc[3]) for c in acc[:3]) + (round(alpha),))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, px in enumerate(row):
            if px[3] == 0:  # transparent: AND bit set
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + pixels + bytes(mask)


def icon(images):
    """images: list of (size, data)."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        blobs += data
    return out + entries + blobs


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "moxelu.ico")
    images = [(256, png(render(256)))] + [(s, dib(render(s))) for s in (48, 32, 16)]
    with open(target, "wb") as f:
        f.write(icon(images))


if __name__ == "__main__":
    main()
