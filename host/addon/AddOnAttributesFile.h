// The "attributes" of a project file: fill types and materials (Project::attributes, type ->
// records, index = position + 1), read and written with the rest of the project.
#pragma once
#include <string>
#include <nlohmann/json.hpp>
#include "addon/AddOnProject.h"

namespace host {

bool ReadProjectAttributes(const nlohmann::json& text, Project& project, std::string& error);
void WriteProjectAttributes(const Project& project, nlohmann::json& text);

}  // namespace host
