// CFileDialog: the common Open / Save As dialog with the framework's hook.
#include "App.h"
#include "FileDialog.h"

// Runs the system's Open or Save As dialog over one OPENFILENAMEA kept in the object. The
// constructor and setters fill strings and a path buffer, DoModal points the structure at them and
// calls the system, and HookProc ties the object to the hook's window while the dialog is up. The
// system writes the chosen path into the same buffer that carried the proposed name, so
// GetPathName and GetFileName read the result there. SetBufferSize belongs before DoModal, which
// hands over the buffer's address and size.
CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* pszDefExt, const char* pszFileName,
                         DWORD dwFlags, const char* pszFilter, CWnd* pParent)
    : m_ofn{}, m_bOpenFileDialog(bOpenFileDialog) {
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = dwFlags;
    m_ofn.hwndOwner = pParent ? pParent->m_hWnd : nullptr;
    if (pszDefExt) m_strDefExt = pszDefExt;
    if (pszFilter) {
        m_strFilter = pszFilter;
        for (char& c : m_strFilter)
            if (c == '|') c = '\0';
    }
    m_buffer.assign(MAX_PATH, '\0');
    if (pszFileName) {
        std::string name = pszFileName;
        if (name.size() >= m_buffer.size()) m_buffer.assign(name.size() + 1, '\0');
        name.copy(m_buffer.data(), name.size());
    }
}

void CFileDialog::SetBufferSize(DWORD nChars) {
    std::vector<char> buffer(nChars ? nChars : 1, '\0');
    // Copies at most one character less than the new size, so the last one stays NUL. A size of 0
    // becomes 1 and leaves an empty string.
    std::copy(m_buffer.begin(), m_buffer.begin() + std::min(m_buffer.size(), buffer.size() - 1), buffer.begin());
    m_buffer.swap(buffer);
}

void CFileDialog::SetInitialDir(const std::string& dir) { m_strInitialDir = dir; }

INT_PTR CFileDialog::DoModal() {
    m_strFilter.push_back('\0');   // the list ends with two NULs
    m_ofn.lpstrFilter = m_strFilter.empty() || m_strFilter[0] == '\0' ? nullptr : m_strFilter.c_str();
    m_ofn.lpstrDefExt = m_strDefExt.empty() ? nullptr : m_strDefExt.c_str();
    m_ofn.lpstrInitialDir = m_strInitialDir.empty() ? nullptr : m_strInitialDir.c_str();
    m_ofn.lpstrFile = m_buffer.data();
    m_ofn.nMaxFile = (DWORD)m_buffer.size();
    m_ofn.Flags |= OFN_ENABLEHOOK | OFN_EXPLORER;
    m_ofn.lpfnHook = &CFileDialog::HookProc;
    // The hook is static; this is how it finds the object at WM_INITDIALOG, before the window is
    // in the map.
    m_ofn.lCustData = (LPARAM)this;
    m_ofn.hInstance = AfxGetResourceHandle();
    if (!m_ofn.hwndOwner && AfxGetMainWnd()) m_ofn.hwndOwner = AfxGetMainWnd()->m_hWnd;
    BOOL ok = m_bOpenFileDialog ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
    // Takes back the NUL pushed above, so a second DoModal starts from the same filter.
    m_strFilter.pop_back();
    if (m_hWnd) Detach();
    // The system reports 0 after a plain Cancel, so IDCANCEL with a nonzero m_dwError means the
    // dialog failed.
    m_dwError = ok ? 0 : CommDlgExtendedError();
    return ok ? IDOK : IDCANCEL;
}

std::string CFileDialog::GetPathName() const { return std::string(m_buffer.data()); }

std::string CFileDialog::GetFileName() const {
    std::string path = GetPathName();
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// With OFN_EXPLORER the hook gets a child window of its own; the visible dialog is its parent.
HWND CFileDialog::GetDialogWindow() const {
    return m_hWnd ? ::GetParent(m_hWnd) : nullptr;
}

UINT_PTR CALLBACK CFileDialog::HookProc(HWND hDlg, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    try {
        if (nMsg == WM_INITDIALOG) {
            auto* pThis = (CFileDialog*)((OPENFILENAMEA*)lParam)->lCustData;
            pThis->Attach(hDlg);
            return pThis->OnInitDialog();
        }
        auto* pThis = dynamic_cast<CFileDialog*>(CWnd::FromHandlePermanent(hDlg));
        if (!pThis) return 0;
        if (nMsg == WM_DESTROY) {
            pThis->Detach();
            return 0;
        }
        if (nMsg != WM_NOTIFY) return 0;
        switch (((NMHDR*)lParam)->code) {
        case CDN_INITDONE:
            pThis->OnInitDone();
            return 0;
        case CDN_FILEOK:
            if (pThis->OnFileNameOK()) {
                SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 1);   // keeps the dialog open
                return 1;
            }
            return 0;
        default:
            return 0;
        }
    } catch (...) {
        OutputDebugStringA("appframe: exception stopped in a file dialog hook\n");
        return 0;
    }
}
