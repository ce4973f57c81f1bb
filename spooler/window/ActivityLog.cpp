// The activity log's file and lines.
#include "ActivityLog.h"
#include <vector>

namespace {
// GetDateFormatA / GetTimeFormatA, asked for the size first.
template <class Format>
std::string FormatWithLocale(Format format) {
    int n = format(nullptr, 0);
    if (n <= 0) return std::string();
    std::vector<char> buffer(n);
    n = format(buffer.data(), n);
    return n > 0 ? std::string(buffer.data()) : std::string();
}
}  // namespace

std::string LogFilePath(const std::string& startDir, const std::string& name) {
    if (startDir.empty()) return name;
    char last = startDir.back();
    return startDir + (last == '\\' || last == '/' ? "" : "\\") + name;
}

HANDLE OpenLogFile(const std::string& path) {
    // Append data only: every write goes to the end, and nothing can truncate the file.
    return CreateFileA(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string FormatLogStamp(const SYSTEMTIME& time) {
    std::string date = FormatWithLocale([&](char* p, int n) {
        return GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, p, n);
    });
    std::string clock = FormatWithLocale([&](char* p, int n) {
        return GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, p, n);
    });
    return date + " " + clock;
}

std::string FormatLogLine(const std::string& stamp, const std::string& text) {
    std::string line = stamp + "  ";
    line.reserve(line.size() + text.size() + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) line += '\r';
        line += text[i];
    }
    return line + "\r\n";
}

int AppendLogLine(HANDLE hLog, const std::string& line) {
    if (hLog == INVALID_HANDLE_VALUE || line.empty()) return 0;
    DWORD written = 0;
    return WriteFile(hLog, line.data(), (DWORD)line.size(), &written, nullptr) &&
                   written == line.size() ? 1 : 0;
}

std::string GetStartDirectory() {
    DWORD n = GetCurrentDirectoryA(0, nullptr);
    if (n == 0) return std::string();
    std::vector<char> buffer(n);
    DWORD got = GetCurrentDirectoryA(n, buffer.data());
    return got > 0 && got < n ? std::string(buffer.data(), got) : std::string();
}
