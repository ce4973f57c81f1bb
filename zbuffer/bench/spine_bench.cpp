// Times the spine of a render: band buffers, background fill and resolve into a 1920 x 1080
// host image, for l = 1..4, with no element drawn. Prints the best of a few runs of the whole
// job (which allocates and first touches its buffers every time, as every job does), and of
// the fill and resolve alone over buffers that are already in place. Then the whole render of
// a bundled scene (courtyard.json) through the host stand-in, all passes included.
//   build/wine-run.sh build/bin/zbuffer_spine_bench.exe [runs]
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include "BandDriver.h"
#include "ElementPass.h"
#include "JobSetup.h"
#include "ProjectionSetup.h"
#include "JobHost.h"
#include "RenderJob.h"
#include "bmManager.h"
#include "engine/EngineHost.h"
#include "engine/EngineSceneFile.h"

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * (to.QuadPart - from.QuadPart) / frequency.QuadPart;
}

// Fill and resolve of every band of a job whose buffers are allocated once.
double WarmSpine(host::EngineHost& host, int runs) {
    RenderJob job;
    job.host = &host.Table();
    job.request.image = host.ImageHandle();
    if (!ReadSettings(job) || !LoadMaterials(job) || !ReadView(job) || !SetUpProjection(job) || !AllocateBands(job))
        return -1;
    double best = 1e30;
    for (int run = 0; run <= runs; ++run) {  // run 0 touches the pages
        LARGE_INTEGER start, stop;
        QueryPerformanceCounter(&start);
        for (int r = job.firstRow; r <= job.lastRow; r += job.bandRows) {
            BeginBand(job, r, BandLastRow(job, r));
            ResolveBand(job);
        }
        QueryPerformanceCounter(&stop);
        if (run > 0 && Milliseconds(start, stop) < best) best = Milliseconds(start, stop);
    }
    job.buffers.Free();
    bmManager::Free(&job.materials);
    return best;
}

// Best time of the whole render of the scene file, or -1 when it can't be read or rendered.
double SceneRender(const char* path, int runs, host::Scene& scene) {
    std::string error;
    if (!host::ReadSceneFile(path, scene, error)) {
        std::printf("%s\n", error.c_str());
        return -1;
    }
    host::EngineHost host(scene);
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        host.BeginImageJob();
        RenderRequest request;
        request.image = host.ImageHandle();
        LARGE_INTEGER start, stop;
        QueryPerformanceCounter(&start);
        int16_t result = RunRenderJob(host.Table(), request, DepthpaintStages());
        QueryPerformanceCounter(&stop);
        if (result != 0) return -1;
        if (Milliseconds(start, stop) < best) best = Milliseconds(start, stop);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int width = 1920, height = 1080;
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs < 1) runs = 1;
    std::printf("background fill + resolve, %d x %d, best of %d\n", width, height, runs);
    for (int l = 1; l <= 4; ++l) {
        host::Scene empty = JobScene(width, height);
        empty.settings.supersampling = l;
        std::unique_ptr<host::EngineHost> jobHost = MakeJobHost(empty);
        host::EngineHost& host = *jobHost;
        double best = 1e30;
        size_t bands = 0;
        for (int run = 0; run < runs; ++run) {
            RestartJob(host);
            RenderRequest request;
            request.image = host.ImageHandle();
            LARGE_INTEGER start, stop;
            QueryPerformanceCounter(&start);
            int16_t result = RunRenderJob(host.Table(), request, DepthpaintStages());
            QueryPerformanceCounter(&stop);
            if (result != 0) {
                std::printf("l = %d: render failed (%d)\n", l, result);
                return 1;
            }
            double ms = Milliseconds(start, stop);
            if (ms < best) best = ms;
            bands = host.RowsDoneLog().size();
        }
        double warm = WarmSpine(host, runs);
        double subPixels = double(width) * height * l * l;
        std::printf("l = %d  job %7.1f ms %6.1f M sub-pixels/s   fill+resolve %7.1f ms %6.1f M sub-pixels/s  (%zu band%s)\n",
                    l, best, subPixels / (best / 1000) / 1e6, warm, subPixels / (warm / 1000) / 1e6, bands,
                    bands == 1 ? "" : "s");
    }
    host::Scene scene;
    double ms = SceneRender(HOST_SCENES_DIR "/courtyard.json", runs, scene);
    if (ms < 0) {
        std::printf("courtyard.json: render failed\n");
        return 1;
    }
    std::printf("courtyard.json %d x %d, l = %d, all passes: %7.1f ms\n", scene.width, scene.height,
                scene.settings.supersampling, ms);
    return 0;
}
