// The job's thread count for the native fuzz build: DEPTHPAINT_THREADS and
// DEPTHPAINT_WORKERS_ALWAYS from the process environment (the target sets them per input),
// else the machine's processors.
#include <cstdlib>
#include <cstring>
#include <thread>
#include "ThreadCount.h"

bool ReadVariable(const char* name, char* text, size_t size) {
    const char* value = std::getenv(name);
    if (!value || std::strlen(value) >= size) return false;
    std::strcpy(text, value);
    return true;
}

int SystemProcessorCount() { return static_cast<int>(std::thread::hardware_concurrency()); }
