// Lines of sight through a tour's model: whether the straight segment between two eyes
// crosses a face that hides what lies behind it. The tour reader links "in sight" by distance
// (VrTour.h); once the model is read, the links whose eyes the model parts are dropped here.
//
// What blocks: every face of a body that is drawn (not hidden), unless its material lets light
// through (transparency above 0, glass) or it carries a cut-out texture (its own or its
// material's): the test is one of faces, not of texels, and a face with holes in its texture
// (leaves, a fence) is seen through. A face is taken in its plane (Newell's normal) with its
// loop as drawn, so concave faces and openings modelled between faces keep their shape; a
// segment that only touches a face's plane at an eye, or runs within it, is not blocked.
// Faces are found through a tree of bounding boxes, so that a test looks at the few faces near
// its segment.
//
// Classes in this file: SightBlockers
#pragma once
#include <cstddef>
#include <vector>
#include "engine/EngineMath.h"
#include "engine/EngineScene.h"
#include "vr/VrTour.h"

namespace host {

class SightBlockers {
public:
    explicit SightBlockers(const Scene& model);
    // True when an opaque face crosses the open segment from a to b.
    bool Blocks(Vec3 a, Vec3 b) const;
    size_t FaceCount() const { return m_faces.size(); }

private:
    struct Box {
        Vec3 low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    };
    struct Face {
        Vec3 normal;
        double offset;        // normal . p on the plane
        int dropped;          // the axis dropped for the test in the plane: the normal's largest
        size_t first, count;  // its loop in m_points
        Box box;
    };
    struct Node {
        Box box;
        size_t first, count;  // a leaf's faces in m_order; count 0: children right after it and at `first`
    };
    void AddFace(const std::vector<Vec3>& loop);
    size_t Build(size_t first, size_t count);
    bool Crosses(const Face& face, Vec3 a, Vec3 b) const;

    std::vector<Vec3> m_points;
    std::vector<Face> m_faces;
    std::vector<size_t> m_order;
    std::vector<Node> m_nodes;
    std::vector<Vec3> m_centres;  // of the faces' boxes, while the tree is built
};

// For a tour linked "in sight": drops the links between nodes whose eyes an opaque face of
// `model` parts. Other tours stay as they are.
void KeepLinksInSight(const Scene& model, Tour& tour);

}  // namespace host
