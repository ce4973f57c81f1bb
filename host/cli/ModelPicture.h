// What `modhost render` and `modhost command ... --render` share: the options that say how a
// model is seen (--view NAME, --camera JSON) and how large its picture is (--size WxH,
// --supersampling N), a model's warnings, and one picture rendered straight into an image file.
#pragma once
#include <string>
#include "engine/EngineScene.h"
#include "model/ModelFile.h"

namespace host {

struct PictureOptions {
    std::string view;            // a view of ModelViews.h; empty: none asked for
    bool cameraGiven = false;    // --camera, already read into `camera`
    SceneCamera camera;
    int width = 0, height = 0;   // 0: the model's own
    int supersampling = 0;       // 0: the model's own
};

// When argv[0] is a picture option, takes it and its value: returns 2, or -1 with `error` for a
// bad value; 0 for any other argument.
int ParsePictureOption(int argc, char** argv, PictureOptions& o, std::string& error);

// The size and supersampling first, then the camera (a view is fitted to the picture's size).
void ApplyPictureOptions(const PictureOptions& o, Scene& scene);

// "modhost: warning: ..." on standard error, one line each.
void PrintModelWarnings(const ModelFile& model);

// One image job of the scene's camera through the render engine `engine`, written to `output`
// whole or not at all. False with `error`.
bool RenderPicture(const Scene& scene, const std::string& engine, const std::string& output, std::string& error);

}  // namespace host
