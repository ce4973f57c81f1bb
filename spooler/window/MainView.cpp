// CMainView: creation and destruction order, the form's data exchange, painting, the pause
// indicator and the progress bar, the scan timer and the document's hints. The plotter list is
// in MainViewPlotters.cpp, the intake's roads in MainViewIntake.cpp, the test hook in
// MainViewHook.cpp.
#include "MainView.h"
#include "PenrouteApp.h"
#include "PenrouteDoc.h"
#include "ViewHints.h"
#include "resource.h"
#include <algorithm>
#include <objbase.h>
#include <shellapi.h>

namespace {
const UINT_PTR kScanTimerId = 1;
const UINT kScanPeriodMs = 5000;
}  // namespace

CMainView::CMainView()
    : CFormView(IDD_PENROUTE_FORM),
      m_engine(&m_queue, &m_notices, &m_printer, &m_files, &m_folderWatch),
      m_intake(&m_shell, &m_engine, &m_notices, &m_folderWatch) {}

CMainView::~CMainView() = default;

CPenrouteDoc* CMainView::GetDocument() const {
    return static_cast<CPenrouteDoc*>(CFormView::GetDocument());
}

void CMainView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS, m_wndProgress);
    DDX_Control(pDX, IDC_PLOTTER, m_wndPlotter);
    DDX_Control(pDX, IDC_QUEUE, m_wndQueue);
    DDX_Text(pDX, IDC_FILENAME, m_strFileName);
    DDX_Text(pDX, IDC_PAUSED, m_strPaused);
}

int CMainView::OnCreate(LPCREATESTRUCTA lpcs) {
    GetClientRect(&m_rcNatural);
    if (CFormView::OnCreate(lpcs) == -1) return -1;
    m_shell.m_bComReady = SUCCEEDED(CoInitialize(nullptr));   // shortcut resolving needs it
    m_shell.m_hOwner = m_hWnd;
    LoadDefaultDevice();
    theApp.AddIdleClient(&m_spoolIdle);
    theApp.AddIdleClient(&m_scanIdle);
    m_printer.SetNoticeWindow(m_hWnd);
    DragAcceptFiles(TRUE);
    char flag[8] = "";
    m_bQueueHook = GetEnvironmentVariableA("PENROUTE_TEST_QUEUE", flag, sizeof flag) == 1 && flag[0] == '1';
    return 0;
}

void CMainView::OnDestroy() {
    theApp.RemoveIdleClient(&m_spoolIdle);
    theApp.RemoveIdleClient(&m_scanIdle);
    CFormView::OnDestroy();
    if (m_shell.m_bComReady) CoUninitialize();
    m_shell.m_bComReady = false;
    SaveDefaultDevice();
    if (CPenrouteDoc* pDoc = GetDocument()) pDoc->SaveSettings();
    StopScanTimer();
}

void CMainView::ShowPaused(int bPaused) {
    m_strPaused = bPaused ? AfxLoadString(IDS_PAUSED) : std::string();
    SetDlgItemText(IDC_PAUSED, m_strPaused);
}

void CMainView::ShowFileName(const std::string& name) {
    m_strFileName = name;
    SetDlgItemText(IDC_FILENAME, m_strFileName);
}

// The options as the document has them now; a log that failed to open is told by the next step.
void CMainView::TakeOptions() {
    CPenrouteDoc* pDoc = GetDocument();
    if (!pDoc) return;
    m_engine.SetOptions(*pDoc);
    if (pDoc->m_bLogFailed) m_engine.TellLogFailure();
    pDoc->m_bLogFailed = 0;
}

void CMainView::OnUpdate(CView* pSender, LPARAM lHint) {
    switch (lHint) {
    case kHintStartScanTimer: StartScanTimer(); break;
    case kHintSuspendScanTimer:
        m_bScanSuspended = IsScanTimerRunning();
        StopScanTimer();
        break;
    case kHintResumeScanTimer:
        if (m_bScanSuspended) StartScanTimer();
        m_bScanSuspended = 0;
        break;
    case kHintOptionsChanged: TakeOptions(); break;
    case kHintEndJob: m_engine.SpoolStep(1); break;
    default: CFormView::OnUpdate(pSender, lHint);
    }
}

// Delete (101) is the view's: it works on the queue's selection.
bool CMainView::OnCmdMsg(UINT nID, CCmdUI* pCmdUI) {
    if (nID == ID_FILE_OPEN) {
        if (!pCmdUI) OnFileOpen();
        return true;
    }
    if (nID != ID_EDIT_DELETE) return CFormView::OnCmdMsg(nID, pCmdUI);
    if (pCmdUI) pCmdUI->Enable(HasSelection());
    else m_engine.DeleteSelected();
    return true;
}

void CMainView::StartScanTimer() {
    if (m_nTimer != 0) return;
    m_nTimer = SetTimer(kScanTimerId, kScanPeriodMs);
}

void CMainView::StopScanTimer() {
    if (m_nTimer == 0) return;
    KillTimer(m_nTimer);
    m_nTimer = 0;
}

void CMainView::OnDraw(HDC hDC) {
    if (!m_bRectsReady) {
        m_wndProgress.GetWindowRect(&m_rcProgress);
        ScreenToClient(&m_rcProgress);
        RefreshDeviceList();
        m_bRectsReady = 1;
    }
    if (m_engine.m_bSpooling) DrawProgress(hDC);
}

// The right edge of the sent part: it grows from the left.
int CMainView::ProgressRight() const {
    const long long nSize = m_engine.m_nSize;
    if (nSize <= 0) return m_rcProgress.left;
    int width = m_rcProgress.right - m_rcProgress.left;
    int unsent = (int)((double)width * (double)m_engine.m_nRemaining / (double)nSize);
    return m_rcProgress.right - unsent;
}

// Nothing is drawn for an empty file.
void CMainView::DrawProgress(HDC hDC) {
    if (m_engine.m_nSize <= 0) return;
    RECT done = m_rcProgress;
    done.right = ProgressRight();
    FillRect(hDC, &done, (HBRUSH)GetStockObject(GRAY_BRUSH));
}

// After a chunk only the strip the bar grew by is invalidated: a chunk that moves the bar by
// less than a pixel asks no repaint, so a long file costs at most one paint per pixel.
void CMainView::InvalidateProgress(int bErase) {
    if (bErase) {
        InvalidateRect(&m_rcProgress, TRUE);
        m_nPaintedRight = m_rcProgress.left;
        return;
    }
    RECT grown = m_rcProgress;
    grown.left = std::max<LONG>(m_nPaintedRight, m_rcProgress.left);
    grown.right = ProgressRight();
    if (grown.right <= grown.left) return;
    InvalidateRect(&grown, FALSE);
    m_nPaintedRight = grown.right;
}

int CMainView::HasSelection() const {
    return m_wndQueue.m_hWnd && m_wndQueue.GetSelCount() > 0 ? 1 : 0;
}

BOOL CMainView::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_PLOTTER && lParam != 0) {
        switch (HIWORD(wParam)) {
        case CBN_DROPDOWN: RefreshDeviceList(); return TRUE;
        case CBN_SELENDOK: OnDeviceSelected(); return TRUE;
        default: return FALSE;
        }
    }
    return CFormView::OnCommand(wParam, lParam);
}
