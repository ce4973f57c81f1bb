// Writing a file so that it is either complete or not written at all. The bytes go to a
// temporary file beside the target, which replaces the target only once every byte is on the
// disk; a failed write leaves the old file as it was and no temporary file behind. Errors name
// the target as the caller gave it, never the temporary name.
//
// A target that exists and is a device (/dev/null, /dev/full, a console) has no folder to stage
// in and cannot be replaced: it is written directly, every write checked.
//
// Classes in this file: ReplacingFile
#pragma once
#include <windows.h>
#include <cstddef>
#include <string>

class ReplacingFile {
public:
    explicit ReplacingFile(std::string path);
    // For a target that already has a temporary name of its caller's (PendingFiles renames it
    // once a whole run is written): the bytes go straight into `staged`, which Commit leaves in
    // place; errors still name `path`.
    ReplacingFile(std::string path, std::string staged);
    ~ReplacingFile();  // a file that was not committed is abandoned: the temporary goes
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Open();
    // False once any write failed; later writes are ignored.
    bool Write(const void* data, size_t size);
    // Puts the file in place. False when a write, the flush or the replace failed.
    bool Commit();

    const std::string& Path() const { return m_path; }
    // "cannot write PATH: <the system's text>" after a failure.
    const std::string& Error() const { return m_error; }

private:
    bool Fail(const char* what, DWORD code);
    void Abandon();
    std::string m_path, m_temporary;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    bool m_direct = false, m_staged = false, m_failed = false, m_committed = false;
    std::string m_error;
};

// True when `path` names an existing device (/dev/null, a console, a pipe), not a file on a disk.
bool IsDevice(const std::string& path);

// The whole of `bytes` into `path` through a ReplacingFile; `error` as ReplacingFile::Error.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& error);
