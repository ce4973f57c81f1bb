// Frame times of the benchmark scene (BenchScene.h) rendered through the Depthpaint module
// loaded the way the host loads it, over the host stand-in: per cell of image size and
// supersampling times triangle count, the median of the timed frames after one warm-up (the
// render job only: the model is laid out and projected before the clock starts), the median of
// the whole jobs as modhost render --stats times them (layout and projection inside), sub-pixels
// per second, bands, the process's peak memory, and one more frame measured by the engine itself
// for the split by pass and by work. Then the bandwidth floor of a band's clear and resolve
// (plain loops over the same bytes), the cost of banding, and the lit-frame floor of the
// 1920 x 1080, l = 3, T = 100k frame (a plain clear, LitFloor.h, a plain resolve) with the
// engine's frame held against it.
//
//   build/wine-run.sh build/bin/zbuffer_render_bench.exe [--frames N] [--cell W H L T]
//       [--variant base|shadows|panes] [--floor] [--bands] [--lit-floor] [--against MODULE]
//       [--threads A,B,...]
// Without --cell every cell of the matrix runs in this process (the peak memory then grows
// over the run); zbuffer/bench/run-render-bench.sh runs each cell in a process of its own.
// --against MODULE renders each cell also with another build of the module (a copy under a
// name of its own, say Depthpaint-before.dll), frame for frame in turn with this one, and
// prints both medians and both best frames with their ratios: on a noisy machine the only fair
// comparison. --threads A,B,... renders each cell at each of those DEPTHPAINT_THREADS counts in
// turn, frame for frame, and prints each count's median and best job and its passes (clear,
// depth, shadow, colour and resolve of a measured frame) against the first count's.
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
    bool Bind(const host::EngineHost& h, const std::string& module = ModuleBesideUs("Depthpaint.dll")) {
        std::string error;
        if (!session.Load(module, error) || !session.Bind(h.Table(), error)) {
            std::printf("engine: %s\n", error.c_str());
            return false;
        }
        return true;
    }
};

// One render job's milliseconds; -1 when it fails. `job` receives the whole job as modhost
// render --stats times it: the host's layout and projection of the model inside.
double Frame(host::EngineHost& h, Engine& engine, double* job = nullptr) {
    const double begin = Now();
    h.BeginImageJob();
    double start = Now();
    int16_t result = engine.session.RenderImage(1, h.ImageHandle());
    double stop = Now();
    if (job) *job = result == 0 ? 1000 * (stop - begin) : -1;
    return result == 0 ? 1000 * (stop - start) : -1;
}

double Median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Median of `frames` render jobs after a warm-up, in milliseconds; -1 when a job fails.
// `job` receives the median of the whole jobs (Frame).
double MedianFrame(host::EngineHost& h, Engine& engine, int frames, int* bands, double* job) {
    std::vector<double> ms, jobs;
    for (int f = 0; f <= frames; ++f) {
        double whole = 0;
        const double frame = Frame(h, engine, &whole);
        if (frame < 0) return -1;
        if (f > 0) ms.push_back(frame), jobs.push_back(whole);
    }
    *bands = static_cast<int>(h.RowsDoneLog().size());
    *job = Median(jobs);
    return Median(ms);
}

// This module and another build of it in turn, frame for frame, after a warm-up of each: the
// medians and the best frames (noise only ever adds time).
void AgainstOtherModule(const Cell& c, host::EngineHost& h, Engine& engine, const std::string& module, int frames) {
    Engine other;
    const bool beside = module.find_first_of("\\/:") == std::string::npos;
    if (!other.Bind(h, beside ? ModuleBesideUs(module.c_str()) : module)) return;
    other.session.RenderStats(false);
    std::vector<double> ours, theirs;
    for (int f = 0; f <= frames; ++f) {  // which one goes first changes every round
        const bool oursFirst = f % 2 == 0;
        const double first = Frame(h, oursFirst ? engine : other), second = Frame(h, oursFirst ? other : engine);
        if (first < 0 || second < 0) return;
        if (f > 0) ours.push_back(oursFirst ? first : second), theirs.push_back(oursFirst ? second : first);
    }
    const double a = Median(ours), b = Median(theirs);
    const double bestA = *std::min_element(ours.begin(), ours.end());
    const double bestB = *std::min_element(theirs.begin(), theirs.end());
    std::printf("  in turn with %s (%dx%d l=%d T=%lld): median %.1f against %.1f ms/frame, this one %.3f x that; "
                "best %.1f against %.1f, %.3f x\n",
                module.c_str(), c.width, c.height, c.l, static_cast<long long>(c.triangles), a, b, a / b, bestA, bestB,
                bestA / bestB);
}

// Milliseconds of the passes (every phase of the bands) of a measured frame.
double PassesMs(const EngineRenderStats& s) {
    double sum = 0;
    for (double t : s.phaseSeconds) sum += t;
    return 1000 * sum;
}

void SetThreads(int n) { SetEnvironmentVariableA("DEPTHPAINT_THREADS", std::to_string(n).c_str()); }

// The cell at each thread count in turn, frame for frame after a warm-up, then one measured
// frame per count for its passes.
void AgainstThreadCounts(const Cell& c, host::EngineHost& h, Engine& engine, const std::vector<int>& counts,
                         int frames) {
    std::vector<std::vector<double>> ms(counts.size());
    for (int f = 0; f <= frames; ++f)
        for (size_t k = 0; k < counts.size(); ++k) {
            const size_t at = (k + f) % counts.size();  // which count goes first changes every round
            SetThreads(counts[at]);
            const double frame = Frame(h, engine);
            if (frame < 0) return;
            if (f > 0) ms[at].push_back(frame);
        }
    std::vector<double> passes(counts.size(), 0);
    for (size_t k = 0; k < counts.size(); ++k) {
        SetThreads(counts[k]);
        engine.session.RenderStats(true);
        Frame(h, engine);
        const EngineRenderStats* stats = engine.session.RenderStats(false);
        passes[k] = stats ? PassesMs(*stats) : 0;
        const double median = Median(ms[k]), best = *std::min_element(ms[k].begin(), ms[k].end());
        std::printf("  %2d thread%s (%dx%d l=%d T=%lld): job median %.1f ms (%.2f x %d thread%s), best %.1f; "
                    "passes %.1f ms (%.2f x)\n",
                    counts[k], counts[k] == 1 ? " " : "s", c.width, c.height, c.l, static_cast<long long>(c.triangles),
                    median, Median(ms[0]) / median, counts[0], counts[0] == 1 ? "" : "s", best, passes[k],
                    passes[k] > 0 ? passes[0] / passes[k] : 0);
        if (stats) host::PrintRenderStats(*stats);
    }
    SetEnvironmentVariableA("DEPTHPAINT_THREADS", nullptr);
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

bool RunCell(const Cell& c, int frames, const std::string& variant, const std::string& against,
             const std::vector<int>& threads) {
    host::Scene scene = bench::MakeBenchScene(c.triangles, c.width, c.height, c.l, VariantNamed(variant));
    host::EngineHost h(scene);
    Engine engine;
    if (!engine.Bind(h)) return false;
    engine.session.RenderStats(false);
    int bands = 0;
    double job = 0;
    double ms = MedianFrame(h, engine, frames, &bands, &job);
    if (ms < 0) {
        std::printf("%dx%d l=%d T=%lld: the render failed\n", c.width, c.height, c.l, static_cast<long long>(c.triangles));
        return false;
    }
    double subPixels = double(c.width) * c.height * c.l * c.l;
    std::printf("%4dx%-4d l=%d %-7s T=%7lld: %8.1f ms/frame  %6.1f M sub-pixels/s  %d band%s  peak %.0f MB\n",
                c.width, c.height, c.l, variant.c_str(), static_cast<long long>(bench::BenchTriangles(c.triangles)), ms,
                subPixels / (ms / 1000) / 1e6, bands, bands == 1 ? "" : "s", PeakMegabytes());
    std::printf("  whole job %.1f ms/frame (median; the host's layout and projection inside, as modhost render --stats "
                "times it)\n", job);
    engine.session.RenderStats(true);
    h.BeginImageJob();
    double start = Now();
    engine.session.RenderImage(1, h.ImageHandle());
    double measured = 1000 * (Now() - start);
    const EngineRenderStats* stats = engine.session.RenderStats(false);
    std::printf("  measured frame %.1f ms\n", measured);
    if (stats) {
        host::PrintRenderStats(*stats);
        double passes = 0;
        for (double seconds : stats->phaseSeconds) passes += seconds;
        std::printf("  passes in all %.1f ms\n", 1000 * passes);
        const double ns = FetchNanoseconds(h);
        std::printf("  host fetch calls: %.1f ns each here, so about %.1f ms of the frame (inside the work above)\n", ns,
                    stats->hostFetches * ns / 1e6);
    }
    if (!against.empty()) AgainstOtherModule(c, h, engine, against, frames);
    if (!threads.empty()) AgainstThreadCounts(c, h, engine, threads, frames);
    std::fflush(stdout);
    return true;
}

// Plain clear and box-filter resolve of 1920 x 1080 x 9 sub-pixels of 20 bytes (a double depth
// and three float channels), the floor the engine's band clear and resolve are held against.
struct PlainFrame {
    static constexpr int kWidth = 1920, kHeight = 1080, kL = 3, kSubWidth = kWidth * kL;
    static constexpr size_t kSamples = size_t(kSubWidth) * kHeight * kL;
    std::vector<double> depth = std::vector<double>(kSamples);
    std::vector<float> colour = std::vector<float>(3 * kSamples);
    std::vector<uint32_t> image = std::vector<uint32_t>(size_t(kWidth) * kHeight);

    void Clear() {
        std::fill(depth.begin(), depth.end(), 1e7);
        for (size_t i = 0; i < kSamples; ++i) colour[3 * i] = 0.55f, colour[3 * i + 1] = 0.6f, colour[3 * i + 2] = 0.7f;
    }
    void Resolve() {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                float sum[3] = {0, 0, 0};
                for (int sy = 0; sy < kL; ++sy) {
                    const float* c = &colour[3 * ((size_t(y) * kL + sy) * kSubWidth + size_t(x) * kL)];
                    for (int k = 0; k < 3 * kL; ++k) sum[k % 3] += c[k];
                }
                uint32_t p = 0;
                for (int k = 0; k < 3; ++k) p |= uint32_t(sum[k] * (255.0f / 9)) << (8 * (k + 1));
                image[size_t(y) * kWidth + x] = p;
            }
    }
};

// The engine's own band clear (with the background fill) and resolve over the benchmark
// scene's 1920 x 1080, l = 3 job, with the buffers allocated once and touched before the
// clock starts, against the plain loops over the same bytes. The two alternate round by round,
// so that both see the same machine; best of `frames` each. (In a render job the clear also
// pays for the first touch of freshly allocated pages; the job's split shows that.)
void ClearAndResolveAgainstFloor(int frames) {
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
    PlainFrame plain;
    double plainClear = 1e30, plainResolve = 1e30, engineClear = 1e30, engineResolve = 1e30;
    for (int f = 0; f <= frames; ++f) {
        const double t0 = Now();
        plain.Clear();
        const double t1 = Now();
        plain.Resolve();
        const double t2 = Now();
        double clear = 0, resolve = 0;
        for (int r = job.firstRow; r <= job.lastRow; r += job.bandRows) {
            // As after a depth pass that wrote everywhere: the clear does all of its work, as a
            // job's first clear does, not only the tiles written since the last one.
            job.buffers.tiles.TouchAll();
            const double e0 = Now();
            BeginBand(job, r, BandLastRow(job, r));
            const double e1 = Now();
            ResolveBand(job);
            clear += e1 - e0, resolve += Now() - e1;
        }
        if (f == 0) continue;  // the warm-up round
        plainClear = std::min(plainClear, t1 - t0), plainResolve = std::min(plainResolve, t2 - t1);
        engineClear = std::min(engineClear, clear), engineResolve = std::min(engineResolve, resolve);
    }
    std::printf("floor 1920x1080 l=3, 20 bytes per sub-pixel: plain clear %.1f ms, plain resolve %.1f ms (image %u)\n",
                1000 * plainClear, 1000 * plainResolve, plain.image[12345] & 0xFF);
    std::printf("engine 1920x1080 l=3, %d band%s, buffers in place: clear %.1f ms, resolve %.1f ms = %.2f x the floor "
                "(best of %d, alternating)\n",
                job.nBands, job.nBands == 1 ? "" : "s", 1000 * engineClear, 1000 * engineResolve,
                (engineClear + engineResolve) / (plainClear + plainResolve), frames);
    job.buffers.Free();
    bmManager::Free(&job.materials);
}

// The engine's 1920 x 1080, l = 3, T = 100k frame against the lit-frame floor: a plain clear,
// the frame's visible sub-pixels lit once by a plain loop (LitFloor.h), and a plain resolve.
// Engine frames and floor runs alternate, so that both see the same machine; best of `frames`
// each. The lighting alone is printed too, with and without pow.
void LitFrameFloor(int frames) {
    host::Scene scene = bench::MakeBenchScene(100000, 1920, 1080, 3);
    host::EngineHost h(scene);
    Engine engine;
    if (!engine.Bind(h)) return;
    engine.session.RenderStats(true);
    h.BeginImageJob();
    engine.session.RenderImage(1, h.ImageHandle());
    const EngineRenderStats* stats = engine.session.RenderStats(false);
    const long long shaded = stats ? static_cast<long long>(stats->samplesShaded) : -1;
    const bench::LitSamples samples = bench::VisibleSamples(scene, 3);
    std::vector<float> colour;
    PlainFrame plain;
    double frame = 1e30, clear = 1e30, lighting = 1e30, resolve = 1e30, withPow = 1e30;
    for (int f = 0; f <= frames; ++f) {
        h.BeginImageJob();
        const double t0 = Now();
        if (engine.session.RenderImage(1, h.ImageHandle()) != 0) return;
        const double t1 = Now();
        plain.Clear();
        const double t2 = Now();
        bench::LightSamples(scene, samples, colour, bench::Power::kLikeTheEngine);
        const double t3 = Now();
        plain.Resolve();
        const double t4 = Now();
        bench::LightSamples(scene, samples, colour, bench::Power::kPow);
        const double t5 = Now();
        if (f == 0) continue;  // the warm-up
        frame = std::min(frame, t1 - t0), clear = std::min(clear, t2 - t1), lighting = std::min(lighting, t3 - t2);
        resolve = std::min(resolve, t4 - t3), withPow = std::min(withPow, t5 - t4);
    }
    const double floor = clear + lighting + resolve;
    std::printf("lit floor 1920x1080 l=3 T=100k (best of %d, alternating): plain clear %.1f + %zu visible sub-pixels lit "
                "%.1f (colour %.3f; %.1f with pow) + plain resolve %.1f = %.1f ms\n",
                frames, 1000 * clear, samples.sphere.size(), 1000 * lighting,
                colour.empty() ? 0.0 : colour[colour.size() / 2], 1000 * withPow, 1000 * resolve, 1000 * floor);
    std::printf("  engine frame %.1f ms (%lld samples shaded) = %.2f x the lit-frame floor, %.2f x the lighting alone\n",
                1000 * frame, shaded, frame / floor, frame / lighting);
}

// The same frame in one band and in as many bands as a small memory figure forces, one frame
// of each in turn (after a warm-up of each), so that a noisy stretch hits all of them alike.
void BandingCost(int frames) {
    host::Scene scene = bench::MakeBenchScene(100000, 1920, 1080, 3);
    host::EngineHost h(scene);
    Engine engine;
    if (!engine.Bind(h)) return;
    const char* const memory[] = {nullptr, "40000000", "8000000"};
    std::vector<double> ms[3];
    int bands[3] = {};
    for (int f = 0; f <= frames; ++f)
        for (int k = 0; k < 3; ++k) {
            SetEnvironmentVariableA(ENGINE_PHYSICAL_MEMORY_VARIABLE, memory[k]);
            const double frame = Frame(h, engine);
            if (frame < 0) return;
            if (f > 0) ms[k].push_back(frame);
            bands[k] = static_cast<int>(h.RowsDoneLog().size());
        }
    for (int k = 0; k < 3; ++k) {
        std::printf("banding 1920x1080 l=3 T=100k: %3d band%s %8.1f ms/frame (%+.1f %%)\n", bands[k],
                    bands[k] == 1 ? " " : "s", Median(ms[k]), 100 * (Median(ms[k]) / Median(ms[0]) - 1));
        SetEnvironmentVariableA(ENGINE_PHYSICAL_MEMORY_VARIABLE, memory[k]);
        engine.session.RenderStats(true);
        Frame(h, engine);
        if (const EngineRenderStats* stats = engine.session.RenderStats(false)) host::PrintRenderStats(*stats);
    }
    SetEnvironmentVariableA(ENGINE_PHYSICAL_MEMORY_VARIABLE, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 3;
    std::string variant = "base", against;
    std::vector<Cell> cells;
    std::vector<int> threads;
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
        else if (a == "--against" && i + 1 < argc) against = argv[++i];
        else if (a == "--threads" && i + 1 < argc) {
            for (const char* p = argv[++i]; *p;) {
                char* end = nullptr;
                const long n = std::strtol(p, &end, 10);
                if (end == p || n < 1) break;
                threads.push_back(static_cast<int>(n));
                p = *end == ',' ? end + 1 : end;
            }
        } else {
            std::printf("usage: zbuffer_render_bench [--frames N] [--cell W H L T] [--variant base|shadows|panes] "
                        "[--floor] [--bands] [--lit-floor] [--against MODULE] [--threads A,B,...]\n");
            return 2;
        }
    }
    if (cells.empty() && !floor && !banding && !litFloor) {
        floor = litFloor = true;
        for (Cell size : {Cell{640, 480, 1, 0}, Cell{1280, 960, 2, 0}, Cell{1920, 1080, 3, 0}})
            for (int64_t t : {10000, 100000, 1000000}) cells.push_back({size.width, size.height, size.l, t});
    }
    for (const Cell& c : cells)
        if (!RunCell(c, frames, variant, against, threads)) return 1;
    if (floor) ClearAndResolveAgainstFloor(frames);
    if (banding) BandingCost(frames);
    if (litFloor) LitFrameFloor(frames);
    return 0;
}
