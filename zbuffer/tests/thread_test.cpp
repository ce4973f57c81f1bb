// The job's worker threads as the host sees them: none of its calls comes from another thread
// than the one that called the entry, no thread is left once the entry has answered (also
// after a failing slot or a refused block), every block comes back, and the image is the one
// the plain path draws. In process over the benchmark scene (shadows, panes) and a panorama
// strip, so that every pass and the fragment store run.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include "BenchScene.h"
#include "JobStats.h"
#include "RenderJob.h"
#include "ShadedScenes.h"
#include "ThreadCount.h"
#include "bmManager.h"
#include "engine/EngineHost.h"

namespace {

// A table whose every operation notes the calling thread before it calls the host's own.
EngineHostTable g_inner;
DWORD g_entryThread = 0;
std::atomic<int> g_calls{0}, g_foreignCalls{0};

template <int S, class Fn>
struct Noting;
template <int S, class R, class... A>
struct Noting<S, R (*)(A...)> {
    static R Call(A... a) {
        ++g_calls;
        if (GetCurrentThreadId() != g_entryThread) ++g_foreignCalls;
        return reinterpret_cast<R (*)(A...)>(g_inner.slots[S])(a...);
    }
};

template <int... S>
EngineHostTable NotingTable(const EngineHostTable& inner) {
    g_inner = inner;
    EngineHostTable table = inner;
    ((table.slots[S] = inner.slots[S] ? reinterpret_cast<EngineHostTable::Slot>(
                                            &Noting<S, typename EngineHostSlotType<S>::Fn>::Call)
                                      : nullptr),
     ...);
    return table;
}

EngineHostTable NoteEveryCall(const EngineHostTable& inner) {
    return NotingTable<kFetchElement, kFetchElementTransform, kFetchPolygon, kFetchEdgeRef, kFetchEdge, kFetchVertex3D,
                       kFetchPolygonNormal, kTransformPoint, kTransformVector, kCountSelectableElements,
                       kCountRenderElements, kCountMaterials, kCountLights, kFetchLightParams, kCountTextures,
                       kFetchTexture, kFetchView, kFetchRenderSettings, kQueryShadowBodies, kFetchElementBounds,
                       kFetchPolygonBounds, kFetchProjectedVertex, kFetchLight, kFetchDepthRange,
                       kViewTransformPerspective, kUnprojectPerspective, kModelToEye, kEyeToModel,
                       kViewTransformPanorama, kUnprojectPanorama, kUnprojectParallel, kFetchMaterial, kSampleTexture,
                       kEvaluateSurfaceShader, kReportElementVisibility, kLoadTexture, kRegisterVisibilityCallback,
                       kRowsDone, kFetchViewWindow>(inner);
}

int ThreadsOfProcess() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int n = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        n += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return n;
}

struct ThreadCase {
    const char* name;
    bench::BenchVariant variant;
    bool strip;
    std::function<void(host::EngineHost&)> fault;  // once the host's job has begun
    int16_t result;
};

struct Drawn {
    int16_t result;
    std::vector<uint8_t> rgb;
};

Drawn Draw(const ThreadCase& c, const char* threads, bool workersAlways = true, int width = 320) {
    SetEnvironmentVariableA("DEPTHPAINT_THREADS", threads);
    // The scene is small enough for a test, too small for the workers to pay for their start.
    SetEnvironmentVariableA("DEPTHPAINT_WORKERS_ALWAYS", workersAlways ? "1" : nullptr);
    host::Scene scene = bench::MakeBenchScene(3000, width, width * 3 / 4, 2, c.variant);  // large enough to be split
    if (c.strip) scene.camera.kind = host::ViewKind::Panorama;
    host::EngineHost h(scene);
    RenderRequest request;
    request.jobContext = 1;
    request.image = h.ImageHandle();
    if (c.strip) {
        h.BeginStripJob();
        request.stripMode = true;
        request.width = h.Image().Width(), request.height = h.Image().Height();
        request.firstRow = 0, request.lastRow = request.height - 1;
        request.depthRange = h.StripDepthRange();
    } else {
        h.BeginImageJob();
    }
    if (c.fault) c.fault(h);
    const EngineHostTable table = NoteEveryCall(h.Table());
    g_entryThread = GetCurrentThreadId();
    g_calls = g_foreignCalls = 0;
    const int blocks = bmManager::LiveBlockCount(), threadsBefore = ThreadsOfProcess();
    SetStatsWanted(true);
    Drawn out{RunRenderJob(table, request, DepthpaintStages()), {}};
    SetStatsWanted(false);
    bmManager::ClearFailures();
    const EngineRenderStats& stats = LastJobStats();
    if (out.result == 0 && !c.fault && workersAlways) {  // a failure may leave bands too small to split
        EXPECT_EQ(stats.threads, std::atoi(threads)) << "threads the job worked with";
    }
    for (int t = 0; t < kStatMostThreads; ++t) {  // each thread's time lies within the shared rounds'
        if (t < stats.threads) {
            EXPECT_LE(stats.busySeconds[t], stats.sharedSeconds) << "thread " << t;
        } else {
            EXPECT_EQ(stats.busySeconds[t], 0) << "thread " << t;
        }
    }
    if (stats.threads > 1) {
        EXPECT_GT(stats.sharedSeconds, 0);
    }
    EXPECT_EQ(bmManager::LiveBlockCount(), blocks);
    EXPECT_EQ(ThreadsOfProcess(), threadsBefore) << "a worker outlived the job";
    EXPECT_GT(g_calls.load(), 0);
    EXPECT_EQ(g_foreignCalls.load(), 0) << "of " << g_calls.load() << " host calls";
    out.rgb = h.Image().Rgb();
    return out;
}

TEST(JobThreads, HostCallsStayOnTheEntrysThreadAndNoWorkerOutlivesTheJob) {
    bench::BenchVariant shadows, panes;
    shadows.shadows = true;
    panes.panes = true;
    const ThreadCase cases[] = {
        {"plain", {}, false, nullptr, 0},
        {"shadows", shadows, false, nullptr, 0},
        {"panes", panes, false, nullptr, 0},
        {"panorama strip", shadows, true, nullptr, 0},
        {"polygon fetches fail from the 500th on", {}, false,
         [](host::EngineHost& h) { h.FailSlot(kFetchPolygon, -1, 500); }, 0},
        {"a block refused among the fragment pages", panes, false,
         [](host::EngineHost&) { bmManager::FailAllocationsAbove(200000); }, 0},
        {"the shadow bodies refused", shadows, false, [](host::EngineHost& h) { h.AnswerRegistration(5); }, -1111},
    };
    for (const ThreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn plain = Draw(c, "1");
        EXPECT_EQ(plain.result, c.result);
        for (const char* threads : {"2", "8"}) {
            SCOPED_TRACE(std::string(threads) + " threads");
            const Drawn drawn = Draw(c, threads);
            EXPECT_EQ(drawn.result, c.result);
            EXPECT_TRUE(drawn.rgb == plain.rgb);
        }
    }
    SetEnvironmentVariableA("DEPTHPAINT_THREADS", nullptr);
    SetEnvironmentVariableA("DEPTHPAINT_WORKERS_ALWAYS", nullptr);
}

// Polygons on which more than two edges meet on a row (a comb, a five-pointed star crossing
// itself, a loop whose two leftmost edges cross exactly on the sub-row where the slices of 2, 3
// and 8 threads begin), each over many slices of the band, in a parallel view and in
// perspective: a slice that takes a polygon up below its top must meet its edges in the order
// a scan from the top gives them (the row before decides between equal columns, and the
// leftmost edge is the end every span of the row is interpolated from), so that every thread
// count draws the same pixels.
TEST(JobThreads, PolygonsWhoseEdgesMeetOnARowDrawTheSameAtEveryThreadCount) {
    host::Scene scene = FloorScene(128, 128);  // sample (j, i) at model (j - 64, 64 - i): exact columns
    scene.settings.supersampling = 2;
    host::SceneLight light;
    light.position = {10, 20, 30};
    light.attenuation = 1;
    scene.lights.push_back(light);
    host::SceneBody crossing;  // edges 1 and 5 cross at model (-24, 0), sub-row 128
    crossing.vertices = {{-4, 20, 5},  {-44, -20, 5}, {56, -36, 5}, {56, 40, 5},
                         {-44, 20, 5}, {-4, -20, 9},  {36, -20, 5}, {36, 20, 5}};
    crossing.faces = {{0, 1, 2, 3, 4, 5, 6, 7}};
    crossing.closed = false;
    scene.bodies.push_back(crossing);
    host::SceneBody comb;  // teeth pointing down, across most rows
    comb.vertices = {{-70, 50, 1}, {-70, -50, 1}};
    for (int x = -60; x <= 70; x += 10) comb.vertices.push_back({double(x), x % 20 == 0 ? -50.0 : -5.0 + x / 10.0, 1});
    comb.vertices.push_back({70, 50, 1});
    comb.faces = {{}};
    for (int v = 0; v < static_cast<int>(comb.vertices.size()); ++v) comb.faces[0].push_back(v);
    comb.closed = false;
    host::SceneBody star;  // its centre is wound twice
    for (int k = 0; k < 5; ++k) {
        const double angle = 1.5707963 + k * 4 * 3.14159265 / 5;
        star.vertices.push_back({55 * std::cos(angle), 55 * std::sin(angle), 2});
    }
    star.faces = {{0, 1, 2, 3, 4}};
    star.closed = false;
    scene.bodies.push_back(comb);
    scene.bodies.push_back(star);
    SetEnvironmentVariableA("DEPTHPAINT_WORKERS_ALWAYS", "1");
    for (const bool perspective : {false, true}) {
        SCOPED_TRACE(perspective ? "perspective" : "parallel");
        if (perspective) scene.camera.kind = host::ViewKind::Perspective, scene.camera.eye = {5, -20, 80};
        SetEnvironmentVariableA("DEPTHPAINT_THREADS", "1");
        const Rendered plain = RenderInProcess(scene);
        ASSERT_EQ(plain.result, 0);
        for (const char* threads : {"2", "3", "8"}) {
            SCOPED_TRACE(std::string(threads) + " threads");
            SetEnvironmentVariableA("DEPTHPAINT_THREADS", threads);
            const Rendered drawn = RenderInProcess(scene);
            EXPECT_EQ(drawn.result, 0);
            EXPECT_TRUE(drawn.rgb == plain.rgb);
        }
    }
    SetEnvironmentVariableA("DEPTHPAINT_THREADS", nullptr);
    SetEnvironmentVariableA("DEPTHPAINT_WORKERS_ALWAYS", nullptr);
}

// Left to itself the job starts only the workers that pay for their start: none for a small
// image, more for a larger one, never more than it may have; the image stays the same.
TEST(JobThreads, OnlyWorkThatPaysForThemStartsWorkers) {
    const ThreadCase plain{"plain", {}, false, nullptr, 0};
    const Drawn one = Draw(plain, "1", false, 64);
    EXPECT_EQ(Draw(plain, "8", false, 64).rgb, one.rgb);
    EXPECT_EQ(LastJobStats().threads, 1) << "a 64 x 48 image starts no worker";
    const Drawn large = Draw(plain, "8", false, 640);
    EXPECT_GT(LastJobStats().threads, 1) << "a 640 x 480 image at l = 2 shares its work";
    EXPECT_LE(LastJobStats().threads, 8);
    EXPECT_EQ(large.rgb, Draw(plain, "1", false, 640).rgb);
    SetEnvironmentVariableA("DEPTHPAINT_THREADS", nullptr);
}

// The threads' memory comes out of the job's budget: a budget that can't spare it and keep
// three quarters for the bands runs the job on the host's thread alone, with the same image.
TEST(JobThreads, ABudgetThatCantSpareTheThreadsMemoryRunsTheJobOnOneThread) {
    const ThreadCase plain{"plain", {}, false, nullptr, 0};
    const struct {
        const char* physicalMemory;
        bool threads;
    } cases[] = {{"100000000", false}, {"2000000000", true}};  // budgets of 25 MB and 500 MB
    const Drawn one = Draw(plain, "1", false, 640);
    for (const auto& c : cases) {
        SetEnvironmentVariableA("ENGINE_PHYSICAL_MEMORY", c.physicalMemory);
        EXPECT_EQ(Draw(plain, "8", false, 640).rgb, one.rgb) << c.physicalMemory;
        EXPECT_EQ(LastJobStats().threads > 1, c.threads) << c.physicalMemory;
    }
    SetEnvironmentVariableA("ENGINE_PHYSICAL_MEMORY", nullptr);
    SetEnvironmentVariableA("DEPTHPAINT_THREADS", nullptr);
}

// The n-th thread starts while the share it takes off the others, W / (n (n - 1)), is at
// least a worker's start.
TEST(JobThreads, ThreadsThatPay) {
    const int64_t start = kWorkerStartSubPixels;
    const struct {
        int64_t subPixels;
        int most, threads;
    } cases[] = {{0, 8, 1}, {2 * start - 1, 8, 1}, {2 * start, 8, 2}, {6 * start - 1, 8, 2}, {6 * start, 8, 3},
                 {int64_t{1} << 40, 8, 8}, {int64_t{1} << 40, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ThreadsThatPay(c.subPixels, c.most), c.threads) << c.subPixels << " sub-pixels, at most " << c.most;
}

}  // namespace
