// modhost vrtour TOUR.json OUTDIR [--module ENGINE.dll]: writes the tour's scene OUTDIR/tour.ivr
// through the VR engine (by default Panoweave.dll beside modhost.exe). The tour and the module
// are checked before OUTDIR is made.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "cli/CliArguments.h"
#include "cli/ModHostCommands.h"
#include "vr/VrEngine.h"
#include "vr/VrOutputFile.h"

namespace host {

namespace {

bool IsFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes the folder and any missing folders above it.
bool MakeFolder(const std::string& folder) {
    if (folder.empty() || IsFolder(folder)) return !folder.empty();
    size_t slash = folder.find_last_of("\\/");
    if (slash != std::string::npos && slash > 0 && folder[slash - 1] != ':') MakeFolder(folder.substr(0, slash));
    return CreateDirectoryA(folder.c_str(), nullptr) || IsFolder(folder);
}

const char kUsage[] = "vrtour TOUR.json OUTDIR [--module ENGINE.dll]";

int RunVrTour(int argc, char** argv) {
    std::string module = ModulePath("Panoweave.dll");
    std::vector<std::string> plain;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--module") {
            if (i + 1 >= argc) return BadArguments("vrtour", "--module needs a value", kUsage);
            module = ModulePath(argv[++i]);
        } else if (a.rfind("--", 0) == 0) {
            return BadArguments("vrtour", "unknown option " + a, kUsage);
        } else {
            plain.push_back(a);
        }
    }
    if (plain.size() != 2)
        return BadArguments("vrtour", plain.size() < 2 ? "needs TOUR.json and OUTDIR" : "unexpected argument " + plain[2],
                            kUsage);
    const std::string tourPath = plain[0], folder = plain[1];

    Tour tour;
    std::string error;
    if (!ReadTourFile(tourPath, tour, error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    // Everything is checked before OUTDIR is made: a refused tour leaves no folder behind.
    if (tour.nodes.empty()) {
        std::fprintf(stderr, "modhost: %s has no nodes: a tour needs at least one panorama\n", tourPath.c_str());
        return 1;
    }
    std::vector<LinkRecord> links;
    if (!BuildLinkRecords(tour, links, error) || !IsVrEngine(module, error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    if (!MakeFolder(folder)) {
        std::fprintf(stderr, "modhost: %s is no folder and cannot be made one\n", folder.c_str());
        return 1;
    }
    const char separator = folder.find('\\') == std::string::npos && folder.find('/') != std::string::npos ? '/' : '\\';
    FileOutput file(folder + separator + "tour.ivr");
    if (!WriteTourScene(module, tour, file, error)) {
        std::fprintf(stderr, "modhost: %s\n", error.c_str());
        return 1;
    }
    if (!file.Written()) {
        std::fprintf(stderr, "modhost: %s\n", file.Error().empty() ? "the engine wrote no scene" : file.Error().c_str());
        return 1;
    }
    std::printf("%s: %zu nodes, %zu links, images %s1%s ... %s%zu%s\n", file.Path().c_str(), tour.nodes.size(),
                tour.links.size(), tour.imagePrefix.c_str(), tour.imageSuffix.c_str(), tour.imagePrefix.c_str(),
                tour.nodes.size(), tour.imageSuffix.c_str());
    return 0;
}

}  // namespace

HOST_COMMAND("vrtour", kUsage, RunVrTour);

}  // namespace host
