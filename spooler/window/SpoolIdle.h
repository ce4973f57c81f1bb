// The view's idle clients. The spool engine's steps: steps follow each other for up to a slice
// of time before the loop looks for messages again. Looking costs a round trip to the window system,
// which would otherwise cost more than a chunk; the window still answers within the slice.
#pragma once
#include "AppFrame.h"

class CMainView;

class CSpoolIdle : public CIdleClient {
public:
    explicit CSpoolIdle(CMainView* pView) : m_pView(pView) {}
    BOOL OnIdle(LONG lCount) override;
    static const int kSliceMs = 2;

private:
    CMainView* m_pView;
};

// The watched folder's files that a scan found settled, queued one an idle pass: queuing one
// takes a few milliseconds, and a scan may find dozens at once.
class CScanIdle : public CIdleClient {
public:
    explicit CScanIdle(CMainView* pView) : m_pView(pView) {}
    BOOL OnIdle(LONG lCount) override;

private:
    CMainView* m_pView;
};
