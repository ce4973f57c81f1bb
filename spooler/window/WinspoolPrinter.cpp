// The sender threads over winspool and their short queues of chunks.
#include "WinspoolPrinter.h"
#include <winspool.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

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
// The queue is a ring of bytes: the sender writes from nHead outside the lock, and the window's
// thread fills only the free bytes past the queued ones.
struct SSenderJob {
    std::wstring printer, docName;
    HWND hNotifyWnd = nullptr;     // told by kSenderNotice, or else
    DWORD nNotifyThread = 0;
    HANDLE hFinished = nullptr;    // manual-reset: the sender is done with the job
    HANDLE hWork = nullptr;        // auto-reset: something for the sender to do
    HANDLE hStartOver = nullptr;   // manual-reset, set once
    HANDLE hEndOver = nullptr;     // manual-reset, set once
    CRITICAL_SECTION lock;
    std::unique_ptr<char[]> ring{new (std::nothrow) char[CWinspoolPrinter::kQueueBytes]};
    uint32_t nHead = 0, nQueued = 0;
    bool bStarted = false, bFailed = false, bAbortAsked = false, bEndAsked = false, bClosed = false;
    bool bWantsRoom = false, bEnded = false;
    bool bSenderWaits = false;     // the sender waits for hWork: a chunk must wake it

    SSenderJob() {
        InitializeCriticalSection(&lock);
        hWork = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        hStartOver = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        hEndOver = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        hFinished = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    ~SSenderJob() {
        for (HANDLE h : {hFinished, hWork, hStartOver, hEndOver})
            if (h) CloseHandle(h);
        DeleteCriticalSection(&lock);
    }
    bool Created() const { return ring && hWork && hStartOver && hEndOver && hFinished; }
    void Notify() const {
        if (hNotifyWnd) PostMessageA(hNotifyWnd, kSenderNotice, 0, 0);
        else PostThreadMessageA(nNotifyThread, kSenderNotice, 0, 0);
    }
    void Ask(bool SSenderJob::*flag) {
        {
            CLock held(&lock);
            this->*flag = true;
        }
        SetEvent(hWork);
    }

    void Run();
    HANDLE Start();
    void Send(HANDLE hPrinter);
    void WaitUntilClosed();
    void OfferRoom();   // under the lock, after chunks left the queue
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
        uint32_t nWrite = 0;
        bool bEndNow = false, bAbortNow = false;
        {
            CLock held(&lock);
            if (bAbortAsked || (bClosed && !bEndAsked && !bAborted)) {
                bAbortAsked = false;
                bAbortNow = true;
                nQueued = 0;
                OfferRoom();
            } else if (nQueued > 0) {
                nWrite = std::min(std::min(nQueued, CWinspoolPrinter::kQueueBytes - nHead), CWinspoolPrinter::kMaxWrite);
            } else {
                bEndNow = bEndAsked || bClosed;
                bSenderWaits = !bEndNow;
            }
        }
        if (bAbortNow) {
            AbortPrinter(hPrinter);
            bAborted = true;
        } else if (nWrite > 0) {
            DWORD written = 0;
            const BOOL ok = WritePrinter(hPrinter, ring.get() + nHead, nWrite, &written);
            CLock held(&lock);
            if (!ok || written != nWrite) {
                bFailed = true;
                bAbortAsked = true;
            }
            nHead = (nHead + nWrite) % CWinspoolPrinter::kQueueBytes;   // only the sender takes bytes off
            nQueued -= nWrite;
            OfferRoom();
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

// A full queue is refilled once half of it is written, not chunk by chunk: each notice costs the
// window's thread a wake-up; a failed job wakes it at once.
void SSenderJob::OfferRoom() {
    if (!bWantsRoom || (nQueued > CWinspoolPrinter::kQueueBytes / 2 && !bFailed)) return;
    bWantsRoom = false;
    Notify();
}

void SSenderJob::Run() {
    HANDLE hPrinter = Start();
    if (!hPrinter) return;
    Send(hPrinter);
    WaitUntilClosed();
    ClosePrinter(hPrinter);
}

DWORD WINAPI CWinspoolPrinter::SenderThread(void* pThis) {
    CWinspoolPrinter* self = (CWinspoolPrinter*)pThis;
    for (;;) {
        SSenderJob* job = nullptr;
        {
            CLock held(&self->m_lock);
            if (!self->m_toRun.empty()) {
                job = self->m_toRun.front();
                self->m_toRun.erase(self->m_toRun.begin());
            } else if (self->m_bQuit) {
                return 0;
            }
        }
        if (!job) {
            WaitForSingleObject(self->m_hNewJob, INFINITE);
            continue;
        }
        job->Run();
        SetEvent(job->hFinished);
    }
}

CWinspoolPrinter::CWinspoolPrinter() {
    InitializeCriticalSection(&m_lock);
    m_hNewJob = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

int CWinspoolPrinter::BeginJob(const std::string& printer, const std::string& jobName, SpoolHandle* phJob) {
    *phJob = nullptr;
    Reap();
    if (!m_hSender && m_hNewJob) m_hSender = CreateThread(nullptr, 0, SenderThread, this, 0, nullptr);
    if (!m_hSender) return 0;
    SSenderJob* job = new (std::nothrow) SSenderJob;
    if (job && !job->Created()) {
        delete job;
        job = nullptr;
    }
    if (!job) return 0;
    job->printer = Wide(printer);
    job->docName = Wide(jobName);
    job->hNotifyWnd = m_hNoticeWnd;
    job->nNotifyThread = GetCurrentThreadId();
    {
        CLock held(&m_lock);
        m_toRun.push_back(job);
    }
    SetEvent(m_hNewJob);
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
    bool bWake = false;
    {
        CLock held(&job->lock);
        if (job->bFailed) return kWriteFailed;
        if (nBytes > kQueueBytes / 2) return kWriteFailed;   // never fits the ring as it is used
        if (kQueueBytes - job->nQueued < nBytes) {
            job->bWantsRoom = true;
            return kWriteFull;
        }
        const uint32_t nTail = (job->nHead + job->nQueued) % kQueueBytes;
        const uint32_t nFirst = std::min(nBytes, kQueueBytes - nTail);   // the rest wraps to the start
        memcpy(job->ring.get() + nTail, pData, nFirst);
        memcpy(job->ring.get(), (const char*)pData + nFirst, nBytes - nFirst);
        job->nQueued += nBytes;
        bWake = job->bSenderWaits;
        job->bSenderWaits = false;
    }
    if (bWake) SetEvent(job->hWork);   // a sender at work takes the chunk without being told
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
    auto done = [](SSenderJob* job) {
        if (WaitForSingleObject(job->hFinished, 0) != WAIT_OBJECT_0) return false;
        delete job;
        return true;
    };
    m_closed.erase(std::remove_if(m_closed.begin(), m_closed.end(), done), m_closed.end());
}

// The engine closed every job before; one it did not is closed here, for the sender to finish.
CWinspoolPrinter::~CWinspoolPrinter() {
    {
        CLock held(&m_lock);
        m_bQuit = true;
        for (SSenderJob* job : m_toRun) job->bClosed = true;
    }
    if (m_hSender) {
        SetEvent(m_hNewJob);
        if (WaitForSingleObject(m_hSender, kExitWaitMs) != WAIT_OBJECT_0) TerminateThread(m_hSender, 1);
        CloseHandle(m_hSender);
    }
    for (SSenderJob* job : m_toRun) delete job;
    for (SSenderJob* job : m_closed)
        if (std::find(m_toRun.begin(), m_toRun.end(), job) == m_toRun.end()) delete job;
    if (m_hNewJob) CloseHandle(m_hNewJob);
    DeleteCriticalSection(&m_lock);
}
