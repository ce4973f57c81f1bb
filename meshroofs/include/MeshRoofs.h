// The command "Create Roofs from Mesh": every non-vertical face of the selected meshes becomes
// a planar roof, grouped per 3D body, one undo step per mesh. Every failure throws a TCerror.
#pragma once
#include <cstddef>
#include "AddOnRecords.h"
#include "BlockArray.h"
#include "RoofGeometry.h"

// What a mesh hands on to its roofs: group (20), story (28) and the mesh bytes (84..86).
struct RoofTransfer {
    uint8_t reserved0[20];
    int32_t groupId;
    uint8_t reserved24[4];
    int16_t story;
    uint8_t reserved30[54];
    uint8_t meshBytes[3];
    uint8_t reserved87[161];
};
static_assert(sizeof(RoofTransfer) == 248 && offsetof(RoofTransfer, groupId) == 20 &&
              offsetof(RoofTransfer, story) == 28 && offsetof(RoofTransfer, meshBytes) == 84, "transfer record");
static_assert(alignof(RoofTransfer) == 4, "RoofTransfer alignment");

// The loops of one body's polygons, all in one block: loop p is entries[start, start + count).
struct LoopSpan {
    uint32_t start, count;
};
struct BodyLoops {
    BlockArray<int32_t> entries;
    BlockArray<LoopSpan> spans;
    LoopView Loop(uint32_t p) const { return {entries.Data() + spans[p].start, spans[p].count}; }
};

void ConvertSelectedMeshes();
void ConvertMesh(const ElementRecord& mesh, RoofTransfer& transfer, const StoryInfo& stories, bool leaveLast);
// The body's vertices in model coordinates, entry 0 = (0, 0, 0).
void ReadBodyVertices(int32_t body, BlockArray<Point3>& vertices, int32_t& polygonCount);
// Appends polygon p's loop to `loops`.
void ReadPolygonLoop(int32_t polygon, BodyLoops& loops);
int32_t CreateGroupElement();
void CreateRoofFromPlane(BlockArray<RoofPoint>& outline, BlockArray<int32_t>& contourEnds, const Point3 points[3],
                         const RoofTransfer& transfer, double storyLevel);
