// Assumptions of the streaming paths: SSE2; the stores are ordered with the rest of the band's
// work by the fence at the end of each call; any alignment of `out` (the ends are written
// plainly up to the first 16-byte boundary and after the last).
#include "MemoryFill.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace {

// Elements before the first 16-byte boundary (p is aligned to its element).
template <class T>
size_t ToBoundary(const T* p, size_t n) {
    return std::min(((16 - (reinterpret_cast<uintptr_t>(p) & 15)) & 15) / sizeof(T), n);
}

}  // namespace

void FillDoubles(double* out, size_t n, double value, bool streaming) {
    if (!streaming || (reinterpret_cast<uintptr_t>(out) & 7)) {
        std::fill(out, out + n, value);
        return;
    }
    size_t i = ToBoundary(out, n);
    std::fill(out, out + i, value);
    const __m128d v = _mm_set1_pd(value);
    for (; i + 2 <= n; i += 2) _mm_stream_pd(out + i, v);
    std::fill(out + i, out + n, value);
    _mm_sfence();
}

void CopyFloats(float* out, const float* in, size_t n, bool streaming) {
    if (!streaming || (reinterpret_cast<uintptr_t>(out) & 3)) {
        std::memcpy(out, in, n * sizeof(float));
        return;
    }
    size_t i = ToBoundary(out, n);
    std::memcpy(out, in, i * sizeof(float));
    for (; i + 4 <= n; i += 4) _mm_stream_ps(out + i, _mm_loadu_ps(in + i));
    std::memcpy(out + i, in + i, (n - i) * sizeof(float));
    _mm_sfence();
}
