// The activity log of a running Penroute: the lines of a start and an end, appending across
// runs, the start directory, and a log that can't be opened.
#include "dialog_steps.h"
#include <gtest/gtest.h>

using steps::AnsiLines;
using steps::LogTexts;

namespace {
// Runs the whole program and examines the Penroute.log it leaves. A test writes the profile before
// Start, and those that read the log's text close the program first. Disable log=1 turns logging
// on, whatever the key's name says; without the setting no log appears. The remaining tests cover
// a log that can't be opened and what other processes may do with an open one.
const char kLoggingOn[] = "[Options]\r\nDisable log=1\r\n";

// The texts of one start and one end, without stamps, in the ANSI form the log holds.
std::vector<std::string> RunLines() {
    return AnsiLines({"Penroute 1.4 Launched", "Выход из Penroute 1.4", "-----"});
}

TEST(LogRun, StartAndEndAddExactlyThreeLinesAndLaterRunsAppend) {
    PenrouteRunner run;
    run.WriteProfile(kLoggingOn);
    run.WriteText("Penroute.log", "earlier run\r\n");
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Close());
    std::string first = run.ReadText("Penroute.log");
    // Finding the text at position 0 means the log still begins with it.
    ASSERT_EQ(first.rfind("earlier run\r\n", 0), 0u) << "the log was truncated";
    std::vector<std::string> expected = RunLines();
    // Skips "earlier run" and its line end, 11 + 2 characters. Comparing whole vectors also
    // catches an extra line.
    EXPECT_EQ(LogTexts(first.substr(13)), expected);

    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Close());
    std::string second = run.ReadText("Penroute.log");
    ASSERT_EQ(second.rfind(first, 0), 0u) << "the second run did not append";
    // Only what the second run added is compared, so it must be the same three lines again.
    EXPECT_EQ(LogTexts(second.substr(first.size())), expected);
}

TEST(LogRun, LinesStartWithTheLocaleShortDateAndTime) {
    PenrouteRunner run;
    run.WriteProfile(kLoggingOn);
    SYSTEMTIME before;
    GetLocalTime(&before);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Close());
    std::string log = run.ReadText("Penroute.log");
    char date[256] = "";
    // Only the date is compared, since the clock moves on between this reading and the program's
    // own.
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &before, nullptr, date, sizeof date);
    EXPECT_EQ(log.rfind(std::string(date) + " ", 0), 0u) << log;
    EXPECT_NE(log.find(Ansi("  Penroute 1.4 Launched\r\n")), std::string::npos) << log;
}

TEST(LogRun, LogIsWrittenInTheDirectoryTheProgramStartsIn) {
    PenrouteRunner run;
    run.WriteProfile(kLoggingOn);
    std::string other = run.PathOf("elsewhere");
    ASSERT_TRUE(CreateDirectoryA(other.c_str(), nullptr));
    ASSERT_TRUE(run.Start("", other));
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(LogTexts(run.ReadText("elsewhere\\Penroute.log")), RunLines());
    // The runner's own folder must stay without a log, or the program would have written to both.
    EXPECT_EQ(GetFileAttributesA(run.PathOf("Penroute.log").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(LogRun, NoLogWithoutTheSetting) {
    PenrouteRunner run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(GetFileAttributesA(run.PathOf("Penroute.log").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A log that can't be opened (here a folder of that name) switches logging off, is reported
// once, and logging stays off in the profile.
TEST(LogRun, LogThatCannotBeOpenedSwitchesLoggingOffAndIsReportedOnce) {
    PenrouteRunner run;
    run.WriteProfile(kLoggingOn);
    // A folder of that name makes opening it as a file fail.
    ASSERT_TRUE(CreateDirectoryA(run.PathOf("Penroute.log").c_str(), nullptr));
    ASSERT_TRUE(run.Start());
    HWND box = run.FindDialog("Penroute");
    ASSERT_NE(box, nullptr) << "no message about the log";
    EXPECT_EQ(steps::MessageText(box), "Can't open log file");
    steps::PressLater(box, IDOK);
    ASSERT_TRUE(steps::WaitGone(box));
    // Lets the program work on after the answer, so that a second report would have had its chance
    // to appear.
    run.Settle();
    EXPECT_EQ(run.FindDialog("Penroute", 300), nullptr) << "reported twice";
    ASSERT_TRUE(run.Close());
    // The default of -1 tells a key that is missing from the 0 the program must have written.
    EXPECT_EQ(GetPrivateProfileIntA("Options", "Disable log", -1, run.IniPath().c_str()), 0);
}

// While the program runs, others may read its log but not write it (a second copy runs without).
TEST(LogRun, OpenLogIsSharedForReadingOnly) {
    PenrouteRunner run;
    run.WriteProfile(kLoggingOn);
    ASSERT_TRUE(run.Start());
    std::string path = run.PathOf("Penroute.log");
    // The reader has to share writing, because the program already holds the file open for it;
    // otherwise this open would fail by its own share mode.
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    // Shares reading and writing itself, so the refusal comes from how the program opened the log.
    HANDLE writer = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    ASSERT_TRUE(run.Close());
}
}  // namespace
