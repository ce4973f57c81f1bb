// modhost vrtour TOUR.json OUTDIR: writes the tour's scene OUTDIR/tour.ivr through the VR engine
// (by default Panoweave.dll beside modhost.exe) and, when the tour names a model, renders every
// node's panorama through the render engine (by default Depthpaint.dll) in bands of at most N
// rows (--band-rows, 512), under the names the scene uses, with the pages that show them.
// --jobs N renders in N child processes (VrtourJobs.h), each told --job (its part's summary line
// would name a staging folder), --nodes K-L renders a part of the tour and --assemble writes the
// tour from parts (VrTourParts.h). --quiet prints no line per node, band and view. --fail makes
// the host table's SLOT answer RESULT while NODE is rendered. The tour and the modules are
// checked before OUTDIR is made, and a run that fails replaces nothing in it.
#include <windows.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include "cli/CliArguments.h"
#include "cli/ModHostCommands.h"
#include "cli/VrtourJobs.h"
#include "engine/EngineHost.h"
#include "vr/VrLinks.h"
#include "vr/VrTourOutputs.h"
#include "vr/VrTourParts.h"

namespace host {

namespace {

const char kUsage[] =
    "vrtour TOUR.json OUTDIR [--jobs N | --nodes K-L] [--band-rows N] [--threads N] [--quiet] [--module ENGINE.dll] "
    "[--engine RENDER.dll] [--fail NODE:SLOT=RESULT] [--job] | vrtour --assemble PART... OUTDIR [--module ENGINE.dll]";

struct VrtourArguments {
    TourOutputOptions options;
    std::vector<std::string> plain;
    std::vector<std::string> passOn;  // what each job of --jobs is told too
    int jobs = 0, threads = 0;        // 0: not given
    int firstNode = 0, lastNode = 0;  // --nodes K-L; 0: not given
    bool assemble = false;
    bool quiet = false;               // no line per node, band and view
    bool job = false;                 // a job of --jobs: no summary line of its part
};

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

// K-L, 1 <= K <= L
bool ParseNodeRange(const std::string& text, VrtourArguments& a, std::string& error) {
    const size_t dash = text.find('-');
    long long first = 0, last = 0;
    const bool numbers = dash != std::string::npos && ParseInteger("", text.substr(0, dash), 1, 32767, first, error) &&
                         ParseInteger("", text.substr(dash + 1), 1, 32767, last, error);
    if (!numbers || last < first) {
        error = "--nodes " + text + ": takes K-L, the first and the last node (1..32767, K no more than L)";
        return false;
    }
    a.firstNode = int(first);
    a.lastNode = int(last);
    return true;
}

bool ParseOption(int argc, char** argv, int& i, VrtourArguments& a, std::string& error) {
    const std::string option = argv[i];
    TourOutputOptions& o = a.options;
    const bool takesValue = option == "--module" || option == "--engine" || option == "--band-rows" ||
                            option == "--fail" || option == "--threads" || option == "--jobs" || option == "--nodes";
    if (takesValue && i + 1 >= argc) {
        error = option + " needs a value";
        return false;
    }
    const std::string value = takesValue ? argv[++i] : std::string();
    if (option == "--module" || option == "--engine" || option == "--band-rows" || option == "--fail")
        a.passOn.insert(a.passOn.end(), {option, value});
    long long n;
    if (option == "--module") {
        o.vrModule = ModulePath(value);
    } else if (option == "--engine") {
        o.renderEngine = ModulePath(value);
    } else if (option == "--band-rows") {
        if (!ParseInteger(option, value, 2, 32767, n, error)) return false;
        o.panorama.bandRows = int(n);
    } else if (option == "--threads") {
        if (!ParseInteger(option, value, 1, kMaxEngineThreads, n, error)) return false;
        a.threads = int(n);
    } else if (option == "--jobs") {
        if (!ParseInteger(option, value, 1, kMaxJobs, n, error)) return false;
        a.jobs = int(n);
    } else if (option == "--nodes") {
        return ParseNodeRange(value, a, error);
    } else if (option == "--fail") {
        return ParseNodeFailure(value, o.panorama, error);
    } else if (option == "--assemble") {
        a.assemble = true;
    } else if (option == "--quiet") {
        a.quiet = true;
        a.passOn.push_back(option);
    } else if (option == "--job") {
        a.job = true;
    } else {
        return TakePlainArgument(option, a.plain, error);
    }
    return true;
}

bool ParseOptions(int argc, char** argv, VrtourArguments& a, std::string& error) {
    a.options.vrModule = ModulePath("Panoweave.dll");
    a.options.renderEngine = ModulePath("Depthpaint.dll");
    for (int i = 0; i < argc; ++i)
        if (!ParseOption(argc, argv, i, a, error)) return false;
    if (a.assemble && (a.jobs || a.firstNode)) {
        error = std::string(a.jobs ? "--jobs" : "--nodes") + " renders, --assemble only puts parts together: give one";
        return false;
    }
    if (a.job && !a.firstNode) {
        error = "--job is what --jobs tells its child processes, each with --nodes";
        return false;
    }
    if (a.jobs && a.firstNode) {
        error = "--jobs and --nodes don't go together: a part is rendered by one process (give it --threads)";
        return false;
    }
    if (a.assemble) {
        if (a.plain.size() < 2) {
            error = "--assemble needs PART... and OUTDIR";
            return false;
        }
    } else if (!TwoPlainArguments(a.plain, "TOUR.json and OUTDIR", error)) {
        return false;
    }
    if (a.firstNode) return true;  // a part needs no viewer: the assembly writes the pages
    a.options.viewerFolder = ProgramFolder() + "viewer";
    if (GetFileAttributesA(a.options.viewerFolder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("note: %s is missing: the tour gets no viewer page (index.html)\n", a.options.viewerFolder.c_str());
        a.options.viewerFolder.clear();
    }
    return true;
}

// One line per node and per band, as they start (none when quiet); the model's faults for the
// node's eye.
void ShowProgress(const Tour& tour, TourOutputOptions& o, bool quiet) {
    o.nodeDone = [](int, const Panorama& p) {
        if (p.unprojectable > 0)
            std::printf("  warning: %d vertices lie on the eye's vertical axis and can't be drawn right\n", p.unprojectable);
        if (p.aroundAxis > 0)
            std::printf("  warning: %d polygons surround the eye's vertical axis (a floor under it) and can't be drawn "
                        "right; split them there\n", p.aroundAxis);
    };
    if (quiet) return;
    o.nodeStarting = [&tour](int node) {
        const TourNode& n = tour.nodes[node - 1];
        std::printf("node %d/%zu%s%s at %g %g %g\n", node, tour.nodes.size(), n.description.empty() ? "" : " ",
                    n.description.c_str(), n.x, n.y, n.z);
        std::fflush(stdout);
    };
    // Each line names its node: the lines of jobs running side by side interleave.
    o.panorama.starting = [](int node, const StripBand& band) {
        std::printf("  node %d: band %d/%d: rows %d-%d\n", node, band.index, band.count, band.firstRow, band.lastRow);
        std::fflush(stdout);
    };
    o.panorama.viewStarting = [](int node, int view, int views) {
        std::printf("  node %d: view %d/%d\n", node, view, views);
        std::fflush(stdout);
    };
}

// What the viewer is told and the images show may differ: the host's cylinder has the vertical
// field its size fixes.
void NoteProjection(const Tour& tour) {
    if (tour.scene.empty()) return;
    const double field = std::atan(3.14159265358979323846 * tour.height / tour.width) * 180 / 3.14159265358979323846;
    if (!tour.sphere && std::fabs(field - tour.verticalAngle) > 1)
        std::printf("note: panoramas of %d x %d show %.1f degrees above and below the horizon; the scene tells the "
                    "viewer %g (\"vertical_angle\")\n", tour.width, tour.height, field, tour.verticalAngle);
}

// DEPTHPAINT_THREADS as the engine reads it; 0 when unset or not a count it takes.
int ThreadsFromEnvironment() {
    char text[16];
    const DWORD n = GetEnvironmentVariableA("DEPTHPAINT_THREADS", text, sizeof text);
    long long threads = 0;
    std::string ignored;
    return n > 0 && n < sizeof text && ParseInteger("", text, 1, kMaxEngineThreads, threads, ignored) ? int(threads) : 0;
}

int Failed(const std::string& error, const std::string& folder) {
    std::fprintf(stderr, "modhost: %s\nmodhost: nothing in %s was written or replaced\n", error.c_str(), folder.c_str());
    return 1;
}

void ShowWritten(const Tour& tour, const TourOutputs& written) {
    std::printf("%s: %zu nodes, %zu links, images %s1%s ... %s%zu%s\n", written.scene.c_str(), tour.nodes.size(),
                tour.links.size(), tour.imagePrefix.c_str(), tour.imageSuffix.c_str(), tour.imagePrefix.c_str(),
                tour.nodes.size(), tour.imageSuffix.c_str());
    if (tour.scene.empty()) std::printf("the tour names no scene: its images are not rendered\n");
    else std::printf("%zu panoramas of %d x %d rendered; page %s%s%s\n", written.images.size(), tour.width,
                     tour.height, written.page.c_str(), written.viewer.empty() ? "" : ", viewer ",
                     written.viewer.c_str());
}

// --assemble PART... OUTDIR
int AssembleParts(const VrtourArguments& a) {
    const std::string folder = a.plain.back();
    TourParts parts;
    PreparedTour run;
    std::string error;
    if (!ReadTourParts(std::vector<std::string>(a.plain.begin(), a.plain.end() - 1), parts, error) ||
        !PrepareAssembly(parts.tour, a.options, run, error))
        return Failed(error, folder);
    NoteProjection(parts.tour);
    for (const std::string& warning : DescriptionCutWarnings(parts.tour)) std::printf("%s\n", warning.c_str());
    TourOutputs written;
    if (!WriteTourOutputs(run, folder, PartImages(parts), written, error)) return Failed(error, folder);
    ShowWritten(parts.tour, written);
    return 0;
}

// --nodes K-L: one part of the tour.
int RenderPart(PreparedTour& run, const VrtourArguments& a, const std::string& folder) {
    const Tour& tour = run.tour;
    std::string error;
    TourPartSource source;
    if (tour.scene.empty())
        return Failed("--nodes: the tour names no scene, so it has no images to render in parts", folder);
    if (a.lastNode > int(tour.nodes.size()))
        return Failed("--nodes " + std::to_string(a.firstNode) + "-" + std::to_string(a.lastNode) + ": the tour has " +
                      std::to_string(tour.nodes.size()) + " nodes", folder);
    TourOutputs written;
    if (!ReadTourPartSource(run, a.options.renderEngine, source, error) ||
        !WriteTourPart(run, source, folder, a.firstNode, a.lastNode, a.options, written, error))
        return Failed(error, folder);
    if (!a.job)
        std::printf("%s: nodes %d-%d of %zu rendered, manifest %s\n", folder.c_str(), a.firstNode, a.lastNode,
                    tour.nodes.size(), written.manifest.c_str());
    return 0;
}

// --jobs: the parts rendered by child processes, then put together here.
int RenderInJobs(PreparedTour& run, const VrtourArguments& a, const JobSplit& split, const std::string& folder) {
    std::printf("%d jobs of %d engine thread%s each\n", split.jobs, split.threads, split.threads == 1 ? "" : "s");
    std::fflush(stdout);
    JobRun jobs{run.tourPath, a.passOn, split, int(run.tour.nodes.size())};
    std::string staging, error;
    std::vector<std::string> parts;
    TourParts read;
    TourPartSource source;
    TourOutputs written;
    bool done = ReadTourPartSource(run, a.options.renderEngine, source, error) &&
                RunTourJobs(jobs, staging, parts, error) && ReadTourParts(parts, read, error);
    if (done && !(read.source == source)) {
        error = "the tour, its model or the render engine changed while the jobs ran";
        done = false;
    }
    done = done && WriteTourOutputs(run, folder, PartImages(read), written, error);
    RemoveStaging(staging);
    if (!done) return Failed(error, folder);
    ShowWritten(run.tour, written);
    return 0;
}

int RunVrTour(int argc, char** argv) {
    VrtourArguments a;
    std::string error;
    if (!ParseOptions(argc, argv, a, error)) return BadArguments("vrtour", error, kUsage);
    if (a.assemble) return AssembleParts(a);
    const std::string tourPath = a.plain[0], folder = a.plain[1];
    Tour tour;
    if (!ReadTourFile(tourPath, tour, error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    if (tour.nodes.empty()) {
        std::fprintf(stderr, "modhost: %s has no nodes: a tour needs at least one panorama\n", tourPath.c_str());
        return 1;
    }
    const JobSplit split = a.firstNode ? JobSplit{1, a.threads}
                                       : ChooseJobSplit(int(tour.nodes.size()), ProcessorCount(), a.jobs,
                                                        a.threads ? a.threads : ThreadsFromEnvironment());
    if (split.jobs == 1 && a.threads > 0) TellEngineThreads(a.threads);  // before the engine is loaded
    PreparedTour run;
    if (!PrepareTour(tourPath, tour, a.options, run, error)) return Failed(error, folder);
    for (const std::string& warning : run.modelWarnings) std::printf("warning: %s\n", warning.c_str());
    if (split.jobs == 1 || tour.scene.empty()) ShowProgress(tour, a.options, a.quiet);
    if (a.firstNode) return RenderPart(run, a, folder);  // the notes and warnings come with --assemble
    NoteProjection(tour);
    if (run.tour.links.size() < tour.links.size())
        std::printf("note: the model's faces part %zu of the %zu links within sight: they are left out\n",
                    tour.links.size() - run.tour.links.size(), tour.links.size());
    for (const std::string& warning : DescriptionCutWarnings(tour)) std::printf("%s\n", warning.c_str());
    if (split.jobs > 1 && !tour.scene.empty()) return RenderInJobs(run, a, split, folder);
    TourOutputs written;
    if (!WriteTourOutputs(run, folder, a.options, written, error)) return Failed(error, folder);
    ShowWritten(run.tour, written);
    return 0;
}

}  // namespace

HOST_COMMAND("vrtour", kUsage, RunVrTour);

}  // namespace host
