// Projects as scenes: which surface takes which material, what an element gets whose material
// the project lacks, groups and deleted elements, and the elements that can't be built.
#include <gtest/gtest.h>
#include <algorithm>
#include <nlohmann/json.hpp>
#include "model/ProjectScene.h"

namespace host {
namespace {

using nlohmann::json;

// A box mesh 0..2 x 0..2 x 0..1 (faces anticlockwise from outside) and a flat roof over it.
json BoxMesh(json bytes) {
    return {{"type", "mesh"}, {"index", 1}, {"meshBytes", bytes},
            {"bodies", {{{"vertices", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}}},
                         {"polygons", {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}}}}}};
}

json FlatRoof(int index, json contours, json bytes = {1, 2, 3}) {
    return {{"type", "roof"}, {"index", index}, {"height", 1}, {"meshBytes", bytes}, {"contours", contours}};
}

json With(json element, const json& keys) {
    element.update(keys);
    return element;
}

const json kSquare = {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}};

json Materials() {
    return {{"materials",
             {{{"name", "top"}, {"colour", {0.1, 0.2, 0.3}}},
              {{"name", "bottom"}, {"colour", {0.4, 0.5, 0.6}}},
              {{"name", "sides"}, {"colour", {0.7, 0.8, 0.9}}}}}};
}

ProjectScene Build(const json& text) {
    Project project;
    std::string error;
    EXPECT_TRUE(ReadProject(text, project, error)) << error;
    return BuildProjectScene(project);
}

// The material of the body that draws `surface` ("top", "bottom", "sides") of `element`.
const SceneMaterial* MaterialOf(const ProjectScene& s, const std::string& element, const std::string& surface) {
    for (const SceneBody& b : s.scene.bodies)
        if (b.name == element + " " + surface) return &s.scene.materials[size_t(b.material - 1)];
    return nullptr;
}

TEST(ProjectScene, RecordBytesNameTheTopBottomAndSideMaterials) {
    for (const json& element : {BoxMesh({1, 2, 3}), FlatRoof(1, kSquare)}) {
        const std::string name = element["type"].get<std::string>() + " 1";
        SCOPED_TRACE(name);
        const ProjectScene s = Build({{"elements", {element}}, {"attributes", Materials()}});
        for (const char* surface : {"top", "bottom", "sides"}) {
            const SceneMaterial* m = MaterialOf(s, name, surface);
            ASSERT_NE(nullptr, m) << surface;
            EXPECT_EQ(surface, m->name);
        }
        EXPECT_TRUE(s.warnings.empty());
        for (const ProjectElementKey& owner : s.owners) EXPECT_EQ(1, owner.index);
    }
}

// A number the project does not hold draws in the default grey, and is named once however
// many elements use it; 0 (no material) is the same grey without a word.
TEST(ProjectScene, AMaterialTheProjectLacksDrawsGreyAndIsNamed) {
    const ProjectScene s = Build({{"elements", {BoxMesh({7, 0, 2}), FlatRoof(1, kSquare, {7, 7, 1})}},
                                  {"attributes", Materials()}});
    for (const auto& [element, surface] : {std::pair{"mesh 1", "top"}, {"mesh 1", "bottom"}, {"roof 1", "top"}}) {
        const SceneMaterial* m = MaterialOf(s, element, surface);
        ASSERT_NE(nullptr, m) << element << " " << surface;
        EXPECT_EQ(kDefaultMaterialColour.x, m->colour.x);
        EXPECT_EQ(kDefaultMaterialColour.z, m->colour.z);
    }
    EXPECT_EQ("bottom", MaterialOf(s, "mesh 1", "sides")->name);
    ASSERT_EQ(1u, s.warnings.size());
    EXPECT_NE(std::string::npos, s.warnings[0].find("material 7 (named by 2 elements) is not a material")) << s.warnings[0];
}

// Tintport's surface numbers (ambient, diffuse, specular 50 %, shininess 300) and a material
// without any (matt, as the light model's defaults).
TEST(ProjectScene, SurfaceNumbersBecomeTheLightModelsValues) {
    AttributeRecord record{};
    record.colour[0] = 0.6, record.colour[1] = 0.4, record.colour[2] = 0.2;
    record.colour2[0] = 1, record.colour2[1] = 0.5, record.colour2[2] = 0;
    SceneMaterial plain = SceneMaterialOf(record);
    EXPECT_DOUBLE_EQ(0.6, plain.ambient.x);
    EXPECT_DOUBLE_EQ(1, plain.diffuse);
    EXPECT_DOUBLE_EQ(0, plain.specular);
    record.material52 = 1;
    record.material56[0] = record.material56[1] = record.material56[2] = 50;
    record.material64 = 300;
    SceneMaterial imported = SceneMaterialOf(record);
    EXPECT_DOUBLE_EQ(0.3, imported.ambient.x);
    EXPECT_DOUBLE_EQ(0.5, imported.diffuse);
    EXPECT_DOUBLE_EQ(0.5, imported.specular);
    EXPECT_DOUBLE_EQ(3, imported.shininess);
    EXPECT_DOUBLE_EQ(0.5, imported.specularColour.y);
    EXPECT_DOUBLE_EQ(0, imported.transparency);
    EXPECT_FALSE(imported.emissive);
}

// Groups draw as the elements they hold, deleted elements not at all; an element that can't be
// built is left out with a line naming it, and the rest is drawn.
TEST(ProjectScene, ElementsLeftOutSayWhy) {
    const json deleted = With(FlatRoof(3, kSquare), {{"deleted", true}});
    const json faceWithoutArea = {{"type", "mesh"}, {"index", 2},
                                  {"bodies", {{{"vertices", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}}, {"polygons", {{1, 2, 3}}}}}}};
    const ProjectScene s = Build({{"stories", {{"first", 0}, {"levels", {0.0}}}},
                                  {"elements",
                                   {BoxMesh({1, 1, 1}), faceWithoutArea, With(FlatRoof(1, kSquare), {{"group", 1}}),
                                    FlatRoof(2, json::array()), deleted, With(FlatRoof(4, kSquare), {{"story", 5}}),
                                    {{"type", "group"}, {"index", 1}, {"group", 1}}}},
                                  {"attributes", Materials()}});
    std::vector<std::string> drawn;
    for (const SceneBody& b : s.scene.bodies) drawn.push_back(b.name.substr(0, b.name.rfind(' ')));
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    EXPECT_EQ((std::vector<std::string>{"mesh 1", "roof 1"}), drawn);
    ASSERT_EQ(3u, s.warnings.size());
    EXPECT_EQ("mesh 2, body 1, polygon 1: not drawn: it has fewer than three corners or no area", s.warnings[0]);
    EXPECT_EQ("roof 2: not drawn: its outline has fewer than three points", s.warnings[1]);
    EXPECT_EQ("roof 4: not drawn: its story 5 is not a story of the project", s.warnings[2]);
}

// The project reader refuses a polygon naming a vertex its body lacks, naming the element.
TEST(ProjectScene, APolygonNamingAMissingVertexRefusesTheProjectNamingTheElement) {
    json mesh = BoxMesh({1, 1, 1});
    mesh["bodies"][0]["polygons"][1] = {5, 6, 7, 9};
    Project project;
    std::string error;
    EXPECT_FALSE(ReadProject({{"elements", {FlatRoof(1, kSquare), mesh}}}, project, error));
    EXPECT_NE(std::string::npos, error.find("elements[1] (mesh): polygon vertex 9 is not a vertex of its body")) << error;
}

}  // namespace
}  // namespace host
