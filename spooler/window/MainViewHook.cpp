// CMainView's messages beside the form's: the print seam's notice, and the test hook (a file
// queued or a drop posted by WM_COPYDATA, the bytes sent so far and the beeps given, for tests
// and the demonstration).
#include "MainView.h"
#include "PenrouteApp.h"
#include "SlowTrace.h"
#include <shlobj.h>

// Until the intake exists, tests and the demonstration queue files this way; only a program
// started with PENROUTE_TEST_QUEUE=1 listens.
int CMainView::QueueFromCopyData(const COPYDATASTRUCT* pData) {
    if (!m_bQueueHook || !pData || !pData->lpData) return 0;
    if (pData->dwData == kDropCopyDataTag) return DropFromCopyData(pData);
    if (pData->dwData != kQueueCopyDataTag) return 0;
    std::string path((const char*)pData->lpData, pData->cbData);
    path.resize(path.find('\0') == std::string::npos ? path.size() : path.find('\0'));
    size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos) m_engine.AppendToQueue(std::string(), path);
    else m_engine.AppendToQueue(path.substr(0, slash), path.substr(slash + 1));
    PostMessage(WM_NULL);   // a sent message starts no idle pass: this one does
    return 1;
}

// Wine hands a WM_DROPFILES posted by another process over without its global memory, which
// belongs to the sender: the hook takes the drop structure's bytes and posts the message to this
// view with them in global memory of its own, as the file manager's drop would.
int CMainView::DropFromCopyData(const COPYDATASTRUCT* pData) {
    if (pData->cbData < sizeof(DROPFILES)) return 0;
    HGLOBAL hDrop = GlobalAlloc(GMEM_MOVEABLE, pData->cbData);
    void* pDrop = hDrop ? GlobalLock(hDrop) : nullptr;
    if (!pDrop) {
        if (hDrop) GlobalFree(hDrop);
        return 0;
    }
    memcpy(pDrop, pData->lpData, pData->cbData);
    GlobalUnlock(hDrop);
    if (PostMessage(WM_DROPFILES, (WPARAM)hDrop)) return 1;
    GlobalFree(hDrop);
    return 0;
}

LRESULT CMainView::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    CSlowTrace trace("view", nMsg, wParam);
    if (nMsg == kSenderNotice) {   // the print seam has news for a waiting step
        theApp.WakeIdle();
        return 0;
    }
    if (nMsg == WM_COPYDATA) return QueueFromCopyData((const COPYDATASTRUCT*)lParam);
    if (nMsg == kQueryBytesSent && m_bQueueHook)   // the bytes of the open job sent so far
        return m_engine.m_bSpooling ? (LRESULT)(m_engine.m_nSize - m_engine.m_nRemaining) : -1;
    if (nMsg == kQueryBeepsMessage && m_bQueueHook) return m_notices.Beeps();
    return CFormView::WindowProc(nMsg, wParam, lParam);
}
