// Views of a whole model without a camera written for it, fitted to the bounds of a scene's
// bodies: parallel axonometric views from each corner ("axo-sw", the default, "axo-se",
// "axo-ne", "axo-nw"), the four elevations ("south" looks north at the south face, "east",
// "north", "west"), the plan from above with north up ("plan"), and a perspective from the
// south-west at eye height ("eye", the eye 1.6 above the model's lowest point, looking at its
// middle). Model x points east, y north, z up. Parallel views leave a margin round the model.
#pragma once
#include <string>
#include <vector>
#include "engine/EngineScene.h"

namespace host {

constexpr const char* kDefaultModelView = "axo-sw";

const std::vector<std::string>& ModelViewNames();
// "axo-sw, axo-se, ..., eye", for messages and help.
std::string ModelViewList();

// The camera of view `name` for `scene` (its bodies and image size); false with `error` for a
// name that is none of the views.
bool ModelViewCamera(const std::string& name, const Scene& scene, SceneCamera& camera, std::string& error);

}  // namespace host
