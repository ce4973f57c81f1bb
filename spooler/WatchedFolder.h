// The watched source folder on the file system: what a scan finds there.
#pragma once
#include <string>
#include <vector>

// The names of the entries matching the pattern (ScanPattern) that a scan queues (IsScanEntry),
// in the order the system lists them. An empty pattern, a missing folder or an error of the
// enumeration end the list.
std::vector<std::string> ListWatchedFolder(const std::string& pattern);
