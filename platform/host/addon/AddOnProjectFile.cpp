// Project files: read whole, then parsed; written to a temporary file beside the target that
// replaces it in one step.
#include <windows.h>
#include <fstream>
#include "addon/AddOnProject.h"
#include "module/JsonValues.h"

namespace host {

using nlohmann::json;

// Converts a Project to and from JSON on disk, leaving the mapping itself to ReadProject and
// WriteProject. Both functions return false with a message naming the path, and saving checks the
// data before it touches the disk.
bool LoadProjectFile(const std::string& path, Project& project, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // With exceptions turned off, bad JSON gives a discarded value to test.
    json text = json::parse(in, nullptr, false);
    if (text.is_discarded()) {
        error = path + " is not JSON";
        return false;
    }
    if (!ReadProject(text, project, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool SaveProjectFile(const std::string& path, const Project& project, std::string& error) {
    const json written = WriteProject(project);
    // JSON has no NaN or infinity, and dump would write null in their place.
    if (!AllNumbersFinite(written)) {
        error = "the project holds a number that is not finite; " + path + " is not written";
        return false;
    }
    std::string text = written.dump(1) + "\n";
    std::string temporary = path + ".tmp";
    {
        // The inner block closes the stream before the move, which an open handle could block.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), std::streamsize(text.size())) || !out.flush()) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    if (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temporary.c_str());
        error = "cannot replace " + path;
        return false;
    }
    return true;
}

}  // namespace host
