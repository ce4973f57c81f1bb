// The settings dialog (template 103): the four spooling switches, the source directory with
// its Browse button, and the switch that disables logging. It works on its own copies of the
// values; the document takes them over when the dialog ends with OK.
#pragma once
#include "AppFrame.h"
#include <string>

class CSettingsDlg : public CDialog {
public:
    explicit CSettingsDlg(CWnd* pParent = nullptr);

    int m_bOtherFiles = 0;
    int m_bDeleteFiles = 0;
    int m_bPauseBetween = 0;
    int m_bSourceDir = 0;
    std::string m_strSourcePath;    // as typed
    int m_bDisableLog = 1;          // the inverse of the document's m_bLog
    // Where a relative source path is taken from.
    std::string m_strStartDir;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Refuses an invalid source directory while the default directory is switched on.
    void OnOK() override;

private:
    void OnDefaultDirectoryClicked();
    void OnBrowse();
    void RefuseSourcePath();
};
