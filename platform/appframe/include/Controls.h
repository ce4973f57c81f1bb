// Thin objects over the standard controls of a dialog or form, bound with DDX_Control.
//
// Classes in this file:
//   CStatic, CButton, CEdit, CListBox, CComboBox
//
// Each is a CWnd attached to the control's window (not subclassed): the calls are the
// control's own messages. Results follow the messages (LB_ERR / CB_ERR for failures).
#pragma once
#include "Wnd.h"

class CStatic : public CWnd {};

class CButton : public CWnd {
public:
    int GetCheck() const { return (int)SendMessage(BM_GETCHECK); }
    void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, (WPARAM)nCheck); }
};

class CEdit : public CWnd {
public:
    void SetSel(int nStart, int nEnd) { SendMessage(EM_SETSEL, (WPARAM)nStart, (LPARAM)nEnd); }
    void LimitText(int nChars) { SendMessage(EM_LIMITTEXT, (WPARAM)nChars); }
};

class CListBox : public CWnd {
public:
    int GetCount() const { return (int)SendMessage(LB_GETCOUNT); }
    int AddString(const std::string& text);
    int InsertString(int nIndex, const std::string& text);
    int DeleteString(int nIndex) { return (int)SendMessage(LB_DELETESTRING, (WPARAM)nIndex); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    // LB_ERR when nIndex is out of range; else the text in *pText.
    int GetText(int nIndex, std::string* pText) const;
    DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)SendMessage(LB_GETITEMDATA, (WPARAM)nIndex); }
    int SetItemData(int nIndex, DWORD_PTR data) { return (int)SendMessage(LB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)data); }
    int GetSel(int nIndex) const { return (int)SendMessage(LB_GETSEL, (WPARAM)nIndex); }
    int SetSel(int nIndex, BOOL bSelect = TRUE) { return (int)SendMessage(LB_SETSEL, (WPARAM)bSelect, (LPARAM)nIndex); }
    int GetSelCount() const { return (int)SendMessage(LB_GETSELCOUNT); }
    int GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }
    int SetCurSel(int nIndex) { return (int)SendMessage(LB_SETCURSEL, (WPARAM)nIndex); }
};

class CComboBox : public CWnd {
public:
    int GetCount() const { return (int)SendMessage(CB_GETCOUNT); }
    int AddString(const std::string& text);
    int DeleteString(int nIndex) { return (int)SendMessage(CB_DELETESTRING, (WPARAM)nIndex); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetLBText(int nIndex, std::string* pText) const;
    DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)SendMessage(CB_GETITEMDATA, (WPARAM)nIndex); }
    int SetItemData(int nIndex, DWORD_PTR data) { return (int)SendMessage(CB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)data); }
    int GetCurSel() const { return (int)SendMessage(CB_GETCURSEL); }
    int SetCurSel(int nIndex) { return (int)SendMessage(CB_SETCURSEL, (WPARAM)nIndex); }
};
