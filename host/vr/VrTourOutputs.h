// Everything `modhost vrtour` writes into its folder: each node's panorama rendered from the
// tour's model (when the tour names one) under the name the scene gives it, the page that
// shows the panoramas with their hot spots (tour.html, with the images), the viewer page
// (index.html with its scripts, VrViewerPage.h) when a viewer folder is given, and the scene
// (tour.ivr). All of them are written under temporary names and renamed once the last is
// complete, the scene last, so a run that fails anywhere leaves the folder as it was (and a
// folder it made goes again).
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "engine/EngineModuleSession.h"
#include "engine/EngineScene.h"
#include "vr/VrEngine.h"
#include "vr/VrPanoramas.h"
#include "vr/VrTour.h"
#include "vr/VrViewerPage.h"

namespace host {

struct TourOutputOptions {
    std::string vrModule;      // the VR engine (Panoweave.dll)
    std::string renderEngine;  // the render engine (Depthpaint.dll)
    std::string viewerFolder;  // the viewer page's files (bin/viewer); empty: no viewer page
    PanoramaOptions panorama;
    std::function<void(int node)> nodeStarting;
    std::function<void(int node, const Panorama&)> nodeDone;
};

struct TourOutputs {
    std::string scene, page, viewer;    // paths written (viewer: index.html, when made)
    std::string manifest;               // a part's manifest (VrTourParts.h), when one was written
    std::vector<std::string> images;    // paths written, by node; empty without a model
};

// The model's scene file: `tour.scene` from the tour file's folder (as given when absolute).
std::string TourScenePath(const std::string& tourPath, const Tour& tour);

// A tour run prepared once, before anything is made: the tour and its link records, the model
// read (when the tour names one; the links of a tour "in sight" then kept to those the model's
// faces don't part, VrSightLines.h), the images known to be nameable and renderable, both modules
// loaded and checked. The run then renders, lays out and writes from these alone.
struct PreparedTour {
    std::string tourPath;
    Tour tour;
    std::vector<LinkRecord> links;
    Scene model;                       // the tour's scene file, or its project drawn as a scene
    std::vector<std::string> modelWarnings;  // a project's elements left out or drawn grey
    VrEngineSession vr;
    EngineModuleSession render;  // loaded only when the tour names a model
    ViewerFiles viewer;          // read only when the tour names a model and a viewer folder is given
};

// Prepares `run` for `tour` (read from `tourPath`). False with `error` at the first thing that
// would make the run fail.
bool PrepareTour(const std::string& tourPath, const Tour& tour, const TourOutputOptions& options, PreparedTour& run,
                 std::string& error);

// Prepares a run that renders nothing itself: its images come ready (from parts), so neither
// the model nor the render engine is loaded.
bool PrepareAssembly(const Tour& tour, const TourOutputOptions& options, PreparedTour& run, std::string& error);

// Where each node's encoded image comes from: rendered by this run, or read from a part.
using NodeImageSource = std::function<bool(int node, std::vector<uint8_t>& image, std::string& error)>;

// Renders node `node` of a prepared run and encodes it by its name's kind, telling the
// options' callbacks. False with `error` naming the node.
bool RenderNodeImage(PreparedTour& run, int node, const TourOutputOptions& options, std::vector<uint8_t>& image,
                     std::string& error);

// Writes the outputs of a prepared run into `folder` (made when missing), each node's image
// from `images`. False with `error`: nothing replaced, and a folder the run made is gone again.
bool WriteTourOutputs(PreparedTour& run, const std::string& folder, const NodeImageSource& images,
                      TourOutputs& written, std::string& error);

// The same with every image rendered here.
bool WriteTourOutputs(PreparedTour& run, const std::string& folder, const TourOutputOptions& options,
                      TourOutputs& written, std::string& error);

// Both steps in one.
bool WriteTourOutputs(const std::string& tourPath, const Tour& tour, const std::string& folder,
                      const TourOutputOptions& options, TourOutputs& written, std::string& error);

}  // namespace host
