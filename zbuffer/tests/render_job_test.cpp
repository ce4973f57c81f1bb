// The render job against the host stand-in, its passes replaced by a recorder: failures, band
// sizing, RowsDone coverage, the pass order and the resolve into the host image.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <memory>
#include "BandSizing.h"
#include "JobHost.h"
#include "RecordingPasses.h"
#include "RenderJob.h"
#include "bmManager.h"

namespace {

// The tests share one lazily made host. A test first sets `scene` and `edits`, and the first call
// that needs the host builds it from them, so a later change shows only after Remake. Restart
// keeps the host and begins another job on it. The passes are the recording stages, so a render
// leaves its trace in g_passCalls, in the rows log and in the image, and g_elementProbe can look
// into the running job.
class RenderJobTest : public ::testing::Test {
protected:
    // The pass record, the probe and the reported memory size are global and outlive a fixture, so
    // each test begins by resetting them.
    void SetUp() override {
        g_passCalls.clear();
        g_elementProbe = nullptr;
        host::TellEnginePhysicalMemory(0);
    }
    // This runs after a failed ASSERT too, so a refusal still armed or a small memory size cannot
    // reach the next test.
    void TearDown() override {
        bmManager::ClearFailures();
        host::TellEnginePhysicalMemory(0);
        // Probes capture locals of the test body by reference. Those are gone once the body
        // returns, so the probe must not stay installed.
        g_elementProbe = nullptr;
    }
    // The host over the scene and edits as they stand, made at first use and kept.
    host::EngineHost& Host() {
        // The host is built from the scene and edits of this moment. Even Pixel or ImageRequest
        // gets here, so call them only once the scene is set, or call Remake afterwards.
        if (!m_host) m_host = MakeJobHost(scene, edits);
        return *m_host;
    }
    // A new host (the scene or edits changed), or a new job of the same host.
    void Remake() { m_host.reset(); }
    void Restart() { RestartJob(Host()); }
    int16_t RenderImage() { return RunRenderJob(Host().Table(), ImageRequest(), RecordingStages()); }
    // Both row bounds are inclusive: firstRow 2 and lastRow 8 render seven rows, announced up to
    // 9. Width and height come from the request here, which lets a test ask for rows outside the
    // image.
    int16_t RenderStrip(int width, int height, int firstRow, int lastRow, double depthRange = 100) {
        RenderRequest r = ImageRequest();
        r.stripMode = true;
        r.width = width, r.height = height, r.firstRow = firstRow, r.lastRow = lastRow;
        r.depthRange = depthRange;
        return RunRenderJob(Host().Table(), r, RecordingStages());
    }
    RenderRequest ImageRequest() {
        RenderRequest r;
        r.jobContext = 77;
        r.image = Host().ImageHandle();
        return r;
    }
    uint8_t* Pixel(int x, int y) { return Host().Image().Pixel(x, y); }
    const std::vector<RowsRect>& RowsDone() { return Host().RowsDoneLog(); }
    // Physical memory whose band budget is exactly `budget` bytes.
    static void SetBudget(uint64_t budget) { host::TellEnginePhysicalMemory(4 * budget); }
    // Brightness is 255 / t, so 510 halves a channel and 170 multiplies it by 1.5. Remake drops
    // the current host and its image with it, so take Pixel pointers and paint pixels only after
    // this call.
    void SetBrightnessDivisor(int t, int mode = 0) {
        scene.settings.brightnessDivisor = t;
        scene.settings.overflowMode = mode;
        Remake();
    }

    host::Scene scene = JobScene(8, 6);
    host::HostRecordEdits edits;

private:
    // Null until Host is first called and again after Remake.
    std::unique_ptr<host::EngineHost> m_host;
};

// trunc(255 * (byte / 255 * factor)), with the byte as the colour buffer holds it.
int Scaled(int byte, double factor) { return static_cast<int>(255.0 * (static_cast<double>(byte / 255.0f) * factor)); }

// Each row lists how the image rows were announced.
std::string RowsDoneText(const std::vector<RowsRect>& rows) {
    // Intervals are half open and stay in the order of the calls, so comparing the text checks the
    // order of the bands as well as their extent.
    std::string out;
    for (const RowsRect& r : rows)
        out += "[" + std::to_string(r.top) + "," + std::to_string(r.bottom) + ") ";
    return out;
}

// ---------------------------------------------------------------------------------------------
// Failures: -1111, no block left, nothing drawn, no rows announced.

struct FailureCase {
    // One way to make a job fail. A null arrange or ready is skipped, and the last four fields go
    // into the request as they are.
    const char* name;
    std::function<void(host::Scene&, host::HostRecordEdits&)> arrange;  // before the host is made
    // For what must act on a finished host: replacing its image, emptying a slot, or arming
    // refusals that would otherwise already be in force while the host is being made.
    std::function<void(host::EngineHost&)> ready;                        // once its job has begun
    bool strip;
    int firstRow, lastRow;
    double depthRange;
};

TEST_F(RenderJobTest, EveryFailureFreesAllAndDrawsNothing) {
    using Edits = host::HostRecordEdits;
    // The limits are chosen to reach one step each. A row of 8 sub-pixels takes 8 * 20 = 160
    // bytes, so a budget of 159 holds none. A block limit of 175 stops the material table, while
    // 200 lets it pass and stops a 40-column row of 8-byte depths. At 3999 the whole 8 x 6 band,
    // 960 bytes, still fits, and only the fragment directories are refused.
    const FailureCase cases[] = {
        {"no material", [](host::Scene& s, Edits&) { s.materials.clear(); }, nullptr, false, 0, 0, 0},
        {"negative material count", nullptr, [](host::EngineHost& h) { h.FailSlot(kCountMaterials, -3); }, false, 0, 0, 0},
        {"material table refused", nullptr, [](host::EngineHost&) { bmManager::FailAllocationsAbove(175); }, false, 0, 0, 0},
        {"budget below one row", nullptr, [](host::EngineHost&) { SetBudget(8 * 20 - 1); }, false, 0, 0, 0},
        {"band buffer refused at every size",
         [](host::Scene& s, Edits&) { s = JobScene(40, 6); },  // one row of depths (320 bytes) is larger than the material table
         [](host::EngineHost&) { bmManager::FailAllocationsAbove(200); }, false, 0, 0, 0},
        {"fragment directories refused", [](host::Scene& s, Edits&) { s.settings.transparency = true; },
         [](host::EngineHost&) { bmManager::FailAllocationsAbove(3999); }, false, 0, 0, 0},
        {"callback registration refused",
         [](host::Scene& s, Edits&) { s.settings.shadows = s.settings.shadowPass = true; },
         [](host::EngineHost& h) { h.AnswerRegistration(3); }, false, 0, 0, 0},
        {"l x width above 32767",
         [](host::Scene& s, Edits&) {
             // 16 * 2048 = 32768 sub-columns, the first value past the limit. The height stays at
             // 2, so only the width can be the cause.
             s = JobScene(2048, 2);
             s.settings.supersampling = 16;
         },
         nullptr, false, 0, 0, 0},
        {"l x height above 32767",
         [](host::Scene& s, Edits&) {
             // 2 * 16384 = 32768 sub-rows, again one past the limit, with a width that is well
             // inside it.
             s = JobScene(2, 16384);
             s.settings.supersampling = 2;
         },
         nullptr, false, 0, 0, 0},
        {"zero width", [](host::Scene&, Edits& e) { e.settings = [](RenderSettings& r) { r.width = 0; }; }, nullptr, false, 0, 0, 0},
        {"zero height", [](host::Scene&, Edits& e) { e.settings = [](RenderSettings& r) { r.height = 0; }; }, nullptr, false, 0, 0, 0},
        {"zero view window", [](host::Scene&, Edits& e) { e.window = [](ViewWindow& w) { w = {1, 1, 0, 1}; }; }, nullptr, false,
         0, 0, 0},
        {"stride shorter than a row", nullptr,
         [](host::EngineHost& h) {
             // Eight pixels of 4 bytes need 32 bytes a row, and this image has a stride of 28.
             h.UseImage(host::HostImageBuffer(8, 6, 28));
             PaintJobPattern(h.Image());
         },
         false, 0, 0, 0},
        {"null image", nullptr, [](host::EngineHost& h) { *h.ImageHandle() = nullptr; }, false, 0, 0, 0},
        {"RowsDone slot empty", nullptr, [](host::EngineHost& h) { h.EmptySlot(kRowsDone); }, false, 0, 0, 0},
        {"view window slot empty", nullptr, [](host::EngineHost& h) { h.EmptySlot(kFetchViewWindow); }, false, 0, 0, 0},
        {"perspective with zero eye distance",
         [](host::Scene&, Edits& e) {
             e.view = [](ViewRecord& v) {
                 v.projectionKind = kProjectionPerspective;
                 v.eyeDistance = 0;
             };
         },
         nullptr, false, 0, 0, 0},
        {"strip with zero eye distance", [](host::Scene&, Edits& e) { e.view = [](ViewRecord& v) { v.eyeDistance = 0; }; },
         nullptr, true, 1, 3, 100},
        {"strip with an eye distance so small that a turn's scale is infinite",
         [](host::Scene&, Edits& e) { e.view = [](ViewRecord& v) { v.eyeDistance = 1e-310; }; }, nullptr, true, 1, 3, 100},
        {"strip with zero depth range", nullptr, nullptr, true, 1, 3, 0},
        {"strip last row at height", nullptr, nullptr, true, 2, 6, 100},
        {"strip first row after last", nullptr, nullptr, true, 4, 3, 100},
        {"strip negative first row", nullptr, nullptr, true, -1, 3, 100},
        {"strip stride shorter than a row", nullptr,
         [](host::EngineHost& h) {
             h.UseImage(host::HostImageBuffer(8, 6, 16));
             PaintJobPattern(h.Image());
         },
         true, 1, 3, 100},
    };
    {  // the same jobs unchanged succeed
        // Without this control, a fault in the common set-up would make every row of the table
        // fail and the test would pass for the wrong reason.
        auto fresh = MakeJobHost(JobScene(8, 6));
        RenderRequest r;
        r.image = fresh->ImageHandle();
        EXPECT_EQ(RunRenderJob(fresh->Table(), r, RecordingStages()), 0);
        r.stripMode = true;
        r.width = 8, r.height = 6, r.firstRow = 1, r.lastRow = 3, r.depthRange = 100;
        EXPECT_EQ(RunRenderJob(fresh->Table(), r, RecordingStages()), 0);
    }
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        host::Scene s = JobScene(8, 6);
        host::HostRecordEdits e;
        if (c.arrange) c.arrange(s, e);
        auto fresh = MakeJobHost(s, e);
        if (c.ready) c.ready(*fresh);
        // Image bytes and block count are taken after ready, which may have put another image in
        // place, and just before the job, so that any difference is the job's own doing.
        std::vector<uint8_t> before = fresh->Image().Bytes();
        int32_t blocks = bmManager::LiveBlockCount();
        RenderRequest r;
        r.image = fresh->ImageHandle();
        r.stripMode = c.strip;
        r.width = 8, r.height = 6, r.firstRow = c.firstRow, r.lastRow = c.lastRow, r.depthRange = c.depthRange;
        EXPECT_EQ(RunRenderJob(fresh->Table(), r, RecordingStages()), -1111);
        EXPECT_EQ(bmManager::LiveBlockCount(), blocks);
        EXPECT_TRUE(fresh->Image().Bytes() == before);
        EXPECT_TRUE(fresh->RowsDoneLog().empty());
        // Refusals and memory size are global. They are lifted before the next case makes its
        // host, or that case would fail for this one's reason.
        bmManager::ClearFailures();
        host::TellEnginePhysicalMemory(0);
    }
}

TEST_F(RenderJobTest, RefusedJobLeavesTheNextOneUnaffected) {
    scene.settings.shadows = scene.settings.shadowPass = true;
    // Any answer but 0 refuses the callback. The shadow settings come first because this call
    // makes the host, and the engine registers a callback only for a job that needs one. The
    // second render uses the same host, so anything the refused job left behind would show there,
    // and the single logged band must be its own.
    Host().AnswerRegistration(1);
    EXPECT_EQ(RenderImage(), -1111);
    Host().AnswerRegistration(0);
    EXPECT_EQ(RenderImage(), 0);
    EXPECT_EQ(RowsDone().size(), 1u);
}

TEST_F(RenderJobTest, EmptyHostTableFails) {
    // The request still carries a valid image handle from the fixture's host, so the empty slots
    // are the only reason to fail.
    EngineHostTable empty{};
    RenderRequest r = ImageRequest();
    EXPECT_EQ(RunRenderJob(empty, r, RecordingStages()), -1111);
}

// ---------------------------------------------------------------------------------------------
// Bands.

TEST_F(RenderJobTest, BudgetForAllRowsGivesOneBandOneRowLessGivesTwo) {
    scene = JobScene(10, 9);
    scene.settings.supersampling = 2;
    const uint64_t perRow = 20 * 20 * 2;  // 20 bytes per sub-pixel, 20 sub-columns, l sub-rows
    // A row takes 800 bytes and nine take 7200, which is exactly the budget. One byte less leaves
    // room for eight rows, so two bands are needed, and they are evened out to 5 and 4 rows
    // instead of 8 and 1.
    SetBudget(9 * perRow);
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(RowsDoneText(RowsDone()), "[0,9) ");
    // The second expectation lists only the new job's rows, so the log has to start afresh.
    Restart();
    SetBudget(9 * perRow - 1);
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(RowsDoneText(RowsDone()), "[0,5) [5,9) ");
}

TEST_F(RenderJobTest, BudgetCountsShadowAndFragmentBuffers) {
    // 20 + 4 (counter) + 2 (mask of 9 lights) + 4 (fragment head) bytes per sub-pixel; the
    // fragment store halves the budget.
    scene.settings.shadows = scene.settings.lights = scene.settings.perLightShadows = true;
    scene.settings.transparency = true;
    AddJobLights(scene, 9);
    // 48 sub-pixels of 30 bytes are 1440 bytes, doubled because only half the budget goes to these
    // buffers. If a buffer gains or loses a byte per sub-pixel, this figure changes with it.
    SetBudget(2 * 6 * 8 * 30);
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(RowsDoneText(RowsDone()), "[0,6) ");
    Restart();
    // Halved, this gives 1439 bytes, one short of the whole image, so the six rows split into two
    // bands of three.
    SetBudget(2 * 6 * 8 * 30 - 2);
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(RowsDoneText(RowsDone()), "[0,3) [3,6) ");
}

TEST_F(RenderJobTest, RowsDoneCoverEveryRowOnce) {
    // The number of bands is the row count over the rows that fit, rounded up, and the band height
    // is the row count over the bands, rounded up. Ten rows with 7 fitting make 2 bands of 5. Ten
    // with 3 fitting make 4 bands of 3, the last cut to one row.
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
        scene = JobScene(6, 10);
        SetBrightnessDivisor(510);  // halves every pixel, so written rows show
        SetBudget(static_cast<uint64_t>(c.rowsInBudget) * 6 * 20);
        ASSERT_EQ(c.strip ? RenderStrip(6, 10, c.firstRow, c.lastRow) : RenderImage(), 0);
        EXPECT_EQ(RowsDoneText(RowsDone()), c.expected);
        for (int y = 0; y < 10; ++y) {
            // For the image cases the bounds are 0 and 9, so every row counts as inside. For
            // strips, the rows outside must keep the painted pattern.
            bool inside = y >= c.firstRow && y <= c.lastRow;
            // The pattern holds red in bits 16 to 23, while in the image red is byte 1 of the
            // pixel, after the extension byte.
            uint8_t red = static_cast<uint8_t>(JobPattern(0, y) >> 16);
            EXPECT_EQ(Pixel(0, y)[1], inside ? Scaled(red, 0.5) : red) << "row " << y;
        }
        for (const RowsRect& r : RowsDone()) EXPECT_TRUE(r.left == 0 && r.right == 6);
    }
}

TEST_F(RenderJobTest, RefusedBandBufferHalvesTheBandsAndRetries) {
    // Exactly enough for all six rows, so the budget alone would give one band and the split to 3
    // + 3 can come only from the refused block.
    SetBudget(6 * 8 * 20);
    // The host is made before the refusal is armed, so that the count starts with the job's own
    // blocks.
    Host();
    bmManager::FailNthAllocation(2);  // 1: the material table, 2: the first depth buffer
    int32_t blocks = bmManager::LiveBlockCount();
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(RowsDoneText(RowsDone()), "[0,3) [3,6) ");
    EXPECT_EQ(bmManager::LiveBlockCount(), blocks);
}

TEST_F(RenderJobTest, PhysicalMemoryAbove4GiBIsNotTruncated) {
    // Taken in 32 bits, 4 GiB + 640 bytes would leave a budget of 160 bytes: not one row.
    host::TellEnginePhysicalMemory((4ull << 30) + 640);
    EXPECT_EQ(RenderImage(), 0);
    EXPECT_EQ(RowsDoneText(RowsDone()), "[0,6) ");
}

// ---------------------------------------------------------------------------------------------
// Passes.

TEST_F(RenderJobTest, PassOrderFollowsTheShadowSettings) {
    // Passes are written as D for depth, S0 for the sun's shadow, S1 onwards for the lights'
    // shadows, and C for colour. S0 needs shadows and shadowPass. S1 onwards need shadows, lights
    // and perLightShadows together, as the last row shows by switching only lights off.
    struct Case {
        const char* name;
        bool shadows, shadowPass, lights, perLightShadows;
        const char* expected;
    } cases[] = {
        {"no shadows", false, true, true, false, "D0 C0"},
        {"sun shadow", true, true, false, false, "D0 S0 C0"},
        {"per-light shadows", true, false, true, true, "D0 S1 S2 C0"},
        {"sun and per-light shadows", true, true, true, true, "D0 S0 S1 S2 C0"},
        {"per-light shadows, lights off", true, false, false, true, "D0 C0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the test, not for each case, so the record is emptied here.
        g_passCalls.clear();
        scene = JobScene(8, 6);
        AddJobElements(scene, 3);
        AddJobLights(scene, 2);
        host::SceneSettings& s = scene.settings;
        s.shadows = c.shadows, s.shadowPass = c.shadowPass, s.lights = c.lights, s.perLightShadows = c.perLightShadows;
        Remake();
        ASSERT_EQ(RenderImage(), 0);
        EXPECT_EQ(PassSequence(3), c.expected);
    }
}

TEST_F(RenderJobTest, EveryBandRunsEveryPass) {
    AddJobElements(scene, 2);
    scene.settings.shadows = scene.settings.shadowPass = true;
    // 20 bytes plus the 4-byte shadow counter per sub-pixel, with no mask since per-light shadows
    // are off. Three rows fit, which makes two bands.
    SetBudget(3 * 8 * 24);
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(PassSequence(2), "D0 S0 C0 D0 S0 C0");
    EXPECT_EQ(RowsDone().size(), 2u);
}

// A band far larger than the caches runs its steps stripe by stripe, every stripe with every
// pass and its own resolve, and is announced once, whole.
TEST_F(RenderJobTest, LargeBandIsWorkedInStripesAndAnnouncedOnce) {
    scene = JobScene(1000, 700);
    scene.settings.supersampling = 4;  // 80,000 bytes per sub-row, 224 MB for the band
    AddJobElements(scene, 2);
    SetBrightnessDivisor(510);  // halves every pixel, so written rows show
    SetBudget(kBudgetCap);
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_EQ(RowsDoneText(RowsDone()), "[0,700) ");
    std::string stripes;
    // A stripe of 50 rows is 200 sub-rows, or 16,000,000 bytes, and 700 / 50 gives 14. A change to
    // the stripe size changes this count but must not change the single announcement above.
    for (int k = 0; k < 14; ++k) stripes += k ? " D0 C0" : "D0 C0";  // 14 stripes of 50 rows
    EXPECT_EQ(PassSequence(2), stripes);
    // Steps of 7 rows hit each 50-row stripe at least seven times at shifting offsets, so a stripe
    // left unresolved is found without reading all 700 rows.
    for (int y = 0; y < 700; y += 7) {
        const uint8_t red = static_cast<uint8_t>(JobPattern(999, y) >> 16);
        ASSERT_EQ(Pixel(999, y)[1], Scaled(red, 0.5)) << "row " << y;
    }
}

TEST_F(RenderJobTest, PassesCoverShadowBodiesTheHostAddsDuringSetUp) {
    AddJobElements(scene, 1);
    scene.bodies[0].castsShadows = true;
    scene.settings.shadows = scene.settings.shadowPass = scene.settings.sun = true;
    // The switch is set before Restart so that the job begun there is already under the new
    // behaviour.
    Host().LayOutShadowBodiesOnQuery();
    Restart();
    ASSERT_EQ(Host().Model().RenderCount(), 1) << "no shadow body before the engine asks";
    ASSERT_EQ(RenderImage(), 0);
    // Read after the render, because the count grows during it. An engine that kept the count of 1
    // from the start would record fewer calls per pass and the sequence would not match.
    const int elements = Host().Model().RenderCount();
    ASSERT_GT(elements, 1) << "the query added the sun's shadow bodies";
    EXPECT_EQ(PassSequence(elements), "D0 S0 C0");
}

TEST_F(RenderJobTest, ShadowBitsOfEachLightLandInTheMask) {
    // Light k's shadow pass marks sub-pixel k; the colour pass then finds bit 0x80 >> (k % 8)
    // of byte k / 8 there, and nothing else. Counters start at 0 for every light.
    AddJobElements(scene, 1);
    AddJobLights(scene, 9);
    scene.settings.shadows = scene.settings.lights = scene.settings.shadowPass = scene.settings.perLightShadows = true;
    bool countersClear = true;
    std::vector<uint8_t> masks;
    // With a single element the probe runs once per pass, so in a shadow pass it sees the counters
    // before anything is marked. A second element would find the mark of the first and
    // countersClear would turn false.
    g_elementProbe = [&](RenderJob& job, int32_t) {
        BandBuffers& b = job.buffers;
        if (job.passKind == PassKind::kShadow) {
            for (uint32_t v = 0; v < b.count; ++v) countersClear &= b.counter[v] == 0;
            // Index 0 is the sun's pass and 1 to 9 are the lights, so ten of the 48 sub-pixels get
            // marked, each by a different pass.
            b.counter[job.passLight] = 1;
        } else if (job.passKind == PassKind::kColour) {
            // The mask is copied out during the pass because the band buffers are freed before the
            // job returns.
            masks.assign(b.mask, b.mask + b.count * job.maskBytes);
        }
    };
    ASSERT_EQ(RenderImage(), 0);
    EXPECT_TRUE(countersClear);
    ASSERT_EQ(masks.size(), 48u * 2);
    for (int v = 0; v < 48; ++v)
        for (int byte = 0; byte < 2; ++byte) {
            // Sub-pixel 9 expects 0x80 >> 1 = 0x40 in byte 1 and 0 in byte 0. From sub-pixel 10 on
            // both bytes are 0.
            uint8_t expected = v <= 9 && v / 8 == byte ? static_cast<uint8_t>(0x80 >> (v % 8)) : 0;
            EXPECT_EQ(masks[v * 2 + byte], expected) << "sub-pixel " << v << " byte " << byte;
        }
}

TEST_F(RenderJobTest, AbortStopsTheDriverAtOnce) {
    AddJobElements(scene, 4);
    // Elements are visited from 1, so the flag rises in the second of the depth pass's four calls.
    // Two recorded calls then mean that neither the rest of this pass nor any later pass was
    // started.
    g_elementProbe = [](RenderJob& job, int32_t e) { job.aborted = e == 2; };
    std::vector<uint8_t> before = Host().Image().Bytes();
    int32_t blocks = bmManager::LiveBlockCount();
    EXPECT_EQ(RenderImage(), -1111);
    EXPECT_EQ(g_passCalls.size(), 2u);
    EXPECT_TRUE(RowsDone().empty());
    EXPECT_TRUE(Host().Image().Bytes() == before);
    EXPECT_EQ(bmManager::LiveBlockCount(), blocks);
}

TEST_F(RenderJobTest, JobReadsLightsMaterialsAndSwitches) {
    AddJobElements(scene, 1);
    AddJobLights(scene, 5);
    scene.materials.resize(3);
    for (int i = 0; i < 3; ++i) scene.materials[i].colour = {i + 1.0, 0, 0};  // told apart by red
    scene.settings.sun = true;  // light sources off
    scene.settings.textures = true;
    scene.sunColour = {1, 0, 0};
    edits.view = [](ViewRecord& v) {  // directions the engine must normalise and negate itself
        v.viewDirX = 3, v.viewDirY = 0, v.viewDirZ = -4;
        v.sunDirection[0] = v.sunDirection[1] = 0;
        v.sunDirection[2] = -2;
    };
    // The job and its blocks are gone once the render returns, so the probe copies single values
    // here and checks the material table on the spot.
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
    // With the sun on, no light source shines, yet all five still count for the shadow bodies. The
    // two numbers must be kept apart.
    EXPECT_EQ(seen.lightCount, 0);
    EXPECT_EQ(seen.shadowBodyLights, 5);
    EXPECT_TRUE(seen.sunOn);
    EXPECT_TRUE(seen.fragmentStore);
    EXPECT_DOUBLE_EQ(seen.cameraLightColour[0], 0.25);
    EXPECT_EQ(seen.materialCount, 3);
    EXPECT_TRUE(materialsFetched) << "record 0 zero, records 1..m fetched";
    EXPECT_EQ(Host().LastLightMethod(), 372);
    // Parallel view: the camera light looks back along the viewing direction, normalised; the
    // sun direction is negated.
    EXPECT_DOUBLE_EQ(seen.cameraLightDirection.x, -0.6);
    // The view direction (3, 0, -4) has length 5, so normalised and turned round it is (-0.6, 0,
    // 0.8). The sun direction is only negated: -2 becomes 2 and keeps its length.
    EXPECT_DOUBLE_EQ(seen.cameraLightDirection.z, 0.8);
    EXPECT_DOUBLE_EQ(seen.sunDirection.z, 2);
}

// ---------------------------------------------------------------------------------------------
// Projection set-up.

TEST_F(RenderJobTest, ImageProjectionCentresTheWindow) {
    // 4 x 2 in an 8 x 6 image: scale 2, one empty row above and below
    edits.window = [](ViewWindow& w) { w = {-2, 2, -1, 1}; };
    edits.depthRange = [](DepthRange& r) { r = {-10, -1}; };
    AddJobElements(scene, 1);
    Projection p;
    g_elementProbe = [&](RenderJob& job, int32_t) { p = job.projection; };
    ASSERT_EQ(RenderImage(), 0);
    // The window's edges land on the image's outer edges, columns 0 and 8. The row scale is
    // negative, since projected y grows upwards and rows grow downwards.
    EXPECT_DOUBLE_EQ(p.colOffset + p.colScale * -2, 0);
    EXPECT_DOUBLE_EQ(p.colOffset + p.colScale * 2, 8);
    EXPECT_DOUBLE_EQ(p.rowOffset + p.rowScale * 1, 1);
    EXPECT_DOUBLE_EQ(p.rowOffset + p.rowScale * -1, 5);
    EXPECT_DOUBLE_EQ(p.cullLeft, -2);
    // The right cull bound belongs to the last column, 7, and not to the edge at 8: (7 - 4) / 2 =
    // 1.5.
    EXPECT_DOUBLE_EQ(p.cullRight, 1.5);
    EXPECT_DOUBLE_EQ(p.depthScale, 1 / 9.0);  // far 10, near 1
}

TEST_F(RenderJobTest, PerspectiveDepthRangeIsMeasuredFromTheEye) {
    // The far distance is that of the image's corner (column 0, row 0) unprojected at the far
    // depth, the near one that of its centre at the near depth, both from the eye.
    scene.camera.kind = host::ViewKind::Perspective;
    scene.camera.eye = {0, -10, 0};
    scene.camera.target = {0, 0, 0};
    scene.camera.up = {0, 0, 1};
    edits.depthRange = [](DepthRange& r) { r = {2, 20}; };  // the host's depth d d / w: 50 and 5 from the eye
    AddJobElements(scene, 1);
    Projection p;
    g_elementProbe = [&](RenderJob& job, int32_t) { p = job.projection; };
    ASSERT_EQ(RenderImage(), 0);
    // The eye lies 10 in front of the origin of this frame, so 10 is added to z before the length
    // is taken.
    auto fromEye = [&](double x, double y, double depth) {
        host::Vec3 e = Host().View().ProjectedToEye({x, y, depth});
        return host::Length({e.x, e.y, e.z + 10});
    };
    EXPECT_NEAR(p.farDepth, fromEye(p.ProjectedX(0), p.ProjectedY(0), 2), 1e-9);
    EXPECT_NEAR(p.nearDepth, fromEye(p.ProjectedX(4), p.ProjectedY(3), 20), 1e-9);
    // The corner's ray is oblique and so longer than the 50 measured along the axis. The centre's
    // ray is the axis itself, which makes the near distance exactly 5.
    EXPECT_GT(p.farDepth, 50);
    EXPECT_NEAR(p.nearDepth, 5, 1e-9);
    EXPECT_DOUBLE_EQ(p.depthScale, 1 / (p.farDepth - p.nearDepth));
}

TEST_F(RenderJobTest, StripProjectionTurnsOnceOverTheImageHeight) {
    AddJobElements(scene, 1);
    scene.camera.eye = {0, 0, 2};  // eye distance 2
    RenderJob seen;
    g_elementProbe = [&](RenderJob& job, int32_t) {
        seen.projection = job.projection;
        seen.band.topY = job.band.topY;
        seen.band.bottomY = job.band.bottomY;
    };
    scene.settings.supersampling = 2;
    ASSERT_EQ(RenderStrip(8, 6, 1, 2, 50), 0);
    const Projection& p = seen.projection;
    // The 2 * 6 = 12 sub-rows of the full image height span one turn, a circumference of 2 pi * 2
    // at eye distance 2. The strip's own height plays no part in the scale.
    EXPECT_DOUBLE_EQ(p.rowScale, -12 / (2 * M_PI * 2));
    EXPECT_DOUBLE_EQ(p.colScale, p.rowScale);
    EXPECT_DOUBLE_EQ(p.colOffset, 8);
    // Rows 1 to 2 are sub-rows 2 to 5, with their middle at 3.5. As the scale is negative, the
    // last sub-row gives the left bound and the first one the right bound.
    EXPECT_DOUBLE_EQ(p.rowOffset, (2 + 5) / 2.0);
    EXPECT_DOUBLE_EQ(p.cullLeft, (5 - 3.5) / p.rowScale);
    EXPECT_DOUBLE_EQ(p.cullRight, (2 - 3.5) / p.rowScale);
    EXPECT_DOUBLE_EQ(p.depthScale, 1 / 50.0);
}

// ---------------------------------------------------------------------------------------------
// Resolve into the host image.

TEST_F(RenderJobTest, SupersampledBackgroundResolvesToItself) {
    // Each pixel is the mean of l * l equal samples, and the result is truncated. A sum that came
    // out slightly low, as nine samples at l = 3 might, would darken the channel by one.
    for (int l = 1; l <= 4; ++l) {
        SCOPED_TRACE("l = " + std::to_string(l));
        scene = JobScene(7, 5);
        scene.settings.supersampling = l;
        Remake();
        // Byte 0 is filled with a mark so that the resolve can be seen to clear it.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) Pixel(x, y)[0] = 0x5A;
        ASSERT_EQ(RenderImage(), 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                EXPECT_EQ(Host().Image().RgbAt(x, y), JobPattern(x, y)) << x << "," << y;
                EXPECT_EQ(Pixel(x, y)[0], 0);
            }
        EXPECT_TRUE(Host().Image().GuardIntact());
    }
}

TEST_F(RenderJobTest, SupersamplingBelowOneIsOne) {
    AddJobElements(scene, 1);
    // The field is unsigned in the record but taken as a signed 16-bit number. Read as unsigned,
    // 0xFFFF would be a factor of 65535 and fail the size limit.
    for (uint16_t field : {0, 0xFFFF, 0x8000}) {  // 0, -1, -32768
        SCOPED_TRACE(field);
        edits.settings = [field](RenderSettings& r) { r.supersampling = field; };
        Remake();
        // Starts at a value the job cannot give, so the check also fails if the probe never ran.
        int l = -1;
        g_elementProbe = [&](RenderJob& job, int32_t) { l = job.l; };
        ASSERT_EQ(RenderImage(), 0);
        EXPECT_EQ(l, 1);
    }
}

TEST_F(RenderJobTest, BrightnessAndOverflowRulesOnThePixel) {
    // The factor mode 2 applies at m = 1.5, about 0.654. With the brightness it makes 0.981, so a
    // red of 255 ends at 250 instead of being clipped.
    const double f15 = ((1 - 12.5 / 184) * 55 + 200) / 256 / 1.5;
    // In mode 3, 255 * 1.5 truncates to 382: the low byte is 126 and the upper bits are 1, kept as
    // 0x10 in the extension byte. Blue gives 300, with low byte 44 and upper bits 0x01. In mode 1
    // a single channel out of range replaces the whole pixel.
    struct Case {
        const char* name;
        int divisor, mode;
        double overflowColour[3];
        int in[3];
        int out[3];
        int extension;
    } cases[] = {
        {"divisor 255: unchanged", 255, 0, {}, {200, 100, 7}, {200, 100, 7}, 0},
        {"divisor 510 halves", 510, 0, {}, {255, 100, 0}, {127, Scaled(100, 0.5), 0}, 0},
        {"divisor 50 acts as 105, saturates", 50, 0, {}, {255, 50, 0}, {255, Scaled(50, 255 / 105.0), 0}, 0},
        {"divisor 4000 acts as 1023", 4000, 0, {}, {255, 0, 0}, {Scaled(255, 255 / 1023.0), 0, 0}, 0},
        {"mode 1 takes the overflow colour", 170, 1, {1, 0, 32768 / 65535.0}, {255, 10, 10}, {255, 0, 127}, 0},
        {"mode 1 keeps colours in range", 170, 1, {1, 0, 32768 / 65535.0}, {100, 10, 10},
         {Scaled(100, 1.5), Scaled(10, 1.5), Scaled(10, 1.5)}, 0},
        {"mode 2 compresses m = 1.5", 170, 2, {}, {255, 170, 0},
         {static_cast<int>(255 * 1.5 * f15), Scaled(170, 1.5 * f15), 0}, 0},
        {"mode 3 keeps ten bits", 170, 3, {}, {255, 0, 200}, {382 & 255, 0, 300 & 255}, 0x10 | 0x01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = JobScene(2, 3);
        scene.settings.overflowColour = {c.overflowColour[0], c.overflowColour[1], c.overflowColour[2]};
        SetBrightnessDivisor(c.divisor, c.mode);
        // The pointer is taken after SetBrightnessDivisor, which has just discarded the previous
        // host and its image.
        uint8_t* p = Pixel(1, 1);
        for (int i = 0; i < 3; ++i) p[1 + i] = static_cast<uint8_t>(c.in[i]);
        // A strip that stops short of the last row, so mode 3 keeps its ten bits.
        ASSERT_EQ(RenderStrip(2, 3, 1, 1), 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(p[1 + i], c.out[i]) << "channel " << i;
        EXPECT_EQ(p[0], c.extension);
    }
}

TEST_F(RenderJobTest, ModeThreeRescalesTheImageWhenTheJobReachesItsLastRow) {
    scene = JobScene(3, 4);
    SetBrightnessDivisor(170, 3);  // brightness 1.5: a full channel becomes 382 of 1023
    for (int y = 0; y < 4; ++y) Pixel(2, y)[1] = 255;
    ASSERT_EQ(RenderImage(), 0);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(Pixel(2, y)[0], 0) << "row " << y;
        // 382 / 1.5 is 254.67, truncated to 254. The rescale brings a channel that was full back
        // to just under full, and clears the extension byte.
        EXPECT_EQ(Pixel(2, y)[1], static_cast<int>(382 / 255.0 / 1.5 * 255)) << "row " << y;
    }
    EXPECT_TRUE(Host().Image().GuardIntact()) << "row height is not touched";

    Restart();
    // The first job left 254 in these pixels, so they are set to full again.
    for (int y = 0; y < 4; ++y) Pixel(2, y)[1] = 255;
    ASSERT_EQ(RenderStrip(3, 4, 2, 3), 0);  // rows 0 and 1 keep their bytes but are rescaled too
    // Row 0 was never brightened, so its plain 255 is divided by 1.5 as well. Reaching the last
    // row rescales the whole image, not only the strip.
    EXPECT_EQ(Pixel(2, 0)[1], static_cast<int>(255 / 255.0 / 1.5 * 255));
    EXPECT_EQ(Pixel(2, 3)[1], static_cast<int>(382 / 255.0 / 1.5 * 255));
    EXPECT_TRUE(Host().Image().GuardIntact());
}

}  // namespace
