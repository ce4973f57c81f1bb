// modhost render SCENE.json OUT.png [--memory BYTES] [--rows A-B] [--visibility] [--engine DLL]:
// renders a scene through the render engine into a PNG file. --memory sets the physical memory
// the engine is told (to force banding); --rows renders rows A..B of the panorama strip
// through the strip entry, as does a panorama camera (all rows then); rows 0-0 only ask the
// engine to register its visibility callback. --visibility calls that callback after the
// render and lists what the engine reports per element. --fail SLOT=RESULT makes a slot of
// the host table answer RESULT without doing its work (RESULT "empty" empties the slot), and
// --fail-block N refuses the N-th memory block asked for during the render.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "NyRoot.h"
#include "engine/EngineHost.h"
#include "engine/EngineModuleSession.h"
#include "engine/EngineSceneFile.h"
#include "engine/EngineStripRender.h"
#include "cli/ModHostCommands.h"

namespace host {

namespace {

const char kUsage[] =
    "render SCENE.json OUT.png [--memory BYTES] [--rows A-B] [--visibility] [--fail SLOT=RESULT|empty]... "
    "[--fail-block N] [--engine MODULE.dll]";

struct SlotFailure {
    int slot;
    bool empty;
    int32_t result;
};

bool IsDecimal(const std::string& s) { return !s.empty() && s.size() <= 19 && s.find_first_not_of("0123456789") == std::string::npos; }

struct RenderOptions {
    std::string scene, output, engine, memory;
    bool strip = false, visibility = false;
    int firstRow = 0, lastRow = -1;
    std::vector<SlotFailure> failures;
    int failBlock = 0;
};

bool IsInteger(const std::string& s) {
    return IsDecimal(s[0] == '-' ? s.substr(1) : s) && s.size() <= 11;
}

bool ParseFailure(const std::string& text, RenderOptions& o) {
    size_t eq = text.find('=');
    if (eq == std::string::npos) return false;
    std::string slot = text.substr(0, eq), result = text.substr(eq + 1);
    if (!IsDecimal(slot) || slot.size() > 3 || std::atoi(slot.c_str()) >= kEngineHostSlotCount) return false;
    if (result != "empty" && !IsInteger(result)) return false;
    o.failures.push_back({std::atoi(slot.c_str()), result == "empty", result == "empty" ? 0 : std::atoi(result.c_str())});
    return true;
}


bool ParseRows(const std::string& text, RenderOptions& o) {
    size_t dash = text.find('-');
    if (dash == std::string::npos) return false;
    std::string a = text.substr(0, dash), b = text.substr(dash + 1);
    if (!IsDecimal(a) || !IsDecimal(b) || a.size() > 5 || b.size() > 5) return false;
    o.firstRow = std::atoi(a.c_str());
    o.lastRow = std::atoi(b.c_str());
    o.strip = true;
    return o.firstRow <= o.lastRow;
}

bool ParseOptions(int argc, char** argv, RenderOptions& o) {
    std::vector<std::string> plain;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--memory" && hasValue && IsDecimal(argv[i + 1])) o.memory = argv[++i];
        else if (a == "--rows" && hasValue && ParseRows(argv[i + 1], o)) ++i;
        else if (a == "--engine" && hasValue) o.engine = argv[++i];
        else if (a == "--visibility") o.visibility = true;
        else if (a == "--fail" && hasValue && ParseFailure(argv[i + 1], o)) ++i;
        else if (a == "--fail-block" && hasValue && IsDecimal(argv[i + 1]) && std::strlen(argv[i + 1]) <= 9) o.failBlock = std::atoi(argv[++i]);
        else if (a.rfind("--", 0) == 0) return false;
        else plain.push_back(a);
    }
    if (plain.size() != 2) return false;
    o.scene = plain[0];
    o.output = plain[1];
    if (o.engine.empty()) o.engine = ProgramFolderPath() + "Depthpaint.dll";
    return true;
}

int16_t RunJob(EngineHost& host, const EngineModuleSession& engine, RenderOptions& o) {
    const int32_t kJobContext = 0x5A17;
    if (o.strip) host.BeginStripJob();
    else host.BeginImageJob();
    if (o.lastRow < 0) o.lastRow = host.Image().Height() - 1;
    if (o.failBlock > 0) bmManager::FailNthAllocation(o.failBlock);
    int16_t result = o.strip ? RenderStripRows(host, engine, kJobContext, o.firstRow, o.lastRow)
                             : engine.RenderImage(kJobContext, host.ImageHandle());
    bmManager::ClearFailures();
    return result;
}

// Calls the engine's visibility callback the way the host does and lists the reports.
int ReportVisibility(EngineHost& host) {
    VisibilityCallback query = host.RegisteredCallback();
    if (!query) {
        std::printf("visibility: the engine registered no callback\n");
        return 0;
    }
    host.BeginImageJob();  // the query sees the scene through its camera, whatever the render was
    int16_t result = query(host.GetScene().width, host.GetScene().height, 0);
    std::printf("visibility (result %d):\n", result);
    const std::vector<SceneBody>& bodies = host.GetScene().bodies;
    for (const VisibilityReport& r : host.Reports()) {
        bool known = r.element >= 1 && r.element <= static_cast<int>(bodies.size());
        std::printf("  %3d %-24s %s%s\n", r.element, known ? bodies[r.element - 1].name.c_str() : "(no such element)",
                    r.visible ? "visible" : "not visible", r.overdrawn ? ", overdrawn" : "");
    }
    return result == 0 ? 0 : 1;
}

int RunRender(int argc, char** argv) {
    RenderOptions o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr, "usage: modhost %s\n", kUsage);
        return 2;
    }
    Scene scene;
    std::string error;
    if (!ReadSceneFile(o.scene, scene, error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    if (scene.camera.kind == ViewKind::Panorama) o.strip = true;
    if (o.strip && scene.height > HostImageBuffer::kMaxWidth) {
        std::fprintf(stderr, "modhost: a panorama strip is at most %d pixels high\n", HostImageBuffer::kMaxWidth);
        return 1;
    }
    if (o.strip && o.lastRow >= scene.width) {
        std::fprintf(stderr, "modhost: --rows must lie within 0-%d (the panorama's width)\n", scene.width - 1);
        return 1;
    }
    if (!o.memory.empty()) SetEnvironmentVariableA(ENGINE_PHYSICAL_MEMORY_VARIABLE, o.memory.c_str());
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
    int16_t result = RunJob(host, engine, o);
    if (host.Model().UnprojectableVertices() > 0)
        std::fprintf(stderr, "modhost: warning: %d vertices lie at or behind the eye and can't be drawn right\n",
                     host.Model().UnprojectableVertices());
    if (host.Model().PolygonsAcrossSeam() > 0)
        std::fprintf(stderr, "modhost: warning: %d polygons cross the panorama's ends behind the eye; split them there\n",
                     host.Model().PolygonsAcrossSeam());
    if (o.strip && o.firstRow == 0 && o.lastRow == 0) {
        std::printf("rows 0-0: the engine registered its visibility callback (answer %d); no image written\n", result);
        return result == 0 && o.visibility ? ReportVisibility(host) : result == 0 ? 0 : 1;
    }
    if (result != 0) {
        std::fprintf(stderr, "modhost: the engine failed (result %d); no image written\n", result);
        return 1;
    }
    bool written = o.strip ? WritePng(o.output, host.Image().Height(), host.Image().Width(), StripToPanorama(host.Image()))
                           : WritePng(o.output, host.Image().Width(), host.Image().Height(), host.Image().Rgb());
    if (!written) {
        std::fprintf(stderr, "modhost: cannot write %s\n", o.output.c_str());
        DeleteFileA(o.output.c_str());
        return 1;
    }
    std::printf("%s: %d x %d, %zu band%s, %d shadow bodies -> %s\n", o.scene.c_str(), scene.width, scene.height,
                host.RowsDoneLog().size(), host.RowsDoneLog().size() == 1 ? "" : "s", host.Model().ShadowBodyCount(),
                o.output.c_str());
    return o.visibility ? ReportVisibility(host) : 0;
}

}  // namespace

HOST_COMMAND("render", kUsage, RunRender);

}  // namespace host
