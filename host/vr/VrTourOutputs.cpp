/*
 * Turns a tour into a folder of finished files in two stages: a prepare stage gathers and checks
 * the inputs in a PreparedTour, then a write stage works from it. The writers queue their output
 * in one shared PendingFiles, and Commit runs after the last of them, so an early return leaves
 * the queue uncommitted. Each node's image comes from a callback, which lets the same writing code
 * serve images rendered here and images read from parts. Images are queued first, then the pages,
 * then the scene; a tour without a model gets the scene alone.
 */
#include "vr/VrTourOutputs.h"
#include "model/ModelFile.h"
#include "files/ImageFile.h"
#include "files/PendingFiles.h"
#include "vr/VrLinks.h"
#include "vr/VrOutputFile.h"
#include "vr/VrSightLines.h"
#include "vr/VrTourPage.h"

namespace host {

namespace {

// The tour's model: a scene file, or a project drawn as a scene.
bool ReadTourModel(const std::string& path, PreparedTour& run, std::string& error) {
    ModelFile model;
    if (!ReadModelFile(path, model, error)) return false;
    run.model = std::move(model.scene);
    run.modelWarnings = std::move(model.warnings);
    return true;
}

// A colon anywhere counts as a drive, so "C:\x" and "C:x" are both absolute, as are "/x" and "\x".
// An empty path is not.
bool IsAbsolute(const std::string& path) {
    return !path.empty() && (path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos);
}

bool WriteText(const std::string& folder, const std::string& name, const std::string& text, PendingFiles& pending,
               std::string& error) {
    return pending.Write(folder, name, std::vector<uint8_t>(text.begin(), text.end()), error);
}

// Queues the script that carries one node's image for the viewer page. Without viewer files no
// page would load it, so that case succeeds and writes nothing.
bool WriteNodeImageScript(const PreparedTour& run, const std::string& folder, int node,
                          const std::vector<uint8_t>& image, PendingFiles& pending, std::string& error) {
    if (run.viewer.empty()) return true;
    return WriteText(folder, NodeImageScriptName(node), NodeImageScript(run.tour, node, image), pending, error);
}

// index.html, its data and the viewer's own files, beside the images their scripts carry.
bool WriteViewer(const PreparedTour& run, const std::vector<NodeHotSpots>& spots, const std::string& folder,
                 PendingFiles& pending, TourOutputs& written, std::string& error) {
    // No viewer files means no viewer folder was given or the tour names no model. That is no
    // failure, and `written.viewer` stays empty.
    if (run.viewer.empty()) return true;
    for (const auto& file : run.viewer)
        if (!pending.Write(folder, file.first, file.second, error)) return false;
    written.viewer = PathBelow(folder, "index.html");
    return WriteText(folder, "tour-data.js", ViewerDataScript(run.tour, spots), pending, error) &&
           WriteText(folder, "index.html", ViewerPageHtml(run.tour), pending, error);
}

bool WriteImages(PreparedTour& run, const std::string& folder, const NodeImageSource& images, PendingFiles& pending,
                 TourOutputs& written, std::string& error) {
    const Tour& tour = run.tour;
    for (size_t k = 1; k <= tour.nodes.size(); ++k) {
        const int node = int(k);
        std::vector<uint8_t> bytes;
        const std::string name = ImageName(tour, node);
        // The source's error goes on as it is, since RenderNodeImage and PartImages put the node
        // number in themselves; only the write errors below get the "node N: " prefix here.
        if (!images(node, bytes, error)) return false;
        if (!pending.Write(folder, name, bytes, error) || !WriteNodeImageScript(run, folder, node, bytes, pending, error)) {
            error = "node " + std::to_string(node) + ": " + error;
            return false;
        }
        written.images.push_back(PathBelow(folder, name));
    }
    return true;
}

bool WritePage(const PreparedTour& run, const std::string& folder, PendingFiles& pending, TourOutputs& written,
               std::string& error) {
    std::vector<NodeHotSpots> spots;
    // Computed once for both pages: tour.html and the viewer's data are laid out from the same
    // rectangles and so can't disagree.
    if (!run.vr.ComputeHotSpots(run.tour, run.links, spots, error)) return false;
    written.page = PathBelow(folder, "tour.html");
    return WriteText(folder, "tour.html", TourPageHtml(run.tour, spots, !run.viewer.empty()), pending, error) &&
           WriteViewer(run, spots, folder, pending, written, error);
}

bool WriteScene(const PreparedTour& run, const std::string& folder, PendingFiles& pending, TourOutputs& written,
                std::string& error) {
    written.scene = PathBelow(folder, "tour.ivr");
    // Add gives the path of the temporary that stands for tour.ivr until Commit, or an empty
    // string with `error` set.
    const std::string temporary = pending.Add(folder, "tour.ivr", error);
    if (temporary.empty()) return false;
    FileOutput file(temporary, temporary);  // straight into the pending name: one temporary only
    if (!run.vr.WriteScene(run.tour, run.links, file, error)) return false;
    // The engine's own success is not enough: the file must also report that it was written. Its
    // error is preferred, with a general message when it has none. `file` goes out of scope on
    // return, before the caller runs Commit.
    if (!file.Written()) {
        error = file.Error().empty() ? "the VR engine wrote no scene" : file.Error();
        return false;
    }
    return true;
}

}  // namespace

// For "tours/a.json" and the scene "b.json" this gives "b.json" below "tours". A tour path without
// a slash leaves the scene name as written, relative to the current folder.
std::string TourScenePath(const std::string& tourPath, const Tour& tour) {
    if (tour.scene.empty() || IsAbsolute(tour.scene)) return tour.scene;
    const size_t slash = tourPath.find_last_of("\\/");
    return slash == std::string::npos ? tour.scene : PathBelow(tourPath.substr(0, slash), tour.scene);
}

// The last step of PrepareTour as well as an entry of its own. Link records come first, so a bad
// link fails before the VR module is loaded. CanRenderPanoramas is asked here too, because an
// assembly from parts doesn't pass through PrepareTour.
bool PrepareAssembly(const Tour& tour, const TourOutputOptions& options, PreparedTour& run, std::string& error) {
    run.tour = tour;
    if (!BuildLinkRecords(tour, run.links, error) || !run.vr.Load(options.vrModule, error)) return false;
    if (tour.scene.empty()) return true;
    return CanRenderPanoramas(tour, error) &&
           (options.viewerFolder.empty() || ReadViewerFiles(options.viewerFolder, run.viewer, error));
}

bool PrepareTour(const std::string& tourPath, const Tour& tour, const TourOutputOptions& options, PreparedTour& run,
                 std::string& error) {
    run.tourPath = tourPath;
    if (tour.scene.empty()) return PrepareAssembly(tour, options, run, error);
    // A copy, since the caller's tour is const and KeepLinksInSight changes the links.
    Tour kept = tour;
    // The model has to be read before PanoramasWithinEngine, which falls back on the scene's
    // supersampling when the tour's is 0.
    if (!CanRenderPanoramas(tour, error) || !ReadTourModel(TourScenePath(tourPath, tour), run, error) ||
        !PanoramasWithinEngine(tour, run.model.settings.supersampling, error))
        return false;
    // Must come before PrepareAssembly, which stores this tour in `run` and builds the link
    // records from its links. Done later, the records would still hold links that the model's
    // faces part.
    KeepLinksInSight(run.model, kept);
    return PrepareAssembly(kept, options, run, error) && run.render.Load(options.renderEngine, error);
}

bool RenderNodeImage(PreparedTour& run, int node, const TourOutputOptions& options, std::vector<uint8_t>& image,
                     std::string& error) {
    // Both callbacks are optional, and calling an empty std::function would throw. A node that
    // fails gets nodeStarting without a nodeDone.
    if (options.nodeStarting) options.nodeStarting(node);
    Panorama panorama;
    if (!RenderNodePanorama(run.model, run.tour, node, run.render, options.panorama, panorama, error)) return false;
    if (!EncodeImage(ImageName(run.tour, node), run.tour.width, run.tour.height, panorama.rgb, image, error)) {
        error = "node " + std::to_string(node) + ": " + error;
        return false;
    }
    if (options.nodeDone) options.nodeDone(node, panorama);
    return true;
}

bool WriteTourOutputs(PreparedTour& run, const std::string& folder, const NodeImageSource& images,
                      TourOutputs& written, std::string& error) {
    // Paths are noted as files are queued, not when they are in place, so `written` describes the
    // folder only after a true return.
    written = TourOutputs();
    PendingFiles pending;  // renamed in the order added: the images, the pages, the scene
    if (!pending.MakeFolders(folder)) {
        error = folder + " is no folder and cannot be made one";
        return false;
    }
    if (!run.tour.scene.empty() && (!WriteImages(run, folder, images, pending, written, error) ||
                                    !WritePage(run, folder, pending, written, error)))
        return false;
    return WriteScene(run, folder, pending, written, error) && pending.Commit(error);
}

bool WriteTourOutputs(PreparedTour& run, const std::string& folder, const TourOutputOptions& options,
                      TourOutputs& written, std::string& error) {
    // Captures by reference, which is enough because the images are asked for only during the call
    // below.
    auto render = [&](int node, std::vector<uint8_t>& image, std::string& why) {
        return RenderNodeImage(run, node, options, image, why);
    };
    // The lambda converts to a NodeImageSource and not to TourOutputOptions, so this picks the
    // overload above and doesn't call itself.
    return WriteTourOutputs(run, folder, render, written, error);
}

bool WriteTourOutputs(const std::string& tourPath, const Tour& tour, const std::string& folder,
                      const TourOutputOptions& options, TourOutputs& written, std::string& error) {
    PreparedTour run;
    // Cleared here as well, because a failing PrepareTour returns before the inner overload would
    // clear it.
    written = TourOutputs();
    return PrepareTour(tourPath, tour, options, run, error) && WriteTourOutputs(run, folder, options, written, error);
}

}  // namespace host
