/*
 * Builds a bare scene, lets a test add bodies and lights to it, and turns it into a host whose
 * image job has begun and whose background is known. The scene must be complete before
 * MakeJobHost, which hands it to the host's constructor; RestartJob then readies the same host for
 * another run.
 */
#include "JobHost.h"

host::Scene JobScene(int width, int height) {
    host::Scene s;
    s.width = width, s.height = height;
    s.camera.kind = host::ViewKind::Parallel;
    s.camera.eye = {0, 0, 50};
    s.camera.target = {0, 0, 0};
    s.camera.up = {0, 1, 0};
    s.camera.windowWidth = width;
    host::SceneSettings& t = s.settings;
    t.transparency = t.smooth = t.shadows = t.emission = t.specular = t.fog = t.spotExponent = t.textures = false;
    t.sun = t.shadowPass = t.lights = t.perLightShadows = false;
    t.supersampling = 1;
    t.overflowMode = 0;
    t.brightnessDivisor = 255;
    s.materials.push_back(host::SceneMaterial{});
    return s;
}

void AddJobElements(host::Scene& scene, int n) {
    for (int i = 0; i < n; ++i) {
        host::SceneBody b;
        b.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
        b.faces = {{0, 1, 2}};
        b.closed = false;
        b.castsShadows = false;
        scene.bodies.push_back(b);
    }
}

void AddJobLights(host::Scene& scene, int n) {
    for (int i = 0; i < n; ++i) scene.lights.push_back(host::SceneLight{});
}

// The same formula as FakeHost::Pattern, so both hosts start from equal backgrounds; pixel (0, 1)
// gives 11, 71 and 13, that is 0x0B470D.
uint32_t JobPattern(int x, int y) {
    return static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 16 | ((x * 5 + y * 71) & 0xFF) << 8 |
           ((x ^ y) * 13 & 0xFF);
}

void PaintJobPattern(host::HostImageBuffer& image) {
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width() && 4 * (x + 1) <= image.Stride(); ++x) {
            uint32_t rgb = JobPattern(x, y);
            uint8_t* p = image.Pixel(x, y);
            p[0] = 0, p[1] = rgb >> 16, p[2] = rgb >> 8 & 0xFF, p[3] = rgb & 0xFF;
        }
}

// The job has to begin first, because the pattern belongs on the fresh image that it brings.
void RestartJob(host::EngineHost& host) {
    host.BeginImageJob();
    PaintJobPattern(host.Image());
}

// The edits are handed over once, before the first job begins; RestartJob does not pass them
// again.
std::unique_ptr<host::EngineHost> MakeJobHost(const host::Scene& scene, const host::HostRecordEdits& edits) {
    auto h = std::make_unique<host::EngineHost>(scene);
    h->EditRecords(edits);
    RestartJob(*h);
    return h;
}
