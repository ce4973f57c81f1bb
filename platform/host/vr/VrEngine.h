// The VR engine as the host drives it: the module is checked from its resource records
// without being called, then bound through its exports, and its scene writer (entry slot 4)
// writes a tour into an output file object.
#pragma once
#include <string>
#include "EngineOutputFile.h"
#include "vr/VrTour.h"

namespace host {

// Writes the scene of `tour` into `file` through the VR engine module at `modulePath`.
// False with `error` set when the module can't be loaded or is no VR engine, or the tour's
// links have no direction. Whether the file itself was written is the file object's to say.
bool WriteTourScene(const std::string& modulePath, const Tour& tour, IO::EngineOutputFile& file, std::string& error);

}  // namespace host
