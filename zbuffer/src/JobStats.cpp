// The job's figures between jobs; the system's clock is JobStats_win.cpp.
#include "JobStats.h"

namespace {

bool statsWanted = false;
EngineRenderStats lastStats{};

}  // namespace

double SecondsPerTick(const ClockPair& from, const ClockPair& to) {
    const double ticks = to.ticks - from.ticks;
    return ticks > 0 ? (to.seconds - from.seconds) / ticks : 0;
}

bool StatsWanted() { return statsWanted; }
void SetStatsWanted(bool wanted) { statsWanted = wanted; }
const EngineRenderStats& LastJobStats() { return lastStats; }
void KeepJobStats(const EngineRenderStats& figures) { lastStats = figures; }
