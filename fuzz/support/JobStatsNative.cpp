// The job's clocks for the native fuzz build: the time-stamp counter and the steady clock.
#include <chrono>
#include "JobStats.h"

ClockPair ReadClocks() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return ClockPair{StatsClock(), std::chrono::duration<double>(now).count()};
}
