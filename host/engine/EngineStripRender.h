// The host's strip renders: rows of a panorama strip through the engine's strip entry, the
// whole strip in bands as the host renders a panorama, and the strip turned upright.
//
// The strip is the panorama on its side: strip row k is panorama column (rows - 1 - k), strip
// column j panorama row j. The engine renders the rows it is given centred on the view's
// forward direction, so the host aims each job at its rows (EngineHost::AimStripAt).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include "engine/EngineHost.h"
#include "engine/EngineModuleSession.h"

namespace host {

// Rows firstRow..lastRow of the strip begun with host.BeginStripJob(). Rows 0-0 are the
// engine's request to register its visibility callback, and render nothing.
int16_t RenderStripRows(EngineHost& host, const EngineModuleSession& engine, int32_t jobContext, int firstRow,
                        int lastRow);

struct StripBand {
    int index, count;        // index from 1; 0 is the visibility registration (rows 0-0)
    int firstRow, lastRow;
};

// Bands of at most `bandRows` rows (at least 2, so that no band is the request 0-0), as even
// as the count allows.
std::vector<StripBand> StripBands(int rows, int bandRows);

// A new strip job over the whole panorama: rows 0-0 first, then the bands, each announced to
// `starting` before it is rendered. Stops at the first result other than 0 and answers it,
// with the step that gave it in `failed`. `background`, when given, paints the job's image
// before anything is drawn (instead of the scene's blend from top to bottom).
int16_t RenderWholeStrip(EngineHost& host, const EngineModuleSession& engine, int32_t jobContext, int bandRows,
                         const std::function<void(const StripBand&)>& starting, StripBand& failed,
                         const std::function<void(HostImageBuffer&)>& background = nullptr);

// The strip's pixels as the upright panorama: RGB rows, width = the strip's height.
std::vector<uint8_t> StripToPanorama(const HostImageBuffer& strip);

}  // namespace host
