// The log's file and lines, without a window.
#include "ActivityLog.h"
#include "PenrouteRunner.h"
#include <gtest/gtest.h>

namespace {
// Checks the log's helpers directly: the text of a line and its stamp, the path of the file, then
// opening and appending. The file tests use a PenrouteRunner only for its folder and never start
// the program. They close the log handle before reading the file back.
TEST(LogLine, StampTwoSpacesTextAndCrLf) {
    EXPECT_EQ(FormatLogLine("D T", "text"), "D T  text\r\n");
    EXPECT_EQ(FormatLogLine("D T", "  Порт: x"), "D T    Порт: x\r\n");
    // A bare line feed gains a carriage return, and an existing pair is not doubled.
    EXPECT_EQ(FormatLogLine("D T", "a\nb\r\nc"), "D T  a\r\nb\r\nc\r\n") << "line ends as in a text file";
}

TEST(LogLine, StampIsTheLocaleShortDateAndTime) {
    SYSTEMTIME time{};
    time.wYear = 2026;
    time.wMonth = 3;
    time.wDay = 5;
    time.wHour = 7;
    time.wMinute = 8;
    time.wSecond = 9;
    char date[256] = "", clock[256] = "";
    // The expected text comes from the same locale settings, so the check holds on any machine;
    // the literal one below needs Russian.
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, sizeof date);
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, clock, sizeof clock);
    EXPECT_EQ(FormatLogStamp(time), std::string(date) + " " + clock);
    if (PRIMARYLANGID(GetUserDefaultLangID()) == LANG_RUSSIAN) {
        EXPECT_EQ(FormatLogStamp(time), "05.03.2026 07:08:09");
    }
}

TEST(LogPath, StartDirectoryAndNameHoweverLong) {
    EXPECT_EQ(LogFilePath("", "Penroute.log"), "Penroute.log");
    // The root's own backslash serves as the separator.
    EXPECT_EQ(LogFilePath("C:\\", "Penroute.log"), "C:\\Penroute.log");
    std::string deep = "C:\\" + std::string(400, 'd');
    EXPECT_EQ(LogFilePath(deep, "Penroute.log"), deep + "\\Penroute.log");
}

TEST(LogFile, AppendsToWhatIsThereAndWritesEachLineWhole) {
    PenrouteRunner dir;
    dir.WriteText("Penroute.log", "kept\r\n");
    HANDLE log = OpenLogFile(dir.PathOf("Penroute.log"));
    ASSERT_NE(log, INVALID_HANDLE_VALUE);
    // Long enough to show a line cut by a small fixed buffer.
    std::string longText(5000, 'x');
    EXPECT_EQ(AppendLogLine(log, "one\r\n"), 1);
    EXPECT_EQ(AppendLogLine(log, longText + "\r\n"), 1);
    CloseHandle(log);
    EXPECT_EQ(dir.ReadText("Penroute.log"), "kept\r\none\r\n" + longText + "\r\n");
}

TEST(LogFile, CreatedWhenMissingAndRefusedWhereItCantBe) {
    PenrouteRunner dir;
    HANDLE log = OpenLogFile(dir.PathOf("Penroute.log"));
    ASSERT_NE(log, INVALID_HANDLE_VALUE);
    CloseHandle(log);
    EXPECT_EQ(dir.ReadText("Penroute.log"), "");
    // Opening creates the file but not the folder above it.
    EXPECT_EQ(OpenLogFile(dir.PathOf("missing\\Penroute.log")), INVALID_HANDLE_VALUE);
    EXPECT_EQ(AppendLogLine(INVALID_HANDLE_VALUE, "x\r\n"), 0);
}
}  // namespace
