// The activity log's file and lines: plain functions, testable without a window.
//
// Contents:
//   LogFilePath      - where the log lives: the start directory and the log's name
//   OpenLogFile      - opened for appending only, created if missing, never truncated;
//                      other programs may read it but not write it
//   FormatLogStamp   - the locale's short date and default time, as the lines begin
//   FormatLogLine    - stamp, two spaces, the text, CR LF
//   AppendLogLine    - one line in one write
//   GetStartDirectory - the current directory, however long
//
// Every text is an 8-bit string in the system's ANSI code page and is written as it stands.
// Nothing here has a fixed-size buffer: a long directory, date or text is never cut.
#pragma once
#include <windows.h>
#include <string>

std::string LogFilePath(const std::string& startDir, const std::string& name);
// INVALID_HANDLE_VALUE when the file can't be opened.
HANDLE OpenLogFile(const std::string& path);
std::string FormatLogStamp(const SYSTEMTIME& time);
// Each "\n" of the text ends a line with CR LF, as a text-mode file writes it.
std::string FormatLogLine(const std::string& stamp, const std::string& text);
// 1 when the whole line was written.
int AppendLogLine(HANDLE hLog, const std::string& line);
// Empty when the current directory can't be read.
std::string GetStartDirectory();
