// Progress of one render job on standard error, from the engine's RowsDone calls: one line per
// band (band k of n, its rows, the time since the job started), or, when standard error is a
// terminal, one bar redrawn in place.
//
// The engine announces each band once it is resolved. Its band driver steps through the job's
// rows in bands of one height (only the last may be shorter), so the first band's height b
// gives the count: n = ceil(rows / b), where rows is the job's row count.
//
// Classes in this file: RenderProgress
#pragma once
#include <windows.h>
#include "engine/EngineHost.h"

namespace host {

// Watches the host's RowsDone calls while it lives (one job over rows firstRow..lastRow).
class RenderProgress {
public:
    RenderProgress(EngineHost& host, int firstRow, int lastRow);
    ~RenderProgress();  // stops watching; ends the bar's line on a terminal
    RenderProgress(const RenderProgress&) = delete;
    RenderProgress& operator=(const RenderProgress&) = delete;

    // The bands of a job of rowCount rows whose first band has firstBandRows rows.
    static int BandCount(int rowCount, int firstBandRows);

private:
    void BandDone(const RowsRect& rows);
    double Seconds() const;

    EngineHost& m_host;
    int m_rowCount;
    int m_bands = 0, m_done = 0;
    bool m_terminal;
    bool m_barShown = false;
    LARGE_INTEGER m_start{}, m_frequency{};
};

}  // namespace host
