// Ear clipping with hole bridges (see Triangulate.h). The working contour is a list of point
// numbers; a bridge visits its two ends twice, so tests that compare points by number would
// miss the copies and compare by position instead.
#include "model/Triangulate.h"
#include <algorithm>
#include <cmath>

namespace host {

namespace {

using Loop = std::vector<int>;

double Cross(Point2 o, Point2 a, Point2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool Same(Point2 a, Point2 b) { return a.x == b.x && a.y == b.y; }

double Area(const std::vector<Point2>& p, const Loop& loop) {
    double twice = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Point2 a = p[loop[i]], b = p[loop[(i + 1) % loop.size()]];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

// True when segments ab and cd cross at a point inside both (touching ends do not count).
bool Crosses(Point2 a, Point2 b, Point2 c, Point2 d) {
    if (Same(a, c) || Same(a, d) || Same(b, c) || Same(b, d)) return false;
    const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool CrossesAnyEdge(const std::vector<Point2>& p, Point2 a, Point2 b, const std::vector<Loop>& loops) {
    for (const Loop& loop : loops)
        for (size_t i = 0; i < loop.size(); ++i)
            if (Crosses(a, b, p[loop[i]], p[loop[(i + 1) % loop.size()]])) return true;
    return false;
}

// Joins `hole` into `outline` by a bridge from the hole's rightmost point to the nearest point
// of the outline that it sees past every edge of the outline and of the holes still apart.
bool Bridge(const std::vector<Point2>& p, Loop& outline, const Loop& hole, const std::vector<Loop>& apart) {
    size_t m = 0;
    for (size_t i = 1; i < hole.size(); ++i)
        if (p[hole[i]].x > p[hole[m]].x) m = i;
    const Point2 from = p[hole[m]];
    std::vector<size_t> order(outline.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto distance = [&](size_t i) { return std::hypot(p[outline[i]].x - from.x, p[outline[i]].y - from.y); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return distance(a) < distance(b); });
    std::vector<Loop> edges = apart;
    edges.push_back(outline);
    edges.push_back(hole);
    for (size_t i : order) {
        if (CrossesAnyEdge(p, from, p[outline[i]], edges)) continue;
        Loop joined(outline.begin(), outline.begin() + long(i) + 1);
        for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(m + k) % hole.size()]);
        joined.insert(joined.end(), outline.begin() + long(i), outline.end());
        outline.swap(joined);
        return true;
    }
    return false;
}

bool InsideOrOn(Point2 q, Point2 a, Point2 b, Point2 c) {
    return Cross(a, b, q) >= 0 && Cross(b, c, q) >= 0 && Cross(c, a, q) >= 0;
}

bool IsEar(const std::vector<Point2>& p, const Loop& loop, size_t i) {
    const size_t n = loop.size();
    const Point2 a = p[loop[(i + n - 1) % n]], b = p[loop[i]], c = p[loop[(i + 1) % n]];
    if (Cross(a, b, c) <= 0) return false;
    for (size_t k = 0; k < n; ++k) {
        const Point2 q = p[loop[k]];
        if (Same(q, a) || Same(q, b) || Same(q, c)) continue;
        if (InsideOrOn(q, a, b, c)) return false;
    }
    return true;
}

bool ClipEars(const std::vector<Point2>& p, Loop loop, std::vector<std::array<int, 3>>& triangles) {
    while (loop.size() > 3) {
        const size_t n = loop.size();
        bool cut = false;
        for (size_t i = 0; i < n && !cut; ++i) {
            const Point2 a = p[loop[(i + n - 1) % n]], b = p[loop[i]], c = p[loop[(i + 1) % n]];
            if (Cross(a, b, c) == 0 && !(Same(a, c))) {  // a point on a straight run: no triangle
                loop.erase(loop.begin() + long(i));
                cut = true;
            } else if (IsEar(p, loop, i)) {
                triangles.push_back({loop[(i + n - 1) % n], loop[i], loop[(i + 1) % n]});
                loop.erase(loop.begin() + long(i));
                cut = true;
            }
        }
        if (!cut) return false;
    }
    if (loop.size() == 3 && Cross(p[loop[0]], p[loop[1]], p[loop[2]]) > 0) triangles.push_back({loop[0], loop[1], loop[2]});
    return true;
}

}  // namespace

bool TriangulateContours(const std::vector<std::vector<Point2>>& contours, std::vector<std::array<int, 3>>& triangles) {
    triangles.clear();
    if (contours.empty() || contours[0].size() < 3) return false;
    std::vector<Point2> points;
    std::vector<Loop> loops;
    for (const std::vector<Point2>& contour : contours) {
        loops.emplace_back();
        for (const Point2& q : contour) {
            loops.back().push_back(int(points.size()));
            points.push_back(q);
        }
    }
    Loop outline = loops[0];
    if (Area(points, outline) < 0) std::reverse(outline.begin(), outline.end());
    std::vector<Loop> holes;
    for (size_t h = 1; h < loops.size(); ++h) {
        if (loops[h].size() < 3) continue;  // a hole without area cuts nothing
        holes.push_back(loops[h]);
        if (Area(points, holes.back()) > 0) std::reverse(holes.back().begin(), holes.back().end());
    }
    auto rightmost = [&](const Loop& l) {
        double x = -HUGE_VAL;
        for (int i : l) x = std::max(x, points[i].x);
        return x;
    };
    std::sort(holes.begin(), holes.end(), [&](const Loop& a, const Loop& b) { return rightmost(a) > rightmost(b); });
    for (size_t h = 0; h < holes.size(); ++h) {
        const std::vector<Loop> apart(holes.begin() + long(h) + 1, holes.end());
        if (!Bridge(points, outline, holes[h], apart)) return false;
    }
    if (!(Area(points, outline) > 0)) return false;
    return ClipEars(points, outline, triangles) && !triangles.empty();
}

}  // namespace host
