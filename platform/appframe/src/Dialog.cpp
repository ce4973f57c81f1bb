// Modal dialogs and the data exchange helpers.
#include "App.h"
#include <cstdlib>

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_pDlgWnd(pDlgWnd), m_bSaveAndValidate(bSaveAndValidate) {}

// The control found is remembered for Fail and DDV_MaxChars, so a check must directly follow the
// exchange of the field it belongs to.
HWND CDataExchange::PrepareCtrl(int nID) {
    HWND hCtrl = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nID) : nullptr;
    if (hCtrl) m_hLastCtrl = hCtrl;
    return hCtrl;
}

// Once m_bFailed is set, the later text, check and radio exchanges do nothing, so the user sees
// one message and the focus stays on the first wrong field.
void CDataExchange::Fail() {
    m_bFailed = true;
    if (!m_hLastCtrl) return;
    ::SetFocus(m_hLastCtrl);
    char cls[16] = "";
    GetClassNameA(m_hLastCtrl, cls, sizeof cls);
    // Selecting the whole text lets the user type over the wrong entry at once.
    if (lstrcmpiA(cls, "Edit") == 0) SendMessageA(m_hLastCtrl, EM_SETSEL, 0, -1);
}

namespace {
std::string TextOf(HWND hCtrl) {
    int n = GetWindowTextLengthA(hCtrl);
    // GetWindowTextA writes a NUL as well, hence one extra place; the string is then cut to the
    // length really copied.
    std::string text(n + 1, '\0');
    n = GetWindowTextA(hCtrl, &text[0], n + 1);
    text.resize(n > 0 ? n : 0);
    return text;
}

// A framework message from the program's strings, else the built-in English text.
void ShowValidationMessage(UINT nID, const std::string& fallback) {
    std::string text;
    if (!AfxLoadString(nID, &text)) text = fallback;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
}  // namespace

void DDX_Text(CDataExchange* pDX, int nID, std::string& value) {
    HWND hCtrl = pDX->PrepareCtrl(nID);
    if (!hCtrl || pDX->m_bFailed) return;
    if (pDX->m_bSaveAndValidate) value = TextOf(hCtrl);
    else SetWindowTextA(hCtrl, value.c_str());
}

// When saving, "42 " gives 42 because trailing blanks are skipped, while "12a" stops at the letter
// and fails. On failure the variable keeps its old value.
void DDX_Text(CDataExchange* pDX, int nID, int& value) {
    HWND hCtrl = pDX->PrepareCtrl(nID);
    if (!hCtrl || pDX->m_bFailed) return;
    if (!pDX->m_bSaveAndValidate) {
        SetWindowTextA(hCtrl, std::to_string(value).c_str());
        return;
    }
    std::string text = TextOf(hCtrl);
    char* end = nullptr;
    long number = std::strtol(text.c_str(), &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (text.empty() || !end || *end != '\0') {
        ShowValidationMessage(61712, "Please enter an integer.");
        pDX->Fail();
        return;
    }
    value = (int)number;
}

// The value is the button's check state, so a three-state box can also give 2 for indeterminate.
void DDX_Check(CDataExchange* pDX, int nID, int& value) {
    HWND hCtrl = pDX->PrepareCtrl(nID);
    if (!hCtrl || pDX->m_bFailed) return;
    if (pDX->m_bSaveAndValidate) value = (int)SendMessageA(hCtrl, BM_GETCHECK, 0, 0);
    else SendMessageA(hCtrl, BM_SETCHECK, (WPARAM)value, 0);
}

// The value is the position of the checked button in its group: the second of three gives 1, and
// none gives -1. nID must name the first button, since counting starts there. When loading, -1
// clears them all.
void DDX_Radio(CDataExchange* pDX, int nID, int& value) {
    HWND hCtrl = pDX->PrepareCtrl(nID);
    if (!hCtrl || pDX->m_bFailed) return;
    if (pDX->m_bSaveAndValidate) value = -1;
    HWND hDlg = GetParent(hCtrl);
    int index = 0;
    // The group: from the first button up to the next control with WS_GROUP.
    for (HWND h = hCtrl; h; h = GetNextDlgGroupItem(hDlg, h, FALSE), ++index) {
        // GetNextDlgGroupItem wraps round at the end of the group, so meeting the first button
        // again ends the walk.
        if (index > 0 && h == hCtrl) break;
        if (pDX->m_bSaveAndValidate) {
            if (SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            SendMessageA(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        // Bounds the walk in case it never comes back to the first button.
        if (index > 64) break;
    }
}

// Attaches only while ctrl has no window, so the repeated exchanges of one dialog leave the first
// binding in place. It does not depend on the direction or on m_bFailed.
void DDX_Control(CDataExchange* pDX, int nID, CWnd& ctrl) {
    HWND hCtrl = pDX->PrepareCtrl(nID);
    if (hCtrl && !ctrl.m_hWnd) ctrl.Attach(hCtrl);
}

// When loading, it limits what can be typed; when saving, it checks the length in bytes. With
// nChars = 10, a value of 10 bytes passes and one of 11 fails.
void DDV_MaxChars(CDataExchange* pDX, std::string& value, int nChars) {
    if (pDX->m_bFailed || !pDX->m_hLastCtrl) return;
    if (!pDX->m_bSaveAndValidate) {
        SendMessageA(pDX->m_hLastCtrl, EM_LIMITTEXT, (WPARAM)nChars, 0);
        return;
    }
    if ((int)value.size() <= nChars) return;
    ShowValidationMessage(61715, "Please enter no more than " + std::to_string(nChars) + " characters.");
    pDX->Fail();
}

// Shared by CDialog and CFormView. When it returns true, *pResult is the background brush, which
// the application still owns; false leaves the message to the normal handling.
bool AfxCtlColor(UINT nMsg, WPARAM wParam, LRESULT* pResult) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !pApp->HasDialogColors()) return false;
    if (nMsg != WM_CTLCOLORDLG && nMsg != WM_CTLCOLORSTATIC && nMsg != WM_CTLCOLORBTN) return false;
    HDC hDC = (HDC)wParam;
    SetTextColor(hDC, pApp->GetDialogTextColor());
    SetBkMode(hDC, TRANSPARENT);
    *pResult = (LRESULT)pApp->GetDialogBkBrush();
    return true;
}

// CDialog ----------------------------------------------------------------------------------

CDialog::CDialog(UINT nIDTemplate, CWnd* pParent) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParent) {}

namespace {
// The dialog manager's procedure: every message is handled by the subclassed window itself.
INT_PTR CALLBACK PassiveDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
}  // namespace

INT_PTR CDialog::DoModal() {
    HWND hParent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    // Without a parent window of its own the dialog is owned by the main window, which is then
    // disabled while the dialog is open.
    if (!hParent && AfxGetMainWnd()) hParent = AfxGetMainWnd()->m_hWnd;
    // The hook must be set directly before the dialog is created, so that its window is the next
    // one made and is tied to this object. PassiveDlgProc would handle none of its messages.
    HookNextCreate();
    INT_PTR result = DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate),
                                     hParent, PassiveDlgProc, 0);
    UnhookCreate();
    return result;
}

void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

// DoDataExchange runs to its end even after a failure; the result comes from the flag that Fail
// sets.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return dx.m_bFailed ? FALSE : TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    // TRUE lets the system give the focus to the first control.
    return TRUE;
}

void CDialog::OnOK() {
    // A failed check keeps the dialog open, with the focus where Fail put it.
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_INITDIALOG) return OnInitDialog();
    LRESULT result = 0;
    if (AfxCtlColor(nMsg, wParam, &result)) return result;
    return CWnd::WindowProc(nMsg, wParam, lParam);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // BN_CLICKED is 0, so Enter and Esc, which the dialog manager turns into IDOK and IDCANCEL,
    // pass as well. Other control notifications stop here.
    if (HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
    }
}
