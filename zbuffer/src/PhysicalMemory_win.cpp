// The system's answers for PhysicalMemory.cpp.
#include <windows.h>
#include "EngineHostTable.h"
#include "PhysicalMemory.h"

bool ReadPhysicalMemoryVariable(char* text, size_t size) {
    DWORD length = GetEnvironmentVariableA(kPhysicalMemoryVariable, text, static_cast<DWORD>(size));
    // Zero means unset or empty; when the buffer is too small the call returns the size needed,
    // terminator included, so a 32-byte buffer takes 31 characters.
    return length != 0 && length < size;
}

uint64_t SystemPhysicalMemory() {
    MEMORYSTATUSEX status{};
    // The call fails unless the length is set first.
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status)) return status.ullTotalPhys;
    MEMORYSTATUS legacy{};
    legacy.dwLength = sizeof legacy;
    GlobalMemoryStatus(&legacy);
    return legacy.dwTotalPhys;
}
