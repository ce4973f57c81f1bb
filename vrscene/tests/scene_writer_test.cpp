// The scene writer over a recording output file, with the template read from this program's
// own resources (the module's resource description).
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>
#include "NyRoot.h"
#include "SceneWriter.h"
#include "scene_fixtures.h"

namespace {

using vrscene::SceneRequest;

// The request comes by value, so the caller's copy keeps its own file pointer and can be changed
// and written again, as several tests do. The template is looked up in the running test program,
// which has to carry it as a resource.
RecordingFile Write(SceneRequest r) {
    RecordingFile file;
    r.file = &file;
    vrscene::WriteScene(r, GetModuleHandleA(nullptr));
    return file;
}

// The request holds pointers into the tour, so the tour must outlive each Write made with it.
// Tests change the tour before this call or after it with the same effect.
SceneRequest TwoNodeRequest(const TwoNodeTour& tour) {
    SceneRequest r;
    r.imageNameArgument = TwoNodeTour::kPatternArgument;
    r.imageNamePattern = TwoNodeTour::kPattern;
    r.nodeCount = 2;
    r.descriptions = tour.descriptions;
    r.width = 3600;
    r.height = 1800;
    r.verticalAngle = 45;
    r.linkCount = 2;
    r.links = tour.links;
    r.hotSpotAngle = 30;
    r.viewAngle = 60;
    return r;
}

// Lines of the file that start with `prefix` (after the tabs).
std::vector<std::string> LinesStarting(const RecordingFile& f, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : f.lines) {
        // Leading tabs are ignored only for the comparison; the lines returned keep their tabs and
        // line ends, so expected strings must spell them out. A line of nothing but tabs gives
        // npos and is passed over.
        size_t start = line.find_first_not_of('\t');
        if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0) found.push_back(line);
    }
    return found;
}

size_t CountStarting(const RecordingFile& f, const std::string& prefix) { return LinesStarting(f, prefix).size(); }

TEST(SceneTemplate, HoldsTheFiftyLinesExactly) {
    // The current resource module is state shared by the whole process, so the old one is kept and
    // put back at the end.
    HMODULE previous = rsManager::SetCurrentResourceModule(GetModuleHandleA(nullptr));
    char text[256];
    // The loop runs one past the last line: index 51 must give an empty text, which shows that the
    // list ends at 50.
    for (int line = 1; line <= 51; ++line) {
        rsManager::LoadIndexedString(text, vrscene::kTemplateList, int16_t(line), -2, rsManager::kFormatList);
        EXPECT_EQ(text, line <= 50 ? TemplateLines()[line] : "") << "line " << line;
    }
    rsManager::SetCurrentResourceModule(previous);
}

TEST(SceneWriter, TwoNodeTourGivesTheWorkedScene) {
    TwoNodeTour tour;
    // Counted after the tour is built, so that only blocks taken and not returned while writing
    // can make the two counts differ.
    const int32_t live = bmManager::LiveBlockCount();
    RecordingFile f = Write(TwoNodeRequest(tour));
    EXPECT_EQ(f.Text(), TwoNodeSceneText());
    ASSERT_GE(f.events.size(), 2u);
    EXPECT_EQ(f.events.front(), "open 1");
    EXPECT_EQ(f.events.back(), "close");
    EXPECT_EQ(bmManager::LiveBlockCount(), live);
}

TEST(SceneWriter, NoNodesWritesOnlyTheFrame) {
    SceneRequest r;
    r.viewAngle = 60;
    RecordingFile f = Write(r);
    std::vector<std::string> expected = {"open 1", TemplateLines()[1]};
    for (int line = 34; line <= 49; ++line)
        expected.push_back(line == 41 ? "\texposedField\tSFFloat\tval 0.523599\r\n" : TemplateLines()[line]);
    for (int line : {2, 3, 4, 14, 15}) expected.push_back(TemplateLines()[line]);
    expected.push_back("close");
    EXPECT_EQ(f.events, expected);
}

TEST(SceneWriter, WithoutLinksNodesStandAtTheOriginWithoutDescriptionOrScripts) {
    TwoNodeTour tour;
    SceneRequest r = TwoNodeRequest(tour);
    // A null link pointer with a count of 2 and, below, a valid pointer with a count of 0 must
    // both mean "no links" and give the same lines.
    r.links = nullptr;
    RecordingFile f = Write(r);
    EXPECT_EQ(LinesStarting(f, "position"), std::vector<std::string>(2, "\t\t\tposition\t0 0 0\r\n"));
    EXPECT_EQ(CountStarting(f, "description"), 0u);
    EXPECT_EQ(f.lines.back(), TemplateLines()[15]);
    r.links = tour.links;
    r.linkCount = 0;
    EXPECT_EQ(Write(r).lines, f.lines);
}

TEST(SceneWriter, AnglesOfCylindersAndSpheres) {
    TwoNodeTour tour;
    for (bool sphere : {false, true}) {
        SCOPED_TRACE(sphere ? "sphere" : "cylinder");
        SceneRequest r = TwoNodeRequest(tour);
        r.sphere = sphere;
        RecordingFile f = Write(r);
        // The cylinder's range is the vertical angle of 45 degrees to either side, 0.785398
        // radians. A sphere gets plus and minus pi although the request still says 45.
        const char* range = sphere ? "-3.14159 3.14159\r\n" : "-0.785398 0.785398\r\n";
        EXPECT_EQ(LinesStarting(f, "vFov"), std::vector<std::string>(2, std::string("\t\t\tvFov\t\t") + range));
        EXPECT_EQ(LinesStarting(f, "pitchRange"),
                  std::vector<std::string>(2, std::string("\t\t\tpitchRange\t") + range));
        EXPECT_EQ(LinesStarting(f, "zoomRange"), std::vector<std::string>(2, "\t\t\tzoomRange\t0.261799 0.785398\r\n"));
        EXPECT_EQ(CountStarting(f, "type\t\"SPHERE\""), sphere ? 2u : 0u);
        EXPECT_EQ(CountStarting(f, "type\t\"CYLINDER\""), sphere ? 0u : 2u);
    }
}

TEST(SceneWriter, ViewDirectionOfALink) {
    const struct {
        double direction;
        // The expected angle is 180 degrees less the size of the direction, with the direction's
        // sign: 90 gives 90 degrees (1.5708), -90 gives -1.5708, and 0 counts as positive and
        // gives pi. For -180 the result is a negative zero, which keeps its sign in print.
        const char* viewDir;
    } cases[] = {{0, "0 3.14159 0"}, {180, "0 0 0"}, {-180, "0 -0 0"}, {90, "0 1.5708 0"}, {-90, "0 -1.5708 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        TwoNodeTour tour;
        tour.links[0].direction = c.direction;
        SceneRequest r = TwoNodeRequest(tour);
        r.linkCount = 1;
        r.nodeCount = 1;
        RecordingFile f = Write(r);
        std::vector<std::string> dirs = LinesStarting(f, "field SFVec3f viewDir");
        // Without this check the loop below would pass on a scene that has no such field at all.
        ASSERT_FALSE(dirs.empty());
        for (const std::string& d : dirs) EXPECT_EQ(d, std::string("\tfield SFVec3f viewDir ") + c.viewDir + "\r\n");
    }
}

TEST(SceneWriter, LastChoiceEndsWithoutComma) {
    SceneRequest r;
    r.nodeCount = 3;
    RecordingFile f = Write(r);
    // The closing brace of a choice is recorded without a line end, and the separator after it is
    // an entry of its own. Collecting the entry behind each brace therefore shows a comma for the
    // first two nodes and a bare line end for the third.
    std::vector<std::string> after;
    for (size_t i = 0; i + 1 < f.lines.size(); ++i)
        if (f.lines[i] == "\t\t}") after.push_back(f.lines[i + 1]);
    EXPECT_EQ(after, (std::vector<std::string>{",\r\n", ",\r\n", "\r\n"}));
}

TEST(SceneWriter, NumbersUseThreeDigitExponents) {
    TwoNodeTour tour;
    // The three values cover a small exponent, a large one with rounding to six digits, and a zero
    // whose sign must survive.
    tour.links[0].x = 0.00001f;
    tour.links[0].y = 1234567.0f;
    tour.links[0].z = -0.0f;
    RecordingFile f = Write(TwoNodeRequest(tour));
    EXPECT_EQ(LinesStarting(f, "position")[0], "\t\t\tposition\t1e-005 1.23457e+006 -0\r\n");
}

// Link records placed at the very end of readable memory: reading past the last one faults.
class GuardedLinks {
public:
    explicit GuardedLinks(const std::vector<LinkRecord>& links) {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        m_page = info.dwPageSize;
        // Two pages are taken and the second is closed to all access. The records are then placed
        // backwards from the boundary, so two records start two record sizes below it and the last
        // one ends exactly there. The list must fit in one page.
        m_base = static_cast<char*>(VirtualAlloc(nullptr, 2 * m_page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        // VirtualProtect fails unless it is given a place for the old protection, so this variable
        // is needed although nobody reads it.
        DWORD old;
        VirtualProtect(m_base + m_page, m_page, PAGE_NOACCESS, &old);
        m_links = reinterpret_cast<LinkRecord*>(m_base + m_page) - links.size();
        std::copy(links.begin(), links.end(), m_links);
    }
    // MEM_RELEASE wants a size of 0 and gives back the whole reservation, the closed page
    // included.
    ~GuardedLinks() { VirtualFree(m_base, 0, MEM_RELEASE); }
    const LinkRecord* data() const { return m_links; }

private:
    DWORD m_page = 0;
    char* m_base = nullptr;
    LinkRecord* m_links = nullptr;
};

TEST(SceneWriter, FewerRunsThanNodesReadsNoFurtherThanTheLastRecord) {
    // Both records belong to node 2, so nodes 1 and 3 have no run. They must fall back to the
    // origin without a description, and the search for node 3 must stop at the last record, since
    // one step further faults.
    GuardedLinks links({MakeLink(2, 1, -90, 5, 6, 7), MakeLink(2, 3, 90, 5, 6, 7)});
    NodeDescription descriptions[3] = {"one", "two", "three"};
    SceneRequest r;
    r.nodeCount = 3;
    r.descriptions = descriptions;
    r.width = 3600;
    r.height = 1800;
    r.verticalAngle = 45;
    r.hotSpotAngle = 30;
    r.linkCount = 2;
    r.links = links.data();
    const int32_t live = bmManager::LiveBlockCount();
    RecordingFile f = Write(r);
    EXPECT_EQ(LinesStarting(f, "position"), (std::vector<std::string>{"\t\t\tposition\t0 0 0\r\n",
                                                                      "\t\t\tposition\t5 6 7\r\n",
                                                                      "\t\t\tposition\t0 0 0\r\n"}));
    EXPECT_EQ(LinesStarting(f, "description"), std::vector<std::string>{"\t\t\tdescription\t\"two\"\r\n"});
    // The names count from 0: node 2 appears as 1, its targets 1 and 3 as 0 and 2, and the last
    // number tells its two links apart.
    EXPECT_EQ(LinesStarting(f, "DEF Link"),
              (std::vector<std::string>{"DEF Link1_0_0 Script {\r\n", "DEF Link1_2_1 Script {\r\n"}));
    EXPECT_EQ(f.events.back(), "close");
    EXPECT_EQ(bmManager::LiveBlockCount(), live);
}

TEST(SceneWriter, RunsOfOtherNodesAreNotTaken) {
    // The only record belongs to node 5, which is outside the two nodes of the scene. Its position
    // 1 1 1 must not turn up at either of them.
    GuardedLinks links({MakeLink(5, 1, 0, 1, 1, 1)});
    SceneRequest r;
    r.nodeCount = 2;
    r.width = 3600;
    r.height = 1800;
    r.linkCount = 1;
    r.links = links.data();
    RecordingFile f = Write(r);
    EXPECT_EQ(LinesStarting(f, "position"), std::vector<std::string>(2, "\t\t\tposition\t0 0 0\r\n"));
    EXPECT_EQ(CountStarting(f, "DEF Link"), 0u);
}

TEST(SceneWriter, NodeWhoseHotSpotsFailGetsNoScripts) {
    for (int refused : {1, 2}) {  // the first node's rectangle array, then its copy array
        SCOPED_TRACE(refused);
        TwoNodeTour tour;
        const int32_t live = bmManager::LiveBlockCount();
        // A refused allocation costs only the first node its scripts: the second node's script is
        // still written, the file is closed and no block stays behind.
        bmManager::FailNthAllocation(refused);
        RecordingFile f = Write(TwoNodeRequest(tour));
        // The failure setting outlives the call, so it is cleared before the checks and before the
        // next round.
        bmManager::ClearFailures();
        EXPECT_EQ(LinesStarting(f, "DEF Link"), std::vector<std::string>{"DEF Link1_0_0 Script {\r\n"});
        EXPECT_EQ(f.events.back(), "close");
        EXPECT_EQ(bmManager::LiveBlockCount(), live);
    }
}

TEST(SceneWriter, NoScriptsWithoutImageSize) {
    // A zero or negative side leaves no image to place hot spots on. The scripts are dropped, yet
    // both nodes are still written.
    const struct {
        int16_t width, height;
    } cases[] = {{0, 1800}, {3600, 0}, {-3600, 1800}, {3600, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        TwoNodeTour tour;
        SceneRequest r = TwoNodeRequest(tour);
        r.width = c.width;
        r.height = c.height;
        RecordingFile f = Write(r);
        EXPECT_EQ(CountStarting(f, "DEF Link"), 0u);
        EXPECT_EQ(CountStarting(f, "DEF Node"), 2u);
    }
}

std::string Repeat(const char* piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(SceneWriter, DescriptionsAreEscapedAndBounded) {
    const struct {
        const char* name;
        std::string entry;  // up to 32 bytes, copied into the table as they are
        std::string expected;
    } cases[] = {
        {"quote and backslash", "say \"hi\" \\o/", "say \\\"hi\\\" \\\\o/"},
        {"unterminated entry reads 31 bytes", std::string(32, 'x'), std::string(31, 'x')},
        {"unterminated letters are not split", Repeat("\xD0\x96", 16), Repeat("\xD0\x96", 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoNodeTour tour;
        // The terminator is copied only when it fits. An entry of 32 bytes fills its slot without
        // one, so the writer has to stop by itself after 31 bytes; with two-byte letters that
        // would split the sixteenth, which leaves 15 letters or 30 bytes.
        std::memcpy(tour.descriptions[0], c.entry.data(), std::min<size_t>(c.entry.size() + 1, 32));
        RecordingFile f = Write(TwoNodeRequest(tour));
        EXPECT_EQ(LinesStarting(f, "description")[0], "\t\t\tdescription\t\"" + c.expected + "\"\r\n");
    }
}

TEST(SceneWriter, ImageNamesAreEscapedAndBounded) {
    TwoNodeTour tour;
    SceneRequest r = TwoNodeRequest(tour);
    const std::string quotes(300, '"');
    const std::string longName(300, 'n');
    const struct {
        const char* name;
        const char* pattern;
        uint32_t argument;
        std::string expected;  // filename of node 1
    } cases[] = {
        {"quote in pattern", "a\"b%d_%d.jpg", 3, "a\\\"b3_1.jpg"},
        {"long name cut to 255", "%s", uint32_t(reinterpret_cast<uintptr_t>(longName.c_str())), std::string(255, 'n')},
        {"escaped name cut to the line", "%s", uint32_t(reinterpret_cast<uintptr_t>(quotes.c_str())), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        r.imageNamePattern = c.pattern;
        r.imageNameArgument = c.argument;
        RecordingFile f = Write(r);
        std::string line = LinesStarting(f, "filename")[0];
        EXPECT_LE(line.size(), 511u);
        ASSERT_GE(line.size(), 3u);
        EXPECT_EQ(line.substr(line.size() - 3), "\"\r\n");
        if (!c.expected.empty()) {
            EXPECT_EQ(line, "\t\t\tfilename \"" + c.expected + "\"\r\n");
        } else {  // only whole escape pairs
            // The text before the name takes 13 bytes (three tabs, "filename", a space and a
            // quote) and the closing quote with the line end takes 3, together 16. In a line of at
            // most 511 bytes that leaves 495, so whole pairs can fill 494.
            std::string inside = line.substr(13, line.size() - 16);
            EXPECT_EQ(inside.size() % 2, 0u);
            // Two quotes side by side would mean that one of them lost its backslash.
            EXPECT_EQ(inside.find("\"\""), std::string::npos);
        }
    }
}

}  // namespace
