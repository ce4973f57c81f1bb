/*
 * Prefers the environment's figure when the whole text parses as a number, and otherwise asks the
 * system.
 */
#include "PhysicalMemory.h"
#include <cstdlib>

namespace {

// A decimal figure and nothing else.
bool ParseBytes(const char* text, uint64_t* bytes) {
    // strtoull would skip leading blanks and accept a sign, turning "-1" into a huge figure.
    if (text[0] < '0' || text[0] > '9') return false;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != 0) return false;
    *bytes = value;
    return true;
}

}  // namespace

uint64_t TotalPhysicalMemory() {
    char text[32];
    uint64_t bytes = 0;
    if (ReadPhysicalMemoryVariable(text, sizeof text) && ParseBytes(text, &bytes)) return bytes;
    return SystemPhysicalMemory();
}
