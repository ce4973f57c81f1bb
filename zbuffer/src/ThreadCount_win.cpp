// The system's answers for ThreadCount.cpp.
#include <windows.h>
#include "ThreadCount.h"

bool ReadVariable(const char* name, char* text, size_t size) {
    DWORD length = GetEnvironmentVariableA(name, text, static_cast<DWORD>(size));
    return length != 0 && length < size;
}

// The processors of the process's affinity (a process held to two of them works with two),
// else all the system has.
int SystemProcessorCount() {
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return __builtin_popcount(static_cast<unsigned>(process));
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return static_cast<int>(info.dwNumberOfProcessors);
}
