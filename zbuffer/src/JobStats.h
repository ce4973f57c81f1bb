// The job's own measurements (EngineRenderStats), taken only when asked for: a timer read at
// the edges of passes and bands and around each polygon's set-up, scan and shading, and
// counters beside them. With measuring off every hook is one predictable branch.
#pragma once
#include <cstdint>
#include <x86intrin.h>
#include "EngineRenderStats.h"

// The processor's time-stamp counter, in ticks: a read costs a few nanoseconds where the
// system's counter may cost a call into the system. The job converts ticks into seconds with
// the ratio of both clocks over the job (JobStats::Finish).
inline double StatsClock() { return static_cast<double>(__rdtsc()); }
// Seconds per tick between two readings of both clocks.
struct ClockPair {
    double ticks, seconds;
};
ClockPair ReadClocks();
double SecondsPerTick(const ClockPair& from, const ClockPair& to);

struct JobStats {
    bool on = false;
    EngineRenderStats figures{};  // in ticks until Finish
    ClockPair started{};

    void Begin(bool wanted) {
        on = wanted;
        figures = EngineRenderStats{};
        if (on) started = ReadClocks();
    }
    // Turns the figures into seconds.
    void Finish() {
        if (!on) return;
        const double scale = SecondsPerTick(started, ReadClocks());
        for (double& t : figures.phaseSeconds) t *= scale;
        for (double& t : figures.workSeconds) t *= scale;
        for (double& t : figures.busySeconds) t *= scale;
        figures.sharedSeconds *= scale;
        figures.measured = 1;
    }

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
