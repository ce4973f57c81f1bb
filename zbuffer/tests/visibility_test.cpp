// The visibility query in process over the host stand-in: what it reports per element, its
// failures, and a query that the host starts while a render is open.
#include <gtest/gtest.h>
#include <climits>
#include <functional>
#include <string>
#include "RenderJob.h"
#include "ShadedScenes.h"
#include "VisibilityQuery.h"
#include "bmManager.h"

namespace {

// A square at height z of the top view, centred at model (x, y).
host::SceneBody Square(const char* name, double x, double y, double half, double z, int material) {
    // The corners run counter-clockwise seen from above, and they form one open face, so the body
    // has no thickness and no sides.
    host::SceneBody b;
    b.name = name;
    b.vertices = {{x - half, y - half, z}, {x + half, y - half, z}, {x + half, y + half, z}, {x - half, y + half, z}};
    b.faces = {{0, 1, 2, 3}};
    b.closed = false;
    b.castsShadows = false;
    b.material = material;
    return b;
}

// 1 floor; 2 hidden under it, listed first; 3 hidden under it, listed after; 4 outside the
// view; 5 a body under a glass pane; 6 the pane, transparent.
host::Scene QueryScene() {
    // The glass is a half-transparent copy of the first material. It goes at the end of the
    // material list, so the numbers of the materials already there stay as they were.
    host::Scene s = FloorScene(32, 24);
    host::SceneMaterial glass = s.materials[0];
    glass.transparency = 0.5;
    s.materials.push_back(glass);
    host::SceneBody floor = s.bodies[0];
    for (host::Vec3& v : floor.vertices) v = v * 0.3;  // within the view, around its middle
    // The reports number elements from 1 in the order of this list, so the expected texts depend
    // on it: element 1 is the square listed before the floor, the floor is 2 and the glass is 6.
    // The pane spans x -9 to -3 and y -8 to -2, which covers the whole of element 5 below it (x
    // -7.5 to -4.5, y -6.5 to -3.5).
    s.bodies = {Square("hidden, listed first", 2, 2, 3, -1, 1), floor, Square("hidden, listed after", -3, 1, 2, -2, 1),
                Square("outside the view", 500, 0, 2, 1, 1), Square("under the glass", -6, -5, 1.5, 0.5, 1),
                Square("glass", -6, -5, 3, 1, 2)};
    s.bodies[1].name = "floor";
    return s;
}

// Joins the reports in the order the host holds them, so one string comparison checks flags, order
// and number of reports together.
std::string ReportsText(const host::EngineHost& h) {
    std::string out;
    for (const host::VisibilityReport& r : h.Reports())
        out += std::to_string(r.element) + (r.visible ? " visible" : " hidden") + (r.overdrawn ? " overdrawn" : "") + "; ";
    return out;
}

// Only element 6, the pane, changes between the two cases; element 5 stays visible through it in
// both. Element 4 is hidden without being overdrawn, which tells it apart from the covered
// elements 1 and 3.
TEST(VisibilityQuery, ReportsEveryElement) {
    struct Case {
        const char* name;
        bool countTransparent;
        const char* expected;
    } cases[] = {
        {"transparent surfaces not counted", false,
         "1 hidden overdrawn; 2 visible; 3 hidden overdrawn; 4 hidden; 5 visible; 6 hidden; "},
        {"transparent surfaces counted", true,
         "1 hidden overdrawn; 2 visible; 3 hidden overdrawn; 4 hidden; 5 visible; 6 visible; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::EngineHost h(QueryScene());
        h.BeginImageJob();
        // Counted once the host exists and compared while it still does, so blocks the host holds
        // itself don't look like a leak of the query.
        int32_t blocks = bmManager::LiveBlockCount();
        ASSERT_EQ(RunVisibilityQuery(h.Table(), DepthpaintStages(), 32, 24, c.countTransparent), 0);
        EXPECT_EQ(ReportsText(h), c.expected);
        EXPECT_EQ(bmManager::LiveBlockCount(), blocks);
    }
}

// The cases with a numbered allocation rely on the order in which the query allocates. A refused
// first allocation still ends in 0, while the 7th, 8th and 9th must end in -1111, so a change in
// that order means new numbers here.
TEST(VisibilityQuery, FailuresFreeEverythingAndReportNothing) {
    struct Case {
        const char* name;
        // Changes the scene before the host is built from it.
        std::function<void(host::Scene&)> arrange;
        // Runs on the finished host, directly before the query.
        std::function<void(host::EngineHost&)> ready;
        int width;
        int16_t result;
    } cases[] = {
        {"one refused band buffer: fewer rows, then done", nullptr, [](host::EngineHost&) { bmManager::FailNthAllocation(1); },
         32, 0},
        {"band buffers refused at every size", nullptr, [](host::EngineHost&) { bmManager::FailAllocationsAbove(100); }, 32,
         -1111},
        {"element counters refused", nullptr, [](host::EngineHost&) { bmManager::FailNthAllocation(7); }, 32, -1111},
        {"overdrawn bitmap refused", nullptr, [](host::EngineHost&) { bmManager::FailNthAllocation(8); }, 32, -1111},
        {"material table refused", nullptr, [](host::EngineHost&) { bmManager::FailNthAllocation(9); }, 32, -1111},
        {"no material", [](host::Scene& s) { s.materials.clear(); }, nullptr, 32, -1111},
        {"budget below one row", nullptr, [](host::EngineHost&) { host::TellEnginePhysicalMemory(32 * 16 * 8 - 1); }, 32,
         -1111},
        {"zero width", nullptr, nullptr, 0, -1111},
        {"report slot empty", nullptr, [](host::EngineHost& h) { h.EmptySlot(kReportElementVisibility); }, 32, -1111},
        // Counters of 2^31 and 2^30 elements don't fit 32 bits (they wrapped to a few bytes).
        {"selectable count 2^31 - 1", nullptr,
         [](host::EngineHost& h) { h.FailSlot(kCountSelectableElements, INT32_MAX); }, 32, -1111},
        {"selectable count 2^30", nullptr, [](host::EngineHost& h) { h.FailSlot(kCountSelectableElements, 1 << 30); },
         32, -1111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Scene s = QueryScene();
        // A null entry makes an empty std::function, which would throw if called.
        if (c.arrange) c.arrange(s);
        host::EngineHost h(s);
        h.BeginImageJob();
        int32_t blocks = bmManager::LiveBlockCount();
        // Armed last, so that the allocation numbers count from the query's own first allocation
        // and not from the host's set-up.
        if (c.ready) c.ready(h);
        EXPECT_EQ(RunVisibilityQuery(h.Table(), DepthpaintStages(), c.width, 24, false), c.result);
        // The refusals and the memory size are not held by the host object, so they would carry
        // over into the next case.
        bmManager::ClearFailures();
        host::TellEnginePhysicalMemory(0);
        EXPECT_EQ(bmManager::LiveBlockCount(), blocks);
        // Holds in both directions: a failed query leaves no partial reports, and a successful one
        // must have reported something.
        EXPECT_EQ(h.Reports().empty(), c.result != 0);
    }
}

// A host that asks for the visibility (the strip entry with rows 0..0, then the callback)
// while the render announces its rows.
EngineHostTable g_inner;
int g_queries = 0;
// Stands in for the host's rows-done function, then passes the call on. It goes through g_inner, a
// copy of the table taken before the slot is replaced; the replaced slot would lead back here
// without end.
int32_t RowsDoneAskingVisibility(int32_t context, HostImage* image, const RowsRect* rows) {
    // Adds 1 only if the registration succeeds, leaves a callback and that callback returns 0, so
    // a failed query shows up as a count that is too low.
    if (RegisterVisibilityOnly(g_inner, DepthpaintStages()) == 0 && host::EngineHost::Current()->RegisteredCallback())
        g_queries += host::EngineHost::Current()->RegisteredCallback()(32, 24, 0) == 0;
    return HostFunction<kRowsDone>(g_inner)(context, image, rows);
}

TEST(VisibilityQuery, QueryDuringARenderLeavesTheRenderAsItWas) {
    host::Scene s = QueryScene();
    s.settings.supersampling = 2;
    s.settings.shadows = s.settings.shadowPass = s.settings.sun = true;
    s.sunColour = {0.8, 0.8, 0.8};
    // Square turns shadow casting off, so the body under the glass has to be switched on here.
    s.bodies[4].castsShadows = true;
    // Six image rows are 12 sub-rows of 2 * 32 = 64 sub-pixels, so a band takes 12 * 64 * 24 =
    // 18432 bytes.
    host::TellEnginePhysicalMemory(4 * 6 * 2 * 64 * 24);  // 24 bytes a sub-pixel: 6 rows a band
    auto render = [&](bool ask) {
        host::EngineHost h(s);
        h.BeginImageJob();
        // Must hold the host's own functions, so it is filled from the host and not from the local
        // table that is changed below.
        g_inner = h.Table();
        EngineHostTable table = h.Table();
        if (ask) SetHostFunction<kRowsDone>(table, RowsDoneAskingVisibility);
        RenderRequest request;
        request.image = h.ImageHandle();
        int32_t blocks = bmManager::LiveBlockCount();
        EXPECT_EQ(RunRenderJob(table, request, DepthpaintStages()), 0);
        EXPECT_EQ(bmManager::LiveBlockCount(), blocks);
        // make_pair stores the pixels by value, so they outlive the host, which ends with this
        // call.
        return std::make_pair(h.Image().Rgb(), h.RowsDoneLog().size());
    };
    auto plain = render(false);
    g_queries = 0;
    auto asked = render(true);
    host::TellEnginePhysicalMemory(0);
    EXPECT_GT(plain.second, 1u) << "banded";
    // The replaced function runs once for each announced band, so equal counts mean that every
    // nested query succeeded.
    EXPECT_EQ(g_queries, static_cast<int>(plain.second)) << "one query per band";
    EXPECT_EQ(asked.second, plain.second);
    EXPECT_TRUE(asked.first == plain.first) << "the render's buffers, bands and switches untouched";
}

}  // namespace
