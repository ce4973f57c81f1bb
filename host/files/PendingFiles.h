// The outputs of one run, each written under a temporary name beside its target and renamed
// only when every output of the run is complete: a run that fails anywhere replaces nothing,
// and what it had written goes away with it, the folders it made included.
//
// Names: a target is a name below a folder. The folder is in the system's code page, as the
// command line gives it; the name in UTF-8, as the tour file gives it (and the scene names the
// file), so an image called in Cyrillic is written under that name, not under its bytes read
// as the code page's characters.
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
    ~PendingFiles();  // what was not committed is deleted, and the folders made for it
    PendingFiles(const PendingFiles&) = delete;
    PendingFiles& operator=(const PendingFiles&) = delete;

    // Makes `folder` (the system's code page) and any missing folders above it; those it made
    // are removed again when the run is not committed. False when it can't be made.
    bool MakeFolders(const std::string& folder);
    // Adds `name` (with / or \ between folders) below `folder` and makes the folders above it;
    // answers the temporary's path for the caller to fill through the code page's functions
    // (so `name` must be ASCII for this one). Empty, with `error`, when a folder can't be made.
    std::string Add(const std::string& folder, const std::string& name, std::string& error);
    // Adds `name` below `folder` and writes `bytes` to its temporary file, flushed to the disk.
    bool Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes,
               std::string& error);
    // Renames every temporary file to its target, in the order added; at the first failure the
    // rest is deleted and false returned with `error`.
    bool Commit(std::string& error);

    static const char* TemporarySuffix() { return ".part"; }

private:
    struct Entry {
        std::wstring target, temporary;
        std::string shown;  // the target as messages name it
    };
    bool AddEntry(const std::string& folder, const std::string& name, std::string& error);
    std::vector<Entry> m_entries;
    std::vector<std::wstring> m_madeFolders;  // outermost first
};

// Makes `folder` (the system's code page) and any missing folders above it; true when it
// exists afterwards.
bool MakeFolders(const std::string& folder);

// Removes `folder` with everything in it, as far as it can (a staging folder at the end of a run).
void RemoveFolderTree(const std::string& folder);

// `name` (with / or \ between folders) below `folder`, with the folder's separator.
std::string PathBelow(const std::string& folder, const std::string& name);

}  // namespace host
