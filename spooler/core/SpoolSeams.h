// The spool engine's reach into the system, as two narrow seams: the print spooler (open,
// start a RAW document, write, abort, end, close) and the files it sends. The program uses the
// real ones (WinSeams.h); tests script them to fail any call at any step. Plain C++: a handle
// is the seam's own pointer, null for none, and the engine never looks inside it.
#pragma once
#include <cstdint>
#include <string>

typedef void* SpoolHandle;
const uint32_t kWaitForever = 0xFFFFFFFFu;

class CPrintSeam {
public:
    virtual ~CPrintSeam() = default;
    // 1 with a non-null handle in *phPrinter.
    virtual int Open(const std::string& printer, SpoolHandle* phPrinter) = 0;
    // A document of data type "RAW" named jobName; 1 when started.
    virtual int StartRawDoc(SpoolHandle hPrinter, const std::string& jobName) = 0;
    // 1 when the call succeeded; *pWritten tells how many bytes were taken.
    virtual int Write(SpoolHandle hPrinter, const void* pData, uint32_t nBytes, uint32_t* pWritten) = 0;
    virtual void Abort(SpoolHandle hPrinter) = 0;
    // Ends the document. Under Wine the job reaches the print system only here, all of it, so
    // this may take as long as the job: the end may go on in the background, and then the
    // seam wakes the program's idle pass when it is over.
    virtual void BeginEndDoc(SpoolHandle hPrinter) = 0;
    // 1 once the end is over, waiting at most nWaitMs for it (kWaitForever: until it is);
    // *pbEnded then tells whether the print system took the document.
    virtual int EndDocDone(SpoolHandle hPrinter, uint32_t nWaitMs, int* pbEnded) = 0;
    virtual void Close(SpoolHandle hPrinter) = 0;
};

// What tells a file's content has changed without reading it: its size and last-write time
// (the system's 100-ns file time).
struct SFileStamp {
    long long nSize = 0;
    unsigned long long nWriteTime = 0;
    bool operator==(const SFileStamp& o) const { return nSize == o.nSize && nWriteTime == o.nWriteTime; }
    bool operator!=(const SFileStamp& o) const { return !(*this == o); }
};

enum EFileOpen {
    kFileOpened,       // open for reading, other processes denied reading and writing
    kFileHeld,         // another process holds it open (sharing or lock violation): try later
    kFileOpenFailed    // missing, no permission, anything else
};

class CFileSeam {
public:
    virtual ~CFileSeam() = default;
    virtual EFileOpen Open(const std::string& path, SpoolHandle* phFile) = 0;   // null unless opened
    // The size by seeking to the end and back to the start; 1 when both seeks worked.
    virtual int Size(SpoolHandle hFile, long long* pnSize) = 0;
    // 1 when the call succeeded; *pGot tells how many bytes were read.
    virtual int Read(SpoolHandle hFile, void* pData, uint32_t nBytes, uint32_t* pGot) = 0;
    // Size and last-write time of an open file, and of a file by its path; 1 when told.
    virtual int Stamp(SpoolHandle hFile, SFileStamp* pStamp) = 0;
    virtual int StampOf(const std::string& path, SFileStamp* pStamp) = 0;
    virtual void Close(SpoolHandle hFile) = 0;
    virtual int Delete(const std::string& path) = 0;
};
