// The spool engine's steps. One call does at most one of: take a file and open its job, send
// one chunk, end the job.
#include "SpoolEngine.h"
#include "resource.h"
#include <new>

CSpoolEngine::CSpoolEngine(CSpoolHost* pHost, CPrintSeam* pPrinter, CFileSeam* pFiles)
    : m_pHost(pHost), m_pPrinter(pPrinter), m_pFiles(pFiles) {}

CSpoolEngine::~CSpoolEngine() {
    if (m_hPrinter) {
        int bEnded = 0;
        if (!m_bEnding) {
            m_pPrinter->Abort(m_hPrinter);
            m_pPrinter->BeginEndDoc(m_hPrinter);
        }
        m_pPrinter->EndDocDone(m_hPrinter, kWaitForever, &bEnded);
        m_pPrinter->Close(m_hPrinter);
    }
    CloseFile();
}

// Queue ---------------------------------------------------------------------------------------

void CSpoolEngine::AppendToQueue(const std::string& directory, const std::string& name) {
    if (m_pHost->GetQueueCount() == 0) {
        m_pHost->ResetQueue();
        m_arrDirs.clear();
    }
    size_t i = 0;
    while (i < m_arrDirs.size() && m_arrDirs[i] != directory) ++i;
    const bool bNewDir = i == m_arrDirs.size();
    if (bNewDir) m_arrDirs.push_back(directory);
    int nEntry = m_pHost->AddQueueEntry(name);
    if (nEntry >= 0 && !m_pHost->SetQueueData(nEntry, i)) {
        m_pHost->DeleteQueueEntry(nEntry);
        nEntry = -1;
    }
    if (nEntry < 0 && bNewDir) m_arrDirs.pop_back();   // not queued: the table as it was
    UpdateQueueState();
}

int CSpoolEngine::TakeFirstQueued() {
    if (m_pHost->GetQueueCount() <= 0) return 0;
    std::string name;
    if (m_pHost->GetQueueText(0, &name) < 0) return 0;
    m_strFileName = name;
    m_pHost->ShowFileName(m_strFileName);
    size_t nDir = 0;
    if (!m_pHost->GetQueueData(0, &nDir) || nDir >= m_arrDirs.size()) return 0;
    const std::string& dir = m_arrDirs[nDir];
    m_strPath = dir.empty() || dir.back() == '\\' ? dir + name : dir + "\\" + name;
    return 1;
}

void CSpoolEngine::RemoveFirstQueued() {
    m_strFileName.clear();
    m_pHost->ShowFileName(m_strFileName);
    m_pHost->DeleteQueueEntry(0);
    UpdateQueueState();
}

void CSpoolEngine::UpdateQueueState() {
    int count = m_pHost->GetQueueCount();
    if (count >= 0) m_pHost->SetQueueModified(count > 0 ? 1 : 0);
}

// Entry 0 while it is being sent goes only after a confirmation, by ending its job.
void CSpoolEngine::DeleteSelected() {
    for (int i = m_pHost->GetQueueCount() - 1; i >= 0; --i) {
        if (!m_pHost->IsQueueEntrySelected(i)) continue;
        if (i != 0 || !m_bSpooling) {
            m_pHost->DeleteQueueEntry(i);
            if (i == 0) {   // it may be shown as the current file (a reported failure)
                m_strFileName.clear();
                m_pHost->ShowFileName(m_strFileName);
            }
        } else if (m_pHost->Confirm(IDS_CONFIRM_DELETE_SPOOLING)) {
            SpoolStep(1);
        }
    }
    UpdateQueueState();
}

// Steps ---------------------------------------------------------------------------------------

int CSpoolEngine::SpoolStep(int bStop) {
    if (m_pHost->TakeLogFailure()) {
        std::string text;
        m_pHost->LoadText(IDS_CANT_OPEN_LOG, &text);
        m_pHost->ShowMessage(text);
    }
    if (m_pHost->IsPaused() && !bStop) return 0;
    if (m_bEnding) return FinishJob(bStop ? kWaitForever : 0);   // a stop waits for the end
    if (m_bSpooling) return SendChunk(bStop) ? 1 : EndJob(bStop);
    if (bStop) return 0;   // nothing to cancel
    return StartFile();
}

int CSpoolEngine::StartFile() {
    if (!TakeFirstQueued()) return 0;
    std::string label;
    m_pHost->LoadText(IDS_LOG_SPOOLING, &label);
    m_pHost->WriteLog(label + " " + m_strPath);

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
    if (StartJob()) {
        m_bSpooling = 1;
        m_bJobFailed = 0;
        return 1;
    }
    // The selected plotter is either still offered (the failure lies elsewhere) or gone; with
    // none offered at all the refresh has emptied the selection, and the user is told so.
    if (m_pHost->CheckPlotter()) {
        ReportSpoolError(IDS_OPEN_ERROR, m_strPath);
    } else {
        std::string driver, device, port;
        m_pHost->GetPlotter(&driver, &device, &port);
        ReportSpoolError(device.empty() ? IDS_NO_PLOTTER : IDS_DRIVER_DAMAGED, std::string());
    }
    CloseFile();
    return 1;
}

void CSpoolEngine::LogPlotter() {
    std::string driver, device, port, label;
    m_pHost->GetPlotter(&driver, &device, &port);
    const std::pair<unsigned, const std::string*> lines[] = {
        {IDS_LOG_DRIVER, &driver}, {IDS_LOG_DEVICE, &device}, {IDS_LOG_PORT, &port}};
    for (const auto& line : lines) {
        m_pHost->LoadText(line.first, &label);
        m_pHost->WriteLog("  " + label + " " + *line.second);
    }
}

// The printer name is never cut: one that does not fit the field is a failed start.
int CSpoolEngine::StartJob() {
    std::string jobName, driver, device, port;
    m_pHost->GetPlotter(&driver, &device, &port);
    if (!m_pHost->LoadText(IDS_JOB_NAME, &jobName)) return 0;
    jobName += m_strFileName;
    if (jobName.size() > kMaxDocField) jobName.resize(kMaxDocField);
    if (device.empty() || device.size() > kMaxDocField) return 0;
    m_pBuffer.reset(new (std::nothrow) char[kSpoolBufferSize]);
    if (!m_pBuffer) return 0;
    SpoolHandle hPrinter = nullptr;
    if (!m_pPrinter->Open(device, &hPrinter) || !hPrinter) {
        m_pBuffer.reset();
        return 0;
    }
    if (!m_pPrinter->StartRawDoc(hPrinter, jobName)) {
        m_pPrinter->Close(hPrinter);
        m_pBuffer.reset();
        return 0;
    }
    m_hPrinter = hPrinter;
    return 1;
}

int CSpoolEngine::SendChunk(int bStop) {
    if (bStop || m_nRemaining <= 0) return 0;
    const uint32_t n = m_nRemaining < kSpoolChunk ? (uint32_t)m_nRemaining : kSpoolChunk;
    uint32_t got = 0, written = 0;
    if (!m_pFiles->Read(m_hFile, m_pBuffer.get(), n, &got) || got != n ||
        !m_pPrinter->Write(m_hPrinter, m_pBuffer.get(), n, &written) || written != n)
        m_bJobFailed = 1;
    m_nRemaining -= n;
    m_pHost->InvalidateProgress(0);
    return !m_bJobFailed && m_nRemaining > 0 ? 1 : 0;
}

// The document is ended before anything is decided: only a job the print system took whole
// counts as sent, and only then is its file deleted. The end may take a while (FinishJob).
int CSpoolEngine::EndJob(int bStop) {
    CloseFile();
    if (m_bJobFailed) m_pPrinter->Abort(m_hPrinter);
    m_pPrinter->BeginEndDoc(m_hPrinter);
    m_bEnding = 1;
    m_bEndStop = bStop;
    return FinishJob(bStop ? kWaitForever : 0);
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
    m_bSpooling = m_bEnding = m_bEndStop = 0;
    m_bJobFailed = 0;

    const int bComplete = !bFailed && !bStop && m_nRemaining == 0;
    int bRemoved = 0;
    if (bComplete && m_pHost->DeleteAfterSpooling()) bRemoved = !DeleteSentFile();
    if (!bFailed && !bRemoved) RemoveFirstQueued();
    m_pHost->InvalidateProgress(1);
    if (m_pHost->PauseAfterEachFile()) m_pHost->RequestPause();
    if (bFailed) {
        // A stopped job leaves the queue as the user asked, whatever the report does.
        if (!ReportSpoolError(IDS_SPOOL_ERROR, m_strPath) && bStop) RemoveFirstQueued();
        return 1;
    }
    if (bComplete) {
        std::string text;
        m_pHost->LoadText(IDS_LOG_SPOOLED, &text);
        m_pHost->WriteLog(text);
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
    if (m_pFiles->Delete(m_strPath)) return 1;
    const int bRemoved = ReportSpoolError(IDS_DELETE_ERROR, m_strPath);
    if (m_pHost->KeepSentFile(m_strPath, m_stampAtStart)) LogPath(IDS_FILE_KEPT);
    return bRemoved ? 0 : 1;
}

void CSpoolEngine::LogPath(unsigned nID) {
    std::string text;
    if (m_pHost->LoadText(nID, &text)) m_pHost->WriteLog(text + ": " + m_strPath + ".");
}

void CSpoolEngine::CloseFile() {
    if (m_hFile == nullptr) return;
    m_pFiles->Close(m_hFile);
    m_hFile = nullptr;
}

int CSpoolEngine::ReportSpoolError(unsigned nID, const std::string& detail) {
    std::string text;
    if (!m_pHost->LoadText(nID, &text)) {
        m_pHost->RequestPause();
        return 0;
    }
    if (!detail.empty()) text += ": " + detail;
    if (text.empty() || text.back() != '.') text += ".";
    if (m_pHost->IsLogging()) {
        m_pHost->WriteLog("Error: " + text);
        RemoveFirstQueued();
        return 1;
    }
    std::string suspended;
    if (m_pHost->LoadText(IDS_SPOOLING_SUSPENDED, &suspended)) text += " " + suspended;
    m_pHost->ShowMessage(text);
    m_pHost->RequestPause();
    return 0;
}
