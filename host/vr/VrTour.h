// A VR tour as the host keeps it: panorama nodes with their positions and descriptions, and
// the links between them, each with the direction in which the linked node lies. The host
// hands the tour to the VR engine, which writes the scene file.
//
// Tour file (UTF-8 JSON):
//   {
//     "scene": "../scenes/courtyard.json",   the model (a scene file of modhost render, its path
//                                             from the tour file's folder); none: no images
//     "panorama": {"width": 3600, "height": 1800, "kind": "cylinder" | "sphere",
//                  "supersampling": 2},       (1..16; none: the scene's own)
//     "vertical_angle": 45, "hotspot_angle": 30, "view_angle": 60,     (degrees)
//     "language": "ru",                the pages' language, a BCP 47 tag (none: "ru")
//     "images": "hall_#.jpg",          image names; '#' stands for the node number (from 1)
//     "nodes": [{"position": [x, y, z], "description": "Hall"}, ...],
//     "links": [[1, 2], {"from": 2, "to": 3}]   a pair links both ways, an object one way
//       or "links": "in sight", with "sight": 12.5 as the farthest distance (none: any), and
//       no opaque face of the model between the eyes (VrSightLines.h);
//       nodes straight above one another are not linked "in sight", and a listed link between
//       them is refused (a hot spot has a direction in plan only)
//   }
// Directions are plan angles: degrees counter-clockwise from the x axis, -180..180.
// What a tour may ask is bounded, so that a run's time and memory follow what it writes: at
// most kMaxTourNodes nodes, kMaxLinksPerNode links from one node (a panorama with more hot
// spots can't be read) and kMaxTourLinks links; the host's scene file stops at kMaxSceneBytes.
#pragma once
#include <string>
#include <vector>
#include "EngineBoundary.h"

namespace host {

enum : size_t {
    kMaxTourNodes = 10000,
    kMaxLinksPerNode = 64,
    kMaxTourLinks = 100000,
    kMaxSceneBytes = size_t(256) << 20,
};

struct TourNode {
    float x = 0, y = 0, z = 0;
    std::string description;  // UTF-8
};

struct TourLink {
    int from, to;  // node numbers, from 1
};

struct Tour {
    int width = 3600, height = 1800;
    bool sphere = false;
    bool linksInSight = false;  // "links": "in sight": by distance here, by the model's faces later (VrSightLines.h)
    double verticalAngle = 45, hotSpotAngle = 30, viewAngle = 60;
    std::string imagePrefix = "node_", imageSuffix = ".jpg";  // around the node number
    std::string scene;     // as written; empty when the tour names none
    std::string language = "ru";  // a BCP 47 tag: that of the module's own texts unless the tour says
    int supersampling = 0;  // 0: the scene's own
    std::vector<TourNode> nodes;
    std::vector<TourLink> links;  // distinct, no node linked to itself
};

// Reads a tour file; false with `error` set (naming the file and the problem) on bad input.
bool ReadTourFile(const std::string& path, Tour& tour, std::string& error);
bool ParseTour(const std::string& text, Tour& tour, std::string& error);

// Whether the engine can draw the tour's panoramas at the tour's supersampling, or else at the
// scene's (`sceneSupersampling`); false with the reason, naming the keys.
bool PanoramasWithinEngine(const Tour& tour, int sceneSupersampling, std::string& error);

}  // namespace host
