#include "PhysicalMemory.h"
#include <windows.h>
#include <cstdlib>
#include "EngineHostTable.h"

namespace {

bool MemoryFromEnvironment(uint64_t* bytes) {
    char text[32];
    DWORD length = GetEnvironmentVariableA(kPhysicalMemoryVariable, text, sizeof text);
    if (length == 0 || length >= sizeof text) return false;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != 0) return false;
    *bytes = value;
    return true;
}

}  // namespace

uint64_t TotalPhysicalMemory() {
    uint64_t bytes = 0;
    if (MemoryFromEnvironment(&bytes)) return bytes;
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status)) return status.ullTotalPhys;
    MEMORYSTATUS legacy{};
    legacy.dwLength = sizeof legacy;
    GlobalMemoryStatus(&legacy);
    return legacy.dwTotalPhys;
}
