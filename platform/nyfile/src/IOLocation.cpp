// IO::Location over a plain path text.
#include "IOLocation.h"
#include <cstring>

namespace IO {

// Holds a path as plain text, with null stored as an empty path, and finds the last name in it by
// scanning for separators; the disk is not consulted.
Location::Location() = default;
Location::Location(const char* path) : m_path(path ? path : "") {}
Location::Location(const Location& other) = default;
Location& Location::operator=(const Location& other) = default;
Location::~Location() = default;

void Location::SetPath(const char* path) { m_path = path ? path : ""; }

Ny::Int32 Location::GetLastLocalName(Ny::String& name) const {
    const char* path = m_path.GetText();
    const char* last = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') last = p + 1;
    // Nothing follows the last separator, as in "C:\folder\", or the path is empty.
    if (!*last) {
        name.Clear();
        return kErrBadParameter;
    }
    name = last;
    return kNoError;
}

}  // namespace IO
