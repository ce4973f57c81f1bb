#!/usr/bin/env python3
"""Draws the toolbar strip (seven 16x15 images) and the program icon from the pictures below.

Usage: draw_images.py OUT_DIR  ->  OUT_DIR/toolbar.bmp, OUT_DIR/Penroute.ico

Both are 4-bit images in the 16 standard colours. The toolbar's background is light grey
(192, 192, 192), which the toolbar maps to the button face colour.
"""
import struct
import sys

PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
# One character per pixel: the palette index it stands for.
COLOURS = {'k': 0, 'r': 1, 'g': 2, 'o': 3, 'n': 4, 'p': 5, 't': 6, '.': 7, 'd': 8,
           'R': 9, 'G': 10, 'Y': 11, 'B': 12, 'M': 13, 'C': 14, 'W': 15}

# Open, Delete, Toolbar, Status bar, Settings, Pause, Continue (the toolbar's button order).
BUTTONS = [
    [  # Open: a folder opening
        "................",
        "..........kkk...",
        ".........k...k.k",
        "..............kk",
        ".kkk.........kkk",
        "kYWYkkkkkkk.....",
        "kWYWYWYWYWk.....",
        "kYWYWYWYWYk.....",
        "kWYWYkkkkkkkkkkk",
        "kYWYkoooooooook.",
        "kWYkoooooooook..",
        "kYkoooooooook...",
        "kkoooooooook....",
        "kkkkkkkkkkk.....",
        "................"],
    [  # Delete: a sheet struck out in red
        "................",
        "..kkkkkkkk......",
        "..kWWWWWWkk.....",
        "..kWRRWWWRRk....",
        "..kWWRRWRRWk....",
        "..kWWWRRRWWk....",
        "..kWWWRRRWWk....",
        "..kWWRRWRRWk....",
        "..kWRRWWWRRk....",
        "..kWWWWWWWWk....",
        "..kWddddddWk....",
        "..kWWWWWWWWk....",
        "..kkkkkkkkkk....",
        "................",
        "................"],
    [  # Toolbar: a window with a row of buttons at its top
        "................",
        ".nnnnnnnnnnnnnn.",
        ".nnnnnnnnnnnnnn.",
        ".k............k.",
        ".k.WW.WW.WW...k.",
        ".k.dd.dd.dd...k.",
        ".kddddddddddddk.",
        ".kWWWWWWWWWWWWk.",
        ".kWWWWWWWWWWWWk.",
        ".kWWWWWWWWWWWWk.",
        ".kWWWWWWWWWWWWk.",
        ".kWWWWWWWWWWWWk.",
        ".kWWWWWWWWWWWWk.",
        ".kkkkkkkkkkkkkk.",
        "................"],
    [  # Status bar: a window with a bar at its bottom
        "................",
        ".nnnnnnnnnnnnnn.",
        ".nnnnnnnnnnnnnn.",
        ".kWWWWWWWWWWWWk.",
        ".kWWWWWWWWWWWWk.",
        ".kWWWWWWWWWWWWk.",
        ".kWWWWWWWWWWWWk.",
        ".kWWWWWWWWWWWWk.",
        ".kWWWWWWWWWWWWk.",
        ".kWWWWWWWWWWWWk.",
        ".kddddddddddddk.",
        ".k.kkkkkk.....k.",
        ".k............k.",
        ".kkkkkkkkkkkkkk.",
        "................"],
    [  # Settings: a list of options with check marks
        "................",
        ".kkkkk..........",
        ".kWWWk..........",
        ".kWWGk.kkkkkkk..",
        ".kGGWk..........",
        ".kkkkk..........",
        "................",
        ".kkkkk..........",
        ".kWWWk..........",
        ".kWWWk.kkkkkkk..",
        ".kWWWk..........",
        ".kkkkk..........",
        "................",
        "................",
        "................"],
    [  # Pause: two bars
        "................",
        "................",
        "...kkkk..kkkk...",
        "...kBBk..kBBk...",
        "...kBBk..kBBk...",
        "...kBBk..kBBk...",
        "...kBBk..kBBk...",
        "...kBBk..kBBk...",
        "...kBBk..kBBk...",
        "...kBBk..kBBk...",
        "...kBBk..kBBk...",
        "...kBBk..kBBk...",
        "...kkkk..kkkk...",
        "................",
        "................"],
    [  # Continue: a play triangle
        "................",
        "................",
        "....kk..........",
        "....kGkk........",
        "....kGGGkk......",
        "....kGGGGGkk....",
        "....kGGGGGGGkk..",
        "....kGGGGGGGGGk.",
        "....kGGGGGGGkk..",
        "....kGGGGGkk....",
        "....kGGGkk......",
        "....kGkk........",
        "....kk..........",
        "................",
        "................"],
]


def pixel_rows(picture, width):
    rows = []
    for line in picture:
        line = (line + '.' * width)[:width]
        rows.append([COLOURS[c] for c in line])
    return rows


def pack4(rows):
    """Bottom-up 4-bit rows, each padded to 4 bytes."""
    data = b''
    for row in reversed(rows):
        if len(row) % 2: row = row + [0]
        line = bytes((row[i] << 4) | row[i + 1] for i in range(0, len(row), 2))
        data += line + b'\0' * (-len(line) % 4)
    return data


def palette_bytes():
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)


def bitmap_info(width, height):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, 4, 0, 0, 0, 0, 16, 16)


def write_toolbar(path):
    width, height = 16 * len(BUTTONS), 15
    rows = [[] for _ in range(height)]
    for picture in BUTTONS:
        for y, row in enumerate(pixel_rows(picture, 16)):
            rows[y].extend(row)
    pixels = pack4(rows)
    header_size = 14 + 40 + 64
    with open(path, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', header_size + len(pixels), 0, 0, header_size))
        f.write(bitmap_info(width, height) + palette_bytes() + pixels)


def icon_picture(size):
    """A plotter: grey body, a sheet with a drawn line coming out of it; '.' is transparent."""
    s = size / 32.0
    rows = [['.'] * size for _ in range(size)]
    def box(x0, y0, x1, y1, c):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                rows[y][x] = c
    box(6, 2, 26, 16, 'k'); box(7, 3, 25, 16, 'W')           # the sheet
    for i in range(8, 24):                                      # a drawn curve on it
        y = int((13 - (i - 8) * 0.6 + ((i - 16) ** 2) * 0.04) * s)
        if 0 <= y < size: rows[y][int(i * s)] = 'B'
    box(1, 14, 31, 27, 'k'); box(2, 15, 30, 26, 'd')           # the body
    box(3, 16, 29, 18, 'W'); box(24, 21, 28, 23, 'G')           # the slot and the lamp
    box(4, 27, 8, 30, 'k'); box(24, 27, 28, 30, 'k')            # the feet
    return [''.join(r) for r in rows]


def icon_image(size):
    picture = icon_picture(size)
    rows = [[COLOURS['k'] if c == '.' else COLOURS[c] for c in line] for line in picture]
    xor = pack4(rows)
    mask = b''
    for line in reversed(picture):
        bits = 0
        out = bytearray()
        for x, c in enumerate(line):
            bits = (bits << 1) | (1 if c == '.' else 0)
            if x % 8 == 7:
                out.append(bits); bits = 0
        mask += bytes(out) + b'\0' * (-len(out) % 4)
    return bitmap_info(size, size * 2) + palette_bytes() + xor + mask


def write_icon(path):
    images = [icon_image(32), icon_image(16)]
    sizes = [32, 16]
    offset = 6 + 16 * len(images)
    entries = b''
    for size, image in zip(sizes, images):
        entries += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    with open(path, 'wb') as f:
        f.write(struct.pack('<HHH', 0, 1, len(images)) + entries + b''.join(images))


if __name__ == '__main__':
    out = sys.argv[1]
    for picture in BUTTONS:
        assert len(picture) == 15 and all(len(r) == 16 for r in picture), 'images are 16x15'
    write_toolbar(out + '/toolbar.bmp')
    write_icon(out + '/Penroute.ico')
