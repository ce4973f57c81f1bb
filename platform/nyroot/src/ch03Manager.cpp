/*
 * Compares and copies text byte by byte, using no locale. Both functions accept a null source as
 * the empty text.
 */
#include "ch03Manager.h"

namespace {

// Lower case in Windows-1251: A-Z, А-Я (0xC0-0xDF) and Ё (0xA8 -> 0xB8).
unsigned char Fold(unsigned char c) {
    // In both ranges lower case lies 0x20 higher, so 0xC0 becomes 0xE0.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF)) return c + 0x20;
    if (c == 0xA8) return 0xB8;
    return c;
}

}  // namespace

Ny::Int32 ch03Manager::CompareStrings(const char* a, const char* b, Ny::Int32 option) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++p, ++q) {
        unsigned char x = option == kIgnoreCase ? Fold(*p) : *p;
        unsigned char y = option == kIgnoreCase ? Fold(*q) : *q;
        // The ending NUL is the smallest byte, so a prefix sorts first: "ab" against "abc" gives
        // -1.
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

Ny::UInt32 ch03Manager::CopyText(char* destination, const char* source, Ny::UInt32 size) {
    if (!destination || size == 0) return 0;
    // Size 4 with "hello" copies "hel", adds the NUL and returns 3.
    Ny::UInt32 n = 0;
    if (source)
        for (; n + 1 < size && source[n]; ++n) destination[n] = source[n];
    destination[n] = 0;
    return n;
}
