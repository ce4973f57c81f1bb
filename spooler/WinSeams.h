// The real seams: the system's print spooler (winspool) and its files.
#pragma once
#include "SpoolSeams.h"

class CWinspoolPrinter : public CPrintSeam {
public:
    int Open(const std::string& printer, HANDLE* phPrinter) override;
    int StartDoc(HANDLE hPrinter, const std::string& jobName) override;
    int Write(HANDLE hPrinter, const void* pData, DWORD nBytes, DWORD* pWritten) override;
    void Abort(HANDLE hPrinter) override;
    int EndDoc(HANDLE hPrinter) override;
    void Close(HANDLE hPrinter) override;
};

class CWin32Files : public CFileSeam {
public:
    EFileOpen Open(const std::string& path, HANDLE* phFile) override;
    int Size(HANDLE hFile, long long* pnSize) override;
    int Read(HANDLE hFile, void* pData, DWORD nBytes, DWORD* pGot) override;
    void Close(HANDLE hFile) override;
    int Delete(const std::string& path) override;
};
