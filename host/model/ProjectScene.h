// A project as a scene the render engine draws: every mesh body and every roof slab as bodies
// in the materials their records name, under the project's own light (a sun from the
// south-west above). Groups are drawn as the elements they hold; deleted elements not at all.
//
// Materials: the three record bytes at 84, 85, 86 (the project's "meshBytes", which Canopia
// hands from a mesh to its roofs) name the element's materials by number: 84 its top (faces
// turned up), 85 its bottom (faces turned down), 86 its sides (upright faces). A number the
// project does not hold, 0 among them, draws in kDefaultMaterialColour; each such number other
// than 0 is named in a note. An element that can't be built is left out with a warning; the
// rest is drawn.
//
// Classes in this file: ProjectScene
#pragma once
#include <string>
#include <vector>
#include "addon/AddOnProject.h"
#include "engine/EngineScene.h"
#include "model/ModelFile.h"

namespace host {

const Vec3 kDefaultMaterialColour{0.8, 0.8, 0.8};

struct ProjectScene {
    Scene scene;                          // camera: the default view (ModelViews.h)
    std::vector<ProjectElementKey> owners;  // by scene body: the element it draws
    std::vector<std::string> warnings;    // elements left out, material numbers not held
};

// The scene material of a project material: its colour, and its surface numbers read as
// percentages of ambient, diffuse and specular light, transparency, shininess and falloff in
// hundredths, and emission; the second colour is the highlight's. A material whose surface
// numbers are all 0 (none given) is matt: ambient and diffuse 100 %, no highlight.
SceneMaterial SceneMaterialOf(const AttributeRecord& material);

// "mesh 3", "roof 12", "group 1" ("element type 5 index 2" for other types).
std::string ElementName(int32_t type, int32_t index);

ProjectScene BuildProjectScene(const Project& project);

// The project as a scene in the default view; `path` (may be empty) is the file it came from.
ModelFile ModelOfProject(const Project& project, const std::string& path);

}  // namespace host
