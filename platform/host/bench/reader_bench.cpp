// Times the readers of outside input and measures the memory they take, one case per run:
//   reader_bench.exe colours N | project FACES | tour NODES | scene TRIANGLES | obj TRIANGLES
// Each case makes its input in memory first (a colour file of N colours, a project with one
// mesh of FACES triangles, a tour of NODES on a grid each in sight of its eight neighbours, a
// scene or OBJ mesh of TRIANGLES triangles), then reads it and prints the time and the peak
// working set the reading added. Run by hand or by run-reader-bench.sh; never a test.
#include <windows.h>
#include <psapi.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include "ColourFile.h"
#include "PalWriter.h"
#include "addon/AddOnProject.h"
#include "engine/EngineSceneFile.h"
#include "vr/VrTour.h"

namespace {

double Now() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return double(t.QuadPart) / double(f.QuadPart);
}

double PeakMiB() {
    PROCESS_MEMORY_COUNTERS c = {};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return double(c.PeakWorkingSetSize) / (1 << 20);
}

double WorkingMiB() {
    PROCESS_MEMORY_COUNTERS c = {};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return double(c.WorkingSetSize) / (1 << 20);
}

std::string ColourFileOf(int n) {
    std::vector<std::string> lines = {"#Benchmark colours"};
    for (int i = 0; i < n; ++i)
        lines.push_back("C" + std::to_string(i) + "\t" + std::to_string(i % 256) + "\t" + std::to_string(i * 7 % 256) +
                        "\t" + std::to_string(i * 13 % 256));
    std::string file, error;
    if (!PalWriter::EncodeLines(lines, PalWriter::Options(), file, error)) std::fprintf(stderr, "%s\n", error.c_str());
    return file;
}

// A square grid of side x side cells, two triangles each; vertices as "[x, y, z]".
void GridMesh(int triangles, std::string& vertices, std::string& faces, bool oneBased) {
    const int side = std::max(1, int(std::sqrt(triangles / 2.0)));
    std::ostringstream v, f;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i)
            v << (i || j ? "," : "") << "[" << i << "," << j << "," << std::sin(i * 0.3) + std::cos(j * 0.2) + 5 << "]";
    const int base = oneBased ? 1 : 0;
    auto at = [&](int i, int j) { return j * (side + 1) + i + base; };
    bool first = true;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            f << (first ? "" : ",") << "[" << at(i, j) << "," << at(i + 1, j) << "," << at(i + 1, j + 1) << "],["
              << at(i, j) << "," << at(i + 1, j + 1) << "," << at(i, j + 1) << "]";
            first = false;
        }
    vertices = v.str();
    faces = f.str();
}

std::string ObjOf(int triangles) {
    const int side = std::max(1, int(std::sqrt(triangles / 2.0)));
    std::ostringstream o;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) o << "v " << i << " " << j << " " << std::sin(i * 0.3) << "\n";
    auto at = [&](int i, int j) { return j * (side + 1) + i + 1; };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            o << "f " << at(i, j) << " " << at(i + 1, j) << " " << at(i + 1, j + 1) << "\nf " << at(i, j) << " "
              << at(i + 1, j + 1) << " " << at(i, j + 1) << "\n";
    return o.str();
}

std::string TourOf(int nodes) {
    const int side = std::max(1, int(std::ceil(std::sqrt(double(nodes)))));
    std::ostringstream t;
    t << R"({"images": "pano_#.jpg", "links": "in sight", "sight": 1.5, "nodes": [)";
    for (int i = 0; i < nodes; ++i) t << (i ? "," : "") << R"({"position": [)" << i % side << "," << i / side << ",1.6]}";
    t << "]}";
    return t.str();
}

// Runs `read` once (or often enough to take 0.2 s) and prints the line of the table.
template <class Read>
int Measure(const char* what, int n, size_t inputBytes, Read read) {
    const double before = WorkingMiB();
    int runs = 0;
    const double start = Now();
    bool ok = true;
    do {
        ok = read() && ok;
        ++runs;
    } while (Now() - start < 0.2);
    const double seconds = (Now() - start) / runs;
    std::printf("%-8s %9d  input %8.2f MiB  %9.4f s  peak +%7.1f MiB  %s\n", what, n, inputBytes / 1048576.0, seconds,
                PeakMiB() - before, ok ? "read" : "REFUSED");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: reader_bench colours|project|tour|scene|obj N\n");
        return 2;
    }
    const std::string kind = argv[1];
    const int n = std::atoi(argv[2]);
    std::string error;
    if (kind == "colours") {
        const std::string file = ColourFileOf(n);
        return Measure("colours", n, file.size(), [&] {
            ColourArray colours(sizeof(RalData), 50);
            char copyright[ColourFile::kCopyrightBufferSize] = {};
            return ColourFile::ReadColourFile(file.data(), Ny::UInt32(file.size()), colours, copyright, nullptr) ==
                       ColourFile::kReadOk && colours.GetCount() == n;
        });
    }
    if (kind == "project") {
        std::string vertices, faces;
        GridMesh(n, vertices, faces, true);
        const std::string text = R"({"elements": [{"type": "mesh", "bodies": [{"vertices": [)" + vertices +
                                 R"(], "polygons": [)" + faces + "]}]}]}";
        return Measure("project", n, text.size(), [&] {
            host::Project project;
            return host::ReadProject(nlohmann::json::parse(text), project, error);
        });
    }
    if (kind == "tour") {
        const std::string text = TourOf(n);
        return Measure("tour", n, text.size(), [&] {
            host::Tour tour;
            std::vector<LinkRecord> links;
            return host::ParseTour(text, tour, error) && host::BuildLinkRecords(tour, links, error);
        });
    }
    if (kind == "scene") {
        std::string vertices, faces;
        GridMesh(n, vertices, faces, false);
        const std::string text = R"({"materials": [{"name": "m"}], "elements": [{"mesh": {"vertices": [)" + vertices +
                                 R"(], "faces": [)" + faces + R"(]}, "material": "m"}]})";
        return Measure("scene", n, text.size(), [&] {
            host::Scene scene;
            return host::ParseScene(text, "", scene, error);
        });
    }
    if (kind == "obj") {
        const std::string text = ObjOf(n);
        return Measure("obj", n, text.size(), [&] {
            std::istringstream in(text);
            host::SceneBody body;
            return host::ReadObjMesh(in, "bench.obj", body, error);
        });
    }
    std::fprintf(stderr, "unknown reader %s\n", kind.c_str());
    return 2;
}
