#include "JobStats.h"
#include <windows.h>

namespace {

bool statsWanted = false;
EngineRenderStats lastStats{};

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

double SecondsPerTick(const ClockPair& from, const ClockPair& to) {
    const double ticks = to.ticks - from.ticks;
    return ticks > 0 ? (to.seconds - from.seconds) / ticks : 0;
}

bool StatsWanted() { return statsWanted; }
void SetStatsWanted(bool wanted) { statsWanted = wanted; }
const EngineRenderStats& LastJobStats() { return lastStats; }
void KeepJobStats(const EngineRenderStats& figures) { lastStats = figures; }
