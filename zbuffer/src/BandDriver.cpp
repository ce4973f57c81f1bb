#include "BandDriver.h"
#include <algorithm>
#include "ElementPass.h"
#include "HostImagePixels.h"
#include "PixelRules.h"

namespace {

uint32_t BandSubPixels(const RenderJob& job) {
    return static_cast<uint32_t>(job.subWidth) * (job.bandSubLastRow - job.bandSubFirstRow + 1);
}

// Every image pixel's colour goes to all l x l of its sub-pixels.
void FillColoursFromImage(RenderJob& job) {
    HostImageHeader* header = *job.image;
    float* out = job.buffers.colour;
    for (int y = job.bandFirstRow; y <= job.bandLastRow; ++y) {
        const uint8_t* pixel = ImageRow(header, y);
        float* rowStart = out;
        for (int x = 0; x < job.width; ++x, pixel += 4) {
            float r = pixel[1] / 255.0f, g = pixel[2] / 255.0f, b = pixel[3] / 255.0f;
            for (int s = 0; s < job.l; ++s, out += 3) out[0] = r, out[1] = g, out[2] = b;
        }
        for (int s = 1; s < job.l; ++s, out += 3 * job.subWidth)
            std::copy(rowStart, rowStart + 3 * job.subWidth, out);
    }
}

void RunPass(RenderJob& job, PassKind kind, int light) {
    job.passKind = kind;
    job.passLight = light;
    for (int32_t e = 1; e <= job.elementCount && !job.aborted; ++e) RenderElement(job, e);
}

// Marks light k in the mask of every sub-pixel and fragment whose shadow counter is > 0.
void RecordShadowBits(RenderJob& job, int k) {
    BandBuffers& b = job.buffers;
    uint8_t bit = static_cast<uint8_t>(0x80 >> (k % 8));
    int byte = k / 8;
    for (uint32_t v = 0, n = BandSubPixels(job); v < n; ++v) {
        if (b.counter[v] > 0) b.mask[v * job.maskBytes + byte] |= bit;
        if (!b.fragmentHead) continue;
        for (int32_t f = b.fragmentHead[v]; f >= 0; f = b.fragments.Next(f))
            if (b.fragments.Counter(f) > 0) b.fragments.Mask(f)[byte] |= bit;
    }
}

void ZeroShadowCounters(RenderJob& job) {
    BandBuffers& b = job.buffers;
    uint32_t n = BandSubPixels(job);
    std::fill(b.counter, b.counter + n, 0);
    if (!b.fragmentHead) return;
    for (uint32_t v = 0; v < n; ++v)
        for (int32_t f = b.fragmentHead[v]; f >= 0; f = b.fragments.Next(f)) b.fragments.Counter(f) = 0;
}

void RunPasses(RenderJob& job) {
    bool masks = job.buffers.mask != nullptr;
    RunPass(job, PassKind::kDepth, 0);
    if (job.shadowPass && !job.aborted) RunPass(job, PassKind::kShadow, 0);
    if (masks)
        RecordShadowBits(job, 0);
    else if (!job.aborted)
        RunPass(job, PassKind::kColour, 0);
    if (job.perLightShadows)
        for (int k = 1; k <= job.lightCount && !job.aborted; ++k) {
            ZeroShadowCounters(job);
            RunPass(job, PassKind::kShadow, k);
            RecordShadowBits(job, k);
        }
    if (masks && !job.aborted) RunPass(job, PassKind::kColour, 0);
}

}  // namespace

void BeginBand(RenderJob& job, int firstRow) {
    job.bandFirstRow = firstRow;
    job.bandLastRow = std::min(firstRow + job.bandRows - 1, job.lastRow);
    job.bandSubFirstRow = job.l * firstRow;
    job.bandSubLastRow = job.l * (job.bandLastRow + 1) - 1;
    job.bandTopY = job.projection.ProjectedY(job.bandSubFirstRow);
    job.bandBottomY = job.projection.ProjectedY(job.bandSubLastRow);
    job.buffers.count = BandSubPixels(job);
    job.buffers.Clear(job.maskBytes);
    FillColoursFromImage(job);
}

void ResolveBand(RenderJob& job) {
    BandBuffers& b = job.buffers;
    PixelRules rules{job.overflowMode, job.brightness, {job.overflowColour[0], job.overflowColour[1], job.overflowColour[2]}};
    const int l = job.l;
    const double weight = 1.0 / (l * l);
    for (int y = job.bandFirstRow; y <= job.bandLastRow; ++y) {
        uint8_t* pixel = ImageRow(*job.image, y);
        uint32_t rowBase = static_cast<uint32_t>(y - job.bandFirstRow) * l * job.subWidth;
        for (int x = 0; x < job.width; ++x, pixel += 4) {
            double sum[3] = {0, 0, 0};
            for (int sy = 0; sy < l; ++sy) {
                uint32_t v = rowBase + sy * job.subWidth + x * l;
                for (int sx = 0; sx < l; ++sx, ++v) {
                    const float* c = b.colour + 3 * v;
                    double colour[3] = {c[0], c[1], c[2]};
                    if (b.fragmentHead)  // farthest fragment first
                        for (int32_t f = b.fragmentHead[v]; f >= 0; f = b.fragments.Next(f)) {
                            const float* F = b.fragments.Colour(f);
                            double T = b.fragments.Transmittance(f);
                            for (int i = 0; i < 3; ++i) colour[i] = (1 - T) * F[i] + T * colour[i];
                        }
                    for (int i = 0; i < 3; ++i) sum[i] += colour[i] * weight;
                }
            }
            ApplyOverflowRule(rules, sum, &job.maxChannel);
            WritePixel(pixel, sum, job.overflowMode);
        }
    }
}

bool RunBands(RenderJob& job) {
    auto rowsDone = HostFunction<kRowsDone>(*job.host);
    for (int r = job.firstRow; r <= job.lastRow && !job.aborted; r += job.bandRows) {
        BeginBand(job, r);
        RunPasses(job);
        if (job.aborted) break;
        ResolveBand(job);
        RowsRect rows{static_cast<int16_t>(r), 0, static_cast<int16_t>(job.bandLastRow + 1),
                      static_cast<int16_t>(job.width)};
        rowsDone(job.jobContext, job.image, &rows);
    }
    return !job.aborted;
}

void RescaleImage(RenderJob& job) {
    if (job.overflowMode != 3 || !(job.maxChannel > 1) || job.lastRow != job.height - 1) return;
    for (int y = 0; y < job.height; ++y) {
        uint8_t* pixel = ImageRow(*job.image, y);
        for (int x = 0; x < job.width; ++x, pixel += 4) RescalePixel(pixel, job.maxChannel);
    }
}
