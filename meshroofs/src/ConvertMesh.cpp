// One mesh: its 3D bodies read face by face, a group per body, a roof per qualifying face,
// all inside one undo step.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "AddOnMessages.h"
#include "HostCalls.h"
#include "MeshRoofs.h"

namespace {

// The value is the string's number within kPromptList and goes to LookupString when ConvertMesh
// opens the undo step.
enum : int16_t { kUndoStepName = 1 };  // of the prompt list
// The host's own result for data it can't use, shown as "Неверные параметры".
const int32_t kResultBadParameters = int32_t(0x81060004);

// Closes the mesh's undo step on every way out.
struct UndoStep {
    ~UndoStep() { HostCloseUndoStep(); }
};

[[noreturn]] void ThrowComponent(int32_t result) { ThrowTCerror(-45, result); }

// The record is zeroed before kind and index are set, so the host never sees stray bytes. Any
// non-zero result throws, so callers use the returned copy without a check.
Component3D ReadComponent(int32_t kind, int32_t index) {
    Component3D c;
    std::memset(&c, 0, sizeof c);
    c.kind = kind;
    c.index = index;
    if (int32_t result = HostGet3DComponent(&c)) ThrowComponent(result);
    return c;
}

// The mesh's story number becomes an index by subtracting the first story: with firstStory -2,
// story 1 is record 3, so the block must hold at least four records. A missing block counts as
// zero records, which makes every story an error.
double StoryLevel(const ElementRecord& mesh, const StoryInfo& stories) {
    int32_t at = int32_t(mesh.story) - int32_t(stories.firstStory);
    uint32_t count = stories.stories ? bmManager::BlockSize(stories.stories) / sizeof(StoryRecord) : 0;
    if (at < 0 || uint32_t(at) >= count) ThrowTCerror(-29, 0, kGroupElementType, mesh.type, mesh.index);
    return static_cast<const StoryRecord*>(stories.stories)[at].level;
}

// Works in two passes. All polygons are read before the group is created, so a failed read throws
// while this body has neither group nor roofs.
void ConvertBody(int32_t body, bool leaveLast, RoofTransfer& transfer, double level) {
    BlockArray<Point3> vertices;
    int32_t polygonCount = 0;
    ReadBodyVertices(body, vertices, polygonCount);
    VertexView view{vertices.Data(), vertices.Count()};

    BodyLoops loops;
    int32_t n = leaveLast ? polygonCount - 1 : polygonCount;
    Point3 points[3];
    for (int32_t p = 1; p <= n; ++p) {
        ReadPolygonLoop(p, loops);
        // The reference holds only until the next ReadPolygonLoop, whose Append may move the
        // block. Clearing the count alone leaves the entries in place, so the starts of later
        // spans stay right.
        LoopSpan& span = loops.spans[loops.spans.Count() - 1];
        if (!FindPlanePoints(loops.Loop(loops.spans.Count() - 1), view, points)) span.count = 0;  // emptied
    }
    transfer.groupId = CreateGroupElement();
    for (uint32_t i = 0; i < loops.spans.Count(); ++i) {
        LoopView loop = loops.Loop(i);
        // The points array is shared by all polygons and holds the last one's result after the
        // first pass, so each loop's points are worked out again here.
        if (loop.count == 0 || !FindPlanePoints(loop, view, points)) continue;
        BlockArray<RoofPoint> outline;
        BlockArray<int32_t> contourEnds;
        BuildOutline(loop, view, outline, contourEnds);
        CreateRoofFromPlane(outline, contourEnds, points, transfer, level);
    }
}

}  // namespace

void ReadBodyVertices(int32_t body, BlockArray<Point3>& vertices, int32_t& polygonCount) {
    // Later requests carry only a kind and an index, no body, so this read must come before the
    // body's vertices and polygons.
    Component3D b = ReadComponent(kComponentBody, body);
    polygonCount = b.polygonCount;
    int32_t count = b.vertexCount < 0 ? 0 : b.vertexCount;
    // One entry more than the vertices, because loops use 1-based indexes; Resize zero-fills entry
    // 0.
    vertices.Resize(uint32_t(count) + 1);
    const double* m = b.transform;
    for (int k = 0; k < 12; ++k)
        if (!std::isfinite(m[k])) ThrowComponent(kResultBadParameters);
    for (int32_t i = 1; i <= count; ++i) {
        Component3D v = ReadComponent(kComponentVertex, i);
        double x = v.vertexX, y = v.vertexY, z = v.vertexZ;
        Point3& p = vertices[i];
        // The transform is three rows of four, the fourth being the offset: a row 1, 0, 0, 5 takes
        // x = 2 to 7.
        p.x = ((z * m[2] + y * m[1]) + x * m[0]) + m[3];
        p.y = ((z * m[6] + y * m[5]) + x * m[4]) + m[7];
        p.z = ((z * m[10] + y * m[9]) + x * m[8]) + m[11];
        // A vertex or a transform far out overflows: the body can't be built from.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) ThrowComponent(kResultBadParameters);
    }
}

void ReadPolygonLoop(int32_t polygon, BodyLoops& loops) {
    Component3D p = ReadComponent(kComponentPolygon, polygon);
    LoopSpan span{loops.entries.Count(), 0};
    // The 64-bit counter can step past a lastEdge of INT32_MAX without overflowing.
    for (int64_t e = p.polygon.firstEdge; e <= p.polygon.lastEdge; ++e) {
        int32_t ref = ReadComponent(kComponentPolygonEdge, int32_t(e)).edgeOfPolygon;
        if (ref == 0) {
            loops.entries.Append(0);
        } else {
            // The sign of a reference gives the direction: if edge 7 runs from vertex 3 to 4, then
            // 7 adds 3 and -7 adds 4. INT32_MIN is passed unchanged because std::abs can't
            // represent its positive value.
            Component3D edge = ReadComponent(kComponentEdge, ref == INT32_MIN ? ref : std::abs(ref));
            loops.entries.Append(ref > 0 ? edge.edge.firstVertex : edge.edge.secondVertex);
        }
        ++span.count;
    }
    loops.spans.Append(span);
}

void ConvertMesh(const ElementRecord& mesh, RoofTransfer& transfer, const StoryInfo& stories, bool leaveLast) {
    Element3DInfo info;
    std::memset(&info, 0, sizeof info);
    if (int32_t result = HostGet3DInfo(mesh.type, mesh.index, &info))
        ThrowTCerror(-40, result, kGroupElementType, mesh.type, mesh.index);
    double level = StoryLevel(mesh, stories);
    transfer.story = mesh.story;
    if (HostOpenUndoStep(LookupString(kPromptList, kUndoStepName)) != 0) return;  // mesh skipped
    // Declared only after the step has opened, so a skipped mesh closes nothing, while a throw
    // from any body still closes the step.
    UndoStep step;
    for (int32_t body = info.firstBody; body <= info.lastBody; ++body) ConvertBody(body, leaveLast, transfer, level);
}
