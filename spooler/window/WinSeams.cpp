// The real file seam over the system's file functions.
#include "WinSeams.h"

// Carries out the file seam's calls with Win32 functions and turns their results into 1 or 0, or
// for Open into a file kind. A handle from Open serves Size, Read and Stamp until Close, and a
// failed Open hands back null instead of INVALID_HANDLE_VALUE.
EFileOpen CWin32Files::Open(const std::string& path, SpoolHandle* phFile) {
    // Share mode 0 makes the open fail while another program has the file open, and keeps others
    // out until Close.
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    *phFile = hFile == INVALID_HANDLE_VALUE ? nullptr : hFile;
    if (hFile != INVALID_HANDLE_VALUE) return kFileOpened;
    DWORD error = GetLastError();
    // Only a file held open elsewhere is worth waiting for; a permission refusal stays one.
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? kFileHeld : kFileOpenFailed;
}

int CWin32Files::Size(SpoolHandle hFile, long long* pnSize) {
    LARGE_INTEGER zero{}, end{};
    if (!SetFilePointerEx(hFile, zero, &end, FILE_END)) return 0;
    // Rewinds, so that a Read after this starts at the first byte.
    if (!SetFilePointerEx(hFile, zero, nullptr, FILE_BEGIN)) return 0;
    *pnSize = end.QuadPart;
    return 1;
}

int CWin32Files::Read(SpoolHandle hFile, void* pData, uint32_t nBytes, uint32_t* pGot) {
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with got at 0, so the result is 1 with no bytes.
    const BOOL ok = ReadFile(hFile, pData, nBytes, &got, nullptr);
    *pGot = got;
    return ok ? 1 : 0;
}

void CWin32Files::Close(SpoolHandle hFile) { CloseHandle(hFile); }
int CWin32Files::Delete(const std::string& path) { return DeleteFileA(path.c_str()) ? 1 : 0; }

namespace {
SFileStamp StampFrom(DWORD nSizeHigh, DWORD nSizeLow, const FILETIME& written) {
    SFileStamp stamp;
    // The high half is widened before the shift, as a 32-bit value can't be shifted by 32. High 1
    // and low 5 give 4294967301.
    stamp.nSize = (long long)(((unsigned long long)nSizeHigh << 32) | nSizeLow);
    stamp.nWriteTime = ((unsigned long long)written.dwHighDateTime << 32) | written.dwLowDateTime;
    return stamp;
}
}  // namespace

int CWin32Files::Stamp(SpoolHandle hFile, SFileStamp* pStamp) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(hFile, &info)) return 0;
    *pStamp = StampFrom(info.nFileSizeHigh, info.nFileSizeLow, info.ftLastWriteTime);
    return 1;
}

int CWin32Files::StampOf(const std::string& path, SFileStamp* pStamp) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    *pStamp = StampFrom(data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
    return 1;
}
