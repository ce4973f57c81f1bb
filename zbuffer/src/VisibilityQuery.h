// The callback through which the host asks which elements the current view shows. Registered
// with the host by the render entries (RegisterVisibilityCallback).
#pragma once
#include <cstdint>

int16_t VisibilityQuery(int32_t width, int32_t height, int32_t countTransparent);
