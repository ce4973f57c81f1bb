// What the host makes of a tour's nodes and links for the VR engine: the links' directions, the
// engine's link records, the image names and the description table of the scene.
#pragma once
#include <string>
#include <vector>
#include "EngineBoundary.h"
#include "vr/VrTour.h"

namespace host {

// Direction of `to` seen from `from`, in degrees, -180..180.
double LinkDirection(const TourNode& from, const TourNode& to);

// The engine's link records: runs by from-node in node order, each run by increasing angle.
// False when two linked nodes share a position (no direction).
bool BuildLinkRecords(const Tour& tour, std::vector<LinkRecord>& records, std::string& error);

// The name of node k's image.
std::string ImageName(const Tour& tour, int node);

// The description table of the scene: 32 bytes per node, cut at a character boundary.
std::vector<NodeDescription> DescriptionTable(const Tour& tour);
// One warning line per node whose description that table cuts, naming the node and both texts.
std::vector<std::string> DescriptionCutWarnings(const Tour& tour);

}  // namespace host
