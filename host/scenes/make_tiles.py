#!/usr/bin/env python3
"""Writes tiles.png, the 32 x 32 floor-tile texture of the bundled scenes (no libraries needed)."""
import struct
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pixel(x, y):
    if x % 16 in (0, 15) or y % 16 in (0, 15):
        return (90, 80, 70)
    warm = ((x // 16) + (y // 16)) % 2
    shade = (x * 7 + y * 13) % 9
    return (200 - shade, 170 - shade, 120) if warm else (120 - shade, 140 - shade, 160)


rows = b"".join(b"\0" + bytes(c for x in range(32) for c in pixel(x, y)) for y in range(32))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 32, 32, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
with open(__file__.rsplit("/", 1)[0] + "/tiles.png" if "/" in __file__ else "tiles.png", "wb") as f:
    f.write(png)
