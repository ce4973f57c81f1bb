/*
 * Collects content through an open, write, close sequence in which the first failure sticks. Later
 * calls may still return their own codes, but the first message stays and CloseFile then refuses
 * to commit. OpenForWriting clears that state and starts afresh.
 */
#include "vr/VrOutputFile.h"
#include <utility>

namespace host {

FileOutput::FileOutput(std::string path, uint64_t limit) : m_path(std::move(path)), m_limit(limit) {}

FileOutput::FileOutput(std::string path, std::string staged, uint64_t limit)
    : m_path(std::move(path)), m_staged(std::move(staged)), m_limit(limit) {}

FileOutput::~FileOutput() = default;  // an open ReplacingFile discards what it holds

int32_t FileOutput::Misuse(const std::string& what) {
    if (!m_failed) m_error = what;
    m_failed = true;
    return kNotOpen;
}

int32_t FileOutput::OpenForWriting(int32_t mode) {
    m_file.reset();
    m_failed = m_written = false;
    m_writes = 0;
    m_bytes = 0;
    m_error.clear();
    // `m_file` stays null here, so later writes return kNotOpen while this message is kept.
    if (mode != kCreateOrReplace) {
        m_failed = true;
        m_error = "unknown output mode " + std::to_string(mode);
        return kBadMode;
    }
    m_file.reset(m_staged.empty() ? new ReplacingFile(m_path) : new ReplacingFile(m_path, m_staged));
    if (!m_file->Open()) {
        m_failed = true;
        m_error = m_file->Error();
        return kSystemError;
    }
    return kOk;
}

int32_t FileOutput::WriteBytes(const void* data, uint32_t bytes, int32_t) {
    // Counts calls, failed ones included.
    ++m_writes;
    if (!m_file) return Misuse("writing " + m_path + " before it was opened");
    // The sum is 64-bit and can't wrap at 4 GB. With a limit of 100 and 90 bytes held, 20 more
    // fail and the count stays 90.
    if (m_bytes + bytes > m_limit) {
        if (!m_failed) m_error = m_path + " would be larger than " + std::to_string(m_limit) + " bytes: not written";
        m_failed = true;
        return kSystemError;
    }
    m_bytes += bytes;
    // A write of zero bytes succeeds even with null data.
    if (bytes && (!data || !m_file->Write(data, bytes))) {
        if (!m_failed) m_error = data ? m_file->Error() : "writing " + m_path + " from no data";
        m_failed = true;
        return kSystemError;
    }
    return kOk;
}

int32_t FileOutput::CloseFile() {
    if (!m_file) return Misuse("closing " + m_path + " that was not open");
    // After any failure Commit is skipped, and the reset below drops the content.
    const bool committed = !m_failed && m_file->Commit();
    if (!committed && !m_failed) m_error = m_file->Error();
    m_file.reset();
    if (!committed) {
        m_failed = true;
        return kSystemError;
    }
    m_written = true;
    return kOk;
}

}  // namespace host
