/*
 * Collects polygons and materials in a host scene, renders it with probe stages in place of the
 * real shading, and turns the recorded calls into a text picture. The Add functions append to the
 * scene and return numbers counted from 1, and a material's number is what the polygon functions
 * take. The probe records into a global list, which RenderTopView copies, so a result outlives the
 * next render.
 */
#include "TopView.h"
#include "RenderJob.h"

TopView::TopView(int w, int h) : width(w), height(h) {
    scene.width = w, scene.height = h;
    scene.backgroundTop = scene.backgroundBottom = {0, 0, 0};
    scene.camera.kind = host::ViewKind::Parallel;
    scene.camera.eye = {0, 0, 50};
    scene.camera.target = {0, 0, 0};
    scene.camera.up = {0, 1, 0};
    scene.camera.windowWidth = w;
    host::SceneSettings& s = scene.settings;
    s.supersampling = 1;
    s.smooth = s.shadows = s.textures = s.fog = false;
    s.transparency = true;
    s.overflowMode = 0;
    // Must come first, so that it gets number 1, the default of AddFloor.
    AddMaterial(0.1);  // the floor's
}

int TopView::AddMaterial(double green, double transparency) {
    host::SceneMaterial m;
    m.colour = {0.5, green, 0.5};
    m.transparency = transparency;
    scene.materials.push_back(m);
    return static_cast<int>(scene.materials.size());
}

int TopView::AddLoop(const std::vector<std::pair<double, double>>& points, double z, int material, bool closed) {
    host::SceneBody body;
    std::vector<int> face;
    for (const auto& p : points) {
        face.push_back(static_cast<int>(body.vertices.size()));
        body.vertices.push_back(At(p.first, p.second, z));
    }
    body.faces.push_back(face);
    body.material = material;
    body.closed = closed;
    body.castsShadows = false;
    scene.bodies.push_back(body);
    return static_cast<int>(scene.bodies.size());
}

int TopView::AddRectangle(double X0, double Y0, double X1, double Y1, double z, int material) {
    // Y grows downwards, so starting at Y1 gives the counter-clockwise order. In a 10 x 10 view, X
    // 0..6 and Y 0..4 become the model points (-5, 1), (1, 1), (1, 5), (-5, 5).
    return AddLoop({{X0, Y1}, {X1, Y1}, {X1, Y0}, {X0, Y0}}, z, material);
}

int TopView::AddFloor(int material) {
    return AddRectangle(-4, -4, width + 4, height + 4, -5, material);
}

TopViewRender RenderTopView(const TopView& view, const std::function<void(PatchedHost&)>& patch) {
    host::EngineHost host(view.scene);
    const bool strip = view.scene.camera.kind == host::ViewKind::Panorama;
    if (strip)
        host.BeginStripJob();
    else
        host.BeginImageJob();
    PatchedHost patched(host.Table());
    if (patch) patch(patched);
    RenderRequest request;
    request.jobContext = 1;
    request.image = host.ImageHandle();
    if (strip) {
        request.stripMode = true;
        request.width = host.Image().Width(), request.height = host.Image().Height();
        request.firstRow = 0, request.lastRow = request.height - 1;
        request.depthRange = host.StripDepthRange();
    }
    // The list may still hold the calls of an earlier render.
    g_shadeCalls.clear();
    TopViewRender out;
    out.result = RunRenderJob(patched.Table(), request, ProbeStages());
    out.calls = g_shadeCalls;
    // Slot 0 stays 0, as elements count from 1.
    for (int e = 1; e < 8; ++e) out.edgeRefFetches[e] = patched.EdgeRefFetches(e);
    return out;
}

std::string SampleGrid(const TopView& view, const std::vector<ShadeCall>& calls,
                       const std::function<char(const ShadeCall&)>& mark) {
    std::vector<std::string> rows(view.height, std::string(view.width, '.'));
    for (const ShadeCall& c : calls) {
        char m = mark(c);
        // A mark of 0 leaves what an earlier call put there; calls outside the picture are
        // dropped, as they would index past the rows.
        if (m && c.row >= 0 && c.row < view.height && c.column >= 0 && c.column < view.width) rows[c.row][c.column] = m;
    }
    std::string out;
    // The last row ends in a newline too, so an expected text needs one there.
    for (const std::string& r : rows) out += r + "\n";
    return out;
}
