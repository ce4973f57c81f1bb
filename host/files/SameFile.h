// Whether two names reach one file, so that a command never writes its output over one of its
// inputs (a scene, a mesh, a texture).
#pragma once
#include <string>

namespace host {

// True when `a` and `b` name the same existing file (through any spelling, link or case), or
// the same full path when `b` does not exist yet.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace host
