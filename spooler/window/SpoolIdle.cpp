// CSpoolIdle: steps for a slice of time; CScanIdle: one scanned file a pass.
#include "SpoolIdle.h"
#include "MainView.h"
#include "PenrouteApp.h"
#include "SlowTrace.h"

BOOL CSpoolIdle::OnIdle(LONG lCount) {
    CSlowTrace trace("spool-steps", 0, (WPARAM)lCount);
    LARGE_INTEGER freq, start, now;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&start);
    const LONGLONG slice = freq.QuadPart * kSliceMs / 1000;
    for (;;) {
        if (!m_pView->Engine().SpoolStep(0)) return FALSE;
        if (theApp.GetMainView() != m_pView) return FALSE;   // a report's message box let the program end
        QueryPerformanceCounter(&now);
        if (now.QuadPart - start.QuadPart >= slice) return TRUE;
    }
}

BOOL CScanIdle::OnIdle(LONG) { return m_pView->QueueNextScanned(); }
