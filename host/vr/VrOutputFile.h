// The host's output file object over a real file (a ReplacingFile): the content replaces the
// target only when CloseFile finds that every step succeeded, so a scene that could not be
// written whole never takes the place of the previous one.
#pragma once
#include <memory>
#include <string>
#include "EngineBoundary.h"
#include "ReplacingFile.h"
#include "vr/VrTour.h"  // kMaxSceneBytes

namespace host {

class FileOutput : public IO::EngineOutputFile {
public:
    enum : int32_t { kOk = 0, kBadMode = -1, kNotOpen = -2, kSystemError = -3 };

    // A content that would pass `limit` bytes fails, and the target keeps its old content.
    explicit FileOutput(std::string path, uint64_t limit = kMaxSceneBytes);
    // Into `staged`, a temporary name that PendingFiles gave `path` (ReplacingFile's staged form).
    FileOutput(std::string path, std::string staged, uint64_t limit = kMaxSceneBytes);
    ~FileOutput();  // an unfinished content is discarded
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    int32_t OpenForWriting(int32_t mode) override;
    int32_t WriteBytes(const void* data, uint32_t bytes, int32_t flags) override;
    int32_t CloseFile() override;

    bool Written() const { return m_written; }  // closed, and the target holds the new content
    const std::string& Error() const { return m_error; }
    uint32_t Writes() const { return m_writes; }
    const std::string& Path() const { return m_path; }

private:
    int32_t Misuse(const std::string& what);

    std::string m_path, m_staged;
    std::unique_ptr<ReplacingFile> m_file;  // between OpenForWriting and CloseFile
    bool m_failed = false, m_written = false;
    uint32_t m_writes = 0;
    uint64_t m_bytes = 0, m_limit;
    std::string m_error;
};

}  // namespace host
