/*
 * Builds a bare scene whose one body is a flat floor, renders scenes through the host and works
 * out where a model point lands in the result. A scene from FloorScene can be changed before
 * RenderInProcess runs it, and PixelOf then names the place to look at in the returned bytes.
 * PixelOf does the projection arithmetic itself instead of asking the render, so its strip flag
 * must match the one given to RenderInProcess.
 */
#include "ShadedScenes.h"
#include <cmath>
#include "RenderJob.h"
#include "engine/EngineProjection.h"

host::Scene FloorScene(int width, int height) {
    host::Scene s;
    s.width = width, s.height = height;
    s.backgroundTop = s.backgroundBottom = {0, 0, 0};
    s.camera.kind = host::ViewKind::Parallel;
    s.camera.eye = {0, 0, 50};
    s.camera.target = {0, 0, 0};
    s.camera.up = {0, 1, 0};
    s.camera.windowWidth = width;
    host::SceneSettings& t = s.settings;
    t.transparency = t.smooth = t.shadows = t.emission = t.specular = t.fog = t.textures = false;
    t.sun = t.shadowPass = t.perLightShadows = false;
    t.lights = t.spotExponent = true;
    t.supersampling = 1;
    t.overflowMode = 0;
    s.sunColour = {0, 0, 0};
    s.ambient = {0, 0, 0};
    host::SceneMaterial m;
    m.colour = m.ambient = {0.8, 0.6, 0.4};
    s.materials.push_back(m);
    host::SceneBody floor;
    // The corners sit at twice the image size from the centre, while at one unit per pixel the
    // view reaches only half of it, so no edge of the floor shows.
    floor.vertices = {{-2.0 * width, -2.0 * height, 0}, {2.0 * width, -2.0 * height, 0}, {2.0 * width, 2.0 * height, 0},
                      {-2.0 * width, 2.0 * height, 0}};
    floor.faces = {{0, 1, 2, 3}};
    floor.closed = false;
    floor.castsShadows = false;
    floor.name = "floor";
    s.bodies.push_back(floor);
    return s;
}

host::Vec3 SampleAt(const host::Scene& scene, int column, int row) {
    return {column - scene.width / 2.0, scene.height / 2.0 - row, 0};
}

Rendered RenderInProcess(const host::Scene& scene, bool strip) {
    host::EngineHost h(scene);
    if (strip) h.BeginStripJob();
    else h.BeginImageJob();
    RenderRequest request;
    request.jobContext = 1;
    request.image = h.ImageHandle();
    // A strip request also carries its size, rows and depth range, read from the host once its job
    // has begun.
    if (strip) {
        request.stripMode = true;
        request.width = h.Image().Width(), request.height = h.Image().Height();
        request.firstRow = 0, request.lastRow = request.height - 1;
        request.depthRange = h.StripDepthRange();
    }
    Rendered out;
    out.result = RunRenderJob(h.Table(), request, DepthpaintStages());
    out.width = h.Image().Width(), out.height = h.Image().Height();
    // The bytes go into the result because the host ends with this function.
    out.rgb = h.Image().Rgb();
    return out;
}

bool PixelOf(const host::Scene& scene, host::Vec3 p, bool strip, int& column, int& row) {
    if (strip) {  // the engine's strip mapping: rows along the angle, columns along the height
        host::SceneCamera panorama = scene.camera;
        panorama.kind = host::ViewKind::Panorama;
        host::Projection view(panorama, scene.height, scene.width);
        host::Vec3 q = view.Project(p);
        const int subWidth = scene.height, subHeight = scene.width;
        // One full turn, 2 pi times the eye distance, spreads over subHeight rows; the minus sign
        // makes rows and columns fall as the projected values grow. With 48 rows, q.x = 0 gives
        // 23.5, which lround takes to row 24.
        const double scale = -subHeight / (2 * 3.14159265358979323846 * view.EyeDistance());
        column = static_cast<int>(std::lround(subWidth / 2.0 + scale * q.y));
        row = static_cast<int>(std::lround((subHeight - 1) / 2.0 + scale * q.x));
        return column >= 0 && column < subWidth && row >= 0 && row < subHeight;
    }
    host::Projection view(scene.camera, scene.width, scene.height);
    host::Vec3 q = view.Project(p);
    ViewWindow w = view.Window();
    const double dx = double(w.x1) - w.x0, dy = double(w.y1) - w.y0;
    const double sx = dx / scene.width, sy = dy / scene.height;
    double scale, marginX = 0, marginY = 0;
    // One scale serves both axes, the smaller of 1 / sx and 1 / sy, so the whole window fits and
    // the other axis gets the margins. A 100 x 100 window in a 200 x 100 image has sx = 0.5 and sy
    // = 1, so scale is 1 and marginX is 50.
    if (sx < sy) scale = 1 / sy, marginX = (scene.width - dx * scale) / 2;
    else scale = 1 / sx, marginY = (scene.height - dy * scale) / 2;
    column = static_cast<int>(std::lround(marginX - w.x0 * scale + scale * q.x));
    row = static_cast<int>(std::lround(scene.height + scale * w.y0 - marginY - scale * q.y));
    // column and row are set even when the answer is false.
    return column >= 0 && column < scene.width && row >= 0 && row < scene.height;
}
