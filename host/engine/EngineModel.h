// The scene laid out the way the host serves it to the render engine: flat, 1-based lists of
// element, polygon, edge-reference, edge, vertex and normal records. Every lookup is an index
// into a list: constant time, no allocation.
//
// Once per model (when it is read) the scene's bodies become records, and beside them what the
// projection needs and no view changes: each vertex in model coordinates, whether a polygon
// uses it, the vertex each edge reference starts from, each polygon's centre and normal. Per
// job the host checks whether the view leaves every body as it is (nothing in front of a
// perspective eye to clip, nothing across a panorama's seam or axis to split); if so the
// scene's records stay as they are, else they are laid out anew from the bodies the view can
// show. Then the shadow bodies of the view are appended, and the vertices and bounds
// projected: one pass over flat lists, allocating nothing once the lists have grown.
//
// Numbering choices the engine must follow (EngineSceneRecords.h): edge references and edge
// vertices are numbered within their element; polygon ids are polygon numbers plus
// kPolygonIdOffset; every second polygon names its normal negatively, with the normal stored
// negated.
//
// Classes in this file: EngineModel
#pragma once
#include <vector>
#include "EngineBoundary.h"
#include "engine/EngineProjection.h"
#include "engine/EngineScene.h"

namespace host {

class EngineModel {
public:
    static constexpr int32_t kPolygonIdOffset = 100000;
    static constexpr int16_t kOrdinaryElementType = 1;

    explicit EngineModel(const Scene& scene);

    // Lays the model out for one job seen through `view`: shadow bodies (for the sun when
    // `sunBodies`, for each light that casts shadows when `lightBodies`), projections, bounds.
    void PrepareJob(const Projection& view, bool sunBodies, bool lightBodies);

    int SelectableCount() const { return m_sceneElements; }
    int RenderCount() const { return static_cast<int>(m_elements.size()); }
    int ShadowBodyCount() const { return RenderCount() - m_sceneElements; }

    // Records by 1-based number (polygon bounds by polygon id); null when out of range.
    const ElementRecord* Element(int e) const { return At(m_elements, e); }
    const ElementTransform* Transform(int e) const;  // null when the element has none
    const ElementBounds* Bounds(int e) const { return At(m_elementBounds, e); }
    const PolygonRecord* Polygon(int p) const { return At(m_polygons, p); }
    const PolygonBounds* PolygonBoundsOf(int id) const { return At(m_polygonBounds, id - kPolygonIdOffset); }
    const int32_t* EdgeRef(int i) const { return At(m_edgeRefs, i); }
    const EdgeRecord* Edge(int i) const { return At(m_edges, i); }
    const Point3D* Vertex(int v) const { return At(m_vertices, v); }
    const Point3D* Normal(int n) const { return At(m_normals, n); }
    const Point3D* Projected(int v) const { return At(m_projected, v); }
    DepthRange Depths() const { return m_depths; }       // far and near projected depth
    // Faults of the view that the lay-out could not mend: vertices of polygons at or behind a
    // perspective eye (none once clipped), and panorama polygons that surround the strip's axis
    // (none once cut).
    int UnprojectableVertices() const { return m_unprojectable; }
    int PolygonsAcrossSeam() const { return m_acrossSeam; }
    double FarthestDistance() const { return m_farthest; }  // from the eye, model units

private:
    template <class T> static const T* At(const std::vector<T>& list, int n) {
        return n >= 1 && n <= static_cast<int>(list.size()) ? &list[n - 1] : nullptr;
    }
    void AddBody(const SceneBody& body, int16_t typeCode, int16_t materialOrLight);
    void AddProjectionData(int element);
    void LayOutScene(const Projection& view, int& surrounding);
    void KeepSceneOnly();
    void CountScene();
    void Clear();
    void Project(const Projection& view);

    const Scene& m_scene;
    bool m_sceneAsRead = false;                  // the scene's records are the bodies as they stand
    // Beside the records, for the projection (0-based, global).
    std::vector<Vec3> m_modelVertices;           // through the element's transform
    std::vector<uint8_t> m_usedVertices;         // by a polygon of its element
    std::vector<int32_t> m_refVertices;          // the vertex each edge reference starts from
    std::vector<Vec3> m_polygonCentres, m_polygonNormals;  // model coordinates, for facing
    std::vector<Vec3> m_loop;                    // scratch: one polygon's vertices
    std::vector<int> m_loopIndices;              // scratch: 0..n-1
    std::vector<Vec3> m_eyeScratch;              // scratch of the view checks
    std::vector<ElementRecord> m_elements;
    std::vector<ElementTransform> m_transforms;  // one per element, used when hasTransform > 0
    std::vector<PolygonRecord> m_polygons;
    std::vector<int32_t> m_edgeRefs;
    std::vector<EdgeRecord> m_edges;
    std::vector<Point3D> m_vertices;
    std::vector<Point3D> m_normals;
    int m_sceneElements = 0;
    size_t m_sceneVertices = 0;                  // vertices before the shadow bodies
    struct {
        size_t polygons, edgeRefs, edges;
    } m_sceneCounts{};                           // the scene's records before the shadow bodies
    std::vector<Point3D> m_projected;
    std::vector<ElementBounds> m_elementBounds;
    std::vector<PolygonBounds> m_polygonBounds;
    DepthRange m_depths{};
    double m_farthest = 0;
    int m_unprojectable = 0, m_acrossSeam = 0;
};

// Shadow volumes of the scene's opaque bodies for one light (model coordinates): the silhouette
// edges of the faces lit from `light` swept away from it (to just below the model), and the lit
// faces swept to the far end and turned round. Faces run counter-clockwise seen from outside the volume; sweeps stop short
// of the eye plane of a perspective view. light 0 is the sun.
std::vector<SceneBody> BuildShadowBodies(const Scene& scene, const Projection& view, int light);

// The body as this view can show it: in perspective its faces clipped just in front of the
// eye plane, in a panorama its faces across or touching the strip's ends (behind the eye)
// split there and its faces round or meeting the axis cut in pieces that are not
// (EngineViewClipping.cpp). Faces round the axis that could not be mended would be added to
// *surroundingFaces.
SceneBody BodyForView(const SceneBody& body, const Projection& view, int* surroundingFaces);

// True when BodyForView would hand back `body` unchanged (so its records can be served as they
// stand); `eye` is scratch.
bool ViewLeavesAsIs(const SceneBody& body, const Projection& view, std::vector<Vec3>& eye);

// Model coordinates of a body's vertices (through its transform).
std::vector<Vec3> ModelVertices(const SceneBody& body);

// Outward normal of a face by Newell's method (unit, or zero for a degenerate face).
Vec3 FaceNormal(const std::vector<Vec3>& vertices, const std::vector<int>& face);

}  // namespace host
