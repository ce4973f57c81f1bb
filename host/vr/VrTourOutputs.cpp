#include "vr/VrTourOutputs.h"
#include "engine/EngineSceneFile.h"
#include "vr/VrEngine.h"
#include "vr/VrImageFile.h"
#include "vr/VrOutputFile.h"
#include "vr/VrPendingFiles.h"
#include "vr/VrTourPage.h"

namespace host {

namespace {

bool IsAbsolute(const std::string& path) {
    return !path.empty() && (path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos);
}

bool RenderImages(const std::string& tourPath, const Tour& tour, const std::string& folder,
                  const TourOutputOptions& options, PendingFiles& pending, TourOutputs& written, std::string& error) {
    Scene model;
    if (!ReadSceneFile(TourScenePath(tourPath, tour), model, error)) return false;
    EngineModuleSession engine;
    if (!engine.Load(options.renderEngine, error)) return false;
    for (size_t k = 1; k <= tour.nodes.size(); ++k) {
        const int node = int(k);
        if (options.nodeStarting) options.nodeStarting(node);
        Panorama panorama;
        std::vector<uint8_t> bytes;
        const std::string name = ImageName(tour, node);
        if (!RenderNodePanorama(model, tour, node, engine, options.panorama, panorama, error)) return false;
        if (!EncodeImage(name, tour.width, tour.height, panorama.rgb, bytes, error) ||
            !pending.Write(folder, name, bytes, error)) {
            error = "node " + std::to_string(node) + ": " + error;
            return false;
        }
        if (options.nodeDone) options.nodeDone(node, panorama);
        written.images.push_back(PathBelow(folder, name));
    }
    return true;
}

bool WritePage(const Tour& tour, const std::string& folder, const TourOutputOptions& options, PendingFiles& pending,
               TourOutputs& written, std::string& error) {
    std::vector<NodeHotSpots> spots;
    if (!ComputeTourHotSpots(options.vrModule, tour, spots, error)) return false;
    const std::string html = TourPageHtml(tour, spots);
    written.page = PathBelow(folder, "tour.html");
    return pending.Write(folder, "tour.html", std::vector<uint8_t>(html.begin(), html.end()), error);
}

bool WriteScene(const Tour& tour, const std::string& folder, const TourOutputOptions& options, PendingFiles& pending,
                TourOutputs& written, std::string& error) {
    written.scene = PathBelow(folder, "tour.ivr");
    const std::string temporary = pending.Add(folder, "tour.ivr", error);
    if (temporary.empty()) return false;
    FileOutput file(temporary);
    if (!WriteTourScene(options.vrModule, tour, file, error)) return false;
    if (!file.Written()) {
        error = file.Error().empty() ? "the VR engine wrote no scene" : file.Error();
        return false;
    }
    return true;
}

}  // namespace

std::string TourScenePath(const std::string& tourPath, const Tour& tour) {
    if (tour.scene.empty() || IsAbsolute(tour.scene)) return tour.scene;
    const size_t slash = tourPath.find_last_of("\\/");
    return slash == std::string::npos ? tour.scene : PathBelow(tourPath.substr(0, slash), tour.scene);
}

bool CheckTourOutputs(const std::string& tourPath, const Tour& tour, const TourOutputOptions& options,
                      std::string& error) {
    std::vector<LinkRecord> links;
    if (!BuildLinkRecords(tour, links, error) || !IsVrEngine(options.vrModule, error)) return false;
    if (tour.scene.empty()) return true;
    Scene model;
    EngineModuleSession engine;
    return CanRenderPanoramas(tour, error) && ReadSceneFile(TourScenePath(tourPath, tour), model, error) &&
           engine.Load(options.renderEngine, error);
}

bool WriteTourOutputs(const std::string& tourPath, const Tour& tour, const std::string& folder,
                      const TourOutputOptions& options, TourOutputs& written, std::string& error) {
    written = TourOutputs();
    if (!CheckTourOutputs(tourPath, tour, options, error)) return false;
    if (!MakeFolders(folder)) {
        error = folder + " is no folder and cannot be made one";
        return false;
    }
    PendingFiles pending;  // renamed in the order added: the images, the page, the scene
    if (!tour.scene.empty() && (!RenderImages(tourPath, tour, folder, options, pending, written, error) ||
                                !WritePage(tour, folder, options, pending, written, error)))
        return false;
    return WriteScene(tour, folder, options, pending, written, error) && pending.Commit(error);
}

}  // namespace host
