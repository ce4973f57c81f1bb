// CMainView's intake roads: the Open dialog, dropped files, the command line and the watched
// folder's timer, all ending in the intake's AddFile (QueueIntake.h).
#include "MainView.h"
#include "PenrouteApp.h"
#include "PenrouteDoc.h"
#include "WatchedFolder.h"
#include "resource.h"
#include <shellapi.h>

namespace {
const DWORD kOpenBufferChars = 1024;   // the Open dialog's result, 1023 usable
}  // namespace

// A name without a folder is taken against the current directory now, when it is queued, so
// that a later Open dialog moving the current directory does not change which file is sent.
void CMainView::QueueCommandLine(const std::string& tail) {
    for (const std::string& token : SplitCommandTail(tail)) {
        SIntakeFile file = SplitIntakePath(token);
        if (file.strDir.empty() && token.size() <= kMaxIntakePath) {
            char full[MAX_PATH] = "";
            DWORD n = GetFullPathNameA(token.c_str(), MAX_PATH, full, nullptr);
            if (n > 0 && n < MAX_PATH) file = SplitIntakePath(std::string(full, n));
        }
        m_intake.AddFile(file.strDir, file.strName);
    }
}

void CMainView::OnFileOpen() {
    CPenrouteDoc* pDoc = GetDocument();
    std::string filter, other;
    if (!pDoc || !AfxLoadString(IDS_FILTER_PLOT, &filter)) return;
    if (pDoc->m_bOtherFiles) {
        if (!AfxLoadString(IDS_FILTER_OTHER, &other)) return;
        filter += other;
    }
    filter += "|";
    const int bMulti = theApp.m_bNewShell;
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | (bMulti ? OFN_ALLOWMULTISELECT : 0),
                    filter.c_str(), this);
    dlg.SetBufferSize(kOpenBufferChars);
    if (dlg.DoModal() != IDOK) return;   // a selection too long for the buffer fails here
    std::vector<SIntakeFile> files;
    if (!ParseOpenResult(dlg.GetBuffer(), kOpenBufferChars, bMulti, &files)) return;
    for (const SIntakeFile& file : files) m_intake.AddFile(file.strDir, file.strName);
}

// From the last path to the first; a path whose length changed between the two questions is
// skipped.
void CMainView::OnDropFiles(HDROP hDrop) {
    const UINT nCount = DragQueryFileA(hDrop, 0xFFFFFFFF, nullptr, 0);
    std::vector<char> buffer(MAX_PATH + 1, '\0');
    for (UINT i = nCount; i-- > 0;) {
        const UINT nLength = DragQueryFileA(hDrop, i, nullptr, 0);
        if (nLength == 0) continue;
        if (buffer.size() < nLength + 1) buffer.resize(nLength + 1);
        if (DragQueryFileA(hDrop, i, buffer.data(), nLength + 1) != nLength) continue;
        m_intake.AddPath(std::string(buffer.data(), nLength));
    }
    DragFinish(hDrop);
}

void CMainView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != m_nTimer || m_nTimer == 0) {
        Default();
        return;
    }
    if (GetDocument() && m_queue.Count() == 0) ScanSourceDirectory();
}

// Every matching file there now that has settled (FolderWatch.h), in the order the system lists
// them. A scan never starts inside another, nor while files of the last one wait: a beep or a
// message box of the first may let the next tick in.
void CMainView::ScanSourceDirectory() {
    CPenrouteDoc* pDoc = GetDocument();
    if (m_bScanning || !m_scanPending.empty() || !pDoc || !pDoc->m_bSourceDir || m_engine.IsPaused()) return;
    const std::string folder = pDoc->GetSourceDirectory();
    std::string extension;
    if (folder.empty() || !AfxLoadString(pDoc->m_bOtherFiles ? IDS_EXT_ANY : IDS_EXT_PLT, &extension))
        return;
    const std::vector<std::string> settled =
        m_folderWatch.TakeSettled(ListWatchedFolder(folder, ScanPattern(folder, extension)));
    m_scanPending.assign(settled.begin(), settled.end());
    m_strScanFolder = folder;
    QueueNextScanned();   // the timer's message starts the idle pass that queues the others
}

// Files of a folder no longer watched are dropped (the settings changed meanwhile).
int CMainView::QueueNextScanned() {
    CPenrouteDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->m_bSourceDir || pDoc->GetSourceDirectory() != m_strScanFolder) m_scanPending.clear();
    if (m_scanPending.empty() || m_bScanning || !m_hWnd) return 0;
    const std::string path = m_scanPending.front();
    m_scanPending.pop_front();
    m_bScanning = 1;
    m_intake.AddPath(path, m_strScanFolder);
    m_bScanning = 0;
    return m_scanPending.empty() ? 0 : 1;
}
