// CViewNotices: each notice where the user sees it.
#include "ViewNotices.h"
#include "MainView.h"
#include "PenrouteApp.h"
#include "PenrouteDoc.h"

int CViewNotices::LoadText(unsigned nID, std::string* pText) { return AfxLoadString(nID, pText) ? 1 : 0; }

void CViewNotices::WriteLog(const std::string& text) {
    if (CPenrouteDoc* pDoc = m_pView->GetDocument()) pDoc->WriteLog(text);
}

void CViewNotices::ShowMessage(const std::string& text) { AfxMessageBox(text, MB_OK); }
int CViewNotices::Confirm(unsigned nID) { return AfxMessageBox(nID, MB_OKCANCEL) == IDOK ? 1 : 0; }

void CViewNotices::Beep() {
    ++m_nBeeps;
    MessageBeep(MB_ICONHAND);
}

void CViewNotices::ShowFileName(const std::string& name) { m_pView->ShowFileName(name); }
void CViewNotices::ShowProgress(int bErase) { m_pView->InvalidateProgress(bErase); }

void CViewNotices::ShowPaused(int bPaused) {
    m_pView->ShowPaused(bPaused);
    theApp.RestartIdle();   // the toolbar's Pause and Continue show it at once
}

void CViewNotices::ShowQueueState(int bHasEntries) {
    if (CPenrouteDoc* pDoc = m_pView->GetDocument()) pDoc->SetModifiedFlag(bHasEntries);
    theApp.RestartIdle();   // the next file goes without waiting for input
}

int CViewNotices::RecheckPlotter() { return m_pView->RefreshDeviceList(); }
