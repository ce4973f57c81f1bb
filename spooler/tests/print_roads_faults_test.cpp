// Faults on the roads into the queue, end to end through the real print system: a program of
// this system growing a file in the watched folder (it takes no lock), a read-only plot with
// delete on, and a file that vanished from the middle of the queue with no input afterwards.
#include "PrintSystem.h"
#include "dialog_steps.h"
#include <commctrl.h>
#include <functional>
#include <gtest/gtest.h>

namespace {
const UINT kPause = 32773, kContinue = 105, kDeleteError = 32779;
const int kToolBarId = 0xE800;

class RoadsFaultsTest : public print::PrintingTest {
protected:
    std::string In(const std::string& name) const { return run.PathOf("In\\" + name); }
    void StartWatching(const std::string& options) {
        CreateDirectoryA(run.PathOf("In").c_str(), nullptr);
        run.WriteProfile(print::ProfileWithPlotter("Source directory=1\r\nSource path=In\r\nDelete files=1\r\n" + options));
        ASSERT_TRUE(print::StartWithHook(run));
    }
    // A scan sees the folder, the next one takes what stayed the same.
    void TwoTicks() const {
        for (int i = 0; i < 2; ++i) SendMessageA(run.View(), WM_TIMER, 1, 0);
        run.Settle();
    }
    bool QueueEmpty(DWORD timeoutMs = 60000) const {
        return run.WaitUntil([&] { return print::QueueCount(run) == 0; }, timeoutMs);
    }
    size_t Count(const std::string& log, const std::string& text) const {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
};

// The old scan took the file at its first tick, sent what was there and deleted it.
TEST_F(RoadsFaultsTest, AFileGrownByAWriterWithoutALockIsSentWholeOnce) {
    StartWatching("Disable log=1\r\n");
    const size_t nBytes = 700000;
    const std::string folder = print::UnixPathOf(run.PathOf("In"));
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(print::Request("grow " + folder + "/GROWN.PLT " + std::to_string(nBytes) + " 100000"));
    ASSERT_TRUE(print::WaitForJobs(1, 90000)) << "the program's own 5-second scans take it";
    ASSERT_TRUE(run.WaitUntil([&] { return !print::FileExists(In("GROWN.PLT")); }, 20000));
    TwoTicks();
    Sleep(300);
    const std::vector<std::string> jobs = print::Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].size(), nBytes);
    EXPECT_TRUE(jobs[0] == print::GrowBytes(nBytes));
}

// Sent, not deletable: the delete error once, the file stays and is not sent again while it is
// unchanged, with logging on and off; changed, it is new work.
TEST_F(RoadsFaultsTest, AReadOnlyPlotIsSentOnceUntilItChanges) {
    for (int bLogging = 1; bLogging >= 0; --bLogging) {
        SCOPED_TRACE(bLogging ? "logging on" : "logging off");
        print::ClearJobs();
        PenrouteRunner program;
        CreateDirectoryA(program.PathOf("In").c_str(), nullptr);
        program.WriteProfile(print::ProfileWithPlotter(std::string("Source directory=1\r\nSource path=In\r\nDelete files=1\r\n") +
                                                   (bLogging ? "Disable log=1\r\n" : "")));
        ASSERT_TRUE(print::StartWithHook(program));
        const std::string path = program.PathOf("In\\RO.PLT"), bytes = AwkwardBytes(40000, 31);
        ASSERT_TRUE(print::WriteFileBytes(path, bytes));
        ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        for (int i = 0; i < 2; ++i) SendMessageA(program.View(), WM_TIMER, 1, 0);
        program.Settle();
        ASSERT_TRUE(print::WaitForJobs(1));
        if (!bLogging) {   // the report of the failed delete, once
            HWND box = program.FindDialog("Penroute", 15000);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(steps::MessageText(box), Ansi("Ошибка в процессе удаления файла: ") + path + ". " +
                                                   Ansi("Помещение в очередь приостановлено."));
            steps::PressLater(box, IDOK);
            ASSERT_TRUE(steps::WaitGone(box));
            program.Command(kPause);   // continue
        }
        ASSERT_TRUE(program.WaitUntil([&] { return print::QueueCount(program) == 0; }, 15000));
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 2; ++i) SendMessageA(program.View(), WM_TIMER, 1, 0);
            program.Settle();
            EXPECT_EQ(print::QueueCount(program), 0) << "queued again, round " << round;
        }
        EXPECT_EQ(program.FindDialog("Penroute", 300), nullptr);
        EXPECT_TRUE(print::FileExists(path));
        Sleep(300);
        EXPECT_EQ(print::Jobs().size(), 1u);
        if (bLogging) {
            const std::string log = program.ReadText("Penroute.log");
            EXPECT_EQ(Count(log, Ansi("Ошибка в процессе удаления файла: ") + path + "."), 1u) << log;
            EXPECT_EQ(Count(log, Ansi("Файл остается в каталоге")), 1u) << log;
            // Written anew: new work, sent again.
            ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
            ASSERT_TRUE(print::WriteFileBytes(path, bytes + "more"));
            ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
            for (int i = 0; i < 2; ++i) SendMessageA(program.View(), WM_TIMER, 1, 0);
            program.Settle();
            ASSERT_TRUE(print::WaitForJobs(2));
            Sleep(300);
            ASSERT_EQ(print::Jobs().size(), 2u);
            EXPECT_TRUE(print::Jobs()[1] == bytes + "more");
        }
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_TRUE(program.Close());
    }
}

// The toolbar and the queue go on by themselves: after the start the Pause button shows the
// paused queue, and after the one Continue the third file goes although the second is gone.
TEST_F(RoadsFaultsTest, AVanishedMiddleFileStallsNothingWithoutAnyInput) {
    const std::string a = AwkwardBytes(20000, 41), c = AwkwardBytes(30000, 43);
    ASSERT_TRUE(print::WriteFileBytes(run.PathOf("a.plt"), a));
    ASSERT_TRUE(print::WriteFileBytes(run.PathOf("b.plt"), "b"));
    ASSERT_TRUE(print::WriteFileBytes(run.PathOf("c.plt"), c));
    run.WriteProfile(print::ProfileWithPlotter("Disable log=1\r\n"));
    ASSERT_TRUE(run.StartUntouched("a.plt b.plt c.plt"));
    const HWND toolBar = GetDlgItem(run.Frame(), kToolBarId);
    const auto pauseShown = [&] {
        return SendMessageA(toolBar, TB_ISBUTTONCHECKED, kPause, 0) != 0 &&
               SendMessageA(toolBar, TB_ISBUTTONCHECKED, kContinue, 0) == 0;
    };
    const auto waitSent = [](const std::function<bool()>& condition, DWORD timeoutMs) {
        for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(50))
            if (condition()) return true;
        return condition();
    };
    ASSERT_TRUE(waitSent([&] { return print::QueueCount(run) == 3; }, 15000));
    EXPECT_TRUE(waitSent(pauseShown, 5000)) << "the toolbar shows the queue paused";
    ASSERT_TRUE(DeleteFileA(run.PathOf("b.plt").c_str()));
    PostMessageA(run.Frame(), WM_COMMAND, kContinue, 0);   // the user's one click
    ASSERT_TRUE(print::WaitForJobs(2, 60000)) << "the third file waited for input";
    EXPECT_TRUE(waitSent([&] { return print::QueueCount(run) == 0; }, 5000));
    EXPECT_TRUE(waitSent([&] { return !pauseShown(); }, 5000));
    Sleep(300);
    const std::vector<std::string> jobs = print::Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(jobs[0] == a);
    EXPECT_TRUE(jobs[1] == c);
    const std::string log = run.ReadText("Penroute.log");
    EXPECT_NE(log.find("Error: " + Ansi("Невозможно открыть файл: ") + run.PathOf("b.plt") + "."), std::string::npos) << log;
}
}  // namespace
