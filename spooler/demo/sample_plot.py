#!/usr/bin/env python3
"""Writes the demonstration's HP-GL plot: the ground floor of a small house at 1:50, with
walls, doors, windows, hatched wall sections, dimension lines and labels (plotter units of
0.025 mm). The hatching makes it a file of about ten megabytes, so that a screenshot can catch
Penroute in the middle of sending it.

    sample_plot.py OUT.PLT
"""
import math, sys

UNIT = 40 * 2  # plotter units per centimetre of the building at 1:50 (40 units a millimetre / 0.5)
out = []


def pu(x, y):
    out.append("PU%d,%d;" % (x, y))


def pd(*points):
    out.append("PD" + ",".join("%d,%d" % p for p in points) + ";")


def rect(x0, y0, x1, y1):
    pu(x0, y0)
    pd((x1, y0), (x1, y1), (x0, y1), (x0, y0))


def hatch(x0, y0, x1, y1, step):
    """45-degree hatching of a rectangle, in alternating directions."""
    w, h = x1 - x0, y1 - y0
    k = 0
    for c in range(step, w + h, step):
        a = (x0 + max(0, c - h), y0 + min(c, h))
        b = (x0 + min(c, w), y0 + max(0, c - w))
        if k % 2:
            a, b = b, a
        pu(*a)
        n = max(1, abs(b[0] - a[0]) // 2)   # short strokes, as a pen plotter's driver writes them
        pd(*[(a[0] + (b[0] - a[0]) * i // n, a[1] + (b[1] - a[1]) * i // n) for i in range(1, n + 1)])
        k += 1


def label(x, y, text, size=0.3):
    out.append("SI%.2f,%.2f;PU%d,%d;LB%s\x03" % (size, size * 1.4, x, y, text))


def arc_door(x, y, r, start, sweep):
    pu(x, y)
    pts = [(int(x + r * math.cos(math.radians(start + sweep * i / 24))),
            int(y + r * math.sin(math.radians(start + sweep * i / 24)))) for i in range(25)]
    pd(*pts, (x, y))


def walls(step):
    t = 36 * UNIT // 10  # 36 cm walls
    W, H = 1200 * UNIT // 10, 900 * UNIT // 10
    for (x0, y0, x1, y1) in [(0, 0, W, t), (0, H - t, W, H), (0, 0, t, H), (W - t, 0, W, H),
                             (W // 2 - t // 3, t, W // 2 + t // 3, H - t), (t, H // 2 - t // 3, W // 2, H // 2 + t // 3)]:
        rect(x0, y0, x1, y1)
        hatch(x0, y0, x1, y1, step)
    return W, H, t


def main(path):
    out.append("IN;IP0,0,16000,11000;SC;SP1;")
    W, H, t = walls(6)
    out.append("SP2;")
    for i, x in enumerate((W // 8, W // 3, 2 * W // 3, 7 * W // 8)):     # windows in the south wall
        rect(x - 300, 0, x + 300, t)
        pu(x - 300, t // 2)
        pd((x + 300, t // 2))
    arc_door(W // 2 + t // 3, H // 4, 720, 90, 90)
    arc_door(t, 3 * H // 4, 720, 0, -90)
    arc_door(W // 4, H // 2 + t // 3, 640, 0, 90)
    out.append("SP3;")
    pu(0, -900)
    pd((W, -900))
    for x in (0, W):
        pu(x, -1100)
        pd((x, -700))
    label(W // 2 - 600, -800, "12.00")
    pu(-900, 0)
    pd((-900, H))
    label(-1500, H // 2, "9.00")
    label(W // 8, H // 4, "LIVING 28.4 m2", 0.4)
    label(W // 2 + 700, H // 4, "KITCHEN 16.1 m2", 0.4)
    label(W // 8, 3 * H // 4, "BEDROOM 14.9 m2", 0.4)
    label(W // 2 + 700, 3 * H // 4, "STUDIO 17.6 m2", 0.4)
    label(0, H + 800, "GROUND FLOOR 1:50", 0.6)
    out.append("PU;SP0;")
    with open(path, "wb") as f:
        f.write("".join(out).encode("ascii"))


if __name__ == "__main__":
    main(sys.argv[1])
