// The spool engine over a print seam that works in the background: a start learnt later, a
// queue of chunks that is full for a while, a write that fails after it was taken, a stop while
// chunks are queued, and a print system that never answers.
#include "engine_fakes.h"
#include "resource.h"
#include <gtest/gtest.h>

namespace {
const char kDir[] = "C:\\plots";
std::string PathOf(const std::string& name) { return std::string(kDir) + "\\" + name; }
const std::string kSpoolError = "Error: " + Ansi("Ошибка в процессе помещения файла в очередь: ");

class SenderTest : public testing::Test {
protected:
    FakeHost host;
    FakePrinter printer;
    FakeFiles files;
    TestEngine engine{&host, &printer, &files};

    void Queue(const std::string& name, const std::string& bytes) {
        files.files[PathOf(name)] = bytes;
        engine.AppendToQueue(kDir, name);
    }
    int Count(const std::string& call) const {
        return (int)std::count(printer.calls.begin(), printer.calls.end(), call);
    }
    // Steps as the idle pass takes them, each run of steps ended by the seam's notice.
    void RunUntilIdle() {
        for (int i = 0; i < 100 && (RunSteps(engine) > 0 || engine.m_bSpooling); ++i) {}
    }
    void ExpectAllReleased() const {
        EXPECT_EQ(printer.nOpenHandles, 0);
        EXPECT_EQ(files.nOpenHandles, 0);
    }
};

// While the start goes on, steps answer 0 and nothing is sent; a start that fails late takes
// the road of one that failed at once (the plotter list rechecked, message 32774).
TEST_F(SenderTest, AStartIsLearntAtALaterStep) {
    engine.Flags(1, 1);
    printer.nStartPolls = 2;
    printer.start.nAt = 1;
    Queue("A.PLT", "aaaa");
    Queue("B.PLT", "bb");
    EXPECT_EQ(engine.SpoolStep(0), 0) << "the start is asked for";
    EXPECT_EQ(engine.m_bSpooling, 1) << "entry 0 is being sent: deleting it asks first";
    EXPECT_EQ(engine.SpoolStep(0), 0);
    EXPECT_EQ(host.nPlotterChecks, 0);
    EXPECT_EQ(engine.SpoolStep(0), 1) << "the failed start is reported";
    EXPECT_EQ(host.nPlotterChecks, 1);
    EXPECT_EQ(host.log.back(), "Error: " + Ansi("Ошибка в процессе открытия файла: ") + PathOf("A.PLT") + ".");
    EXPECT_EQ(Count("close"), 1);
    printer.start.nAt = 0;
    RunUntilIdle();
    EXPECT_EQ(printer.jobs, std::vector<std::string>{"bb"});
    EXPECT_EQ(files.files.count(PathOf("A.PLT")), 1u);
    ExpectAllReleased();
}

// A full queue: the step answers 0, and the same chunk is offered again, not read again.
TEST_F(SenderTest, AFullQueueHoldsTheChunkUntilThereIsRoom) {
    engine.Flags(1, 1);
    printer.nFullWrites = 2;
    const std::string bytes = AwkwardBytes(3 * 28672 + 10, 9);
    Queue("A.PLT", bytes);
    EXPECT_EQ(engine.SpoolStep(0), 1);   // started
    EXPECT_EQ(engine.SpoolStep(0), 0) << "full: wait for the notice";
    EXPECT_EQ(engine.SpoolStep(0), 0);
    EXPECT_EQ(host.nInvalidates, 0) << "no progress before the chunk was taken";
    EXPECT_EQ(engine.SpoolStep(0), 1);
    EXPECT_EQ(host.nInvalidates, 1);
    RunUntilIdle();
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_TRUE(printer.jobs[0] == bytes);
    EXPECT_EQ(files.nRead, 4) << "each chunk read once";
    EXPECT_EQ(files.deleted, std::vector<std::string>{PathOf("A.PLT")});
    ExpectAllReleased();
}

// A write that failed in the background fails the job: seen at the next write (the job is
// aborted) or, for the last chunk, at the end. The file is kept either way.
TEST_F(SenderTest, AWriteThatFailsWhileChunksAreQueuedFailsTheJob) {
    struct Case {
        const char* name;
        int nFailingWrite;
        size_t size;
        int nAborts;
    } cases[] = {{"seen at the next write", 1, 3 * 28672, 1}, {"seen at the end", 2, 2 * 28672, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        FakePrinter printer;
        FakeFiles files;
        TestEngine engine(&host, &printer, &files);
        engine.Flags(1, 1);
        printer.write.nAt = c.nFailingWrite;
        files.files[PathOf("A.PLT")] = AwkwardBytes(c.size, 2);
        engine.AppendToQueue(kDir, "A.PLT");
        RunSteps(engine);
        EXPECT_EQ((int)std::count(printer.calls.begin(), printer.calls.end(), "abort"), c.nAborts);
        EXPECT_TRUE(printer.jobs.empty());
        EXPECT_TRUE(files.deleted.empty());
        EXPECT_EQ(host.log.back(), kSpoolError + PathOf("A.PLT") + ".");
        EXPECT_EQ(printer.nOpenHandles + files.nOpenHandles, 0);
    }
}

// A stop while the seam holds a chunk it had no room for: that chunk is dropped, the chunks
// taken before it are printed, as the Part's stop prints what was sent so far.
TEST_F(SenderTest, AStopWithAChunkWaitingEndsTheDocumentWithTheChunksTaken) {
    engine.Flags(1, 1);
    const std::string bytes = AwkwardBytes(4 * 28672, 6);
    Queue("A.PLT", bytes);
    Queue("B.PLT", "b");
    EXPECT_EQ(engine.SpoolStep(0), 1);   // started
    EXPECT_EQ(engine.SpoolStep(0), 1);   // one chunk taken
    printer.nFullLeft = 5;
    EXPECT_EQ(engine.SpoolStep(0), 0);   // the next one waits
    host.queue.entries[0].bSelected = true;
    engine.DeleteSelected();
    EXPECT_EQ(engine.m_bSpooling, 0);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_TRUE(printer.jobs[0] == bytes.substr(0, 28672));
    EXPECT_EQ(Count("abort"), 0);
    EXPECT_EQ(files.files.count(PathOf("A.PLT")), 1u);
    EXPECT_EQ(host.Names(), std::vector<std::string>{"B.PLT"});
    ExpectAllReleased();
}

// A print system that never answers: a stop returns after its wait, and the idle steps finish
// it once the answer comes. Nothing is deleted, and the entry goes once.
TEST_F(SenderTest, AStopDoesNotWaitForAPrintSystemThatHangs) {
    engine.Flags(1, 1);
    Queue("A.PLT", AwkwardBytes(2 * 28672, 3));
    Queue("B.PLT", "b");
    engine.SpoolStep(0);
    engine.SpoolStep(0);
    printer.bHung = true;
    host.queue.entries[0].bSelected = true;
    engine.DeleteSelected();
    EXPECT_EQ(engine.m_bSpooling, 1) << "the end is not over";
    EXPECT_EQ(engine.SpoolStep(0), 0);
    EXPECT_EQ(host.Names(), (std::vector<std::string>{"A.PLT", "B.PLT"}));
    printer.bHung = false;
    engine.SetPaused(1);
    EXPECT_EQ(engine.SpoolStep(0), 1) << "the stop is finished, paused or not";
    EXPECT_EQ(host.Names(), std::vector<std::string>{"B.PLT"});
    EXPECT_EQ(engine.IsPaused(), 1);
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "File spooled successfully."), 0);
    EXPECT_EQ(files.files.count(PathOf("A.PLT")), 1u);
    ExpectAllReleased();
}

// A stop during a start that hangs: the stop returns; once the job starts it ends at once,
// empty, and leaves the queue.
TEST_F(SenderTest, AStopDuringAHangingStartEndsTheJobOnceItStarts) {
    engine.Flags(1, 1);
    printer.bHung = true;
    Queue("A.PLT", "abc");
    EXPECT_EQ(engine.SpoolStep(0), 0);
    host.queue.entries[0].bSelected = true;
    engine.DeleteSelected();
    EXPECT_EQ(engine.m_bSpooling, 1);
    printer.bHung = false;
    RunUntilIdle();
    EXPECT_EQ(engine.m_bSpooling, 0);
    EXPECT_TRUE(host.queue.entries.empty());
    EXPECT_EQ(printer.jobs, std::vector<std::string>{""});
    EXPECT_EQ(Count("write 3"), 0);
    EXPECT_TRUE(files.deleted.empty());
    ExpectAllReleased();
}

// At exit the engine waits for nothing: an open job is aborted and closed, a job still starting
// or ending is closed for the seam to finish.
TEST_F(SenderTest, TheEngineGoesWithoutWaitingAndReleasesEverything) {
    struct Case {
        const char* name;
        int nSteps;
        std::vector<std::string> tail;
    } cases[] = {{"starting", 1, {"start " + Text(IDS_JOB_NAME) + "A.PLT", "close"}},
                 {"sending", 3, {"write 28672", "abort", "end", "close"}},
                 {"ending", 4, {"end", "close"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        FakePrinter printer;
        FakeFiles files;
        printer.nStartPolls = 1;
        printer.nEndPolls = 1000;
        {
            TestEngine engine(&host, &printer, &files);
            files.files[PathOf("A.PLT")] = AwkwardBytes(2 * 28672, 1);
            engine.AppendToQueue(kDir, "A.PLT");
            for (int i = 0; i < c.nSteps; ++i) engine.SpoolStep(0);
            printer.bHung = true;
        }
        ASSERT_GE(printer.calls.size(), c.tail.size());
        const std::vector<std::string> tail(printer.calls.end() - c.tail.size(), printer.calls.end());
        EXPECT_EQ(tail, c.tail);
        EXPECT_EQ(printer.nOpenHandles + files.nOpenHandles, 0);
    }
}
}  // namespace
