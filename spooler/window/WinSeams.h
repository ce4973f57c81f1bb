// The real seams: the system's print spooler (winspool) and its files.
#pragma once
#include "SpoolSeams.h"
#include <windows.h>

// A thread message to the thread that began an end: it only starts an idle pass.
const UINT kEndDocNotice = WM_APP + 0x100;

class CWinspoolPrinter : public CPrintSeam {
public:
    int Open(const std::string& printer, SpoolHandle* phPrinter) override;
    int StartRawDoc(SpoolHandle hPrinter, const std::string& jobName) override;
    int Write(SpoolHandle hPrinter, const void* pData, uint32_t nBytes, uint32_t* pWritten) override;
    void Abort(SpoolHandle hPrinter) override;
    void BeginEndDoc(SpoolHandle hPrinter) override;
    int EndDocDone(SpoolHandle hPrinter, uint32_t nWaitMs, int* pbEnded) override;
    void Close(SpoolHandle hPrinter) override;
    ~CWinspoolPrinter() override;

private:
    // The end runs on a thread of its own, so that the window answers while Wine hands a
    // long job over; the engine touches the printer again only once it is over.
    HANDLE m_hEndThread = nullptr;
    HANDLE m_hEnding = nullptr;
    DWORD m_nNotifyThread = 0;   // told by WM_NULL that the end is over
    volatile LONG m_bEnded = 0;
    volatile LONG m_bEndOver = 0;
    static DWORD WINAPI EndThread(void* pThis);
};

class CWin32Files : public CFileSeam {
public:
    EFileOpen Open(const std::string& path, SpoolHandle* phFile) override;
    int Size(SpoolHandle hFile, long long* pnSize) override;
    int Read(SpoolHandle hFile, void* pData, uint32_t nBytes, uint32_t* pGot) override;
    int Stamp(SpoolHandle hFile, SFileStamp* pStamp) override;
    int StampOf(const std::string& path, SFileStamp* pStamp) override;
    void Close(SpoolHandle hFile) override;
    int Delete(const std::string& path) override;
};
