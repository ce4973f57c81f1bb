// The model a render or a tour draws, from either kind of file: a scene file as it is, or a
// project built into a scene (ProjectScene.h) and seen in the default view (ModelViews.h). A
// file is a project when its top level has "elements" or "stories" and no "materials" (every
// scene has materials, no project has them there).
//
// This header and the engine room's may be included together; the project's records
// (addon/AddOnProject.h, model/ProjectScene.h) and the engine's boundary may not, since the
// two kits each declare their own ElementRecord.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/EngineScene.h"

namespace host {

// A project element as the picture knows it: its type and index, and its group identifier
// (a group's own, or the group a mesh or roof belongs to; 0 none).
struct ProjectElementKey {
    int32_t type, index, group;
};

struct ModelFile {
    Scene scene;
    bool project = false;
    std::vector<ProjectElementKey> owners;    // a project's: the element each scene body draws
    std::vector<ProjectElementKey> elements;  // a project's: every element that is not deleted
    std::vector<std::string> warnings;        // a project's: what was left out or drawn grey
};

// False with `error` naming the file and the fault.
bool ReadModelFile(const std::string& path, ModelFile& model, std::string& error);

// A camera written as in a scene file's "camera" (JSON text); false with `error` saying why.
bool ParseCameraText(const std::string& text, SceneCamera& camera, std::string& error);

}  // namespace host
