// Penroute through the real print system: files go to the plotter byte for byte as one raw job
// each; pausing, deleting, files held elsewhere and the exit question while a job is open.
#include "PrintSystem.h"
#include "dialog_steps.h"
#include <gtest/gtest.h>

namespace {
// Drives the running program against a print queue and compares the jobs that come out with the
// bytes of the files. The tests write a profile that turns on the log and the deletion of sent
// files, start the program and queue files by path. Three of them stop a 40 MB file midway with
// PauseMidFile, then continue, delete or close. Jobs are awaited separately from the program's own
// queue, because a job appears only when its document ends.
const char kLogOnDelete[] = "Disable log=1\r\nDelete files=1\r\n";
// The pause command is a toggle: sending it again continues the queue.
const UINT kPause = 32773, kDelete = 101;

class PrintTest : public print::PrintingTest {
protected:
    // Mostly read while the program runs, which works because it shares its log for reading.
    std::string Log() const { return run.ReadText("Penroute.log"); }
    // Counts over the whole log, not since the last step, so an expected number covers everything
    // the test has done so far.
    int Count(const std::string& text) const {
        const std::string log = Log();
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    // An empty queue means the program is finished with its files, not that the print system has
    // delivered the jobs.
    bool QueueEmpty(DWORD timeoutMs = 60000) const {
        return run.WaitUntil([&] { return print::QueueCount(run) == 0; }, timeoutMs);
    }
    // Pauses while a long file is being sent: the job stays open and nothing has reached the
    // plotter yet (the print system gets a job when its document ends).
    bool PauseMidFile(const std::string& name) const {
        // Asking how much was sent posts nothing, so the program's steps run on.
        for (DWORD start = GetTickCount(); print::CurrentFile(run) != name || print::BytesSent(run) <= 0; Sleep(1))
            if (GetTickCount() - start > 10000) return false;
        run.Command(kPause);
        run.Settle();
        // Read after Settle, so that a step already under way when the pause arrived is included.
        const long sent = print::BytesSent(run);
        // Guards against a file that was finished before the pause took effect. The caller must
        // have queued one file of 40 MB, the upper bound here; a smaller one could pass as
        // unfinished.
        return print::QueueCount(run) == 1 && !print::PausedText(run).empty() && print::Jobs().empty() &&
               sent > 0 && sent < (40L << 20);
    }
};

TEST_F(PrintTest, EveryFileArrivesWholeAsOneJobOfExactlyItsBytes) {
    run.WriteProfile(print::ProfileWithPlotter(kLogOnDelete));
    ASSERT_TRUE(print::StartWithHook(run));
    // Data goes out in pieces of 28672 bytes, as the deletion test shows. These sizes give no
    // piece, a tiny one, exactly one, one plus a single byte, and 365 pieces with 20480 bytes left
    // over.
    const size_t sizes[] = {0, 1, 28672, 28673, 10u << 20};
    std::vector<std::string> contents;
    for (size_t size : sizes) {
        const std::string path = run.PathOf("F" + std::to_string(size) + ".PLT");
        contents.push_back(AwkwardBytes(size, (unsigned)size + 1));
        ASSERT_TRUE(print::WriteFileBytes(path, contents.back()));
        ASSERT_TRUE(print::QueueFile(run, path));
    }
    ASSERT_TRUE(QueueEmpty());
    ASSERT_TRUE(print::WaitForJobs(4));   // the empty file makes no job: Wine sends none
    run.Settle();
    const std::vector<std::string> jobs = print::Jobs();
    ASSERT_EQ(jobs.size(), 4u);
    // Jobs come in queue order. The empty file at index 0 made none, so job i belongs to size i +
    // 1.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("size " + std::to_string(sizes[i + 1]));
        EXPECT_EQ(jobs[i].size(), contents[i + 1].size());
        EXPECT_TRUE(jobs[i] == contents[i + 1]) << "the bytes differ";
    }
    for (size_t size : sizes)
        EXPECT_FALSE(print::FileExists(run.PathOf("F" + std::to_string(size) + ".PLT"))) << size << " B not deleted";
    // Five, though there are four jobs: the empty file counts as sent and is deleted as well.
    EXPECT_EQ(Count("File spooled successfully."), 5);
    EXPECT_EQ(Count("Error: "), 0) << Log();
    EXPECT_EQ(print::CurrentFile(run), "");
}

TEST_F(PrintTest, PausingMidFileKeepsTheJobAndContinuingSendsEveryByteInOneJob) {
    run.WriteProfile(print::ProfileWithPlotter(kLogOnDelete));
    ASSERT_TRUE(print::StartWithHook(run));
    const std::string path = run.PathOf("LONG.PLT"), bytes = AwkwardBytes(40u << 20, 11);
    ASSERT_TRUE(print::WriteFileBytes(path, bytes));
    ASSERT_TRUE(print::QueueFile(run, path));
    ASSERT_TRUE(PauseMidFile("LONG.PLT")) << "the file was sent before the pause";
    EXPECT_EQ(print::CurrentFile(run), "LONG.PLT");
    // Gives a queue that wrongly runs on the time to send something.
    Sleep(300);
    run.Settle();
    EXPECT_EQ(print::QueueCount(run), 1) << "nothing is sent while paused";
    run.Command(kPause);
    ASSERT_TRUE(QueueEmpty());
    ASSERT_TRUE(print::WaitForJobs(1));
    // Time for an unwanted second job to show up before they are counted.
    Sleep(200);
    const std::vector<std::string> jobs = print::Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0] == bytes);
    EXPECT_EQ(Count("File spooled successfully."), 1);
}

// Deleting the file being sent ends its document: what was sent is printed, the file stays.
// Deleting a first entry that is not being sent asks nothing.
TEST_F(PrintTest, DeletingTheFileBeingSentPrintsWhatWasSentAndKeepsTheFile) {
    run.WriteProfile(print::ProfileWithPlotter(kLogOnDelete));
    ASSERT_TRUE(print::StartWithHook(run));
    const std::string path = run.PathOf("LONG.PLT"), bytes = AwkwardBytes(40u << 20, 12);
    ASSERT_TRUE(print::WriteFileBytes(path, bytes));
    ASSERT_TRUE(print::QueueFile(run, path));
    ASSERT_TRUE(PauseMidFile("LONG.PLT"));
    // Selects the first entry of the queue list, the file being sent, for the delete command to
    // act on.
    SendMessageA(run.FormControl(1009), LB_SETSEL, TRUE, 0);
    run.Settle();
    // The command stays in its question until that is answered below, so the test must not wait
    // for it to finish.
    steps::PostCommand(run, kDelete);
    HWND box = run.FindDialog("Penroute");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(steps::MessageText(box),
              steps::AnsiLines({"вы уверены, что хотите удалить файл в процессе помещения его в очередь?"})[0]);
    steps::PressLater(box, IDOK);
    ASSERT_TRUE(steps::WaitGone(box));
    // The entry goes although the queue is still paused.
    ASSERT_TRUE(QueueEmpty(5000));
    ASSERT_TRUE(print::WaitForJobs(1));
    Sleep(200);
    const std::vector<std::string> jobs = print::Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_GT(jobs[0].size(), 0u);
    EXPECT_LT(jobs[0].size(), bytes.size());
    // Sending stops only between pieces, so the job is a whole number of them, for example 3 x
    // 28672 = 86016 bytes.
    EXPECT_EQ(jobs[0].size() % 28672, 0u);
    EXPECT_TRUE(jobs[0] == bytes.substr(0, jobs[0].size()));
    EXPECT_TRUE(print::FileExists(path)) << "a stopped job never deletes its file";
    // A stopped file isn't reported as sent, which fits with its being kept although the profile
    // asks for deletion.
    EXPECT_EQ(Count("File spooled successfully."), 0);
    EXPECT_EQ(print::CurrentFile(run), "");

    // Idle now, paused: the first entry goes without a question.
    ASSERT_TRUE(print::QueueFile(run, path));
    SendMessageA(run.FormControl(1009), LB_SETSEL, TRUE, 0);
    run.Settle();
    steps::PostCommand(run, kDelete);
    ASSERT_TRUE(QueueEmpty(5000));
    EXPECT_EQ(run.FindDialog("Penroute", 300), nullptr);
}

TEST_F(PrintTest, AFileHeldOpenElsewhereIsSentOnceReleased) {
    run.WriteProfile(print::ProfileWithPlotter(kLogOnDelete));
    ASSERT_TRUE(print::StartWithHook(run));
    // Two full pieces and 12656 bytes.
    const std::string path = run.PathOf("HELD.PLT"), bytes = AwkwardBytes(70000, 13);
    ASSERT_TRUE(print::WriteFileBytes(path, bytes));
    // A share mode of 0 makes every other attempt to open the file fail while this handle lives.
    HANDLE hHeld = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(print::QueueFile(run, path));
    for (int i = 0; i < 3; ++i) run.Settle();   // each message brings another attempt
    const std::string spooling = steps::AnsiLines({"Буферизация: "})[0] + path;
    const int nAttempts = Count(spooling);
    // Only a lower bound, as the number of attempts depends on how many messages the program
    // receives.
    EXPECT_GE(nAttempts, 2);
    EXPECT_EQ(Count("  " + steps::AnsiLines({"Драйвер:"})[0]), 0) << "the file was never opened";
    EXPECT_EQ(print::QueueCount(run), 1);
    // Waiting for the file must not raise a message box.
    EXPECT_EQ(run.FindDialog("Penroute", 200), nullptr);
    CloseHandle(hHeld);
    // Brings messages again, and with them an attempt that can now open the file.
    run.Settle();
    ASSERT_TRUE(QueueEmpty());
    ASSERT_TRUE(print::WaitForJobs(1));
    Sleep(200);
    ASSERT_EQ(print::Jobs().size(), 1u);
    EXPECT_TRUE(print::Jobs()[0] == bytes);
    EXPECT_EQ(Count("Error: "), 0);
}

TEST_F(PrintTest, ClosingWithFilesQueuedAsksAndOkEndsTheOpenJob) {
    run.WriteProfile(print::ProfileWithPlotter(kLogOnDelete));
    ASSERT_TRUE(print::StartWithHook(run));
    const std::string path = run.PathOf("LONG.PLT"), bytes = AwkwardBytes(40u << 20, 14);
    ASSERT_TRUE(print::WriteFileBytes(path, bytes));
    ASSERT_TRUE(print::QueueFile(run, path));
    ASSERT_TRUE(PauseMidFile("LONG.PLT"));
    const std::string question = steps::AnsiLines({"Вы действительно хотите остановить процесс помещения в очередь?"})[0];
    // Cancel has to come first: the program must survive it with the job still open and ask again,
    // while OK ends it.
    for (int answer : {IDCANCEL, IDOK}) {
        // Posted, because a sent WM_CLOSE would not return until the question was answered, and
        // the answer comes from this same thread.
        PostMessageA(run.Frame(), WM_CLOSE, 0, 0);
        HWND box = run.FindDialog("Penroute");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(steps::MessageText(box), question);
        steps::PressLater(box, answer);
        ASSERT_TRUE(steps::WaitGone(box));
        run.Settle();
        if (answer == IDCANCEL) EXPECT_TRUE(run.IsRunning()) << "Cancel keeps the program";
    }
    ASSERT_TRUE(run.WaitUntil([&] { return !run.IsRunning(); }, 10000));
    // Leaving the program ends the open document instead of dropping it, so the part already sent
    // still becomes a job.
    ASSERT_TRUE(print::WaitForJobs(1));
    Sleep(200);
    const std::vector<std::string> jobs = print::Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0] == bytes.substr(0, jobs[0].size())) << "the bytes sent so far";
    // A file sent only in part is kept, even with deletion turned on.
    EXPECT_TRUE(print::FileExists(path));
}
}  // namespace
