// The spool engine's reach into the system, as two narrow seams: the print spooler and the
// files it sends. The program uses the real ones (window/WinSeams.h); tests script them to fail
// any call at any step. Plain C++: a handle is the seam's own pointer, null for none, and the
// engine never looks inside it.
//
// The print seam may do its work in the background, so that the program's window never waits
// for the print system: a job's start, its writes and its end are asked for and their outcome
// is learnt later. Whenever an outcome the engine waits for comes (the start is over, a full
// queue has room, the end is over), the seam wakes the program's idle pass.
#pragma once
#include <cstdint>
#include <string>

typedef void* SpoolHandle;
const uint32_t kWaitForever = 0xFFFFFFFFu;

enum EPrintWrite {
    kWriteTaken,    // the chunk was copied; it goes to the print system in its turn
    kWriteFull,     // no room now: offer the same chunk again once the seam wakes the idle pass
    kWriteFailed    // the job has failed (this chunk or an earlier one was not taken whole)
};

class CPrintSeam {
public:
    virtual ~CPrintSeam() = default;
    // Opens the printer and starts a document of data type "RAW" named jobName. 1 with a
    // non-null job in *phJob, which the engine closes in any case; 0 when not even begun.
    virtual int BeginJob(const std::string& printer, const std::string& jobName, SpoolHandle* phJob) = 0;
    // 1 once the start is over, waiting at most nWaitMs for it; *pbStarted then tells whether the
    // document is open (a job that failed to start needs only its Close).
    virtual int StartDone(SpoolHandle hJob, uint32_t nWaitMs, int* pbStarted) = 0;
    // Hands nBytes over; the seam keeps its own copy.
    virtual EPrintWrite Write(SpoolHandle hJob, const void* pData, uint32_t nBytes) = 0;
    // Drops the chunks not yet written and aborts the document.
    virtual void Abort(SpoolHandle hJob) = 0;
    // Ends the document once every chunk handed over is written. Under Wine the job reaches the
    // print system only here, all of it, so the end may take as long as the job.
    virtual void BeginEndDoc(SpoolHandle hJob) = 0;
    // 1 once the end is over, waiting at most nWaitMs for it (kWaitForever: until it is);
    // *pbEnded then tells whether the print system took every chunk whole and the document.
    virtual int EndDocDone(SpoolHandle hJob, uint32_t nWaitMs, int* pbEnded) = 0;
    // Closes the printer and forgets the job; the engine never touches it again. A job whose
    // end is not over yet is closed once it is.
    virtual void Close(SpoolHandle hJob) = 0;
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
