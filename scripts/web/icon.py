#!/usr/bin/env python3
"""Draws the game's icon: a climber on a rope against a rock wall at dusk, as a PNG.

Usage: icon.py SIZE OUT.png. Everything stays inside the middle 80 %, so a phone may cut the
icon to a circle or a rounded square (a maskable icon)."""
import math
import struct
import sys
import zlib


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def capsule(px, py, ax, ay, bx, by):
    """Distance from (px, py) to the segment a-b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


SKY_TOP, SKY_BOTTOM = (27, 42, 58), (233, 126, 74)
WALL, WALL_DARK = (92, 84, 80), (70, 63, 60)
ROPE, CLIMBER, HELMET = (236, 224, 196), (255, 196, 38), (225, 59, 48)


def colour(u, v):
    """Colour at (u, v) in [0, 1]², y down."""
    c = mix(SKY_TOP, SKY_BOTTOM, v ** 1.4)
    # The wall fills the right side, its edge a little rough.
    edge = 0.62 + 0.03 * math.sin(v * 23.0) + 0.02 * math.sin(v * 57.0)
    if u > edge:
        c = WALL_DARK if (int(v * 9) + int(u * 7)) % 3 == 0 else WALL
    # The rope from the top to the climber's harness.
    hx, hy = 0.44, 0.56
    if capsule(u, v, 0.66, 0.0, hx, hy) < 0.012:
        c = ROPE
    # The climber: legs pushing off the wall, body, arms, head with a helmet.
    limbs = [((hx, hy), (0.55, 0.70), 0.035), ((0.55, 0.70), (0.63, 0.72), 0.03),
             ((hx, hy), (0.50, 0.76), 0.035), ((0.50, 0.76), (0.62, 0.80), 0.03),
             ((hx, hy), (0.40, 0.40), 0.055), ((0.41, 0.44), (0.50, 0.33), 0.025),
             ((0.41, 0.45), (0.52, 0.38), 0.025)]
    for (a, b, r) in limbs:
        if capsule(u, v, a[0], a[1], b[0], b[1]) < r:
            c = CLIMBER
    if math.hypot(u - 0.385, v - 0.32) < 0.055:
        c = HELMET if v < 0.315 else (250, 214, 170)
    return c


def draw(size, samples=2):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            acc = [0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    # The picture sits in the middle 80 %; outside it the sky goes on.
                    u = 0.1 + 0.8 * (x + (sx + 0.5) / samples) / size
                    v = 0.1 + 0.8 * (y + (sy + 0.5) / samples) / size
                    for i, ch in enumerate(colour((u - 0.1) / 0.8, (v - 0.1) / 0.8) if 0.1 <= u <= 0.9 and 0.1 <= v <= 0.9 else mix(SKY_TOP, SKY_BOTTOM, max(0.0, min(1.0, (v - 0.1) / 0.8)) ** 1.4)):
                        acc[i] += ch
            row += bytes(int(round(a / (samples * samples))) for a in acc)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    size = int(sys.argv[1])
    with open(sys.argv[2], "wb") as out:
        out.write(png(size, draw(size)))
