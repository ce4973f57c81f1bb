// CPenrouteApp: start-up order, the idle pass, the application's commands.
#include "PenrouteApp.h"
#include "MainFrame.h"
#include "MainView.h"
#include "PenrouteDoc.h"
#include "SlowTrace.h"
#include "WinspoolPrinter.h"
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
    AddIdleClient(&m_commandLineIdle);   // before the view's spool steps, which it registers
    if (!OnFileNew()) return FALSE;   // frame, view, then the document's new-document step
    if (m_lpCmdLine && *m_lpCmdLine) {
        m_strCmdLine = m_lpCmdLine;
        m_nCmdLineLen = (int)m_strCmdLine.size();
    }
    m_bNewShell = DetectNewShell();
    return TRUE;
}

// Files named on the command line are queued by the first idle pass, which then pauses.
BOOL CCommandLineIdle::OnIdle(LONG) {
    if (theApp.m_nCmdLineLen > 0) theApp.QueueCommandLine();
    return FALSE;
}

BOOL CPenrouteApp::OnIdle(LONG lCount) {
    CSlowTrace trace(lCount == 0 ? "idle-command-state" : "idle-pass", 0, (WPARAM)lCount);
    return CWinApp::OnIdle(lCount);
}

BOOL CPenrouteApp::IsIdleMessage(const MSG* pMsg) {
    return pMsg->message == kSenderNotice ? FALSE : CWinApp::IsIdleMessage(pMsg);
}

int CPenrouteApp::ExitInstance() {
    RemoveIdleClient(&m_commandLineIdle);
    return CWinApp::ExitInstance();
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
        else pCmdUI->SetCheck(nID == ID_PAUSE ? IsPaused() : !IsPaused());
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

int CPenrouteApp::IsPaused() const {
    CMainView* pView = GetMainView();
    return pView ? pView->Engine().IsPaused() : 0;
}

// Pause and Continue both turn the pause over, as the toolbar's two buttons of one state.
void CPenrouteApp::OnPauseContinue() {
    if (CMainView* pView = GetMainView()) pView->Engine().SetPaused(!pView->Engine().IsPaused());
}

std::string CPenrouteApp::GetHelpFilePath() const {
    return (m_strExeDir.empty() ? std::string() : m_strExeDir + "\\") + "Penroute.hlp";
}

void CPenrouteApp::OnHelp() { WinHelp(GetHelpFilePath(), HELP_CONTENTS, 0); }

// The count goes to 0 first: a beep or a message of the intake must not start this again.
void CPenrouteApp::QueueCommandLine() {
    const std::string tail = m_strCmdLine.substr(0, (size_t)m_nCmdLineLen);
    m_nCmdLineLen = 0;
    if (CMainView* pView = GetMainView()) {
        pView->QueueCommandLine(tail);
        pView->Engine().SetPaused(1);
    }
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
