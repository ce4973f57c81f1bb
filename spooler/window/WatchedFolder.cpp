// ListWatchedFolder over FindFirstFile.
#include "WatchedFolder.h"
#include "QueueIntake.h"

// Lists a folder once through a find handle. IsScanEntry filters the entries by attributes, and
// those that pass get their size and write time from the find data, so no file is opened.
int IsScanEntry(DWORD dwAttributes) {
    return (dwAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM)) ? 0 : 1;
}

std::vector<SScanEntry> ListWatchedFolder(const std::string& folder, const std::string& pattern) {
    std::vector<SScanEntry> entries;
    if (pattern.empty()) return entries;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(pattern.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE) return entries;
    do {
        // In a do-while, continue goes to the condition, so a skipped entry still moves the
        // enumeration on.
        if (!IsScanEntry(data.dwFileAttributes)) continue;
        SScanEntry entry;
        entry.strPath = JoinIntakePath(folder, data.cFileName);
        entry.stamp.nSize = (long long)(((unsigned long long)data.nFileSizeHigh << 32) | data.nFileSizeLow);
        entry.stamp.nWriteTime = ((unsigned long long)data.ftLastWriteTime.dwHighDateTime << 32) |
                                 data.ftLastWriteTime.dwLowDateTime;
        entries.push_back(entry);
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return entries;
}
