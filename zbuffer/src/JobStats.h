// The job's own measurements (EngineRenderStats), taken only when asked for: a timer read at
// the edges of passes and bands and around each polygon's set-up, scan and shading, and
// counters beside them. With measuring off every hook is one predictable branch.
#pragma once
#include <cstdint>
#include "EngineRenderStats.h"

// Seconds on the machine's high-resolution counter.
double StatsClock();

struct JobStats {
    bool on = false;
    EngineRenderStats figures{};

    double Start() const { return on ? StatsClock() : 0; }
    // Adds the time since `start` to phase or work `slot` and answers now (the next start).
    double Phase(int slot, double start) {
        if (!on) return 0;
        double now = StatsClock();
        figures.phaseSeconds[slot] += now - start;
        return now;
    }
    double Work(int slot, double start) {
        if (!on) return 0;
        double now = StatsClock();
        figures.workSeconds[slot] += now - start;
        return now;
    }
    void Count(int64_t& counter, int64_t n = 1) {
        if (on) counter += n;
    }
};

// Whether jobs measure themselves (DepthpaintRenderStats), and the last measured job's figures.
bool StatsWanted();
void SetStatsWanted(bool wanted);
const EngineRenderStats& LastJobStats();
void KeepJobStats(const EngineRenderStats& figures);
