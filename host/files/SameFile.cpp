/*
 * Compares two paths by the volume serial number and file index that Windows reports, which hard
 * links and other spellings share, and falls back to full paths without regard to case when either
 * can't be opened.
 */
#include "files/SameFile.h"
#include <windows.h>

namespace host {

namespace {

std::string FullPath(const std::string& path) {
    char full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return n > 0 && n < sizeof full ? std::string(full, n) : path;
}

bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    // Access 0 asks for attributes only, so a file in use can still be identified; the backup flag
    // lets folders open too.
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return ok;
}

}  // namespace

bool IsSameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION x, y;
    if (FileIdentity(a, x) && FileIdentity(b, y))
        return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
               x.nFileIndexLow == y.nFileIndexLow;
    return lstrcmpiA(FullPath(a).c_str(), FullPath(b).c_str()) == 0;
}

}  // namespace host
