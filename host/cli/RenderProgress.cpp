// Band lines and the terminal's progress bar of a render job.
#include <cstdio>
#include <io.h>
#include "cli/RenderProgress.h"

namespace host {

namespace {

constexpr int kBarWidth = 30;

}  // namespace

RenderProgress::RenderProgress(EngineHost& host, int firstRow, int lastRow)
    : m_host(host), m_rowCount(lastRow - firstRow + 1), m_terminal(_isatty(_fileno(stderr)) != 0) {
    QueryPerformanceFrequency(&m_frequency);
    QueryPerformanceCounter(&m_start);
    // The callback holds `this`, which is why the class can't be copied and the destructor must
    // take the callback back.
    m_host.WatchRowsDone([this](const RowsRect& rows) { BandDone(rows); });
}

RenderProgress::~RenderProgress() {
    m_host.WatchRowsDone(nullptr);
    if (m_barShown) std::fputc('\n', stderr);
}

int RenderProgress::BandCount(int rowCount, int firstBandRows) {
    // Rounds up: 100 rows in bands of 32 give 131 / 32 = 4. A height of zero or less counts as one
    // band instead of dividing by it.
    return firstBandRows > 0 ? (rowCount + firstBandRows - 1) / firstBandRows : 1;
}

double RenderProgress::Seconds() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - m_start.QuadPart) / m_frequency.QuadPart;
}

void RenderProgress::BandDone(const RowsRect& rows) {
    // Only the first band sets the count, since the last one may be shorter. `bottom` is
    // exclusive, hence the -1 where rows are printed.
    if (m_done == 0) m_bands = BandCount(m_rowCount, rows.bottom - rows.top);
    ++m_done;
    const int shown = m_done > m_bands ? m_done : m_bands;  // never "6 of 5", whatever the engine does
    if (!m_terminal) {
        std::fprintf(stderr, "band %d of %d: rows %d-%d, %.2f s\n", m_done, shown, rows.top, rows.bottom - 1,
                     Seconds());
        std::fflush(stderr);
        return;
    }
    char bar[kBarWidth + 1];
    // `shown` is at least m_done, which is at least 1 here, so the division is valid and the bar
    // can't overflow: band 2 of 5 fills 2 * 30 / 5 = 12 places.
    const int filled = m_done * kBarWidth / shown;
    for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = 0;
    std::fprintf(stderr, "\r[%s] band %d of %d: rows %d-%d, %.2f s ", bar, m_done, shown, rows.top, rows.bottom - 1,
                 Seconds());
    std::fflush(stderr);
    m_barShown = true;
}

}  // namespace host
