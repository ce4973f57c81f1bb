// Creating the group of a body and the roof of a face.
#include <cstring>
#include "AddOnMessages.h"
#include "HostCalls.h"
#include "MeshRoofs.h"

namespace {

// Releases every handle of a memo, whatever the create call did with it.
struct MemoRelease {
    // Held by reference, so the destructor sees handles that are put into the memo after this
    // guard is set up.
    ElementMemo& memo;
    ~MemoRelease() {
        for (void*& handle : memo.handles) bmManager::Free(&handle);
    }
};

}  // namespace

int32_t CreateGroupElement() {
    ElementRecord group;
    std::memset(&group, 0, sizeof group);
    group.type = kElementGroup;
    group.newGroup = 1;
    if (int32_t result = HostCreateElement(&group, nullptr))
        ThrowTCerror(-35, result, kGroupElementType, kElementGroup, group.index);
    // Read only after the call: the id went in as zero and comes back in the record.
    return group.groupId;
}

void CreateRoofFromPlane(BlockArray<RoofPoint>& outline, BlockArray<int32_t>& contourEnds, const Point3 points[3],
                         const RoofTransfer& transfer, double storyLevel) {
    RoofPlane plane;
    if (!ComputeRoofPlane(points, plane)) return;  // a vertical face: no roof

    ElementRecord roof;
    std::memset(&roof, 0, sizeof roof);
    roof.type = kElementRoof;
    // The defaults must come before the fields below, which overwrite part of what this call
    // brings.
    if (int32_t result = HostGetElementDefaults(&roof, nullptr))
        ThrowTCerror(-27, result, kGroupElementType, kElementRoof);

    roof.groupId = transfer.groupId;
    roof.story = transfer.story;
    std::memcpy(roof.meshBytes, transfer.meshBytes, sizeof roof.meshBytes);
    // A line at z 5 on a story at 3, with a default offset of 0.25, gives 1.75.
    roof.height = plane.lineStart.z - storyLevel - roof.defaultOffset;
    roof.pitch = plane.pitch;
    roof.lineStartX = plane.lineStart.x;
    roof.lineStartY = plane.lineStart.y;
    roof.lineEndX = plane.lineEndX;
    roof.lineEndY = plane.lineEndY;
    roof.risesOnLeft = plane.risesOnLeft ? 1 : 0;
    // Entry 0 of both arrays is a placeholder and is not counted: a triangle has 5 coordinate
    // entries and gives 4. The counts are taken before Release gives the blocks away.
    roof.coordinateCount = int32_t(outline.Count()) - 1;
    roof.contourCount = int32_t(contourEnds.Count()) - 1;

    ElementMemo memo;
    std::memset(&memo, 0, sizeof memo);
    // Stands before the handles are moved in, so the blocks are freed on every way out, an
    // exception included.
    MemoRelease release{memo};
    memo.handles[kMemoCoordinates] = outline.Release();
    memo.handles[kMemoContourEnds] = contourEnds.Release();
    if (int32_t result = HostCreateElement(&roof, &memo))
        ThrowTCerror(-35, result, kGroupElementType, roof.type, roof.index);
}
