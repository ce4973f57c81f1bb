// The spool engine's steps in the idle pass: steps follow each other for up to a slice of time
// before the loop looks for messages again. Looking costs a round trip to the window system,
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
