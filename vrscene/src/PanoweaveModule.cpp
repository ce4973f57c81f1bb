// Panoweave.dll: the VR engine on the engine frame. Its entry table holds the hot-spot layout
// (slot 3) and the scene writer (slot 4); it keeps no host table.
#include <type_traits>
#include "EngineFrame.h"
#include "HotSpotLayout.h"
#include "SceneWriter.h"

namespace {

int16_t DoNothing() { return kEngineOk; }
int16_t Refuse() { return kEngineFailure; }

// Slot 4: the 21 argument slots of the writer; the unnamed ones are not read.
int16_t WriteRealSpaceScene(int32_t, IO::EngineOutputFile* file, int32_t, uint32_t imageNameArgument,
                            const char* imageNamePattern, int32_t, int16_t nodeCount,
                            const NodeDescription* descriptions, int32_t, int32_t, int16_t width, int16_t height,
                            int32_t, int32_t, float verticalAngle, int32_t linkCount, const LinkRecord* links,
                            float hotSpotAngle, float viewAngle, int32_t, uint8_t sphere) {
    vrscene::SceneRequest r;
    r.file = file;
    r.imageNameArgument = imageNameArgument;
    r.imageNamePattern = imageNamePattern;
    r.nodeCount = nodeCount;
    r.descriptions = descriptions;
    r.width = width;
    r.height = height;
    r.verticalAngle = verticalAngle;
    r.linkCount = linkCount;
    r.links = links;
    r.hotSpotAngle = hotSpotAngle;
    r.viewAngle = viewAngle;
    r.sphere = sphere != 0;
    vrscene::WriteScene(r, EngineModuleHandle());
    return kEngineOk;
}

static_assert(std::is_same<decltype(&WriteRealSpaceScene), WriteRealSpaceSceneFn>::value,
              "slot 4 keeps the host's signature");
static_assert(std::is_same<decltype(&ComputeLinkHotSpots), ComputeLinkHotSpotsFn>::value,
              "slot 3 keeps the host's signature");

EngineEntry Entry(int16_t (*f)()) { return reinterpret_cast<EngineEntry>(f); }

const EngineEntry kEntries[] = {
    Entry(DoNothing),
    Entry(DoNothing),
    Entry(DoNothing),
    reinterpret_cast<EngineEntry>(&ComputeLinkHotSpots),
    reinterpret_cast<EngineEntry>(&WriteRealSpaceScene),
    Entry(Refuse),
};

}  // namespace

const EngineModuleDefinition kEngineModule = {kEntries, 6, 1, false};
