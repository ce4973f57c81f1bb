// The system's answers for ThreadCount.cpp.
#include <windows.h>
#include "ThreadCount.h"

bool ReadThreadsVariable(char* text, size_t size) {
    DWORD length = GetEnvironmentVariableA(kThreadsVariable, text, static_cast<DWORD>(size));
    return length != 0 && length < size;
}

int SystemProcessorCount() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return static_cast<int>(info.dwNumberOfProcessors);
}
