// Writes the benchmark scene (BenchScene.h) as a scene file for modhost render:
//   build/wine-run.sh build/bin/zbuffer_bench_scene.exe OUT.json T [WIDTH HEIGHT L] [base|shadows|panes]
// The spheres' mesh goes to OUT.obj beside it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include "BenchScene.h"

// Turns the arguments into one scene, written by a single call, and returns 2 for bad arguments or
// 1 when the writing fails. Text that isn't a number comes out of the parsing as 0, so the range
// check turns it away before a scene is built.
int main(int argc, char** argv) {
    // The size and l come together or not at all, and a variant needs them before it: "OUT.json
    // 1000 panes" makes argc 4 and gets the usage line.
    if (argc != 3 && argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: zbuffer_bench_scene OUT.json T [WIDTH HEIGHT L] [base|shadows|panes]\n");
        return 2;
    }
    const long long t = std::atoll(argv[2]);
    const int width = argc > 3 ? std::atoi(argv[3]) : 640, height = argc > 3 ? std::atoi(argv[4]) : 480,
              l = argc > 3 ? std::atoi(argv[5]) : 1;
    const std::string variant = argc > 6 ? argv[6] : "base";
    if (t < 1 || width < 1 || width > 4088 || height < 1 || l < 1 || l > 16 ||
        (variant != "base" && variant != "shadows" && variant != "panes")) {
        std::fprintf(stderr, "zbuffer_bench_scene: T >= 1, WIDTH 1..4088, HEIGHT >= 1, L 1..16, base|shadows|panes\n");
        return 2;
    }
    bench::BenchVariant v;
    v.shadows = variant == "shadows";
    v.panes = variant == "panes";
    std::string error;
    if (!bench::WriteBenchScene(bench::MakeBenchScene(t, width, height, l, v), argv[1], error)) {
        std::fprintf(stderr, "zbuffer_bench_scene: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %lld triangles, %d x %d, l = %d, %s\n", argv[1], static_cast<long long>(bench::BenchTriangles(t)),
                width, height, l, variant.c_str());
    return 0;
}
