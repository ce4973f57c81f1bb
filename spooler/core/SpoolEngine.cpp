// The spool engine's steps. One call does at most one of: take a file and open its job, send
// one chunk, end the job.
#include "SpoolEngine.h"
#include "resource.h"
#include <new>

CSpoolEngine::CSpoolEngine(CQueueList* pQueue, CSpoolNotices* pNotices, CPrintSeam* pPrinter, CFileSeam* pFiles,
                           CFolderWatch* pWatch)
    : m_pQueue(pQueue), m_pNotices(pNotices), m_pPrinter(pPrinter), m_pFiles(pFiles), m_pWatch(pWatch) {}

// At exit the seam finishes in the background what is left of the job: an end asked for, or
// (for a document still starting or open) its abort and end.
CSpoolEngine::~CSpoolEngine() {
    if (m_hPrinter) {
        if (!m_bStarting && !m_bEnding) {
            m_pPrinter->Abort(m_hPrinter);
            m_pPrinter->BeginEndDoc(m_hPrinter);
        }
        m_pPrinter->Close(m_hPrinter);
    }
    CloseFile();
}

void CSpoolEngine::SetPaused(int bPaused) {
    bPaused = bPaused ? 1 : 0;
    if (bPaused == m_bPaused) return;
    m_bPaused = bPaused;
    m_pNotices->ShowPaused(m_bPaused);
}

// Queue ---------------------------------------------------------------------------------------

void CSpoolEngine::AppendToQueue(const std::string& directory, const std::string& name) {
    if (m_pQueue->Count() == 0) {
        m_pQueue->Clear();
        m_arrDirs.clear();
    }
    size_t i = 0;
    while (i < m_arrDirs.size() && m_arrDirs[i] != directory) ++i;
    const bool bNewDir = i == m_arrDirs.size();
    if (bNewDir) m_arrDirs.push_back(directory);
    int nEntry = m_pQueue->Add(name);
    if (nEntry >= 0 && !m_pQueue->SetData(nEntry, i)) {
        m_pQueue->Remove(nEntry);
        nEntry = -1;
    }
    if (nEntry < 0 && bNewDir) m_arrDirs.pop_back();   // not queued: the table as it was
    UpdateQueueState();
}

int CSpoolEngine::TakeFirstQueued() {
    if (m_pQueue->Count() <= 0) return 0;
    std::string name;
    if (!m_pQueue->Text(0, &name)) return 0;
    m_strFileName = name;
    m_pNotices->ShowFileName(m_strFileName);
    size_t nDir = 0;
    if (!m_pQueue->Data(0, &nDir) || nDir >= m_arrDirs.size()) return 0;
    const std::string& dir = m_arrDirs[nDir];
    m_strPath = dir.empty() || dir.back() == '\\' ? dir + name : dir + "\\" + name;
    return 1;
}

void CSpoolEngine::RemoveFirstQueued() {
    m_strFileName.clear();
    m_pNotices->ShowFileName(m_strFileName);
    m_pQueue->Remove(0);
    UpdateQueueState();
}

void CSpoolEngine::UpdateQueueState() {
    int count = m_pQueue->Count();
    if (count >= 0) m_pNotices->ShowQueueState(count > 0 ? 1 : 0);
}

// Entry 0 while it is being sent goes only after a confirmation, by ending its job.
void CSpoolEngine::DeleteSelected() {
    for (int i = m_pQueue->Count() - 1; i >= 0; --i) {
        if (!m_pQueue->IsSelected(i)) continue;
        if (i != 0 || !m_bSpooling) {
            m_pQueue->Remove(i);
            if (i == 0) {   // it may be shown as the current file (a reported failure)
                m_strFileName.clear();
                m_pNotices->ShowFileName(m_strFileName);
            }
        } else if (m_pNotices->Confirm(IDS_CONFIRM_DELETE_SPOOLING)) {
            SpoolStep(1);
        }
    }
    UpdateQueueState();
}

// Steps ---------------------------------------------------------------------------------------

int CSpoolEngine::SpoolStep(int bStop) {
    if (m_bLogFailed) {
        m_bLogFailed = 0;
        std::string text;
        m_pNotices->LoadText(IDS_CANT_OPEN_LOG, &text);
        m_pNotices->ShowMessage(text);
    }
    const uint32_t nWaitMs = bStop ? kStopWaitMs : 0;   // only the stop itself waits, and not for ever
    if (bStop && m_bSpooling) m_bStopAsked = 1;
    bStop = bStop || m_bStopAsked;
    if (m_bPaused && !bStop) return 0;
    if (m_bStarting) return FinishStart(nWaitMs, bStop);
    if (m_bEnding) return FinishJob(nWaitMs);
    if (m_bSpooling) {
        switch (SendChunk(bStop)) {
        case kChunkSent: return 1;
        case kChunkWait: return 0;   // the seam's notice comes when it has room
        default: return EndJob(bStop, nWaitMs);
        }
    }
    if (bStop) return 0;   // nothing to cancel
    return StartFile();
}

int CSpoolEngine::StartFile() {
    if (!TakeFirstQueued()) return 0;
    std::string label;
    m_pNotices->LoadText(IDS_LOG_SPOOLING, &label);
    Log(label + " " + m_strPath);

    switch (m_pFiles->Open(m_strPath, &m_hFile)) {
    case kFileOpened: break;
    case kFileHeld: m_hFile = nullptr; return 0;   // silently, again at a later step
    default:   // a report that dropped the entry leaves the next one to go at once
        m_hFile = nullptr;
        return ReportSpoolError(IDS_CANT_OPEN_FILE, m_strPath);
    }
    long long nSize = 0;
    const int bSized = m_pFiles->Size(m_hFile, &nSize);
    m_nSize = m_nRemaining = bSized ? nSize : 0;
    if (!bSized || nSize < 0 || nSize > kMaxSpoolFileSize) {   // 32-bit counts end below 2 GiB
        CloseFile();
        return ReportSpoolError(IDS_CANT_OPEN_FILE, m_strPath);
    }
    m_bStamped = m_pFiles->Stamp(m_hFile, &m_stampAtStart);
    LogPlotter();
    if (!BeginJob()) return StartFailed(0);
    m_bSpooling = m_bStarting = 1;
    return FinishStart(0, 0);
}

// A start that failed takes the road of one that failed at once; a job that started while a
// stop waited for it ends at once, empty.
int CSpoolEngine::FinishStart(uint32_t nWaitMs, int bStop) {
    int bStarted = 0;
    if (!m_pPrinter->StartDone(m_hPrinter, nWaitMs, &bStarted)) return 0;
    m_bStarting = 0;
    if (bStarted) {
        m_bJobFailed = 0;
        return bStop ? EndJob(1, nWaitMs) : 1;
    }
    m_pPrinter->Close(m_hPrinter);
    m_hPrinter = nullptr;
    m_pBuffer.reset();
    m_bSpooling = m_bStopAsked = 0;
    return StartFailed(bStop);
}

// The selected plotter is either still offered (the failure lies elsewhere) or gone; with none
// offered at all the refresh has emptied the selection, and the user is told so. A stop the
// user asked for leaves the queue as asked, whatever the report does.
int CSpoolEngine::StartFailed(int bStop) {
    int bRemoved;
    if (m_pNotices->RecheckPlotter())
        bRemoved = ReportSpoolError(IDS_OPEN_ERROR, m_strPath);
    else
        bRemoved = ReportSpoolError(m_plotter.strDevice.empty() ? IDS_NO_PLOTTER : IDS_DRIVER_DAMAGED, std::string());
    if (!bRemoved && bStop) RemoveFirstQueued();
    CloseFile();
    return 1;
}

void CSpoolEngine::LogPlotter() {
    std::string label;
    const std::pair<unsigned, const std::string*> lines[] = {{IDS_LOG_DRIVER, &m_plotter.strDriver},
                                                             {IDS_LOG_DEVICE, &m_plotter.strDevice},
                                                             {IDS_LOG_PORT, &m_plotter.strPort}};
    for (const auto& line : lines) {
        m_pNotices->LoadText(line.first, &label);
        Log("  " + label + " " + *line.second);
    }
}

// The printer name is never cut: one that does not fit the field is a failed start.
int CSpoolEngine::BeginJob() {
    std::string jobName;
    const std::string& device = m_plotter.strDevice;
    if (!m_pNotices->LoadText(IDS_JOB_NAME, &jobName)) return 0;
    jobName += m_strFileName;
    if (jobName.size() > kMaxDocField) jobName.resize(kMaxDocField);
    if (device.empty() || device.size() > kMaxDocField) return 0;
    m_pBuffer.reset(new (std::nothrow) char[kSpoolBufferSize]);
    if (!m_pBuffer) return 0;
    m_nChunkReady = 0;
    SpoolHandle hJob = nullptr;
    if (!m_pPrinter->BeginJob(device, jobName, &hJob) || !hJob) {
        m_pBuffer.reset();
        return 0;
    }
    m_hPrinter = hJob;
    return 1;
}

// A chunk the seam had no room for stays in the buffer and is offered again, not read again.
CSpoolEngine::EChunk CSpoolEngine::SendChunk(int bStop) {
    if (bStop || m_nRemaining <= 0) return kChunkLast;
    const uint32_t n = m_nRemaining < kSpoolChunk ? (uint32_t)m_nRemaining : kSpoolChunk;
    if (!m_nChunkReady) {
        uint32_t got = 0;
        if (!m_pFiles->Read(m_hFile, m_pBuffer.get(), n, &got) || got != n) m_bJobFailed = 1;
        m_nChunkReady = n;
    }
    if (!m_bJobFailed) {
        const EPrintWrite result = m_pPrinter->Write(m_hPrinter, m_pBuffer.get(), n);
        if (result == kWriteFull) return kChunkWait;
        if (result == kWriteFailed) m_bJobFailed = 1;
    }
    m_nChunkReady = 0;
    m_nRemaining -= n;
    m_pNotices->ShowProgress(0);
    return !m_bJobFailed && m_nRemaining > 0 ? kChunkSent : kChunkLast;
}

// The document is ended before anything is decided: only a job the print system took whole
// counts as sent, and only then is its file deleted. The end may take a while (FinishJob).
int CSpoolEngine::EndJob(int bStop, uint32_t nWaitMs) {
    CloseFile();
    m_nChunkReady = 0;   // a stop drops a chunk the seam had no room for
    if (m_bJobFailed) m_pPrinter->Abort(m_hPrinter);
    m_pPrinter->BeginEndDoc(m_hPrinter);
    m_bEnding = 1;
    m_bEndStop = bStop;
    return FinishJob(nWaitMs);
}

// While the end goes on there is nothing to do (0: the seam's notice brings the next step);
// then the job's outcome: delete, remove, pause, report, log.
int CSpoolEngine::FinishJob(uint32_t nWaitMs) {
    int bEnded = 0;
    if (!m_pPrinter->EndDocDone(m_hPrinter, nWaitMs, &bEnded)) return 0;
    const int bStop = m_bEndStop;
    const int bFailed = m_bJobFailed || !bEnded;
    m_pPrinter->Close(m_hPrinter);
    m_hPrinter = nullptr;
    m_pBuffer.reset();
    m_bSpooling = m_bEnding = m_bEndStop = m_bStopAsked = 0;
    m_bJobFailed = 0;

    const int bComplete = !bFailed && !bStop && m_nRemaining == 0;
    int bRemoved = 0;
    if (bComplete && m_options.m_bDeleteFiles) bRemoved = !DeleteSentFile();
    if (!bFailed && !bRemoved) RemoveFirstQueued();
    m_pNotices->ShowProgress(1);
    if (m_options.m_bPauseBetween) SetPaused(1);
    if (bFailed) {
        // A stopped job leaves the queue as the user asked, whatever the report does.
        if (!ReportSpoolError(IDS_SPOOL_ERROR, m_strPath) && bStop) RemoveFirstQueued();
        return 1;
    }
    if (bComplete) {
        std::string text;
        m_pNotices->LoadText(IDS_LOG_SPOOLED, &text);
        Log(text);
    }
    return 1;
}

// Only the file as it was sent goes: one that a writer changed meanwhile stays for the next
// scan, and one that can't be deleted is remembered, so that the scan sends it once.
int CSpoolEngine::DeleteSentFile() {
    SFileStamp now;
    if (!m_bStamped || !m_pFiles->StampOf(m_strPath, &now) || now != m_stampAtStart) {
        LogPath(IDS_FILE_CHANGED);
        return 1;
    }
    const int bDeleted = m_pFiles->Delete(m_strPath);
    ForgetShortcutOf(m_strPath, bDeleted);
    if (bDeleted) return 1;
    const int bRemoved = ReportSpoolError(IDS_DELETE_ERROR, m_strPath);
    if (m_pWatch && m_pWatch->Keep(m_strPath, m_stampAtStart)) LogPath(IDS_FILE_KEPT);
    return bRemoved ? 0 : 1;
}

// The shortcut goes only with its target, once that was sent and is gone.
void CSpoolEngine::ForgetShortcutOf(const std::string& target, int bTargetDeleted) {
    if (!m_pWatch) return;
    const std::string shortcut = m_pWatch->TakeShortcut(target);
    if (bTargetDeleted && !shortcut.empty()) m_pFiles->Delete(shortcut);
}

void CSpoolEngine::Log(const std::string& text) {
    if (m_options.m_bLog) m_pNotices->WriteLog(text);
}

void CSpoolEngine::LogPath(unsigned nID) {
    std::string text;
    if (m_pNotices->LoadText(nID, &text)) Log(text + ": " + m_strPath + ".");
}

void CSpoolEngine::CloseFile() {
    if (m_hFile == nullptr) return;
    m_pFiles->Close(m_hFile);
    m_hFile = nullptr;
}

int CSpoolEngine::ReportSpoolError(unsigned nID, const std::string& detail) {
    std::string text;
    if (!m_pNotices->LoadText(nID, &text)) {
        SetPaused(1);
        return 0;
    }
    if (!detail.empty()) text += ": " + detail;
    if (text.empty() || text.back() != '.') text += ".";
    if (m_options.m_bLog) {
        m_pNotices->WriteLog("Error: " + text);
        RemoveFirstQueued();
        return 1;
    }
    std::string suspended;
    if (m_pNotices->LoadText(IDS_SPOOLING_SUSPENDED, &suspended)) text += " " + suspended;
    m_pNotices->ShowMessage(text);
    SetPaused(1);
    return 0;
}
