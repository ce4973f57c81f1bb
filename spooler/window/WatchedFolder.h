// The watched source folder on the file system: what a scan finds there.
#pragma once
#include "FolderWatch.h"
#include <windows.h>
#include <string>
#include <vector>

// 1 for an entry the scan queues: not a directory, not a system file.
int IsScanEntry(DWORD dwAttributes);

// The entries matching the pattern (ScanPattern, QueueIntake.h) that a scan queues (IsScanEntry), in the order
// the system lists them, each with its full path (folder joined with its name) and stamp. An
// empty pattern, a missing folder or an error of the enumeration end the list.
std::vector<SScanEntry> ListWatchedFolder(const std::string& folder, const std::string& pattern);
