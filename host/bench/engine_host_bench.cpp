// Times the host's fetch and projection operations the way a render pass calls them (element,
// bounds, polygons, edge references, edges, projected vertices) over models of growing size:
// the time per call must not grow with the model. Run by hand: host_engine_bench.exe
// With a scene file it times instead what the host does once per model (reading the model into
// its records) and per job (laying it out and projecting it for the view), the job's part over
// a few jobs: host_engine_bench.exe SCENE.json [JOBS]
#include <windows.h>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include "engine/EngineHost.h"
#include "engine/EngineSceneFile.h"

namespace {

using namespace host;

Scene GridOfSpheres(int count) {
    Scene s;
    s.materials.push_back(SceneMaterial{});
    s.camera.eye = {0, -60, 30};
    s.camera.target = {0, 0, 0};
    for (int i = 0; i < count; ++i)
        s.bodies.push_back(MakeSphere({(i % 32) * 2.5 - 40.0, (i / 32) * 2.5 - 40.0, 1}, 1, 16));
    return s;
}

double Now() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return static_cast<double>(t.QuadPart) / f.QuadPart;
}

// One walk over every element as a pass does; returns the number of host calls made.
long long Walk(const EngineHostTable& t, volatile double& sink) {
    long long calls = 1;
    int n = HostFunction<kCountRenderElements>(t)();
    for (int e = 1; e <= n; ++e) {
        const ElementRecord* r;
        const ElementBounds* b;
        HostFunction<kFetchElement>(t)(&r, e);
        HostFunction<kFetchElementBounds>(t)(&b, e);
        calls += 2;
        for (int p = r->firstPolygon; p <= r->lastPolygon; ++p) {
            const PolygonRecord* poly;
            const PolygonBounds* pb;
            HostFunction<kFetchPolygon>(t)(&poly, p);
            HostFunction<kFetchPolygonBounds>(t)(&pb, p + b->polygonOffset);
            calls += 2;
            for (int j = poly->firstEdgeRef; j <= poly->lastEdgeRef; ++j) {
                const int32_t* ref;
                const EdgeRecord* edge;
                const Point3D* v;
                HostFunction<kFetchEdgeRef>(t)(&ref, j + r->edgeRefOffset);
                HostFunction<kFetchEdge>(t)(&edge, r->firstEdge + std::abs(*ref) - 1);
                HostFunction<kFetchProjectedVertex>(t)(&v, edge->beginVertex + b->vertexOffset, nullptr);
                sink = sink + v->x;  // keeps the fetches from being optimised away
                calls += 3;
            }
        }
    }
    return calls;
}

}  // namespace

int TimeLayout(const char* path, int jobs) {
    Scene scene;
    std::string error;
    if (!ReadSceneFile(path, scene, error)) {
        std::fprintf(stderr, "host_engine_bench: %s\n", error.c_str());
        return 1;
    }
    double start = Now();
    auto host = std::make_unique<EngineHost>(scene);
    const double once = Now() - start;
    host->BeginImageJob();  // the first job may grow the job's lists
    start = Now();
    for (int j = 0; j < jobs; ++j) host->BeginImageJob();
    const double perJob = (Now() - start) / jobs;
    std::printf("%s: %d elements, %d polygons\n", path, host->Model().RenderCount(),
                host->Model().RenderCount() ? host->Model().Element(host->Model().RenderCount())->lastPolygon : 0);
    std::printf("once per model: %.1f ms; per job (lay-out and projection, mean of %d): %.2f ms\n", once * 1000, jobs,
                perJob * 1000);
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 2) return TimeLayout(argv[1], argc >= 3 ? std::max(1, std::atoi(argv[2])) : 10);
    std::printf("%10s %12s %14s %12s\n", "elements", "polygons", "calls/walk", "ns/call");
    for (int count : {16, 256, 2048}) {
        Scene scene = GridOfSpheres(count);
        EngineHost host(scene);
        host.BeginImageJob();
        volatile double sink = 0;
        double start = Now();
        long long calls = 0;
        int walks = 0;
        do {
            calls += Walk(host.Table(), sink);
            ++walks;
        } while (Now() - start < 0.5);
        double ns = (Now() - start) * 1e9 / calls;
        std::printf("%10d %12d %14lld %12.1f\n", count, host.Model().Element(count)->lastPolygon, calls / walks, ns);
    }
    return 0;
}
