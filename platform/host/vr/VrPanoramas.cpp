/*
 * Renders a tour node's panorama through the render engine. It first looks for a turn of the view
 * that leaves the fewest polygons crossing the image's two ends, then renders the turned scene in
 * bands and shifts the columns back, so the finished image has the same directions whatever turn
 * was used. The engine's strip lies on its side: its rows run along the panorama's width.
 */
#include "vr/VrPanoramas.h"
#include <cmath>
#include <cstring>
#include "engine/EngineHost.h"
#include "engine/EngineModel.h"
#include "vr/VrImageFile.h"

namespace host {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Direction 0 falls in the middle and angles grow to the left: at width 4096, 90 degrees gives
// 2048 - 1024 = 1024. The result isn't wrapped, so 270 degrees gives -1024.
double ImageColumnOfDirection(double degrees, int width) { return width / 2.0 - degrees * width / 360.0; }

// `node` counts from 1 and `turn` is in image columns. At width 4096 a turn of 1024 is a quarter
// circle, so the camera looks along +y instead of +x.
Scene NodeScene(const Scene& model, const Tour& tour, int node, int turn) {
    Scene scene = model;
    const TourNode& n = tour.nodes[node - 1];
    const double angle = 2 * kPi * turn / tour.width;
    scene.camera.kind = ViewKind::Panorama;
    scene.camera.eye = {n.x, n.y, n.z};
    scene.camera.target = scene.camera.eye + Vec3{std::cos(angle), std::sin(angle), 0};
    scene.camera.up = {0, 0, 1};
    scene.width = tour.width;
    scene.height = tour.height;
    // Without a value in the tour, the model's own supersampling stays.
    if (tour.supersampling > 0) scene.settings.supersampling = tour.supersampling;
    return scene;
}

// Tries evenly spaced turns and stops at the first one with no crossing.
int SeamTurn(const Scene& model, const Tour& tour, int node, int tries) {
    EngineModel bodies(model);  // laid out once; only the projection changes with the turn
    int best = 0, fewest = -1;
    for (int i = 0; i < tries && fewest != 0; ++i) {
        // 0, then alternately either side of it, so that among equals the nearest wins
        const int step = (i + 1) / 2 * (i % 2 ? 1 : -1);
        // Brings negative steps into 0 to width - 1: step -1 of 16 tries at width 4096 is -256,
        // which becomes 3840.
        const int turn = ((step * tour.width / tries) % tour.width + tour.width) % tour.width;
        // Height and width are swapped to match the strip lying on its side.
        bodies.PrepareJob(Projection(NodeScene(model, tour, node, turn).camera, tour.height, tour.width), false, false);
        const int crossing = bodies.PolygonsAcrossSeam();
        // fewest is -1 until the first try; the strict comparison keeps the earlier turn among
        // equals.
        if (fewest < 0 || crossing < fewest) best = turn, fewest = crossing;
    }
    return best;
}

// Column u of the turned image shows what column u + turn of the unturned one shows.
std::vector<uint8_t> TurnedBack(const std::vector<uint8_t>& rgb, int width, int height, int turn) {
    // Output column u is taken from column u + turn of the turned image. At width 4096 and turn
    // 1024, column 1024 gets the turned middle, 2048, which looks along 90 degrees, as
    // ImageColumnOfDirection expects.
    if (turn == 0) return rgb;
    std::vector<uint8_t> out(rgb.size());
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u)
            std::memcpy(&out[(size_t(v) * width + u) * 3], &rgb[(size_t(v) * width + (u + turn) % width) * 3], 3);
    return out;
}

bool CanRenderPanoramas(const Tour& tour, std::string& error) {
    // The panorama's height is the width of the strip, hence the limit on image width.
    if (tour.height > HostImageBuffer::kMaxWidth) {
        error = "a panorama is at most " + std::to_string(HostImageBuffer::kMaxWidth) + " pixels high for the host";
        return false;
    }
    if (tour.width < 2) {  // a strip of one row is the engine's request 0-0
        error = "a panorama is at least 2 pixels wide";
        return false;
    }
    // Node 1 stands in for all nodes, since only the number differs between their names.
    if (!IsImageName(tour.imagePrefix + "1" + tour.imageSuffix)) {
        error = "\"images\" must end in .jpg, .jpeg or .png for the host to write them";
        return false;
    }
    // The cast keeps the bytes of UTF-8 letters, negative in a signed char, from passing for
    // control characters.
    for (char c : tour.imagePrefix + tour.imageSuffix)
        if (static_cast<unsigned char>(c) < 0x20 || std::string("<>:\"|?*").find(c) != std::string::npos) {
            error = "\"images\" holds a character that a file name can't: " + tour.imagePrefix + "#" + tour.imageSuffix;
            return false;
        }
    return true;
}

bool RenderNodePanorama(const Scene& model, const Tour& tour, int node, EngineModuleSession& engine,
                        const PanoramaOptions& options, Panorama& panorama, std::string& error) {
    const int32_t kJobContext = 0x70 + node;
    const std::string where = "node " + std::to_string(node) + ": ";
    panorama.turn = SeamTurn(model, tour, node);
    EngineHost host(NodeScene(model, tour, node, panorama.turn));
    // Set before the engine gets the table, so the forced result is in place from its first call.
    if (node == options.failNode) host.FailSlot(options.failSlot, options.failResult);
    if (!engine.Bind(host.Table(), error)) {
        error = where + error;
        return false;
    }
    StripBand failed{};
    auto starting = [&](const StripBand& band) {
        if (options.starting) options.starting(node, band);
    };
    const int16_t result = RenderWholeStrip(host, engine, kJobContext, options.bandRows, starting, failed);
    if (result != 0) {
        // Index 0 means that the engine failed before the first band, while registering its
        // callback.
        error = where + "the render engine failed (result " + std::to_string(result) + ") " +
                (failed.index == 0 ? std::string("registering its visibility callback (rows 0-0)")
                                   : "in band " + std::to_string(failed.index) + " of " + std::to_string(failed.count) +
                                         " (rows " + std::to_string(failed.firstRow) + "-" +
                                         std::to_string(failed.lastRow) + ")");
        return false;
    }
    panorama.rgb = TurnedBack(StripToPanorama(host.Image()), tour.width, tour.height, panorama.turn);
    panorama.unprojectable = host.Model().UnprojectableVertices();
    // Counts the crossings that are left at the chosen turn.
    panorama.acrossSeam = host.Model().PolygonsAcrossSeam();
    return true;
}

}  // namespace host
