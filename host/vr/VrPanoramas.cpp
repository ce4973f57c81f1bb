/*
 * Renders the panorama of one tour node as RGB rows, either from a cylinder strip or, for a
 * sphere, from a band about the horizon and two cap views resampled together. RenderNodePanorama
 * picks the way. Each pass copies the model scene, puts the camera at the node, builds an
 * EngineHost on that copy and binds the engine to the host's table before it renders. The
 * rendering functions do not repeat the checks of CanRenderPanoramas, so a tour should pass that
 * first.
 */
#include "vr/VrPanoramas.h"
#include "vr/VrLinks.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include "engine/EngineHost.h"
#include "files/ImageFile.h"
#include "vr/VrSphereImage.h"

namespace host {

// Direction 0 lies in the middle and growing angles run to the left: at width 3600, 0 gives column
// 1800, 90 gives 900 and -90 gives 2700.
double ImageColumnOfDirection(double degrees, int width) { return width / 2.0 - degrees * width / 360.0; }

// Works on a copy, so one model serves every node; `node` counts from 1.
Scene NodeScene(const Scene& model, const Tour& tour, int node) {
    Scene scene = model;
    const TourNode& n = tour.nodes[node - 1];
    scene.camera.kind = ViewKind::Panorama;
    scene.camera.eye = {n.x, n.y, n.z};
    // Looks along +x, the direction 0 of LinkDirection, which ImageColumnOfDirection puts at
    // mid-width.
    scene.camera.target = scene.camera.eye + Vec3{1, 0, 0};
    scene.camera.up = {0, 0, 1};
    scene.width = tour.width;
    scene.height = tour.height;
    // Zero or less keeps the model's own supersampling.
    if (tour.supersampling > 0) scene.settings.supersampling = tour.supersampling;
    return scene;
}

Scene CapScene(const Scene& model, const Tour& tour, int node, SphereSource cap) {
    Scene scene = model;
    const TourNode& n = tour.nodes[node - 1];
    const CapView& view = CapFace(cap);
    scene.camera.kind = ViewKind::Perspective;
    scene.camera.eye = {n.x, n.y, n.z};
    scene.camera.target = scene.camera.eye + view.forward;
    scene.camera.up = view.up;
    scene.width = scene.height = CapPixels(tour.width);
    // The angle is worked out from the pixel size, so the size has to be set first.
    scene.camera.fieldOfView = CapFieldOfView(scene.width);
    if (tour.supersampling > 0) scene.settings.supersampling = tour.supersampling;
    return scene;
}

namespace {

// True when a folder or file name of `name` is one of the system's device names (CON, NUL,
// COM1, ...), whatever its extension: such a name opens the device, not a file.
bool NamesADevice(const std::string& name) {
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    size_t start = 0;
    // Takes the name apart at both kinds of slash. `<=` admits an empty last piece after a
    // trailing slash, which matches no device.
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        // Keeps what stands before the first dot of this piece; a dot in a later piece lies beyond
        // `end` and is ignored. In "out/nul .x.jpg" the second piece gives "nul ", then "NUL" once
        // the space is dropped and the case raised.
        std::string base = name.substr(start, std::min(end, name.find('.', start)) - start);
        while (!base.empty() && base.back() == ' ') base.pop_back();
        for (char& c : base) c = char(std::toupper(static_cast<unsigned char>(c)));
        for (const char* device : kDevices)
            if (base == device) return true;
        // Exactly one digit must follow: "COM1" is a device, "COM10" is not.
        if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '0' &&
            base[3] <= '9')
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// Stops at the first rule the tour breaks, with a message meant for whoever wrote the tour.
bool CanRenderPanoramas(const Tour& tour, std::string& error) {
    if (tour.sphere && tour.width != 2 * tour.height) {
        error = "a sphere panorama is twice as wide as it is high (equirectangular): give \"height\" " +
                std::to_string(tour.width / 2) + " for a \"width\" of " + std::to_string(tour.width);
        return false;
    }
    // The strip lies on its side, with panorama rows as its columns, so the buffer's width limit
    // applies to the band's rows.
    if (tour.sphere && SphereBandRows(tour.width) > HostImageBuffer::kMaxWidth) {
        // Counts down from the width asked for to the first one whose band fits, to name it in the
        // message.
        int widest = tour.width;
        while (SphereBandRows(widest) > HostImageBuffer::kMaxWidth) --widest;
        error = "a sphere panorama is at most " + std::to_string(widest) + " pixels wide for the host";
        return false;
    }
    // For a cylinder the full height becomes the strip's width, hence a width limit on a height.
    if (!tour.sphere && tour.height > HostImageBuffer::kMaxWidth) {
        error = "a panorama is at most " + std::to_string(HostImageBuffer::kMaxWidth) + " pixels high for the host";
        return false;
    }
    if (tour.width < 2) {  // a strip of one row is the engine's request 0-0
        error = "a panorama is at least 2 pixels wide";
        return false;
    }
    // Node 1 stands for all: the number comes before the suffix.
    if (!IsImageName(tour.imagePrefix + "1" + tour.imageSuffix)) {
        error = "\"images\" must end in .jpg, .jpeg or .png for the host to write them";
        return false;
    }
    // Slashes are not in the list, so the prefix may name folders. The unsigned cast lets UTF-8
    // bytes from 0x80 up pass instead of counting as negative.
    for (char c : tour.imagePrefix + tour.imageSuffix)
        if (static_cast<unsigned char>(c) < 0x20 || std::string("<>:\"|?*").find(c) != std::string::npos) {
            error = "\"images\" holds a character that a file name can't: " + tour.imagePrefix + "#" + tour.imageSuffix;
            return false;
        }
    // Each node is tried because the number can complete a device name: with prefix "com" and
    // suffix ".jpg", node 1 gives "com1.jpg", a device, while node 10 gives an ordinary name.
    for (size_t k = 1; k <= tour.nodes.size(); ++k)
        if (NamesADevice(ImageName(tour, int(k)))) {
            error = "\"images\" gives node " + std::to_string(k) + " the name " + ImageName(tour, int(k)) +
                    ", which names a device, not a file";
            return false;
        }
    return true;
}

namespace {

std::string EngineFailure(int16_t result, const std::string& step) {
    return "the render engine failed (result " + std::to_string(result) + ") " + step;
}

// A cylinder `rows` high: the strip about the eye, in bands.
bool RenderCylinder(const Scene& model, const Tour& tour, int node, int rows, EngineModuleSession& engine,
                    const PanoramaOptions& options, Panorama& panorama, std::string& error,
                    const std::function<void(HostImageBuffer&)>& background = nullptr) {
    const int32_t kJobContext = 0x70 + node;
    Scene scene = NodeScene(model, tour, node);
    // Replaces the tour height NodeScene set, since a sphere asks for its band's rows instead. It
    // must come before the host is built on the scene.
    scene.height = rows;
    EngineHost host(scene);
    // Makes a chosen host slot fail for one node, so that the error paths can be exercised.
    if (node == options.failNode) host.FailSlot(options.failSlot, options.failResult);
    // Every pass has a host of its own, so the engine must be bound again to the new table before
    // it renders.
    if (!engine.Bind(host.Table(), error)) return false;
    StripBand failed{};
    auto starting = [&](const StripBand& band) {
        if (options.starting) options.starting(node, band);
    };
    const int16_t result = RenderWholeStrip(host, engine, kJobContext, options.bandRows, starting, failed, background);
    if (result != 0) {
        // Index 0 marks a failure before the first band, while the visibility callback was being
        // registered; from 1 on it names the band.
        error = EngineFailure(result, failed.index == 0 ? std::string("registering its visibility callback (rows 0-0)")
                                                        : "in band " + std::to_string(failed.index) + " of " +
                                                              std::to_string(failed.count) + " (rows " +
                                                              std::to_string(failed.firstRow) + "-" +
                                                              std::to_string(failed.lastRow) + ")");
        return false;
    }
    panorama.rgb = StripToPanorama(host.Image());
    panorama.unprojectable = host.Model().UnprojectableVertices();
    panorama.aroundAxis = host.Model().PolygonsAcrossSeam();
    return true;
}

// Clamps before the cast, as a double outside 0 to 255 has no defined uint8_t value: 0.5 gives
// 128, 1.2 gives 255 and -0.1 gives 0.
uint8_t Byte(double c) { return uint8_t(std::clamp(std::round(c * 255), 0.0, 255.0)); }

// A share of 0 gives the top colour and 1 the bottom one; 0.25 mixes three quarters of the top
// with one quarter of the bottom. Pixels are four bytes, a zero and then red, green and blue.
void SetBackground(HostImageBuffer& image, int x, int y, const Scene& scene, double elevation) {
    const double t = ShareFromZenith(elevation);
    const Vec3 c = scene.backgroundTop * (1 - t) + scene.backgroundBottom * t;
    uint8_t* p = image.Pixel(x, y);
    p[0] = 0, p[1] = Byte(c.x), p[2] = Byte(c.y), p[3] = Byte(c.z);
}

// The sphere's background, blended by elevation, in the band's strip (whose column j is the
// band's row j) and in the caps' views, so that the sky runs on across their edges.
void PaintBandBackground(HostImageBuffer& strip, const Scene& scene, int width) {
    for (int x = 0; x < strip.Width(); ++x) {
        // Adding 0.5 samples the pixel's centre. One value serves the whole column, since a strip
        // column is a single row of the band.
        const double elevation = ElevationOfBandPosition(x + 0.5, width);
        for (int y = 0; y < strip.Height(); ++y) SetBackground(strip, x, y, scene, elevation);
    }
}

// Unlike in the band, elevation changes along both axes of a cap, so it is worked out for each
// pixel.
void PaintCapBackground(HostImageBuffer& image, const Scene& scene, SphereSource cap) {
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            SetBackground(image, x, y, scene, ElevationOf(DirectionOfCapPosition(cap, x + 0.5, y + 0.5, image.Width())));
}

// A sphere: the band about the horizon as a cylinder, the caps as views straight up and down,
// resampled (VrSphereImage.h).
bool RenderSphere(const Scene& model, const Tour& tour, int node, EngineModuleSession& engine,
                  const PanoramaOptions& options, Panorama& panorama, std::string& error) {
    const int32_t kJobContext = 0x70 + node;
    // A separate result, so `panorama` stays untouched if the band or a cap fails.
    Panorama cylinder;
    // The model's own scene is enough here: only its background colours are read, and the sizes
    // come from the strip and the tour.
    auto background = [&](HostImageBuffer& strip) { PaintBandBackground(strip, model, tour.width); };
    if (!RenderCylinder(model, tour, node, SphereBandRows(tour.width), engine, options, cylinder, error, background))
        return false;
    SphereViews views;
    // Moves only the pixels; the two counts in `cylinder` are still read at the end.
    views.band = std::move(cylinder.rgb);
    for (SphereSource cap : {kSphereZenith, kSphereNadir}) {
        if (options.viewStarting) options.viewStarting(node, cap, 2);
        const Scene scene = CapScene(model, tour, node, cap);
        EngineHost host(scene);
        if (node == options.failNode) host.FailSlot(options.failSlot, options.failResult);
        if (!engine.Bind(host.Table(), error)) return false;
        host.BeginImageJob();
        // Has to come between BeginImageJob and RenderImage: painted after rendering, it would
        // cover the whole picture.
        PaintCapBackground(host.Image(), scene, cap);
        const int16_t result = engine.RenderImage(kJobContext, host.ImageHandle());
        if (result != 0) {
            error = EngineFailure(result, std::string("in the view straight ") + (cap == kSphereZenith ? "up" : "down"));
            return false;
        }
        (cap == kSphereZenith ? views.zenith : views.nadir) = host.Image().Rgb();
    }
    panorama.rgb = SphereFromViews(views, tour.width, tour.height);
    // Both counts come from the band alone; the cap views add nothing to them.
    panorama.unprojectable = cylinder.unprojectable;
    panorama.aroundAxis = cylinder.aroundAxis;
    return true;
}

}  // namespace

bool RenderNodePanorama(const Scene& model, const Tour& tour, int node, EngineModuleSession& engine,
                        const PanoramaOptions& options, Panorama& panorama, std::string& error) {
    const bool done = tour.sphere ? RenderSphere(model, tour, node, engine, options, panorama, error)
                                  : RenderCylinder(model, tour, node, tour.height, engine, options, panorama, error);
    // Puts the node in front of the step's message, as in "node 3: the render engine failed ...".
    if (!done) error = "node " + std::to_string(node) + ": " + error;
    return done;
}

}  // namespace host
