// A stopwatch for finding what keeps the window from answering. With the environment variable
// PENROUTE_SLOW_TRACE naming a file, every idle pass, timer and message of the frame and view
// that took kSlowMs or more appends a line there: the tick count at its end, its milliseconds,
// what it was (one word), the message and its wParam (the idle count for idle work). Without
// the variable it costs one check of a flag.
#pragma once
#include <windows.h>

class CSlowTrace {
public:
    static const int kSlowMs = 5;
    // what names the work; nMessage, when not 0, the message it handled.
    explicit CSlowTrace(const char* what, UINT nMessage = 0, WPARAM wParam = 0);
    ~CSlowTrace();

private:
    const char* m_what;
    UINT m_nMessage;
    WPARAM m_wParam;
    LARGE_INTEGER m_start{};
};
