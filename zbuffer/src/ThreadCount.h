// How many threads a job works with: DEPTHPAINT_THREADS when it holds a whole number from 1 to
// kMostThreads, else as many as the machine has processors (at most kMostThreads). 1 is the
// plain path: no worker is started and every step runs on the host's thread.
//
// The figure is read here; the two questions to the system (the variable, the processors) are
// answered by ThreadCount_win.cpp.
#pragma once
#include <cstddef>

constexpr int kMostThreads = 64;
constexpr const char* kThreadsVariable = "DEPTHPAINT_THREADS";

int JobThreadCount();
// The count a variable's text names, or 0 when it names none.
int ThreadsOfText(const char* text);

// Platform side: the variable's text into `text` (false when it is unset or does not fit), and
// the processors the system reports.
bool ReadThreadsVariable(char* text, size_t size);
int SystemProcessorCount();
