// The queue's list and directory table, and the plotter list's entries.
#include "PlotterList.h"
#include "engine_fakes.h"
#include <gtest/gtest.h>

namespace {
// Checks that queued names find their directory again and that device strings become plotter
// entries. The queue tests append through the engine, then compare the fake list's nData with
// m_arrDirs, since an entry's nData is an index into that table. TakeFirstQueued goes the other
// way and builds the path in m_strPath. The plotter test needs no fixture: a device list goes in,
// rows come out.
struct QueueTest : testing::Test {
    FakeHost host;
    FakePrinter printer;
    FakeFiles files;
    TestEngine engine{&host, &printer, &files};
};

TEST_F(QueueTest, DirectoriesAreStoredOnceAndTheTableStartsAfreshWithAnEmptyQueue) {
    engine.AppendToQueue("C:\\a", "1.PLT");
    engine.AppendToQueue("C:\\b", "2.PLT");
    engine.AppendToQueue("C:\\a", "3.PLT");
    engine.AppendToQueue("c:\\a", "4.PLT");   // compared exactly
    EXPECT_EQ(engine.m_arrDirs, (std::vector<std::string>{"C:\\a", "C:\\b", "c:\\a"}));
    // Entry 2 reuses slot 0, while entry 3 differs in case alone and gets the new slot 2.
    EXPECT_EQ(host.queue.entries[2].nData, 0u);
    EXPECT_EQ(host.queue.entries[3].nData, 2u);
    host.queue.Clear();
    engine.AppendToQueue("D:\\x", "5.PLT");
    EXPECT_EQ(engine.m_arrDirs, std::vector<std::string>{"D:\\x"});
}

TEST_F(QueueTest, AnEntryTheListRefusesIsNotQueuedAndLeavesTheTableAsItWas) {
    engine.AppendToQueue("C:\\a", "1.PLT");
    host.queue.bRefuseAdd = true;
    engine.AppendToQueue("C:\\new", "2.PLT");
    host.queue.bRefuseAdd = false;
    // An entry whose directory index can't be stored must not stay in the list either.
    host.queue.bRefuseData = true;
    engine.AppendToQueue("C:\\other", "3.PLT");
    EXPECT_EQ(host.Names(), std::vector<std::string>{"1.PLT"});
    EXPECT_EQ(engine.m_arrDirs, std::vector<std::string>{"C:\\a"});
    EXPECT_EQ(host.bModified, 1);
}

TEST_F(QueueTest, PathsJoinWithOneBackslashAndBadItemDataIsNeverUsed) {
    struct Case {
        const char* dir;
        const char* expected;
    } cases[] = {{"C:\\plots", "C:\\plots\\A.PLT"}, {"C:\\", "C:\\A.PLT"}, {"", "A.PLT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        host.queue.Clear();
        engine.AppendToQueue(c.dir, "A.PLT");
        ASSERT_EQ(engine.TakeFirstQueued(), 1);
        EXPECT_EQ(engine.m_strPath, c.expected);
    }
    // The last case's entry is still listed, as taking it doesn't remove it. The index 7 is beyond
    // the table, so no path may be built.
    host.queue.entries[0].nData = 7;   // no such directory
    EXPECT_EQ(engine.TakeFirstQueued(), 0);
    EXPECT_EQ(engine.SpoolStep(0), 0);
    EXPECT_TRUE(printer.calls.empty());
}

TEST(PlotterEntriesTest, OneEntryPerPortWithDeviceDriverAndPortBesideTheText) {
    // The driver comes first, then one or more ports. FILE gains a colon, CUPS:Q stays as it is,
    // and a missing port or driver gives no entry.
    const DeviceList devices = {
        {"Plan", "HPGL,LPT1:,COM2:"}, {"Bare", "DRV,FILE"}, {"Q", "wineps.drv,CUPS:Q"},
        {"NoPort", "DRV"}, {"NoDriver", ",LPT2:"}};
    const std::vector<SPlotter> entries = PlotterEntries(devices);
    struct Row {
        const char *text, *device, *driver, *port;
    } expected[] = {{"LPT1:Plan", "Plan", "HPGL", "LPT1:"}, {"COM2:Plan", "Plan", "HPGL", "COM2:"},
                    {"FILE:Bare", "Bare", "DRV", "FILE:"}, {"CUPS:QQ", "Q", "wineps.drv", "CUPS:Q"}};
    ASSERT_EQ(entries.size(), 4u);
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(entries[i].strText, expected[i].text);
        EXPECT_EQ(entries[i].strDevice, expected[i].device);
        EXPECT_EQ(entries[i].strDriver, expected[i].driver);
        EXPECT_EQ(entries[i].strPort, expected[i].port);
    }
}
}  // namespace
