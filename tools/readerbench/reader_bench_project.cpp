// The project case of the reader benchmark: a project with one mesh of N triangles.
#include "ReaderBench.h"
#include "addon/AddOnProject.h"

namespace bench {

int BenchProject(int n) {
    std::string vertices, faces, error;
    GridMesh(n, vertices, faces, true);
    const std::string text = R"({"elements": [{"type": "mesh", "bodies": [{"vertices": [)" + vertices +
                             R"(], "polygons": [)" + faces + "]}]}]}";
    return Measure("project", n, text.size(), [&] {
        host::Project project;
        return host::ReadProject(nlohmann::json::parse(text), project, error);
    });
}

}  // namespace bench
