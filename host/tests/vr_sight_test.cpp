// "In sight" links against the model's faces: walls part two eyes, an opening, glass, a
// cut-out texture or a hidden body don't; transforms place the faces; concave faces keep their
// notches; listed links are the tour's own and stay.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "engine/EngineSceneFile.h"
#include "vr/VrSightLines.h"
#include "vr/VrTour.h"

namespace {

using namespace host;

// Two eyes 6 m apart along x at 1.6 m; walls stand across the line at x = 3.
Tour TwoNodes(const char* links = "\"in sight\"") {
    Tour tour;
    std::string error;
    EXPECT_TRUE(ParseTour(std::string(R"({"nodes": [{"position": [0, 0, 1.6]}, {"position": [6, 0, 1.6]}], "links": )") +
                              links + "}",
                          tour, error))
        << error;
    return tour;
}

SceneBody Wall(double y0, double y1, double z0 = 0, double z1 = 3) { return MakeBox({2.9, y0, z0}, {3.1, y1, z1}); }

// A one-face body in the plane x = 3 from (y, z) points.
SceneBody Panel(std::initializer_list<std::pair<double, double>> points) {
    SceneBody body;
    body.faces.emplace_back();
    for (const auto& p : points) {
        body.faces[0].push_back(int(body.vertices.size()));
        body.vertices.push_back({3, p.first, p.second});
    }
    body.closed = false;
    return body;
}

Scene Model(std::vector<SceneBody> bodies) {
    Scene model;
    model.materials = {SceneMaterial{}, SceneMaterial{}};
    model.materials[1].transparency = 0.6;  // glass
    SceneTexture cutOut;
    cutOut.procedural = "leaves";
    cutOut.cutOut = true;
    model.textures = {cutOut};
    model.bodies = std::move(bodies);
    return model;
}

TEST(SightLines, OnlyOpaqueFacesAcrossTheLinePartTwoNodes) {
    SceneBody glass = Wall(-3, 3), leaves = Wall(-3, 3), hidden = Wall(-3, 3), moved = MakeBox({-1, -1, 0}, {1, 1, 4});
    glass.material = 2;
    leaves.texture = 1;
    hidden.hidden = true;
    SetBodyTransform(moved, {0, 0, 1}, 45, 0.5, {3, 0, 0});  // a pillar turned and shrunk onto the line
    const struct {
        const char* name;
        std::vector<SceneBody> bodies;
        bool linked;
    } cases[] = {
        {"no wall", {}, true},
        {"a wall", {Wall(-3, 3)}, false},
        {"a wall with a door on the line", {Wall(-3, -0.5), Wall(0.5, 3), Wall(-0.5, 0.5, 2.2, 3)}, true},
        {"a wall with a door beside the line", {Wall(-3, 0.5), Wall(1.5, 3), Wall(0.5, 1.5, 2.2, 3)}, false},
        {"a wall below the eyes", {Wall(-3, 3, 0, 1.2)}, true},
        {"glass", {glass}, true},
        {"a cut-out texture", {leaves}, true},
        {"a hidden body", {hidden}, true},
        {"a body moved onto the line", {moved}, false},
        {"a concave face with its notch on the line",
         {Panel({{-2, 0}, {2, 0}, {2, 3}, {0.5, 3}, {0.5, 1}, {-0.5, 1}, {-0.5, 3}, {-2, 3}})}, true},
        {"the same face without the notch", {Panel({{-2, 0}, {2, 0}, {2, 3}, {-2, 3}})}, false},
        {"a face in the line's plane", {MakeBox({1, -1, 1.6}, {5, 1, 1.6})}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tour tour = TwoNodes();
        KeepLinksInSight(Model(c.bodies), tour);
        EXPECT_EQ(tour.links.size(), c.linked ? 2u : 0u);
    }
}

TEST(SightLines, ListedLinksStayWhateverStandsBetween) {
    Tour tour = TwoNodes("[[1, 2]]");
    KeepLinksInSight(Model({Wall(-3, 3)}), tour);
    EXPECT_EQ(tour.links.size(), 2u);
}

// Many faces: the tree finds the one face on a line among thousands elsewhere, both ways.
TEST(SightLines, TheOneFaceOnTheLineIsFoundAmongMany) {
    std::vector<SceneBody> bodies;
    for (int i = 0; i < 2000; ++i) bodies.push_back(MakeBox({i % 40 * 1.0, 10 + i / 40 * 1.0, 0}, {i % 40 + 0.5, 10.5 + i / 40, 1}));
    const SightBlockers none(Model(bodies));
    bodies.push_back(Wall(-0.1, 0.1, 1.5, 1.7));
    const SightBlockers one(Model(bodies));
    EXPECT_EQ(one.FaceCount(), 2001u * 6);
    const Vec3 a{0, 0, 1.6}, b{6, 0, 1.6};
    EXPECT_FALSE(none.Blocks(a, b));
    EXPECT_TRUE(one.Blocks(a, b));
    EXPECT_TRUE(one.Blocks(b, a));
    EXPECT_FALSE(one.Blocks(a, {6, 0.5, 1.6}));
}

// The bundled house tour: the living room and the kitchen stand on either side of the L-shaped
// wing, and the kitchen is reached from the hall across the courtyard.
TEST(SightLines, TheHouseTourLinksNoRoomsThroughItsWalls) {
    Tour tour;
    Scene model;
    std::string error;
    ASSERT_TRUE(ReadTourFile(HOST_TOURS_DIR "/house.json", tour, error)) << error;
    ASSERT_TRUE(ReadSceneFile(HOST_SCENES_DIR "/courtyard.json", model, error)) << error;
    KeepLinksInSight(model, tour);
    std::set<std::pair<int, int>> links;
    for (const TourLink& l : tour.links) links.insert({l.from, l.to});
    const std::set<std::pair<int, int>> expected = {{1, 2}, {2, 1}, {1, 3}, {3, 1}, {1, 4}, {4, 1}, {2, 5}, {5, 2}};
    EXPECT_EQ(links, expected);
}

}  // namespace
