// The outputs of one run, each written under a temporary name beside its target and renamed
// only when every output of the run is complete: a run that fails anywhere replaces nothing,
// and what it had written goes away with it.
//
// Classes in this file: PendingFiles
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class PendingFiles {
public:
    PendingFiles() = default;
    ~PendingFiles();  // what was not committed is deleted
    PendingFiles(const PendingFiles&) = delete;
    PendingFiles& operator=(const PendingFiles&) = delete;

    // The temporary name of `target`, which the caller fills; the folders above it are made.
    // Empty, with `error`, when a folder can't be made.
    std::string Add(const std::string& target, std::string& error);
    // Adds `target` and writes `bytes` to its temporary name, flushed to the disk.
    bool Write(const std::string& target, const std::vector<uint8_t>& bytes, std::string& error);
    // Renames every temporary file to its target, in the order added; at the first failure the
    // rest is deleted and false returned with `error`.
    bool Commit(std::string& error);

    static const char* TemporarySuffix() { return ".part"; }

private:
    struct Entry {
        std::string target, temporary;
    };
    std::vector<Entry> m_entries;
};

// Makes `folder` and any missing folders above it; true when it exists afterwards.
bool MakeFolders(const std::string& folder);

// `name` (with / or \ between folders) below `folder`, with the folder's separator.
std::string PathBelow(const std::string& folder, const std::string& name);

}  // namespace host
