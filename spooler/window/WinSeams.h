// The real seams: the system's print spooler (WinspoolPrinter.h) and its files.
#pragma once
#include "SpoolSeams.h"
#include "WinspoolPrinter.h"
#include <windows.h>

// Implements the file seam over Win32 and keeps no state of its own: the caller holds the handle
// from Open until Close, while StampOf and Delete take a path and need no handle.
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
