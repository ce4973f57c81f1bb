// CMainFrame: placement from the profile, the bars, the layout pass that fits the form.
#include "MainFrame.h"
#include "MainView.h"
#include "PenrouteApp.h"
#include "SlowTrace.h"
#include "resource.h"

namespace {
const char kPosition[] = "Position";
const char kOptions[] = "Options";

// The toolbar's slots: Open, -, Delete, -, Toolbar, Status bar, Settings, -, Pause, Continue.
const UINT kToolBarSlots[] = {ID_FILE_OPEN, 0, ID_EDIT_DELETE, 0, ID_VIEW_TOOLBAR,
                              ID_VIEW_STATUS_BAR, ID_OPTIONS_SETTINGS, 0, ID_PAUSE, ID_CONTINUE};
const int kToolBarImages = 7;
const UINT kIndicators[] = {0};   // the prompt pane only

int Flag(UINT value) { return value ? 1 : 0; }
}  // namespace

void CMainFrame::LoadPlacement() {
    m_nX = (int)theApp.GetProfileInt(kPosition, "X", 100);
    m_nY = (int)theApp.GetProfileInt(kPosition, "Y", 100);
    m_nSizeX = (int)theApp.GetProfileInt(kPosition, "SizeX", 0);
    m_nSizeY = (int)theApp.GetProfileInt(kPosition, "SizeY", 0);
    m_bStatusBar = Flag(theApp.GetProfileInt(kOptions, "Status Bar", 1));
    m_bToolBar = Flag(theApp.GetProfileInt(kOptions, "Tool Bar", 1));
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs) {
    LoadPlacement();
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    cs.style &= ~(WS_MAXIMIZEBOX | WS_THICKFRAME);   // fixed size: no sizing border, no maximize
    RECT desktop;
    ::GetWindowRect(GetDesktopWindow(), &desktop);
    if (m_nX > desktop.right) m_nX = 100;   // off the desktop on that axis only
    if (m_nY > desktop.bottom) m_nY = 100;
    cs.x = m_nX;
    cs.y = m_nY;
    if (m_nSizeX > 0) cs.cx = m_nSizeX;
    if (m_nSizeY > 0) cs.cy = m_nSizeY;
    return TRUE;
}

int CMainFrame::CreateBars() {
    if (!m_wndToolBar.Create(this) ||
        !m_wndToolBar.LoadBitmap(IDR_MAINFRAME, kToolBarImages) ||
        !m_wndToolBar.SetButtons(kToolBarSlots, (int)(sizeof kToolBarSlots / sizeof kToolBarSlots[0])))
        return 0;
    m_wndToolBar.SetButtonCheckStyle(8);   // Pause
    m_wndToolBar.SetButtonCheckStyle(9);   // Continue
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 1)) return 0;
    m_wndStatusBar.SetTextLines(2);   // the longer prompts are wider than the window
    return 1;
}

int CMainFrame::OnCreate(LPCREATESTRUCTA lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!CreateBars()) return -1;
    theApp.m_pMainWnd = this;
    // The bars are made visible; the saved flags are applied once, here.
    if (!m_bToolBar) m_wndToolBar.ShowWindow(SW_HIDE);
    if (!m_bStatusBar) m_wndStatusBar.ShowWindow(SW_HIDE);
    m_rcLast = SFrameRect();
    return 0;
}

// Fits the frame to the form (its natural size plus the 2-pixel edge on each side) and the
// visible bars; the base layout then places bars and view inside.
void CMainFrame::RecalcLayout(BOOL bNotify) {
    auto* pView = dynamic_cast<CMainView*>(GetActiveView());
    if (pView) {
        RECT window, client;
        GetWindowRect(&window);
        GetClientRect(&client);
        const RECT& natural = pView->m_rcNatural;
        SFrameRect wanted;
        wanted.nLeft = window.left;
        wanted.nTop = window.top;
        wanted.nWidth = (natural.right - natural.left) + ((window.right - window.left) - client.right) + 4;
        wanted.nHeight = (natural.bottom - natural.top) + ((window.bottom - window.top) - client.bottom) + 4;
        m_bStatusBar = (m_wndStatusBar.GetStyle() & WS_VISIBLE) ? 1 : 0;
        m_bToolBar = (m_wndToolBar.GetStyle() & WS_VISIBLE) ? 1 : 0;
        RECT bar;
        if (m_bStatusBar) {
            m_wndStatusBar.GetWindowRect(&bar);
            wanted.nHeight += bar.bottom - bar.top;
        }
        if (m_bToolBar) {
            m_wndToolBar.GetWindowRect(&bar);
            wanted.nHeight += bar.bottom - bar.top;
        }
        if (!(wanted == m_rcLast)) {
            m_rcLast = wanted;
            MoveWindow(wanted.nLeft, wanted.nTop, wanted.nWidth, wanted.nHeight, TRUE);
        }
    } else {
        m_rcLast = SFrameRect();
    }
    CFrameWnd::RecalcLayout(bNotify);
}

// The window's rectangle; for a minimized window the one it has when restored, so that the next
// start does not put the window where a minimized one parks (far off the screen).
RECT CMainFrame::PlacementRect() const {
    RECT rc;
    GetWindowRect(&rc);
    if (!IsIconic(m_hWnd)) return rc;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(m_hWnd, &placement)) return rc;
    rc = placement.rcNormalPosition;   // workspace coordinates: from the work area's corner
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoA(MonitorFromRect(&rc, MONITOR_DEFAULTTOPRIMARY), &monitor))
        OffsetRect(&rc, monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top);
    return rc;
}

void CMainFrame::SavePlacement() {
    RECT rc = PlacementRect();
    theApp.WriteProfileInt(kPosition, "X", rc.left);
    theApp.WriteProfileInt(kPosition, "Y", rc.top);
    theApp.WriteProfileInt(kPosition, "SizeX", rc.right - rc.left);
    theApp.WriteProfileInt(kPosition, "SizeY", rc.bottom - rc.top);
    theApp.WriteProfileInt(kOptions, "Status Bar", m_bStatusBar);
    theApp.WriteProfileInt(kOptions, "Tool Bar", m_bToolBar);
}

void CMainFrame::OnDestroy() {
    CFrameWnd::OnDestroy();
    SavePlacement();
}

LRESULT CMainFrame::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    CSlowTrace trace("frame", nMsg, wParam);
    return CFrameWnd::WindowProc(nMsg, wParam, lParam);
}
