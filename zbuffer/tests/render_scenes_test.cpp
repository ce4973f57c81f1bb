// Depthpaint.dll as the host drives it, over the bundled scenes: every scene matches its
// reference image, shows its bodies, bands, strip pieces and the number of threads don't change
// a pixel, and a full fragment store drops transparent samples without failing the render.
//
// References (zbuffer/tests/references/SCENE.png) are what `modhost render` wrote for each
// scene; `make references` writes them anew, on purpose only. Tolerance: at most 0.5 % of the
// pixels may differ by more than 2 of 255 in a channel, and no channel of any pixel by more
// than 64 (a changed light model or projection moves far more than that).
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include "NyRoot.h"
#include "engine/EngineHost.h"
#include "engine/EngineModuleSession.h"
#include "engine/EngineSceneFile.h"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

using host::EngineHost;
using host::Scene;

const char* const kScenes[] = {"courtyard", "glasshouse", "lamps", "elevation", "panorama", "panes", "mist"};

Scene LoadScene(const std::string& name) {
    Scene scene;
    std::string error;
    EXPECT_TRUE(host::ReadSceneFile(std::string(HOST_SCENES_DIR) + "/" + name + ".json", scene, error)) << error;
    return scene;
}

bool IsPanorama(const Scene& s) { return s.camera.kind == host::ViewKind::Panorama; }

unsigned ProcessorCount() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

class SceneRender : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_engine.Load("Depthpaint.dll", error)) << error;
    }
    void TearDown() override {
        SetMemory(nullptr);
        SetThreads(nullptr);
        SetWorkersAlways(false);
    }
    static void SetMemory(const char* bytes) { SetEnvironmentVariableA(ENGINE_PHYSICAL_MEMORY_VARIABLE, bytes); }
    static void SetThreads(const char* count) { SetEnvironmentVariableA("DEPTHPAINT_THREADS", count); }
    // The workers start whatever the scene's size (else the small ones would start none).
    static void SetWorkersAlways(bool on) { SetEnvironmentVariableA("DEPTHPAINT_WORKERS_ALWAYS", on ? "1" : nullptr); }

    // The scene's whole image (a panorama through the strip entry); empty on failure.
    std::vector<uint8_t> Render(const Scene& scene, size_t* bands = nullptr) {
        EngineHost host(scene);
        std::string error;
        EXPECT_TRUE(m_engine.Bind(host.Table(), error)) << error;
        int blocks = bmManager::LiveBlockCount();
        int16_t result;
        if (IsPanorama(scene)) {
            host.BeginStripJob();
            result = m_engine.RenderStrip(1, host.ImageHandle(), host.Image().Width(), host.Image().Height(), 0,
                                          host.Image().Height() - 1, host.StripDepthRange());
        } else {
            host.BeginImageJob();
            result = m_engine.RenderImage(1, host.ImageHandle());
        }
        EXPECT_EQ(0, result);
        EXPECT_EQ(blocks, bmManager::LiveBlockCount());
        if (bands) *bands = host.RowsDoneLog().size();
        return result == 0 ? host.Image().Rgb() : std::vector<uint8_t>();
    }

    host::EngineModuleSession m_engine;
};

double DifferingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        differing += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return differing * 3.0 / a.size();
}

// The strip's rows run round the eye; the panorama image (as modhost writes it) shows it
// upright, left to right.
std::vector<uint8_t> PanoramaOfStrip(const std::vector<uint8_t>& strip, int stripWidth, int stripHeight) {
    const int w = stripHeight, h = stripWidth;
    std::vector<uint8_t> rgb(strip.size());
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(v) * w + u) * 3 + c] = strip[(static_cast<size_t>(w - 1 - u) * stripWidth + v) * 3 + c];
    return rgb;
}

TEST_F(SceneRender, EveryBundledSceneMatchesItsReference) {
    for (const char* name : kScenes) {
        SCOPED_TRACE(name);
        Scene scene = LoadScene(name);
        std::vector<uint8_t> image = Render(scene);
        int width = scene.width, height = scene.height;
        if (IsPanorama(scene)) image = PanoramaOfStrip(image, scene.height, scene.width);
        const std::string path = std::string(REFERENCES_DIR) + "/" + name + ".png";
        int w = 0, h = 0, channels = 0;
        unsigned char* reference = stbi_load(path.c_str(), &w, &h, &channels, 3);
        ASSERT_NE(reference, nullptr) << path << ": no reference (make references writes them)";
        std::vector<uint8_t> expected(reference, reference + static_cast<size_t>(w) * h * 3);
        stbi_image_free(reference);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        ASSERT_EQ(image.size(), expected.size());
        size_t beyond = 0;
        int largest = 0;
        for (size_t i = 0; i < image.size(); i += 3) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(image[i + c]) - int(expected[i + c])));
            beyond += d > 2;
            largest = std::max(largest, d);
        }
        EXPECT_LE(beyond, image.size() / 3 / 200) << "pixels off by more than 2 of 255";
        EXPECT_LE(largest, 64);
    }
}

// Against the same scene without bodies: a good share of the pixels shows the model.
TEST_F(SceneRender, EveryBundledSceneShowsItsBodies) {
    for (const char* name : kScenes) {
        Scene scene = LoadScene(name);
        std::vector<uint8_t> image = Render(scene);
        scene.bodies.clear();
        std::vector<uint8_t> background = Render(scene);
        EXPECT_GT(DifferingShare(image, background), 0.15) << name;
    }
}

// Small memory figures force many bands; the pixels stay the same. The scenes are drawn
// smaller here, so that the fragment store's pages of a band still hold every transparent
// sample (a full store drops samples, which is the last test's case).
TEST_F(SceneRender, BandsGiveTheSamePixels) {
    for (const char* name : kScenes) {
        Scene scene = LoadScene(name);
        const double shrink = 400.0 / scene.width;
        scene.width = 400;
        scene.height = std::max(1, static_cast<int>(scene.height * shrink));
        size_t oneBand = 0, manyBands = 0;
        std::vector<uint8_t> whole = Render(scene, &oneBand);
        std::vector<uint8_t> banded;
        for (long long memory = 40000000; manyBands < 3 && memory >= 5000000; memory /= 2) {  // at least 3 bands
            SetMemory(std::to_string(memory).c_str());
            banded = Render(scene, &manyBands);
        }
        SetMemory(nullptr);
        EXPECT_EQ(1u, oneBand) << name;
        EXPECT_GE(manyBands, 3u) << name;
        EXPECT_TRUE(whole == banded) << name << ": " << DifferingShare(whole, banded) << " of the pixels differ";
    }
}

// A band far larger than the caches is worked in stripes that reuse the first rows of its
// buffers, and from the second stripe on its depth pass draws near to far: the pixels are those
// of bands small enough to be worked whole, in the model's order.
TEST_F(SceneRender, StripesGiveTheSamePixels) {
    for (const char* name : {"courtyard", "lamps"}) {
        Scene scene = LoadScene(name);
        scene.settings.supersampling = 4;  // about 110 MB of band buffers
        size_t oneBand = 0, manyBands = 0;
        m_engine.RenderStats(true);
        std::vector<uint8_t> striped = Render(scene, &oneBand);
        const EngineRenderStats* stats = m_engine.RenderStats(false);
        ASSERT_NE(stats, nullptr);
        EXPECT_GT(stats->stripesPerBand, 1) << name;
        SetMemory("200000000");  // bands of at most 50 MB, each worked whole
        std::vector<uint8_t> banded = Render(scene, &manyBands);
        SetMemory(nullptr);
        EXPECT_EQ(1u, oneBand) << name;
        EXPECT_GE(manyBands, 2u) << name;
        EXPECT_TRUE(striped == banded) << name << ": " << DifferingShare(striped, banded) << " of the pixels differ";
    }
}

// Every scene at 1 thread (the plain path), 2, 3 and 8 threads and as many as the machine has
// processors: the same pixels bit for bit, whole and (drawn smaller) in bands; the
// single-threaded image is the one the reference test holds against the references.
TEST_F(SceneRender, EveryThreadCountGivesTheSamePixels) {
    const char* const counts[] = {"2", "3", "8", nullptr};
    SetWorkersAlways(true);
    for (const char* name : kScenes) {
        Scene scene = LoadScene(name);
        for (const char* memory : {static_cast<const char*>(nullptr), "20000000"}) {  // one band, then several
            if (memory) {  // drawn smaller, as for the bands' test
                const double shrink = 400.0 / scene.width;
                scene.width = 400;
                scene.height = std::max(1, static_cast<int>(scene.height * shrink));
            }
            SetMemory(memory);
            SetThreads("1");
            size_t bands = 0;
            const std::vector<uint8_t> plain = Render(scene, &bands);
            ASSERT_FALSE(plain.empty()) << name;
            for (const char* threads : counts) {
                SCOPED_TRACE(std::string(name) + " at " + (threads ? threads : "the default") + " threads, " +
                             std::to_string(bands) + " band(s)");
                SetThreads(threads);
                m_engine.RenderStats(true);
                const std::vector<uint8_t> image = Render(scene);
                const EngineRenderStats* stats = m_engine.RenderStats(false);
                ASSERT_NE(stats, nullptr);
                if (!memory)  // a small band may be worked on fewer threads than it may have
                    EXPECT_EQ(stats->threads, threads ? std::atoi(threads) : static_cast<int>(std::min(64u, std::max(1u, ProcessorCount()))));
                EXPECT_TRUE(image == plain) << DifferingShare(image, plain) << " of the pixels differ";
            }
        }
    }
}

// A panorama strip rendered in pieces of rows (the host turning the view to each piece), and
// in bands, equals the strip rendered at once.
TEST_F(SceneRender, StripPiecesGiveTheSamePixels) {
    Scene scene = LoadScene("panorama");
    std::vector<uint8_t> whole = Render(scene);
    EngineHost host(scene);
    std::string error;
    ASSERT_TRUE(m_engine.Bind(host.Table(), error)) << error;
    host.BeginStripJob();
    const int rows = host.Image().Height();
    const int pieces[][2] = {{0, 99}, {100, 100}, {101, 377}, {378, rows - 1}};
    SetMemory("3000000");
    for (const auto& p : pieces) {
        host.AimStripAt(p[0], p[1]);
        ASSERT_EQ(0, m_engine.RenderStrip(1, host.ImageHandle(), host.Image().Width(), rows, p[0], p[1],
                                          host.StripDepthRange()));
    }
    EXPECT_GT(host.RowsDoneLog().size(), 8u);
    EXPECT_TRUE(whole == host.Image().Rgb()) << DifferingShare(whole, host.Image().Rgb()) << " of the pixels differ";
}

// Memory figures whose store gets no page, or one: the transparent samples that find no room
// vanish, the render succeeds and gives every block back (Render checks both).
TEST_F(SceneRender, AFullFragmentStoreDropsTransparentSamples) {
    Scene scene = LoadScene("glasshouse");
    std::vector<uint8_t> whole = Render(scene);
    for (const char* memory : {"4000000", "5000000"}) {
        SetMemory(memory);
        std::vector<uint8_t> limited = Render(scene);
        EXPECT_GT(DifferingShare(whole, limited), 0.01) << memory;
    }
}

}  // namespace
