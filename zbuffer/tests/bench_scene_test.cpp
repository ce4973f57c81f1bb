// The benchmark scene as a test: its image at 640 x 480, l = 1 with a million triangles shows
// the 216 spheres where a ray through each pixel's sample point meets one of the exact
// spheres; and the scene file its writer makes reads back as the same scene.
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <cstdio>
#include <string>
#include "BenchScene.h"
#include "JobSetup.h"
#include "ProjectionSetup.h"
#include "RenderJob.h"
#include "bmManager.h"
#include "engine/EngineHost.h"
#include "engine/EngineSceneFile.h"

namespace {

// Whether the ray from `eye` along `d` meets one of the exact spheres.
bool RayMeetsSphere(host::Vec3 eye, host::Vec3 d) {
    for (int n = 0; n < bench::kSphereCount; ++n) {
        const host::Vec3 oc = eye - bench::SphereCentre(n);
        const double b = host::Dot(oc, d), c = host::Dot(oc, oc) - bench::kSphereRadius * bench::kSphereRadius;
        if (b * b - c >= 0 && -b + std::sqrt(b * b - c) > 0) return true;
    }
    return false;
}

// The image of the scene's host after a render, as 0xRRGGBB per pixel.
std::vector<uint32_t> Render(host::EngineHost& h) {
    h.BeginImageJob();
    RenderRequest request;
    request.image = h.ImageHandle();
    EXPECT_EQ(RunRenderJob(h.Table(), request, DepthpaintStages()), 0);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h.Image().Height(); ++y)
        for (int x = 0; x < h.Image().Width(); ++x) pixels.push_back(h.Image().RgbAt(x, y));
    return pixels;
}

// The job's own mapping of sub-pixel columns and rows to the host's projected x and y (the
// host's job begun).
Projection JobProjection(host::EngineHost& h) {
    RenderJob job;
    job.host = &h.Table();
    job.request.image = h.ImageHandle();
    EXPECT_TRUE(ReadSettings(job) && LoadMaterials(job) && ReadView(job) && SetUpProjection(job));
    bmManager::Free(&job.materials);
    return job.projection;
}

TEST(BenchScene, MillionTrianglesCoverWhatTheExactSpheresCover) {
    const int width = 640, height = 480;
    host::Scene scene = bench::MakeBenchScene(1000000, width, height, 1);
    ASSERT_EQ(bench::BenchTriangles(1000000), 997920);
    host::Scene empty = scene;
    empty.bodies.clear();
    host::EngineHost background(empty);
    const std::vector<uint32_t> sky = Render(background);
    host::EngineHost h(scene);
    const std::vector<uint32_t> image = Render(h);
    const Projection m = JobProjection(h);
    const host::Projection& view = h.View();
    const host::Vec3 eye = view.EyePoint();
    int differ = 0, covered = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Sample (x, y) lies at the integer sub-pixel coordinate; any depth names the ray.
            const host::Vec3 p = view.EyeToModel(view.ProjectedToEye({m.ProjectedX(x), m.ProjectedY(y), view.EyeDistance()}));
            const bool shown = image[y * width + x] != sky[y * width + x];
            const bool hit = RayMeetsSphere(eye, host::Normalised(p - eye));
            covered += hit;
            differ += shown != hit;
        }
    EXPECT_GT(covered, width * height / 10);  // the spheres fill a good part of the view
    EXPECT_LE(differ, width * height * 5 / 1000) << differ << " pixels differ of " << covered << " covered";
    std::printf("%d of %d pixels covered by the exact spheres, %d differ\n", covered, width * height, differ);
}

TEST(BenchScene, SceneFileReadsBackAsTheScene) {
    for (bench::BenchVariant v : {bench::BenchVariant{}, bench::BenchVariant{true, false}, bench::BenchVariant{false, true}}) {
        SCOPED_TRACE(std::string(v.shadows ? "shadows" : v.panes ? "panes" : "base"));
        const host::Scene made = bench::MakeBenchScene(10000, 320, 200, 2, v);
        char folder[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
        const std::string path = std::string(folder) + "bench_scene_test.json";
        std::string error;
        ASSERT_TRUE(bench::WriteBenchScene(made, path, error)) << error;
        host::Scene read;
        ASSERT_TRUE(host::ReadSceneFile(path, read, error)) << error;
        std::remove(path.c_str());
        std::remove((std::string(folder) + "bench_scene_test.obj").c_str());
        EXPECT_EQ(read.width, 320);
        EXPECT_EQ(read.settings.supersampling, 2);
        EXPECT_EQ(read.settings.transparency, v.panes);
        EXPECT_EQ(read.settings.perLightShadows, v.shadows);
        EXPECT_NEAR(read.camera.fieldOfView, made.camera.fieldOfView, 1e-12);
        EXPECT_EQ(read.lights.size(), 2u);
        ASSERT_EQ(read.materials.size(), made.materials.size());
        ASSERT_EQ(read.bodies.size(), made.bodies.size());
        for (size_t b = 0; b < made.bodies.size(); ++b) {
            const host::SceneBody &x = made.bodies[b], &y = read.bodies[b];
            ASSERT_EQ(x.vertices.size(), y.vertices.size()) << b;
            ASSERT_EQ(x.faces, y.faces) << b;
            EXPECT_EQ(x.material, y.material) << b;
            EXPECT_EQ(x.smooth, y.smooth) << b;
            EXPECT_EQ(x.closed, y.closed) << b;
            for (size_t k = 0; k < x.vertices.size(); ++k)
                EXPECT_NEAR(host::Length(x.vertices[k] - y.vertices[k]), 0, 1e-15) << b << " " << k;
            EXPECT_NEAR(host::Length(x.translation - y.translation), 0, 1e-15) << b;
            EXPECT_DOUBLE_EQ(x.scale, y.scale) << b;
        }
    }
}

}  // namespace
