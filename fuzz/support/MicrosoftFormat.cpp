/*
 * Formats the whole text into a buffer of its own and copies from there, because vsnprintf would
 * give up the last byte for a terminator.
 */
#include "MicrosoftFormat.h"
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" int _vsnprintf(char* buffer, size_t count, const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return -1;
    std::vector<char> whole(size_t(n) + 1);
    std::vsnprintf(whole.data(), whole.size(), format, args);
    std::memcpy(buffer, whole.data(), size_t(n) < count ? size_t(n) : count);
    if (size_t(n) < count) buffer[n] = 0;
    // With count 3, "abc" returns 3 without a terminator; "abcd" leaves "abc" and returns -1.
    return size_t(n) <= count ? n : -1;
}
