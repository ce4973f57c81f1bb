// Project files: read whole, then parsed; written whole or not at all (ReplacingFile).
#include "addon/AddOnProjectFile.h"
#include "files/JsonFile.h"
#include "files/JsonValues.h"
#include <new>
#include "ReplacingFile.h"

namespace host {

using nlohmann::json;

bool LoadProjectFile(const std::string& path, Project& project, std::string& error) {
    json text;
    if (!ReadJsonFile(path, "project", text, error)) return false;
    if (!ReadProject(text, project, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

namespace {

std::string ElementCounts(const Project& project) {
    size_t roofs = 0;
    for (const ProjectElement& e : project.elements) roofs += e.record.type == kElementRoof;
    return std::to_string(project.elements.size()) + " elements, " + std::to_string(roofs) + " of them roofs";
}

}  // namespace

bool SaveProjectFile(const std::string& path, const Project& project, std::string& error) {
    try {
        const json written = WriteProject(project);
        if (!AllNumbersFinite(written)) {
            error = "the project holds a number that is not finite; " + path + " is not written";
            return false;
        }
        return WriteWholeFile(path, written.dump(1) + "\n", error);  // the old file stays unless the new one is complete
    } catch (const std::bad_alloc&) {  // the text of the whole project is made in memory before it is written
        error = "the project (" + ElementCounts(project) + ") is too large to write in this 32-bit host's memory; " + path +
                " is not written";
        return false;
    }
}

}  // namespace host
