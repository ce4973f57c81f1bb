// CSettingsDlg: data exchange, the coupling of the two switches, Browse and the check at OK.
#include "SettingsDlg.h"
#include "DirectoryDlg.h"
#include "Settings.h"
#include "resource.h"

CSettingsDlg::CSettingsDlg(CWnd* pParent) : CDialog(IDD_SETTINGS, pParent) {}

void CSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_OTHER_FILES, m_bOtherFiles);
    DDX_Check(pDX, IDC_DELETE_FILES, m_bDeleteFiles);
    DDX_Check(pDX, IDC_PAUSE_BETWEEN, m_bPauseBetween);
    DDX_Check(pDX, IDC_SOURCE_DIR, m_bSourceDir);
    DDX_Text(pDX, IDC_SOURCE_PATH, m_strSourcePath);
    // The edit takes kMaxSourcePath characters from the keyboard; a longer text that reaches it
    // otherwise is refused at OK as an invalid directory, never cut.
    if (!pDX->m_bSaveAndValidate)
        SendDlgItemMessageA(m_hWnd, IDC_SOURCE_PATH, EM_LIMITTEXT, kMaxSourcePath, 0);
    DDX_Check(pDX, IDC_DISABLE_LOG, m_bDisableLog);
}

BOOL CSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (lParam != 0 && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_SOURCE_DIR: OnDefaultDirectoryClicked(); return TRUE;
        case IDC_BROWSE: OnBrowse(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Watching a directory usually means its files are to go once sent: the delete switch follows,
// and the user may change it again afterwards.
void CSettingsDlg::OnDefaultDirectoryClicked() {
    UpdateData(TRUE);
    m_bDeleteFiles = m_bSourceDir;
    UpdateData(FALSE);
}

void CSettingsDlg::OnBrowse() {
    // An unusable path (too long) leaves the start folder to the system.
    CDirectoryDlg dlg(ResolveSourcePath(m_strSourcePath, m_strStartDir), this);
    if (dlg.DoModal() != IDOK) return;
    m_strSourcePath = dlg.m_strPath;
    SetDlgItemText(IDC_SOURCE_PATH, m_strSourcePath);   // only the path: the switches keep what
                                                        // the user set since the last exchange
}

void CSettingsDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_bSourceDir && !IsValidSourceDirectory(m_strSourcePath, m_strStartDir)) {
        RefuseSourcePath();
        return;
    }
    EndDialog(IDOK);
}

void CSettingsDlg::RefuseSourcePath() {
    MessageBox(AfxLoadString(IDS_INVALID_SOURCE_DIR), MB_OK);
    HWND hEdit = GetDlgItem(IDC_SOURCE_PATH);
    SendMessage(WM_NEXTDLGCTL, (WPARAM)hEdit, TRUE);
    ::SendMessageA(hEdit, EM_SETSEL, 0, -1);
}
