// modhost vrtour TOUR.json OUTDIR [--module ENGINE.dll]: writes the tour's scene OUTDIR/tour.ivr
// through the VR engine (by default Panoweave.dll beside modhost.exe).
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "cli/ModHostCommands.h"
#include "vr/VrEngine.h"
#include "vr/VrOutputFile.h"

namespace host {

namespace {

std::string ProgramFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n < MAX_PATH ? n : 0);
    size_t slash = p.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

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

int Usage() {
    std::fprintf(stderr, "usage: modhost vrtour TOUR.json OUTDIR [--module ENGINE.dll]\n");
    return 2;
}

int RunVrTour(int argc, char** argv) {
    std::string module = ProgramFolder() + "\\Panoweave.dll";
    if (argc == 4 && std::strcmp(argv[2], "--module") == 0) module = argv[3];
    else if (argc != 2) return Usage();
    const std::string tourPath = argv[0], folder = argv[1];

    Tour tour;
    std::string error;
    if (!ReadTourFile(tourPath, tour, error)) {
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

HOST_COMMAND("vrtour", "vrtour TOUR.json OUTDIR [--module ENGINE.dll]", RunVrTour);

}  // namespace host
