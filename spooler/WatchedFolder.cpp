// ListWatchedFolder over FindFirstFile.
#include "WatchedFolder.h"
#include "QueueIntake.h"

// Walks the directory with one find handle and keeps the names whose attributes IsScanEntry
// accepts; they are bare names, so the caller must add the folder.
std::vector<std::string> ListWatchedFolder(const std::string& pattern) {
    std::vector<std::string> names;
    if (pattern.empty()) return names;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(pattern.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE) return names;
    do {
        if (IsScanEntry(data.dwFileAttributes)) names.push_back(data.cFileName);
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return names;
}
