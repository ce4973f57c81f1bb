// The host's debug channel: lines for a developer, sent to the system debugger output and,
// for tests, kept in memory (the last lines only).
#pragma once
#include "NyRootApi.h"

class NYROOT_API dbChannel {
public:
    static void Printf(const char* format, ...) __attribute__((format(ms_printf, 1, 2)));
    static const char* LastLine();  // the newest line, or the empty text
    static Ny::Int32 LineCount();   // lines written since start
};
