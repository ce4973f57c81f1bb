// The print seam over winspool. Every call into the print system runs on a sender thread of the
// job's own, so that the window's thread never waits for the print system: it asks for the
// start, copies chunks into a short queue and asks for the end, and learns the outcomes later.
// Whenever an outcome it may wait for comes (the start is over, a full queue has room, the end
// is over) the sender posts kSenderNotice to the thread that began the job, which only starts
// an idle pass.
#pragma once
#include "SpoolSeams.h"
#include <windows.h>
#include <vector>

const UINT kSenderNotice = WM_APP + 0x100;

struct SSenderJob;

class CWinspoolPrinter : public CPrintSeam {
public:
    static const int kQueueChunks = 4;        // chunks handed over and not yet written
    static const DWORD kExitWaitMs = 5000;    // the longest the destructor waits for the senders

    int BeginJob(const std::string& printer, const std::string& jobName, SpoolHandle* phJob) override;
    int StartDone(SpoolHandle hJob, uint32_t nWaitMs, int* pbStarted) override;
    EPrintWrite Write(SpoolHandle hJob, const void* pData, uint32_t nBytes) override;
    void Abort(SpoolHandle hJob) override;
    void BeginEndDoc(SpoolHandle hJob) override;
    int EndDocDone(SpoolHandle hJob, uint32_t nWaitMs, int* pbEnded) override;
    void Close(SpoolHandle hJob) override;
    // Waits a while for the senders still at work (a closed job's end); a sender that hangs in
    // the print system after that is ended, so that no thread outlives the seam.
    ~CWinspoolPrinter() override;

private:
    std::vector<SSenderJob*> m_closed;   // closed jobs whose sender may still run
    void Reap();                         // frees the closed jobs whose sender is over
};
