/*
 * Formats each line into one static buffer, sends it to the debugger and counts it; LastLine
 * returns that buffer, so the next Printf overwrites its text.
 */
#include "dbChannel.h"
#include <windows.h>
#include <cstdarg>
#include <cstdio>

namespace {
char g_last[512];
Ny::Int32 g_lines = 0;
}

void dbChannel::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vsnprintf(g_last, sizeof g_last - 1, format, args);  // the Microsoft runtime's formatting
    va_end(args);
    // A negative result means the text did not fit, so the NUL goes into the last byte, which the
    // formatting call was not allowed to use.
    g_last[n < 0 ? sizeof g_last - 1 : n] = 0;
    OutputDebugStringA(g_last);
    ++g_lines;
}

const char* dbChannel::LastLine() { return g_last; }
Ny::Int32 dbChannel::LineCount() { return g_lines; }
