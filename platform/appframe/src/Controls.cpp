// The standard controls' text operations.
#include "Controls.h"

// Returns the new item's index, which in a sorted list need not be the last, or a negative error
// code.
int CListBox::AddString(const std::string& text) {
    return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)text.c_str());
}

// An index of -1 appends, and unlike AddString this does not sort.
int CListBox::InsertString(int nIndex, const std::string& text) {
    return (int)SendMessage(LB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)text.c_str());
}

// Asks for the length first and adds one for the NUL the control writes. *pText is assigned only
// after both calls succeed, so an error leaves it unchanged.
int CListBox::GetText(int nIndex, std::string* pText) const {
    int n = (int)SendMessage(LB_GETTEXTLEN, (WPARAM)nIndex);
    if (n == LB_ERR) return LB_ERR;
    std::string text(n + 1, '\0');
    n = (int)SendMessage(LB_GETTEXT, (WPARAM)nIndex, (LPARAM)&text[0]);
    if (n == LB_ERR) return LB_ERR;
    text.resize(n);
    *pText = text;
    return n;
}

int CComboBox::AddString(const std::string& text) {
    return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)text.c_str());
}

// Works like CListBox::GetText, with the same promise about *pText on CB_ERR.
int CComboBox::GetLBText(int nIndex, std::string* pText) const {
    int n = (int)SendMessage(CB_GETLBTEXTLEN, (WPARAM)nIndex);
    if (n == CB_ERR) return CB_ERR;
    std::string text(n + 1, '\0');
    n = (int)SendMessage(CB_GETLBTEXT, (WPARAM)nIndex, (LPARAM)&text[0]);
    if (n == CB_ERR) return CB_ERR;
    text.resize(n);
    *pText = text;
    return n;
}
