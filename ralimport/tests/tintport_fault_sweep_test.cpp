// The fault sweep of the colour import: every host slot the command uses fails in turn (with
// each kind of result, on its first and on later calls), and every memory block is refused in
// turn, while a script picks the file and imports three colours. Each run must end (its
// dialog closed), with at most one alert, every block freed, and materials that are whole:
// the project's own or imported colours, never a record half filled.
#include <gtest/gtest.h>
#include <cstdio>
#include <set>
#include "AddOnHostApi.h"
#include "PalWriter.h"
#include "UIAlert.h"
#include "UIDialogTesting.h"
#include "addon/AddOnSession.h"

namespace {

// Repeats one complete colour import while a single host call or memory block is made to fail, and
// checks after each run that the command ended in good order. Sweep::Run builds a new project and
// session, applies the failure, runs the command with a script that confirms all rows, and
// inspects the project once the session is gone. A first run without failure records which slots
// are called and how often, and this drives the slot sweep. The block sweep moves the refusal on
// by one block until a run no longer reaches it. A timer on the dialog keeps a hanging run from
// stopping the tests.
std::string WriteColourFile() {
    const std::vector<std::string> lines = {"#Sweep colours", "RAL 3000\t167\t41\t32", "RAL 1000\t205\t186\t136",
                                            "RAL 2000\t218\t110\t0"};
    std::string file, error;
    EXPECT_TRUE(PalWriter::EncodeLines(lines, PalWriter::Options(), file, error)) << error;
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "tintport_sweep.pal";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    return path;
}

AttributeRecord Attribute(int32_t type, int16_t index, const char* name, int32_t fillKind) {
    // Zeroing leaves the colour at 0, inside the range of 0 to 1 that the final check demands, so
    // an untouched material passes.
    AttributeRecord r = {};
    r.type = type;
    r.index = index;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.fillKind = fillKind;
    return r;
}

// A solid fill and one material that the import updates by name.
host::Project SweepProject() {
    host::Project project;
    project.attributes[kAttributeFill] = {Attribute(kAttributeFill, 1, "Solid", 3)};
    // RAL 3000 is in the colour file too, so a full run takes both paths: one update and two new
    // materials.
    project.attributes[kAttributeMaterial] = {Attribute(kAttributeMaterial, 1, "RAL 3000", 0)};
    return project;
}

// A dialog still open after a few seconds can't end by itself: it is closed, and the run fails.
UI::ModalDialog* g_openDialog = nullptr;
// Reset at the start of each run and set only by the timer callback.
bool g_stuck = false;

void CALLBACK CloseStuckDialog(HWND window, UINT, UINT_PTR timer, DWORD) {
    // A window timer repeats until it is killed, so without this the close request would be posted
    // again every five seconds.
    KillTimer(window, timer);
    g_stuck = true;
    if (g_openDialog) g_openDialog->PostCloseRequest(2);
}

void SelectAllAndConfirm(UI::ModalDialog& dialog, void*) {
    g_openDialog = &dialog;
    // Set before the click, because the click may be what leaves the dialog open. The timer
    // belongs to the dialog's window and goes with it, so it can't fire in a later run.
    SetTimer(dialog.GetWindow(), 1, 5000, CloseStuckDialog);
    UI::ListBox& list = *UI::Testing::FindListBox(dialog);
    for (Ny::Int32 row = 1; row <= list.GetItemCount(); ++row) list.SelectItem(Ny::Int16(row));
    UI::Testing::ClickItem(dialog, 1);
}

// failurePending means that the armed refusal was never reached, because the command asked for
// fewer blocks than that.
struct Outcome {
    size_t alerts = 0;
    bool failurePending = false;
};

// One colour file serves all runs of a sweep; it is written on construction and deleted at the
// end.
class Sweep {
public:
    Sweep() : m_pal(WriteColourFile()) {}
    ~Sweep() { DeleteFileA(m_pal.c_str()); }

    template <class Fail>
    Outcome Run(const std::string& what, Fail fail, int32_t refuseBlock = 0) {
        SCOPED_TRACE(what);
        // Declared outside the inner block, so it outlives the session that works on it and can be
        // checked afterwards.
        host::Project project = SweepProject();
        Outcome outcome;
        g_stuck = false;
        // Taken before the session exists and compared after it is destroyed, so blocks that the
        // module keeps while loaded must be freed as well.
        const int32_t live = bmManager::LiveBlockCount();
        {
            host::AddOnSession session(project);
            fail(session);
            std::string error;
            char module[MAX_PATH];
            GetFullPathNameA("Tintport.dll", MAX_PATH, module, nullptr);
            EXPECT_TRUE(session.Load(module, error) && session.Start(error)) << error;
            UI::Testing::ClearFileDialogAnswers();
            UI::Testing::AnswerFileDialog(m_pal.c_str());
            UI::Testing::SetModalScript(SelectAllAndConfirm, nullptr);
            UI::AlertTestDriver::Start({}, 1);
            // Armed after Start, so block 1 is the first one requested by the command and not by
            // the loading.
            if (refuseBlock) bmManager::FailNthAllocation(refuseBlock);
            EXPECT_TRUE(session.RunMenuCommand(error)) << error;  // nothing escaped
            // Must be read before the failures are cleared.
            outcome.failurePending = bmManager::FailurePending();
            bmManager::ClearFailures();
            outcome.alerts = UI::AlertTestDriver::Alerts().size();
            UI::AlertTestDriver::Stop();
            UI::Testing::SetModalScript(nullptr, nullptr);
            // The dialog is gone by now, and the pointer must not reach a later timer callback.
            g_openDialog = nullptr;
            m_calls.clear();
            // Only slots that were called are kept. The counts include loading and starting, so
            // the menu registration slots appear too.
            for (int slot = 0; slot < 391; ++slot)
                if (session.CallCount(HostSlot(slot))) m_calls[slot] = session.CallCount(HostSlot(slot));
        }
        EXPECT_FALSE(g_stuck) << "the dialog did not end";
        EXPECT_EQ(bmManager::LiveBlockCount(), live) << "blocks left live";
        EXPECT_LE(outcome.alerts, 1u);
        CheckWholeMaterials(project);
        return outcome;
    }
    // The next Run overwrites this map, so a caller that goes on running must take a copy.
    const std::map<int, int32_t>& Calls() const { return m_calls; }

private:
    static void CheckWholeMaterials(host::Project& project) {
        const std::set<std::string> known = {"RAL 1000", "RAL 2000", "RAL 3000"};
        const std::vector<AttributeRecord>& materials = project.attributes[kAttributeMaterial];
        EXPECT_LE(materials.size(), 3u);
        for (size_t i = 0; i < materials.size(); ++i) {
            const AttributeRecord& m = materials[i];
            // Indexes have to match positions: a gap or a duplicate would mean that an append was
            // left half done.
            EXPECT_EQ(m.index, int16_t(i + 1));
            // An empty or partly written name is not in the set and fails here.
            EXPECT_TRUE(known.count(m.name)) << "material " << i + 1 << " named \"" << m.name << "\"";
            // A NaN fails too, since both comparisons are false for it.
            for (double c : m.colour) EXPECT_TRUE(c >= 0 && c <= 1) << m.name;
        }
    }
    std::string m_pal;
    std::map<int, int32_t> m_calls;
};

TEST(TintportFaultSweep, EverySlotFailingInTurn) {
    Sweep sweep;
    ASSERT_EQ(sweep.Run("no failure", [](host::AddOnSession&) {}).alerts, 0u);
    // A copy, because the runs in the loop below replace the recorded calls.
    const std::map<int, int32_t> used = sweep.Calls();
    // Guards against a sweep that passes because it had next to nothing to fail.
    ASSERT_GE(used.size(), 4u);
    const int32_t results[] = {int32_t(0x81060123), int32_t(host::kHostErrBadIndex)};
    for (const auto& [slot, calls] : used) {
        if (slot == kSlotRegisterMenu || slot == kSlotInstallMenuHandler) continue;  // before the command
        // The first, second and last call fail in turn; five calls give skips of 0, 1 and 4. The
        // set removes repeats: one call gives 0 and 1, and the check below then drops the 1.
        for (int32_t skip : std::set<int32_t>{0, 1, calls - 1}) {
            if (skip >= calls) continue;
            for (int32_t result : results)
                sweep.Run("slot " + std::to_string(slot) + " fails with " + std::to_string(result) + " after " +
                              std::to_string(skip) + " calls",
                          [&](host::AddOnSession& s) { s.FailSlot(HostSlot(slot), result, skip); });
        }
        sweep.Run("slot " + std::to_string(slot) + " empty", [&](host::AddOnSession& s) { s.FailSlot(HostSlot(slot), 0); });
    }
}

TEST(TintportFaultSweep, EveryBlockRefusedInTurn) {
    Sweep sweep;
    const auto none = [](host::AddOnSession&) {};
    int32_t n = 1;
    // If the command asks for 12 blocks, the refusal of block 13 is still pending after the run
    // and the loop stops there. The bound of 2000 ends the loop if that never happens.
    for (; n < 2000; ++n)
        if (sweep.Run("block " + std::to_string(n) + " refused", none, n).failurePending) break;
    // The loop stops one past the last block, so n above 3 means that at least three refusals took
    // effect.
    EXPECT_GT(n, 3) << "the command asks for blocks";
    EXPECT_LT(n, 2000) << "the sweep ended";
}

}  // namespace
