/*
 * Parses the file as JSON and tells a project from a scene by its top-level keys. A scene is then
 * read again by path through ReadSceneFile, while a project's parsed value goes through
 * ReadProject and ModelOfProject.
 */
#include "model/ModelFile.h"
#include "addon/AddOnProject.h"
#include "engine/EngineSceneFile.h"
#include "files/JsonFile.h"
#include "model/ProjectScene.h"

namespace host {

namespace {

bool IsProject(const nlohmann::json& text) {
    return text.is_object() && !text.contains("materials") && (text.contains("elements") || text.contains("stories"));
}

}  // namespace

bool ReadModelFile(const std::string& path, ModelFile& model, std::string& error) {
    nlohmann::json text;
    if (!ReadJsonFile(path, "scene or project", text, error)) return false;
    if (!IsProject(text)) {
        // Clears what a reused `model` held, such as the owners and warnings of an earlier
        // project.
        model = ModelFile();
        return ReadSceneFile(path, model.scene, error);
    }
    Project project;
    if (!ReadProject(text, project, error)) {
        error = path + ": " + error;
        return false;
    }
    model = ModelOfProject(project, path);
    return true;
}

// The camera is read by the scene reader, as the camera of a scene that holds nothing else.
bool ParseCameraText(const std::string& text, SceneCamera& camera, std::string& error) {
    nlohmann::json value;
    if (!ParseJson(text, "camera", value, error)) return false;
    if (!value.is_object()) {
        error = "a camera is a JSON object such as {\"kind\": \"parallel\", \"eye\": [...], ...}";
        return false;
    }
    // A scene has materials, so the wrapper carries one empty material beside the camera. `camera`
    // is assigned only when the whole parse succeeds.
    const nlohmann::json scene = {{"camera", value}, {"materials", nlohmann::json::array({nlohmann::json::object()})}};
    Scene read;
    if (!ParseScene(scene.dump(), "", read, error)) return false;
    camera = read.camera;
    return true;
}

}  // namespace host
