// Both clocks of JobStats.h: the time-stamp counter and the system's performance counter.
#include <windows.h>
#include "JobStats.h"

namespace {

double CounterPeriod() {
    static const double period = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return 1.0 / static_cast<double>(frequency.QuadPart);
    }();
    return period;
}

}  // namespace

ClockPair ReadClocks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return ClockPair{StatsClock(), static_cast<double>(now.QuadPart) * CounterPeriod()};
}
