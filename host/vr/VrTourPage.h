// A page beside the tour's scene that shows each panorama as a flat strip with its hot spots
// drawn as rectangles where the VR engine placed them, each a link to the panorama it leads
// to, so that the layout can be checked in a browser without a VRML viewer. Each rectangle carries the name of its link script in the
// scene (Link<from-1>_<to-1>_<index>); a script on the page measures what the browser drew and
// writes the summary into the element "check" (JSON in "check-data").
#pragma once
#include <string>
#include <vector>
#include "vr/VrEngine.h"
#include "vr/VrTour.h"

namespace host {

// The page's HTML text (UTF-8) in the tour's language; hotSpots holds one entry per node
// (ComputeTourHotSpots). With `linkViewer` it links to the viewer page, index.html.
std::string TourPageHtml(const Tour& tour, const std::vector<NodeHotSpots>& hotSpots, bool linkViewer = false);

// `text` with &, <, > and " written as HTML entities, for text and attribute values of a page.
std::string HtmlEscaped(const std::string& text);

}  // namespace host
