// The intake end to end through the real print system: files from the command line wait paused,
// and the watched folder hands its files to the plotter once each, a file still being written
// only after its writer closed it. The folder's tick is sent here instead of waited for: two
// ticks, as a file is taken only by a scan that finds it as the scan before it did.
#include "PrintSystem.h"
#include "dialog_steps.h"
#include <gtest/gtest.h>
#include "ShellShortcut.h"
#include <objbase.h>
#include <shlobj.h>

namespace {
const UINT kPause = 32773;

class PrintIntakeTest : public print::PrintingTest {
protected:
    void Tick() const {
        SendMessageA(run.View(), WM_TIMER, 1, 0);
        SendMessageA(run.View(), WM_TIMER, 1, 0);
    }
    bool QueueEmpty(DWORD timeoutMs = 60000) const {
        return run.WaitUntil([&] { return print::QueueCount(run) == 0; }, timeoutMs);
    }
    std::string In(const std::string& name) const { return run.PathOf("In\\" + name); }
    void StartWatching(const std::string& options = "") {
        CreateDirectoryA(run.PathOf("In").c_str(), nullptr);
        run.WriteProfile(print::ProfileWithPlotter("Source directory=1\r\nSource path=In\r\nDelete files=1\r\n" + options));
        ASSERT_TRUE(print::StartWithHook(run));
    }
};

TEST_F(PrintIntakeTest, CommandLineFilesWaitPausedUntilContinue) {
    const std::string a = AwkwardBytes(30000, 21), b = AwkwardBytes(5000, 22);
    ASSERT_TRUE(print::WriteFileBytes(run.PathOf("a.plt"), a));
    ASSERT_TRUE(print::WriteFileBytes(run.PathOf("b.plt"), b));
    run.WriteProfile(print::ProfileWithPlotter(""));
    ASSERT_TRUE(print::StartWithHook(run, "a.plt b.plt"));
    ASSERT_TRUE(run.WaitUntil([&] { return print::QueueCount(run) == 2; }));
    EXPECT_FALSE(print::PausedText(run).empty());
    Sleep(500);
    run.Settle();
    EXPECT_EQ(print::QueueCount(run), 2);
    EXPECT_TRUE(print::Jobs().empty()) << "sent before Continue";
    run.Command(kPause);
    ASSERT_TRUE(QueueEmpty());
    ASSERT_TRUE(print::WaitForJobs(2));
    Sleep(200);
    const std::vector<std::string> jobs = print::Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(jobs[0] == a);
    EXPECT_TRUE(jobs[1] == b);
}

// A file arriving while the queue is busy waits for the queue to run empty and the next tick;
// with delete on, each file is sent once.
TEST_F(PrintIntakeTest, WatchedFolderSendsEachFileOnceAndALateOneAfterTheQueueRanEmpty) {
    StartWatching();
    const std::string big = AwkwardBytes(40u << 20, 23), late = AwkwardBytes(7000, 24);
    ASSERT_TRUE(print::WriteFileBytes(In("BIG.PLT"), big));
    Tick();
    ASSERT_EQ(print::QueueCount(run), 1);
    ASSERT_TRUE(print::WriteFileBytes(In("LATE.PLT"), late));
    for (DWORD start = GetTickCount(); print::CurrentFile(run) != "BIG.PLT"; Sleep(1))
        ASSERT_LT(GetTickCount() - start, 10000u);
    Tick();
    EXPECT_EQ(print::QueueCount(run), 1) << "a busy queue takes nothing from the folder";
    ASSERT_TRUE(QueueEmpty());
    run.Settle();
    EXPECT_EQ(print::QueueCount(run), 0) << "LATE.PLT waits for the tick";
    Tick();
    ASSERT_TRUE(QueueEmpty());
    ASSERT_TRUE(print::WaitForJobs(2));
    Tick();
    run.Settle();
    EXPECT_EQ(print::QueueCount(run), 0) << "sent files are gone from the folder";
    Sleep(300);
    const std::vector<std::string> jobs = print::Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(jobs[0] == big);
    EXPECT_TRUE(jobs[1] == late);
    EXPECT_FALSE(print::FileExists(In("BIG.PLT")));
    EXPECT_FALSE(print::FileExists(In("LATE.PLT")));
}

// A shortcut in the watched folder sends its target only when that lies below the folder, and
// goes with it once it was sent; a target elsewhere is neither sent nor deleted.
TEST_F(PrintIntakeTest, WatchedShortcutsSendOnlyTargetsBelowTheFolderAndGoWithThem) {
    CoInitialize(nullptr);
    ASSERT_TRUE(CreateDirectoryA(run.PathOf("In").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(In("Sub").c_str(), nullptr));
    const std::string inside = AwkwardBytes(9000, 26), outside = AwkwardBytes(8000, 27);
    ASSERT_TRUE(print::WriteFileBytes(In("Sub\\INSIDE.PLT"), inside));
    ASSERT_TRUE(print::WriteFileBytes(run.PathOf("OUTSIDE.PLT"), outside));
    ASSERT_TRUE(MakeShortcut(In("inside.lnk"), In("Sub\\INSIDE.PLT")));
    ASSERT_TRUE(MakeShortcut(In("outside.lnk"), run.PathOf("OUTSIDE.PLT")));
    CoUninitialize();
    StartWatching("Other files=1\r\n");
    Tick();
    EXPECT_EQ(print::QueueCount(run), 1);
    ASSERT_TRUE(QueueEmpty());
    ASSERT_TRUE(print::WaitForJobs(1));
    Tick();
    run.Settle();
    Sleep(300);
    const std::vector<std::string> jobs = print::Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0] == inside);
    EXPECT_FALSE(print::FileExists(In("Sub\\INSIDE.PLT")));
    EXPECT_FALSE(print::FileExists(In("inside.lnk"))) << "the shortcut stays behind its sent target";
    EXPECT_TRUE(print::FileExists(run.PathOf("OUTSIDE.PLT"))) << "a target elsewhere was deleted";
    EXPECT_TRUE(print::FileExists(In("outside.lnk")));
}

TEST_F(PrintIntakeTest, AFileStillBeingWrittenIsSentWholeOnceItsWriterClosesIt) {
    StartWatching();
    const std::string bytes = AwkwardBytes(300000, 25);
    HANDLE hWriter = CreateFileA(In("HELD.PLT").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(hWriter, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(hWriter, bytes.data(), 100000, &n, nullptr));
    Tick();
    EXPECT_EQ(print::QueueCount(run), 1);
    for (int i = 0; i < 3; ++i) run.Settle();
    EXPECT_EQ(print::QueueCount(run), 1) << "taken while still open";
    EXPECT_TRUE(print::Jobs().empty());
    ASSERT_TRUE(WriteFile(hWriter, bytes.data() + 100000, (DWORD)bytes.size() - 100000, &n, nullptr));
    CloseHandle(hWriter);
    run.Settle();
    ASSERT_TRUE(QueueEmpty());
    ASSERT_TRUE(print::WaitForJobs(1));
    Sleep(200);
    const std::vector<std::string> jobs = print::Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0] == bytes) << jobs[0].size() << " of " << bytes.size() << " bytes";
    EXPECT_EQ(run.FindDialog("Penroute", 200), nullptr);
}
}  // namespace
