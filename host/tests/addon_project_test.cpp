// The add-on side of the host stand-in: projects from JSON and the table's failure controls.
#include <cstring>
#include <cmath>
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include "NyRoot.h"
#include "addon/AddOnProjectFile.h"
#include "addon/AddOnSession.h"

namespace {

using nlohmann::json;

// The sample most tests below start from. The roof has no index and is later found as number 1,
// the mesh keeps its 17, and the 0 at the end of the second polygon is a contour break, not a
// vertex.
const char* kProject = R"({
  "stories": {"first": -1, "levels": [-3.0, 0.0, 3.0]},
  "defaults": {"roof": {"defaultOffset": 0.2}},
  "elements": [
    {"type": "mesh", "index": 17, "story": 1, "meshBytes": [1, 2, 3], "leaveLastPolygon": true,
     "bodies": [{"vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 1]],
                 "polygons": [[1, 2, 3], [1, 3, 4, 0]]}]},
    {"type": "roof", "group": 4, "height": 2.5, "pitch": 0.5,
     "referenceLine": [[0, 0], [1, 0]], "contours": [[[0, 0], [1, 0], [1, 1], [0, 0]]]},
    {"type": "group", "group": 4}],
  "selection": [{"type": "mesh", "index": 17}, {"id": 0}],
  "undoSteps": [{"name": "Шаг", "closed": true}]
})";

// Checks what the reader derives from the sample, then that writing and reading again changes
// nothing.
TEST(AddOnProject, ReadsAndWritesTheSameProject) {
    host::Project project;
    std::string error;
    ASSERT_TRUE(host::ReadProject(json::parse(kProject), project, error)) << error;
    EXPECT_EQ(project.firstStory, -1);
    host::ProjectElement* mesh = project.Find(kElementMesh, 17);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->record.leaveLastPolygon, 1);
    EXPECT_EQ(mesh->record.meshBytes[2], 3);
    const host::Body3D& body = project.bodies.at(0);
    EXPECT_EQ(body.edges.size(), 5u);  // the diagonal 1-3 is shared
    // Triangle 1-2-3 creates edges 1, 2 and 3, the third running from 3 to 1. The next polygon
    // starts from 1 to 3, which is edge 3 backwards, hence -3; 3-4 and 4-1 become edges 4 and 5,
    // and the contour break stays as 0.
    EXPECT_EQ(body.polygonEdges, (std::vector<int32_t>{1, 2, 3, -3, 4, 5, 0}));
    EXPECT_EQ(project.Find(kElementRoof, 1)->record.contourCount, 1);
    // Taken from the group number in the file, not counted: there is one group, and its number is
    // 4.
    EXPECT_EQ(project.lastGroupId, 4);
    EXPECT_EQ(project.selection.size(), 2u);
    EXPECT_EQ(project.undoSteps.at(0).name, "\xD8\xE0\xE3");  // Windows-1251 inside

    json written = host::WriteProject(project);
    host::Project again;
    ASSERT_TRUE(host::ReadProject(written, again, error)) << error;
    // Compares two outputs of the writer instead of the output with the sample's text, so the
    // writer is free to spell out values the sample leaves to defaults.
    EXPECT_EQ(host::WriteProject(again), written);
    // Names are converted on both ways: UTF-8 in the JSON, Windows-1251 in the project.
    EXPECT_EQ(written["undoSteps"][0]["name"], "Шаг");
}

// "comment" is a key of every object, read by nobody.
TEST(AddOnProject, CommentsAreKeysOfEveryObject) {
    host::Project project;
    std::string error;
    EXPECT_TRUE(host::ReadProject(json::parse(R"({"comment": "x", "elements": [{"type": "roof", "comment": "y"}]})"),
                                  project, error)) << error;
}

TEST(AddOnProject, BadProjectsAreRefusedWithTheReason) {
    // The large numbers are picked so that cutting them to the field's width would give a valid
    // value. In 32 bits 4294967299 becomes 3, 4294967296 becomes 0, -4294967295 becomes 1 and
    // 4294967297 becomes 1; in 16 bits 65536 becomes 0. A reader that narrowed before checking
    // would accept them without a word.
    struct Case { const char* what; const char* text; const char* reason; } cases[] = {
        {"not an object", "[]", "JSON object"},
        {"unknown type", R"({"elements": [{"type": "wall"}]})", "unknown element type"},
        {"vertex outside the body", R"({"elements": [{"type": "mesh", "bodies": [{"vertices": [[0,0,0]], "polygons": [[1, 2]]}]}]})",
         "not a vertex"},
        {"short vertex", R"({"elements": [{"type": "mesh", "bodies": [{"vertices": [[0,0]], "polygons": []}]}]})", "[x, y, z]"},
        {"same index twice", R"({"elements": [{"type": "mesh", "index": 2}, {"type": "mesh", "index": 2}]})", "index 2"},
        {"selection without index", R"({"selection": [{"type": "mesh"}]})", "index"},
        // Numbers are checked as written, never narrowed first.
        {"vertex 2^32 + 3 (no vertex 3)", R"({"elements": [{"type": "mesh", "bodies": [{"vertices": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[1, 2, 4294967299]]}]}]})",
         "polygon vertex 4294967299 is not a vertex"},
        {"vertex 2^32 (no contour break)", R"({"elements": [{"type": "mesh", "bodies": [{"vertices": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[1, 2, 3, 4294967296]]}]}]})",
         "polygon vertex 4294967296 is not a vertex"},
        {"vertex -2^32 + 1", R"({"elements": [{"type": "mesh", "bodies": [{"vertices": [[0,0,0]], "polygons": [[-4294967295]]}]}]})",
         "not a vertex"},
        {"index beyond 32 bits", R"({"elements": [{"type": "roof", "index": 4294967297}]})", "\"index\" 4294967297"},
        {"story beyond 16 bits", R"({"elements": [{"type": "roof", "story": 65536}]})", "\"story\" 65536"},
        {"mesh byte 256", R"({"elements": [{"type": "mesh", "meshBytes": [1, 2, 256]}]})", "mesh byte 256"},
        {"selection index a real", R"({"selection": [{"type": "mesh", "index": 1.5}]})", "selection index 1.5"},
        {"surface beyond 16 bits", R"({"attributes": {"materials": [{"name": "M", "surface": [0, 65536, 0, 0, 0, 0, 0, 0]}]}})",
         "surface number 65536"},
        // A key the reader does not know is refused with its path, at every level.
        {"misspelled top key", R"({"element": []})", "not a project: element: unknown key"},
        {"misspelled story key", R"({"stories": {"frist": 1, "levels": [0]}})", "stories.frist: unknown key"},
        {"misspelled element key", R"({"elements": [{"type": "roof"}, {"type": "roof", "pich": 0.5}]})",
         "elements[1].pich: unknown key"},
        {"misspelled body key", R"({"elements": [{"type": "mesh", "bodies": [{"vertices": [], "polygon": []}]}]})",
         "elements[0].bodies[0].polygon: unknown key"},
        {"misspelled default", R"({"defaults": {"roof": {"ofset": 0.1}}})", "defaults.roof.ofset: unknown key"},
        {"misspelled selection key", R"({"selection": [{"type": "mesh", "idx": 1}]})", "selection[0].idx: unknown key"},
        {"misspelled undo key", R"({"undoSteps": [{"name": "a", "open": true}]})", "undoSteps[0].open: unknown key"},
        {"misspelled attribute list", R"({"attributes": {"material": []}})", "attributes.material: unknown key"},
        {"misspelled material key", R"({"attributes": {"materials": [{"name": "M"}, {"name": "N", "colur": [1, 0, 0]}]}})",
         "attributes.materials[1].colur: unknown key"},
        {"colour beyond 1", R"({"attributes": {"materials": [{"name": "M", "colour": [0.5, 1.5, 0]}]}})",
         "attributes.materials[0].colour[1]: 1.5 is out of range 0..1"},
        {"misspelled fill key", R"({"attributes": {"fills": [{"name": "F", "knd": 3}]}})", "attributes.fills[0].knd: unknown key"},
    };
    for (const Case& c : cases) {
        host::Project project;
        std::string error;
        // The parser throws on malformed text, so each case has to be valid JSON; the refusal
        // tested here is ReadProject's own.
        EXPECT_FALSE(host::ReadProject(json::parse(c.text), project, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// A project that holds a number JSON can't carry would be written with null there, and could
// never be read again: it is refused, and the file on disk stays as it was.
TEST(AddOnProject, ANonFiniteNumberIsNeverWritten) {
    host::Project project;
    std::string error;
    ASSERT_TRUE(host::ReadProject(json::parse(kProject), project, error)) << error;
    const char* path = "addon_project_nonfinite.json";
    // Puts a good file in place first, which the refused save below must leave readable.
    ASSERT_TRUE(host::SaveProjectFile(path, project, error)) << error;
    ElementRecord roof;
    // With all else zeroed, the pitch is the one number that can make the save fail.
    std::memset(&roof, 0, sizeof roof);
    roof.type = kElementRoof;
    roof.pitch = std::nan("");
    // Adds the record directly, since the create slot would turn down a roof like this one.
    project.Add(roof);
    EXPECT_FALSE(host::SaveProjectFile(path, project, error));
    EXPECT_NE(error.find("not finite"), std::string::npos) << error;
    host::Project loaded;
    EXPECT_TRUE(host::LoadProjectFile(path, loaded, error)) << error;
    std::remove(path);
}

TEST(AddOnProject, SavingReplacesTheFileWhole) {
    host::Project project;
    std::string error;
    ASSERT_TRUE(host::ReadProject(json::parse(kProject), project, error)) << error;
    const char* path = "addon_project_test.json";
    ASSERT_TRUE(host::SaveProjectFile(path, project, error)) << error;
    host::Project loaded;
    ASSERT_TRUE(host::LoadProjectFile(path, loaded, error)) << error;
    // The projects are compared through their JSON, which covers everything the writer puts out.
    EXPECT_EQ(host::WriteProject(loaded), host::WriteProject(project));
    // The folder doesn't exist, so there is nowhere to write; the failure must come back as false.
    EXPECT_FALSE(host::SaveProjectFile("no-such-folder\\x.json", project, error));
    EXPECT_FALSE(host::LoadProjectFile("no-such-file.json", loaded, error));
    std::remove(path);
}

TEST(AddOnSession, FailuresApplyToTheCallsAsked) {
    host::Project project;
    host::AddOnSession session(project);
    int32_t token = session.Token();
    // The last two arguments are how many calls to let through and how many to fail after that.
    // With 1 and 2, the first call answers 0, the second and third the code, and the fourth 0
    // again. The code has its top bit set, so it needs the cast to fit a signed 32-bit value.
    session.FailSlot(kSlotOpenUndoStep, int32_t(0x81060123), 1, 2);  // calls 2 and 3
    std::vector<int32_t> results;
    for (int i = 0; i < 4; ++i) results.push_back(host::AddOnSession::Enter(token, kSlotOpenUndoStep));
    EXPECT_EQ(results, (std::vector<int32_t>{0, int32_t(0x81060123), int32_t(0x81060123), 0}));
    // Calls that were made to fail are counted too.
    EXPECT_EQ(session.CallCount(kSlotOpenUndoStep), 4);
    // A token other than the session's own is answered with an error code, whatever the slot.
    EXPECT_EQ(uint32_t(host::AddOnSession::Enter(token + 1, kSlotGetElement)), host::kHostErrBadToken);

    // Without a failure code the slot is emptied instead: its table entry becomes null, and the
    // other entries stay.
    session.FailSlot(kSlotGetElement, 0);  // emptied
    EXPECT_EQ(session.Table().slots[kSlotGetElement], nullptr);
    EXPECT_NE(session.Table().slots[kSlotGet3DComponent], nullptr);
    EXPECT_EQ(session.Table().slots[300], nullptr);  // slots no add-on uses stay empty
}

// The host takes no element record with a number that is not finite.
TEST(AddOnSession, CreateElementRefusesNonFiniteRoofs) {
    host::Project project;
    project.storyLevels = {0.0};
    host::AddOnSession session(project);
    auto create = reinterpret_cast<int32_t (*)(int32_t, ElementRecord*, ElementMemo*)>(
        session.Table().slots[kSlotCreateElement]);
    ASSERT_NE(create, nullptr);
    // A null field leaves the record finite, and pointX goes into the outline, so each case after
    // the first spoils exactly one number, either in the record or in the memo.
    struct Case { const char* what; double ElementRecord::*field; double pointX; } cases[] = {
        {"finite roof", nullptr, 1},
        {"NaN pitch", &ElementRecord::pitch, 1},
        {"infinite height", &ElementRecord::height, 1},
        {"infinite reference line", &ElementRecord::lineEndX, 1},
        {"NaN outline point", nullptr, std::nan("")},
    };
    for (const Case& c : cases) {
        ElementRecord roof;
        std::memset(&roof, 0, sizeof roof);
        roof.type = kElementRoof;
        roof.coordinateCount = 4;
        roof.contourCount = 1;
        // The pitch gets a NaN and the other fields an infinity, so both kinds of non-finite
        // number are tried.
        if (c.field) roof.*(c.field) = c.field == &ElementRecord::pitch ? std::nan("") : HUGE_VAL;
        ElementMemo memo;
        std::memset(&memo, 0, sizeof memo);
        // The arrays count from 1, so entry 0 is filler and four points need five entries. The
        // fourth point repeats the first to close the outline.
        auto* points = static_cast<RoofPoint*>(bmManager::AllocBlock(5 * sizeof(RoofPoint), 0, 0));
        const RoofPoint square[5] = {{0, 0}, {0, 0}, {c.pointX, 0}, {1, 1}, {0, 0}};
        std::memcpy(points, square, sizeof square);
        auto* ends = static_cast<int32_t*>(bmManager::AllocBlock(2 * sizeof(int32_t), 0, 0));
        // Contour n covers the points after ends[n - 1] up to ends[n]: here the only contour runs
        // from point 1 to point 4.
        ends[0] = 0;
        ends[1] = 4;
        memo.handles[kMemoCoordinates] = points;
        memo.handles[kMemoContourEnds] = ends;
        // A NaN equals nothing, so the comparison with 1 is false for the NaN outline point as
        // well.
        const bool finite = !c.field && c.pointX == 1;
        EXPECT_EQ(create(session.Token(), &roof, &memo), finite ? 0 : int32_t(host::kHostErrBadParameters)) << c.what;
        // The blocks are still the test's after the call, whether the roof was taken or refused,
        // so they are freed in every round.
        bmManager::FreeBlock(&memo.handles[kMemoCoordinates]);
        bmManager::FreeBlock(&memo.handles[kMemoContourEnds]);
    }
    // Of the five roofs only the finite one was added; a refusal must not leave a partly made
    // element.
    EXPECT_EQ(project.Count(kElementRoof), 1);
}

// Covers a file that doesn't exist and a library that isn't a command add-on; the second has to
// say so in its error.
TEST(AddOnSession, RefusesWhatIsNotACommandAddOn) {
    host::Project project;
    host::AddOnSession session(project);
    std::string error;
    EXPECT_FALSE(session.Load("no-such-module.dll", error));
    EXPECT_FALSE(session.Load("NyRoot.dll", error));
    EXPECT_NE(error.find("not a command add-on"), std::string::npos) << error;
    // With no add-on loaded, starting and running the menu command must answer false instead of
    // calling into nothing.
    EXPECT_FALSE(session.Start(error));
    EXPECT_FALSE(session.RunMenuCommand(error));
}

}  // namespace
