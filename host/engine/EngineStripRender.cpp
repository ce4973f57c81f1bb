/*
 * Renders a panorama strip through an engine session, band by band, and turns a strip buffer into
 * upright RGB rows. A whole render begins a job on the host, lets the caller paint the image,
 * sends the 0-0 request, then walks the bands from row 0 upwards until a result is not 0. The
 * host's image is the shared state between these steps.
 */
#include "engine/EngineStripRender.h"
#include <algorithm>
#include <cstring>

namespace host {

int16_t RenderStripRows(EngineHost& host, const EngineModuleSession& engine, int32_t jobContext, int firstRow,
                        int lastRow) {
    const bool registerOnly = firstRow == 0 && lastRow == 0;
    if (!registerOnly) host.AimStripAt(firstRow, lastRow);
    return engine.RenderStrip(jobContext, host.ImageHandle(), host.Image().Width(), host.Image().Height(), firstRow,
                              lastRow, host.StripDepthRange());
}

std::vector<StripBand> StripBands(int rows, int bandRows) {
    bandRows = std::max(bandRows, 2);
    // Both divisions round up: 10 rows with bandRows 4 give count 3 and size 4, so the bands are
    // 0-3, 4-7 and 8-9.
    const int count = std::max(1, (rows + bandRows - 1) / bandRows);
    const int size = (rows + count - 1) / count;
    std::vector<StripBand> bands;
    for (int first = 0; first < rows; first += size)
        bands.push_back({static_cast<int>(bands.size()) + 1, count, first, std::min(first + size, rows) - 1});
    for (StripBand& b : bands) b.count = static_cast<int>(bands.size());
    return bands;
}

int16_t RenderWholeStrip(EngineHost& host, const EngineModuleSession& engine, int32_t jobContext, int bandRows,
                         const std::function<void(const StripBand&)>& starting, StripBand& failed,
                         const std::function<void(HostImageBuffer&)>& background) {
    host.BeginStripJob();
    if (background) background(host.Image());
    const std::vector<StripBand> bands = StripBands(host.Image().Height(), bandRows);
    // Index 0 stands for the 0-0 step, so a failure there needs no further assignment.
    failed = {0, static_cast<int>(bands.size()), 0, 0};
    int16_t result = RenderStripRows(host, engine, jobContext, 0, 0);
    if (result != 0) return result;
    for (const StripBand& band : bands) {
        if (starting) starting(band);
        result = RenderStripRows(host, engine, jobContext, band.firstRow, band.lastRow);
        if (result != 0) {
            failed = band;
            return result;
        }
    }
    return 0;
}

std::vector<uint8_t> StripToPanorama(const HostImageBuffer& strip) {
    const int w = strip.Height(), h = strip.Width();
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    // The + 1 skips the pixel's first byte and copies the three after it.
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) std::memcpy(&rgb[(static_cast<size_t>(v) * w + u) * 3], strip.Pixel(v, w - 1 - u) + 1, 3);
    return rgb;
}

}  // namespace host
