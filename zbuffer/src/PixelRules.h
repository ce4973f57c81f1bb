// What turns a resolved colour (floats, 1.0 = full intensity) into the host's 8-bit pixel:
// brightness, the overflow rule for channels above 1.0, and the pixel write. Overflow modes:
// 0 leave, 1 replace by the overflow colour, 2 compress into the top of the range, 3 keep
// 10 bits per channel (bits 8-9 in the pixel's extension byte) and remember the largest
// channel for the rescale at the end of the job.
#pragma once
#include <algorithm>
#include <cstdint>

struct PixelRules {
    int overflowMode = 0;
    double brightness = 1.0;
    double overflowColour[3] = {};
};

// brightness = 255 / t, t = bits 2..15 of the settings field clamped to 105..1023.
double BrightnessFromField(uint16_t overflowAndBrightness);

// The factor of overflow mode 2 for a largest channel m > 1.
double CompressionFactor(double m);

// The end-of-job rescale of mode 3 for one pixel: the 10-bit value divided by maxChannel.
void RescalePixel(uint8_t* pixel, double maxChannel);

// Brightness and overflow rule for a pixel that needs them (ApplyOverflowRule below).
void ApplyOverflowRuleFully(const PixelRules& rules, double colour[3], double* maxChannel);

// Per pixel, so inline: brightness and overflow rule, in place; mode 3 raises *maxChannel. A
// pixel at brightness 1 with no channel above 1.0 (any, in mode 3) stays as it is.
inline void ApplyOverflowRule(const PixelRules& rules, double colour[3], double* maxChannel) {
    const bool aboveOne = colour[0] > 1.0 || colour[1] > 1.0 || colour[2] > 1.0;
    if (rules.brightness == 1.0 && (rules.overflowMode == 3 || !aboveOne)) return;
    ApplyOverflowRuleFully(rules, colour, maxChannel);
}

namespace pixel_rules_detail {

// trunc(255 * channel), saturated to 0..top; NaN counts as 0.
inline int Quantise(double channel, int top) {
    double v = 255.0 * channel;
    if (!(v > 0)) return 0;
    return v >= top ? top : static_cast<int>(v);
}

}  // namespace pixel_rules_detail

// Writes pixel bytes 0..3. Channels saturate at 0..255 (0..1023 in mode 3).
inline void WritePixel(uint8_t* pixel, const double colour[3], int overflowMode) {
    int top = overflowMode == 3 ? 1023 : 255;
    using pixel_rules_detail::Quantise;
    int v[3] = {Quantise(colour[0], top), Quantise(colour[1], top), Quantise(colour[2], top)};
    pixel[0] = overflowMode == 3 ? static_cast<uint8_t>((v[0] >> 8) << 4 | (v[1] >> 8) << 2 | (v[2] >> 8)) : 0;
    for (int c = 0; c < 3; ++c) pixel[1 + c] = static_cast<uint8_t>(v[c] & 0xFF);
}

