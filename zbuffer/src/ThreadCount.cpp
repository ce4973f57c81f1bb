#include "ThreadCount.h"
#include <algorithm>
#include <cctype>

int ThreadsOfText(const char* text) {
    while (*text == ' ') ++text;
    int n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        n = n * 10 + (*text - '0');
        if (n > kMostThreads) return 0;
    }
    while (*text == ' ') ++text;
    return *text == '\0' ? n : 0;
}

int JobThreadCount() {
    char text[32];
    if (ReadThreadsVariable(text, sizeof text))
        if (int n = ThreadsOfText(text)) return n;
    return std::clamp(SystemProcessorCount(), 1, kMostThreads);
}
