/*
 * Collects an engine's output in a temporary file beside the target and moves it into place only
 * when closing succeeds, so a failed run leaves an earlier file as it was. The calls go open,
 * write, close, and opening again starts afresh. A failure sticks until then: the first error text
 * is kept, and closing refuses to replace the target even if the writer ignored the results.
 */
#include "vr/VrOutputFile.h"
#include <utility>

namespace host {

// m_temporary is built from m_path because `path` has been moved from by then, so m_path must stay
// declared first.
FileOutput::FileOutput(std::string path, uint64_t limit)
    : m_path(std::move(path)), m_temporary(m_path + ".part"), m_limit(limit) {}

FileOutput::~FileOutput() { Discard(); }

void FileOutput::Fail(const char* step) {
    if (!m_failed) m_error = std::string(step) + " " + m_path + " failed (system error " +
                             std::to_string(GetLastError()) + ")";
    m_failed = true;
}

// Drops an unfinished temporary file; after a close there is no handle, and nothing happens.
void FileOutput::Discard() {
    if (m_handle == INVALID_HANDLE_VALUE) return;
    CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    DeleteFileA(m_temporary.c_str());
}

int32_t FileOutput::OpenForWriting(int32_t mode) {
    Discard();
    m_failed = m_written = false;
    m_writes = 0;
    m_bytes = 0;
    m_error.clear();
    if (mode != kCreateOrReplace) {
        m_failed = true;
        m_error = "unknown output mode " + std::to_string(mode);
        return kBadMode;
    }
    m_handle = CreateFileA(m_temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE) {
        Fail("creating");
        return kSystemError;
    }
    return kOk;
}

int32_t FileOutput::WriteBytes(const void* data, uint32_t bytes, int32_t) {
    ++m_writes;
    if (m_handle == INVALID_HANDLE_VALUE) {
        if (!m_failed) m_error = "writing " + m_path + " before it was opened";
        m_failed = true;
        return kNotOpen;
    }
    // With a limit of 100 and 90 bytes written, 20 more are refused whole; 10 more still fit.
    if (m_bytes + bytes > m_limit) {
        if (!m_failed) m_error = m_path + " would be larger than " + std::to_string(m_limit) + " bytes: not written";
        m_failed = true;
        return kSystemError;
    }
    m_bytes += bytes;
    DWORD done = 0;
    // Zero bytes succeed even with null data.
    if (bytes && (!data || !WriteFile(m_handle, data, bytes, &done, nullptr) || done != bytes)) {
        Fail("writing");
        return kSystemError;
    }
    return kOk;
}

int32_t FileOutput::CloseFile() {
    if (m_handle == INVALID_HANDLE_VALUE) {
        if (!m_failed) m_error = "closing " + m_path + " that was not open";
        m_failed = true;
        return kNotOpen;
    }
    // Flushed before the move, so that the target isn't replaced by data that failed to reach the
    // disk.
    if (!FlushFileBuffers(m_handle)) Fail("flushing");
    CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    if (!m_failed && !MoveFileExA(m_temporary.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING)) Fail("replacing");
    if (m_failed) {
        DeleteFileA(m_temporary.c_str());
        return kSystemError;
    }
    m_written = true;
    return kOk;
}

}  // namespace host
