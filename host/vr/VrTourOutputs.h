// Everything `modhost vrtour` writes into its folder: each node's panorama rendered from the
// tour's model (when the tour names one) under the name the scene gives it, the page that
// shows the panoramas with their hot spots (tour.html, with the images), and the scene
// (tour.ivr). All of them are written under temporary names and renamed once the last is
// complete, the scene last, so a run that fails anywhere leaves the folder as it was.
#pragma once
#include <functional>
#include <string>
#include "vr/VrPanoramas.h"
#include "vr/VrTour.h"

namespace host {

struct TourOutputOptions {
    std::string vrModule;      // the VR engine (Panoweave.dll)
    std::string renderEngine;  // the render engine (Depthpaint.dll)
    PanoramaOptions panorama;
    std::function<void(int node)> nodeStarting;
    std::function<void(int node, const Panorama&)> nodeDone;
};

struct TourOutputs {
    std::string scene, page;            // paths written
    std::vector<std::string> images;    // paths written, by node; empty without a model
};

// The model's scene file: `tour.scene` from the tour file's folder (as given when absolute).
std::string TourScenePath(const std::string& tourPath, const Tour& tour);

// Checks what can be checked before anything is made: the model can be read, the images can
// be named and rendered, the modules are there. False with `error`.
bool CheckTourOutputs(const std::string& tourPath, const Tour& tour, const TourOutputOptions& options,
                      std::string& error);

// Writes the outputs into `folder` (made when missing). False with `error`, nothing replaced.
bool WriteTourOutputs(const std::string& tourPath, const Tour& tour, const std::string& folder,
                      const TourOutputOptions& options, TourOutputs& written, std::string& error);

}  // namespace host
