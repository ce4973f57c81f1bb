// The spool engine's steps against scripted seams: every byte in chunks, the log lines, the
// failure reports with logging on and off, stopping, pausing, files held elsewhere.
#include "engine_fakes.h"
#include "resource.h"
#include <gtest/gtest.h>
#include <functional>

namespace {
// Drives the engine through single SpoolStep calls or whole runs of RunSteps and judges it by what
// the fake host, printer and files record. A test stores bytes under a path, appends the name,
// scripts a failure or delay, and then steps. A job goes from opening the file and printer through
// chunk writes to the document's end, and its file may be deleted after that. A failure therefore
// has to be arranged before the step that meets it. Tests that compare several engines build fresh
// fakes for each, because calls, jobs and log lines pile up in them.
const char kDir[] = "C:\\plots";
std::string PathOf(const std::string& name) { return std::string(kDir) + "\\" + name; }

class EngineTest : public testing::Test {
protected:
    FakeHost host;
    FakePrinter printer;
    FakeFiles files;
    // Declared after the fakes because it holds their addresses: members are destroyed in reverse
    // order, so the engine goes while the fakes still exist.
    TestEngine engine{&host, &printer, &files};

    // Queueing a name again overwrites the bytes stored under its path, so a test can send the
    // same file twice.
    void Queue(const std::string& name, const std::string& bytes) {
        files.files[PathOf(name)] = bytes;
        engine.AppendToQueue(kDir, name);
    }
    std::vector<std::string> Writes() const {
        std::vector<std::string> writes;
        for (const std::string& c : printer.calls)
            if (c.compare(0, 6, "write ") == 0) writes.push_back(c.substr(6));
        return writes;
    }
    // Compares the whole recorded text, so a write is found only with its size, as in "write 3".
    int Count(const std::string& call) const {
        return (int)std::count(printer.calls.begin(), printer.calls.end(), call);
    }
    void ExpectAllReleased() const {
        EXPECT_EQ(printer.nOpenHandles, 0);
        EXPECT_EQ(files.nOpenHandles, 0);
    }
};

TEST_F(EngineTest, SendsEachFileWholeAsOneJobInChunks) {
    // A chunk is 28672 bytes. A file of exactly that size gives one write with no empty one after
    // it, and 100000 gives three full chunks (86016) and a rest of 13984. The empty file still
    // makes a job, with no writes.
    struct Case {
        size_t size;
        std::vector<std::string> writes;
    } cases[] = {{0, {}}, {1, {"1"}}, {28672, {"28672"}}, {28673, {"28672", "1"}},
                 {100000, {"28672", "28672", "28672", "13984"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        FakeHost host;
        FakePrinter printer;
        FakeFiles files;
        TestEngine engine(&host, &printer, &files);
        engine.Flags(1, 1);
        const std::string bytes = AwkwardBytes(c.size, (unsigned)c.size);
        files.files[PathOf("A.PLT")] = bytes;
        engine.AppendToQueue(kDir, "A.PLT");
        EXPECT_EQ(host.bModified, 1);
        RunSteps(engine);

        // An assert and not an expect, because jobs[0] is read next and an empty list would end
        // the whole test program.
        ASSERT_EQ(printer.jobs.size(), 1u);
        EXPECT_TRUE(printer.jobs[0] == bytes);
        std::vector<std::string> writes;
        for (const std::string& call : printer.calls)
            if (call.compare(0, 6, "write ") == 0) writes.push_back(call.substr(6));
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(printer.calls.front(), "open Plotter");
        EXPECT_EQ(printer.calls[1], "start " + Text(IDS_JOB_NAME) + "A.PLT");
        EXPECT_EQ(std::count(printer.calls.begin(), printer.calls.end(), "abort"), 0);
        const std::vector<std::string> log = {
            Ansi("Буферизация: ") + PathOf("A.PLT"), Ansi("  Драйвер: wineps.drv"),
            Ansi("  Устройство: Plotter"), Ansi("  Порт: CUPS:Plotter"), "File spooled successfully."};
        EXPECT_EQ(host.log, log);
        EXPECT_TRUE(host.queue.entries.empty());
        // Appending set this to 1; it falls back to 0 once the only entry has left the queue.
        EXPECT_EQ(host.bModified, 0);
        EXPECT_EQ(files.deleted, std::vector<std::string>{PathOf("A.PLT")});
        EXPECT_EQ(host.shown.back(), "");
        // For 100000 bytes that is 4 repaints. The empty file has none, yet the bar is still
        // erased once at the end.
        EXPECT_EQ(host.nInvalidates, (int)c.writes.size()) << "the bar without erasing per chunk";
        EXPECT_EQ(host.nErases, 1) << "and cleared at the end";
        EXPECT_EQ(printer.nOpenHandles + files.nOpenHandles, 0);
    }
}

// Each failing case with logging on (the entry goes, the queue goes on with B) and off (a
// message box, the queue paused with the entry first). The file is never deleted.
TEST_F(EngineTest, FailuresAreReportedAndKeepTheFile) {
    struct Case {
        const char* name;
        // Runs after both files are stored and queued, so it can take away or replace what the
        // setup put there.
        std::function<void(FakeHost&, FakePrinter&, FakeFiles&)> arrange;
        std::string text;   // the report, without the pause notice
        bool bJobOpened;    // a document was started (and must be ended)
    };
    const std::string path = PathOf("A.PLT");
    // With 60000 bytes A goes in chunks of 28672, 28672 and 2656, so a write failure at 2 strikes
    // when part of the file is already sent. The size 0x80000000 is 2147483648, one more than a
    // signed 32-bit number can hold.
    const std::vector<Case> cases = {
        {"missing file", [&](FakeHost&, FakePrinter&, FakeFiles& f) { f.files.erase(path); },
         Ansi("Невозможно открыть файл: ") + path + ".", false},
        {"no permission", [](FakeHost&, FakePrinter&, FakeFiles& f) { f.bDenied = true; },
         Ansi("Невозможно открыть файл: ") + path + ".", false},
        {"size unknown", [](FakeHost&, FakePrinter&, FakeFiles& f) { f.bSizeFails = true; },
         Ansi("Невозможно открыть файл: ") + path + ".", false},
        {"2 GiB", [&](FakeHost&, FakePrinter&, FakeFiles& f) { f.sizes[path] = 0x80000000LL; },
         Ansi("Невозможно открыть файл: ") + path + ".", false},
        {"printer does not open, plotter offered", [](FakeHost&, FakePrinter& p, FakeFiles&) { p.open.nAt = 1; },
         Ansi("Ошибка в процессе открытия файла: ") + path + ".", false},
        {"printer does not open, plotter gone", [](FakeHost& h, FakePrinter& p, FakeFiles&) {
             p.open.nAt = 1;
             // The same failed open as in the case before, but the host no longer offers the
             // plotter, and that alone changes the report from the file's path to the driver.
             h.bPlotterOffered = 0;
         }, Ansi("Выбранный драйвер плоттера испорчен."), false},
        {"no plotter offered at all", [](FakeHost& h, FakePrinter&, FakeFiles&) {
             // An empty choice replaces the plotter the engine had, so there is no name to open
             // and none on offer to take instead.
             h.pEngine->SetPlotter(SPlotterChoice());
             h.bPlotterOffered = 0;
         }, Text(IDS_NO_PLOTTER) + ".", false},
        {"document does not start", [](FakeHost&, FakePrinter& p, FakeFiles&) { p.start.nAt = 1; },
         Ansi("Ошибка в процессе открытия файла: ") + path + ".", false},
        {"job name missing", [](FakeHost& h, FakePrinter&, FakeFiles&) { h.bNoJobName = true; },
         Ansi("Ошибка в процессе открытия файла: ") + path + ".", false},
        {"write fails", [](FakeHost&, FakePrinter& p, FakeFiles&) { p.write.nAt = 2; },
         Ansi("Ошибка в процессе помещения файла в очередь: ") + path + ".", true},
        {"short write", [](FakeHost&, FakePrinter& p, FakeFiles&) { p.shortWrite.nAt = 2; },
         Ansi("Ошибка в процессе помещения файла в очередь: ") + path + ".", true},
        {"read fails", [](FakeHost&, FakePrinter&, FakeFiles& f) { f.read.nAt = 1; },
         Ansi("Ошибка в процессе помещения файла в очередь: ") + path + ".", true},
        {"print system refuses the job at its end", [](FakeHost&, FakePrinter& p, FakeFiles&) { p.end.nAt = 1; },
         Ansi("Ошибка в процессе помещения файла в очередь: ") + path + ".", true},
        {"sent, but not deleted", [](FakeHost&, FakePrinter&, FakeFiles& f) { f.bDeleteFails = true; },
         Ansi("Ошибка в процессе удаления файла: ") + path + ".", true},
    };
    for (const Case& c : cases) {
        for (int bLogging = 0; bLogging <= 1; ++bLogging) {
            SCOPED_TRACE(std::string(c.name) + (bLogging ? ", logging on" : ", logging off"));
            FakeHost host;
            FakePrinter printer;
            FakeFiles files;
            TestEngine engine(&host, &printer, &files);
            engine.Flags(bLogging, 1);
            const std::string bytes = AwkwardBytes(60000, 7), other = AwkwardBytes(10, 8);
            files.files[path] = bytes;
            files.files[PathOf("B.PLT")] = other;
            engine.AppendToQueue(kDir, "A.PLT");
            engine.AppendToQueue(kDir, "B.PLT");
            c.arrange(host, printer, files);
            for (int i = 0; i < 4; ++i) RunSteps(engine);   // a file that can't be opened ends a run
            // This failure comes after A was sent whole, so A has left the queue even with logging
            // off, and B alone remains.
            const bool bDeleteCase = std::string(c.name) == "sent, but not deleted";
            if (bLogging) {
                // The whole log is searched because B's own lines follow the report.
                EXPECT_NE(std::find(host.log.begin(), host.log.end(), "Error: " + c.text), host.log.end());
                EXPECT_TRUE(host.messages.empty());
                EXPECT_TRUE(host.queue.entries.empty()) << "the entry went once, B was sent";
            } else {
                ASSERT_EQ(host.messages.size(), 1u);
                EXPECT_EQ(host.messages[0], c.text + " " + Ansi("Помещение в очередь приостановлено."));
                EXPECT_EQ(engine.IsPaused(), 1);
                const std::vector<std::string> left =
                    bDeleteCase ? std::vector<std::string>{"B.PLT"} : std::vector<std::string>{"A.PLT", "B.PLT"};
                EXPECT_EQ(host.Names(), left);
                if (!bDeleteCase) {
                    EXPECT_EQ(host.shown.back(), "A.PLT") << "shown as the current file";
                }
            }
            // That case erased the file itself, so its absence would say nothing about the engine.
            if (std::string(c.name) != "missing file") {
                EXPECT_EQ(files.files.count(path), 1u) << "the file is kept";
            }
            // The two counts are compared with each other because the number of documents varies:
            // with logging on B adds one of its own, and a case that fails before the start adds
            // none for A.
            EXPECT_EQ((int)std::count(printer.calls.begin(), printer.calls.end(), "end"), printer.nStarted)
                << "every started document is ended";
            // With logging on B opens a document too, which would hide whether A did.
            if (!bLogging) EXPECT_EQ(printer.nStarted > 0, c.bJobOpened) << "A alone was tried";
            EXPECT_EQ(printer.nOpenHandles + files.nOpenHandles, 0);
        }
    }
}

TEST_F(EngineTest, AFailedEndIsAFailedJobAndAWriteFailureIsAborted) {
    engine.Flags(0, 1);
    Queue("A.PLT", AwkwardBytes(40000, 1));
    // Both chunks, 28672 and 11328 bytes, are taken before the end fails. Deleting waits for a
    // good end, so the file must still be there.
    printer.end.nAt = 1;
    RunSteps(engine);
    EXPECT_EQ(Count("abort"), 0) << "nothing to abort: the document was ended";
    EXPECT_TRUE(files.deleted.empty());

    // The first engine is paused by its failure, as logging is off, so the second half needs its
    // own engine and fakes.
    FakeHost host2;
    FakePrinter printer2;
    FakeFiles files2;
    TestEngine engine2(&host2, &printer2, &files2);
    files2.files[PathOf("A.PLT")] = AwkwardBytes(40000, 1);
    engine2.AppendToQueue(kDir, "A.PLT");
    printer2.write.nAt = 1;
    RunSteps(engine2);
    // An aborted document is still ended before the printer is closed, and in this order.
    const std::vector<std::string> tail(printer2.calls.end() - 3, printer2.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"abort", "end", "close"}));
}

TEST_F(EngineTest, AFileHeldElsewhereIsRetriedSilentlyOneLinePerAttempt) {
    engine.Flags(1, 0);
    Queue("A.PLT", "data");
    // The first three attempts find the file held; the next one gets it.
    files.held[PathOf("A.PLT")] = 3;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(engine.SpoolStep(0), 0);
    // The lines for driver, device and port are missing here: an attempt that can't get the file
    // logs its path and goes no further.
    EXPECT_EQ(host.log, std::vector<std::string>(3, Ansi("Буферизация: ") + PathOf("A.PLT")));
    EXPECT_TRUE(printer.calls.empty());
    RunSteps(engine);
    EXPECT_EQ(printer.jobs, std::vector<std::string>{"data"});
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(EngineTest, DeletingTheFileBeingSentEndsItsDocumentAndKeepsTheFile) {
    engine.Flags(1, 1, 1);
    const std::string bytes = AwkwardBytes(3 * 28672, 3);
    Queue("A.PLT", bytes);
    Queue("B.PLT", "b");
    EXPECT_EQ(engine.SpoolStep(0), 1);   // opens
    EXPECT_EQ(engine.SpoolStep(0), 1);   // one chunk
    host.queue.entries[0].bSelected = true;
    host.bConfirm = 0;
    engine.DeleteSelected();
    EXPECT_EQ(host.nConfirmations, 1);
    EXPECT_EQ(engine.m_bSpooling, 1) << "Cancel leaves the job";
    host.bConfirm = 1;
    // The selection outlived the Cancel, so the same call can be made again without selecting
    // anew.
    engine.DeleteSelected();
    EXPECT_EQ(engine.m_bSpooling, 0);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_TRUE(printer.jobs[0] == bytes.substr(0, 28672)) << "the bytes sent so far are printed";
    // The document is ended and not aborted, since an abort would throw away the chunk already
    // sent.
    EXPECT_EQ(Count("abort"), 0);
    // Two of the three chunks were never sent, so deleting the file would lose them.
    EXPECT_EQ(files.files.count(PathOf("A.PLT")), 1u);
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "File spooled successfully."), 0);
    EXPECT_EQ(host.Names(), std::vector<std::string>{"B.PLT"});
    EXPECT_EQ(engine.IsPaused(), 1) << "pause after each file applies to a stopped job";
    ExpectAllReleased();
}

TEST_F(EngineTest, AStoppedJobWhoseEndFailsLeavesTheQueueOnce) {
    engine.Flags(1, 0);
    Queue("A.PLT", AwkwardBytes(2 * 28672, 4));
    Queue("B.PLT", "b");
    engine.SpoolStep(0);
    engine.SpoolStep(0);
    printer.end.nAt = 1;
    // The argument 1 asks for a stop: the open document is ended here instead of getting its
    // second chunk.
    engine.SpoolStep(1);
    // Both the stop and the failure report are reasons to drop the first entry. If each did so, B
    // would go as well without being sent.
    EXPECT_EQ(host.Names(), std::vector<std::string>{"B.PLT"});
    EXPECT_EQ(host.log.back(), "Error: " + Ansi("Ошибка в процессе помещения файла в очередь: ") + PathOf("A.PLT") + ".");
}

TEST_F(EngineTest, DeletingEntryZeroWhileIdleAsksNothingAndClearsTheCurrentFile) {
    Queue("A.PLT", "a");
    Queue("B.PLT", "b");
    // Erased after it was queued, so the entry is good but its file can't be opened.
    files.files.erase(PathOf("A.PLT"));
    RunSteps(engine);   // logging off: A stays first, shown, the queue paused
    ASSERT_EQ(host.shown.back(), "A.PLT");
    host.queue.entries[0].bSelected = true;
    engine.DeleteSelected();
    // No job is open, so removing the first entry interrupts nothing and needs no question.
    EXPECT_EQ(host.nConfirmations, 0);
    EXPECT_EQ(host.shown.back(), "");
    EXPECT_EQ(host.Names(), std::vector<std::string>{"B.PLT"});
}

TEST_F(EngineTest, PausingMidFileKeepsTheJobOpenAndContinuingSendsTheRest) {
    const std::string bytes = AwkwardBytes(3 * 28672 + 5, 5);
    Queue("A.PLT", bytes);
    // The first step opens the job and the second sends one chunk, which leaves two full chunks
    // and 5 bytes for after the pause.
    engine.SpoolStep(0);
    engine.SpoolStep(0);
    engine.SetPaused(1);
    const size_t nCalls = printer.calls.size();
    EXPECT_EQ(engine.SpoolStep(0), 0);
    // A paused step must not reach the printer at all, neither to write nor to end the document.
    EXPECT_EQ(printer.calls.size(), nCalls);
    EXPECT_EQ(engine.m_bSpooling, 1);
    engine.SetPaused(0);
    RunSteps(engine);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_TRUE(printer.jobs[0] == bytes);
    // One open for the whole file shows that the same job went on and was not begun again from the
    // first byte.
    EXPECT_EQ(Count("open Plotter"), 1);
}

TEST_F(EngineTest, PauseAfterEachFileFollowsCompleteAndFailedJobs) {
    engine.Flags(0, 0, 1);
    Queue("A.PLT", "a");
    RunSteps(engine);
    EXPECT_EQ(engine.IsPaused(), 1);
    // The pause stays until it is lifted, so without this line B would never be tried.
    engine.SetPaused(0);
    engine.Flags(1, 0, 1);   // a failed job: reported in the log, paused all the same
    Queue("B.PLT", "b");
    printer.write.nAt = 1;
    RunSteps(engine);
    // With logging on a failure by itself lets the queue go on, so this pause can only come from
    // the third flag.
    EXPECT_EQ(engine.IsPaused(), 1);
}

TEST_F(EngineTest, TheJobNameIsCutAndTheDeviceNameNeverIs) {
    const std::string longName = std::string(300, 'N') + ".PLT";
    Queue(longName, "x");
    RunSteps(engine);
    ASSERT_GE(printer.calls.size(), 2u);
    // The name has 304 characters, so with the prefix in front the text passes 255. The cut falls
    // at the end: the prefix stays and the extension is lost.
    EXPECT_EQ(printer.calls[1], "start " + (Text(IDS_JOB_NAME) + longName).substr(0, 255));

    FakeHost host2;
    FakePrinter printer2;
    FakeFiles files2;
    TestEngine engine2(&host2, &printer2, &files2);
    // A shortened job name is only a label, but a shortened device name could belong to another
    // printer, so the job has to fail instead.
    engine2.SetPlotter(SPlotterChoice{"wineps.drv", std::string(256, 'D'), "CUPS:Plotter"});
    files2.files[PathOf("A.PLT")] = "x";
    engine2.AppendToQueue(kDir, "A.PLT");
    RunSteps(engine2);
    EXPECT_TRUE(printer2.calls.empty()) << "no printer of a cut name is opened";
    // The failure takes the same road as a printer that doesn't open, where the host is asked to
    // check the plotter.
    EXPECT_EQ(host2.nPlotterChecks, 1);
}

TEST_F(EngineTest, TheLogFailureIsToldOnceAtTheNextStepEvenWhenPaused) {
    // Only noted here; the message box waits for the next step.
    engine.TellLogFailure();
    engine.SetPaused(1);
    engine.SpoolStep(0);
    // The second step must stay silent, which is why the list below holds exactly one message.
    engine.SpoolStep(0);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Can't open log file"});
}
}  // namespace

namespace {
// The end of a long job goes on over several steps; the job stays open, and a stop waits.
TEST_F(EngineTest, AnEndThatTakesLongKeepsTheJobOpenAcrossSteps) {
    engine.Flags(1, 1);
    printer.nEndPolls = 3;
    Queue("A.PLT", "abc");
    EXPECT_EQ(engine.SpoolStep(0), 1);   // opens
    // Three bytes fit in one chunk, so this step also reaches the end of the file. It answers 0
    // because the end isn't over yet.
    EXPECT_EQ(engine.SpoolStep(0), 0);   // sends, begins the end
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(engine.SpoolStep(0), 0) << "the end goes on: nothing to do until its notice";
        EXPECT_EQ(engine.m_bSpooling, 1);
        // The entry stays first until the result is known, since an end that fails still has to be
        // reported for it.
        EXPECT_EQ(host.Names(), std::vector<std::string>{"A.PLT"});
    }
    engine.SetPaused(1);
    EXPECT_EQ(engine.SpoolStep(0), 0) << "paused: the end waits too";
    engine.SetPaused(0);
    EXPECT_EQ(engine.SpoolStep(0), 1);   // over now
    EXPECT_EQ(engine.m_bSpooling, 0);
    EXPECT_TRUE(host.queue.entries.empty());
    EXPECT_EQ(host.log.back(), "File spooled successfully.");

    printer.nEndPolls = 5;
    Queue("B.PLT", "b");
    engine.SpoolStep(0);
    engine.SpoolStep(0);
    host.queue.entries[0].bSelected = true;
    // Unlike a stop in the middle of a file, all bytes were sent before it, so the file is deleted
    // as after any complete job.
    engine.DeleteSelected();   // confirmed: waits for the end, and the job was complete
    EXPECT_EQ(engine.m_bSpooling, 0);
    EXPECT_TRUE(host.queue.entries.empty());
    EXPECT_EQ(files.files.count(PathOf("B.PLT")), 0u);
    ExpectAllReleased();
}
}  // namespace

// A file a writer is still growing is sent as it was when its job started, and not deleted:
// the rest would be lost. Sent again unchanged, it goes.
TEST_F(EngineTest, AFileThatChangesWhileSentIsNotDeleted) {
    engine.Flags(1, 1);
    const std::string path = PathOf("A.PLT"), bytes = AwkwardBytes(70000, 3);
    Queue("A.PLT", bytes);
    // The file gets longer with each chunk read, while the job keeps to the length it had at its
    // start.
    files.growth[path] = 1000;
    RunSteps(engine);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_TRUE(printer.jobs[0] == bytes) << "the bytes there were when the job started";
    EXPECT_TRUE(files.files.count(path));
    EXPECT_TRUE(files.deleted.empty());
    // The entry goes although the file stays; otherwise a file that keeps growing would be sent
    // over and over.
    EXPECT_TRUE(host.queue.entries.empty());
    EXPECT_NE(std::find(host.log.begin(), host.log.end(), Text(IDS_FILE_CHANGED) + ": " + path + "."), host.log.end());
    EXPECT_TRUE(host.messages.empty());

    // The file holds still from here on, so the second job can end with the delete.
    files.growth.erase(path);
    engine.AppendToQueue(kDir, "A.PLT");
    RunSteps(engine);
    ASSERT_EQ(printer.jobs.size(), 2u);
    // The 70000 bytes took three reads, and each added 1000.
    EXPECT_EQ(printer.jobs[1].size(), 73000u);
    EXPECT_EQ(files.deleted, std::vector<std::string>{path});
}

// One that can't be deleted is handed to the folder watch to remember, and the log says once
// that it stays; the report of the failed delete stays as it is.
TEST_F(EngineTest, ASentFileThatCannotBeDeletedIsKeptAndSaidOnce) {
    engine.Flags(1, 1);
    files.bDeleteFails = true;
    const std::string path = PathOf("A.PLT");
    const std::string kept = Text(IDS_FILE_KEPT) + ": " + path + ".";
    for (int round = 0; round < 2; ++round) {
        // Length and seed are the same in both rounds, so the second one queues the very same
        // content.
        Queue("A.PLT", AwkwardBytes(100, 4));
        RunSteps(engine);
    }
    EXPECT_EQ(printer.jobs.size(), 2u) << "other roads may still send it";
    SFileStamp stamp;
    // The watch is asked by path and stamp together, so the stamp has to be that of the file as it
    // is now.
    ASSERT_TRUE(files.StampOf(path, &stamp));
    EXPECT_EQ(host.watch.IsKept(path, stamp), 1);
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), kept), 1);
    // Each job reports its own failed delete, so two rounds give two of these lines, but only one
    // that the file is kept.
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "Error: " + Text(IDS_DELETE_ERROR) + ": " + path + "."), 2);
}

// A report that drops the entry leaves work: the step says so, and the next file goes without
// waiting for a message.
TEST_F(EngineTest, AfterADroppedEntryTheNextFileGoesInTheSameRunOfSteps) {
    // Logging must be on: without it the missing file would pause the queue with B first, and C
    // would wait.
    engine.Flags(1, 0);
    Queue("A.PLT", "a");
    Queue("B.PLT", "bb");
    Queue("C.PLT", "ccc");
    files.files.erase(PathOf("B.PLT"));
    RunSteps(engine);
    // B leaves no job, not even an empty one, because its file is opened before any document is
    // started.
    EXPECT_EQ(printer.jobs, (std::vector<std::string>{"a", "ccc"}));
    EXPECT_TRUE(host.queue.entries.empty());
}
