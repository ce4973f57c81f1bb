// Filling and copying the band buffers at memory speed. Buffers far larger than the caches are
// written with streaming stores, which skip reading each line before writing it (half the
// memory traffic of a plain fill); small ones are filled plainly and stay in the cache for
// the passes that follow.
#pragma once
#include <cstddef>

// Bytes from which a fill streams: well past the caches of one core.
constexpr size_t kStreamingBytes = 8u << 20;

void FillDoubles(double* out, size_t n, double value, bool streaming);
void CopyFloats(float* out, const float* in, size_t n, bool streaming);
