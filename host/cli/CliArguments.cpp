/*
 * Turns command-line text into checked values for the sub-commands. The checking functions print
 * nothing: they return false with the reason in `error`, which a command can pass to BadArguments
 * for printing and its exit code.
 */
#include "cli/CliArguments.h"
#include <windows.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace host {

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path too long for the buffer makes the call return MAX_PATH; the cut path is then dropped
    // and the folder becomes ".\".
    const std::string p(path, n < MAX_PATH ? n : 0);
    const size_t slash = p.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".\\") : p.substr(0, slash + 1);
}

std::string ModulePath(const std::string& given) {
    if (given.find_first_of("\\/:") != std::string::npos) return given;
    return ProgramFolder() + given;
}

bool ParseInteger(const std::string& option, const std::string& text, long long min, long long max, long long& value,
                  std::string& error) {
    const std::string range = std::to_string(min) + ".." + std::to_string(max);
    // Skips one leading sign: "-5" gives 1, but "--5" gives 0, so its first sign fails the digit
    // check.
    const size_t digits = text.find_first_not_of("+-") == 1 ? 1 : 0;
    if (text.empty() || text.size() == digits || text.find_first_not_of("0123456789", digits) != std::string::npos) {
        error = option + " " + text + ": not a whole number (" + range + ")";
        return false;
    }
    // strtoll sets errno on overflow but never clears it; a stale ERANGE would refuse a good
    // number.
    errno = 0;
    value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < min || value > max) {
        error = option + " " + text + ": must lie in " + range;
        return false;
    }
    return true;
}

int BadArguments(const char* command, const std::string& why, const char* usage) {
    std::fprintf(stderr, "modhost %s: %s\nusage: modhost %s\n", command, why.c_str(), usage);
    return 2;
}

bool TakePlainArgument(const std::string& argument, std::vector<std::string>& plain, std::string& error) {
    // Matches at position 0 only, so "-x" or "a--b" stays plain.
    if (argument.rfind("--", 0) == 0) {
        error = "unknown option " + argument;
        return false;
    }
    plain.push_back(argument);
    return true;
}

bool TwoPlainArguments(const std::vector<std::string>& plain, const char* what, std::string& error) {
    if (plain.size() == 2) return true;
    error = plain.size() < 2 ? std::string("needs ") + what : "unexpected argument " + plain[2];
    return false;
}

}  // namespace host
