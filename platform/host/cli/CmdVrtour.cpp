// modhost vrtour TOUR.json OUTDIR [--module ENGINE.dll] [--engine RENDER.dll] [--band-rows N]
// [--fail NODE:SLOT=RESULT]: writes the tour's scene OUTDIR/tour.ivr through the VR engine (by
// default Panoweave.dll beside modhost.exe) and, when the tour names a model, renders every
// node's panorama through the render engine (by default Depthpaint.dll) in bands of at most N
// rows, under the names the scene uses, with the page OUTDIR/tour.html that shows them with
// their hot spots. --fail makes the host table's SLOT answer RESULT while NODE is rendered.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "cli/ModHostCommands.h"
#include "engine/EngineModuleSession.h"
#include "vr/VrTourOutputs.h"

namespace host {

namespace {

const char kUsage[] =
    "vrtour TOUR.json OUTDIR [--module ENGINE.dll] [--engine RENDER.dll] [--band-rows N] [--fail NODE:SLOT=RESULT]";

// Exit code 2 marks a wrong command line, while RunVrTour returns 1 when reading or writing the
// tour fails.
int Usage() {
    std::fprintf(stderr, "usage: modhost %s\n", kUsage);
    return 2;
}

// Accepts an optional minus and 1 to `most` digits, nothing else, which keeps the std::atoi calls
// on accepted texts in range: the longest limit used here is 9 digits, and 999999999 fits an int.
// An empty text is refused, and so is a lone "-", which leaves no digits.
bool IsNumber(const std::string& s, size_t most) {
    const size_t digits = s.size() - (s[0] == '-' ? 1 : 0);
    return !s.empty() && digits >= 1 && digits <= most && s.find_first_not_of("0123456789", s[0] == '-') == std::string::npos;
}

// NODE:SLOT=RESULT
bool ParseNodeFailure(const std::string& text, PanoramaOptions& o) {
    // For "3:2=-1" colon is 1 and eq is 3, which gives node "3", slot "2" and result "-1". An '='
    // before the ':' is refused because the slot's length, eq - colon - 1, would wrap round.
    const size_t colon = text.find(':'), eq = text.find('=');
    if (colon == std::string::npos || eq == std::string::npos || eq < colon) return false;
    const std::string node = text.substr(0, colon), slot = text.substr(colon + 1, eq - colon - 1), result = text.substr(eq + 1);
    // Only the result may be negative.
    if (!IsNumber(node, 5) || !IsNumber(slot, 3) || !IsNumber(result, 9) || node[0] == '-' || slot[0] == '-') return false;
    o.failNode = std::atoi(node.c_str());
    o.failSlot = std::atoi(slot.c_str());
    o.failResult = std::atoi(result.c_str());
    // Nodes count from 1 and slots from 0. The options are already changed when this returns
    // false, which doesn't matter as ParseOptions then gives up.
    return o.failNode >= 1 && o.failSlot < kEngineHostSlotCount;
}

// Sets the default modules first, so that options can replace them in any order around the two
// plain arguments. An option whose value is missing or malformed matches none of the earlier
// branches and ends in the "--" branch, so it is refused rather than taken for a path.
bool ParseOptions(int argc, char** argv, TourOutputOptions& o, std::string& tour, std::string& folder) {
    o.vrModule = ProgramFolderPath() + "Panoweave.dll";
    o.renderEngine = ProgramFolderPath() + "Depthpaint.dll";
    int plain = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--module" && hasValue) o.vrModule = argv[++i];
        else if (a == "--engine" && hasValue) o.renderEngine = argv[++i];
        else if (a == "--band-rows" && hasValue && IsNumber(argv[i + 1], 5) && argv[i + 1][0] != '-')
            o.panorama.bandRows = std::atoi(argv[++i]);
        else if (a == "--fail" && hasValue && ParseNodeFailure(argv[i + 1], o.panorama)) ++i;
        else if (a.rfind("--", 0) == 0 || plain == 2) return false;
        else (plain++ == 0 ? tour : folder) = a;
    }
    // A first band of one row would be the request for rows 0-0, which registers the engine's
    // visibility callback instead of drawing, hence at least 2.
    return plain == 2 && o.panorama.bandRows >= 2;
}

// Fills in the callbacks that report progress while the outputs are written. nodeStarting keeps a
// reference to `tour`, which must therefore outlive the writing; RunVrTour holds both in its own
// frame.
void ShowProgress(const Tour& tour, TourOutputOptions& o) {
    o.nodeStarting = [&tour](int node) {
        const TourNode& n = tour.nodes[node - 1];
        std::printf("node %d/%zu%s%s at %g %g %g\n", node, tour.nodes.size(), n.description.empty() ? "" : " ",
                    n.description.c_str(), n.x, n.y, n.z);
        // Without the flush the line could stay in the buffer during a long render when stdout is
        // a pipe.
        std::fflush(stdout);
    };
    o.panorama.starting = [](int, const StripBand& band) {
        std::printf("  band %d/%d: rows %d-%d\n", band.index, band.count, band.firstRow, band.lastRow);
        std::fflush(stdout);
    };
    // These counts only lead to warnings; they change neither the image nor the exit code.
    o.nodeDone = [](int, const Panorama& p) {
        if (p.unprojectable > 0)
            std::printf("  warning: %d vertices lie on the eye's vertical axis and can't be drawn right\n", p.unprojectable);
        if (p.acrossSeam > 0)
            std::printf("  warning: %d polygons cross the panorama's ends whichever way it is turned (round the eye's "
                        "vertical axis, like a floor under it); split them there\n", p.acrossSeam);
    };
}

int RunVrTour(int argc, char** argv) {
    TourOutputOptions options;
    std::string tourPath, folder, error;
    if (!ParseOptions(argc, argv, options, tourPath, folder)) return Usage();
    Tour tour;
    if (!ReadTourFile(tourPath, tour, error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    ShowProgress(tour, options);
    TourOutputs written;
    if (!WriteTourOutputs(tourPath, tour, folder, options, written, error)) {
        std::fprintf(stderr, "modhost: %s\nmodhost: nothing written or replaced in %s\n", error.c_str(), folder.c_str());
        return 1;
    }
    // With the prefix "pano", the suffix ".jpg" and 3 nodes this prints "images pano1.jpg ...
    // pano3.jpg".
    std::printf("%s: %zu nodes, %zu links, images %s1%s ... %s%zu%s\n", written.scene.c_str(), tour.nodes.size(),
                tour.links.size(), tour.imagePrefix.c_str(), tour.imageSuffix.c_str(), tour.imagePrefix.c_str(),
                tour.nodes.size(), tour.imageSuffix.c_str());
    if (tour.scene.empty()) std::printf("the tour names no scene: its images are not rendered\n");
    else std::printf("%zu panoramas of %d x %d rendered; page %s\n", written.images.size(), tour.width, tour.height,
                     written.page.c_str());
    return 0;
}

}  // namespace

HOST_COMMAND("vrtour", kUsage, RunVrTour);

}  // namespace host
