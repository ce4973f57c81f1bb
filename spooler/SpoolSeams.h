// The spool engine's reach into the system, as two narrow seams: the print spooler (open,
// start a RAW document, write, abort, end, close) and the files it sends. The program uses the
// real ones (WinSeams.h); tests script them to fail any call at any step.
#pragma once
#include <windows.h>
#include <string>

class CPrintSeam {
public:
    virtual ~CPrintSeam() = default;
    // 1 with a non-null handle in *phPrinter.
    virtual int Open(const std::string& printer, HANDLE* phPrinter) = 0;
    // A document of data type "RAW" named jobName; 1 when started.
    virtual int StartDoc(HANDLE hPrinter, const std::string& jobName) = 0;
    // 1 when the call succeeded; *pWritten tells how many bytes were taken.
    virtual int Write(HANDLE hPrinter, const void* pData, DWORD nBytes, DWORD* pWritten) = 0;
    virtual void Abort(HANDLE hPrinter) = 0;
    // Ends the document. Under Wine the job reaches the print system only here, all of it, so
    // this may take as long as the job: the end may go on in the background, and then the
    // thread message kEndDocNotice to the calling thread tells when it is over.
    virtual void BeginEndDoc(HANDLE hPrinter) = 0;
    // 1 once the end is over, waiting at most nWaitMs for it (INFINITE: until it is);
    // *pbEnded then tells whether the print system took the document.
    virtual int EndDocDone(HANDLE hPrinter, DWORD nWaitMs, int* pbEnded) = 0;
    virtual void Close(HANDLE hPrinter) = 0;
};

const UINT kEndDocNotice = WM_APP + 0x100;   // a thread message: it only starts an idle pass

enum EFileOpen {
    kFileOpened,       // open for reading, other processes denied reading and writing
    kFileHeld,         // another process holds it open (sharing or lock violation): try later
    kFileOpenFailed    // missing, no permission, anything else
};

class CFileSeam {
public:
    virtual ~CFileSeam() = default;
    virtual EFileOpen Open(const std::string& path, HANDLE* phFile) = 0;
    // The size by seeking to the end and back to the start; 1 when both seeks worked.
    virtual int Size(HANDLE hFile, long long* pnSize) = 0;
    // 1 when the call succeeded; *pGot tells how many bytes were read.
    virtual int Read(HANDLE hFile, void* pData, DWORD nBytes, DWORD* pGot) = 0;
    virtual void Close(HANDLE hFile) = 0;
    virtual int Delete(const std::string& path) = 0;
};
