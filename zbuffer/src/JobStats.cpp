#include "JobStats.h"
#include <windows.h>

namespace {

bool statsWanted = false;
EngineRenderStats lastStats{};

double CounterPeriod() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1.0 / static_cast<double>(frequency.QuadPart);
}

}  // namespace

double StatsClock() {
    static const double period = CounterPeriod();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * period;
}

bool StatsWanted() { return statsWanted; }
void SetStatsWanted(bool wanted) { statsWanted = wanted; }
const EngineRenderStats& LastJobStats() { return lastStats; }
void KeepJobStats(const EngineRenderStats& figures) { lastStats = figures; }
