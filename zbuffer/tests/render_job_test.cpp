// The render job against a scripted host: failures, band sizing, RowsDone coverage, the pass
// order and the resolve into the host image.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include "FakeHost.h"
#include "RecordingPasses.h"
#include "RenderJob.h"
#include "bmManager.h"

namespace {

class RenderJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_passCalls.clear();
        g_elementProbe = nullptr;
        SetPhysicalMemory(0);
    }
    void TearDown() override {
        bmManager::ClearFailures();
        SetPhysicalMemory(0);
        g_elementProbe = nullptr;
    }
    int16_t RenderImage() { return RunRenderJob(host.table, ImageRequest()); }
    int16_t RenderStrip(int width, int height, int firstRow, int lastRow, double depthRange = 100) {
        RenderRequest r = ImageRequest();
        r.stripMode = true;
        r.width = width, r.height = height, r.firstRow = firstRow, r.lastRow = lastRow;
        r.depthRange = depthRange;
        return RunRenderJob(host.table, r);
    }
    RenderRequest ImageRequest() {
        RenderRequest r;
        r.jobContext = 77;
        r.image = &host.image;
        return r;
    }
    // Physical memory whose band budget is exactly `budget` bytes.
    static void SetBudget(uint64_t budget) { SetPhysicalMemory(4 * budget); }
    void SetBrightnessDivisor(int t, int mode = 0) {
        host.settings.overflowAndBrightness = static_cast<uint16_t>(t << 2 | mode);
    }

    FakeHost host;
};

// trunc(255 * (byte / 255 * factor)), with the byte as the colour buffer holds it.
int Scaled(int byte, double factor) { return static_cast<int>(255.0 * (static_cast<double>(byte / 255.0f) * factor)); }

// Each row lists how the image rows were announced.
std::string RowsDoneText(const std::vector<RowsRect>& rows) {
    std::string out;
    for (const RowsRect& r : rows)
        out += "[" + std::to_string(r.top) + "," + std::to_string(r.bottom) + ") ";
    return out;
}

// ---------------------------------------------------------------------------------------------
// Failures: -1111, no block left, nothing drawn, no rows announced.

struct FailureCase {
    const char* name;
    std::function<void(FakeHost&)> arrange;
    bool strip;
    int firstRow, lastRow;
    double depthRange;
};

TEST_F(RenderJobTest, EveryFailureFreesAllAndDrawsNothing) {
    const FailureCase cases[] = {
        {"no material", [](FakeHost& h) { h.materialCount = 0; }, false, 0, 0, 0},
        {"negative material count", [](FakeHost& h) { h.materialCount = -3; }, false, 0, 0, 0},
        {"material table refused", [](FakeHost&) { bmManager::FailAllocationsAbove(175); }, false, 0, 0, 0},
        {"budget below one row", [](FakeHost&) { SetBudget(8 * 20 - 1); }, false, 0, 0, 0},
        {"band buffer refused at every size",
         [](FakeHost& h) {
             h.MakeImage(40, 6);  // one row of depths (320 bytes) is larger than the material table
             bmManager::FailAllocationsAbove(200);
         },
         false, 0, 0, 0},
        {"fragment directories refused",
         [](FakeHost& h) {
             h.settings.transparencyOn = 1;
             bmManager::FailAllocationsAbove(3999);
         },
         false, 0, 0, 0},
        {"callback registration refused",
         [](FakeHost& h) {
             h.settings.shadowsAllowed = 1;
             h.settings.flags = kSettingShadowPass;
             h.registerAnswer = 3;
         },
         false, 0, 0, 0},
        {"l x width above 32767",
         [](FakeHost& h) {
             h.MakeImage(6554, 2);
             h.settings.supersampling = 5;
         },
         false, 0, 0, 0},
        {"l x height above 32767",
         [](FakeHost& h) {
             h.MakeImage(2, 16384);
             h.settings.supersampling = 2;
         },
         false, 0, 0, 0},
        {"zero width", [](FakeHost& h) { h.settings.width = 0; }, false, 0, 0, 0},
        {"zero height", [](FakeHost& h) { h.settings.height = 0; }, false, 0, 0, 0},
        {"zero view window", [](FakeHost& h) { h.window = {1, 1, 0, 1}; }, false, 0, 0, 0},
        {"stride shorter than a row", [](FakeHost& h) { h.MakeImage(8, 6, 28); }, false, 0, 0, 0},
        {"null image", [](FakeHost& h) { h.image = nullptr; }, false, 0, 0, 0},
        {"RowsDone slot empty", [](FakeHost& h) { h.table.slots[kRowsDone] = nullptr; }, false, 0, 0, 0},
        {"view window slot empty", [](FakeHost& h) { h.table.slots[kFetchViewWindow] = nullptr; }, false, 0, 0, 0},
        {"perspective with zero eye distance",
         [](FakeHost& h) {
             h.view.projectionKind = kProjectionPerspective;
             h.view.eyeDistance = 0;
         },
         false, 0, 0, 0},
        {"strip with zero eye distance", [](FakeHost& h) { h.view.eyeDistance = 0; }, true, 1, 3, 100},
        {"strip with zero depth range", [](FakeHost&) {}, true, 1, 3, 0},
        {"strip last row at height", [](FakeHost&) {}, true, 2, 6, 100},
        {"strip first row after last", [](FakeHost&) {}, true, 4, 3, 100},
        {"strip negative first row", [](FakeHost&) {}, true, -1, 3, 100},
        {"strip stride shorter than a row", [](FakeHost& h) { h.MakeImage(8, 6, 16); }, true, 1, 3, 100},
    };
    {  // the same jobs unchanged succeed
        FakeHost fresh;
        RenderRequest r;
        r.image = &fresh.image;
        EXPECT_EQ(RunRenderJob(fresh.table, r), 0);
        r.stripMode = true;
        r.width = 8, r.height = 6, r.firstRow = 1, r.lastRow = 3, r.depthRange = 100;
        EXPECT_EQ(RunRenderJob(fresh.table, r), 0);
    }
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost fresh;
        c.arrange(fresh);
        std::vector<uint8_t> before = fresh.imageBytes;
        int32_t blocks = bmManager::LiveBlockCount();
        RenderRequest r;
        r.image = &fresh.image;
        r.stripMode = c.strip;
        r.width = 8, r.height = 6, r.firstRow = c.firstRow, r.lastRow = c.lastRow, r.depthRange = c.depthRange;
        EXPECT_EQ(RunRenderJob(fresh.table, r), -1111);
        EXPECT_EQ(bmManager::LiveBlockCount(), blocks);
        EXPECT_TRUE(fresh.imageBytes == before);
        EXPECT_TRUE(fresh.rowsDone.empty());
        bmManager::ClearFailures();
        SetPhysicalMemory(0);
    }
}

TEST_F(RenderJobTest, RefusedJobLeavesTheNextOneUnaffected) {
    host.settings.shadowsAllowed = 1;
    host.settings.flags = kSettingShadowPass;
    host.registerAnswer = 1;
    EXPECT_EQ(RenderImage(), -1111);
    host.registerAnswer = 0;
    EXPECT_EQ(RenderImage(), 0);
    EXPECT_EQ(host.rowsDone.size(), 1u);
}

TEST_F(RenderJobTest, EmptyHostTableFails) {
    EngineHostTable empty{};
    RenderRequest r = ImageRequest();
    EXPECT_EQ(RunRenderJob(empty, r), -1111);
}

// ---------------------------------------------------------------------------------------------
// Bands.

TEST_F(RenderJobTest, BudgetForAllRowsGivesOneBandOneRowLessGivesTwo) {
    host.MakeImage(10, 9);
    host.settings.supersampling = 2;
    const uint64_t perRow = 20 * 20 * 2;  // 20 bytes per sub-pixel, 20 sub-columns, l sub-rows
    SetBudget(9 * perRow);
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(RowsDoneText(host.rowsDone), "[0,9) ");
    host.rowsDone.clear();
    SetBudget(9 * perRow - 1);
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(RowsDoneText(host.rowsDone), "[0,5) [5,9) ");
}

TEST_F(RenderJobTest, BudgetCountsShadowAndFragmentBuffers) {
    // 20 + 4 (counter) + 2 (mask of 9 lights) + 4 (fragment head) bytes per sub-pixel; the
    // fragment store halves the budget.
    host.settings.shadowsAllowed = 1;
    host.settings.flags = kSettingLights | kSettingPerLightShadows;
    host.settings.transparencyOn = 1;
    host.lightCount = 9;
    SetBudget(2 * 6 * 8 * 30);
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(RowsDoneText(host.rowsDone), "[0,6) ");
    host.rowsDone.clear();
    SetBudget(2 * 6 * 8 * 30 - 2);
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(RowsDoneText(host.rowsDone), "[0,3) [3,6) ");
}

TEST_F(RenderJobTest, RowsDoneCoverEveryRowOnce) {
    struct Case {
        const char* name;
        bool strip;
        int firstRow, lastRow, rowsInBudget;
        const char* expected;
    } cases[] = {
        {"image, 3 rows a band", false, 0, 9, 3, "[0,3) [3,6) [6,9) [9,10) "},
        {"image, 7 rows a band", false, 0, 9, 7, "[0,5) [5,10) "},
        {"strip, 2 rows a band", true, 2, 8, 2, "[2,4) [4,6) [6,8) [8,9) "},
        {"strip of one row", true, 5, 5, 1, "[5,6) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.MakeImage(6, 10);
        host.rowsDone.clear();
        SetBrightnessDivisor(510);  // halves every pixel, so written rows show
        SetBudget(static_cast<uint64_t>(c.rowsInBudget) * 6 * 20);
        ASSERT_EQ(c.strip ? RenderStrip(6, 10, c.firstRow, c.lastRow) : RenderImage(), 0);
        EXPECT_EQ(RowsDoneText(host.rowsDone), c.expected);
        for (int y = 0; y < 10; ++y) {
            bool inside = y >= c.firstRow && y <= c.lastRow;
            uint8_t red = static_cast<uint8_t>(FakeHost::Pattern(0, y) >> 16);
            EXPECT_EQ(host.Pixel(0, y)[1], inside ? Scaled(red, 0.5) : red) << "row " << y;
        }
        for (const RowsRect& r : host.rowsDone) EXPECT_TRUE(r.left == 0 && r.right == 6);
    }
}

TEST_F(RenderJobTest, RefusedBandBufferHalvesTheBandsAndRetries) {
    SetBudget(6 * 8 * 20);
    bmManager::FailNthAllocation(2);  // 1: the material table, 2: the first depth buffer
    int32_t blocks = bmManager::LiveBlockCount();
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(RowsDoneText(host.rowsDone), "[0,3) [3,6) ");
    EXPECT_EQ(bmManager::LiveBlockCount(), blocks);
}

TEST_F(RenderJobTest, PhysicalMemoryAbove4GiBIsNotTruncated) {
    // Taken in 32 bits, 4 GiB + 640 bytes would leave a budget of 160 bytes: not one row.
    SetPhysicalMemory((4ull << 30) + 640);
    EXPECT_EQ(RenderImage(), 0);
    EXPECT_EQ(RowsDoneText(host.rowsDone), "[0,6) ");
}

// ---------------------------------------------------------------------------------------------
// Passes.

TEST_F(RenderJobTest, PassOrderFollowsTheShadowSettings) {
    struct Case {
        const char* name;
        uint8_t shadowsAllowed;
        uint32_t flags;
        int lights;
        const char* expected;
    } cases[] = {
        {"no shadows", 0, kSettingLights | kSettingShadowPass, 2, "D0 C0"},
        {"sun shadow", 1, kSettingShadowPass, 2, "D0 S0 C0"},
        {"per-light shadows", 1, kSettingLights | kSettingPerLightShadows, 2, "D0 S1 S2 C0"},
        {"sun and per-light shadows", 1, kSettingLights | kSettingShadowPass | kSettingPerLightShadows, 2,
         "D0 S0 S1 S2 C0"},
        {"per-light shadows, lights off", 1, kSettingPerLightShadows, 2, "D0 C0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_passCalls.clear();
        host.rowsDone.clear();
        host.elementCount = 3;
        host.lightCount = c.lights;
        host.settings.shadowsAllowed = c.shadowsAllowed;
        host.settings.flags = c.flags;
        ASSERT_EQ(RenderImage(), 0);
        EXPECT_EQ(PassSequence(3), c.expected);
    }
}

TEST_F(RenderJobTest, EveryBandRunsEveryPass) {
    host.elementCount = 2;
    host.settings.shadowsAllowed = 1;
    host.settings.flags = kSettingShadowPass;
    SetBudget(3 * 8 * 24);
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(PassSequence(2), "D0 S0 C0 D0 S0 C0");
    EXPECT_EQ(host.rowsDone.size(), 2u);
}

TEST_F(RenderJobTest, PassesCoverShadowBodiesTheHostAddsDuringSetUp) {
    host.elementCount = 1;
    host.shadowBodiesAdded = 2;  // the model has 3 elements once the bodies are prepared
    host.settings.shadowsAllowed = 1;
    host.settings.flags = kSettingShadowPass;
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(PassSequence(3), "D0 S0 C0");
}

TEST_F(RenderJobTest, ShadowBitsOfEachLightLandInTheMask) {
    // Light k's shadow pass marks sub-pixel k; the colour pass then finds bit 0x80 >> (k % 8)
    // of byte k / 8 there, and nothing else. Counters start at 0 for every light.
    host.elementCount = 1;
    host.lightCount = 9;
    host.settings.shadowsAllowed = 1;
    host.settings.flags = kSettingLights | kSettingShadowPass | kSettingPerLightShadows;
    bool countersClear = true;
    std::vector<uint8_t> masks;
    g_elementProbe = [&](RenderJob& job, int32_t) {
        BandBuffers& b = job.buffers;
        if (job.passKind == PassKind::kShadow) {
            for (uint32_t v = 0; v < b.count; ++v) countersClear &= b.counter[v] == 0;
            b.counter[job.passLight] = 1;
        } else if (job.passKind == PassKind::kColour) {
            masks.assign(b.mask, b.mask + b.count * job.maskBytes);
        }
    };
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_TRUE(countersClear);
    ASSERT_EQ(masks.size(), 48u * 2);
    for (int v = 0; v < 48; ++v)
        for (int byte = 0; byte < 2; ++byte) {
            uint8_t expected = v <= 9 && v / 8 == byte ? static_cast<uint8_t>(0x80 >> (v % 8)) : 0;
            EXPECT_EQ(masks[v * 2 + byte], expected) << "sub-pixel " << v << " byte " << byte;
        }
}

TEST_F(RenderJobTest, AbortStopsTheDriverAtOnce) {
    host.elementCount = 4;
    g_elementProbe = [](RenderJob& job, int32_t e) { job.aborted = e == 2; };
    std::vector<uint8_t> before = host.imageBytes;
    int32_t blocks = bmManager::LiveBlockCount();
    EXPECT_EQ(RenderImage(), -1111);
    EXPECT_EQ(g_passCalls.size(), 2u);
    EXPECT_TRUE(host.rowsDone.empty());
    EXPECT_TRUE(host.imageBytes == before);
    EXPECT_EQ(bmManager::LiveBlockCount(), blocks);
}

TEST_F(RenderJobTest, JobReadsLightsMaterialsAndSwitches) {
    host.elementCount = 1;
    host.lightCount = 5;
    host.materialCount = 3;
    host.settings.flags = kSettingSun;  // light sources off
    host.settings.texturesOn = 1;
    host.view.sunColour[0] = 65535;
    host.view.viewDirX = 3, host.view.viewDirY = 0, host.view.viewDirZ = -4;
    host.view.sunDirection[2] = -2;
    RenderJob seen;
    bool materialsFetched = false;
    g_elementProbe = [&](RenderJob& job, int32_t) {
        if (job.passKind == PassKind::kDepth) {
            seen.lightCount = job.lightCount;
            seen.shadowBodyLights = job.shadowBodyLights;
            seen.sunOn = job.sunOn;
            seen.fragmentStore = job.fragmentStore;
            seen.cameraLightColour[0] = job.cameraLightColour[0];
            seen.materialCount = job.materialCount;
            seen.cameraLightDirection = job.cameraLightDirection;
            seen.sunDirection = job.sunDirection;
            materialsFetched = job.materials[0].surfaceColour[0] == 0 && job.materials[3].surfaceColour[0] == 3;
        }
    };
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(seen.lightCount, 0);
    EXPECT_EQ(seen.shadowBodyLights, 5);
    EXPECT_TRUE(seen.sunOn);
    EXPECT_TRUE(seen.fragmentStore);
    EXPECT_DOUBLE_EQ(seen.cameraLightColour[0], 0.25);
    EXPECT_EQ(seen.materialCount, 3);
    EXPECT_TRUE(materialsFetched) << "record 0 zero, records 1..m fetched";
    EXPECT_EQ(host.lightMethod, 372);
    // Parallel view: the camera light looks back along the viewing direction, normalised; the
    // sun direction is negated.
    EXPECT_DOUBLE_EQ(seen.cameraLightDirection.x, -0.6);
    EXPECT_DOUBLE_EQ(seen.cameraLightDirection.z, 0.8);
    EXPECT_DOUBLE_EQ(seen.sunDirection.z, 2);
}

// ---------------------------------------------------------------------------------------------
// Projection set-up.

TEST_F(RenderJobTest, ImageProjectionCentresTheWindow) {
    host.window = {-2, 2, -1, 1};  // 4 x 2 in an 8 x 6 image: scale 2, one empty row above and below
    host.elementCount = 1;
    Projection p;
    g_elementProbe = [&](RenderJob& job, int32_t) { p = job.projection; };
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_DOUBLE_EQ(p.colOffset + p.colScale * -2, 0);
    EXPECT_DOUBLE_EQ(p.colOffset + p.colScale * 2, 8);
    EXPECT_DOUBLE_EQ(p.rowOffset + p.rowScale * 1, 1);
    EXPECT_DOUBLE_EQ(p.rowOffset + p.rowScale * -1, 5);
    EXPECT_DOUBLE_EQ(p.cullLeft, -2);
    EXPECT_DOUBLE_EQ(p.cullRight, 1.5);
    EXPECT_DOUBLE_EQ(p.depthScale, 1 / 9.0);  // far 10, near 1
}

TEST_F(RenderJobTest, PerspectiveDepthRangeIsMeasuredFromTheEye) {
    // The fake's unprojection keeps x, y and depth: the far distance is that of the image's
    // corner (0, 6) at the far depth, the near one that of its centre (4, 3) at the near depth,
    // both with the eye distance added to z.
    host.view.projectionKind = kProjectionPerspective;
    host.view.eyeDistance = 10;
    host.depthRange = {-40, -2};
    host.elementCount = 1;
    Projection p;
    g_elementProbe = [&](RenderJob& job, int32_t) { p = job.projection; };
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_DOUBLE_EQ(p.farDepth, std::sqrt(0 + 36 + 30 * 30));
    EXPECT_DOUBLE_EQ(p.nearDepth, std::sqrt(16 + 9 + 8 * 8));
    EXPECT_DOUBLE_EQ(p.depthScale, 1 / (p.farDepth - p.nearDepth));
}

TEST_F(RenderJobTest, StripProjectionTurnsOnceOverTheImageHeight) {
    host.elementCount = 1;
    host.view.eyeDistance = 2;
    RenderJob seen;
    g_elementProbe = [&](RenderJob& job, int32_t) {
        seen.projection = job.projection;
        seen.bandTopY = job.bandTopY;
        seen.bandBottomY = job.bandBottomY;
    };
    host.settings.supersampling = 2;
    ASSERT_EQ(RenderStrip(8, 6, 1, 2, 50), 0);
    const Projection& p = seen.projection;
    EXPECT_DOUBLE_EQ(p.rowScale, -12 / (2 * M_PI * 2));
    EXPECT_DOUBLE_EQ(p.colScale, p.rowScale);
    EXPECT_DOUBLE_EQ(p.colOffset, 8);
    EXPECT_DOUBLE_EQ(p.rowOffset, (2 + 5) / 2.0);
    EXPECT_DOUBLE_EQ(p.cullLeft, (5 - 3.5) / p.rowScale);
    EXPECT_DOUBLE_EQ(p.cullRight, (2 - 3.5) / p.rowScale);
    EXPECT_DOUBLE_EQ(p.depthScale, 1 / 50.0);
}

// ---------------------------------------------------------------------------------------------
// Resolve into the host image.

TEST_F(RenderJobTest, SupersampledBackgroundResolvesToItself) {
    for (int l = 1; l <= 4; ++l) {
        SCOPED_TRACE("l = " + std::to_string(l));
        host.MakeImage(7, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) host.Pixel(x, y)[0] = 0x5A;
        host.settings.supersampling = static_cast<uint16_t>(l);
        ASSERT_EQ(RenderImage(), 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                EXPECT_EQ(host.Rgb(x, y), FakeHost::Pattern(x, y)) << x << "," << y;
                EXPECT_EQ(host.Pixel(x, y)[0], 0);
            }
    }
}

TEST_F(RenderJobTest, SupersamplingBelowOneIsOne) {
    host.elementCount = 1;
    for (uint16_t field : {0, 0xFFFF, 0x8000}) {  // 0, -1, -32768
        SCOPED_TRACE(field);
        host.settings.supersampling = field;
        int l = -1;
        g_elementProbe = [&](RenderJob& job, int32_t) { l = job.l; };
        ASSERT_EQ(RenderImage(), 0);
        EXPECT_EQ(l, 1);
    }
}

TEST_F(RenderJobTest, BrightnessAndOverflowRulesOnThePixel) {
    const double f15 = ((1 - 12.5 / 184) * 55 + 200) / 256 / 1.5;
    struct Case {
        const char* name;
        int divisor, mode;
        uint16_t overflowColour[3];
        int in[3];
        int out[3];
        int extension;
    } cases[] = {
        {"divisor 255: unchanged", 255, 0, {}, {200, 100, 7}, {200, 100, 7}, 0},
        {"divisor 510 halves", 510, 0, {}, {255, 100, 0}, {127, Scaled(100, 0.5), 0}, 0},
        {"divisor 50 acts as 105, saturates", 50, 0, {}, {255, 50, 0}, {255, Scaled(50, 255 / 105.0), 0}, 0},
        {"divisor 4000 acts as 1023", 4000, 0, {}, {255, 0, 0}, {Scaled(255, 255 / 1023.0), 0, 0}, 0},
        {"mode 1 takes the overflow colour", 170, 1, {65535, 0, 32768}, {255, 10, 10}, {255, 0, 127}, 0},
        {"mode 1 keeps colours in range", 170, 1, {65535, 0, 32768}, {100, 10, 10},
         {Scaled(100, 1.5), Scaled(10, 1.5), Scaled(10, 1.5)}, 0},
        {"mode 2 compresses m = 1.5", 170, 2, {}, {255, 170, 0},
         {static_cast<int>(255 * 1.5 * f15), Scaled(170, 1.5 * f15), 0}, 0},
        {"mode 3 keeps ten bits", 170, 3, {}, {255, 0, 200}, {382 & 255, 0, 300 & 255}, 0x10 | 0x01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.MakeImage(2, 3);
        uint8_t* p = host.Pixel(1, 1);
        for (int i = 0; i < 3; ++i) p[1 + i] = static_cast<uint8_t>(c.in[i]);
        SetBrightnessDivisor(c.divisor, c.mode);
        for (int i = 0; i < 3; ++i) host.settings.overflowColour[i] = c.overflowColour[i];
        // A strip that stops short of the last row, so mode 3 keeps its ten bits.
        ASSERT_EQ(RenderStrip(2, 3, 1, 1), 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(p[1 + i], c.out[i]) << "channel " << i;
        EXPECT_EQ(p[0], c.extension);
    }
}

TEST_F(RenderJobTest, ModeThreeRescalesTheImageWhenTheJobReachesItsLastRow) {
    host.MakeImage(3, 4);
    SetBrightnessDivisor(170, 3);  // brightness 1.5: a full channel becomes 382 of 1023
    for (int y = 0; y < 4; ++y) host.Pixel(2, y)[1] = 255;
    std::vector<uint8_t> guard(host.Pixel(0, 4), host.Pixel(0, 4) + 12);
    ASSERT_EQ(RenderImage(), 0);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(host.Pixel(2, y)[0], 0) << "row " << y;
        EXPECT_EQ(host.Pixel(2, y)[1], static_cast<int>(382 / 255.0 / 1.5 * 255)) << "row " << y;
    }
    EXPECT_TRUE(std::equal(guard.begin(), guard.end(), host.Pixel(0, 4))) << "row height is not touched";

    host.MakeImage(3, 4);
    for (int y = 0; y < 4; ++y) host.Pixel(2, y)[1] = 255;
    ASSERT_EQ(RenderStrip(3, 4, 2, 3), 0);  // rows 0 and 1 keep their bytes but are rescaled too
    EXPECT_EQ(host.Pixel(2, 0)[1], static_cast<int>(255 / 255.0 / 1.5 * 255));
    EXPECT_EQ(host.Pixel(2, 3)[1], static_cast<int>(382 / 255.0 / 1.5 * 255));
    EXPECT_TRUE(std::equal(guard.begin(), guard.end(), host.Pixel(0, 4)));
}

}  // namespace
