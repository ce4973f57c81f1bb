// The hot-spot layout of one node: a rectangle on the node's panorama around the direction of
// every linked node, split in two where it crosses the image's seam.
#pragma once
#include "EngineResults.h"
#include "EngineVrRecords.h"

extern "C" {

// Entry slot 3. Allocates n + 1 rectangles (and n + 1 link copies when `linkCopies` is not
// null) from bmManager; both arrays pass to the caller, who frees them. Nothing to do (no
// links) is success with a count of 0 and null arrays. A null count or rectangle pointer, or
// an n whose arrays would not fit a 32-bit size, returns -1111 and allocates nothing.
int16_t ComputeLinkHotSpots(int32_t linkCount, const LinkRecord* links, float hotSpotAngle, int32_t node,
                            int16_t height, int16_t width, int16_t* rectCount, HotSpotRect** rects,
                            LinkRecord** linkCopies, int32_t sphere);

}  // extern "C"
