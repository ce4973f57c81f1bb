// The system's common Open and Save As dialog as an object with an initialisation hook.
//
// Classes in this file:
//   CFileDialog - m_ofn is the system's record, filled from the constructor's arguments
//
// The filter is given in the "name|pattern|name|pattern||" form. With OFN_EXPLORER (always set)
// the hook procedure runs on a child of the dialog: m_hWnd is that child and GetDialogWindow()
// the dialog itself. OnInitDialog runs on the child's WM_INITDIALOG, OnInitDone when the dialog
// is laid out (CDN_INITDONE) - the place to move its controls. OnFileNameOK may refuse the
// choice (answer TRUE) and keep the dialog open.
#pragma once
#include "Wnd.h"
#include <commdlg.h>
#include <string>
#include <vector>

class CFileDialog : public CWnd {
public:
    CFileDialog(BOOL bOpenFileDialog, const char* pszDefExt = nullptr,
                const char* pszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                const char* pszFilter = nullptr, CWnd* pParent = nullptr);

    OPENFILENAMEA m_ofn;

    // IDOK or IDCANCEL; the system's extended error (CommDlgExtendedError) in m_dwError.
    virtual INT_PTR DoModal();
    DWORD m_dwError = 0;

    // The result buffer (m_ofn.lpstrFile); its size in characters, NUL included.
    void SetBufferSize(DWORD nChars);
    char* GetBuffer() { return m_buffer.data(); }
    std::string GetPathName() const;   // the full path of a single choice
    std::string GetFileName() const;   // its name without directory
    void SetInitialDir(const std::string& dir);
    HWND GetDialogWindow() const;

    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnInitDone() {}
    virtual BOOL OnFileNameOK() { return FALSE; }

protected:
    BOOL m_bOpenFileDialog;
    std::vector<char> m_buffer;
    std::string m_strFilter;      // with '\0' separators
    std::string m_strDefExt;
    std::string m_strInitialDir;
    static UINT_PTR CALLBACK HookProc(HWND, UINT, WPARAM, LPARAM);
};
