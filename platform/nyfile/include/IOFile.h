// IO::File: a file at a location, opened for reading or writing through the system.
// The status after construction tells whether the location can be used (kNoError, or
// kErrFileNotFound when the file is missing and the mode does not create it).
#pragma once
#include "IOLocation.h"

namespace IO {

class NYFILE_API File {
public:
    enum OnNotFound : Ny::Int32 { kFail = 0, kCreate = 1 };
    enum OpenMode : Ny::Int32 { kRead = 0, kWrite = 1, kReadWrite = 2 };

    File(const Location& location, Ny::Int32 onNotFound);
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();  // closes an open file

    Ny::Int32 GetStatus() const { return m_status; }
    const Location& GetLocation() const { return m_location; }
    bool IsOpen() const { return m_handle != nullptr; }

    Ny::Int32 Open(Ny::Int32 mode);
    Ny::Int32 GetDataLength(UInt64* length) const;
    // Reads `count` bytes at the current position; kErrEndOfFile when fewer were there
    // (`read`, when given, tells how many arrived).
    Ny::Int32 ReadBin(char* buffer, Ny::UInt32 count, Ny::UInt32* read = nullptr);
    Ny::Int32 WriteBin(const char* buffer, Ny::UInt32 count);
    Ny::Int32 Close();

private:
    Location m_location;
    Ny::Int32 m_onNotFound;
    Ny::Int32 m_status;
    void* m_handle = nullptr;  // the system's file handle while open
};

}  // namespace IO
