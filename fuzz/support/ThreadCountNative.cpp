// The job's thread count for the native fuzz build: DEPTHPAINT_THREADS from the process
// environment (the target sets it per input), else the machine's processors.
#include <cstdlib>
#include <cstring>
#include <thread>
#include "ThreadCount.h"

bool ReadThreadsVariable(char* text, size_t size) {
    const char* value = std::getenv(kThreadsVariable);
    if (!value || std::strlen(value) >= size) return false;
    std::strcpy(text, value);
    return true;
}

int SystemProcessorCount() { return static_cast<int>(std::thread::hardware_concurrency()); }
