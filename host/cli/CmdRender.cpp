// modhost render SCENE.json OUT.png [--memory BYTES] [--rows A-B] [--visibility] [--engine DLL]:
// renders a scene through the render engine into a PNG or JPEG file (by OUT's extension; never
// over one of the files the scene was read from). --memory sets the physical memory
// the engine is told (to force banding); --rows renders rows A..B of the panorama strip
// through the strip entry, as does a panorama camera (all rows then); the strip lies on its
// side, so its rows are the panorama's columns, and --rows is refused for any other camera.
// Rows 0-0 only ask the engine to register its visibility callback, whatever the camera. --visibility calls that callback after the
// render and lists what the engine reports per element. --stats prints where the engine's time
// went (per pass and per kind of work, from the engine's own measurements). --fail SLOT=RESULT makes a slot of
// the host table answer RESULT without doing its work (RESULT "empty" empties the slot), and
// --fail-block N refuses the N-th memory block asked for during the render. A line per band
// goes to standard error as the engine finishes it (--quiet: none); --threads N tells the
// engine how many worker threads to use (1..64). SCENE may also be a project, drawn as the host
// shows it (model/ModelFile.h); --view, --camera, --size and --supersampling say how either is
// seen (cli/ModelPicture.h).
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include "NyRoot.h"
#include "engine/EngineHost.h"
#include "engine/EngineLimits.h"
#include "engine/EngineModuleSession.h"
#include "engine/EngineSceneFile.h"
#include "engine/EngineStripRender.h"
#include "files/ImageFile.h"
#include "files/SameFile.h"
#include "ReplacingFile.h"
#include "cli/CliArguments.h"
#include "cli/ModHostCommands.h"
#include "cli/ModelPicture.h"
#include "cli/RenderProgress.h"

namespace host {

namespace {

const char kUsage[] =
    "render SCENE.json OUT.png [--view NAME] [--camera JSON] [--size WxH] [--supersampling N] [--memory BYTES] "
    "[--rows A-B (panorama columns)] [--visibility] [--stats] [--fail SLOT=RESULT|empty]... "
    "[--fail-block N] [--threads N] [--quiet] [--engine MODULE.dll]";

struct SlotFailure {
    int slot;
    bool empty;
    int32_t result;
};

struct RenderOptions {
    std::string scene, output, engine, memory;
    bool strip = false, visibility = false, stats = false, quiet = false;
    int firstRow = 0, lastRow = -1;
    std::vector<SlotFailure> failures;
    int failBlock = 0;
    int threads = 0;  // 0: as many as the engine likes
    // Rows 0-0 exactly as given: the request to register the visibility callback only, as
    // against a strip that happens to have one row.
    bool registerOnly = false;
    PictureOptions picture;
};

bool ParseFailure(const std::string& text, RenderOptions& o, std::string& error) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) {
        error = "--fail " + text + ": takes SLOT=RESULT or SLOT=empty";
        return false;
    }
    const std::string result = text.substr(eq + 1);
    long long slot, value = 0;
    if (!ParseInteger("--fail slot", text.substr(0, eq), 0, kEngineHostSlotCount - 1, slot, error) ||
        (result != "empty" && !ParseInteger("--fail result", result, INT32_MIN, INT32_MAX, value, error)))
        return false;
    o.failures.push_back({int(slot), result == "empty", int32_t(value)});
    return true;
}

bool ParseRows(const std::string& text, RenderOptions& o, std::string& error) {
    const size_t dash = text.find('-', 1);
    long long first, last;
    if (dash == std::string::npos) {
        error = "--rows " + text + ": takes A-B, two strip rows (the panorama's columns)";
        return false;
    }
    if (!ParseInteger("--rows first column", text.substr(0, dash), 0, 32767, first, error) ||
        !ParseInteger("--rows last column", text.substr(dash + 1), 0, 32767, last, error))
        return false;
    if (first > last) {
        error = "--rows " + text + ": the first column comes after the last";
        return false;
    }
    o.firstRow = int(first);
    o.lastRow = int(last);
    o.strip = true;
    o.registerOnly = first == 0 && last == 0;
    return true;
}

bool ParseOptions(int argc, char** argv, RenderOptions& o, std::string& error) {
    std::vector<std::string> plain;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        const bool takesValue = a == "--memory" || a == "--rows" || a == "--engine" || a == "--fail" || a == "--fail-block" ||
                                a == "--threads";
        if (takesValue && i + 1 >= argc) {
            error = a + " needs a value";
            return false;
        }
        long long n;
        if (int used = ParsePictureOption(argc - i, argv + i, o.picture, error)) {
            if (used < 0) return false;
            i += used - 1;
        } else if (a == "--memory") {
            if (!ParseInteger(a, argv[++i], 1, 0x7FFFFFFFFFFFFFFFll, n, error)) return false;
            o.memory = std::to_string(n);
        } else if (a == "--rows") {
            if (!ParseRows(argv[++i], o, error)) return false;
        } else if (a == "--engine") {
            o.engine = ModulePath(argv[++i]);
        } else if (a == "--threads") {
            if (!ParseInteger(a, argv[++i], 1, kMaxEngineThreads, n, error)) return false;
            o.threads = int(n);
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--visibility") {
            o.visibility = true;
        } else if (a == "--fail") {
            if (!ParseFailure(argv[++i], o, error)) return false;
        } else if (a == "--fail-block") {
            if (!ParseInteger(a, argv[++i], 1, INT32_MAX, n, error)) return false;
            o.failBlock = int(n);
        } else if (!TakePlainArgument(a, plain, error)) {
            return false;
        }
    }
    if (!TwoPlainArguments(plain, "SCENE.json and OUT.png", error)) return false;
    o.scene = plain[0];
    o.output = plain[1];
    if (!IsImageName(o.output) && !IsDevice(o.output)) {
        error = o.output + ": the image's name must end in .png, .jpg or .jpeg";
        return false;
    }
    if (o.engine.empty()) o.engine = ModulePath("Depthpaint.dll");
    return true;
}

int16_t RunJob(EngineHost& host, const EngineModuleSession& engine, RenderOptions& o) {
    const int32_t kJobContext = 0x5A17;
    if (o.strip) host.BeginStripJob();
    else host.BeginImageJob();
    if (o.lastRow < 0) o.lastRow = host.Image().Height() - 1;
    if (o.failBlock > 0) bmManager::FailNthAllocation(o.failBlock);
    std::optional<RenderProgress> progress;
    if (!o.quiet) progress.emplace(host, o.firstRow, o.lastRow);
    int16_t result = o.strip ? RenderStripRows(host, engine, kJobContext, o.firstRow, o.lastRow)
                             : engine.RenderImage(kJobContext, host.ImageHandle());
    bmManager::ClearFailures();
    return result;
}

// A --memory figure whose budget can't hold one band of the image, refused before the work.
bool MemoryTooSmall(const RenderOptions& o, const Scene& scene) {
    if (o.memory.empty()) return false;
    const uint64_t smallest = SmallestEngineMemory(scene);
    if (std::stoull(o.memory) >= smallest) return false;
    if (smallest == UINT64_MAX)
        std::fprintf(stderr, "modhost: one row of this image needs more than the engine's budget of at most 512 MiB; give "
                             "a smaller image or supersampling; nothing rendered\n");
    else std::fprintf(stderr, "modhost: the memory budget from --memory %s is too small for one band of this image; give at "
                         "least %llu; nothing rendered\n", o.memory.c_str(), (unsigned long long)smallest);
    return true;
}

// Calls the engine's visibility callback the way the host does and lists the reports. The
// query counts transparent samples: glass, panes and the see-through parts of a cut-out are
// listed visible where they show in the picture, as a user sees them.
int ReportVisibility(EngineHost& host) {
    VisibilityCallback query = host.RegisteredCallback();
    if (!query) {
        std::printf("visibility: the engine registered no callback\n");
        return 0;
    }
    host.BeginImageJob();  // the query sees the scene through its camera, whatever the render was
    const int32_t countTransparent = 1;
    int16_t result = query(host.GetScene().width, host.GetScene().height, countTransparent);
    if (result != 0) {
        std::fprintf(stderr, "modhost: the engine's visibility callback failed (result %d)%s\n", result,
                     host.Reports().empty() ? ", reporting no element" : "");
        return 1;
    }
    std::printf("visibility:\n");
    const std::vector<SceneBody>& bodies = host.GetScene().bodies;
    for (const VisibilityReport& r : host.Reports()) {
        bool known = r.element >= 1 && r.element <= static_cast<int>(bodies.size());
        std::printf("  %3d %-24s %s%s\n", r.element, known ? bodies[r.element - 1].name.c_str() : "(no such element)",
                    r.visible ? "visible" : "not visible", r.overdrawn ? ", overdrawn" : "");
    }
    return 0;
}

int RunRender(int argc, char** argv) {
    RenderOptions o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) return BadArguments("render", error, kUsage);
    ModelFile model;
    if (!ReadModelFile(o.scene, model, error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    PrintModelWarnings(model);
    Scene& scene = model.scene;
    ApplyPictureOptions(o.picture, scene);
    for (const std::string& input : scene.files)
        if (IsSameFile(o.output, input)) {
            std::fprintf(stderr, "modhost: %s is %s, which the scene is read from: give another image name; nothing "
                                 "written\n", o.output.c_str(), input.c_str());
            return 2;
        }
    if (o.strip && !o.registerOnly && scene.camera.kind != ViewKind::Panorama) {
        std::fprintf(stderr, "modhost: --rows: %s has no panorama camera; --rows picks columns of a panorama strip\n",
                     o.scene.c_str());
        return 2;
    }
    if (scene.camera.kind == ViewKind::Panorama) o.strip = true;
    if (o.strip && scene.height > HostImageBuffer::kMaxWidth) {
        std::fprintf(stderr, "modhost: a panorama strip is at most %d pixels high\n", HostImageBuffer::kMaxWidth);
        return 1;
    }
    // The strip entry reads rows 0-0 as "register the visibility callback only", so a whole
    // strip of one row can't be asked for.
    if (o.strip && !o.registerOnly && o.lastRow < 0 && scene.width == 1) {
        std::fprintf(stderr, "modhost: a panorama one pixel wide is a strip of one row, which the engine takes for the "
                             "callback request (rows 0-0): give it a width of 2 or more\n");
        return 1;
    }
    if (o.strip && o.lastRow >= scene.width) {
        std::fprintf(stderr, "modhost: --rows must lie within 0-%d: the strip's rows are the panorama's columns\n",
                     scene.width - 1);
        return 1;
    }
    if (MemoryTooSmall(o, scene)) return 1;
    if (!o.memory.empty()) SetEnvironmentVariableA(ENGINE_PHYSICAL_MEMORY_VARIABLE, o.memory.c_str());
    if (o.threads) TellEngineThreads(o.threads);
    EngineHost host(scene);
    for (const SlotFailure& f : o.failures) {  // before the engine copies the table
        if (f.empty) host.EmptySlot(f.slot);
        else host.FailSlot(f.slot, f.result);
    }
    EngineModuleSession engine;
    if (!engine.Load(o.engine, error) || !engine.Bind(host.Table(), error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    if (o.stats && !engine.RenderStats(true)) {
        std::fprintf(stderr, "modhost: --stats: %s keeps no measurements of its jobs\n", o.engine.c_str());
        return 1;
    }
    LARGE_INTEGER frequency, start, stop;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    int16_t result = RunJob(host, engine, o);
    QueryPerformanceCounter(&stop);
    if (host.Model().UnprojectableVertices() > 0)
        std::fprintf(stderr, "modhost: warning: %d vertices lie at or behind the eye and can't be drawn right\n",
                     host.Model().UnprojectableVertices());
    if (host.Model().PolygonsAcrossSeam() > 0)
        std::fprintf(stderr, "modhost: warning: %d polygons surround the panorama's axis and can't be drawn right\n",
                     host.Model().PolygonsAcrossSeam());
    if (o.registerOnly) {
        if (result != 0) {
            std::fprintf(stderr, "modhost: rows 0-0: the engine failed to register its visibility callback (result %d)\n",
                         result);
            return 1;
        }
        std::printf("rows 0-0: the engine registered its visibility callback; no image written\n");
        return o.visibility ? ReportVisibility(host) : 0;
    }
    if (result != 0) {
        std::fprintf(stderr, "modhost: the engine failed (result %d); no image written\n", result);
        return 1;
    }
    const bool written = o.strip ? WriteImageFile(o.output, host.Image().Height(), host.Image().Width(),
                                                  StripToPanorama(host.Image()), error)
                                 : WriteImageFile(o.output, host.Image().Width(), host.Image().Height(),
                                                  host.Image().Rgb(), error);
    if (!written) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %d x %d, %zu band%s, %d shadow bodies -> %s\n", o.scene.c_str(), scene.width, scene.height,
                host.RowsDoneLog().size(), host.RowsDoneLog().size() == 1 ? "" : "s", host.Model().ShadowBodyCount(),
                o.output.c_str());
    if (o.stats) {
        std::printf("render job: %.1f ms (model laid out and projected inside)\n",
                    1000.0 * (stop.QuadPart - start.QuadPart) / frequency.QuadPart);
        PrintRenderStats(*engine.RenderStats(false));
    }
    return o.visibility ? ReportVisibility(host) : 0;
}

}  // namespace

HOST_COMMAND("render", kUsage, RunRender);

}  // namespace host
