// The host stand-in driving the real render engine module (Depthpaint.dll beside the tests):
// whole images, forced bands, strips, refusals, and the visibility callback.
#include <gtest/gtest.h>
#include <windows.h>
#include <vector>
#include "NyRoot.h"
#include "engine/EngineHost.h"
#include "engine/EngineModuleSession.h"

namespace host {
namespace {

Scene EmptyCourt(int width, int height) {
    Scene s;
    s.width = width, s.height = height;
    s.backgroundTop = {0.9, 0.2, 0.1};
    s.backgroundBottom = {0.1, 0.3, 0.8};
    s.settings.supersampling = 2;
    s.materials.push_back(SceneMaterial{});
    return s;
}

class EngineRender : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_engine.Load("Depthpaint.dll", error)) << error;
    }
    void TearDown() override { SetEnvironmentVariableA(ENGINE_PHYSICAL_MEMORY_VARIABLE, nullptr); }

    // Every row of first..last is announced exactly once, and nothing else.
    static void ExpectRowsOnce(const EngineHost& host, int first, int last, int width) {
        std::vector<int> seen(host.Image().Height(), 0);
        for (const RowsRect& r : host.RowsDoneLog()) {
            EXPECT_EQ(0, r.left);
            EXPECT_EQ(width, r.right);
            for (int y = r.top; y < r.bottom; ++y)
                if (y >= 0 && y < static_cast<int>(seen.size())) ++seen[y];
        }
        for (int y = 0; y < static_cast<int>(seen.size()); ++y)
            EXPECT_EQ(y >= first && y <= last ? 1 : 0, seen[y]) << "row " << y;
    }

    EngineModuleSession m_engine;
};

// The name and description as the host reads them through interface 204, version 1.
TEST_F(EngineRender, IdentityThroughTheAddOnManagerInterface) {
    EngineIdentity identity;
    std::string error;
    ASSERT_TRUE(m_engine.ReadIdentity(identity, error)) << error;
    EXPECT_EQ("\xE4\xE2\xE8\xE6\xEE\xEA Z-\xE1\xF3\xF4\xE5\xF0\xE0", identity.name);  // Windows-1251
    EXPECT_EQ(0, identity.nameResult);
    EXPECT_EQ(0u, identity.description.find("Rendering Engine that creates images with a Z-buffer algorithm."));
}

TEST_F(EngineRender, WholeImageKeepsTheBackgroundOfAnEmptyScene) {
    Scene scene = EmptyCourt(40, 30);
    EngineHost host(scene);
    std::string error;
    ASSERT_TRUE(m_engine.Bind(host.Table(), error)) << error;
    host.BeginImageJob();
    std::vector<uint8_t> before = host.Image().Rgb();
    int blocks = bmManager::LiveBlockCount();
    ASSERT_EQ(0, m_engine.RenderImage(42, host.ImageHandle()));
    EXPECT_EQ(blocks, bmManager::LiveBlockCount());
    EXPECT_EQ(before, host.Image().Rgb());
    ExpectRowsOnce(host, 0, 29, 40);
    for (int32_t context : host.RowsDoneContexts()) EXPECT_EQ(42, context);
}

// A small physical-memory figure splits the image into balanced bands.
TEST_F(EngineRender, MemoryFigureForcesBands) {
    Scene scene = EmptyCourt(64, 48);
    EngineHost host(scene);
    std::string error;
    ASSERT_TRUE(m_engine.Bind(host.Table(), error)) << error;
    SetEnvironmentVariableA(ENGINE_PHYSICAL_MEMORY_VARIABLE, "400000");
    host.BeginImageJob();
    ASSERT_EQ(0, m_engine.RenderImage(1, host.ImageHandle()));
    EXPECT_GT(host.RowsDoneLog().size(), 1u);
    ExpectRowsOnce(host, 0, 47, 64);
    SetEnvironmentVariableA(ENGINE_PHYSICAL_MEMORY_VARIABLE, "100");
    host.BeginImageJob();
    EXPECT_EQ(-1111, m_engine.RenderImage(1, host.ImageHandle())) << "not one row fits";
    EXPECT_TRUE(host.RowsDoneLog().empty());
}

// A strip job touches only its rows; rows 0..0 only register the visibility callback.
TEST_F(EngineRender, StripRowsAndRegistration) {
    Scene scene = EmptyCourt(90, 20);
    EngineHost host(scene);
    std::string error;
    ASSERT_TRUE(m_engine.Bind(host.Table(), error)) << error;
    host.BeginStripJob();
    ASSERT_EQ(20, host.Image().Width());
    ASSERT_EQ(90, host.Image().Height());
    ASSERT_EQ(0, m_engine.RenderStrip(3, host.ImageHandle(), 20, 90, 10, 49, host.StripDepthRange()));
    ExpectRowsOnce(host, 10, 49, 20);
    EXPECT_EQ(-1111, m_engine.RenderStrip(3, host.ImageHandle(), 20, 90, 10, 90, 1.0)) << "row 90 is past the image";
    host.BeginStripJob();
    EXPECT_EQ(0, m_engine.RenderStrip(3, host.ImageHandle(), 20, 90, 0, 0, 1.0));
    EXPECT_TRUE(host.RowsDoneLog().empty());
    EXPECT_NE(nullptr, host.RegisteredCallback());
}

// A floor round the panorama's axis (the eye above it) is cut by the host into pieces that
// don't go round it, and so are floors that meet the axis: tiles with a corner under the eye
// (a vertex on the axis has no angle and projects to infinity) or an edge under it. The floor
// shows all round the strip, in every column of the panorama's bottom row, whichever way the
// strip is aimed and in bands as whole.
TEST_F(EngineRender, AFloorUnderAPanoramaEyeShowsAllRound) {
    auto tiles = [](std::vector<Vec3> corners, std::vector<std::vector<int>> faces) {
        SceneBody floor;
        floor.vertices = corners;
        floor.faces = faces;
        floor.closed = false;
        return floor;
    };
    const double x = 0.5, y = 0.25;  // under the eye
    const struct {
        const char* name;
        SceneBody floor;
    } cases[] = {
        {"one face round the axis", tiles({{-7, -5, 0}, {9, -6, 0}, {8, 10, 0}, {-6, 7, 0}}, {{0, 1, 2, 3}})},
        {"four tiles with a corner under the eye",
         tiles({{x - 6, y - 6, 0}, {x, y - 6, 0}, {x + 6, y - 6, 0}, {x - 6, y, 0}, {x, y, 0}, {x + 6, y, 0},
                {x - 6, y + 6, 0}, {x, y + 6, 0}, {x + 6, y + 6, 0}},
               {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}})},
        {"two tiles with an edge under the eye",
         tiles({{x - 6, -6, 0}, {x, -6, 0}, {x + 6, -6, 0}, {x + 6, 6, 0}, {x, 6, 0}, {x - 6, 6, 0}},
               {{0, 1, 4, 5}, {1, 2, 3, 4}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = EmptyCourt(120, 40);
        scene.materials[0].colour = {0.2, 0.9, 0.2};
        scene.materials[0].unlit = true;
        scene.bodies.push_back(c.floor);
        scene.camera.kind = ViewKind::Panorama;
        scene.camera.eye = {x, y, 1};
        scene.camera.target = {3, 1, 1};
        EngineHost host(scene);
        std::string error;
        ASSERT_TRUE(m_engine.Bind(host.Table(), error)) << error;
        for (int bands : {1, 4}) {
            host.BeginStripJob();
            EXPECT_EQ(0, host.Model().PolygonsAcrossSeam());
            EXPECT_EQ(0, host.Model().UnprojectableVertices());
            const int rows = host.Image().Height(), size = rows / bands;
            for (int first = 0; first < rows; first += size) {
                host.AimStripAt(first, first + size - 1);
                ASSERT_EQ(0, m_engine.RenderStrip(3, host.ImageHandle(), host.Image().Width(), rows, first,
                                                  first + size - 1, host.StripDepthRange()));
            }
            const int bottom = host.Image().Width() - 1;  // the strip's last column is the panorama's bottom row
            int bare = 0;
            for (int row = 0; row < rows; ++row) {
                const uint8_t* p = host.Image().Pixel(bottom, row);
                bare += !(p[2] > 2 * p[1] && p[2] > 2 * p[3]);
            }
            EXPECT_EQ(0, bare) << "strip rows without floor in " << bands << " bands";
        }
    }
}

// An eye under a roof lies inside the roof's shadow volume: the floor round it is in the roof's
// shadow, seen through a perspective view ahead and down, and all round a panorama (the strip's
// last column is the panorama's bottom row, a ring of floor within the shadow). Each case against
// the same view with the roof casting no shadow.
TEST_F(EngineRender, TheFloorUnderARoofLiesInItsShadowSeenFromUnderIt) {
    auto render = [&](ViewKind kind, bool roofShadow) {
        Scene scene = EmptyCourt(kind == ViewKind::Panorama ? 96 : 64, kind == ViewKind::Panorama ? 32 : 48);
        scene.materials[0].colour = {0.9, 0.9, 0.9};
        scene.ambient = {0.2, 0.2, 0.2};
        scene.sunDirection = Normalised({0.3, 0.2, -0.9});
        scene.settings.shadows = scene.settings.shadowPass = true;
        SceneBody ground = MakeBox({-10, -10, -0.1}, {10, 10, 0});
        ground.castsShadows = false;
        SceneBody roof = MakeBox({-3, -4, 3}, {3, 4, 3.2});
        roof.castsShadows = roofShadow;
        scene.bodies = {ground, roof};
        scene.camera.kind = kind;
        scene.camera.eye = {0, -1, 1.6};
        scene.camera.target = kind == ViewKind::Panorama ? Vec3{0, 2, 1.6} : Vec3{0, 2, 0};
        EngineHost host(scene);
        std::string error;
        EXPECT_TRUE(m_engine.Bind(host.Table(), error)) << error;
        std::vector<int> greens;
        if (kind == ViewKind::Panorama) {
            host.BeginStripJob();
            const int rows = host.Image().Height(), bottom = host.Image().Width() - 1;
            host.AimStripAt(0, rows - 1);
            EXPECT_EQ(0, m_engine.RenderStrip(3, host.ImageHandle(), host.Image().Width(), rows, 0, rows - 1,
                                              host.StripDepthRange()));
            for (int row = 0; row < rows; ++row) greens.push_back(host.Image().Pixel(bottom, row)[2]);
        } else {
            host.BeginImageJob();
            EXPECT_EQ(0, m_engine.RenderImage(1, host.ImageHandle()));
            for (int x = 8; x < 56; x += 8) greens.push_back(host.Image().Pixel(x, 44)[2]);
        }
        return greens;
    };
    for (ViewKind kind : {ViewKind::Perspective, ViewKind::Panorama}) {
        SCOPED_TRACE(kind == ViewKind::Panorama ? "panorama" : "perspective");
        const std::vector<int> shadowed = render(kind, true), lit = render(kind, false);
        ASSERT_EQ(lit.size(), shadowed.size());
        for (size_t i = 0; i < lit.size(); ++i) {
            EXPECT_GT(lit[i], 150) << "sample " << i << " of the floor in the sun";
            EXPECT_LT(shadowed[i], lit[i] / 2) << "sample " << i << " of the floor under the roof";
        }
    }
}

// Refusals of the host reach the caller as -1111 with every block given back.
TEST_F(EngineRender, HostRefusalsFailTheJob) {
    Scene scene = EmptyCourt(32, 24);
    EngineHost host(scene);
    std::string error;
    ASSERT_TRUE(m_engine.Bind(host.Table(), error)) << error;
    int blocks = bmManager::LiveBlockCount();
    host.FailSlot(kCountMaterials, 0);
    host.BeginImageJob();
    EXPECT_EQ(-1111, m_engine.RenderImage(1, host.ImageHandle()));
    host.ClearFailures();
    bmManager::FailNthAllocation(1);  // the material table
    EXPECT_EQ(-1111, m_engine.RenderImage(1, host.ImageHandle()));
    bmManager::ClearFailures();
    EXPECT_EQ(blocks, bmManager::LiveBlockCount());
    EXPECT_TRUE(host.RowsDoneLog().empty());
}

// With shadows the engine registers its visibility query; called back, it reports every
// selectable element once, in order, or fails and reports none.
TEST_F(EngineRender, VisibilityCallbackReportsAllElementsOrNone) {
    Scene scene = EmptyCourt(48, 32);
    scene.camera.eye = {0, -10, 3};
    scene.camera.target = {0, 0, 1};
    scene.settings.shadows = scene.settings.shadowPass = true;
    scene.bodies.push_back(MakeBox({-1, -1, 0}, {1, 1, 2}));
    scene.bodies.push_back(MakeBox({-1, 4, 0}, {1, 5, 1}));  // behind the first, low
    EngineHost host(scene);
    std::string error;
    ASSERT_TRUE(m_engine.Bind(host.Table(), error)) << error;
    host.BeginImageJob();
    ASSERT_EQ(0, m_engine.RenderImage(1, host.ImageHandle()));
    VisibilityCallback query = host.RegisteredCallback();
    ASSERT_NE(nullptr, query);
    int16_t answer = query(48, 32, 0);
    if (answer != 0) {
        EXPECT_EQ(-1111, answer);
        EXPECT_TRUE(host.Reports().empty());
        return;
    }
    ASSERT_EQ(2u, host.Reports().size());
    EXPECT_EQ(1, host.Reports()[0].element);
    EXPECT_EQ(2, host.Reports()[1].element);
    EXPECT_TRUE(host.Reports()[0].visible);
}

}  // namespace
}  // namespace host
