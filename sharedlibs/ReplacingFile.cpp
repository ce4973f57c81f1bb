/*
 * Writes a file in three steps, in this order: Open picks the route, Write sends the bytes, Commit
 * finishes. A device is written directly, a caller's staged name is written and left there, and
 * any other target gets a temporary file that Commit renames over it. A failure sticks: m_failed
 * makes later writes and the commit return false. Abandon cleans up what was not committed, called
 * from Commit or the destructor.
 */
#include "ReplacingFile.h"
#include "SystemError.h"

bool IsDevice(const std::string& path) {
    // Access 0 only queries the object, and OPEN_EXISTING keeps the probe from creating a file. A
    // path that can't be opened counts as no device.
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

ReplacingFile::ReplacingFile(std::string path) : m_path(std::move(path)) {}

ReplacingFile::ReplacingFile(std::string path, std::string staged)
    : m_path(std::move(path)), m_temporary(std::move(staged)), m_staged(true) {}

ReplacingFile::~ReplacingFile() {
    if (!m_committed) Abandon();
}

bool ReplacingFile::Fail(const char* what, DWORD code) {
    // Only the first failure sets the text, so a later one can't hide the cause.
    if (!m_failed) m_error = std::string("cannot ") + what + " " + m_path + ": " + SystemErrorText(code, m_path);
    m_failed = true;
    return false;
}

void ReplacingFile::Abandon() {
    // The handle goes first: the temporary is opened without sharing, so it can't be deleted while
    // open.
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    if (!m_direct && !m_temporary.empty()) DeleteFileA(m_temporary.c_str());
}

bool ReplacingFile::Open() {
    m_direct = !m_staged && IsDevice(m_path);
    if (m_staged) {
        m_file = CreateFileA(m_temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    } else if (m_direct) {
        m_file = CreateFileA(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    } else {
        // Process 1234 writes out.txt through out.txt.1234.tmp in the same folder, so the rename
        // stays on one volume.
        m_temporary = m_path + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
        m_file = CreateFileA(m_temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (m_file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        m_temporary.clear();  // nothing was made
        return Fail("write", code);
    }
    return true;
}

bool ReplacingFile::Write(const void* data, size_t size) {
    if (m_failed || m_file == INVALID_HANDLE_VALUE) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = size > 0x100000 ? 0x100000 : DWORD(size);
        DWORD written = 0;
        if (!WriteFile(m_file, bytes, chunk, &written, nullptr)) return Fail("write", GetLastError());
        // A call that succeeds but writes nothing would otherwise repeat forever.
        if (written == 0) return Fail("write", ERROR_DISK_FULL);
        bytes += written;
        size -= written;
    }
    return true;
}

bool ReplacingFile::Commit() {
    if (m_failed || m_file == INVALID_HANDLE_VALUE) {
        Abandon();
        return false;
    }
    // The flush is where a full disk shows when the writes themselves only filled the cache.
    if (!m_direct && !FlushFileBuffers(m_file)) {
        // The error code is read before Abandon, whose own system calls can change it.
        Fail("write", GetLastError());
        Abandon();
        return false;
    }
    const bool closed = CloseHandle(m_file);
    // Cleared even when the close failed, so Abandon won't close the handle again.
    m_file = INVALID_HANDLE_VALUE;
    if (!closed) {
        Fail("write", GetLastError());
        Abandon();
        return false;
    }
    if (!m_direct && !m_staged && !MoveFileExA(m_temporary.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Fail("replace", GetLastError());
        Abandon();
        return false;
    }
    m_committed = true;
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& error) {
    ReplacingFile file(path);
    if (file.Open() && file.Write(bytes.data(), bytes.size()) && file.Commit()) return true;
    error = file.Error();
    return false;
}
