// The real seams: the system's print spooler (winspool) and its files.
#pragma once
#include "SpoolSeams.h"

class CWinspoolPrinter : public CPrintSeam {
public:
    int Open(const std::string& printer, HANDLE* phPrinter) override;
    int StartDoc(HANDLE hPrinter, const std::string& jobName) override;
    int Write(HANDLE hPrinter, const void* pData, DWORD nBytes, DWORD* pWritten) override;
    void Abort(HANDLE hPrinter) override;
    void BeginEndDoc(HANDLE hPrinter) override;
    int EndDocDone(HANDLE hPrinter, DWORD nWaitMs, int* pbEnded) override;
    void Close(HANDLE hPrinter) override;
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
    EFileOpen Open(const std::string& path, HANDLE* phFile) override;
    int Size(HANDLE hFile, long long* pnSize) override;
    int Read(HANDLE hFile, void* pData, DWORD nBytes, DWORD* pGot) override;
    void Close(HANDLE hFile) override;
    int Delete(const std::string& path) override;
};
