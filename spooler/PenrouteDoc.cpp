// CPenrouteDoc: the new-document and close steps, the options, the settings command and the
// log.
#include "PenrouteDoc.h"
#include "ActivityLog.h"
#include "MainView.h"
#include "SettingsDlg.h"
#include "resource.h"

namespace {
const char kRunSeparator[] = "-----";
}  // namespace

CPenrouteDoc::CPenrouteDoc() = default;

CPenrouteDoc::~CPenrouteDoc() { CloseLog(); }

CMainView* CPenrouteDoc::GetView() const { return dynamic_cast<CMainView*>(GetFirstView()); }

std::string CPenrouteDoc::GetProfilePath() {
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->m_strProfileName : std::string();
}

void CPenrouteDoc::LoadSettings() { LoadSpoolOptions(GetProfilePath(), this); }

void CPenrouteDoc::SaveSettings() { SaveSpoolOptions(GetProfilePath(), *this); }

std::string CPenrouteDoc::GetSourceDirectory() const {
    return ResolveSourcePath(m_strSourcePath, m_szStartDir);
}

BOOL CPenrouteDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    LoadSettings();
    SetTitle("");
    SetModifiedFlag(FALSE);
    if (m_bSourceDir)
        if (CMainView* pView = GetView()) pView->StartScanTimer();
    CloseLog();
    m_szStartDir = GetStartDirectory();
    m_bLogFailed = 0;
    if (m_bLog) OpenLog();
    WriteLog(AfxLoadString(IDS_LOG_LAUNCHED));
    return TRUE;
}

void CPenrouteDoc::OnCloseDocument() {
    WriteLog(AfxLoadString(IDS_LOG_EXITING));
    WriteLog(kRunSeparator);
    CloseLog();
    CDocument::OnCloseDocument();   // destroys the frame and the view, then this object
}

// The queue is not kept: closing with files queued asks first, and ends an open job.
BOOL CPenrouteDoc::SaveModified() {
    if (!IsModified()) return TRUE;
    if (AfxMessageBox(IDS_CONFIRM_STOP, MB_OKCANCEL) != IDOK) return FALSE;
    if (CMainView* pView = GetView()) pView->SpoolStep(1);
    return TRUE;
}

bool CPenrouteDoc::OnCmdMsg(UINT nID, CCmdUI* pCmdUI) {
    if (nID == ID_OPTIONS_SETTINGS) {
        if (!pCmdUI) OnSettings();
        return true;
    }
    return CDocument::OnCmdMsg(nID, pCmdUI);
}

// Log ----------------------------------------------------------------------------------------

void CPenrouteDoc::OpenLog() {
    if (!m_bLog || m_hLog != INVALID_HANDLE_VALUE) return;
    std::string name;
    if (AfxLoadString(IDS_LOG_FILE_NAME, &name) && !name.empty()) {
        m_hLog = OpenLogFile(LogFilePath(m_szStartDir, name));
        if (m_hLog != INVALID_HANDLE_VALUE) return;
    }
    // Logging goes off (and stays off, as it is saved so); the next spool step tells the user.
    m_bLog = 0;
    m_bLogFailed = 1;
}

void CPenrouteDoc::CloseLog() {
    if (m_hLog == INVALID_HANDLE_VALUE) return;
    CloseHandle(m_hLog);
    m_hLog = INVALID_HANDLE_VALUE;
}

void CPenrouteDoc::WriteLog(const std::string& text) {
    if (!m_bLog) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    AppendLogLine(m_hLog, FormatLogLine(FormatLogStamp(now), text));
}

// Settings command -------------------------------------------------------------------------

void CPenrouteDoc::OnSettings() {
    CSettingsDlg dlg(AfxGetMainWnd());
    dlg.m_bOtherFiles = m_bOtherFiles;
    dlg.m_bDeleteFiles = m_bDeleteFiles;
    dlg.m_bPauseBetween = m_bPauseBetween;
    dlg.m_bSourceDir = m_bSourceDir;
    dlg.m_strSourcePath = m_strSourcePath;
    dlg.m_bDisableLog = !m_bLog;
    dlg.m_strStartDir = m_szStartDir;

    CMainView* pView = GetView();
    const int bTimerRan = pView && pView->IsScanTimerRunning();
    if (bTimerRan) pView->StopScanTimer();

    if (dlg.DoModal() == IDOK) {
        m_bOtherFiles = dlg.m_bOtherFiles;
        m_bDeleteFiles = dlg.m_bDeleteFiles;
        m_bPauseBetween = dlg.m_bPauseBetween;
        m_bSourceDir = dlg.m_bSourceDir;
        m_strSourcePath = dlg.m_strSourcePath;
        int bWanted = !dlg.m_bDisableLog;
        if (m_bLog || bWanted) {
            m_bLog = 1;   // for the moment: the new settings are logged even when logging goes off
            OpenLog();
            if (!m_bLog) bWanted = 0;
        }
        WriteSettingsBlock(bWanted);
        m_bLog = bWanted;
        if (!bWanted) CloseLog();
    }
    // Only restarted, never started here: a newly switched-on directory waits for the next run.
    if (bTimerRan && pView) pView->StartScanTimer();
}

void CPenrouteDoc::WriteSettingsBlock(int bLogWanted) {
    const std::string on = AfxLoadString(IDS_ON), off = AfxLoadString(IDS_OFF);
    auto option = [](UINT nLabel, const std::string& value) {
        return "  " + AfxLoadString(nLabel) + " " + value;
    };
    WriteLog(AfxLoadString(IDS_LOG_SETTINGS));
    WriteLog(option(IDS_LOG_SHOW_ALL, m_bOtherFiles ? on : off));
    WriteLog(option(IDS_LOG_DELETE_SPOOLED, m_bDeleteFiles ? on : off));
    WriteLog(option(IDS_LOG_PAUSE_EACH, m_bPauseBetween ? on : off));
    WriteLog(option(IDS_LOG_SOURCE_DIR, m_strSourcePath));
    WriteLog(option(IDS_LOG_LOGGING, bLogWanted ? on : off));
}
