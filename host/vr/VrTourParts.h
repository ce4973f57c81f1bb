// A tour rendered in parts, so that its nodes can be spread over processes or machines:
// `vrtour --nodes K-L` renders the images of nodes K to L into a part folder beside a manifest
// (vrtour-part.json), and `vrtour --assemble` writes the whole tour from parts. The manifest
// carries the tour file's text and the SHA-256 of the tour file, of the model's scene file and
// of the render engine, and each image's name with its own SHA-256. Assembling takes parts
// only when they agree on all three and hold every node of the tour exactly once, and it writes
// the very files one run writes: the images are the bytes rendered, the rest is made from the
// tour as a run makes it.
//
// Classes in this file: TourPartSource, TourParts
#pragma once
#include <string>
#include <vector>
#include "vr/VrTour.h"
#include "vr/VrTourOutputs.h"

namespace host {

constexpr char kTourPartManifest[] = "vrtour-part.json";

// What a part must agree on with every other part of its tour.
struct TourPartSource {
    std::string tourText;  // the tour file, whole
    std::string tourHash, sceneHash, engineHash;  // SHA-256, lower-case hexadecimal
    bool operator==(const TourPartSource& o) const {
        return tourHash == o.tourHash && sceneHash == o.sceneHash && engineHash == o.engineHash;
    }
};

// The source of a prepared run: its tour file, the model's scene file and the render engine.
bool ReadTourPartSource(const PreparedTour& run, const std::string& renderEngine, TourPartSource& source,
                        std::string& error);

// Renders nodes first..last (from 1) of a prepared run into the part folder `folder` (made
// when missing): their images under their names, then the manifest. False with `error`:
// nothing replaced, and a folder the run made is gone again.
bool WriteTourPart(PreparedTour& run, const TourPartSource& source, const std::string& folder, int first, int last,
                   const TourOutputOptions& options, TourOutputs& written, std::string& error);

// The parts of one tour, checked: every node in exactly one of them.
struct TourParts {
    TourPartSource source;
    Tour tour;  // read from the manifest's tour text
    struct Image {
        std::string folder, hash;  // the part holding it, and its SHA-256
    };
    std::vector<Image> images;  // by node, from 0
};

// Reads the manifests of `folders` and checks them; false with `error` naming the part and
// the fault.
bool ReadTourParts(const std::vector<std::string>& folders, TourParts& parts, std::string& error);

// Node images read from the parts, each checked against its SHA-256.
NodeImageSource PartImages(const TourParts& parts);

}  // namespace host
