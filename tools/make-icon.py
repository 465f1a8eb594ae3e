#!/usr/bin/env python3
"""Draws Kelvane's icon, a pale lilac game pad seen from above, and writes it
as an .ico: 16, 24, 32 and 48 pixels at 8 bits (full 256-entry palette) then
at 32 bits with alpha, each with its 1-bit mask.

Usage: tools/make-icon.py app/Kelvane.ico [preview.png]
"""
import math
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48)
SUPERSAMPLE = 8

LILAC = (206, 188, 236)
LILAC_EDGE = (120, 92, 168)
GREY = (150, 150, 158)
GREY_EDGE = (78, 78, 88)
BUTTONS = {  # centre in unit coordinates, colour
    "red": ((0.705, 0.365), (220, 40, 40)),
    "green": ((0.615, 0.455), (40, 170, 60)),
    "blue": ((0.795, 0.455), (40, 80, 220)),
    "yellow": ((0.705, 0.545), (240, 200, 30)),
}


def capsule(px, py, ax, ay, bx, by, r):
    """Signed distance to a capsule from a to b with radius r."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


def pad_distance(x, y):
    """The pad's outline: a wide rounded body with two grips pointing down."""
    body = capsule(x, y, 0.27, 0.42, 0.73, 0.42, 0.22)
    left = capsule(x, y, 0.26, 0.48, 0.17, 0.76, 0.13)
    right = capsule(x, y, 0.74, 0.48, 0.83, 0.76, 0.13)
    return min(body, left, right)


def colour_at(x, y, size):
    """RGBA of one point, or None outside the pad."""
    edge = max(0.045, 1.2 / size)  # at least about one pixel of outline
    d = pad_distance(x, y)
    if d > 0:
        return None
    colour = LILAC_EDGE if d > -edge else LILAC
    stick = math.hypot(x - 0.30, y - 0.45)
    if stick < 0.115:
        colour = GREY_EDGE if stick > 0.115 - edge else GREY
        if stick < 0.05:
            colour = (110, 110, 120)
    for (cx, cy), button in BUTTONS.values():
        r = math.hypot(x - cx, y - cy)
        if r < 0.062:
            colour = button if r < 0.062 - edge * 0.6 or size <= 16 else tuple(c // 2 for c in button)
    return colour


def render(size):
    """Rows of (r, g, b, a), top row first, by supersampling."""
    rows = []
    n = SUPERSAMPLE
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(n):
                for sx in range(n):
                    c = colour_at((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size, size)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(a / hits) for a in acc) + (round(255 * hits / (n * n)),))
        rows.append(row)
    return rows


def palette():
    """256 entries: black (transparent pixels), the drawing's colours, a
    6x6x6 colour cube, then greys."""
    entries = [(0, 0, 0), LILAC, LILAC_EDGE, GREY, GREY_EDGE, (110, 110, 120)]
    for _, c in BUTTONS.values():
        entries += [c, tuple(v // 2 for v in c)]
    for r in range(6):
        for g in range(6):
            for b in range(6):
                entries.append((r * 51, g * 51, b * 51))
    grey = 8
    while len(entries) < 256:
        entries.append((grey, grey, grey))
        grey += 9
    return entries[:256]


def nearest(colour, entries):
    return min(range(1, len(entries)), key=lambda i: sum((a - b) ** 2 for a, b in zip(colour, entries[i])))


def mask_rows(rows, opaque):
    """The AND mask, bottom row first, rows padded to 32 bits; 1 = transparent."""
    size = len(rows)
    stride = ((size + 31) // 32) * 4
    out = b""
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, px in enumerate(row):
            if not opaque(px):
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bytes(bits)
    return out


def header(size, bits, image_bytes, colours):
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, image_bytes, 0, 0, colours, 0)


def image_8bit(rows, entries):
    size = len(rows)
    stride = ((size + 3) // 4) * 4
    cache = {}
    pixels = b""
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (r, g, b, a) in enumerate(row):
            if a >= 128:
                key = (r, g, b)
                if key not in cache:
                    cache[key] = nearest(key, entries)
                line[x] = cache[key]
        pixels += bytes(line)
    mask = mask_rows(rows, lambda p: p[3] >= 128)
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in entries)
    return header(size, 8, len(pixels) + len(mask), 256) + table + pixels + mask


def image_32bit(rows):
    pixels = b"".join(struct.pack("BBBB", b, g, r, a) for row in reversed(rows) for r, g, b, a in row)
    mask = mask_rows(rows, lambda p: p[3] > 0)
    return header(len(rows), 32, len(pixels) + len(mask), 0) + pixels + mask


def write_png(path, rows, scale):
    """An enlarged preview on a checkerboard, to look at."""
    size = len(rows) * scale
    raw = b""
    for y in range(size):
        raw += b"\0"
        for x in range(size):
            r, g, b, a = rows[y // scale][x // scale]
            bg = 235 if ((x // 8) + (y // 8)) % 2 else 200
            raw += bytes(round((c * a + bg * (255 - a)) / 255) for c in (r, g, b))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    entries = palette()
    rendered = {size: render(size) for size in SIZES}
    images = [(s, 8, image_8bit(rendered[s], entries)) for s in SIZES]
    images += [(s, 32, image_32bit(rendered[s])) for s in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    data = b""
    for size, bits, image in images:
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, bits, len(image), offset + len(data))
        data += image
    with open(sys.argv[1], "wb") as f:
        f.write(directory + data)
    if len(sys.argv) > 2:
        write_png(sys.argv[2], rendered[48], 8)


if __name__ == "__main__":
    main()
