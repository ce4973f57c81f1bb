// The spooling options in the profile file and the source-directory rules.
#include "Settings.h"
#include <windows.h>
#include <vector>

namespace {
const char kOptions[] = "Options";

int ReadFlag(const std::string& profile, const char* key, int nDefault) {
    return GetPrivateProfileIntA(kOptions, key, nDefault, profile.c_str()) != 0 ? 1 : 0;
}

// The whole value, however long: read again with more room while the buffer cut it.
std::string ReadString(const std::string& profile, const char* key) {
    std::vector<char> buffer(kMaxSourcePath + 2);
    for (;;) {
        DWORD n = GetPrivateProfileStringA(kOptions, key, "", buffer.data(), (DWORD)buffer.size(),
                                           profile.c_str());
        if (n + 1 < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

int WriteString(const std::string& profile, const char* key, const std::string& value) {
    return WritePrivateProfileStringA(kOptions, key, value.c_str(), profile.c_str()) ? 1 : 0;
}

int WriteFlag(const std::string& profile, const char* key, int bValue) {
    return WriteString(profile, key, bValue ? "1" : "0");
}

bool IsSlash(char c) { return c == '\\' || c == '/'; }
bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool HasDrive(const std::string& path) { return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':'; }
}  // namespace

void LoadSpoolOptions(const std::string& profilePath, SSpoolOptions* pOptions) {
    pOptions->m_bOtherFiles = ReadFlag(profilePath, "Other files", 0);
    pOptions->m_bDeleteFiles = ReadFlag(profilePath, "Delete files", 0);
    pOptions->m_bPauseBetween = ReadFlag(profilePath, "Pause between files", 0);
    pOptions->m_bSourceDir = ReadFlag(profilePath, "Source directory", 0);
    pOptions->m_strSourcePath = ReadString(profilePath, "Source path");
    pOptions->m_bLog = ReadFlag(profilePath, "Disable log", 0);   // the key holds "logging on"
}

int SaveSpoolOptions(const std::string& profilePath, const SSpoolOptions& options) {
    int ok = WriteFlag(profilePath, "Other files", options.m_bOtherFiles);
    ok &= WriteFlag(profilePath, "Delete files", options.m_bDeleteFiles);
    ok &= WriteFlag(profilePath, "Pause between files", options.m_bPauseBetween);
    ok &= WriteFlag(profilePath, "Source directory", options.m_bSourceDir);
    ok &= WriteString(profilePath, "Source path", options.m_strSourcePath);
    ok &= WriteFlag(profilePath, "Disable log", options.m_bLog);
    return ok;
}

std::string ResolveSourcePath(const std::string& typed, const std::string& startDir) {
    if (typed.empty() || typed.size() > (size_t)kMaxSourcePath) return std::string();
    if (typed.back() == ':') return typed + "\\";                    // a bare drive: its root
    if (IsSlash(typed[0]) && typed.size() > 1 && IsSlash(typed[1])) return typed;   // UNC
    if (HasDrive(typed)) return typed;          // absolute, or relative to that drive's own folder
    if (IsSlash(typed[0])) return HasDrive(startDir) ? startDir.substr(0, 2) + typed : typed;
    if (startDir.empty()) return typed;
    return startDir + (IsSlash(startDir.back()) ? "" : "\\") + typed;
}

int IsValidSourceDirectory(const std::string& typed, const std::string& startDir) {
    std::string path = ResolveSourcePath(typed, startDir);
    if (path.empty()) return 0;
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

std::string DirectoryFromChosenPath(const std::string& chosen) {
    std::string path = chosen;
    if (!path.empty()) CharUpperBuffA(&path[0], (DWORD)path.size());
    static const char kSuffix[] = "\\DUMMY";
    const size_t n = sizeof kSuffix - 1;
    if (path.size() > n && path.compare(path.size() - n, n, kSuffix) == 0) path.resize(path.size() - n);
    return path;
}
