// modhost command MODULE.dll PROJECT.json [--out RESULT.json] [--fail SLOT=RESULT[@SKIP]]...
//                [--answer N[,N...]] [--fail-block N]
// Loads a command add-on as the host does, runs its menu command against the project and
// writes the resulting project. With --answer the alerts are recorded, printed and answered
// with the given button numbers (the last one repeats) instead of being shown. --fail-block N
// refuses the N-th memory block requested once the add-on is loaded.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "module/ModuleImage.h"
#include "NyRoot.h"
#include "UIAlert.h"
#include "addon/AddOnAttributesDialogs.h"
#include "addon/AddOnSession.h"
#include "cli/ModHostCommands.h"

namespace host {

namespace {

// Runs an add-on's menu command from the command line and reports how it changed the project.
// RunCommand has ParseOptions fill an Options; Run then loads the project, keeps a copy, lets an
// AddOnSession work on it and compares the two. Alert answers, dialog answers and block refusals
// are set outside the session, so their order around its lifetime matters. The exit code is 2 for
// bad arguments, 1 for a failed load, run or save, and 0 otherwise.
struct Options {
    std::string module, project, out;
    struct Fail { int32_t slot, result, skip; };
    std::vector<Fail> failures;
    bool recordAlerts = false;
    std::vector<int32_t> answers;
    int32_t failBlock = 0;
    std::string dialogError;
};

// Base 0 takes decimal, 0x hex and octal with a leading zero, so "010" is 8. The whole text must
// be used up: "12x" and an empty string are refused.
bool ParseNumber(const std::string& text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 0);
    return !text.empty() && end && *end == '\0';
}

// For "12=-1@2", eq is 2 and at is 5, so the slot is "12", the result is the two characters "-1"
// and the skip is "2". Without "@" the result runs to the end and skip stays 0.
bool ParseFail(const std::string& text, Options::Fail& fail) {
    size_t eq = text.find('='), at = text.find('@');
    long long slot, result, skip = 0;
    if (eq == std::string::npos || !ParseNumber(text.substr(0, eq), slot) ||
        !ParseNumber(text.substr(eq + 1, at == std::string::npos ? std::string::npos : at - eq - 1), result) ||
        (at != std::string::npos && !ParseNumber(text.substr(at + 1), skip)))
        return false;
    if (slot < 0 || slot >= kHostTableSlots || skip < 0) return false;
    // Going through uint32_t lets a result be given as a bit pattern: 0xFFFFFFFF becomes -1.
    fail = {int32_t(slot), int32_t(uint32_t(result)), int32_t(skip)};
    return true;
}

bool ParseOptions(int argc, char** argv, Options& o) {
    std::vector<std::string> plain;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        // Checked once for the four options, so each argv[++i] below has a value to read.
        if ((a == "--out" || a == "--fail" || a == "--answer" || a == "--fail-block") && i + 1 >= argc) return false;
        if (a == "--out") {
            o.out = argv[++i];
        } else if (a == "--fail") {
            Options::Fail f;
            if (!ParseFail(argv[++i], f)) return false;
            o.failures.push_back(f);
        } else if (a == "--fail-block") {
            long long n;
            if (!ParseNumber(argv[++i], n) || n < 1 || n > INT32_MAX) return false;
            o.failBlock = int32_t(n);
        } else if (a == "--answer") {
            o.recordAlerts = true;
            std::string list = argv[++i];
            // "3,1" yields 3, then restarts after the comma and yields 1. An empty piece, as in
            // "3," or "1,,2", fails in ParseNumber and refuses the whole command line.
            for (size_t start = 0; start <= list.size();) {
                size_t comma = list.find(',', start);
                long long n;
                if (!ParseNumber(list.substr(start, comma - start), n)) return false;
                o.answers.push_back(int32_t(n));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (int used = ParseDialogAnswerOption(argc - i, argv + i, o.dialogError)) {
            if (used < 0) return false;
            // used counts the option itself and the loop adds one more, so a two-argument option
            // moves i by 1 here.
            i += used - 1;
        } else if (a.rfind("--", 0) == 0) {
            return false;
        } else {
            plain.push_back(a);
        }
    }
    if (plain.size() != 2) return false;
    o.module = plain[0];
    o.project = plain[1];
    return true;
}

void PrintAlerts() {
    for (const UI::RecordedAlert& a : UI::AlertTestDriver::Alerts()) {
        std::printf("alert %d \"%s\": %s [", a.id, Cp1251ToUtf8(a.title).c_str(), Cp1251ToUtf8(a.message).c_str());
        for (size_t i = 0; i < a.buttons.size(); ++i)
            std::printf("%s%s", i ? " | " : "", Cp1251ToUtf8(a.buttons[i]).c_str());
        std::printf("]\n");
    }
}

void PrintSummary(const Project& before, const Project& after) {
    for (int32_t type : {kElementRoof, kElementGroup})
        std::printf("%-6s %d -> %d\n", type == kElementRoof ? "roofs" : "groups", before.Count(type), after.Count(type));
    // Starts after the steps the project was loaded with, so just those the command added are
    // listed.
    for (size_t i = before.undoSteps.size(); i < after.undoSteps.size(); ++i)
        std::printf("undo step \"%s\" %s\n", Cp1251ToUtf8(after.undoSteps[i].name).c_str(),
                    after.undoSteps[i].closed ? "closed" : "LEFT OPEN");
}

int Run(const Options& o) {
    Project project, before;
    std::string error;
    if (!LoadProjectFile(o.project, project, error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    // Taken before the session changes project, as the summaries need the starting state.
    before = project;
    const bool recordAlerts = o.recordAlerts || DialogAnswersGiven();  // a scripted run answers its alerts too
    // With dialog answers but no --answer list, 1 is the fallback button.
    if (recordAlerts) UI::AlertTestDriver::Start(o.answers, o.answers.empty() ? 1 : o.answers.back());
    InstallDialogAnswers();
    int32_t liveBefore = bmManager::LiveBlockCount();
    bool ran = false;
    {
        AddOnSession session(project);
        // Set before Load, so the failures already apply while the add-on loads and starts.
        for (const Options::Fail& f : o.failures) session.FailSlot(HostSlot(f.slot), f.result, f.skip);
        bool started = session.Load(o.module, error) && session.Start(error);
        // Counting begins after Start, so blocks requested during loading don't use up N.
        if (started && o.failBlock) bmManager::FailNthAllocation(o.failBlock);
        if (started) {
            std::printf("%s: %s\n", Cp1251ToUtf8(session.Description().name).c_str(),
                        Cp1251ToUtf8(session.Description().description).c_str());
            ran = session.RunMenuCommand(error);
        }
        // Cleared before the session is destroyed, so a refusal not yet reached can't hit its
        // teardown.
        bmManager::ClearFailures();
    }
    RemoveDialogAnswers();
    if (recordAlerts) PrintAlerts();
    // A failed run stops here, so no result file is written from a half-changed project.
    if (!ran) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    PrintSummary(before, project);
    PrintAttributeSummary(before, project);
    // The session is gone by now, so its own blocks don't count unless they outlived it.
    std::printf("host blocks left live: %d\n", bmManager::LiveBlockCount() - liveBefore);
    if (!o.out.empty() && !SaveProjectFile(o.out, project, error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int RunCommand(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        // Set when a dialog option was at fault; other bad arguments get the usage text alone.
        if (!o.dialogError.empty()) std::fprintf(stderr, "modhost: %s\n", o.dialogError.c_str());
        std::fprintf(stderr, "usage: modhost command MODULE.dll PROJECT.json [--out RESULT.json] "
                             "[--fail SLOT=RESULT[@SKIP]]... [--answer N[,N...]] [--fail-block N]\n"
                             "       [--pick FILE] [--select ROWS|all] [--sort code|brightness] [--hold MS]\n");
        return 2;
    }
    return Run(o);
}

}  // namespace

HOST_COMMAND("command", "command MODULE.dll PROJECT.json [--out RESULT.json] [--fail SLOT=RESULT[@SKIP]]... [--answer N[,N...]] [--fail-block N]",
             RunCommand);

}  // namespace host
