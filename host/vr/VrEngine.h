// The VR engine as the host drives it: the module is checked from its resource records
// without being called, then bound through its exports, and its scene writer (entry slot 4)
// writes a tour into an output file object.
#pragma once
#include <string>
#include <vector>
#include "EngineBoundary.h"
#include "vr/VrTour.h"

namespace host {

// True when the module's resource records declare a VR engine (six entries, a ".ivr" output);
// else false with `error` naming the path and why.
bool IsVrEngine(const std::string& modulePath, std::string& error);

// Writes the scene of `tour` into `file` through the VR engine module at `modulePath`.
// False with `error` set when the module can't be loaded or is no VR engine, or the tour's
// links have no direction. Whether the file itself was written is the file object's to say.
bool WriteTourScene(const std::string& modulePath, const Tour& tour, IO::EngineOutputFile& file, std::string& error);

// The hot spots of one node as the VR engine lays them out, in its columns: they count from the
// panorama's left end towards increasing plan angle (counter-clockwise seen from above), the
// mirror image of the panorama's own columns (the scene writer turns column c into 1 - c / W).
struct NodeHotSpots {
    std::vector<HotSpotRect> rects;
    std::vector<LinkRecord> links;  // the link of each rectangle
};

// The hot spots of every node of `tour` through the engine's ComputeLinkHotSpots (entry slot
// 3), from the very link records its scene writer is given. False with `error` when the module
// can't be used or the layout fails.
bool ComputeTourHotSpots(const std::string& modulePath, const Tour& tour, std::vector<NodeHotSpots>& nodes,
                         std::string& error);

}  // namespace host
