// IO::Location: where a file is, as a full path in the ANSI code page (Windows-1251).
#pragma once
#include "NyFileApi.h"
#include "NyRoot.h"

namespace IO {

using UInt64 = uint64_t;

enum : Ny::Int32 {
    kNoError = 0,
    kErrIO = -36,            // the system refused a read or write
    kErrNotOpen = -38,
    kErrEndOfFile = -39,     // fewer bytes than asked for
    kErrFileNotFound = -43,
    kErrBadParameter = -50,
};

class NYFILE_API Location {
public:
    Location();
    explicit Location(const char* path);
    Location(const Location& other);
    Location& operator=(const Location& other);
    ~Location();

    void SetPath(const char* path);
    const char* GetPath() const { return m_path.GetText(); }
    bool IsEmpty() const { return m_path.IsEmpty(); }

    // The last part of the path (the file's own name); kErrBadParameter for an empty location.
    Ny::Int32 GetLastLocalName(Ny::String& name) const;

private:
    Ny::String m_path;
};

}  // namespace IO
