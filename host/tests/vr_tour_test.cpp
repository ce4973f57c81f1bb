// The host's VR side: tour files, link directions and runs, the output file object over a
// real file, and a tour written through Panoweave.dll.
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <fstream>
#include <sstream>
#include "NyRoot.h"
#include "vr/VrEngine.h"
#include "vr/VrLinks.h"
#include "vr/VrOutputFile.h"
#include "vr/VrTour.h"

namespace {

using namespace host;

// Binary mode keeps the CR LF pairs as they were written, which the scene test below compares byte
// for byte. A file that can't be opened reads as an empty string, so a missing file shows up as a
// mismatch rather than an error of its own.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Any failure of the attribute query counts as absent, and a folder counts as present just as a
// file does.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The process id in the name keeps test runs going on at the same time apart. Several tests call
// this, so the folder often exists already and the result of CreateDirectoryA is ignored. The
// folder itself stays behind; each test deletes the files it leaves in it.
std::string TempFolder() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    std::string folder = std::string(base) + "vr_tour_test_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Nodes 1, 2 and 3 form a right angle in plan with node 1 at the corner, so the directions between
// them come out as round numbers: 0, 90, 180 and odd multiples of 45. Node 3 has no description,
// which the parser must accept.
const char kThreeRooms[] = R"({
  "panorama": {"width": 3600, "height": 1800},
  "images": "room_#.jpg",
  "nodes": [
    {"position": [0, 0, 1.6], "description": "Холл"},
    {"position": [0, 10, 1.6], "description": "Кухня"},
    {"position": [10, 0, 1.6]}
  ],
  "links": "in sight"
})";

TEST(VrTour, ReadsNodesAndLinksEveryPairInSight) {
    Tour tour;
    std::string error;
    ASSERT_TRUE(ParseTour(kThreeRooms, tour, error)) << error;
    ASSERT_EQ(tour.nodes.size(), 3u);
    EXPECT_EQ(tour.nodes[1].description, "Кухня");
    // With no "sight" given, distance limits nothing: each of the 3 nodes links to the 2 others,
    // and a pair counts once in each direction.
    EXPECT_EQ(tour.links.size(), 6u);
    // Node numbers start at 1 while tour.nodes is indexed from 0, so image 2 belongs to
    // tour.nodes[1].
    EXPECT_EQ(ImageName(tour, 2), "room_2.jpg");
}

TEST(VrTour, SightLimitsTheLinks) {
    Tour tour;
    std::string error;
    // The distances are 5 between nodes 1 and 2, 15 between 2 and 3, and 20 between 1 and 3. The
    // limit is inclusive, so the pair at exactly 15 stays linked and only the pair at 20 is left
    // out.
    ASSERT_TRUE(ParseTour(R"({"nodes": [{"position": [0,0,0]}, {"position": [5,0,0]}, {"position": [20,0,0]}],
                              "links": "in sight", "sight": 15})", tour, error)) << error;
    std::vector<std::pair<int, int>> links;
    for (const TourLink& l : tour.links) links.push_back({l.from, l.to});
    EXPECT_EQ(links, (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {2, 3}, {3, 2}}));
}

TEST(VrTour, ListedPairsLinkBothWaysObjectsOneWay) {
    Tour tour;
    std::string error;
    // The pair [1, 2] yields 1 to 2 and 2 to 1, the object yields only 3 to 1, and [2, 1] repeats
    // both directions of the first pair and must add nothing.
    ASSERT_TRUE(ParseTour(R"({"nodes": [{"position": [0,0,0]}, {"position": [5,0,0]}, {"position": [9,9,0]}],
                              "links": [[1, 2], {"from": 3, "to": 1}, [2, 1]]})", tour, error)) << error;
    std::vector<std::pair<int, int>> links;
    for (const TourLink& l : tour.links) links.push_back({l.from, l.to});
    EXPECT_EQ(links, (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {3, 1}}));
}

// Each case pairs a tour with a part of the message it must give. Messages that say "node 1" count
// from 1, while key paths such as nodes[1] or links[0] count from 0. The node with the misspelt
// "positon" lacks a position too, and the unknown key is what must be reported. The size limit is
// probed one past its end: 2048 times 16 is 32768 against 32767.
TEST(VrTour, BadToursAreRefusedWithTheReason) {
    const struct {
        const char* tour;
        const char* reason;
    } cases[] = {
        {"[1]", "one object"},
        {"{", "not a JSON tour"},
        {R"({"nodes": 3})", "\"nodes\" must be a list"},
        {R"({"nodes": [{"position": [0, 0]}]})", "node 1: \"position\""},
        {R"({"nodes": [{"position": [0, 0, 0]}], "links": [[1, 2]]})", "no node 2"},
        {R"({"nodes": [{"position": [0, 0, 0]}], "links": [[1, 1]]})", "itself"},
        {R"({"nodes": [{"position": [0, 0, 0]}], "links": "all"})", "\"in sight\""},
        {R"({"nodes": [], "panorama": {"width": 40000}})", "panorama.width: 40000 is out of range 1..32767"},
        {R"({"nodes": [], "panorama": {"kind": "cube"}})", "\"kind\""},
        {R"({"nodes": [], "images": "room.jpg"})", "one '#'"},
        {R"({"nodes": [], "images": "../up/room_#.jpg"})", "inside the output folder"},
        {R"({"nodes": [], "images": "C:\\room_#.jpg"})", "inside the output folder"},
        {R"({"nodes": [], "images": "/tmp/room_#.jpg"})", "inside the output folder"},
        {R"({"nodes": [], "vertical_angle": "wide"})", "vertical_angle: \"wide\" is not a number"},
        {R"({"nodes": [], "view_angle": -1})", "view_angle: -1 is out of range 0..360"},
        {R"({"nodes": [], "scene": 3})", "\"scene\" must name a scene file"},
        {R"({"nodes": [], "scene": ""})", "\"scene\" must name a scene file"},
        {R"({"nodes": [], "panorama": {"supersampling": 0}})", "panorama.supersampling: 0 is out of range 1..16"},
        {R"({"nodes": [], "panorama": {"supersampling": 1.5}})", "whole number"},
        // Unknown keys, at every level, named by their path.
        {R"({"nodes": [], "hotspot_angel": 20})", "hotspot_angel: unknown key"},
        {R"({"nodes": [], "panorama": {"widht": 20}})", "panorama.widht: unknown key"},
        {R"({"nodes": [{"position": [0, 0, 0]}, {"positon": [1, 0, 0]}]})", "nodes[1].positon: unknown key"},
        {R"({"nodes": [{"position": [0, 0, 0]}, {"position": [1, 0, 0]}], "links": [{"from": 1, "to": 2, "twoWay": true}]})",
         "links[0].twoWay: unknown key"},
        // What the engine can't draw is refused with the tour.
        {R"({"nodes": [{"position": [1e30, 0, 0]}]})", "node 1: \"position\" 1e+30 lies beyond 4503599627370496"},
        {R"({"nodes": [{"position": [0, -1e16, 0]}]})", "where the engine can't draw a panorama"},
        {R"({"nodes": [], "panorama": {"width": 2048, "height": 1000, "supersampling": 16}})",
         "panorama.width: 2048 pixels times supersampling 16 is 32768 sub-pixels, beyond the 32767 the engine can draw"},
        {R"({"nodes": [], "panorama": {"width": 100, "height": 4088, "supersampling": 9}})", "panorama.height: 4088 pixels"},
        // A language is a tag the pages can carry as it stands, never markup.
        {R"({"nodes": [], "language": 7})", "\"language\" must be a language tag"},
        {R"({"nodes": [], "language": ""})", "\"language\" must be a language tag"},
        {R"({"nodes": [], "language": "english"})", "\"language\" must be a language tag"},
        {R"({"nodes": [], "language": "en-"})", "\"language\" must be a language tag"},
        {R"({"nodes": [], "language": "ru\" onload=\"x"})", "\"language\" must be a language tag"},
    };
    for (const auto& c : cases) {
        Tour tour;
        std::string error;
        EXPECT_FALSE(ParseTour(c.tour, tour, error)) << c.tour;
        // Only a part of the message is looked for, so the words around it may change without
        // breaking a case.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.tour << " -> " << error;
    }
}

// Without a supersampling of its own the tour's panoramas take the scene's, known only once the
// scene is read.
TEST(VrTour, PanoramasAreCheckedAtTheScenesSupersampling) {
    Tour tour;
    std::string error;
    ASSERT_TRUE(ParseTour(R"({"panorama": {"width": 2048, "height": 1000}, "nodes": []})", tour, error)) << error;
    // 2048 times 15 is 30720 sub-pixels and fits; times 16 it is 32768, one more than the engine
    // can draw. ParseTour had to accept this tour, as it names no supersampling to multiply by.
    EXPECT_TRUE(PanoramasWithinEngine(tour, 15, error)) << error;
    EXPECT_FALSE(PanoramasWithinEngine(tour, 16, error));
    EXPECT_NE(error.find("panorama.width: 2048 pixels times supersampling 16"), std::string::npos) << error;
    // The message also has to name the scene's own setting, since the factor came from there and
    // not from the tour.
    EXPECT_NE(error.find("settings.supersampling"), std::string::npos) << error;
}

// Angles grow from the x axis towards the y axis. Straight back is 180 and not -180, so each
// direction has a single value and records can be sorted by it.
TEST(VrTour, DirectionsArePlanAnglesFromMinus180To180) {
    const struct {
        float dx, dy;
        double degrees;
    } cases[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, -90}, {1, 1, 45}, {-1, -1, -135}};
    TourNode origin;
    for (const auto& c : cases) {
        TourNode to;
        to.x = c.dx;
        to.y = c.dy;
        EXPECT_DOUBLE_EQ(LinkDirection(origin, to), c.degrees) << c.dx << "," << c.dy;
    }
}

TEST(VrTour, LinkRecordsRunByNodeInIncreasingAngle) {
    Tour tour;
    std::string error;
    ASSERT_TRUE(ParseTour(kThreeRooms, tour, error)) << error;
    std::vector<LinkRecord> records;
    ASSERT_TRUE(BuildLinkRecords(tour, records, error)) << error;
    // From node 3 at (10, 0), node 2 at (0, 10) lies at dx -10, dy 10, which is 135 degrees, and
    // node 1 lies at 180. The order within a node follows the angle and not the node number: node
    // 1 lists 3 at 0 degrees before 2 at 90.
    const struct {
        int from, to;
        double direction;
    } expected[] = {{1, 3, 0}, {1, 2, 90}, {2, 1, -90}, {2, 3, -45}, {3, 2, 135}, {3, 1, 180}};
    // The counts must agree before the loop, which indexes both lists by the same i.
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].fromNode, expected[i].from) << i;
        EXPECT_EQ(records[i].toNode, expected[i].to) << i;
        EXPECT_NEAR(records[i].direction, expected[i].direction, 1e-9) << i;
        // A record carries the position of the node it starts from; the one-based number is turned
        // into an index here.
        EXPECT_EQ(records[i].x, tour.nodes[expected[i].from - 1].x) << i;
    }
}

TEST(VrTour, LinkedNodesAtOnePlaceHaveNoDirection) {
    Tour tour;
    std::string error;
    // The nodes differ only in height. A direction is taken in plan, so dx and dy are both 0 and
    // there is no angle to give.
    EXPECT_FALSE(ParseTour(R"({"nodes": [{"position": [1,1,0]}, {"position": [1,1,3]}], "links": [[1,2]]})", tour,
                           error));
    EXPECT_NE(error.find("one place"), std::string::npos) << error;
    // "In sight" leaves such a pair unlinked.
    ASSERT_TRUE(ParseTour(R"({"nodes": [{"position": [1,1,0]}, {"position": [1,1,3]}, {"position": [2,1,0]}],
                              "links": "in sight"})", tour, error)) << error;
    // Three nodes make six directed links; dropping both directions between 1 and 2 leaves four.
    EXPECT_EQ(tour.links.size(), 4u);

    tour = Tour();  // a tour assembled in code is checked again when its records are built
    // Two default nodes share one position, and this path never goes through ParseTour, so
    // BuildLinkRecords has to refuse them itself.
    tour.nodes.resize(2);
    tour.links.push_back({1, 2});
    std::vector<LinkRecord> records;
    EXPECT_FALSE(BuildLinkRecords(tour, records, error));
    EXPECT_NE(error.find("one place"), std::string::npos);
}

TEST(VrTour, DescriptionsAreCutToWholeCharacters) {
    Tour tour;
    TourNode node;
    node.description = "Очень длинная гостиная";  // 2 bytes a letter: 31 bytes would split one
    tour.nodes.push_back(node);
    node.description = "Hall";
    tour.nodes.push_back(node);
    std::vector<NodeDescription> table = DescriptionTable(tour);
    // The 14 letters take 28 bytes and the 2 spaces 2 more, 30 in all. The next letter would need
    // bytes 31 and 32, so the last of the 31 bytes goes unused.
    EXPECT_EQ(std::string(table[0]), "Очень длинная го");
    const std::vector<std::string> warnings = DescriptionCutWarnings(tour);
    ASSERT_EQ(warnings.size(), 1u) << "only the cut one";
    EXPECT_EQ(warnings[0], "warning: node 1: the scene holds 31 bytes of a description, so \"Очень длинная гостиная\" "
                           "is cut to \"Очень длинная го\"");
}

// A tour of n nodes: a square grid with `spacing` between neighbours, or all on one spot.
std::string GridTour(int n, double spacing, const std::string& links) {
    std::string text = R"({"nodes": [)";
    // The side is rounded up so that n nodes always fit, and the last row may be short: 300 nodes
    // give a side of 18, with 16 full rows and 12 nodes left over.
    const int side = int(std::ceil(std::sqrt(double(n))));
    for (int i = 0; i < n; ++i)
        text += (i ? "," : "") + std::string("{\"position\": [") + std::to_string((i % side) * spacing) + "," +
                std::to_string((i / side) * spacing) + ",0]}";
    // The links text is pasted in as raw JSON, so a caller can add further keys after it, as the
    // comparison test does with "sight".
    return text + "], " + links + "}";
}

// A tour may not ask for more than a scene can sensibly hold: the bounds refuse it at once,
// before any link is collected (a thousand nodes in sight of each other used to collect a
// million links and write gigabytes).
TEST(VrTour, BoundsRefuseWhatNoSceneCanHold) {
    std::string manyListed = R"({"nodes": [)";
    for (int i = 0; i < 70; ++i) manyListed += (i ? "," : "") + std::string("{\"position\": [") + std::to_string(i) + ",1,0]}";
    manyListed += R"(], "links": [)";
    // Node 1 gets 69 one-way links, to nodes 2 to 70. The link to node 66 is the 65th and the
    // first one over the bound.
    for (int i = 2; i <= 70; ++i) manyListed += (i > 2 ? "," : "") + std::string("{\"from\": 1, \"to\": ") + std::to_string(i) + "}";
    manyListed += "]}";
    struct Case { const char* what; std::string text; const char* reason; } cases[] = {
        {"a thousand nodes all in sight", GridTour(1000, 1, R"("links": "in sight")"), "node 1 has more than 64 nodes in sight"},
        {"every pair of 8000 nodes", GridTour(8000, 1, R"("links": "in sight")"), "more than 64 nodes in sight"},
        {"10001 nodes", GridTour(10001, 1, R"("links": [])"), "at most 10000 nodes"},
        {"65 listed links from one node", manyListed, "node 1 has more than 64 links"},
    };
    for (const Case& c : cases) {
        Tour tour;
        std::string error;
        EXPECT_FALSE(ParseTour(c.text, tour, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // A refused tour comes back empty, with neither nodes nor links, so a caller can't go on
        // with half of one.
        EXPECT_TRUE(tour.nodes.empty() && tour.links.empty()) << c.what;
    }
}

// The grid search of "in sight" finds exactly the pairs that comparing every pair finds.
TEST(VrTour, InSightMatchesEveryPairCompared) {
    // On a grid of spacing 1, a sight of 1.5 takes in diagonals (about 1.41) but not the second
    // neighbour at 2. With spacing and sight both 2, the straight neighbours sit exactly on the
    // limit and must be found. The last two cases expect no links, as no two nodes are that close.
    // All stay far below 64 links a node.
    struct Case { const char* what; int nodes; double spacing, sight; } cases[] = {
        {"neighbours and diagonals", 400, 1, 1.5}, {"sight on a cell edge", 300, 2, 2},
        {"sparse, no links", 50, 10, 3}, {"sight of zero", 20, 1, 0},
    };
    for (const Case& c : cases) {
        Tour tour;
        std::string error;
        ASSERT_TRUE(ParseTour(GridTour(c.nodes, c.spacing, R"("links": "in sight", "sight": )" + std::to_string(c.sight)),
                              tour, error)) << c.what << ": " << error;
        std::vector<std::pair<int, int>> expected, found;
        for (size_t a = 0; a < tour.nodes.size(); ++a)
            for (size_t b = 0; b < tour.nodes.size(); ++b) {
                const TourNode &p = tour.nodes[a], &q = tour.nodes[b];
                // Coordinates are widened to double before subtracting, and the comparison
                // includes the limit itself. The search must round the same way, or pairs on the
                // edge would differ.
                if (a != b && std::hypot(double(q.x) - p.x, double(q.y) - p.y, double(q.z) - p.z) <= c.sight)
                    expected.push_back({int(a) + 1, int(b) + 1});
            }
        for (const TourLink& l : tour.links) found.push_back({l.from, l.to});
        // The vectors are compared in order, so the search must also deliver its links by start
        // node and then by end node, as the double loop does.
        EXPECT_EQ(found, expected) << c.what;
    }
}

TEST(FileOutput, AContentPastItsLimitFailsAndKeepsTheTarget) {
    const std::string path = TempFolder() + "\\limited.ivr";
    { std::ofstream(path, std::ios::binary) << "old"; }
    FileOutput file(path, 10);
    file.OpenForWriting(1);
    // Zero means success. Ten bytes fill the limit exactly and are still accepted; the next single
    // byte is refused.
    EXPECT_EQ(file.WriteBytes("0123456789", 10, 0), 0);
    EXPECT_NE(file.WriteBytes("x", 1, 0), 0);
    // A failed write has to make the close fail as well, so a caller that checks only the close
    // still learns of it.
    EXPECT_NE(file.CloseFile(), 0);
    EXPECT_FALSE(file.Written());
    EXPECT_NE(file.Error().find("larger than 10 bytes"), std::string::npos) << file.Error();
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_FALSE(Exists(path + ".part"));
    DeleteFileA(path.c_str());
}

TEST(FileOutput, ReplacesTheTargetOnlyWhenClosed) {
    const std::string path = TempFolder() + "\\out.ivr";
    { std::ofstream(path, std::ios::binary) << "old"; }
    {
        // This object goes out of scope without CloseFile. Its destructor must drop what was
        // written, leaving neither a changed target nor a .part file.
        FileOutput file(path);
        EXPECT_EQ(file.OpenForWriting(1), 0);
        EXPECT_EQ(file.WriteBytes("new ", 4, 0), 0);
        EXPECT_EQ(ReadAll(path), "old");  // an unfinished scene never replaces the old one
    }
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_FALSE(Exists(path + ".part"));

    FileOutput file(path);
    file.OpenForWriting(1);
    file.WriteBytes("new ", 4, 0);
    // Successive writes append, so the two pieces join into one content.
    file.WriteBytes("text", 4, 0);
    EXPECT_EQ(file.CloseFile(), 0);
    EXPECT_TRUE(file.Written());
    EXPECT_EQ(ReadAll(path), "new text");
    DeleteFileA(path.c_str());
}

TEST(FileOutput, MisuseAndFailuresAreReported) {
    const std::string folder = TempFolder();
    // Without OpenForWriting, both writing and closing fail, and no file may appear at the path.
    FileOutput unopened(folder + "\\a.ivr");
    EXPECT_NE(unopened.WriteBytes("x", 1, 0), 0);
    EXPECT_NE(unopened.CloseFile(), 0);
    EXPECT_FALSE(unopened.Written());
    EXPECT_FALSE(Exists(folder + "\\a.ivr"));

    FileOutput badMode(folder + "\\b.ivr");
    // Mode 1 is the one the other tests open with; an unsupported mode must fail and leave a
    // reason in Error().
    EXPECT_NE(badMode.OpenForWriting(2), 0);
    EXPECT_FALSE(badMode.Error().empty());

    FileOutput nowhere(folder + "\\missing\\c.ivr");
    EXPECT_NE(nowhere.OpenForWriting(1), 0);
    // The result is ignored on purpose: after a failed open a caller may carry on, and the close
    // must still fail with an error that names the path.
    nowhere.WriteBytes("x", 1, 0);
    EXPECT_NE(nowhere.CloseFile(), 0);
    EXPECT_NE(nowhere.Error().find("cannot write " + folder + "\\missing\\c.ivr"), std::string::npos) << nowhere.Error();
}

TEST(VrTourScene, ThroughTheEngineModule) {
    Tour tour;
    std::string error;
    ASSERT_TRUE(ParseTour(kThreeRooms, tour, error)) << error;
    const std::string path = TempFolder() + "\\tour.ivr";
    FileOutput file(path);
    // The count is taken before the engine runs and compared afterwards, so a block the scene
    // writing fails to free shows up as a difference.
    const int32_t live = bmManager::LiveBlockCount();
    ASSERT_TRUE(WriteTourScene("Panoweave.dll", tour, file, error)) << error;
    // The test neither opens nor closes the file itself, so WriteTourScene must have done both for
    // Written() to hold.
    EXPECT_TRUE(file.Written()) << file.Error();
    EXPECT_EQ(bmManager::LiveBlockCount(), live);
    std::string text = ReadAll(path);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test of the file's first line.
    EXPECT_EQ(text.rfind("#VRML V2.0 utf8\r\n", 0), 0u);
    EXPECT_NE(text.find("\t\t\tfilename \"room_3.jpg\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t\tdescription\t\"Кухня\"\r\n"), std::string::npos);
    // The height is held in limited precision but must be printed in its short form, 1.6, with no
    // trailing digits.
    EXPECT_NE(text.find("\t\t\tposition\t10 0 1.6\r\n"), std::string::npos);
    EXPECT_NE(text.find("DEF Link2_0_1 Script"), std::string::npos);
    DeleteFileA(path.c_str());
}

TEST(VrTourScene, RefusesAModuleThatIsNoVrEngine) {
    Tour tour;
    std::string error;
    const std::string path = TempFolder() + "\\none.ivr";
    FileOutput file(path);
    // NyRoot.dll is a real module of the program but offers no VR engine, so this exercises the
    // check of the module and not a failure to find the file.
    EXPECT_FALSE(WriteTourScene("NyRoot.dll", tour, file, error));
    EXPECT_NE(error.find("no VR engine"), std::string::npos) << error;
    // The refusal must come without leaving a file at the target path.
    EXPECT_FALSE(Exists(path));
}

}  // namespace
