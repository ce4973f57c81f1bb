#include "vr/VrPendingFiles.h"
#include <windows.h>
#include <algorithm>
#include "SystemError.h"

namespace host {

namespace {

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "cannot write PATH: <the system's text>", naming the target, never the temporary name.
std::string Cannot(const char* what, const std::string& target, DWORD code) {
    return std::string("cannot ") + what + " " + target + ": " + SystemErrorText(code, target);
}

// Every byte, in chunks; a write that takes none is a full disk.
bool WriteAllBytes(HANDLE file, const std::vector<uint8_t>& bytes, DWORD& code) {
    for (size_t at = 0; at < bytes.size();) {
        // At most 1 MiB a call, so the remaining size_t count fits the DWORD that WriteFile takes.
        DWORD done = 0, chunk = DWORD(std::min<size_t>(bytes.size() - at, 1 << 20));
        if (!WriteFile(file, bytes.data() + at, chunk, &done, nullptr)) return code = GetLastError(), false;
        if (done == 0) return code = ERROR_DISK_FULL, false;
        at += done;
    }
    if (!FlushFileBuffers(file)) return code = GetLastError(), false;
    return true;
}

}  // namespace

bool MakeFolders(const std::string& folder) {
    if (folder.empty() || IsFolder(folder)) return !folder.empty();
    const size_t slash = folder.find_last_of("\\/");
    if (slash != std::string::npos && slash > 0 && folder[slash - 1] != ':') MakeFolders(folder.substr(0, slash));
    return CreateDirectoryA(folder.c_str(), nullptr) || IsFolder(folder);
}

std::string PathBelow(const std::string& folder, const std::string& name) {
    // A folder written with '/' only (a Unix path under Wine) keeps its style.
    const char separator = folder.find('\\') == std::string::npos && folder.find('/') != std::string::npos ? '/' : '\\';
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += separator;
    for (char c : name) path += c == '/' || c == '\\' ? separator : c;
    return path;
}

PendingFiles::~PendingFiles() {
    for (const Entry& e : m_entries) DeleteFileA(e.temporary.c_str());
}

std::string PendingFiles::Add(const std::string& target, std::string& error) {
    const size_t slash = target.find_last_of("\\/");
    if (slash != std::string::npos && slash > 0 && !MakeFolders(target.substr(0, slash))) {
        error = target.substr(0, slash) + " is no folder and cannot be made one";
        return std::string();
    }
    m_entries.push_back({target, target + TemporarySuffix()});
    return m_entries.back().temporary;
}

bool PendingFiles::Write(const std::string& target, const std::vector<uint8_t>& bytes, std::string& error) {
    const std::string temporary = Add(target, error);
    if (temporary.empty()) return false;
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = Cannot("write", target, GetLastError());
        return false;
    }
    DWORD code = 0;
    const bool written = WriteAllBytes(file, bytes, code);
    if (!written) error = Cannot("write", target, code);
    CloseHandle(file);
    return written;
}

bool PendingFiles::Commit(std::string& error) {
    while (!m_entries.empty()) {
        const Entry e = m_entries.front();
        if (!MoveFileExA(e.temporary.c_str(), e.target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            error = Cannot("replace", e.target, GetLastError());
            return false;  // the destructor deletes this one and the rest
        }
        m_entries.erase(m_entries.begin());
    }
    return true;
}

}  // namespace host
