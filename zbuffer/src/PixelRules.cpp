#include "PixelRules.h"
#include <algorithm>

double BrightnessFromField(uint16_t overflowAndBrightness) {
    int divisor = std::clamp(overflowAndBrightness >> 2, 105, 1023);
    return 255.0 / divisor;
}

double CompressionFactor(double m) {
    return ((1 - 12.5 / (256 * m - 200)) * 55 + 200) / 256 / m;
}

void RescalePixel(uint8_t* pixel, double maxChannel) {
    for (int c = 0; c < 3; ++c) {
        int high = (pixel[0] >> (4 - 2 * c)) & 3;
        int value = high << 8 | pixel[1 + c];
        pixel[1 + c] = static_cast<uint8_t>(std::min(255, static_cast<int>(value / 255.0 / maxChannel * 255)));
    }
    pixel[0] = 0;
}
