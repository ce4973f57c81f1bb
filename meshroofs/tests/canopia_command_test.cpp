// "Create Roofs from Mesh" through the real module, loaded and served by the host stand-in.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include "TextCodec.h"
#include "NyRoot.h"
#include "UIAlert.h"
#include "addon/AddOnProjectFile.h"
#include "addon/AddOnSession.h"

namespace {

const double kPi = 3.14159265358979323846;
// Precedes the texts of internal failures. The hint to select meshes and the out-of-memory text
// come without it.
const std::string kPrefix = "Внутренныяя Add-On ошибка\r\nДетали: ";

// Texts of the modules are Windows-1251; the tests write them in UTF-8.
std::string Ansi(const std::string& utf8) { return TextCodec::Utf8ToCp1251(utf8); }

// Polygons list vertices from 1, with 0 between contours. AddPolygon turns them into the body's
// edges, which a test may then damage.
host::Body3D MakeBody(const std::vector<host::Vertex3D>& vertices, const std::vector<std::vector<int32_t>>& polygons) {
    host::Body3D body;
    body.vertices = vertices;
    for (const auto& p : polygons) body.AddPolygon(p);
    return body;
}

// A unit box standing on z = 0..1: four vertical sides, the top, then the bottom last.
host::Body3D Box(double x0 = 0) {
    // The bottom has to stay the last polygon: the leave-last test counts on a horizontal face
    // being the one left out. x0 shifts the box along x.
    return MakeBody({{x0, 0, 0}, {x0 + 1, 0, 0}, {x0 + 1, 1, 0}, {x0, 1, 0},
                     {x0, 0, 1}, {x0 + 1, 0, 1}, {x0 + 1, 1, 1}, {x0, 1, 1}},
                    {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}, {4, 3, 2, 1}});
}

// A fresh project and add-on session per test. Tests that loop over cases call SetUp again for
// each case and replace the project, so that roofs and undo steps of one case are not counted in
// the next.
struct Canopia : ::testing::Test {
    host::Project project;
    std::unique_ptr<host::AddOnSession> session;
    int32_t blocks = 0;

    void SetUp() override {
        project.firstStory = 0;
        project.storyLevels = {0.0, 3.0};
        ElementRecord defaults{};
        defaults.type = kElementRoof;
        // Not zero, so that a roof height computed without the default offset shows up in
        // FlatTriangleGivesAFlatRoof.
        defaults.defaultOffset = 0.25;
        project.defaults[kElementRoof] = defaults;
        UI::AlertTestDriver::Start();
        // Counted before the session exists, so that blocks the session or the module leaves
        // behind show up as a difference in TearDown.
        blocks = bmManager::LiveBlockCount();
        session = std::make_unique<host::AddOnSession>(project);
    }
    void TearDown() override {
        // The session goes first: this unloads the module, and what it still holds must be
        // released before the blocks are counted.
        session.reset();
        UI::AlertTestDriver::Stop();
        // Lifts the limit NoMemoryForTheVertices sets, which would otherwise reach into the
        // following tests.
        bmManager::ClearFailures();
        EXPECT_EQ(bmManager::LiveBlockCount(), blocks) << "host blocks left live";
        for (const host::UndoStep& step : project.undoSteps) EXPECT_TRUE(step.closed) << "undo step left open";
    }
    host::ProjectElement& Mesh(int16_t story, const std::vector<host::Body3D>& bodies, int32_t index = 0) {
        host::ProjectElement& mesh = project.AddMesh(story, bodies, index);
        // Selects by the index in the record, not by the argument, which may be the default 0.
        project.Select(kElementMesh, mesh.record.index);
        return mesh;
    }
    // Load, Start and the command, in this order. A failing ASSERT leaves Run alone; the calling
    // test goes on to its own checks.
    void Run() {
        std::string error;
        ASSERT_TRUE(session->Load("Canopia.dll", error)) << error;
        ASSERT_TRUE(session->Start(error)) << error;
        ASSERT_TRUE(session->RunMenuCommand(error)) << error;
    }
    // Copies in project order, so roofs[0] is the first one stored, and they stay valid when the
    // project is replaced.
    std::vector<host::ProjectElement> Roofs() const {
        std::vector<host::ProjectElement> roofs;
        for (const host::ProjectElement& e : project.elements)
            if (e.record.type == kElementRoof) roofs.push_back(e);
        return roofs;
    }
    // The messages as recorded, in Windows-1251: expected Russian texts must pass through Ansi
    // before they are compared.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> texts;
        for (const UI::RecordedAlert& a : UI::AlertTestDriver::Alerts()) texts.push_back(a.message);
        return texts;
    }
};

TEST_F(Canopia, DescribesItselfAndRegistersItsCommand) {
    Run();
    EXPECT_STREQ(session->Description().name, "Canopia");
    EXPECT_STREQ(session->Description().description, "Converts meshes to roofs.");
    EXPECT_EQ(session->menu.menuList, 32500);
    EXPECT_EQ(session->menu.promptList, 32520);
    EXPECT_EQ(session->menu.position, 5);
    EXPECT_NE(session->handler, nullptr);

    // GetModuleHandleA takes no reference, so the handle does not keep the module loaded and
    // session.reset() below can unload it.
    HMODULE module = GetModuleHandleA("Canopia.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(rsManager::IsOpen(module));  // registered at attach ...
    EXPECT_NE(rsManager::GetCurrentResourceModule(), module);  // ... current only around look-ups
    session.reset();
    EXPECT_EQ(GetModuleHandleA("Canopia.dll"), nullptr);
    EXPECT_FALSE(rsManager::IsOpen(module));  // closed at detach
}

TEST_F(Canopia, FlatTriangleGivesAFlatRoof) {
    host::Body3D body = MakeBody({{0, 0, 4}, {4, 0, 4}, {0, 3, 4}}, {{1, 2, 3}});
    // Entries 3 and 11 are the shifts in x and z, so the corners become (10, 0, 5), (14, 0, 5) and
    // (10, 3, 5).
    body.transform[3] = 10;  // x + 10
    body.transform[11] = 1;  // z + 1
    host::ProjectElement& mesh = Mesh(1, {body});
    mesh.record.meshBytes[0] = 7, mesh.record.meshBytes[1] = 8, mesh.record.meshBytes[2] = 9;
    Run();
    EXPECT_TRUE(Warnings().empty());
    auto roofs = Roofs();
    ASSERT_EQ(roofs.size(), 1u);
    const ElementRecord& r = roofs[0].record;
    EXPECT_EQ(r.pitch, 0.0);
    // The mesh stands on story 1, whose level is 3.0, which gives 1.75.
    EXPECT_DOUBLE_EQ(r.height, 5 - 3 - 0.25);  // reference line height - story level - default
    EXPECT_EQ(r.lineStartX, 14);  // the second vertex (equal heights) ...
    EXPECT_EQ(r.lineStartY, 0);
    EXPECT_EQ(r.lineEndX, 10);    // ... to the first
    EXPECT_EQ(r.lineEndY, 0);
    EXPECT_EQ(r.story, 1);
    // Three corners and the closing point that repeats the first, which is why coordinates[4].x
    // below is 10 again.
    EXPECT_EQ(r.coordinateCount, 4);
    EXPECT_EQ(r.contourCount, 1);
    // Entry 0 is a leading zero; contour 1 ends at coordinate 4.
    EXPECT_EQ(roofs[0].contourEnds, (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(roofs[0].coordinates[4].x, 10);
    EXPECT_EQ(r.meshBytes[0], 7);
    EXPECT_EQ(r.meshBytes[2], 9);
    EXPECT_EQ(project.Count(kElementGroup), 1);
    EXPECT_NE(r.groupId, 0);
    ASSERT_EQ(project.undoSteps.size(), 1u);
    EXPECT_EQ(project.undoSteps[0].name, "Create Roofs from Mesh");
    EXPECT_EQ(roofs[0].undoStep, 1);
}

TEST_F(Canopia, FaceRisingOneOverOneHasPitchQuarterPi) {
    // The face climbs 1 in z over 1 in y, so the pitch is atan(1). Its first three vertices span a
    // plan triangle of area 1, far above the smallest area accepted.
    Mesh(0, {MakeBody({{0, 0, 0}, {2, 0, 0}, {2, 1, 1}, {0, 1, 1}}, {{1, 2, 3, 4}})});
    Run();
    auto roofs = Roofs();
    ASSERT_EQ(roofs.size(), 1u);
    EXPECT_NEAR(roofs[0].record.pitch, kPi / 4, 1e-12);
}

TEST_F(Canopia, VerticalFacesAndTheLeaveLastFlag) {
    // The box has two faces that are not vertical, top and bottom; with the flag set the bottom,
    // as the last polygon, is left out and one roof remains.
    struct Case { bool leaveLast; size_t roofs; } cases[] = {{false, 2}, {true, 1}};
    for (const Case& c : cases) {
        SetUp();
        host::ProjectElement& mesh = Mesh(0, {Box()});
        mesh.record.leaveLastPolygon = c.leaveLast ? 1 : 0;
        Run();
        auto roofs = Roofs();
        ASSERT_EQ(roofs.size(), c.roofs) << "leave last " << c.leaveLast;  // the sides give none
        for (const auto& roof : roofs) EXPECT_EQ(roof.record.pitch, 0.0);
        TearDown();
        // Without a new project the second case would also find the two roofs of the first.
        project = host::Project();
    }
}

TEST_F(Canopia, BodyWithoutRoofStillGetsItsGroup) {
    // The wall lies in the plane y = 0, so its plan has no area and it yields no roof. Its group
    // is made all the same and takes number 1, hence the 2 expected for the box.
    host::Body3D walls = MakeBody({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{1, 2, 3, 4}});
    Mesh(0, {walls, Box(5)});
    Run();
    EXPECT_EQ(project.Count(kElementGroup), 2);
    auto roofs = Roofs();
    ASSERT_EQ(roofs.size(), 2u);
    EXPECT_EQ(roofs[0].record.groupId, 2);  // both from the second body
    EXPECT_EQ(roofs[1].record.groupId, 2);
}

TEST_F(Canopia, FaceWithAHoleGivesTwoContours) {
    // The 0 separates the outer square from the triangular hole. Closing adds a point to each: 4 +
    // 1 = 5, then 3 + 1 = 4 more, so the contours end at 5 and 9.
    Mesh(0, {MakeBody({{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {0, 4, 1}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}},
                      {{1, 2, 3, 4, 0, 5, 6, 7}})});
    Run();
    auto roofs = Roofs();
    ASSERT_EQ(roofs.size(), 1u);
    EXPECT_EQ(roofs[0].record.contourCount, 2);
    EXPECT_EQ(roofs[0].record.coordinateCount, 9);
    EXPECT_EQ(roofs[0].contourEnds, (std::vector<int32_t>{0, 5, 9}));
}

TEST_F(Canopia, VertexOutsideItsBodyFailsOnlyThatFace) {
    host::Body3D body = MakeBody({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {5, 5, 1}}, {{1, 2, 3}, {1, 2, 4}});
    // The body has four vertices, so 99 is out of range. FindPlanePoints refuses the loop, which
    // drops this face without a warning, while the first face keeps its roof.
    body.edges.back().first = 99;  // the edge 4 -> 1 of the second face
    Mesh(0, {body});
    Run();
    EXPECT_EQ(Roofs().size(), 1u);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(Canopia, SecondMeshFailingKeepsTheFirstOnesRoofs) {
    Mesh(0, {MakeBody({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {{1, 2, 3}})});
    Mesh(0, {MakeBody({{5, 0, 1}, {6, 0, 1}, {5, 1, 1}}, {{1, 2, 3}})});
    // Two calls pass, the group and the roof of the first mesh; the third is the second mesh's
    // group, and that is the element type the warning names.
    session->FailSlot(kSlotCreateElement, int32_t(0x81060123), 2);  // group and roof of the first pass
    Run();
    EXPECT_EQ(Roofs().size(), 1u);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{Ansi(kPrefix + "Не могу создать элемент Тип элемета: Группа")}));
    EXPECT_EQ(project.undoSteps.size(), 2u);  // the failing mesh's step is closed too (TearDown)
}

TEST_F(Canopia, FailedUndoStepSkipsTheMeshSilently) {
    Mesh(0, {MakeBody({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {{1, 2, 3}})});
    Mesh(0, {MakeBody({{5, 0, 1}, {6, 0, 1}, {5, 1, 1}}, {{1, 2, 3}})});
    // No call is skipped and one fails, so the first mesh gets no undo step and is passed over,
    // while the second opens its step normally.
    session->FailSlot(kSlotOpenUndoStep, int32_t(0x81060123), 0, 1);
    Run();
    auto roofs = Roofs();
    ASSERT_EQ(roofs.size(), 1u);
    // The x of the first outline point tells the meshes apart: 5 belongs to the second one.
    EXPECT_EQ(roofs[0].coordinates[1].x, 5);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(Canopia, WarningTexts) {
    // Stands for a general failure. Two rows use other codes because the command treats those
    // differently: one reads as an empty selection, the other lets the conversion go on.
    const int32_t kFailed = int32_t(0x81060123);
    struct Case {
        const char* what;
        HostSlot slot;     // failed, or 0
        // `skip` is the number of calls that succeed before the failure. With 1,
        // kSlotCreateElement lets the group through and fails at the roof, and kSlotGetSelection
        // fails at the list instead of the first request.
        int32_t result, skip;
        bool selectMesh;
        int16_t story;
        std::string text;  // UTF-8; empty: no warning
    } cases[] = {
        {"nothing selected", HostSlot(0), 0, 0, false, 0, "Select meshes to create roofs from them"},
        {"defaults", kSlotGetElementDefaults, kFailed, 0, true, 0,
         kPrefix + "Не могу получить настройки типа элемента по умолчанию Тип элемета: Крыша"},
        {"story list", kSlotEnvironmentRequest, kFailed, 0, true, 0, kPrefix + "Не могу манипулировать Tectora окружением"},
        {"3D information of mesh 17", kSlotGet3DInfo, kFailed, 0, true, 0,
         kPrefix + "Не могу получить 3D информацию об элементе Тип элемета: Сцепление Индекс: 17"},
        {"selection", kSlotGetSelection, kFailed, 0, true, 0, kPrefix + "Не могу получить выделение"},
        {"selection list", kSlotGetSelection, kFailed, 1, true, 0, kPrefix + "Не могу получить следующее выделение"},
        {"selection list: nothing selected", kSlotGetSelection, int32_t(0x810600CE), 1, true, 0,
         "Select meshes to create roofs from them"},
        {"roof: its memo is released all the same", kSlotCreateElement, kFailed, 1, true, 0,
         kPrefix + "Не могу создать элемент Тип элемета: Крыша"},
        {"3D component", kSlotGet3DComponent, kFailed, 0, true, 0, kPrefix + "Не могу получить 3D компонент"},
        {"element type", kSlotUtilityRequest, kFailed, 0, true, 0, kPrefix + "Не могу получить образцы из Tectora"},
        {"mesh record", kSlotGetElement, kFailed, 0, true, 0,
         kPrefix + "Не могу получить данные из элемента Тип элемета: Сцепление Индекс: 17"},
        {"mesh record of a deleted element goes on", kSlotGetElement, int32_t(0x8106012E), 0, true, 0, ""},
        {"story outside the list", HostSlot(0), 0, 0, true, 5,
         kPrefix + "Не могу получить данные из элемента Тип элемета: Сцепление Индекс: 17"},
        {"closing the undo step is not checked", kSlotCloseUndoStep, kFailed, 0, true, 0, ""},
        {"empty slot", kSlotGet3DInfo, 0, 0, true, 0,
         kPrefix + "Не могу получить 3D информацию об элементе Тип элемета: Сцепление Индекс: 17"},
    };
    for (const Case& c : cases) {
        SetUp();
        // Index 17 is fixed because several expected texts name it. Story 5 lies outside the two
        // levels SetUp defines.
        if (c.selectMesh) Mesh(c.story, {MakeBody({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {{1, 2, 3}})}, 17);
        if (c.slot) session->FailSlot(c.slot, c.result, c.skip);
        Run();
        if (c.text.empty()) EXPECT_TRUE(Warnings().empty()) << c.what;
        else EXPECT_EQ(Warnings(), (std::vector<std::string>{Ansi(c.text)})) << c.what;
        // The cleanup is spelled out here instead of calling TearDown, so that a failed block
        // count names its case. The session must go before the count.
        session.reset();
        UI::AlertTestDriver::Stop();
        EXPECT_EQ(bmManager::LiveBlockCount(), blocks) << c.what;
        project = host::Project();
    }
    SetUp();  // for TearDown
}

// Numbers that overflow are refused where they enter: no roof with an infinite or NaN number
// reaches the project, which could then no longer be written and read back.
TEST_F(Canopia, NonFiniteBodiesAreRefused) {
    // Just the beginning of the warning is compared with this, so further details may follow it.
    const std::string refused = kPrefix + "Не могу получить 3D компонент";
    struct Case {
        const char* what;
        // Entry 0 scales x: 2 * 1e308 is beyond the largest double, about 1.8e308, and becomes
        // infinite. Entry 3 shifts x: the third vertex gives 1e308 + 1e308, infinite again
        // although both inputs are finite.
        int transformEntry;  // set to `value`
        double value;
        host::Vertex3D third;  // the third vertex
    } cases[] = {
        {"transform 1e308 makes x infinite", 0, 1e308, {0, 1, 1}},
        {"infinite transform entry", 7, HUGE_VAL, {0, 1, 1}},
        {"NaN transform entry", 11, std::nan(""), {0, 1, 1}},
        {"vertex far out overflows", 3, 1e308, {1e308, 1, 1}},
    };
    for (const Case& c : cases) {
        SetUp();
        host::Body3D body = MakeBody({{0, 0, 0}, {2, 0, 0}, c.third}, {{1, 2, 3}});
        body.transform[c.transformEntry] = c.value;
        Mesh(0, {body});
        Run();
        EXPECT_TRUE(Roofs().empty()) << c.what;
        ASSERT_EQ(Warnings().size(), 1u) << c.what;
        EXPECT_EQ(Warnings()[0].substr(0, Ansi(refused).size()), Ansi(refused)) << c.what;
        std::string error;
        // With an infinite or NaN transform entry the project itself holds a number JSON can't
        // express, so saving is tried for the finite inputs.
        if (std::isfinite(c.value))  // the project as loaded can be written again
            EXPECT_TRUE(host::SaveProjectFile("canopia_nonfinite.json", project, error)) << c.what << ": " << error;
        session.reset();
        UI::AlertTestDriver::Stop();
        EXPECT_EQ(bmManager::LiveBlockCount(), blocks) << c.what;
        // Checked inside the loop because the project is replaced next, and TearDown sees just the
        // last, empty one.
        for (const host::UndoStep& step : project.undoSteps) EXPECT_TRUE(step.closed) << c.what;
        project = host::Project();
    }
    std::remove("canopia_nonfinite.json");
    SetUp();  // for TearDown
}

TEST_F(Canopia, SelectionWithoutMeshes) {
    Mesh(0, {Box()});
    // Mesh has selected the box; clearing leaves it in the project but unselected, so the warning
    // must depend on the selection and not on what the project contains.
    project.selection.clear();
    project.selection.push_back({0, 0, 0});  // an item without identifier has no type
    project.Select(kElementRoof, 1);
    Run();
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Select meshes to create roofs from them"}));
    // The warning comes before a step is opened, so the undo list gains no empty entry.
    EXPECT_TRUE(project.undoSteps.empty());
}

TEST_F(Canopia, NoMemoryForTheVertices) {
    std::vector<host::Vertex3D> ring;
    // The number of points is what matters: with entry 0 the array takes 41 * 24 = 984 bytes,
    // above the limit of 900, whereas a triangle's 4 * 24 = 96 would pass.
    for (int i = 0; i < 40; ++i) ring.push_back({std::cos(i * 0.157), std::sin(i * 0.157), 1});
    std::vector<int32_t> loop;
    for (int i = 1; i <= 40; ++i) loop.push_back(i);
    Mesh(0, {MakeBody(ring, {loop})});
    // Set after the mesh is built, so that the limit applies to the run. TearDown removes it.
    bmManager::FailAllocationsAbove(900);  // the vertex array (41 x 24 bytes), nothing of the host's
    Run();
    EXPECT_EQ(Warnings(), (std::vector<std::string>{Ansi("Не могу использовать память: Память полна!")}));
    EXPECT_TRUE(Roofs().empty());
}

}  // namespace
