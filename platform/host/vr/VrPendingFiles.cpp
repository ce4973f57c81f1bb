#include "vr/VrPendingFiles.h"
#include <windows.h>

namespace host {

namespace {

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string SystemError(const char* step, const std::string& path) {
    return std::string(step) + " " + path + " failed (system error " + std::to_string(GetLastError()) + ")";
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
        error = SystemError("creating", temporary);
        return false;
    }
    DWORD done = 0;
    const bool written = (bytes.empty() || WriteFile(file, bytes.data(), DWORD(bytes.size()), &done, nullptr)) &&
                         done == bytes.size() && FlushFileBuffers(file);
    if (!written) error = SystemError("writing", temporary);
    CloseHandle(file);
    return written;
}

bool PendingFiles::Commit(std::string& error) {
    while (!m_entries.empty()) {
        const Entry e = m_entries.front();
        if (!MoveFileExA(e.temporary.c_str(), e.target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            error = SystemError("replacing", e.target);
            return false;  // the destructor deletes this one and the rest
        }
        m_entries.erase(m_entries.begin());
    }
    return true;
}

}  // namespace host
