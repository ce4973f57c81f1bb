#!/usr/bin/env python3
"""Writes the plan of a project (the project format of modhost command) as an HP-GL plot at
1:50, in plotter units of 0.025 mm: every mesh body that the cut plane (1 m above the ground
floor) passes through is drawn as a hatched section, the bodies below it as thin outlines, and
the roofs' contours dashed, as seen from below; with the overall dimensions and a title. Flat
bodies (a site, a terrain) are left out.

    plan_plot.py PROJECT.json OUT.PLT [TITLE]

The plan of a body is the bounding rectangle of its vertices in x and y, which is exact for the
box-shaped walls, slabs and panes of the bundled house.json. The plot is written under a
temporary name and put in place only when complete.
"""
import json
import os
import sys

UNITS_PER_METRE = 40 * 1000 // 50   # 40 units a millimetre, 1:50
CUT = 1.0                           # the cut plane, metres above the ground floor's level
FLAT = 0.01                         # a body less high than this (a site, a terrain) is not drawn
MARGIN = 1600                       # plotter units round the drawing, for dimensions and title


def transformed(body):
    t = body.get("transform", [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0])
    for x, y, z in body["vertices"]:
        yield (t[0] * x + t[1] * y + t[2] * z + t[3], t[4] * x + t[5] * y + t[6] * z + t[7],
               t[8] * x + t[9] * y + t[10] * z + t[11])


def plan_parts(project):
    """(sections, seen, roofs): rectangles cut and below the cut, and roof contours, in metres."""
    levels = project.get("stories", {}).get("levels", [0.0])
    first = project.get("stories", {}).get("first", 0)
    ground = levels[0 - first] if 0 <= -first < len(levels) else 0.0
    sections, seen, roofs = [], [], []
    for element in project.get("elements", []):
        if element.get("deleted"):
            continue
        if element["type"] in ("mesh", 10):
            for body in element.get("bodies", []):
                points = list(transformed(body))
                if not points:
                    continue
                xs, ys, zs = zip(*points)
                rect = (min(xs), min(ys), max(xs), max(ys))
                if max(zs) - min(zs) < FLAT:
                    continue
                if min(zs) <= ground + CUT <= max(zs):
                    sections.append(rect)
                elif max(zs) < ground + CUT:
                    seen.append(rect)
        elif element["type"] in ("roof", 9):
            roofs.extend(element.get("contours", []))
    return sections, seen, roofs


class Plot:
    def __init__(self, x0, y0):
        self.x0, self.y0 = x0, y0   # the model point at the drawing's origin
        self.out = ["IN;IP0,0,16000,11000;SC;"]

    def pu(self, x, y):
        self.out.append("PU%d,%d;" % (x, y))

    def pd(self, *points):
        self.out.append("PD" + ",".join("%d,%d" % p for p in points) + ";")

    def at(self, x, y):
        return (round((x - self.x0) * UNITS_PER_METRE) + MARGIN, round((y - self.y0) * UNITS_PER_METRE) + MARGIN)

    def polyline(self, points):
        if points:
            self.pu(*points[0])
            self.pd(*points[1:])

    def rect(self, r):
        (a, b), (c, d) = self.at(r[0], r[1]), self.at(r[2], r[3])
        self.polyline([(a, b), (c, b), (c, d), (a, d), (a, b)])
        return a, b, c, d

    def hatch(self, a, b, c, d, step):
        """45-degree hatching of a rectangle in plotter units."""
        w, h = c - a, d - b
        for k in range(step, w + h, step):
            self.pu(a + max(0, k - h), b + min(k, h))
            self.pd((a + min(k, w), b + max(0, k - w)))

    def label(self, x, y, text, size=0.3):
        self.out.append("SI%.2f,%.2f;PU%d,%d;LB%s\x03" % (size, size * 1.4, x, y, text))


def draw(project, title):
    if not isinstance(project, dict):
        raise ValueError("not a project: the file holds no JSON object")
    sections, seen, roofs = plan_parts(project)
    everything = [(r[0], r[1]) for r in sections + seen] + [(r[2], r[3]) for r in sections + seen]
    everything += [tuple(p) for contour in roofs for p in contour]
    if not everything:
        raise ValueError("the project has no meshes or roofs to draw")
    xs, ys = zip(*everything)
    plot = Plot(min(xs), min(ys))
    plot.out.append("SP1;")
    for r in sections:
        a, b, c, d = plot.rect(r)
        plot.hatch(a, b, c, d, 60)
    plot.out.append("SP2;")
    for r in seen:
        plot.rect(r)
    plot.out.append("SP3;LT2,1;")
    for contour in roofs:
        plot.polyline([plot.at(x, y) for x, y in contour])
    plot.out.append("LT;SP4;")
    dimensioned(plot, seen or sections, plot.at(min(xs), min(ys)))
    plot.label(plot.at(min(xs), 0)[0], plot.at(0, max(ys))[1] + 500, title, 0.5)
    plot.out.append("PU;SP0;")
    return "".join(plot.out)


def dimensioned(plot, rects, drawing_corner):
    """Overall dimensions of the floor (the bodies below the cut; the sections when none is),
    their lines clear of the drawing's lower left corner."""
    x0, y0 = min(r[0] for r in rects), min(r[1] for r in rects)
    x1, y1 = max(r[2] for r in rects), max(r[3] for r in rects)
    (a, b), (c, d) = plot.at(x0, y0), plot.at(x1, y1)
    below, left = drawing_corner[1] - 500, drawing_corner[0] - 500
    plot.pu(a, below)
    plot.pd((c, below))
    for x in (a, c):
        plot.pu(x, below - 200)
        plot.pd((x, b))
    plot.label((a + c) // 2 - 300, below + 100, "%.2f" % (x1 - x0))
    plot.pu(left, b)
    plot.pd((left, d))
    for y in (b, d):
        plot.pu(left - 200, y)
        plot.pd((a, y))
    plot.label(left - 800, (b + d) // 2, "%.2f" % (y1 - y0))


def main(args):
    if len(args) not in (2, 3):
        print("usage: plan_plot.py PROJECT.json OUT.PLT [TITLE]", file=sys.stderr)
        return 2
    source, target = args[0], args[1]
    title = args[2] if len(args) == 3 else "PLAN 1:50"
    try:
        with open(source, encoding="utf-8") as f:
            text = draw(json.load(f), title)
    except (OSError, ValueError, KeyError, TypeError, AttributeError) as e:
        print("plan_plot.py: %s: %s; nothing written" % (source, e), file=sys.stderr)
        return 1
    temporary = target + ".tmp"
    with open(temporary, "wb") as f:
        f.write(text.encode("ascii"))
    os.replace(temporary, target)
    print("plan of %s -> %s (%d bytes)" % (source, target, len(text)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
