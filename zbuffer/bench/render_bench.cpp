// Frame times of the benchmark scene (BenchScene.h) rendered through the Depthpaint module
// loaded the way the host loads it, over the host stand-in: per cell of image size and
// supersampling times triangle count, the median of the timed frames after one warm-up (the
// render job only: the model is laid out and projected before the clock starts), sub-pixels per
// second, bands, the process's peak memory, and one more frame measured by the engine itself
// for the split by pass and by work. Then the bandwidth floor of a band's clear and resolve
// (plain loops over the same bytes), the cost of banding, and the lit-frame floor of the
// 1920 x 1080, l = 3, T = 100k frame (LitFloor.h) with the engine's frame held against it.
//
//   build/wine-run.sh build/bin/zbuffer_render_bench.exe [--frames N] [--cell W H L T]
//       [--variant base|shadows|panes] [--floor] [--bands] [--lit-floor]
// Without --cell every cell of the matrix runs in this process (the peak memory then grows
// over the run); zbuffer/bench/run-render-bench.sh runs each cell in a process of its own.
#include <windows.h>
#include <psapi.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "BandDriver.h"
#include "BenchScene.h"
#include "JobSetup.h"
#include "LitFloor.h"
#include "ProjectionSetup.h"
#include "RenderJob.h"
#include "bmManager.h"
#include "engine/EngineHost.h"
#include "engine/EngineModuleSession.h"

namespace {

struct Cell {
    int width, height, l;
    int64_t triangles;
};

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / frequency.QuadPart;
}

double PeakMegabytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return counters.PeakWorkingSetSize / 1048576.0;
}

std::string ModuleBesideUs(const char* name) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n);
    size_t slash = p.find_last_of("\\/");
    return (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + name;
}

struct Engine {
    host::EngineModuleSession session;
    bool Bind(const host::EngineHost& h) {
        std::string error;
        if (!session.Load(ModuleBesideUs("Depthpaint.dll"), error) || !session.Bind(h.Table(), error)) {
            std::printf("engine: %s\n", error.c_str());
            return false;
        }
        return true;
    }
};

// Median of `frames` render jobs after a warm-up, in milliseconds; -1 when a job fails.
double MedianFrame(host::EngineHost& h, Engine& engine, int frames, int* bands) {
    std::vector<double> ms;
    for (int f = 0; f <= frames; ++f) {
        h.BeginImageJob();
        double start = Now();
        int16_t result = engine.session.RenderImage(1, h.ImageHandle());
        double stop = Now();
        if (result != 0) return -1;
        if (f > 0) ms.push_back(1000 * (stop - start));
    }
    *bands = static_cast<int>(h.RowsDoneLog().size());
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

bench::BenchVariant VariantNamed(const std::string& name) {
    bench::BenchVariant v;
    v.shadows = name == "shadows";
    v.panes = name == "panes";
    return v;
}

// Nanoseconds of one host fetch as the engine makes it (through the table, record handed out),
// so that the job's count of fetches can be turned into time.
double FetchNanoseconds(const host::EngineHost& h) {
    auto fetch = HostFunction<kFetchPolygon>(h.Table());
    const PolygonRecord* record = nullptr;
    const int calls = 1000000;
    uintptr_t sink = 0;
    double start = Now();
    for (int i = 0; i < calls; ++i) {
        fetch(&record, 1 + (i & 1023));
        sink += reinterpret_cast<uintptr_t>(record);
    }
    double ns = 1e9 * (Now() - start) / calls;
    return sink ? ns : ns;
}

bool RunCell(const Cell& c, int frames, const std::string& variant) {
    host::Scene scene = bench::MakeBenchScene(c.triangles, c.width, c.height, c.l, VariantNamed(variant));
    host::EngineHost h(scene);
    Engine engine;
    if (!engine.Bind(h)) return false;
    engine.session.RenderStats(false);
    int bands = 0;
    double ms = MedianFrame(h, engine, frames, &bands);
    if (ms < 0) {
        std::printf("%dx%d l=%d T=%lld: the render failed\n", c.width, c.height, c.l, static_cast<long long>(c.triangles));
        return false;
    }
    double subPixels = double(c.width) * c.height * c.l * c.l;
    std::printf("%4dx%-4d l=%d %-7s T=%7lld: %8.1f ms/frame  %6.1f M sub-pixels/s  %d band%s  peak %.0f MB\n",
                c.width, c.height, c.l, variant.c_str(), static_cast<long long>(bench::BenchTriangles(c.triangles)), ms,
                subPixels / (ms / 1000) / 1e6, bands, bands == 1 ? "" : "s", PeakMegabytes());
    engine.session.RenderStats(true);
    h.BeginImageJob();
    double start = Now();
    engine.session.RenderImage(1, h.ImageHandle());
    double measured = 1000 * (Now() - start);
    const EngineRenderStats* stats = engine.session.RenderStats(false);
    std::printf("  measured frame %.1f ms\n", measured);
    if (stats) {
        host::PrintRenderStats(*stats);
        const double ns = FetchNanoseconds(h);
        std::printf("  host fetch calls: %.1f ns each here, so about %.1f ms of the frame (inside the work above)\n", ns,
                    stats->hostFetches * ns / 1e6);
    }
    std::fflush(stdout);
    return true;
}

// Plain clear and box-filter resolve of 1920 x 1080 x 9 sub-pixels of 20 bytes (a double depth
// and three float channels), the floor the engine's band clear and resolve are held against.
void BandwidthFloor(int frames) {
    const int width = 1920, height = 1080, l = 3, subWidth = width * l;
    const size_t n = size_t(subWidth) * height * l;
    std::vector<double> depth(n);
    std::vector<float> colour(3 * n);
    std::vector<uint32_t> image(size_t(width) * height);
    double bestClear = 1e30, bestResolve = 1e30;
    for (int f = 0; f <= frames; ++f) {
        double t0 = Now();
        std::fill(depth.begin(), depth.end(), 1e7);
        for (size_t i = 0; i < n; ++i) colour[3 * i] = 0.55f, colour[3 * i + 1] = 0.6f, colour[3 * i + 2] = 0.7f;
        double t1 = Now();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float sum[3] = {0, 0, 0};
                for (int sy = 0; sy < l; ++sy) {
                    const float* c = &colour[3 * ((size_t(y) * l + sy) * subWidth + size_t(x) * l)];
                    for (int k = 0; k < 3 * l; ++k) sum[k % 3] += c[k];
                }
                uint32_t p = 0;
                for (int k = 0; k < 3; ++k) p |= uint32_t(sum[k] * (255.0f / 9)) << (8 * (k + 1));
                image[size_t(y) * width + x] = p;
            }
        double t2 = Now();
        if (f > 0) bestClear = std::min(bestClear, t1 - t0), bestResolve = std::min(bestResolve, t2 - t1);
    }
    std::printf("floor 1920x1080 l=3, 20 bytes per sub-pixel: plain clear %.1f ms, plain resolve %.1f ms (best of %d; image %u)\n",
                1000 * bestClear, 1000 * bestResolve, frames, image[12345] & 0xFF);
}

// The engine's own band clear (with the background fill) and resolve over the benchmark
// scene's 1920 x 1080, l = 3 job, with the buffers allocated once and touched before the
// clock starts: the figures to hold against the floor. (In a render job the clear also pays
// for the first touch of freshly allocated pages; the job's split shows that.)
void EngineClearAndResolve(int frames) {
    host::Scene scene = bench::MakeBenchScene(10000, 1920, 1080, 3);
    host::EngineHost h(scene);
    h.BeginImageJob();
    RenderJob job;
    job.host = &h.Table();
    job.request.image = h.ImageHandle();
    if (!ReadSettings(job) || !LoadMaterials(job) || !ReadView(job) || !SetUpProjection(job) || !AllocateBands(job)) {
        std::printf("engine clear and resolve: the job could not be set up\n");
        return;
    }
    double bestClear = 1e30, bestResolve = 1e30;
    for (int f = 0; f <= frames; ++f) {
        double clear = 0, resolve = 0;
        for (int r = job.firstRow; r <= job.lastRow; r += job.bandRows) {
            double t0 = Now();
            BeginBand(job, r, BandLastRow(job, r));
            double t1 = Now();
            ResolveBand(job);
            double t2 = Now();
            clear += t1 - t0, resolve += t2 - t1;
        }
        if (f > 0) bestClear = std::min(bestClear, clear), bestResolve = std::min(bestResolve, resolve);
    }
    std::printf("engine 1920x1080 l=3, %d band%s, buffers in place: clear %.1f ms, resolve %.1f ms (best of %d)\n",
                job.nBands, job.nBands == 1 ? "" : "s", 1000 * bestClear, 1000 * bestResolve, frames);
    job.buffers.Free();
    bmManager::Free(&job.materials);
}

// The engine's 1920 x 1080, l = 3, T = 100k frame against the lit-frame floor (LitFloor.h):
// the same visible sub-pixels lit by a plain loop, best of `frames`.
void LitFrameFloor(int frames) {
    host::Scene scene = bench::MakeBenchScene(100000, 1920, 1080, 3);
    host::EngineHost h(scene);
    Engine engine;
    if (!engine.Bind(h)) return;
    int bands = 0;
    const double frame = MedianFrame(h, engine, frames, &bands);
    engine.session.RenderStats(true);
    h.BeginImageJob();
    engine.session.RenderImage(1, h.ImageHandle());
    const EngineRenderStats* stats = engine.session.RenderStats(false);
    const long long shaded = stats ? static_cast<long long>(stats->samplesShaded) : -1;
    const bench::LitSamples samples = bench::VisibleSamples(scene, 3);
    std::vector<float> colour;
    auto bestLighting = [&](bench::Power power) {
        double best = 1e30;
        for (int f = 0; f <= frames; ++f) {
            const double start = Now();
            bench::LightSamples(scene, samples, colour, power);
            if (f > 0) best = std::min(best, Now() - start);
        }
        return 1000 * best;
    };
    const double withPow = bestLighting(bench::Power::kPow), floor = bestLighting(bench::Power::kLikeTheEngine);
    std::printf("lit floor 1920x1080 l=3 T=100k: %zu visible sub-pixels lit in %.1f ms (best of %d; colour %.3f; "
                "%.1f ms with pow for the highlights); engine frame %.1f ms (%lld samples shaded) = %.2f x the floor\n",
                samples.sphere.size(), floor, frames, colour.empty() ? 0.0 : colour[colour.size() / 2], withPow, frame,
                shaded, frame / floor);
}

// The same frame in one band and in as many bands as a small memory figure forces.
void BandingCost(int frames) {
    host::Scene scene = bench::MakeBenchScene(100000, 1920, 1080, 3);
    host::EngineHost h(scene);
    Engine engine;
    if (!engine.Bind(h)) return;
    for (const char* memory : {static_cast<const char*>(nullptr), "40000000", "8000000"}) {
        SetEnvironmentVariableA(ENGINE_PHYSICAL_MEMORY_VARIABLE, memory);
        int bands = 0;
        double ms = MedianFrame(h, engine, frames, &bands);
        std::printf("banding 1920x1080 l=3 T=100k: %3d band%s %8.1f ms/frame\n", bands, bands == 1 ? " " : "s", ms);
    }
    SetEnvironmentVariableA(ENGINE_PHYSICAL_MEMORY_VARIABLE, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 3;
    std::string variant = "base";
    std::vector<Cell> cells;
    bool floor = false, banding = false, litFloor = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::max(3, std::atoi(argv[++i]));
        else if (a == "--cell" && i + 4 < argc) {
            Cell c{std::atoi(argv[i + 1]), std::atoi(argv[i + 2]), std::atoi(argv[i + 3]), std::atoll(argv[i + 4])};
            cells.push_back(c);
            i += 4;
        } else if (a == "--variant" && i + 1 < argc) variant = argv[++i];
        else if (a == "--floor") floor = true;
        else if (a == "--bands") banding = true;
        else if (a == "--lit-floor") litFloor = true;
        else {
            std::printf("usage: zbuffer_render_bench [--frames N] [--cell W H L T] [--variant base|shadows|panes] "
                        "[--floor] [--bands] [--lit-floor]\n");
            return 2;
        }
    }
    if (cells.empty() && !floor && !banding && !litFloor) {
        floor = litFloor = true;
        for (Cell size : {Cell{640, 480, 1, 0}, Cell{1280, 960, 2, 0}, Cell{1920, 1080, 3, 0}})
            for (int64_t t : {10000, 100000, 1000000}) cells.push_back({size.width, size.height, size.l, t});
    }
    for (const Cell& c : cells)
        if (!RunCell(c, frames, variant)) return 1;
    if (floor) BandwidthFloor(frames), EngineClearAndResolve(frames);
    if (banding) BandingCost(frames);
    if (litFloor) LitFrameFloor(frames);
    return 0;
}
