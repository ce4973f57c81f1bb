// The OBJ reader on any text: it reads or refuses with a reason; every face it keeps has three
// or more vertices, all of the body and finite.
#include <cmath>
#include <sstream>
#include <string>
#include "FuzzInput.h"
#include "engine/EngineScene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20000) return 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    host::SceneBody body;
    std::string error;
    if (!host::ReadObjMesh(in, "fuzz.obj", body, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(!body.faces.empty());
    for (const host::Vec3& v : body.vertices) FUZZ_CHECK(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    for (const std::vector<int>& face : body.faces) {
        FUZZ_CHECK(face.size() >= 3);
        for (int v : face) FUZZ_CHECK(v >= 0 && size_t(v) < body.vertices.size());
    }
    return 0;
}
