// IO::File over the system's file handles.
#include "IOFile.h"
#include <windows.h>

namespace IO {

namespace {

// Wraps a system file handle and turns system failures into the library's status codes. The
// constructor only examines the path and records a status; Open refuses to go on unless that
// status is kNoError, and the reading, writing and length calls need the handle Open stores.
// Close, also run by the destructor, gives the handle up.
Ny::Int32 StatusOfLastError() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return kErrFileNotFound;
    default:
        return kErrIO;
    }
}

}  // namespace

File::File(const Location& location, Ny::Int32 onNotFound)
    : m_location(location), m_onNotFound(onNotFound), m_status(kNoError) {
    if (location.IsEmpty()) {
        m_status = kErrBadParameter;
        return;
    }
    const DWORD attributes = GetFileAttributesA(location.GetPath());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // With kCreate a missing file is no error yet: it is created by Open, and only in a
        // writing mode.
        if (onNotFound != kCreate) m_status = StatusOfLastError();
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        m_status = kErrBadParameter;
    }
}

File::~File() { Close(); }

Ny::Int32 File::Open(Ny::Int32 mode) {
    if (m_status != kNoError) return m_status;
    // A second Open keeps the existing handle and the mode it was opened with.
    if (IsOpen()) return kNoError;
    DWORD access = GENERIC_READ, share = FILE_SHARE_READ, disposition = OPEN_EXISTING;
    if (mode == kWrite || mode == kReadWrite) {
        access = mode == kWrite ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
        // Writing takes the file exclusively, while reading lets other readers in.
        share = 0;
        if (m_onNotFound == kCreate) disposition = OPEN_ALWAYS;
    } else if (mode != kRead) {
        return kErrBadParameter;
    }
    HANDLE h = CreateFileA(m_location.GetPath(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return StatusOfLastError();
    m_handle = h;
    return kNoError;
}

Ny::Int32 File::GetDataLength(UInt64* length) const {
    if (!length) return kErrBadParameter;
    *length = 0;
    if (!IsOpen()) return kErrNotOpen;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_handle, &size)) return kErrIO;
    *length = static_cast<UInt64>(size.QuadPart);
    return kNoError;
}

Ny::Int32 File::ReadBin(char* buffer, Ny::UInt32 count, Ny::UInt32* read) {
    if (read) *read = 0;
    if (!buffer && count) return kErrBadParameter;
    if (!IsOpen()) return kErrNotOpen;
    Ny::UInt32 total = 0;
    // One ReadFile may deliver less than asked, so the loop goes on until the count is met or a
    // read brings nothing. Asking for 10 bytes with 6 left gives 6, then 0, and ends with total 6
    // and kErrEndOfFile.
    while (total < count) {
        DWORD got = 0;
        if (!ReadFile(m_handle, buffer + total, count - total, &got, nullptr)) return kErrIO;
        if (got == 0) break;
        total += got;
    }
    if (read) *read = total;
    return total == count ? kNoError : kErrEndOfFile;
}

Ny::Int32 File::WriteBin(const char* buffer, Ny::UInt32 count) {
    if (!buffer && count) return kErrBadParameter;
    if (!IsOpen()) return kErrNotOpen;
    DWORD written = 0;
    if (!WriteFile(m_handle, buffer, count, &written, nullptr) || written != count) return kErrIO;
    return kNoError;
}

Ny::Int32 File::Close() {
    if (!IsOpen()) return kNoError;
    const BOOL closed = CloseHandle(m_handle);
    // Cleared even when CloseHandle fails, so the destructor does not close the same handle again.
    m_handle = nullptr;
    return closed ? kNoError : kErrIO;
}

}  // namespace IO
