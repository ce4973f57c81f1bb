// Project files on the disk: read whole, then parsed (AddOnProject.h); written whole or not at all.
#pragma once
#include <string>
#include "addon/AddOnProject.h"

namespace host {

bool LoadProjectFile(const std::string& path, Project& project, std::string& error);
// Writes the project in one step (the old file stays until the new one is whole); refuses,
// writing nothing, a project holding a number that is not finite, which no reader could read.
bool SaveProjectFile(const std::string& path, const Project& project, std::string& error);

}  // namespace host
