// CPenrouteDoc: the new-document and close steps, the options and the log.
#include "PenrouteDoc.h"
#include "MainView.h"
#include "resource.h"

CPenrouteDoc::CPenrouteDoc() = default;
CPenrouteDoc::~CPenrouteDoc() { CloseLog(); }

CMainView* CPenrouteDoc::GetView() const { return dynamic_cast<CMainView*>(GetFirstView()); }

void CPenrouteDoc::LoadSettings() {}
void CPenrouteDoc::SaveSettings() {}
void CPenrouteDoc::OpenLog() {}
void CPenrouteDoc::CloseLog() {}
void CPenrouteDoc::WriteLog(const std::string&) {}
std::string CPenrouteDoc::GetSourceDirectory() const { return m_strSourcePath; }
BOOL CPenrouteDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    SetTitle("");
    SetModifiedFlag(FALSE);
    return TRUE;
}
void CPenrouteDoc::OnCloseDocument() { CDocument::OnCloseDocument(); }
BOOL CPenrouteDoc::SaveModified() { return TRUE; }
bool CPenrouteDoc::OnCmdMsg(UINT nID, CCmdUI* pCmdUI) { return CDocument::OnCmdMsg(nID, pCmdUI); }
void CPenrouteDoc::OnSettings() {}
void CPenrouteDoc::WriteSettingsBlock(int) {}
