// Times the host's fetch and projection operations the way a render pass calls them (element,
// bounds, polygons, edge references, edges, projected vertices) over models of growing size:
// the time per call must not grow with the model. Run by hand: host_engine_bench.exe
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include "engine/EngineHost.h"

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

int main() {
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
