// CPenrouteApp: start-up order, the idle pass, the application's commands.
#include "PenrouteApp.h"
#include "MainFrame.h"
#include "MainView.h"
#include "PenrouteDoc.h"
#include "ViewHints.h"
#include "resource.h"

CPenrouteApp theApp;

CPenrouteApp::CPenrouteApp() = default;

int DetectNewShell() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) return 0;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) return info.dwMajorVersion >= 4 ? 1 : 0;
    return info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? 1 : 0;
}

BOOL CPenrouteApp::InitInstance() {
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    AddDocTemplate(CSingleDocTemplate::Make<CPenrouteDoc, CMainFrame, CMainView>(IDR_MAINFRAME));
    if (!OnFileNew()) return FALSE;   // frame, view, then the document's new-document step
    if (m_lpCmdLine && *m_lpCmdLine) {
        m_strCmdLine = m_lpCmdLine;
        m_nCmdLineLen = (int)m_strCmdLine.size();
    }
    m_bPaused = 0;
    m_bNewShell = DetectNewShell();
    return TRUE;
}

BOOL CPenrouteApp::OnIdle(LONG lCount) {
    if (CWinApp::OnIdle(lCount)) return TRUE;   // the framework's own idle work first
    if (m_nCmdLineLen > 0) QueueCommandLine();
    CMainView* pView = GetMainView();
    return pView ? SpoolForAWhile(pView) : FALSE;
}

// Steps follow each other for up to a slice of time before the loop looks for messages again:
// looking costs a round trip to the window system, which would otherwise cost more than a
// chunk. The window still answers within the slice.
BOOL CPenrouteApp::SpoolForAWhile(CMainView* pView) {
    LARGE_INTEGER freq, start, now;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&start);
    const LONGLONG slice = freq.QuadPart * kSpoolSliceMs / 1000;
    for (;;) {
        if (!pView->SpoolStep(0)) return FALSE;
        QueryPerformanceCounter(&now);
        if (now.QuadPart - start.QuadPart >= slice) return TRUE;
        if (!GetMainView()) return FALSE;   // a report's message box let the program end
    }
}

CMainView* CPenrouteApp::GetMainView() const {
    auto* pTemplate = dynamic_cast<CSingleDocTemplate*>(GetFirstDocTemplate());
    CDocument* pDoc = pTemplate ? pTemplate->GetDocument() : nullptr;
    return pDoc ? dynamic_cast<CMainView*>(pDoc->GetFirstView()) : nullptr;
}

bool CPenrouteApp::OnCmdMsg(UINT nID, CCmdUI* pCmdUI) {
    switch (nID) {
    case ID_PAUSE:
    case ID_CONTINUE:
        if (!pCmdUI) OnPauseContinue();
        else pCmdUI->SetCheck(nID == ID_PAUSE ? m_bPaused : !m_bPaused);
        return true;
    case ID_HELP_PENROUTE:
        if (!pCmdUI) OnHelp();
        return true;
    case ID_APP_ABOUT:
        if (!pCmdUI) OnAbout();
        return true;
    default:
        return CWinApp::OnCmdMsg(nID, pCmdUI);
    }
}

void CPenrouteApp::OnPauseContinue() {
    m_bPaused = !m_bPaused;
    auto* pTemplate = dynamic_cast<CSingleDocTemplate*>(GetFirstDocTemplate());
    if (CDocument* pDoc = pTemplate ? pTemplate->GetDocument() : nullptr)
        pDoc->UpdateAllViews(nullptr, kHintPauseChanged);
}

void CPenrouteApp::RequestPause() {
    if (m_bPaused || !m_pMainWnd) return;
    m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PAUSE, 0), 0);
}

std::string CPenrouteApp::GetHelpFilePath() const {
    return (m_strExeDir.empty() ? std::string() : m_strExeDir + "\\") + "Penroute.hlp";
}

void CPenrouteApp::OnHelp() { WinHelp(GetHelpFilePath(), HELP_CONTENTS, 0); }

// The count goes to 0 first: a beep or a message of the intake must not start this again.
void CPenrouteApp::QueueCommandLine() {
    const std::string tail = m_strCmdLine.substr(0, (size_t)m_nCmdLineLen);
    m_nCmdLineLen = 0;
    if (CMainView* pView = GetMainView()) pView->QueueCommandLine(tail);
    RequestPause();
}

namespace {
class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetDlgItemText(IDC_ABOUT_TEXT, AfxLoadString(IDS_ABOUT_TEXT));
        return TRUE;
    }
};
}  // namespace

void CPenrouteApp::OnAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}
