// Times the readers of outside input and measures the memory they take, one case per run:
//   reader_bench.exe colours N | project FACES | tour NODES | scene TRIANGLES | obj TRIANGLES
// Each case makes its input in memory first (a colour file of N colours, a project with one
// mesh of FACES triangles, a tour of NODES on a grid each in sight of its eight neighbours, a
// scene or OBJ mesh of TRIANGLES triangles), then reads it and prints the time and the peak
// working set the reading added. Run by hand or by run-reader-bench.sh; never a test.
#include <cstdlib>
#include <cstring>
#include "ColourFile.h"
#include "PalWriter.h"
#include "ReaderBench.h"
#include "engine/EngineSceneFile.h"
#include "vr/VrLinks.h"
#include "vr/VrTour.h"

namespace bench {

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

}  // namespace bench

using namespace bench;

namespace {

std::string ColourFileOf(int n) {
    std::vector<std::string> lines = {"#Benchmark colours"};
    for (int i = 0; i < n; ++i)
        lines.push_back("C" + std::to_string(i) + "\t" + std::to_string(i % 256) + "\t" + std::to_string(i * 7 % 256) +
                        "\t" + std::to_string(i * 13 % 256));
    std::string file, error;
    if (!PalWriter::EncodeLines(lines, PalWriter::Options(), file, error)) std::fprintf(stderr, "%s\n", error.c_str());
    return file;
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
    if (kind == "project") return BenchProject(n);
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
