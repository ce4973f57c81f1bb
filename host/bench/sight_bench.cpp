// Times "in sight" linking against a model's faces: a scene of TRIANGLES small triangles
// strewn over a 100 m square up to 5 m high, and NODES eyes at 1.6 m, every pair of them
// tested. Prints the time to gather the faces into the tree and to test every pair, and how
// many pairs the faces part. Usage: sight_bench.exe [TRIANGLES] [NODES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include "vr/VrSightLines.h"

using namespace host;

int main(int argc, char** argv) {
    const int triangles = argc > 1 ? std::atoi(argv[1]) : 100000, nodes = argc > 2 ? std::atoi(argv[2]) : 50;
    std::mt19937 random(31);
    std::uniform_real_distribution<double> across(0, 100), up(0, 5), near(-0.3, 0.3);
    Scene model;
    model.materials = {SceneMaterial{}};
    SceneBody body;
    for (int t = 0; t < triangles; ++t) {
        const Vec3 c{across(random), across(random), up(random)};
        for (int k = 0; k < 3; ++k) body.vertices.push_back(c + Vec3{near(random), near(random), near(random)});
        body.faces.push_back({3 * t, 3 * t + 1, 3 * t + 2});
    }
    model.bodies.push_back(body);
    std::vector<Vec3> eyes;
    for (int k = 0; k < nodes; ++k) eyes.push_back({across(random), across(random), 1.6});

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const SightBlockers blockers(model);
    const auto built = Clock::now();
    int parted = 0, pairs = 0;
    for (int a = 0; a < nodes; ++a)
        for (int b = a + 1; b < nodes; ++b, ++pairs) parted += blockers.Blocks(eyes[a], eyes[b]) ? 1 : 0;
    const auto tested = Clock::now();
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    std::printf("%d triangles, %d nodes: tree %.3f s, %d pairs tested in %.3f s (%.1f us a pair), %d parted\n",
                triangles, nodes, seconds(built - start), pairs, seconds(tested - built),
                1e6 * seconds(tested - built) / pairs, parted);
    return 0;
}
