// modhost vrtour TOUR.json OUTDIR [--module ENGINE.dll] [--engine RENDER.dll] [--band-rows N] [--threads N]
// [--fail NODE:SLOT=RESULT]: writes the tour's scene OUTDIR/tour.ivr through the VR engine (by
// default Panoweave.dll beside modhost.exe) and, when the tour names a model, renders every
// node's panorama through the render engine (by default Depthpaint.dll) in bands of at most N
// rows (512), under the names the scene uses, with the page OUTDIR/tour.html that shows them
// with their hot spots. --fail makes the host table's SLOT answer RESULT while NODE is
// rendered. --threads N tells the render engine how many worker threads to use (1..64). The
// tour and the modules are checked before OUTDIR is made, and a run that fails
// replaces nothing in it.
#include <windows.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include "cli/CliArguments.h"
#include "cli/ModHostCommands.h"
#include "engine/EngineHost.h"
#include "vr/VrLinks.h"
#include "vr/VrTourOutputs.h"

namespace host {

namespace {

const char kUsage[] =
    "vrtour TOUR.json OUTDIR [--module ENGINE.dll] [--engine RENDER.dll] [--band-rows N] [--threads N] "
    "[--fail NODE:SLOT=RESULT]";

// NODE:SLOT=RESULT
bool ParseNodeFailure(const std::string& text, PanoramaOptions& o, std::string& error) {
    const size_t colon = text.find(':'), eq = text.find('=', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || eq == std::string::npos) {
        error = "--fail " + text + ": takes NODE:SLOT=RESULT";
        return false;
    }
    long long node, slot, result;
    if (!ParseInteger("--fail node", text.substr(0, colon), 1, 32767, node, error) ||
        !ParseInteger("--fail slot", text.substr(colon + 1, eq - colon - 1), 0, kEngineHostSlotCount - 1, slot, error) ||
        !ParseInteger("--fail result", text.substr(eq + 1), INT32_MIN, INT32_MAX, result, error))
        return false;
    o.failNode = int(node);
    o.failSlot = int(slot);
    o.failResult = int32_t(result);
    return true;
}

bool ParseOptions(int argc, char** argv, TourOutputOptions& o, std::vector<std::string>& plain, std::string& error) {
    o.vrModule = ModulePath("Panoweave.dll");
    o.renderEngine = ModulePath("Depthpaint.dll");
    o.viewerFolder = ProgramFolder() + "viewer";
    if (GetFileAttributesA(o.viewerFolder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("note: %s is missing: the tour gets no viewer page (index.html)\n", o.viewerFolder.c_str());
        o.viewerFolder.clear();
    }
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        const bool takesValue = a == "--module" || a == "--engine" || a == "--band-rows" || a == "--fail" || a == "--threads";
        if (takesValue && i + 1 >= argc) {
            error = a + " needs a value";
            return false;
        }
        long long n;
        if (a == "--module") {
            o.vrModule = ModulePath(argv[++i]);
        } else if (a == "--engine") {
            o.renderEngine = ModulePath(argv[++i]);
        } else if (a == "--band-rows") {
            if (!ParseInteger(a, argv[++i], 2, 32767, n, error)) return false;
            o.panorama.bandRows = int(n);
        } else if (a == "--threads") {  // before the render engine is loaded
            if (!ParseInteger(a, argv[++i], 1, kMaxEngineThreads, n, error)) return false;
            TellEngineThreads(int(n));
        } else if (a == "--fail") {
            if (!ParseNodeFailure(argv[++i], o.panorama, error)) return false;
        } else if (!TakePlainArgument(a, plain, error)) {
            return false;
        }
    }
    if (!TwoPlainArguments(plain, "TOUR.json and OUTDIR", error)) return false;
    return true;
}

// One line per node and per band, as they start; the model's faults for the node's eye.
void ShowProgress(const Tour& tour, TourOutputOptions& o) {
    o.nodeStarting = [&tour](int node) {
        const TourNode& n = tour.nodes[node - 1];
        std::printf("node %d/%zu%s%s at %g %g %g\n", node, tour.nodes.size(), n.description.empty() ? "" : " ",
                    n.description.c_str(), n.x, n.y, n.z);
        std::fflush(stdout);
    };
    o.panorama.starting = [](int, const StripBand& band) {
        std::printf("  band %d/%d: rows %d-%d\n", band.index, band.count, band.firstRow, band.lastRow);
        std::fflush(stdout);
    };
    o.nodeDone = [](int, const Panorama& p) {
        if (p.unprojectable > 0)
            std::printf("  warning: %d vertices lie on the eye's vertical axis and can't be drawn right\n", p.unprojectable);
        if (p.aroundAxis > 0)
            std::printf("  warning: %d polygons surround the eye's vertical axis (a floor under it) and can't be drawn "
                        "right; split them there\n", p.aroundAxis);
    };
}

// What the viewer is told and the images show may differ: the host's panorama is a cylinder
// whose vertical field its size fixes.
void NoteProjection(const Tour& tour) {
    if (tour.scene.empty()) return;
    const double field = std::atan(3.14159265358979323846 * tour.height / tour.width) * 180 / 3.14159265358979323846;
    if (tour.sphere) std::printf("note: the host renders the panoramas as cylinders; the scene calls them spheres\n");
    if (!tour.sphere && std::fabs(field - tour.verticalAngle) > 1)
        std::printf("note: panoramas of %d x %d show %.1f degrees above and below the horizon; the scene tells the "
                    "viewer %g (\"vertical_angle\")\n", tour.width, tour.height, field, tour.verticalAngle);
}

int RunVrTour(int argc, char** argv) {
    TourOutputOptions options;
    std::vector<std::string> plain;
    std::string error;
    if (!ParseOptions(argc, argv, options, plain, error)) return BadArguments("vrtour", error, kUsage);
    const std::string tourPath = plain[0], folder = plain[1];
    Tour tour;
    if (!ReadTourFile(tourPath, tour, error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    if (tour.nodes.empty()) {
        std::fprintf(stderr, "modhost: %s has no nodes: a tour needs at least one panorama\n", tourPath.c_str());
        return 1;
    }
    PreparedTour run;
    if (!PrepareTour(tourPath, tour, options, run, error)) {
        std::fprintf(stderr, "modhost: %s\nmodhost: nothing in %s was written or replaced\n", error.c_str(),
                     folder.c_str());
        return 1;
    }
    for (const std::string& warning : run.modelWarnings) std::printf("warning: %s\n", warning.c_str());
    ShowProgress(tour, options);
    NoteProjection(tour);
    for (const std::string& warning : DescriptionCutWarnings(tour)) std::printf("%s\n", warning.c_str());
    TourOutputs written;
    if (!WriteTourOutputs(run, folder, options, written, error)) {
        std::fprintf(stderr, "modhost: %s\nmodhost: nothing in %s was written or replaced\n", error.c_str(),
                     folder.c_str());
        return 1;
    }
    std::printf("%s: %zu nodes, %zu links, images %s1%s ... %s%zu%s\n", written.scene.c_str(), tour.nodes.size(),
                tour.links.size(), tour.imagePrefix.c_str(), tour.imageSuffix.c_str(), tour.imagePrefix.c_str(),
                tour.nodes.size(), tour.imageSuffix.c_str());
    if (tour.scene.empty()) std::printf("the tour names no scene: its images are not rendered\n");
    else std::printf("%zu panoramas of %d x %d rendered; page %s%s%s\n", written.images.size(), tour.width,
                     tour.height, written.page.c_str(), written.viewer.empty() ? "" : ", viewer ",
                     written.viewer.c_str());
    return 0;
}

}  // namespace

HOST_COMMAND("vrtour", kUsage, RunVrTour);

}  // namespace host
