// The real seams over winspool and the file functions.
#include "WinSeams.h"
#include <winspool.h>
#include <vector>

namespace {
// The wide form of an ANSI text: the wide spooler calls report meaningful errors.
std::wstring Wide(const std::string& text) {
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), (int)text.size(), nullptr, 0);
    std::wstring wide(n, L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), (int)text.size(), &wide[0], n);
    return wide;
}
}  // namespace

int CWinspoolPrinter::Open(const std::string& printer, SpoolHandle* phPrinter) {
    *phPrinter = nullptr;
    std::wstring name = Wide(printer);
    HANDLE hPrinter = nullptr;
    if (!OpenPrinterW(&name[0], &hPrinter, nullptr)) return 0;
    *phPrinter = hPrinter;
    return hPrinter != nullptr ? 1 : 0;
}

int CWinspoolPrinter::StartRawDoc(SpoolHandle hPrinter, const std::string& jobName) {
    std::wstring name = Wide(jobName);
    wchar_t raw[] = L"RAW";
    DOC_INFO_1W info{};
    info.pDocName = &name[0];
    info.pOutputFile = nullptr;
    info.pDatatype = raw;
    return StartDocPrinterW(hPrinter, 1, (BYTE*)&info) != 0 ? 1 : 0;
}

int CWinspoolPrinter::Write(SpoolHandle hPrinter, const void* pData, uint32_t nBytes, uint32_t* pWritten) {
    DWORD written = 0;
    const BOOL ok = WritePrinter(hPrinter, (void*)pData, nBytes, &written);
    *pWritten = written;
    return ok ? 1 : 0;
}

void CWinspoolPrinter::Abort(SpoolHandle hPrinter) { AbortPrinter(hPrinter); }
DWORD WINAPI CWinspoolPrinter::EndThread(void* pThis) {
    auto* self = (CWinspoolPrinter*)pThis;
    InterlockedExchange(&self->m_bEnded, EndDocPrinter(self->m_hEnding) ? 1 : 0);
    InterlockedExchange(&self->m_bEndOver, 1);   // before the notice: the thread may still be exiting
    PostThreadMessageA(self->m_nNotifyThread, kEndDocNotice, 0, 0);   // wakes the idle pass
    return 0;
}

void CWinspoolPrinter::BeginEndDoc(SpoolHandle hPrinter) {
    m_hEnding = hPrinter;
    m_bEnded = 0;
    m_bEndOver = 0;
    m_nNotifyThread = GetCurrentThreadId();
    m_hEndThread = CreateThread(nullptr, 0, EndThread, this, 0, nullptr);
    if (!m_hEndThread) m_bEnded = EndDocPrinter(hPrinter) ? 1 : 0;   // no thread: here and now
}

int CWinspoolPrinter::EndDocDone(SpoolHandle hPrinter, uint32_t nWaitMs, int* pbEnded) {
    if (m_hEndThread) {
        if (!m_bEndOver && WaitForSingleObject(m_hEndThread, nWaitMs) == WAIT_TIMEOUT) return 0;
        WaitForSingleObject(m_hEndThread, INFINITE);   // over: it only has to return
        CloseHandle(m_hEndThread);
        m_hEndThread = nullptr;
    }
    *pbEnded = (int)m_bEnded;
    return 1;
}

CWinspoolPrinter::~CWinspoolPrinter() {
    if (m_hEndThread) {
        WaitForSingleObject(m_hEndThread, INFINITE);
        CloseHandle(m_hEndThread);
    }
}
void CWinspoolPrinter::Close(SpoolHandle hPrinter) { ClosePrinter(hPrinter); }

EFileOpen CWin32Files::Open(const std::string& path, SpoolHandle* phFile) {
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
    if (!SetFilePointerEx(hFile, zero, nullptr, FILE_BEGIN)) return 0;
    *pnSize = end.QuadPart;
    return 1;
}

int CWin32Files::Read(SpoolHandle hFile, void* pData, uint32_t nBytes, uint32_t* pGot) {
    DWORD got = 0;
    const BOOL ok = ReadFile(hFile, pData, nBytes, &got, nullptr);
    *pGot = got;
    return ok ? 1 : 0;
}

void CWin32Files::Close(SpoolHandle hFile) { CloseHandle(hFile); }
int CWin32Files::Delete(const std::string& path) { return DeleteFileA(path.c_str()) ? 1 : 0; }

namespace {
SFileStamp StampFrom(DWORD nSizeHigh, DWORD nSizeLow, const FILETIME& written) {
    SFileStamp stamp;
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
