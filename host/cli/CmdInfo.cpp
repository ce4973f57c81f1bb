// modhost info MODULE.dll: the module's resource records and exports, read without calling it;
// for an engine module also its name and description, read through its interface as the host does.
#include <cstdio>
#include "cli/CliArguments.h"
#include "cli/ModHostCommands.h"
#include "engine/EngineModuleSession.h"
#include "module/ModuleImage.h"

namespace host {

namespace {

const char kUsage[] = "info MODULE.dll";

// A list item on one line: line ends, tabs, other control bytes and the backslash escaped.
std::string Escaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out;
}

void PrintRecord(const ResourceRecord& r) {
    std::printf("  %-6s %-6s %6zu bytes\n", r.type.c_str(), r.name.empty() ? std::to_string(r.id).c_str() : r.name.c_str(),
                r.bytes.size());
    if (r.type != "STRS" && r.type != "STRF") return;
    int n = 0;
    for (const std::string& item : DecodeStringList(r.bytes))
        std::printf("    %3d \"%s\"\n", ++n, Escaped(TextCodec::Cp1251ToUtf8(item)).c_str());
}

int RunInfo(int argc, char** argv) {
    if (argc != 1) return BadArguments("info", argc == 0 ? "no module named" : std::string("unexpected ") + argv[1], kUsage);
    const std::string path = ModulePath(argv[0]);
    ModuleSession module;
    std::string error;
    if (!module.Read(path, error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\nresources:\n", path.c_str());
    for (const ResourceRecord& r : module.Records()) PrintRecord(r);
    std::printf("exports:\n");
    for (const std::string& name : module.ExportNames()) std::printf("  %s\n", name.c_str());
    if (module.Exports("GetNyModelerInterface")) PrintEngineIdentity(module);
    return 0;
}

}  // namespace

HOST_COMMAND("info", kUsage, RunInfo);

}  // namespace host
