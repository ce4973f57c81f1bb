// The tour's viewer page (index.html beside the scene): each node's panorama in a panorama
// viewer that runs in the browser, with the VR engine's hot spots to click, the list of nodes
// and a small plan. The page's script and style sheet with the libraries' licences come ready
// from the viewer folder beside modhost.exe (bin/viewer, made by the build) and are copied into
// the tour folder, so that the folder opens from the disk with no server and no network.
// What the page shows is the tour's: tour-data.js sets window.TOUR_DATA (nodes, positions,
// hot spots in image columns and rows, the language and the page's texts in it), and tour-node-K.js hands node K's image
// to the page as a data address (a browser gives WebGL no image it loaded from file://).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "vr/VrEngine.h"
#include "vr/VrTour.h"

namespace host {

// The files of the viewer folder that every tour gets, as name and bytes.
using ViewerFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Reads the viewer's files from `folder`; false with `error` naming the first one missing.
bool ReadViewerFiles(const std::string& folder, ViewerFiles& files, std::string& error);

std::string ViewerPageHtml(const Tour& tour);
std::string ViewerDataScript(const Tour& tour, const std::vector<NodeHotSpots>& hotSpots);

// The name of node `node`'s image script, and its text for the image's encoded bytes.
std::string NodeImageScriptName(int node);
std::string NodeImageScript(const Tour& tour, int node, const std::vector<uint8_t>& image);

}  // namespace host
