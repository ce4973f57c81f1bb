// Modal dialogs from dialog templates, and the data exchange between fields and controls.
//
// Classes and functions in this file:
//   CDataExchange - one exchange pass: direction, the window, the failure flag
//   DDX_Text, DDX_Check, DDX_Radio, DDX_Control, DDV_MaxChars - exchange helpers
//   CDialog       - a modal dialog with OnInitDialog / OnOK / OnCancel and DoDataExchange
//
// A dialog (and a form view, DocView.h) overrides DoDataExchange and lists its fields there;
// UpdateData(FALSE) moves the fields into the controls, UpdateData(TRUE) takes them back and
// answers FALSE when a helper refused a value (the helper has told the user and put the focus
// on the control). The background of dialogs and forms is the application's dialog colour
// (CWinApp::SetDialogBkColor).
#pragma once
#include "Controls.h"
#include <string>

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;   // TRUE: controls -> fields
    bool m_bFailed = false;
    HWND m_hLastCtrl = nullptr;

    // The control nID of the window (remembered for Fail); null when it does not exist.
    HWND PrepareCtrl(int nID);
    // Marks the pass failed and gives the last prepared control the focus (text selected).
    void Fail();
};

void DDX_Text(CDataExchange* pDX, int nID, std::string& value);
void DDX_Text(CDataExchange* pDX, int nID, int& value);
// A check box: 0 or 1 (2 for an indeterminate three-state box).
void DDX_Check(CDataExchange* pDX, int nID, int& value);
// The first radio button of a group: index of the checked button, -1 when none.
void DDX_Radio(CDataExchange* pDX, int nID, int& value);
// Ties ctrl to the control nID once (first exchange); later passes leave it.
void DDX_Control(CDataExchange* pDX, int nID, CWnd& ctrl);
// Loading: limits the edit to nChars. Saving: a longer text fails the pass with a message
// (string 61715 when the program has it); nothing is cut.
void DDV_MaxChars(CDataExchange* pDX, std::string& value, int nChars);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParent = nullptr);

    // Runs the dialog; answers the code given to EndDialog (IDOK, IDCANCEL), -1 on failure.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    UINT GetTemplateID() const { return m_nIDTemplate; }

    // UpdateData(FALSE); answers TRUE to let the system set the focus.
    virtual BOOL OnInitDialog();
    // UpdateData(TRUE), then EndDialog(IDOK) when it succeeded.
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX) {}

    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;
    // IDOK -> OnOK, IDCANCEL -> OnCancel; derived dialogs handle their controls first.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
};

// Answers the dialog colour messages (WM_CTLCOLOR*) of a dialog or form window with the
// application's dialog colours; false when none is set or the message is not one of them.
bool AfxCtlColor(UINT nMsg, WPARAM wParam, LRESULT* pResult);
