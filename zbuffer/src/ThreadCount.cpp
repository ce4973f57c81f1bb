/*
 * Settles how many threads a job gets: the variable's count if valid, else the processors', then
 * fewer when the work is small.
 */
#include "ThreadCount.h"
#include <algorithm>
#include <cctype>

int ThreadsOfText(const char* text) {
    while (*text == ' ') ++text;
    int n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        n = n * 10 + (*text - '0');
        // Tested at each digit, so a long number returns before n can overflow.
        if (n > kMostThreads) return 0;
    }
    while (*text == ' ') ++text;
    return *text == '\0' ? n : 0;
}

int JobThreadCount() {
    char text[32];
    if (ReadVariable(kThreadsVariable, text, sizeof text))
        if (int n = ThreadsOfText(text)) return n;
    return std::clamp(SystemProcessorCount(), 1, kMostThreads);
}

int ThreadsThatPay(int64_t sharedSubPixels, int most) {
    // A share of 6 gives 3 threads: 3 * 2 <= 6, but 4 * 3 > 6.
    const int64_t share = sharedSubPixels / kWorkerStartSubPixels;
    int n = 1;
    while (n < most && static_cast<int64_t>(n + 1) * n <= share) ++n;
    return n;
}

bool WorkersAlways() {
    char text[8];
    return ReadVariable(kWorkersAlwaysVariable, text, sizeof text) && text[0] == '1' && text[1] == '\0';
}
