// Pixel access to the host image: pixel (x, y) is 4 bytes at header + pixelOffset +
// y * (rowStride & kRowStrideMask) + 4x; byte 0 extension bits, bytes 1..3 red, green, blue.
#pragma once
#include <cstdint>
#include "EngineJobRecords.h"

inline uint8_t* ImageRow(HostImageHeader* header, int y) {
    return reinterpret_cast<uint8_t*>(header) + header->pixelOffset +
           static_cast<uint32_t>(y) * (header->rowStride & kRowStrideMask);
}

inline uint32_t ImageStride(const HostImageHeader* header) { return header->rowStride & kRowStrideMask; }
