// Lay-out of the scene into the host's record lists (once per model, again only for a view that
// mends a body), and the per-job projection.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include "engine/EngineModel.h"

namespace host {

namespace {

Point3D ToPoint(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 ToVec(const Point3D& p) { return {p.x, p.y, p.z}; }

// The linear part fills the first three columns and the translation the fourth. The scale goes
// along separately; ApplyTransform works from the matrix alone.
ElementTransform MakeTransform(const SceneBody& body) {
    ElementTransform t{};
    const Vec3 col3 = body.translation;
    const double tr[3] = {col3.x, col3.y, col3.z};
    for (int r = 0; r < 3; ++r) {
        t.matrix[r][0] = body.linear.row[r].x;
        t.matrix[r][1] = body.linear.row[r].y;
        t.matrix[r][2] = body.linear.row[r].z;
        t.matrix[r][3] = tr[r];
    }
    t.hostKind = 1;
    t.hostScale = static_cast<float>(body.scale);
    return t;
}

Vec3 ApplyTransform(const ElementTransform& t, Vec3 v) {
    double in[3] = {v.x, v.y, v.z}, out[3];
    for (int r = 0; r < 3; ++r) out[r] = t.matrix[r][0] * in[0] + t.matrix[r][1] * in[1] + t.matrix[r][2] * in[2] + t.matrix[r][3];
    return {out[0], out[1], out[2]};
}

// Starts inside out, so the first point added sets all four sides.
struct Box {
    double x0 = DBL_MAX, y0 = DBL_MAX, x1 = -DBL_MAX, y1 = -DBL_MAX;
    void Add(const Point3D& p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
};

}  // namespace

// Sums one term per edge, so concave faces work too, and a face without area gives the zero
// vector. The unit square (0,0), (1,0), (1,1), (0,1) sums to (0, 0, 2) and returns (0, 0, 1):
// counter-clockwise faces point at the viewer.
Vec3 FaceNormal(const std::vector<Vec3>& v, const std::vector<int>& face) {
    Vec3 n;
    for (size_t i = 0; i < face.size(); ++i) {
        const Vec3 &a = v[face[i]], &b = v[face[(i + 1) % face.size()]];
        n = n + Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
    }
    return Length(n) > 1e-15 ? Normalised(n) : Vec3{};
}

std::vector<Vec3> ModelVertices(const SceneBody& body) {
    std::vector<Vec3> out;
    for (const Vec3& v : body.vertices)
        out.push_back(body.hasTransform ? body.linear.Apply(v) + body.translation : v);
    return out;
}

// Keeps a reference to the scene, which must outlive the model: later jobs read its bodies and
// lights again.
EngineModel::EngineModel(const Scene& scene) : m_scene(scene) {
    for (const SceneBody& body : scene.bodies) AddBody(body, kOrdinaryElementType, static_cast<int16_t>(body.material));
    CountScene();
    m_sceneAsRead = true;
}

// Marks where the scene's records end. It must run before shadow bodies are appended, since
// KeepSceneOnly cuts back to these counts and Project takes depths only from vertices below them.
void EngineModel::CountScene() {
    m_sceneElements = static_cast<int>(m_elements.size());
    m_sceneVertices = m_vertices.size();
    m_sceneCounts = {m_polygons.size(), m_edgeRefs.size(), m_edges.size()};
}

// Appends one body to all the parallel lists. For a shadow body the last argument is the light's
// number, which goes in the element's material field; the polygons keep the body's own material.
void EngineModel::AddBody(const SceneBody& body, int16_t typeCode, int16_t materialOrLight) {
    const int element = static_cast<int>(m_elements.size()) + 1;
    const int firstVertex = static_cast<int>(m_vertices.size()) + 1;
    ElementRecord r{};
    r.flags = (body.closed ? uint32_t(kElementClosed) : 0u) | (body.smooth ? uint32_t(kElementSmooth) : 0u) | (body.hidden ? 0x0800u : 0u);
    r.hasTransform = body.hasTransform ? 1 : 0;
    r.typeCode = typeCode;
    r.material = materialOrLight;
    // The first and last numbers are 1-based over the whole model, but edgeRefOffset is a 0-based
    // offset. After a cube with 6 faces, 24 references and 12 edges, the next element gets
    // firstPolygon 7, edgeRefOffset 24 and firstEdge 13.
    r.firstPolygon = static_cast<int32_t>(m_polygons.size()) + 1;
    r.edgeRefOffset = static_cast<int32_t>(m_edgeRefs.size());
    r.firstEdge = static_cast<int32_t>(m_edges.size()) + 1;
    r.firstVertex = firstVertex;
    r.firstNormal = static_cast<int32_t>(m_normals.size()) + 1;
    if (body.mapping[0] > 0) {
        r.mappingKind = kMappingVertices;
        for (int i = 0; i < 3; ++i) r.mappingVertex[i] = body.mapping[i];
    }
    // Vertices are stored in the body's own coordinates; AddProjectionData applies the transform
    // to a separate copy.
    for (const Vec3& v : body.vertices) m_vertices.push_back(ToPoint(v));
    std::map<std::pair<int, int>, int> edgeNumbers;  // (begin, end) in the element -> edge number
    int edgeRefNumber = 0, normalNumber = 0;
    for (const std::vector<int>& face : body.faces) {
        PolygonRecord p{};
        p.flags = body.smooth ? kPolygonSmooth : 0;
        p.material = static_cast<int16_t>(body.material);
        p.texture = body.texture;
        Vec3 n = FaceNormal(body.vertices, face);
        ++normalNumber;
        bool flip = normalNumber % 2 == 0;  // the host may store a normal reversed and say so
        m_normals.push_back(ToPoint(flip ? -n : n));
        // The sign and the stored direction must change together: the second polygon stores -n and
        // names it -2, so negating gives n back.
        p.normalRef = flip ? -normalNumber : normalNumber;
        p.firstEdgeRef = edgeRefNumber + 1;
        for (size_t i = 0; i < face.size(); ++i) {
            int a = face[i] + 1, b = face[(i + 1) % face.size()] + 1;
            // Faces that share an edge usually run it in opposite directions, so the key puts the
            // smaller vertex first and both find one record.
            auto found = edgeNumbers.find({std::min(a, b), std::max(a, b)});
            int number;
            if (found == edgeNumbers.end()) {
                EdgeRecord e{};
                e.beginVertex = a;
                e.endVertex = b;
                m_edges.push_back(e);
                // Numbered within the element: with firstEdge 13, the first edge added makes the
                // list 13 long, and 13 - 13 + 1 = 1.
                number = static_cast<int>(m_edges.size()) - r.firstEdge + 1;
                edgeNumbers[{std::min(a, b), std::max(a, b)}] = number;
            } else {
                number = found->second;
            }
            const EdgeRecord& e = m_edges[r.firstEdge + number - 2];
            // The sign tells the direction of travel. If one face made edge 1 from vertex 1 to 2,
            // a neighbour going from 2 to 1 stores -1.
            m_edgeRefs.push_back(e.beginVertex == a ? number : -number);
            ++edgeRefNumber;
        }
        // An inclusive end: a face without vertices ends one before its start, so loops over it do
        // nothing.
        p.lastEdgeRef = edgeRefNumber;
        m_polygons.push_back(p);
    }
    r.lastPolygon = static_cast<int32_t>(m_polygons.size());
    r.lastEdge = static_cast<int32_t>(m_edges.size());
    r.lastVertex = static_cast<int32_t>(m_vertices.size());
    m_elements.push_back(r);
    // An element without a transform gets an empty entry too, which keeps this list in step with
    // the element numbers.
    m_transforms.push_back(body.hasTransform ? MakeTransform(body) : ElementTransform{});
    // Comes last because it looks up the element, its transform and its polygons in the lists just
    // filled.
    AddProjectionData(element);
}

// What the projection of the element's polygons needs and no view changes.
void EngineModel::AddProjectionData(int element) {
    const ElementRecord& r = m_elements[element - 1];
    const ElementTransform* t = Transform(element);
    for (int v = r.firstVertex; v <= r.lastVertex; ++v) {
        Vec3 p = ToVec(m_vertices[v - 1]);
        m_modelVertices.push_back(t ? ApplyTransform(*t, p) : p);
        m_usedVertices.push_back(0);
    }
    for (int p = r.firstPolygon; p <= r.lastPolygon; ++p) {
        const PolygonRecord& poly = m_polygons[p - 1];
        m_loop.clear();
        m_loopIndices.clear();
        for (int j = poly.firstEdgeRef; j <= poly.lastEdgeRef; ++j) {
            int ref = m_edgeRefs[r.edgeRefOffset + j - 1];
            // Two 1-based numbers are added, so 2 comes off for the 0-based index: firstEdge 13
            // and reference -1 give index 12.
            const EdgeRecord& edge = m_edges[r.firstEdge + std::abs(ref) - 2];
            m_usedVertices[r.firstVertex + edge.beginVertex - 2] = m_usedVertices[r.firstVertex + edge.endVertex - 2] = 1;
            // A negative reference runs its edge backwards, so it starts from the end vertex.
            int v = (ref > 0 ? edge.beginVertex : edge.endVertex) + r.firstVertex - 1;
            m_refVertices.push_back(v - 1);
            m_loopIndices.push_back(static_cast<int>(m_loop.size()));
            m_loop.push_back(m_modelVertices[v - 1]);
        }
        // The plain mean of the corners, which gives FacesAway a point to look from.
        Vec3 centroid;
        for (const Vec3& q : m_loop) centroid = centroid + q * (1.0 / m_loop.size());
        m_polygonCentres.push_back(centroid);
        // Worked out afresh from the transformed corners: the stored normals are in the body's
        // coordinates and every second one is reversed.
        m_polygonNormals.push_back(FaceNormal(m_loop, m_loopIndices));
    }
}

const ElementTransform* EngineModel::Transform(int e) const {
    const ElementRecord* r = Element(e);
    return r && r->hasTransform > 0 ? &m_transforms[e - 1] : nullptr;
}

// Empties the lists that AddBody fills. The projected points and bounds can stay, since Project
// sizes them anew.
void EngineModel::Clear() {
    m_elements.clear();
    m_transforms.clear();
    m_polygons.clear();
    m_edgeRefs.clear();
    m_edges.clear();
    m_vertices.clear();
    m_normals.clear();
    m_modelVertices.clear();
    m_usedVertices.clear();
    m_refVertices.clear();
    m_polygonCentres.clear();
    m_polygonNormals.clear();
}

// Drops what the last job appended after the scene's elements (its shadow bodies).
void EngineModel::KeepSceneOnly() {
    const size_t polygons = m_sceneCounts.polygons, refs = m_sceneCounts.edgeRefs;
    m_elements.resize(m_sceneElements);
    m_transforms.resize(m_sceneElements);
    m_polygons.resize(polygons);
    // Normals, centres and facing normals come one per polygon, so the polygon count cuts them
    // all.
    m_normals.resize(polygons);
    m_polygonCentres.resize(polygons);
    m_polygonNormals.resize(polygons);
    m_edgeRefs.resize(refs);
    m_refVertices.resize(refs);
    m_edges.resize(m_sceneCounts.edges);
    m_vertices.resize(m_sceneVertices);
    m_modelVertices.resize(m_sceneVertices);
    m_usedVertices.resize(m_sceneVertices);
}

// The scene's elements as this view can show them: the records as read when the view leaves
// every body as it stands (the usual case), else laid out anew from the mended bodies.
void EngineModel::LayOutScene(const Projection& view, int& surrounding) {
    bool asRead = true;
    for (const SceneBody& body : m_scene.bodies)
        if (!ViewLeavesAsIs(body, view, m_eyeScratch)) {
            asRead = false;
            break;
        }
    // Both conditions are needed. After a job that mended bodies the records hold the cut shapes,
    // so a view that needs no mending must still lay out the originals once; the next such view
    // can then just drop the shadows.
    if (asRead && m_sceneAsRead) {
        KeepSceneOnly();
        return;
    }
    Clear();
    for (const SceneBody& body : m_scene.bodies) {
        const int16_t material = static_cast<int16_t>(body.material);
        // Mended bodies are made from the scene's originals, not from the last view's records, so
        // cuts don't pile up from job to job.
        if (asRead) AddBody(body, kOrdinaryElementType, material);
        else AddBody(BodyForView(body, view, &surrounding), kOrdinaryElementType, material);
    }
    CountScene();
    m_sceneAsRead = asRead;
}

// The model for one job: the scene's elements as the view can show them, the shadow bodies of
// this view after them, then the projection.
void EngineModel::PrepareJob(const Projection& view, bool sunBodies, bool lightBodies) {
    int surrounding = 0;
    // Must come before the shadow bodies: it removes those of the last job and fixes where the
    // scene's records end.
    LayOutScene(view, surrounding);
    auto add = [&](int light) {
        // Passes null because only the scene's own bodies count towards the surrounding faces.
        for (const SceneBody& b : BuildShadowBodies(m_scene, view, light))
            AddBody(BodyForView(b, view, nullptr), kElementShadowBody, static_cast<int16_t>(light));
    };
    if (sunBodies) add(0);
    // Light numbers start at 1 here because 0 is the sun. Each light is asked, and one for which
    // no bodies are built adds nothing.
    if (lightBodies)
        for (size_t k = 0; k < m_scene.lights.size(); ++k) add(static_cast<int>(k) + 1);
    Project(view);
    // Set after Project, which resets this count to 0.
    m_acrossSeam = surrounding;
}

void EngineModel::Project(const Projection& view) {
    const size_t nv = m_vertices.size();
    m_projected.resize(nv);
    // Starts inside out: the far depth is the smallest projected z and the near depth the largest.
    m_depths = {DBL_MAX, -DBL_MAX};
    m_farthest = 0;
    m_unprojectable = m_acrossSeam = 0;
    Vec3 eye = view.EyePoint();
    bool anyScenePoint = false;
    for (size_t v = 0; v < nv; ++v) {
        const Vec3& model = m_modelVertices[v];
        const Vec3 e = view.ModelToEye(model);
        m_projected[v] = ToPoint(view.EyeToProjected(e));  // as Project(model)
        if (!m_usedVertices[v]) continue;  // left behind by the clipping: the engine never meets it
        // The perspective tolerance grows with the eye's distance: at 1000 units, a point less
        // than 0.000001 in front of the eye plane counts as unprojectable. For a panorama the test
        // is a distance of at most 1e-9 from the axis.
        if ((view.Kind() == ViewKind::Perspective && e.z + view.EyeDistance() <= 1e-9 * view.EyeDistance()) ||
            (view.Kind() == ViewKind::Panorama && e.x * e.x + e.z * e.z <= 1e-18) || !std::isfinite(m_projected[v].x) ||
            !std::isfinite(m_projected[v].y))
            ++m_unprojectable;
        if (v < m_sceneVertices) {  // shadow bodies reach beyond the model
            anyScenePoint = true;
            m_depths.farDepth = std::min(m_depths.farDepth, m_projected[v].z);
            m_depths.nearDepth = std::max(m_depths.nearDepth, m_projected[v].z);
            m_farthest = std::max(m_farthest, Length(model - eye));
        }
    }
    // Without a used scene vertex the range would stay inside out, so it becomes 0 to 0.
    if (!anyScenePoint) m_depths = {0, 0};
    m_elementBounds.assign(m_elements.size(), ElementBounds{});
    // Assigned afresh rather than resized, because the facing flag below is only ever set and
    // would otherwise survive from the last view.
    m_polygonBounds.assign(m_polygons.size(), PolygonBounds{});
    for (size_t e = 0; e < m_elements.size(); ++e) {
        const ElementRecord& r = m_elements[e];
        ElementBounds& eb = m_elementBounds[e];
        Box box;
        // Skips vertices no polygon uses, which would widen the box beyond what is drawn.
        for (int v = r.firstVertex; v <= r.lastVertex; ++v)
            if (m_usedVertices[v - 1]) box.Add(m_projected[v - 1]);
        eb.x0 = static_cast<float>(box.x0), eb.y0 = static_cast<float>(box.y0);
        eb.x1 = static_cast<float>(box.x1), eb.y1 = static_cast<float>(box.y1);
        eb.polygonOffset = kPolygonIdOffset;
        // Added to a vertex number within the element, this gives the model-wide one: with
        // firstVertex 9 the offset is 8, and vertex 1 becomes 9.
        eb.vertexOffset = r.firstVertex - 1;
        for (int p = r.firstPolygon; p <= r.lastPolygon; ++p) {
            const PolygonRecord& poly = m_polygons[p - 1];
            Box pbox;
            // Each corner is the start of one edge reference, so the start vertices alone cover
            // the polygon.
            for (int j = poly.firstEdgeRef; j <= poly.lastEdgeRef; ++j)
                pbox.Add(m_projected[m_refVertices[r.edgeRefOffset + j - 1]]);
            PolygonBounds& pb = m_polygonBounds[p - 1];
            pb.x0 = static_cast<float>(pbox.x0), pb.y0 = static_cast<float>(pbox.y0);
            pb.x1 = static_cast<float>(pbox.x1), pb.y1 = static_cast<float>(pbox.y1);
            if (view.FacesAway(m_polygonCentres[p - 1], m_polygonNormals[p - 1])) pb.flags |= kPolygonFacesAway;
        }
    }
}

}  // namespace host
