// The print seam over winspool. Every call into the print system runs on the seam's sender
// thread, which takes the jobs one after another, so that the window's thread never waits for
// the print system: it asks for the start, copies chunks into a short queue and asks for the
// end, and learns the outcomes later. The queue is a ring of bytes, so that the sender writes
// what is queued in fewer, longer calls than the chunks it was handed in. Whenever an outcome
// the engine may wait for comes (the start is over, a full queue is half empty again, the end
// is over) the sender posts kSenderNotice to the window the program named, which wakes the
// idle pass; without one, to the thread that began the job (a thread's message is lost in a
// modal loop, a window's is not). The sender is made with the first job and kept: making a
// thread costs more than a small job's start.
#pragma once
#include "SpoolSeams.h"
#include <windows.h>
#include <vector>

const UINT kSenderNotice = WM_APP + 0x100;

struct SSenderJob;

class CWinspoolPrinter : public CPrintSeam {
public:
    // Bytes handed over and not yet written; the sender writes up to kMaxWrite of them a call.
    static const uint32_t kQueueBytes = 1u << 20, kMaxWrite = kQueueBytes / 4;
    static const DWORD kExitWaitMs = 5000;    // the longest the destructor waits for the senders

    int BeginJob(const std::string& printer, const std::string& jobName, SpoolHandle* phJob) override;
    int StartDone(SpoolHandle hJob, uint32_t nWaitMs, int* pbStarted) override;
    EPrintWrite Write(SpoolHandle hJob, const void* pData, uint32_t nBytes) override;
    void Abort(SpoolHandle hJob) override;
    void BeginEndDoc(SpoolHandle hJob) override;
    int EndDocDone(SpoolHandle hJob, uint32_t nWaitMs, int* pbEnded) override;
    void Close(SpoolHandle hJob) override;
    CWinspoolPrinter();
    // The window that gets the notices of the jobs begun from now on (null: the thread).
    void SetNoticeWindow(HWND hWnd) { m_hNoticeWnd = hWnd; }
    // Waits a while for the sender still at work (a closed job's end); a sender that hangs in
    // the print system after that is ended, so that no thread outlives the seam.
    ~CWinspoolPrinter() override;

private:
    HWND m_hNoticeWnd = nullptr;
    HANDLE m_hSender = nullptr;
    HANDLE m_hNewJob = nullptr;          // auto-reset: a job to run, or the end of the seam
    CRITICAL_SECTION m_lock;             // guards the two below
    std::vector<SSenderJob*> m_toRun;    // begun jobs the sender has not taken yet
    bool m_bQuit = false;
    std::vector<SSenderJob*> m_closed;   // closed jobs the sender may not be done with
    void Reap();                         // frees the closed jobs the sender is done with
    static DWORD WINAPI SenderThread(void* pThis);
};
