// The sender threads over winspool and their short queues of chunks.
#include "WinspoolPrinter.h"
#include <winspool.h>
#include <algorithm>
#include <cstring>

namespace {
// The wide form of an ANSI text: the wide spooler calls report meaningful errors.
std::wstring Wide(const std::string& text) {
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), (int)text.size(), nullptr, 0);
    std::wstring wide(n, L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), (int)text.size(), &wide[0], n);
    return wide;
}

class CLock {
public:
    explicit CLock(CRITICAL_SECTION* p) : m_p(p) { EnterCriticalSection(m_p); }
    ~CLock() { LeaveCriticalSection(m_p); }
private:
    CRITICAL_SECTION* m_p;
};
}  // namespace

// What a sender and the window's thread share; the fields below the lock are guarded by it.
// The queue is a ring of slots: the sender writes slot m_nHead outside the lock, and the
// window's thread fills only slots past the queued ones.
struct SSenderJob {
    std::wstring printer, docName;
    DWORD nNotifyThread = 0;
    HANDLE hThread = nullptr;
    HANDLE hWork = nullptr;        // auto-reset: something for the sender to do
    HANDLE hStartOver = nullptr;   // manual-reset, set once
    HANDLE hEndOver = nullptr;     // manual-reset, set once
    CRITICAL_SECTION lock;
    std::vector<char> slots[CWinspoolPrinter::kQueueChunks];
    uint32_t sizes[CWinspoolPrinter::kQueueChunks] = {};
    int nHead = 0, nQueued = 0;
    bool bStarted = false, bFailed = false, bAbortAsked = false, bEndAsked = false, bClosed = false;
    bool bWantsRoom = false, bEnded = false;

    SSenderJob() {
        InitializeCriticalSection(&lock);
        hWork = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        hStartOver = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        hEndOver = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    ~SSenderJob() {
        for (HANDLE h : {hThread, hWork, hStartOver, hEndOver})
            if (h) CloseHandle(h);
        DeleteCriticalSection(&lock);
    }
    bool Created() const { return hWork && hStartOver && hEndOver; }
    void Notify() const { PostThreadMessageA(nNotifyThread, kSenderNotice, 0, 0); }
    void Ask(bool SSenderJob::*flag) {
        {
            CLock held(&lock);
            this->*flag = true;
        }
        SetEvent(hWork);
    }

    static DWORD WINAPI Run(void* pJob);
    HANDLE Start();
    void Send(HANDLE hPrinter);
    void WaitUntilClosed();
};

HANDLE SSenderJob::Start() {
    HANDLE hPrinter = nullptr;
    wchar_t raw[] = L"RAW";
    DOC_INFO_1W info{};
    info.pDocName = &docName[0];
    info.pDatatype = raw;
    if (!OpenPrinterW(&printer[0], &hPrinter, nullptr)) hPrinter = nullptr;
    const bool bStartedNow = hPrinter && StartDocPrinterW(hPrinter, 1, (BYTE*)&info) != 0;
    if (hPrinter && !bStartedNow) {
        ClosePrinter(hPrinter);
        hPrinter = nullptr;
    }
    {
        CLock held(&lock);
        bStarted = bStartedNow;
    }
    SetEvent(hStartOver);
    Notify();
    return hPrinter;
}

// Writes the queued chunks in order until the end is asked for (or the job closed without
// one), then ends the document. A failed write or an abort drops what is queued; the document
// is ended all the same, and counts as not taken.
void SSenderJob::Send(HANDLE hPrinter) {
    bool bAborted = false;
    for (;;) {
        int nSlot = -1;
        bool bEndNow = false, bAbortNow = false;
        {
            CLock held(&lock);
            if (bAbortAsked || (bClosed && !bEndAsked && !bAborted)) {
                bAbortAsked = false;
                bAbortNow = true;
                nQueued = 0;
            } else if (nQueued > 0) {
                nSlot = nHead;
            } else {
                bEndNow = bEndAsked || bClosed;
            }
        }
        if (bAbortNow) {
            AbortPrinter(hPrinter);
            bAborted = true;
        } else if (nSlot >= 0) {
            DWORD written = 0;
            const BOOL ok = WritePrinter(hPrinter, slots[nSlot].data(), sizes[nSlot], &written);
            CLock held(&lock);
            if (!ok || written != sizes[nSlot]) {
                bFailed = true;
                bAbortAsked = true;
            }
            const bool bWasFull = nQueued == CWinspoolPrinter::kQueueChunks;
            nHead = (nHead + 1) % CWinspoolPrinter::kQueueChunks;   // only the sender takes chunks off
            --nQueued;
            if (bWasFull && bWantsRoom) {
                bWantsRoom = false;
                Notify();
            }
        } else if (bEndNow) {
            const BOOL ok = EndDocPrinter(hPrinter);
            {
                CLock held(&lock);
                bEnded = ok && !bFailed && !bAborted;
            }
            SetEvent(hEndOver);
            Notify();
            return;
        } else {
            WaitForSingleObject(hWork, INFINITE);
        }
    }
}

void SSenderJob::WaitUntilClosed() {
    for (;;) {
        {
            CLock held(&lock);
            if (bClosed) return;
        }
        WaitForSingleObject(hWork, INFINITE);
    }
}

DWORD WINAPI SSenderJob::Run(void* pJob) {
    SSenderJob* job = (SSenderJob*)pJob;
    HANDLE hPrinter = job->Start();
    if (!hPrinter) return 0;
    job->Send(hPrinter);
    job->WaitUntilClosed();
    ClosePrinter(hPrinter);
    return 0;
}

int CWinspoolPrinter::BeginJob(const std::string& printer, const std::string& jobName, SpoolHandle* phJob) {
    *phJob = nullptr;
    Reap();
    SSenderJob* job = new SSenderJob;
    job->printer = Wide(printer);
    job->docName = Wide(jobName);
    job->nNotifyThread = GetCurrentThreadId();
    if (job->Created()) job->hThread = CreateThread(nullptr, 0, SSenderJob::Run, job, 0, nullptr);
    if (!job->hThread) {
        delete job;
        return 0;
    }
    *phJob = job;
    return 1;
}

namespace {
// 1 once the event is set, waiting at most nWaitMs.
int Over(HANDLE hEvent, uint32_t nWaitMs) {
    return WaitForSingleObject(hEvent, nWaitMs == kWaitForever ? INFINITE : nWaitMs) == WAIT_OBJECT_0;
}
}  // namespace

int CWinspoolPrinter::StartDone(SpoolHandle hJob, uint32_t nWaitMs, int* pbStarted) {
    SSenderJob* job = (SSenderJob*)hJob;
    if (!Over(job->hStartOver, nWaitMs)) return 0;
    CLock held(&job->lock);
    *pbStarted = job->bStarted;
    return 1;
}

EPrintWrite CWinspoolPrinter::Write(SpoolHandle hJob, const void* pData, uint32_t nBytes) {
    SSenderJob* job = (SSenderJob*)hJob;
    {
        CLock held(&job->lock);
        if (job->bFailed) return kWriteFailed;
        if (job->nQueued == kQueueChunks) {
            job->bWantsRoom = true;
            return kWriteFull;
        }
        const int nSlot = (job->nHead + job->nQueued) % kQueueChunks;
        std::vector<char>& slot = job->slots[nSlot];
        if (slot.size() < nBytes) slot.resize(nBytes);
        memcpy(slot.data(), pData, nBytes);
        job->sizes[nSlot] = nBytes;
        ++job->nQueued;
    }
    SetEvent(job->hWork);
    return kWriteTaken;
}

void CWinspoolPrinter::Abort(SpoolHandle hJob) { ((SSenderJob*)hJob)->Ask(&SSenderJob::bAbortAsked); }
void CWinspoolPrinter::BeginEndDoc(SpoolHandle hJob) { ((SSenderJob*)hJob)->Ask(&SSenderJob::bEndAsked); }

int CWinspoolPrinter::EndDocDone(SpoolHandle hJob, uint32_t nWaitMs, int* pbEnded) {
    SSenderJob* job = (SSenderJob*)hJob;
    if (!Over(job->hEndOver, nWaitMs)) return 0;
    CLock held(&job->lock);
    *pbEnded = job->bEnded;
    return 1;
}

void CWinspoolPrinter::Close(SpoolHandle hJob) {
    SSenderJob* job = (SSenderJob*)hJob;
    job->Ask(&SSenderJob::bClosed);
    m_closed.push_back(job);
    Reap();
}

void CWinspoolPrinter::Reap() {
    auto over = [](SSenderJob* job) {
        if (WaitForSingleObject(job->hThread, 0) != WAIT_OBJECT_0) return false;
        delete job;
        return true;
    };
    m_closed.erase(std::remove_if(m_closed.begin(), m_closed.end(), over), m_closed.end());
}

CWinspoolPrinter::~CWinspoolPrinter() {
    const DWORD nUntil = GetTickCount() + kExitWaitMs;
    for (SSenderJob* job : m_closed) {
        const DWORD nNow = GetTickCount();
        const DWORD nLeft = (LONG)(nUntil - nNow) > 0 ? nUntil - nNow : 0;
        if (WaitForSingleObject(job->hThread, nLeft) != WAIT_OBJECT_0) TerminateThread(job->hThread, 1);
        delete job;
    }
}
