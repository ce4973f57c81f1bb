// modhost info MODULE.dll: the module's resource records and exports, read without calling it;
// for an engine module also its name and description, read through its interface as the host does.
#include <cstdio>
#include "module/ModuleImage.h"
#include "engine/EngineModuleSession.h"
#include "cli/ModHostCommands.h"

namespace host {

namespace {

void PrintRecord(const ResourceRecord& r) {
    std::printf("  %-6s %-6s %6zu bytes\n", r.type.c_str(), r.name.empty() ? std::to_string(r.id).c_str() : r.name.c_str(),
                r.bytes.size());
    if (r.type != "STRS" && r.type != "STRF") return;
    int n = 0;
    for (const std::string& item : DecodeStringList(r.bytes))
        std::printf("    %3d \"%s\"\n", ++n, Cp1251ToUtf8(item).c_str());
}

int RunInfo(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: modhost info MODULE.dll\n");
        return 2;
    }
    std::vector<ResourceRecord> records;
    std::vector<std::string> exports;
    std::string error;
    if (!ReadModuleResources(argv[0], records, error) || !ReadModuleExports(argv[0], exports, error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\nresources:\n", argv[0]);
    for (const ResourceRecord& r : records) PrintRecord(r);
    std::printf("exports:\n");
    for (const std::string& name : exports) std::printf("  %s\n", name.c_str());
    for (const std::string& name : exports)
        if (name == "GetNyModelerInterface") PrintEngineIdentity(argv[0]);
    return 0;
}

}  // namespace

HOST_COMMAND("info", "info MODULE.dll", RunInfo);

}  // namespace host
