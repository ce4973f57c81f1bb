// CSlowTrace: the trace file, named once by the environment.
#include "SlowTrace.h"
#include <cstdio>
#include <string>

namespace {
const std::string& TracePath() {
    static const std::string path = [] {
        char buffer[MAX_PATH] = "";
        const DWORD n = GetEnvironmentVariableA("PENROUTE_SLOW_TRACE", buffer, MAX_PATH);
        return n > 0 && n < MAX_PATH ? std::string(buffer) : std::string();
    }();
    return path;
}

void AppendLine(const std::string& line) {
    HANDLE h = CreateFileA(TracePath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(h, line.data(), (DWORD)line.size(), &written, nullptr);
    CloseHandle(h);
}
}  // namespace

CSlowTrace::CSlowTrace(const char* what, UINT nMessage, WPARAM wParam)
    : m_what(what), m_nMessage(nMessage), m_wParam(wParam) {
    if (!TracePath().empty()) QueryPerformanceCounter(&m_start);
}

CSlowTrace::~CSlowTrace() {
    if (TracePath().empty()) return;
    LARGE_INTEGER now, freq;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&freq);
    const double ms = (double)(now.QuadPart - m_start.QuadPart) * 1000.0 / (double)freq.QuadPart;
    if (ms < kSlowMs) return;
    char line[160];
    snprintf(line, sizeof line, "%lu %.1f ms %s 0x%04X %lu\r\n", (unsigned long)GetTickCount(), ms, m_what,
             m_nMessage, (unsigned long)m_wParam);
    AppendLine(line);
}
