// CMainView as the spool engine's host: the queue's list control, the current-file text, the
// document's options and log, pausing, texts and message boxes, the progress bar; and the
// test hook that queues a file by WM_COPYDATA.
#include "MainView.h"
#include "PenrouteApp.h"
#include "PenrouteDoc.h"
#include "resource.h"
#include <algorithm>
#include <shlobj.h>

BOOL CSpoolIdle::OnIdle(LONG) {
    LARGE_INTEGER freq, start, now;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&start);
    const LONGLONG slice = freq.QuadPart * kSliceMs / 1000;
    for (;;) {
        if (!m_pView->SpoolStep(0)) return FALSE;
        if (theApp.GetMainView() != m_pView) return FALSE;   // a report's message box let the program end
        QueryPerformanceCounter(&now);
        if (now.QuadPart - start.QuadPart >= slice) return TRUE;
    }
}

int CMainView::HasSelection() const {
    return m_wndQueue.m_hWnd && m_wndQueue.GetSelCount() > 0 ? 1 : 0;
}

int CMainView::GetQueueCount() { return m_wndQueue.m_hWnd ? m_wndQueue.GetCount() : -1; }

int CMainView::GetQueueText(int nIndex, std::string* pText) {
    return m_wndQueue.GetText(nIndex, pText) == LB_ERR ? -1 : 0;
}

int CMainView::GetQueueData(int nIndex, size_t* pData) {
    DWORD_PTR data = m_wndQueue.GetItemData(nIndex);
    if (data == (DWORD_PTR)LB_ERR) return 0;
    *pData = (size_t)data;
    return 1;
}

int CMainView::AddQueueEntry(const std::string& name) {
    theApp.RestartIdle();
    int n = m_wndQueue.AddString(name);
    return n == LB_ERR || n == LB_ERRSPACE ? -1 : n;
}

int CMainView::SetQueueData(int nIndex, size_t data) {
    return m_wndQueue.SetItemData(nIndex, (DWORD_PTR)data) == LB_ERR ? 0 : 1;
}

// A queue changed by the engine or the intake, not by a message: the idle pass and the
// update handlers run again at once.
void CMainView::DeleteQueueEntry(int nIndex) {
    m_wndQueue.DeleteString(nIndex);
    theApp.RestartIdle();
}
void CMainView::ResetQueue() { m_wndQueue.ResetContent(); }
int CMainView::IsQueueEntrySelected(int nIndex) { return m_wndQueue.GetSel(nIndex) > 0 ? 1 : 0; }

void CMainView::ShowFileName(const std::string& name) {
    m_strFileName = name;
    SetDlgItemText(IDC_FILENAME, m_strFileName);
}

void CMainView::SetQueueModified(int bModified) {
    if (CPenrouteDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(bModified);
}

int CMainView::IsPaused() { return theApp.IsPaused(); }
void CMainView::RequestPause() { theApp.RequestPause(); }

int CMainView::IsLogging() {
    CPenrouteDoc* pDoc = GetDocument();
    return pDoc && pDoc->m_bLog ? 1 : 0;
}

int CMainView::DeleteAfterSpooling() {
    CPenrouteDoc* pDoc = GetDocument();
    return pDoc && pDoc->m_bDeleteFiles ? 1 : 0;
}

int CMainView::PauseAfterEachFile() {
    CPenrouteDoc* pDoc = GetDocument();
    return pDoc && pDoc->m_bPauseBetween ? 1 : 0;
}

void CMainView::WriteLog(const std::string& text) {
    if (CPenrouteDoc* pDoc = GetDocument()) pDoc->WriteLog(text);
}

int CMainView::TakeLogFailure() {
    CPenrouteDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->m_bLogFailed) return 0;
    pDoc->m_bLogFailed = 0;
    return 1;
}

int CMainView::LoadText(UINT nID, std::string* pText) { return AfxLoadString(nID, pText) ? 1 : 0; }
void CMainView::ShowMessage(const std::string& text) { AfxMessageBox(text, MB_OK); }
int CMainView::Confirm(UINT nID) { return AfxMessageBox(nID, MB_OKCANCEL) == IDOK ? 1 : 0; }

void CMainView::GetPlotter(std::string* pDriver, std::string* pDevice, std::string* pPort) {
    *pDriver = m_strDriver;
    *pDevice = m_strDevice;
    *pPort = m_strPort;
}

// After a chunk only the strip the bar grew by is invalidated: a chunk that moves the bar by
// less than a pixel asks no repaint, so a long file costs at most one paint per pixel.
void CMainView::InvalidateProgress(int bErase) {
    if (bErase) {
        InvalidateRect(&m_rcProgress, TRUE);
        m_nPaintedRight = m_rcProgress.left;
        return;
    }
    RECT grown = m_rcProgress;
    grown.left = std::max<LONG>(m_nPaintedRight, m_rcProgress.left);
    grown.right = ProgressRight();
    if (grown.right <= grown.left) return;
    InvalidateRect(&grown, FALSE);
    m_nPaintedRight = grown.right;
}

// Until the intake exists, tests and the demonstration queue files this way; only a program
// started with PENROUTE_TEST_QUEUE=1 listens.
int CMainView::QueueFromCopyData(const COPYDATASTRUCT* pData) {
    if (!m_bQueueHook || !pData || !pData->lpData) return 0;
    if (pData->dwData == kDropCopyDataTag) return DropFromCopyData(pData);
    if (pData->dwData != kQueueCopyDataTag) return 0;
    std::string path((const char*)pData->lpData, pData->cbData);
    path.resize(path.find('\0') == std::string::npos ? path.size() : path.find('\0'));
    size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos) AppendToQueue(std::string(), path);
    else AppendToQueue(path.substr(0, slash), path.substr(slash + 1));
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
    if (nMsg == WM_COPYDATA) return QueueFromCopyData((const COPYDATASTRUCT*)lParam);
    if (nMsg == kQueryBytesSent && m_bQueueHook)   // the bytes of the open job sent so far
        return m_engine.m_bSpooling ? (LRESULT)(m_engine.m_nSize - m_engine.m_nRemaining) : -1;
    if (nMsg == kQueryBeepsMessage && m_bQueueHook) return m_nBeeps;
    return CFormView::WindowProc(nMsg, wParam, lParam);
}
