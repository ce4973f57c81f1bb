// The fault sweep of "Create Roofs from Mesh": every host slot the command uses fails in turn
// (with each kind of result, on its first and on later calls), and every memory block is
// refused in turn. Each run must end with at most one warning, every block freed, no undo
// step open, and a project whose roofs are whole and that can be written and read back.
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>
#include <set>
#include "NyRoot.h"
#include "UIAlert.h"
#include "addon/AddOnProjectFile.h"
#include "addon/AddOnSession.h"

namespace {

host::Body3D MakeBody(const std::vector<host::Vertex3D>& vertices, const std::vector<std::vector<int32_t>>& polygons) {
    host::Body3D body;
    body.vertices = vertices;
    for (const auto& p : polygons) body.AddPolygon(p);
    return body;
}

// Two meshes: a box (sides, top and bottom) and a sloped square with a hole.
host::Project SweepProject() {
    host::Project project;
    project.storyLevels = {0.0, 3.0};
    ElementRecord defaults{};
    defaults.type = kElementRoof;
    defaults.defaultOffset = 0.25;
    project.defaults[kElementRoof] = defaults;
    host::Body3D box = MakeBody({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                                {{1, 2, 6, 5}, {2, 3, 7, 6}, {5, 6, 7, 8}, {4, 3, 2, 1}});
    host::Body3D holed = MakeBody({{0, 0, 1}, {4, 0, 1}, {4, 4, 3}, {0, 4, 3}, {1, 1, 1.5}, {2, 1, 1.5}, {2, 2, 2}},
                                  {{1, 2, 3, 4, 0, 5, 6, 7}});
    host::ProjectElement& a = project.AddMesh(0, {box});
    project.Select(kElementMesh, a.record.index);
    host::ProjectElement& b = project.AddMesh(1, {holed});
    project.Select(kElementMesh, b.record.index);
    return project;
}

struct Outcome {
    std::vector<std::string> warnings;
    size_t roofs = 0;
    bool failurePending = false;  // the block meant to be refused was never asked for
};

class Sweep {
public:
    // One run on a fresh project; `fail` sets slot failures before the module loads, and
    // `refuseBlock` (when not 0) is the block refused counting from the command's start.
    template <class Fail>
    Outcome Run(const std::string& what, Fail fail, int32_t refuseBlock = 0, bool closingRefused = false) {
        SCOPED_TRACE(what);
        host::Project project = SweepProject();
        UI::AlertTestDriver::Start();
        const int32_t live = bmManager::LiveBlockCount();
        Outcome outcome;
        {
            host::AddOnSession session(project);
            std::string error;
            fail(session);
            EXPECT_TRUE(session.Load("Canopia.dll", error) && session.Start(error)) << error;
            m_calls.clear();
            if (refuseBlock) bmManager::FailNthAllocation(refuseBlock);
            EXPECT_TRUE(session.RunMenuCommand(error)) << error;  // nothing escaped
            outcome.failurePending = bmManager::FailurePending();
            bmManager::ClearFailures();
            for (int slot = 0; slot < 391; ++slot)
                if (session.CallCount(HostSlot(slot))) m_calls[slot] = session.CallCount(HostSlot(slot));
        }
        for (const UI::RecordedAlert& a : UI::AlertTestDriver::Alerts()) outcome.warnings.push_back(a.message);
        UI::AlertTestDriver::Stop();
        EXPECT_EQ(bmManager::LiveBlockCount(), live) << "blocks left live";
        EXPECT_LE(outcome.warnings.size(), 1u) << "one warning at most";
        // A step stays open only where the host itself refused to close it (the command does not check).
        if (!closingRefused)
            for (const host::UndoStep& step : project.undoSteps) EXPECT_TRUE(step.closed) << "undo step left open";
        for (const host::ProjectElement& e : project.elements)
            if (e.record.type == kElementRoof) {
                ++outcome.roofs;
                CheckWholeRoof(project, e);
            }
        CheckWrittenAndReadBack(project);
        return outcome;
    }
    const std::map<int, int32_t>& Calls() const { return m_calls; }

private:
    static void CheckWholeRoof(host::Project& project, const host::ProjectElement& roof) {
        ASSERT_EQ(roof.coordinates.size(), size_t(roof.record.coordinateCount) + 1);
        ASSERT_EQ(roof.contourEnds.size(), size_t(roof.record.contourCount) + 1);
        EXPECT_EQ(roof.contourEnds.back(), roof.record.coordinateCount);
        bool grouped = false;
        for (const host::ProjectElement& e : project.elements)
            grouped = grouped || (e.record.type == kElementGroup && e.record.groupId == roof.record.groupId);
        EXPECT_TRUE(grouped) << "a roof outside any group";
    }
    static void CheckWrittenAndReadBack(const host::Project& project) {
        std::string error;
        const char* path = "canopia_fault_sweep.json";
        ASSERT_TRUE(host::SaveProjectFile(path, project, error)) << error;
        host::Project loaded;
        EXPECT_TRUE(host::LoadProjectFile(path, loaded, error)) << error;
        std::remove(path);
    }
    std::map<int, int32_t> m_calls;
};

TEST(CanopiaFaultSweep, EverySlotFailingInTurn) {
    Sweep sweep;
    const Outcome clean = sweep.Run("no failure", [](host::AddOnSession&) {});
    ASSERT_TRUE(clean.warnings.empty());
    ASSERT_EQ(clean.roofs, 3u);  // top and bottom of the box, the holed face
    const std::map<int, int32_t> used = sweep.Calls();
    const int32_t results[] = {int32_t(0x81060123), int32_t(host::kHostErrBadIndex), int32_t(host::kHostErrRefused),
                               int32_t(kErrNothingSelected), int32_t(kErrElementDeleted)};
    for (const auto& [slot, calls] : used) {
        if (slot == kSlotRegisterMenu || slot == kSlotInstallMenuHandler) continue;  // before the command
        const std::set<int32_t> skips = {0, 1, 2, calls / 2, calls - 1};
        for (int32_t skip : skips) {
            if (skip >= calls) continue;
            for (int32_t result : results)
                sweep.Run("slot " + std::to_string(slot) + " fails with " + std::to_string(result) + " after " +
                              std::to_string(skip) + " calls",
                          [&](host::AddOnSession& s) { s.FailSlot(HostSlot(slot), result, skip); }, 0,
                          slot == kSlotCloseUndoStep);
        }
        sweep.Run("slot " + std::to_string(slot) + " empty",
                  [&](host::AddOnSession& s) { s.FailSlot(HostSlot(slot), 0); }, 0, slot == kSlotCloseUndoStep);
    }
}

TEST(CanopiaFaultSweep, EveryBlockRefusedInTurn) {
    Sweep sweep;
    const auto none = [](host::AddOnSession&) {};
    int32_t n = 1;
    for (; n < 5000; ++n)
        if (sweep.Run("block " + std::to_string(n) + " refused", none, n).failurePending) break;
    EXPECT_GT(n, 20) << "the command asks for blocks";
    EXPECT_LT(n, 5000) << "the sweep ended";
}

}  // namespace
