#!/usr/bin/env python3
"""Draws the application icon (72 x 72, 32 bits per pixel) and writes quarvo_desk.ico (one
image, for the Windows resources) and quarvo_desk.png (the Qt window icon). Standard library
only; run it again after changing the drawing and commit both files."""

import math
import os
import struct
import zlib

SIZE = 72
SAMPLES = 4  # samples per pixel side, for smooth edges

BLUE = (0x0B, 0x4F, 0x9C)
WHITE = (0xFF, 0xFF, 0xFF)
GREEN = (0x2E, 0xB8, 0x5C)


def rounded_square(x, y):
    """Inside the background: a square with rounded corners over the whole icon."""
    radius, low, high = 14.0, 1.0, SIZE - 1.0
    cx = min(max(x, low + radius), high - radius)
    cy = min(max(y, low + radius), high - radius)
    return low <= x <= high and low <= y <= high and math.hypot(x - cx, y - cy) <= radius


def letter_q(x, y):
    """A ring with a tail toward the lower right: the letter Q."""
    distance = math.hypot(x - 34.0, y - 34.0)
    if 13.0 <= distance <= 21.0:
        return True
    # The tail: a thick segment from the ring toward the lower right corner.
    ax, ay, bx, by = 42.0, 42.0, 56.0, 56.0
    t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / 392.0))
    return math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) <= 4.5


def badge(x, y):
    """A green dot in the upper right corner: the immediate advance."""
    return math.hypot(x - 56.0, y - 16.0) <= 8.0


def pixel(px, py):
    """Averages the samples of one pixel into straight (not premultiplied) RGBA."""
    totals = [0.0, 0.0, 0.0]
    covered = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            if badge(x, y):
                colour = GREEN
            elif not rounded_square(x, y):
                continue
            elif letter_q(x, y):
                colour = WHITE
            else:
                colour = BLUE
            covered += 1
            for i in range(3):
                totals[i] += colour[i]
    if covered == 0:
        return (0, 0, 0, 0)
    alpha = round(255 * covered / (SAMPLES * SAMPLES))
    return tuple(round(t / covered) for t in totals) + (alpha,)


def image():
    return [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]


def ico(rows):
    """An icon file with one 32-bit DIB image (bottom-up BGRA, then an all-zero AND mask)."""
    mask_row = ((SIZE + 31) // 32) * 4
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         len(pixels) + mask_row * SIZE, 0, 0, 0, 0)
    data = header + pixels + bytes(mask_row * SIZE)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(data), 6 + 16)
    return directory + entry + data


def png(rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    rows = image()
    with open(os.path.join(here, "quarvo_desk.ico"), "wb") as f:
        f.write(ico(rows))
    with open(os.path.join(here, "quarvo_desk.png"), "wb") as f:
        f.write(png(rows))


if __name__ == "__main__":
    main()
