// The main frame of Penroute: a window of fixed size that always fits the form plus the
// visible bars, placed where it was left (profile section "Position"), with its bars shown as
// they were (section "Options").
#pragma once
#include "AppFrame.h"

// A window rectangle as the layout pass applies it.
struct SFrameRect {
    int nLeft = 0, nTop = 0, nWidth = 0, nHeight = 0;
    bool operator==(const SFrameRect& o) const {
        return nLeft == o.nLeft && nTop == o.nTop && nWidth == o.nWidth && nHeight == o.nHeight;
    }
};

class CMainFrame : public CFrameWnd {
public:
    int m_nX = 100, m_nY = 100;         // saved left and top, screen pixels
    int m_nSizeX = 0, m_nSizeY = 0;     // saved width and height; 0 means none
    int m_bStatusBar = 1;
    int m_bToolBar = 1;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    SFrameRect m_rcLast;                // last applied by the layout pass; zero until the view is active

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    int OnCreate(LPCREATESTRUCTA lpcs) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;   // timed (SlowTrace.h)

private:
    void LoadPlacement();
    void SavePlacement();
    RECT PlacementRect() const;
    int CreateBars();
};
