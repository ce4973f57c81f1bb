// Scene files: JSON text describing a Scene (see host/scenes/README.md for the keys).
#pragma once
#include <string>
#include "engine/EngineScene.h"

namespace host {

// Reads the scene file at `path`. Returns false with `error` naming the file and the fault
// when the text is not a valid scene; `scene` is then unspecified.
bool ReadSceneFile(const std::string& path, Scene& scene, std::string& error);

// The same from JSON text; `folder` is where texture files and OBJ meshes are looked up.
bool ParseScene(const std::string& text, const std::string& folder, Scene& scene, std::string& error);

}  // namespace host
