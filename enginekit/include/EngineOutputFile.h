// The host's output file object, handed to the VR engine's scene writer. The engine opens it,
// writes its text through the object's output-channel part and closes it; the host owns the
// object and decides where the bytes go. Classes in this file:
//   IO::OutputChannel     the part that takes the bytes
//   IO::EngineOutputFile  an output channel that is also an openable file
// Both sides are built by one compiler, so the virtual tables line up across the boundary.
#pragma once
#include <cstdint>

namespace IO {

class OutputChannel {
public:
    // Appends `bytes` bytes of `data`; `flags` is 0. Returns 0 on success.
    virtual int32_t WriteBytes(const void* data, uint32_t bytes, int32_t flags) = 0;

protected:
    ~OutputChannel() = default;  // the host destroys the object, never the engine
};

class EngineOutputFile : public OutputChannel {
public:
    enum : int32_t { kCreateOrReplace = 1 };  // the only mode the engines ask for

    // Starts a new content of the file. Returns 0 on success.
    virtual int32_t OpenForWriting(int32_t mode) = 0;
    // Ends the content; until then the file's previous content stays as it was. Returns 0 on
    // success, non-zero when any step since OpenForWriting failed.
    virtual int32_t CloseFile() = 0;

protected:
    ~EngineOutputFile() = default;
};

}  // namespace IO
