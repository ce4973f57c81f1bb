// The scene reader on any JSON text: it reads or refuses with a reason, and every face of a
// scene it reads names vertices of its body. OBJ files are looked up in a folder that does
// not exist (obj_reader takes their text).
#include <string>
#include "FuzzInput.h"
#include "engine/EngineSceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20000) return 0;
    host::Scene scene;
    std::string error;
    if (!host::ParseScene(std::string(reinterpret_cast<const char*>(data), size), "/nonexistent-scene-folder/", scene,
                          error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(!scene.materials.empty());
    for (const host::SceneBody& body : scene.bodies)
        for (const std::vector<int>& face : body.faces) {
            FUZZ_CHECK(face.size() >= 3);
            for (int v : face) FUZZ_CHECK(v >= 0 && size_t(v) < body.vertices.size());
        }
    return 0;
}
