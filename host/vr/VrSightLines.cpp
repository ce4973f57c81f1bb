/*
 * Decides which links of a tour linked by sight survive once its model is known. The constructor
 * gathers the loops of the opaque faces, in model coordinates, into one shared point list and
 * arranges the faces in a binary tree of bounding boxes. Blocks walks that tree with a segment,
 * skips subtrees whose box the segment misses, and runs the exact plane and loop test on the faces
 * of the leaves it reaches. KeepLinksInSight builds the blockers once and asks them about each
 * link.
 */
#include "vr/VrSightLines.h"
#include <algorithm>
#include <cmath>

namespace host {

namespace {

const size_t kLeafFaces = 4;

double Axis(Vec3 v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

Vec3 Centre(Vec3 low, Vec3 high) { return (low + high) * 0.5; }

// Whether the body's faces hide what lies behind them.
bool Opaque(const Scene& model, const SceneBody& body) {
    // Texture numbers start at 1, so texture 1 reads textures[0]; 0 and numbers past the list
    // count as no cut-out.
    auto cutOut = [&](int texture) {
        return texture >= 1 && texture <= int(model.textures.size()) && model.textures[texture - 1].cutOut;
    };
    if (body.hidden || cutOut(body.texture)) return false;
    // A body without a valid material number has nothing to make it transparent, so it blocks.
    if (body.material < 1 || body.material > int(model.materials.size())) return true;
    const SceneMaterial& m = model.materials[body.material - 1];
    return !(m.transparency > 0) && !cutOut(m.texture);
}

// True when the segment a-b meets the box: the slab test.
template <class Box>
bool SegmentMeetsBox(Vec3 a, Vec3 b, const Box& box) {
    // Fractions of the way from a to b. On an axis run from 0 to 10, a box from 2 to 4 gives 0.2
    // and 0.4; run from 10 to 0 it gives 0.8 and 0.6, hence the swap below.
    double enter = 0, leave = 1;
    for (int k = 0; k < 3; ++k) {
        const double from = Axis(a, k), step = Axis(b, k) - from, low = Axis(box.low, k), high = Axis(box.high, k);
        if (step == 0) {
            if (from < low || from > high) return false;
            continue;
        }
        double t0 = (low - from) / step, t1 = (high - from) / step;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        // Equality must pass: a wall square to an axis has a box of no thickness there, where both
        // fractions are the same.
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

SightBlockers::SightBlockers(const Scene& model) {
    std::vector<Vec3> loop;
    for (const SceneBody& body : model.bodies) {
        if (!Opaque(model, body)) continue;
        for (const std::vector<int>& face : body.faces) {
            loop.clear();
            for (int i : face) {
                // Bad indices are dropped; AddFace then refuses a loop left with fewer than three
                // points.
                if (i < 0 || i >= int(body.vertices.size())) continue;
                const Vec3 v = body.vertices[i];
                loop.push_back(body.hasTransform ? body.linear.Apply(v) + body.translation : v);
            }
            AddFace(loop);
        }
    }
    m_order.resize(m_faces.size());
    for (size_t i = 0; i < m_order.size(); ++i) m_order[i] = i;
    m_centres.resize(m_faces.size());
    for (size_t i = 0; i < m_faces.size(); ++i) m_centres[i] = Centre(m_faces[i].box.low, m_faces[i].box.high);
    if (!m_faces.empty()) Build(0, m_faces.size());
    m_centres.clear();
    m_centres.shrink_to_fit();
}

void SightBlockers::AddFace(const std::vector<Vec3>& loop) {
    if (loop.size() < 3) return;
    Face face{};
    for (size_t i = 0; i < loop.size(); ++i) {  // Newell's normal: sound for any planar loop
        const Vec3 p = loop[i], q = loop[(i + 1) % loop.size()];
        face.normal = face.normal + Vec3{(p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y)};
        face.box.low = {std::min(face.box.low.x, p.x), std::min(face.box.low.y, p.y), std::min(face.box.low.z, p.z)};
        face.box.high = {std::max(face.box.high.x, p.x), std::max(face.box.high.y, p.y), std::max(face.box.high.z, p.z)};
    }
    const double n[3] = {std::fabs(face.normal.x), std::fabs(face.normal.y), std::fabs(face.normal.z)};
    // Written as a negation so that a NaN normal is refused too.
    if (!(n[0] + n[1] + n[2] > 0)) return;  // no area
    // Dropping the largest axis keeps the projected loop from collapsing to a line: a floor with
    // normal (0, 0, 8) drops z and is tested in x and y.
    face.dropped = n[0] >= n[1] && n[0] >= n[2] ? 0 : n[1] >= n[2] ? 1 : 2;
    Vec3 centroid;
    for (const Vec3& p : loop) centroid = centroid + p;
    // The normal isn't brought to unit length, so the offset carries its scale; Crosses uses only
    // signs and a ratio, where the scale cancels.
    face.offset = Dot(face.normal, centroid * (1.0 / loop.size()));
    face.first = m_points.size();
    face.count = loop.size();
    m_points.insert(m_points.end(), loop.begin(), loop.end());
    m_faces.push_back(face);
}

// Builds the subtree over `count` entries of m_order from `first` and returns its node's index.
// `count` must be above 0, since 0 marks an inner node.
size_t SightBlockers::Build(size_t first, size_t count) {
    // Kept as an index, not a reference: the recursive calls grow m_nodes, which may move its
    // elements.
    const size_t index = m_nodes.size();
    m_nodes.push_back({Box{}, first, count});
    Box box, centres;
    for (size_t i = first; i < first + count; ++i) {
        const Box& f = m_faces[m_order[i]].box;
        const Vec3 c = m_centres[m_order[i]];
        box.low = {std::min(box.low.x, f.low.x), std::min(box.low.y, f.low.y), std::min(box.low.z, f.low.z)};
        box.high = {std::max(box.high.x, f.high.x), std::max(box.high.y, f.high.y), std::max(box.high.z, f.high.z)};
        centres.low = {std::min(centres.low.x, c.x), std::min(centres.low.y, c.y), std::min(centres.low.z, c.z)};
        centres.high = {std::max(centres.high.x, c.x), std::max(centres.high.y, c.y), std::max(centres.high.z, c.z)};
    }
    m_nodes[index].box = box;
    if (count <= kLeafFaces) return index;
    const Vec3 extent = centres.high - centres.low;
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
    // Splitting by count rather than by position ends the recursion even when all centres
    // coincide: 5 faces become 2 and 3.
    const size_t half = count / 2;
    std::nth_element(m_order.begin() + first, m_order.begin() + first + half, m_order.begin() + first + count,
                     [&](size_t p, size_t q) { return Axis(m_centres[p], axis) < Axis(m_centres[q], axis); });
    // The left child is pushed first and so lands at index + 1, where Blocks looks for it; only
    // the right child's index needs storing.
    Build(first, half);
    const size_t right = Build(first + half, count - half);
    m_nodes[index].first = right;
    m_nodes[index].count = 0;
    return index;
}

bool SightBlockers::Crosses(const Face& face, Vec3 a, Vec3 b) const {
    const double da = Dot(face.normal, a) - face.offset, db = Dot(face.normal, b) - face.offset;
    if (!((da > 0 && db < 0) || (da < 0 && db > 0))) return false;
    // With da = 2 and db = -6 the plane is met at 2 / 8, a quarter of the way from a to b. The
    // opposite signs checked above keep the divisor from zero.
    const Vec3 p = a + (b - a) * (da / (da - db));
    const int u = (face.dropped + 1) % 3, v = (face.dropped + 2) % 3;
    const double pu = Axis(p, u), pv = Axis(p, v);
    bool inside = false;  // even-odd rule, counting edges that cross the ray from p along +u
    for (size_t i = 0, j = face.count - 1; i < face.count; j = i++) {
        const Vec3 &qi = m_points[face.first + i], &qj = m_points[face.first + j];
        const double iu = Axis(qi, u), iv = Axis(qi, v), ju = Axis(qj, u), jv = Axis(qj, v);
        // The first test treats edges as half-open: a corner level with p isn't counted twice, and
        // an edge level with it is skipped, which keeps jv - iv from zero.
        if ((iv > pv) != (jv > pv) && pu < iu + (pv - iv) * (ju - iu) / (jv - iv)) inside = !inside;
    }
    return inside;
}

bool SightBlockers::Blocks(Vec3 a, Vec3 b) const {
    if (m_nodes.empty()) return false;
    std::vector<size_t> pending{0};
    while (!pending.empty()) {
        const Node& node = m_nodes[pending.back()];
        const size_t index = pending.back();
        pending.pop_back();
        if (!SegmentMeetsBox(a, b, node.box)) continue;
        if (node.count == 0) {
            pending.push_back(index + 1);
            pending.push_back(node.first);
            continue;
        }
        for (size_t i = node.first; i < node.first + node.count; ++i)
            if (Crosses(m_faces[m_order[i]], a, b)) return true;
    }
    return false;
}

void KeepLinksInSight(const Scene& model, Tour& tour) {
    if (!tour.linksInSight || tour.links.empty()) return;
    const SightBlockers blockers(model);
    auto eye = [&](int node) {
        const TourNode& n = tour.nodes[node - 1];
        return Vec3{n.x, n.y, n.z};
    };
    tour.links.erase(std::remove_if(tour.links.begin(), tour.links.end(),
                                    [&](const TourLink& l) {  // one answer for both ways of a pair
                                        // Link 7 to 3 is tested as 3 to 7, like its reverse, so
                                        // rounding can't keep one and drop the other.
                                        return blockers.Blocks(eye(std::min(l.from, l.to)), eye(std::max(l.from, l.to)));
                                    }),
                     tour.links.end());
}

}  // namespace host
