// What every sub-command of modhost.exe shares: where a module named on the command line is
// looked for, and the checks of numeric arguments with messages that name the argument.
#pragma once
#include <string>
#include <vector>

namespace host {

// The folder of modhost.exe, with a trailing backslash.
std::string ProgramFolder();

// One rule for every module argument: a path with a folder (or a drive) is taken as given, a
// bare name is looked for beside modhost.exe. The result is the path to try and to name in
// messages.
std::string ModulePath(const std::string& given);

// `text` as a decimal integer in min..max. False with `error` naming the option and its value:
// "--memory abc: not a whole number", "--memory -5: must lie in 1..2147483647".
bool ParseInteger(const std::string& option, const std::string& text, long long min, long long max, long long& value,
                  std::string& error);

// An argument that is no known option: kept in `plain` unless it looks like an option ("--x"),
// which is refused as unknown.
bool TakePlainArgument(const std::string& argument, std::vector<std::string>& plain, std::string& error);

// Exactly two plain arguments, else `error`: "needs WHAT" or "unexpected argument X".
bool TwoPlainArguments(const std::vector<std::string>& plain, const char* what, std::string& error);

// "modhost COMMAND: WHY" and the command's usage line on stderr; returns 2.
int BadArguments(const char* command, const std::string& why, const char* usage);

}  // namespace host
