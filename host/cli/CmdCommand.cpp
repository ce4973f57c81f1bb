// modhost command MODULE.dll PROJECT.json [--out RESULT.json] [--fail SLOT=RESULT[@SKIP]]...
//                [--answer N[,N...]] [--fail-block N] [the dialog answers of AddOnAttributesDialogs.h]
// Loads a command add-on as the host does, runs its menu command against the project and
// writes the resulting project. With --answer the alerts are recorded, printed and answered
// with the given button numbers (the last one repeats) instead of being shown. --fail-block N
// refuses the N-th memory block requested once the add-on is loaded. Where no display can show
// a dialog (Wine's null driver), a dialog or alert that the command line does not answer is
// closed, and the run ends with exit code 3 without writing anything. A command that ended with
// a warning or an error alert fails (exit 1) and writes nothing; --select naming rows beyond
// the list is refused (exit 2). --render OUT.png draws the project as the command left it, in
// the default view (or as --view, --camera, --size, --supersampling say), into OUT.png; the
// picture is made from the project in memory, after --out, and changes nothing in it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "module/ModuleImage.h"
#include "NyRoot.h"
#include "UIAlert.h"
#include "addon/AddOnAlerts.h"
#include "addon/AddOnAttributesDialogs.h"
#include "addon/AddOnProjectFile.h"
#include "addon/AddOnSession.h"
#include "cli/CliArguments.h"
#include "cli/DisplayCheck.h"
#include "cli/ModHostCommands.h"
#include "cli/ModelPicture.h"
#include "model/ProjectScene.h"
#include "files/ImageFile.h"
#include "files/SameFile.h"
#include "ReplacingFile.h"

namespace host {

namespace {

const char kUsage[] =
    "command MODULE.dll PROJECT.json [--out RESULT.json] [--fail SLOT=RESULT[@SKIP]]... [--answer N[,N...]] "
    "[--fail-block N] [--pick FILE] [--select ROWS|all] [--sort code|brightness] [--hold MS] [--render OUT.png] "
    "[--view NAME] [--camera JSON] [--size WxH] [--supersampling N]";

struct Options {
    std::string module, project, out, render;
    PictureOptions picture;
    struct Fail { int32_t slot, result, skip; };
    std::vector<Fail> failures;
    bool recordAlerts = false;
    std::vector<int32_t> answers;
    int32_t failBlock = 0;
};

bool ParseFail(const std::string& text, Options::Fail& fail, std::string& error) {
    const size_t eq = text.find('='), at = text.find('@', eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos) {
        error = "--fail " + text + ": takes SLOT=RESULT[@SKIP]";
        return false;
    }
    long long slot, result, skip = 0;
    const std::string resultText = text.substr(eq + 1, at == std::string::npos ? std::string::npos : at - eq - 1);
    if (!ParseInteger("--fail slot", text.substr(0, eq), 0, kHostTableSlots - 1, slot, error) ||
        !ParseInteger("--fail result", resultText, INT32_MIN, UINT32_MAX, result, error) ||
        (at != std::string::npos && !ParseInteger("--fail skip", text.substr(at + 1), 0, INT32_MAX, skip, error)))
        return false;
    fail = {int32_t(slot), int32_t(uint32_t(result)), int32_t(skip)};
    return true;
}

// "1,2,1": alert buttons 1 to 3.
bool ParseAnswers(const std::string& list, std::vector<int32_t>& answers, std::string& error) {
    for (size_t start = 0;;) {
        const size_t comma = list.find(',', start);
        long long n;
        if (!ParseInteger("--answer", list.substr(start, comma == std::string::npos ? comma : comma - start), 1, 3, n,
                          error))
            return false;
        answers.push_back(int32_t(n));
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// The picture's name: an image's, never the project's or the result's.
bool CheckPictureName(const Options& o, std::string& error) {
    if (o.render.empty()) return true;
    if (!IsImageName(o.render) && !IsDevice(o.render)) {
        error = "--render " + o.render + ": the image's name must end in .png, .jpg or .jpeg";
        return false;
    }
    for (const std::string& other : {o.project, o.out})
        if (!other.empty() && IsSameFile(o.render, other)) {
            error = "--render " + o.render + ": is " + other + ", which the command reads or writes";
            return false;
        }
    return true;
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    std::vector<std::string> plain;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--out" || a == "--fail" || a == "--answer" || a == "--fail-block" || a == "--render") && i + 1 >= argc) {
            error = a + " needs a value";
            return false;
        }
        long long n;
        if (a == "--out") {
            o.out = argv[++i];
        } else if (a == "--render") {
            o.render = argv[++i];
        } else if (int used = ParsePictureOption(argc - i, argv + i, o.picture, error)) {
            if (used < 0) return false;
            i += used - 1;
        } else if (a == "--fail") {
            Options::Fail f;
            if (!ParseFail(argv[++i], f, error)) return false;
            o.failures.push_back(f);
        } else if (a == "--fail-block") {
            if (!ParseInteger(a, argv[++i], 1, INT32_MAX, n, error)) return false;
            o.failBlock = int32_t(n);
        } else if (a == "--answer") {
            o.recordAlerts = true;
            if (!ParseAnswers(argv[++i], o.answers, error)) return false;
        } else if (int used = ParseDialogAnswerOption(argc - i, argv + i, error)) {
            if (used < 0) return false;
            i += used - 1;
        } else if (!TakePlainArgument(a, plain, error)) {
            return false;
        }
    }
    if (!TwoPlainArguments(plain, "MODULE.dll and PROJECT.json", error)) return false;
    o.module = ModulePath(plain[0]);
    o.project = plain[1];
    return CheckPictureName(o, error);
}

// The alert's own line breaks (CR LF) as the console's (LF).
std::string ConsoleText(const std::string& cp1251) {
    std::string text = TextCodec::Cp1251ToUtf8(cp1251);
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
}

void PrintAlerts() {
    for (const UI::RecordedAlert& a : UI::AlertTestDriver::Alerts()) {
        std::printf("alert %d \"%s\": %s [", a.id, ConsoleText(a.title).c_str(), ConsoleText(a.message).c_str());
        for (size_t i = 0; i < a.buttons.size(); ++i)
            std::printf("%s%s", i ? " | " : "", TextCodec::Cp1251ToUtf8(a.buttons[i]).c_str());
        std::printf("]\n");
    }
}

// Per mesh that the command read, how many of its polygons became roofs: the add-on says
// nothing of the faces it leaves (vertical, degenerate).
void PrintMeshRoofs(const Project& project, const std::vector<AddOnSession::MeshRoofs>& meshes) {
    for (const AddOnSession::MeshRoofs& m : meshes) {
        size_t polygons = 0;
        for (const ProjectElement& e : project.elements)
            if (e.record.type == kElementMesh && e.record.index == m.mesh)
                for (int32_t b = e.firstBody; b >= 1 && b <= e.lastBody && b <= int32_t(project.bodies.size()); ++b)
                    polygons += project.bodies[b - 1].polygons.size();
        std::printf("mesh %d: %d of %zu polygons gave roofs\n", m.mesh, m.roofs, polygons);
    }
}

void PrintSummary(const Project& before, const Project& after) {
    for (int32_t type : {kElementRoof, kElementGroup})
        std::printf("%-6s %d -> %d\n", type == kElementRoof ? "roofs" : "groups", before.Count(type), after.Count(type));
    for (size_t i = before.undoSteps.size(); i < after.undoSteps.size(); ++i)
        std::printf("undo step \"%s\" %s\n", TextCodec::Cp1251ToUtf8(after.undoSteps[i].name).c_str(),
                    after.undoSteps[i].closed ? "closed" : "LEFT OPEN");
}

// A headless run that met a dialog or an alert nobody answered: says which, and that nothing
// was written. True when there was none.
bool ReportUnanswered(const std::vector<std::string>& dialogs, bool alertsAnswered, const std::string& why) {
    std::vector<std::string> missing = dialogs;
    const size_t alerts = UI::AlertTestDriver::Alerts().size();
    if (!alertsAnswered && alerts > 0)
        missing.push_back(std::to_string(alerts) + " alert" + (alerts == 1 ? "" : "s") + " (give --answer N)");
    if (missing.empty()) return true;
    std::fprintf(stderr, "modhost: no display can show the add-on's dialogs: %s. Nothing answered:\n", why.c_str());
    for (const std::string& m : missing) std::fprintf(stderr, "  %s\n", m.c_str());
    std::fprintf(stderr, "modhost: nothing written; answer them on the command line or run on a display\n");
    return false;
}

// The project as the command left it, drawn into o.render.
int RenderProject(const Project& project, const Options& o) {
    ModelFile model = ModelOfProject(project, o.project);
    PrintModelWarnings(model);
    ApplyPictureOptions(o.picture, model.scene);
    std::string error;
    if (!RenderPicture(model.scene, ModulePath("Depthpaint.dll"), o.render, error)) {
        std::fprintf(stderr, "modhost: the picture: %s\n", error.c_str());
        return 1;
    }
    std::printf("picture of the project: %d x %d -> %s\n", model.scene.width, model.scene.height, o.render.c_str());
    return 0;
}

int Run(const Options& o) {
    Project project, before;
    std::string error;
    if (!LoadProjectFile(o.project, project, error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    before = project;
    // Where nobody can see a dialog, every alert is recorded and every dialog closed, and a run
    // that needed an answer it was not given fails instead of waiting for one.
    std::string noDisplay;
    const bool headless = !DialogsCanBeShown(noDisplay);
    const bool answered = o.recordAlerts || DialogAnswersGiven();  // a scripted run answers its alerts too
    if (answered || headless) UI::AlertTestDriver::Start(o.answers, o.answers.empty() ? 1 : o.answers.back());
    InstallDialogAnswers(headless);
    int32_t liveBefore = bmManager::LiveBlockCount();
    bool ran = false;
    std::string endingAlert;
    std::vector<AddOnSession::MeshRoofs> meshRoofs;
    {
        AddOnSession session(project);
        CommandAlerts alerts(session);
        for (const Options::Fail& f : o.failures) session.FailSlot(HostSlot(f.slot), f.result, f.skip);
        bool started = session.Load(o.module, error) && session.Start(error);
        if (started && o.failBlock) bmManager::FailNthAllocation(o.failBlock);
        if (started) {
            std::printf("%s: %s\n", TextCodec::Cp1251ToUtf8(session.Description().name).c_str(),
                        TextCodec::Cp1251ToUtf8(session.Description().description).c_str());
            ran = session.RunMenuCommand(error);
            endingAlert = alerts.EndingAlert();
            meshRoofs = session.meshRoofs;
        }
        bmManager::ClearFailures();
    }
    const std::vector<std::string> unanswered = UnansweredDialogs();
    RemoveDialogAnswers();
    if (answered || headless) PrintAlerts();
    if (!ran) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    if (headless && !ReportUnanswered(unanswered, answered, noDisplay)) return 3;
    const std::string refusedSelection = RefusedSelection();
    if (!refusedSelection.empty()) {
        std::fprintf(stderr, "modhost: %s; nothing imported, nothing written\n", refusedSelection.c_str());
        return 2;
    }
    PrintSummary(before, project);
    PrintMeshRoofs(project, meshRoofs);
    PrintAttributeSummary(before, project);
    std::printf("host blocks left live: %d\n", bmManager::LiveBlockCount() - liveBefore);
    if (!endingAlert.empty()) {
        std::fprintf(stderr, "modhost: the command ended with the warning \"%s\"; %s\n", endingAlert.c_str(),
                     o.out.empty() ? "it failed" : ("nothing written to " + o.out).c_str());
        return 1;
    }
    if (o.out.empty()) {
        std::printf("result not written (give --out RESULT.json)\n");
    } else if (!SaveProjectFile(o.out, project, error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    return o.render.empty() ? 0 : RenderProject(project, o);
}

int RunCommand(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) return BadArguments("command", error, kUsage);
    return Run(o);
}

}  // namespace

HOST_COMMAND("command", kUsage, RunCommand);

}  // namespace host
