// Depthpaint's definition for the engine frame: five entries, the render entries in slots 1
// and 2, the host table kept, description item 3 of list 128.
#include "EngineFrame.h"
#include "JobStats.h"
#include "RenderJob.h"
#include <type_traits>

namespace {

enum : int16_t { kRenderingName = 1, kBodySelectionName = 2, kDescriptionItem = 3 };

// The engine's names from list 128, read at every job start.
char engineNames[2][128];

void LoadEngineNames() {
    for (int i = 0; i < 2; ++i) {
        char text[256] = {};
        LoadModuleString(text, kEngineStringList, static_cast<int16_t>(kRenderingName + i));
        lstrcpynA(engineNames[i], text, sizeof engineNames[i]);
    }
}

int16_t DoNothing() { return kEngineOk; }

int16_t RenderImage(int32_t, int32_t jobContext, HostImage* image) {
    const EngineHostTable* host = EngineHost();
    if (!host) return kEngineFailure;
    LoadEngineNames();
    RenderRequest request;
    request.jobContext = jobContext;
    request.image = image;
    return RunRenderJob(*host, request, DepthpaintStages());
}

// 16-bit arguments arrive in 32-bit slots; only their low halves count.
int16_t RenderStrip(int32_t, int32_t jobContext, HostImage* image, int32_t width, int32_t height,
                    int32_t firstRow, int32_t lastRow, double depthRange) {
    const EngineHostTable* host = EngineHost();
    if (!host) return kEngineFailure;
    if (static_cast<int16_t>(firstRow) == 0 && static_cast<int16_t>(lastRow) == 0)
        return RegisterVisibilityOnly(*host, DepthpaintStages());
    LoadEngineNames();
    RenderRequest request;
    request.jobContext = jobContext;
    request.image = image;
    request.stripMode = true;
    request.width = static_cast<int16_t>(width);
    request.height = static_cast<int16_t>(height);
    request.firstRow = static_cast<int16_t>(firstRow);
    request.lastRow = static_cast<int16_t>(lastRow);
    request.depthRange = depthRange;
    return RunRenderJob(*host, request, DepthpaintStages());
}

static_assert(std::is_same<decltype(&RenderImage), RenderImageFn>::value, "RenderImage keeps the host's signature");
static_assert(std::is_same<decltype(&RenderStrip), RenderStripFn>::value, "RenderStrip keeps the host's signature");

template <class F>
EngineEntry Entry(F f) {
    return reinterpret_cast<EngineEntry>(f);
}

const EngineEntry kEntries[] = {Entry(DoNothing), Entry(RenderImage), Entry(RenderStrip), Entry(DoNothing),
                                Entry(DoNothing)};

}  // namespace

// Measurements of the engine's own jobs for benchmarks and modhost render --stats (no part of
// the host's interface; see EngineRenderStats.h).
extern "C" __declspec(dllexport) const EngineRenderStats* DepthpaintRenderStats(int32_t collect) {
    SetStatsWanted(collect != 0);
    return &LastJobStats();
}
static_assert(std::is_same<decltype(&DepthpaintRenderStats), DepthpaintRenderStatsFn>::value,
              "DepthpaintRenderStats keeps its declared signature");

const EngineModuleDefinition kEngineModule = {kEntries, kRenderEngineEntryCount, kDescriptionItem, true};
