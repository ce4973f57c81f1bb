/*
 * Turns picture options into scene settings and renders the scene to an image file. Options are
 * read one at a time into a PictureOptions, where zero or empty means not given, and are laid over
 * the scene only afterwards, so their order on the command line doesn't matter. Rendering then
 * takes its size and camera from that scene.
 */
#include "cli/ModelPicture.h"
#include <cstdio>
#include "cli/CliArguments.h"
#include "engine/EngineHost.h"
#include "engine/EngineModuleSession.h"
#include "files/ImageFile.h"
#include "model/ModelViews.h"

namespace host {

namespace {

// "640x480"
bool ParseSize(const std::string& text, PictureOptions& o, std::string& error) {
    const size_t x = text.find('x');
    long long width, height;
    if (x == std::string::npos) {
        error = "--size " + text + ": takes WxH, such as 800x600";
        return false;
    }
    if (!ParseInteger("--size width", text.substr(0, x), 1, HostImageBuffer::kMaxWidth, width, error) ||
        !ParseInteger("--size height", text.substr(x + 1), 1, 32767, height, error))
        return false;
    // Stored only once both numbers have passed, so a bad height doesn't leave a new width beside
    // an old height.
    o.width = int(width);
    o.height = int(height);
    return true;
}

bool ParseView(const std::string& name, PictureOptions& o, std::string& error) {
    for (const std::string& known : ModelViewNames())
        if (name == known) {
            o.view = name;
            return true;
        }
    error = "--view " + name + ": takes one of " + ModelViewList();
    return false;
}

}  // namespace

int ParsePictureOption(int argc, char** argv, PictureOptions& o, std::string& error) {
    const std::string a = argv[0];
    if (a != "--view" && a != "--camera" && a != "--size" && a != "--supersampling") return 0;
    if (argc < 2) {
        error = a + " needs a value";
        return -1;
    }
    const std::string value = argv[1];
    bool good;
    if (a == "--view") {
        good = ParseView(value, o, error);
    } else if (a == "--size") {
        good = ParseSize(value, o, error);
    } else if (a == "--supersampling") {
        long long n = 0;
        good = ParseInteger(a, value, 1, 16, n, error);
        o.supersampling = int(n);
    } else {
        good = ParseCameraText(value, o.camera, error);
        if (!good) error = "--camera: " + error;
        o.cameraGiven = good;
    }
    // Checked after each option, so the clash is found whichever of the two comes second. Giving
    // the same option twice just replaces the earlier value.
    if (good && !o.view.empty() && o.cameraGiven) {
        error = "--view and --camera: give one of them";
        good = false;
    }
    return good ? 2 : -1;
}

void ApplyPictureOptions(const PictureOptions& o, Scene& scene) {
    // ParseSize sets both sides together and takes none below 1, so the width alone tells whether
    // a size was given.
    if (o.width) scene.width = o.width, scene.height = o.height;
    if (o.supersampling) scene.settings.supersampling = o.supersampling;
    std::string never;  // the name was checked when it was read
    if (!o.view.empty()) ModelViewCamera(o.view, scene, scene.camera, never);
    if (o.cameraGiven) scene.camera = o.camera;
}

void PrintModelWarnings(const ModelFile& model) {
    for (const std::string& w : model.warnings) std::fprintf(stderr, "modhost: warning: %s\n", w.c_str());
}

// The session is declared after the host and so is destroyed first, while the host whose table it
// was bound to still exists. The image job must begin before RenderImage gets its handle. Each
// failure returns before WriteImageFile, so a failed render doesn't touch `output`.
bool RenderPicture(const Scene& scene, const std::string& engine, const std::string& output, std::string& error) {
    EngineHost host(scene);
    EngineModuleSession session;
    if (!session.Load(engine, error) || !session.Bind(host.Table(), error)) return false;
    host.BeginImageJob();
    const int16_t result = session.RenderImage(0x5A17, host.ImageHandle());
    if (result != 0) {
        error = "the engine failed (result " + std::to_string(result) + "); no image written";
        return false;
    }
    return WriteImageFile(output, scene.width, scene.height, host.Image().Rgb(), error);
}

}  // namespace host
