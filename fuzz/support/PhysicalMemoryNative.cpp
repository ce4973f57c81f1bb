// The machine's memory for the native fuzz build: the figure the target sets (no variable).
#include <cstring>
#include "PhysicalMemory.h"

uint64_t g_fakePhysicalMemory = 64ull << 20;

bool ReadPhysicalMemoryVariable(char*, size_t) { return false; }
uint64_t SystemPhysicalMemory() { return g_fakePhysicalMemory; }
