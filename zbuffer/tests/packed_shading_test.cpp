// The colour pass's runs (ShadeRun) against ShadeSample, bit for bit: runs of random samples
// between a row's random ends, of a smooth polygon under the benchmark scene's sun, point lights
// and highlights, shaded through ShadeRun and then one by one (interpolated by SampleOnRow), in
// every case the packed path takes on (on each instruction set) and in those it must leave to
// ShadeSample.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>
#include "BandDriver.h"
#include "BenchScene.h"
#include "JobSetup.h"
#include "LightModel.h"
#include "LightSources.h"
#include "PixelPass.h"
#include "ProjectionSetup.h"
#include "Shading.h"
#include "bmManager.h"
#include "engine/EngineHost.h"

namespace {

// The job's two point lights, repeated as lights 1..n (moved a little each, so that none shades
// exactly like another).
void RepeatPointLights(RenderJob& j, int n) {
    auto* lights = static_cast<LightSource*>(bmManager::AllocBlock((n + 1) * sizeof(LightSource), 0, 0));
    lights[0] = j.lights[0];
    for (int k = 1; k <= n; ++k) {
        lights[k] = j.lights[1 + (k - 1) % 2];
        lights[k].position.x += 0.1 * k;
    }
    FreeLightSources(j);
    j.lights = lights, j.lightCount = n;
}

struct PackedCase {
    const char* name;
    std::function<void(RenderJob&)> change;
    bool packed;  // whether ShadeRun may take the packed path
};

class PackedShading : public ::testing::Test {
protected:
    host::Scene scene = bench::MakeBenchScene(10000, 64, 48, 1);
    std::unique_ptr<host::EngineHost> host_;
    RenderJob job;
    std::vector<int32_t> counters;
    std::mt19937 random{20261219};

    void SetUp() override {
        host_ = std::make_unique<host::EngineHost>(scene);
        host_->BeginImageJob();
        job.host = &host_->Table();
        job.stages = DepthpaintStages();
        job.request.image = host_->ImageHandle();
        ASSERT_TRUE(ReadSettings(job) && LoadMaterials(job) && ReadView(job) && SetUpProjection(job) &&
                    LoadLightSources(job) && AllocateBands(job));
        ASSERT_TRUE(job.perspective && job.lightCount == 2 && job.sunOn && job.specularOn);
        BeginBand(job, job.firstRow, BandLastRow(job, job.firstRow));
        ASSERT_EQ(job.buffers.counter, nullptr);
        job.passKind = PassKind::kColour;
        job.pass.smoothPolygon = true;
        job.pass.material = 1;
        job.pass.materialRecord = &job.materials[1];
    }
    void TearDown() override {
        job.buffers.counter = nullptr;  // the test's own
        job.buffers.Free();
        FreeLightSources(job);
        bmManager::Free(&job.materials);
    }

    // A row's ends: normals of any length (now and then both too short to be made unit) and
    // surface points around the lights, at view-axis distances that are now and then unusable.
    RunRow RandomEnds() {
        std::uniform_real_distribution<double> unit(-1, 1), length(0.05, 3), distance(0.5, 20);
        const bool tooShort = random() % 20 == 0;  // every normal between the ends
        auto normal = [&] {
            const double n = tooShort ? 1e-13 : length(random);
            return Point3D{unit(random) * n, unit(random) * n, unit(random) * n};
        };
        const Point3D centre = job.lights[1].position;
        auto point = [&] {
            return Point3D{centre.x + 3 * unit(random), centre.y + 3 * unit(random), centre.z + 3 * unit(random)};
        };
        const int unusable = random() % 10;  // a distance of 0, or two too small to divide by
        const double wLeft = unusable == 0 ? 1e-12 : distance(random);
        const double wRight = unusable == 0 ? 2e-12 : unusable == 1 ? 0.0 : distance(random);
        RunRow r{3, true, wLeft, wRight, normal(), normal(), point(), point()};
        return r;
    }
    // A run of distinct sub-pixels anywhere between the ends, the ends themselves included.
    std::vector<RunSample> RandomRun(int length) {
        std::uniform_real_distribution<double> fraction(0, 1);
        std::vector<RunSample> run(length);
        uint32_t v = random() % 97;
        for (RunSample& r : run) {
            r.subPixel = v, v += 1 + random() % 5;
            r.column = static_cast<int32_t>(r.subPixel % job.subWidth);
            r.depth = 0.5 + fraction(random) * 0.4;
            const int kind = random() % 10;
            r.fraction = kind == 0 ? 0.0 : kind == 1 ? 1.0 : fraction(random);
        }
        return run;
    }

    // The whole colour buffer, so that a colour stored where no sample of the run lies shows too.
    std::vector<float> Colours() const { return {job.buffers.colour, job.buffers.colour + 3 * job.buffers.count}; }
    void SpoilColours() { std::fill(job.buffers.colour, job.buffers.colour + 3 * job.buffers.count, -123.0f); }
};

TEST_F(PackedShading, RunsEqualTheSampleBySamplePathBitForBit) {
    using Path = ShadeCache::PackedPath;
    const double inf = std::numeric_limits<double>::infinity();
    const PackedCase cases[] = {
        {"the benchmark's lights", [](RenderJob&) {}, true},
        {"fog", [](RenderJob& j) { j.fogOn = true, j.fogDensity = 0.4; }, true},
        {"attenuation and distance limits",
         [](RenderJob& j) {
             for (int k = 1; k <= 2; ++k)
                 j.lights[k].attenuation = 0.7, j.lights[k].minDistance = 0.4, j.lights[k].maxDistance = 3;
         },
         true},
        {"no camera light", [](RenderJob& j) { std::fill(j.cameraLightColour, j.cameraLightColour + 3, 0.0); }, true},
        {"a polygon that faces away", [](RenderJob& j) { j.pass.reversed = true; }, true},
        {"shininess 1", [](RenderJob& j) { j.materials[1].shininess = 1; }, true},
        {"shininess 7", [](RenderJob& j) { j.materials[1].shininess = 7; }, true},
        {"shininess 1024", [](RenderJob& j) { j.materials[1].shininess = 1024; }, true},
        {"highlights off", [](RenderJob& j) { j.specularOn = false; }, true},
        {"sun off", [](RenderJob& j) { j.sunOn = false; }, true},
        {"emission",
         [](RenderJob& j) { j.materials[1].flags |= kMaterialEmissive, j.materials[1].emissionColour[0] = 0.4f; },
         true},
        {"per-light shadows without a mask", [](RenderJob& j) { j.perLightShadows = true; }, true},
        {"a light that is not finite", [inf](RenderJob& j) { j.lights[2].colour[1] = inf; }, true},
        {"an unusable light", [](RenderJob& j) { j.lights[1].usable = false; }, true},
        {"eight point lights", [](RenderJob& j) { RepeatPointLights(j, 8); }, true},
        {"nine point lights", [](RenderJob& j) { RepeatPointLights(j, 9); }, false},
        {"a light with a radius", [](RenderJob& j) { j.lights[1].radius = 0.5; }, false},
        {"a spot", [](RenderJob& j) { j.lights[2].type = kLightSpot, j.lights[2].cosOuter = 0.2; }, false},
        {"shininess 7.5", [](RenderJob& j) { j.materials[1].shininess = 7.5; }, false},
        {"an unlit material", [](RenderJob& j) { j.materials[1].flags |= kMaterialUnlit; }, false},
        {"a flat polygon", [](RenderJob& j) { j.pass.smoothPolygon = false; }, false},
    };
    const bool fogOn = job.fogOn, sunOn = job.sunOn, specularOn = job.specularOn, perLightShadows = job.perLightShadows;
    const double fogDensity = job.fogDensity;
    const int lightCount = job.lightCount;
    double cameraLight[3];
    std::copy(job.cameraLightColour, job.cameraLightColour + 3, cameraLight);
    for (const PackedCase& c : cases) {
        SCOPED_TRACE(c.name);
        job.fogOn = fogOn, job.fogDensity = fogDensity, job.sunOn = sunOn, job.specularOn = specularOn;
        job.perLightShadows = perLightShadows, job.lightCount = lightCount;
        std::copy(cameraLight, cameraLight + 3, job.cameraLightColour);
        job.pass.reversed = false, job.pass.smoothPolygon = true;
        FreeLightSources(job);
        bmManager::Free(&job.materials);
        ASSERT_TRUE(LoadLightSources(job) && LoadMaterials(job));
        job.pass.materialRecord = &job.materials[1];
        c.change(job);
        for (int round = 0; round < 40; ++round) {
            const RunRow ends = RandomEnds();
            // Full runs, and runs of every length that leaves a short group.
            std::vector<RunSample> run = RandomRun(round % 2 ? kRunLength : 1 + round / 2 % kRunLength);
            // The sun's shadow counters: the sample in shadow or not, lane by lane in every mix.
            counters.assign(static_cast<size_t>(job.subWidth) * job.subHeight, 0);
            for (RunSample& r : run) counters[r.subPixel] = round % 2 ? static_cast<int32_t>(random() % 3) - 1 : 0;
            job.buffers.counter = counters.data();
            const bool smooth = job.pass.smoothPolygon;
            // As ShadeRun chooses for this processor, then on SSE2 whatever the processor has.
            std::vector<std::vector<float>> packed;
            for (const Path path : {Path::kUnknown, Path::kSse2}) {
                if (path == Path::kSse2 && !c.packed) continue;
                job.pass.shadeCache.Reset();
                job.pass.shadeCache.packedPath = path;
                SpoilColours();
                ShadeRun(job, ends, run.data(), static_cast<int>(run.size()), smooth, ShadeSampleOnRow);
                ASSERT_EQ(job.pass.shadeCache.packedPath != Path::kNo, c.packed);
                packed.push_back(Colours());
            }
            SpoilColours();
            job.pass.shadeCache.Reset();
            for (const RunSample& r : run) {
                Point3D normal, point;
                SampleOnRow(ends, r, smooth, normal, point);
                ShadeSample(job, r.subPixel, r.column, ends.row, r.depth, smooth ? &normal : nullptr, &point);
            }
            const std::vector<float> single = Colours();
            for (size_t k = 0; k < packed.size(); ++k)
                ASSERT_EQ(std::memcmp(packed[k].data(), single.data(), single.size() * sizeof(float)), 0)
                    << "round " << round << (k ? ", SSE2" : "");
        }
    }
}

}  // namespace
