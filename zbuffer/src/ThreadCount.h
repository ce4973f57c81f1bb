// How many threads a job works with: DEPTHPAINT_THREADS when it holds a whole number from 1 to
// kMostThreads, else as many as the machine has processors (at most kMostThreads). 1 is the
// plain path: no worker is started and every step runs on the host's thread.
//
// The figure is read here; the two questions to the system (the variable, the processors) are
// answered by ThreadCount_win.cpp.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kMostThreads = 64;  // EngineRenderStats reports on as many (kStatMostThreads)
constexpr const char* kThreadsVariable = "DEPTHPAINT_THREADS";

int JobThreadCount();
// The count a variable's text names, or 0 when it names none.
int ThreadsOfText(const char* text);

// How many of `most` threads pay for themselves on `sharedSubPixels` of the work the workers
// take (the job's sub-pixels: filled, shaded in runs and resolved). Starting a worker costs
// about as much as kWorkerStartSubPixels sub-pixels of that work (measured where it costs most:
// under an emulator a thread's start takes some 35 ms); the n-th thread takes W / (n (n - 1))
// off the time of the others, so it starts only while that is at least its cost. A job too
// small for a second thread runs on the host's thread alone.
constexpr int64_t kWorkerStartSubPixels = 1 << 16;
int ThreadsThatPay(int64_t sharedSubPixels, int most);
// DEPTHPAINT_WORKERS_ALWAYS=1 starts the workers whatever the job's size (tests use it, so
// that their small scenes meet the workers).
constexpr const char* kWorkersAlwaysVariable = "DEPTHPAINT_WORKERS_ALWAYS";
bool WorkersAlways();

// Platform side: a variable's text into `text` (false when it is unset or does not fit), and
// the processors the process may run on.
bool ReadVariable(const char* name, char* text, size_t size);
int SystemProcessorCount();
