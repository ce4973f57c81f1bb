/*
 * Applies brightness and the overflow rule to a colour before the pixel write, and in mode 3
 * scales the stored 10-bit channels back to 8 bits once the largest channel is known.
 */
#include "PixelRules.h"
#include <algorithm>

double BrightnessFromField(uint16_t overflowAndBrightness) {
    int divisor = std::clamp(overflowAndBrightness >> 2, 105, 1023);
    return 255.0 / divisor;
}

// The largest channel m lands at m times the factor, below 255/256: m = 2 gives about 0.987.
double CompressionFactor(double m) {
    return ((1 - 12.5 / (256 * m - 200)) * 55 + 200) / 256 / m;
}

void RescalePixel(uint8_t* pixel, double maxChannel) {
    for (int c = 0; c < 3; ++c) {
        // Channel 0's high bits sit in bits 4-5, channel 2's in bits 0-1.
        int high = (pixel[0] >> (4 - 2 * c)) & 3;
        int value = high << 8 | pixel[1 + c];
        pixel[1 + c] = static_cast<uint8_t>(std::min(255, static_cast<int>(value / 255.0 / maxChannel * 255)));
    }
    pixel[0] = 0;
}

void ApplyOverflowRuleFully(const PixelRules& rules, double colour[3], double* maxChannel) {
    auto anyAboveOne = [&] { return colour[0] > 1.0 || colour[1] > 1.0 || colour[2] > 1.0; };
    // Brightness comes first, so dimming can spare a colour the overflow rule.
    if (rules.brightness != 1.0)
        for (int c = 0; c < 3; ++c) colour[c] *= rules.brightness;
    if (!anyAboveOne()) return;
    switch (rules.overflowMode) {
        case 1:
            for (int c = 0; c < 3; ++c) colour[c] = rules.overflowColour[c];
            break;
        case 2: {
            // One shared factor keeps the channels' ratios.
            double f = CompressionFactor(std::max({colour[0], colour[1], colour[2]}));
            for (int c = 0; c < 3; ++c) colour[c] *= f;
            break;
        }
        case 3:
            *maxChannel = std::max({*maxChannel, colour[0], colour[1], colour[2]});
            break;
        default:
            break;
    }
}
