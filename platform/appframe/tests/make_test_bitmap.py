#!/usr/bin/env python3
"""Writes a 4-bit bitmap of two 16x15 grey images (the test toolbar's strip) to argv[1]."""
import struct, sys
w, h = 32, 15
row = bytes([0x77] * (w // 2))            # palette index 7: light grey
pixels = row * h
palette = b''.join(struct.pack('<BBBB', v, v, v, 0) for v in
                   [0, 32, 48, 64, 80, 96, 112, 192, 128, 144, 160, 176, 208, 224, 240, 255])
info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 4, 0, len(pixels), 0, 0, 16, 16)
off = 14 + len(info) + len(palette)
with open(sys.argv[1], 'wb') as f:
    f.write(b'BM' + struct.pack('<IHHI', off + len(pixels), 0, 0, off) + info + palette + pixels)
