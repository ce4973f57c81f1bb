// CPenrouteDoc: the new-document and close steps, the options, the settings command and the
// log.
#include "PenrouteDoc.h"
#include "ActivityLog.h"
#include "SettingsDlg.h"
#include "ViewHints.h"
#include "resource.h"

namespace {
const char kRunSeparator[] = "-----";
}  // namespace

CPenrouteDoc::CPenrouteDoc() = default;

CPenrouteDoc::~CPenrouteDoc() { CloseLog(); }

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
    if (m_bSourceDir) UpdateAllViews(nullptr, kHintStartScanTimer);
    CloseLog();
    m_szStartDir = GetStartDirectory();
    m_bLogFailed = 0;
    if (m_bLog) OpenLog();
    WriteLog(AfxLoadString(IDS_LOG_LAUNCHED));
    UpdateAllViews(nullptr, kHintOptionsChanged);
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
    UpdateAllViews(nullptr, kHintEndJob);   // ends an open job; nothing when none is open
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

// The dialog runs with the scan timer stopped; the view restarts it afterwards if it ran (only
// restarted, never started here: a newly switched-on directory waits for the next run).
void CPenrouteDoc::OnSettings() {
    UpdateAllViews(nullptr, kHintSuspendScanTimer);
    SSettingsOutcome outcome = RunSettingsDialog();
    if (outcome.bConfirmed) {
        for (const std::string& line : outcome.arrLogLines) WriteLog(line);
        m_bLog = outcome.bLogWanted;
        if (!m_bLog) CloseLog();
    }
    UpdateAllViews(nullptr, kHintOptionsChanged);
    UpdateAllViews(nullptr, kHintResumeScanTimer);
}

SSettingsOutcome CPenrouteDoc::RunSettingsDialog() {
    SSettingsOutcome outcome;
    CSettingsDlg dlg(AfxGetMainWnd());
    dlg.m_bOtherFiles = m_bOtherFiles;
    dlg.m_bDeleteFiles = m_bDeleteFiles;
    dlg.m_bPauseBetween = m_bPauseBetween;
    dlg.m_bSourceDir = m_bSourceDir;
    dlg.m_strSourcePath = m_strSourcePath;
    dlg.m_bDisableLog = !m_bLog;
    dlg.m_strStartDir = m_szStartDir;
    if (dlg.DoModal() != IDOK) return outcome;

    outcome.bConfirmed = 1;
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
    outcome.bLogWanted = bWanted;
    outcome.arrLogLines = SettingsBlock(bWanted);
    return outcome;
}

std::vector<std::string> CPenrouteDoc::SettingsBlock(int bLogWanted) const {
    const std::string on = AfxLoadString(IDS_ON), off = AfxLoadString(IDS_OFF);
    auto option = [](UINT nLabel, const std::string& value) {
        return "  " + AfxLoadString(nLabel) + " " + value;
    };
    return {AfxLoadString(IDS_LOG_SETTINGS),
            option(IDS_LOG_SHOW_ALL, m_bOtherFiles ? on : off),
            option(IDS_LOG_DELETE_SPOOLED, m_bDeleteFiles ? on : off),
            option(IDS_LOG_PAUSE_EACH, m_bPauseBetween ? on : off),
            option(IDS_LOG_SOURCE_DIR, m_strSourcePath),
            option(IDS_LOG_LOGGING, bLogWanted ? on : off)};
}
