// What the reader benchmark's cases share: the clock, the working set, the grid mesh and the
// measuring loop. The project case is a file of its own, since the add-on and engine boundary
// records can't meet in one file.
#pragma once
#include <windows.h>
#include <psapi.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace bench {

inline double Now() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return double(t.QuadPart) / double(f.QuadPart);
}

inline double PeakMiB() {
    PROCESS_MEMORY_COUNTERS c = {};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return double(c.PeakWorkingSetSize) / (1 << 20);
}

inline double WorkingMiB() {
    PROCESS_MEMORY_COUNTERS c = {};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return double(c.WorkingSetSize) / (1 << 20);
}

// A square grid of side x side cells, two triangles each; vertices as "[x, y, z]".
void GridMesh(int triangles, std::string& vertices, std::string& faces, bool oneBased);

// Runs `read` once (or often enough to take 0.2 s) and prints the line of the table.
template <class Read>
inline int Measure(const char* what, int n, size_t inputBytes, Read read) {
    const double before = WorkingMiB();
    int runs = 0;
    const double start = Now();
    bool ok = true;
    do {
        ok = read() && ok;
        ++runs;
    } while (Now() - start < 0.2);
    const double seconds = (Now() - start) / runs;
    std::printf("%-8s %9d  input %8.2f MiB  %9.4f s  peak +%7.1f MiB  %s\n", what, n, inputBytes / 1048576.0, seconds,
                PeakMiB() - before, ok ? "read" : "REFUSED");
    return ok ? 0 : 1;
}

int BenchProject(int n);

}  // namespace bench
