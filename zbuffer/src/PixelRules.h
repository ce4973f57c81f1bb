// What turns a resolved colour (floats, 1.0 = full intensity) into the host's 8-bit pixel:
// brightness, the overflow rule for channels above 1.0, and the pixel write. Overflow modes:
// 0 leave, 1 replace by the overflow colour, 2 compress into the top of the range, 3 keep
// 10 bits per channel (bits 8-9 in the pixel's extension byte) and remember the largest
// channel for the rescale at the end of the job.
#pragma once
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

// Brightness and overflow rule, in place; mode 3 raises *maxChannel.
void ApplyOverflowRule(const PixelRules& rules, double colour[3], double* maxChannel);

// Writes pixel bytes 0..3. Channels saturate at 0..255 (0..1023 in mode 3).
void WritePixel(uint8_t* pixel, const double colour[3], int overflowMode);

// The end-of-job rescale of mode 3 for one pixel: the 10-bit value divided by maxChannel.
void RescalePixel(uint8_t* pixel, double maxChannel);
