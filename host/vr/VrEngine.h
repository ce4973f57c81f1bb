// The VR engine as the host drives it: the module is checked from its resource records
// without being called, then bound through its exports once for the run (module/ModuleSession.h),
// and its scene writer (entry slot 4) writes a tour into an output file object.
//
// Classes in this file: NodeHotSpots, VrEngineSession
#pragma once
#include <string>
#include <vector>
#include "EngineBoundary.h"
#include "module/ModuleSession.h"
#include "vr/VrTour.h"

namespace host {

// The hot spots of one node as the VR engine lays them out, in its columns: they count from the
// panorama's left end towards increasing plan angle (counter-clockwise seen from above), the
// mirror image of the panorama's own columns (the scene writer turns column c into 1 - c / W).
struct NodeHotSpots {
    std::vector<HotSpotRect> rects;
    std::vector<LinkRecord> links;  // the link of each rectangle
};

class VrEngineSession {
public:
    VrEngineSession() = default;
    VrEngineSession(const VrEngineSession&) = delete;
    VrEngineSession& operator=(const VrEngineSession&) = delete;

    // Reads the module at `path`, checks that its records declare a VR engine (six entries, a
    // ".ivr" output), loads it and binds its entries. False with `error` naming the path and why.
    bool Load(const std::string& path, std::string& error);

    // Writes the scene of `tour` (its link records `links`) into `file`. False with `error`
    // when the module has no scene writer; whether the file was written is the file object's
    // to say.
    bool WriteScene(const Tour& tour, const std::vector<LinkRecord>& links, IO::EngineOutputFile& file,
                    std::string& error) const;

    // The hot spots of every node through ComputeLinkHotSpots (entry slot 3), from the very link
    // records the scene writer is given. False with `error` when the layout fails.
    bool ComputeHotSpots(const Tour& tour, const std::vector<LinkRecord>& links, std::vector<NodeHotSpots>& nodes,
                         std::string& error) const;

private:
    ModuleSession m_module;
    EngineEntry m_entries[kEngineEntryTableSlots] = {};
    EngineHostTable m_table{};  // the VR engine's host table is empty
};

// True when the module's resource records declare a VR engine; else false with `error`.
bool IsVrEngine(const std::string& modulePath, std::string& error);

// One-off forms of the session's calls, for a single scene or layout: load, call, unload.
bool WriteTourScene(const std::string& modulePath, const Tour& tour, IO::EngineOutputFile& file, std::string& error);
bool ComputeTourHotSpots(const std::string& modulePath, const Tour& tour, std::vector<NodeHotSpots>& nodes,
                         std::string& error);

}  // namespace host
