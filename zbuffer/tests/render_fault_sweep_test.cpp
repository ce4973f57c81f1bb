// The fault sweep of a render through Depthpaint.dll: every host slot the render uses fails in
// turn (each kind of answer the slot can give, on its first and on later calls, and emptied),
// and every memory block is refused in turn, over a small scene with shadows, transparency
// and textures on. Each run must end with 0 or -1111 and every block freed; a render that
// succeeds has announced every row once, and a row the engine did not announce is as the
// host filled it. The visibility query goes through the same sweep. The engine works with
// four threads here, so that each failure also meets the job's workers.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "NyRoot.h"
#include "engine/EngineHost.h"
#include "engine/EngineModuleSession.h"
#include "engine/EngineSceneFile.h"

namespace {

// The glass house (shadows of the sun and of two lights, glass, a cut-out texture) made small.
host::Scene SweepScene() {
    host::Scene scene;
    std::string error;
    EXPECT_TRUE(host::ReadSceneFile(std::string(HOST_SCENES_DIR) + "/glasshouse.json", scene, error)) << error;
    scene.width = 24, scene.height = 18;
    scene.settings.supersampling = 2;
    scene.settings.fog = true;
    scene.settings.fogDensity = 0.5f;
    return scene;
}

enum class Kind { kCount, kAlpha, kOther };

Kind KindOf(int slot) {
    switch (slot) {
        case kCountSelectableElements: case kCountRenderElements: case kCountMaterials: case kCountLights:
        case kCountTextures:
            return Kind::kCount;
        case kSampleTexture: case kEvaluateSurfaceShader:
            return Kind::kAlpha;
        default:
            return Kind::kOther;
    }
}

// The answers a slot of that kind can give besides its own: counts out of range (not so large
// that the engine would walk them for long), texel transparencies outside 0..255, and for the
// others refusals and a success without the work (a fetch then hands out no record).
std::vector<int32_t> AnswersOf(Kind kind) {
    switch (kind) {
        case Kind::kCount: return {-1, 0, INT32_MIN, 0x10001};
        case Kind::kAlpha: return {-1, 0, 256, INT32_MAX, INT32_MIN};
        default: return {-1, 1, INT32_MIN, 0};
    }
}

struct Failure {
    int slot = -1;          // -1: none
    bool empty = false;
    int32_t result = 0, skip = 0;
    int32_t block = 0;      // the block refused counting from the call, 0 none
};

std::string Describe(const Failure& f) {
    if (f.block) return "block " + std::to_string(f.block) + " refused";
    if (f.slot < 0) return "no failure";
    if (f.empty) return "slot " + std::to_string(f.slot) + " empty";
    return "slot " + std::to_string(f.slot) + " answers " + std::to_string(f.result) + " after " +
           std::to_string(f.skip) + " calls";
}

struct Outcome {
    int16_t result = 0;
    bool failurePending = false;
    std::map<int, int32_t> calls;  // slot -> calls in the run
};

class RenderFaultSweep : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetEnvironmentVariableA("DEPTHPAINT_THREADS", "4");
        SetEnvironmentVariableA("DEPTHPAINT_WORKERS_ALWAYS", "1");  // small as its jobs are
        std::string error;
        ASSERT_TRUE(engine.Load("Depthpaint.dll", error)) << error;
    }

    // One render (or query) on a fresh host with the failure in place.
    Outcome Run(const Failure& f, bool query) {
        SCOPED_TRACE(Describe(f));
        Outcome out;
        host::EngineHost host(scene);
        if (f.slot >= 0 && f.empty) host.EmptySlot(f.slot);  // before the engine copies the table
        std::string error;
        EXPECT_TRUE(engine.Bind(host.Table(), error)) << error;
        host.BeginImageJob();
        VisibilityCallback callback = nullptr;
        if (query) {  // rows 0..0: the engine registers its callback and draws nothing
            EXPECT_EQ(engine.RenderStrip(1, host.ImageHandle(), 0, 0, 0, 0, 0), 0);
            callback = host.RegisteredCallback();
            EXPECT_NE(callback, nullptr);
            if (!callback) return out;
            host.BeginImageJob();
        }
        if (f.slot >= 0 && !f.empty) host.FailSlot(f.slot, f.result, f.skip);
        const std::vector<uint8_t> before = host.Image().Bytes();
        const int32_t live = bmManager::LiveBlockCount();
        if (f.block) bmManager::FailNthAllocation(f.block);
        out.result = query ? callback(scene.width, scene.height, 1) : engine.RenderImage(7, host.ImageHandle());
        out.failurePending = bmManager::FailurePending();
        bmManager::ClearFailures();
        EXPECT_TRUE(out.result == 0 || out.result == -1111) << out.result;
        EXPECT_EQ(bmManager::LiveBlockCount(), live) << "blocks left live";
        if (query) {
            CheckReports(host, out.result);
        } else {
            CheckImage(host, before, out.result, f);
        }
        for (int slot = 0; slot < kEngineHostSlotCount; ++slot)
            if (host.CallCount(slot)) out.calls[slot] = host.CallCount(slot);
        return out;
    }

    // Rows announced at most once; the others untouched; a render that succeeded announced all
    // (where RowsDone itself refuses, the engine's calls are what it announced).
    void CheckImage(const host::EngineHost& host, const std::vector<uint8_t>& before, int16_t result, const Failure& f) {
        const host::HostImageBuffer& image = host.Image();
        std::vector<int> announced(static_cast<size_t>(image.Height()), 0);
        for (const RowsRect& r : host.RowsDoneLog())
            for (int y = r.top; y < r.bottom && y < image.Height(); ++y) ++announced[static_cast<size_t>(y)];
        const bool rowsDoneRefused = f.slot == kRowsDone && !f.empty;
        for (int y = 0; y < image.Height(); ++y) {
            EXPECT_LE(announced[static_cast<size_t>(y)], 1) << "row " << y;
            if (announced[static_cast<size_t>(y)] || (rowsDoneRefused && result == 0)) continue;
            const size_t at = static_cast<size_t>(image.Pixel(0, y) - image.Bytes().data());
            EXPECT_TRUE(std::equal(before.begin() + at, before.begin() + at + 4 * image.Width(), image.Bytes().begin() + at))
                << "row " << y << " written but not announced";
        }
        if (result == 0 && !rowsDoneRefused) {
            for (int y = 0; y < image.Height(); ++y) EXPECT_EQ(announced[static_cast<size_t>(y)], 1) << "row " << y;
        }
        EXPECT_TRUE(image.GuardIntact());
    }

    // A failed query reports nothing; one that succeeded reports each element once.
    static void CheckReports(const host::EngineHost& host, int16_t result) {
        std::set<int> seen;
        for (const host::VisibilityReport& r : host.Reports()) {
            EXPECT_TRUE(seen.insert(r.element).second) << "element " << r.element << " reported twice";
            EXPECT_FALSE(r.visible && r.overdrawn);
        }
        if (result != 0) {
            EXPECT_TRUE(host.Reports().empty());
        }
    }

    // Every slot the clean run used, with every answer of its kind after 0, 1, half and all but
    // one of its calls, then emptied.
    void SweepSlots(bool query) {
        const Outcome clean = Run(Failure{}, query);
        ASSERT_EQ(clean.result, 0);
        ASSERT_GT(clean.calls.size(), 10u);
        for (const auto& [slot, calls] : clean.calls) {
            for (int32_t skip : std::set<int32_t>{0, 1, calls / 2, calls - 1}) {
                if (skip >= calls) continue;
                for (int32_t result : AnswersOf(KindOf(slot))) Run(Failure{slot, false, result, skip, 0}, query);
            }
            Run(Failure{slot, true, 0, 0, 0}, query);
        }
    }

    void SweepBlocks(bool query) {
        int32_t n = 1;
        for (; n < 2000; ++n) {
            Failure f;
            f.block = n;
            if (Run(f, query).failurePending) break;
        }
        EXPECT_GT(n, 5) << "the job asks for blocks";
        EXPECT_LT(n, 2000) << "the sweep ended";
    }

    static void TearDownTestSuite() {
        SetEnvironmentVariableA("DEPTHPAINT_THREADS", nullptr);
        SetEnvironmentVariableA("DEPTHPAINT_WORKERS_ALWAYS", nullptr);
    }

    static host::EngineModuleSession engine;
    host::Scene scene = SweepScene();
};

host::EngineModuleSession RenderFaultSweep::engine;

TEST_F(RenderFaultSweep, RenderWithEverySlotFailingInTurn) { SweepSlots(false); }
TEST_F(RenderFaultSweep, RenderWithEveryBlockRefusedInTurn) { SweepBlocks(false); }
TEST_F(RenderFaultSweep, QueryWithEverySlotFailingInTurn) { SweepSlots(true); }
TEST_F(RenderFaultSweep, QueryWithEveryBlockRefusedInTurn) { SweepBlocks(true); }

}  // namespace
