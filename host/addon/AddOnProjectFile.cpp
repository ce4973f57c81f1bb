// Project files: read whole, then parsed; written whole or not at all (ReplacingFile).
#include "addon/AddOnProjectFile.h"
#include "files/JsonFile.h"
#include "files/JsonValues.h"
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

bool SaveProjectFile(const std::string& path, const Project& project, std::string& error) {
    const json written = WriteProject(project);
    if (!AllNumbersFinite(written)) {
        error = "the project holds a number that is not finite; " + path + " is not written";
        return false;
    }
    return WriteWholeFile(path, written.dump(1) + "\n", error);  // the old file stays unless the new one is complete
}

}  // namespace host
