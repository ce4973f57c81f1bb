// The real print seam in-process against the private print system: every call runs on the
// job's sender thread, the window's thread learns the outcomes from its notices, a full queue
// tells when it has room, an abort drops what is queued, and no sender outlives the seam.
#include "PrintSystem.h"
#include "WinSeams.h"
#include <gtest/gtest.h>
#include <tlhelp32.h>

namespace {
const DWORD kNoticeWaitMs = 60000;

// Takes the thread's messages until a sender's notice came; false after timeoutMs.
bool WaitForNotice(DWORD timeoutMs = kNoticeWaitMs) {
    const DWORD until = GetTickCount() + timeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == kSenderNotice) return true;
        const DWORD now = GetTickCount();
        if ((LONG)(until - now) <= 0) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, until - now, QS_ALLINPUT);
    }
}

// The start's outcome, waiting for the notices as the idle pass would.
int Started(CWinspoolPrinter& seam, SpoolHandle hJob) {
    int bStarted = -1;
    while (!seam.StartDone(hJob, 0, &bStarted))
        if (!WaitForNotice()) return -1;
    return bStarted;
}

int Ended(CWinspoolPrinter& seam, SpoolHandle hJob) {
    int bEnded = -1;
    while (!seam.EndDocDone(hJob, 0, &bEnded))
        if (!WaitForNotice()) return -1;
    return bEnded;
}

int ThreadsOfThisProcess() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int n = 0;
    for (BOOL ok = Thread32First(snap, &entry); ok; ok = Thread32Next(snap, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++n;
    CloseHandle(snap);
    return n;
}

class PrintSender : public print::PrintingTest {};

// Many chunks at once fill the queue; each "full" is followed by a notice, and every byte
// arrives in order.
TEST_F(PrintSender, AJobArrivesWholeThroughTheQueue) {
    const std::string bytes = AwkwardBytes(40 * 28672 + 123, 11);
    CWinspoolPrinter seam;
    SpoolHandle hJob = nullptr;
    ASSERT_EQ(seam.BeginJob(print::QueueName(), "Penroute: SENDER.PLT", &hJob), 1);
    ASSERT_EQ(Started(seam, hJob), 1);
    int nFull = 0;
    for (size_t at = 0; at < bytes.size();) {
        const uint32_t n = (uint32_t)std::min<size_t>(28672, bytes.size() - at);
        const EPrintWrite result = seam.Write(hJob, bytes.data() + at, n);
        ASSERT_NE(result, kWriteFailed);
        if (result == kWriteFull) {
            ++nFull;
            ASSERT_TRUE(WaitForNotice()) << "a full queue tells when it has room";
            continue;
        }
        at += n;
    }
    seam.BeginEndDoc(hJob);
    EXPECT_EQ(Ended(seam, hJob), 1);
    seam.Close(hJob);
    ASSERT_TRUE(print::WaitForJobs(1));
    EXPECT_TRUE(print::Jobs()[0] == bytes);
    RecordProperty("full answers", nFull);
}

// Failures come as outcomes, never as a wait: a printer that is not there fails its start, a
// queue that rejects jobs fails the end, and an abort with chunks queued is not a taken job.
TEST_F(PrintSender, FailuresAreOutcomesOfTheJob) {
    CWinspoolPrinter seam;
    SpoolHandle hJob = nullptr;
    ASSERT_EQ(seam.BeginJob("No_Such_Plotter", "Penroute: X.PLT", &hJob), 1);
    EXPECT_EQ(Started(seam, hJob), 0);
    seam.Close(hJob);

    const std::string q = print::QueueName();
    ASSERT_TRUE(print::Request("reject " + q));
    ASSERT_EQ(seam.BeginJob(q, "Penroute: R.PLT", &hJob), 1);
    if (Started(seam, hJob) == 1) {
        const std::string bytes = AwkwardBytes(3000, 2);
        EXPECT_EQ(seam.Write(hJob, bytes.data(), (uint32_t)bytes.size()), kWriteTaken);
        seam.BeginEndDoc(hJob);
        EXPECT_EQ(Ended(seam, hJob), 0) << "a rejected job is not taken";
    }
    seam.Close(hJob);
    ASSERT_TRUE(print::Request("accept " + q));

    const std::string chunk = AwkwardBytes(28672, 5);
    ASSERT_EQ(seam.BeginJob(q, "Penroute: A.PLT", &hJob), 1);
    ASSERT_EQ(Started(seam, hJob), 1);
    for (int i = 0; i < 8; ++i) seam.Write(hJob, chunk.data(), (uint32_t)chunk.size());
    seam.Abort(hJob);
    seam.BeginEndDoc(hJob);
    EXPECT_EQ(Ended(seam, hJob), 0) << "an aborted job is not taken";
    seam.Close(hJob);
}

// A job left open at exit is aborted and ended by its sender; the seam's end leaves no thread.
TEST_F(PrintSender, NoSenderOutlivesTheSeam) {
    {   // the print system's own libraries loaded first, with whatever threads they keep
        CWinspoolPrinter seam;
        SpoolHandle hJob = nullptr;
        ASSERT_EQ(seam.BeginJob(print::QueueName(), "Penroute: WARM.PLT", &hJob), 1);
        Started(seam, hJob);
        seam.BeginEndDoc(hJob);
        Ended(seam, hJob);
        seam.Close(hJob);
    }
    const int nBefore = ThreadsOfThisProcess();
    {
        CWinspoolPrinter seam;
        SpoolHandle hJob = nullptr;
        ASSERT_EQ(seam.BeginJob(print::QueueName(), "Penroute: OPEN.PLT", &hJob), 1);
        ASSERT_EQ(Started(seam, hJob), 1);
        const std::string chunk = AwkwardBytes(28672, 8);
        seam.Write(hJob, chunk.data(), (uint32_t)chunk.size());
        seam.Close(hJob);   // as the engine at exit, with its end never asked for
    }
    EXPECT_EQ(ThreadsOfThisProcess(), nBefore);
}
}  // namespace
