// CDirectoryDlg: the reshaped save-file dialog and its result.
#include "DirectoryDlg.h"
#include "Settings.h"
#include "resource.h"
#include <algorithm>
#include <climits>

namespace {
const int kRowSlack = 5;         // pixels within which controls count as one row or column
const int kOutOfSight = 1000;    // how far hidden controls are moved up
const int kFolderListId = 0x461; // the dialog's folder list (shell view)
const int kFolderBoxId = 0x471;  // the folder box beside the folder label
const int kLabelMargin = 4;      // pixels the folder label keeps from the dialog's left edge
const int kLabelGap = 3;         // and from the folder box
// The rows of the dialog below the folder list, by their ids: the file name's label, edit and
// combo box, the file type's label and box, the read-only box and the help button.
const int kBottomRowIds[] = {0x442, 0x480, 0x47C, 0x441, 0x470, 0x410, 0x40E};
const int kFileNameBoxId = 0x47C, kFileNameEditId = 0x480, kFileTypeBoxId = 0x470;

bool IsBottomRowId(int id) {
    for (int known : kBottomRowIds)
        if (id == known) return true;
    return false;
}

// The largest top from floor to limit (screen pixels); false when no child has one there.
bool LargestTopBelow(const std::vector<RECT>& children, int floor, int limit, int* pTop) {
    bool found = false;
    for (const RECT& rc : children) {
        if (rc.top < floor || rc.top > limit) continue;
        if (!found || rc.top > *pTop) *pTop = rc.top;
        found = true;
    }
    return found;
}

BOOL CALLBACK CollectChild(HWND hWnd, LPARAM lParam) {
    auto* pList = (std::vector<HWND>*)lParam;
    if (GetParent(hWnd) == pList->front()) pList->push_back(hWnd);   // direct children only
    return TRUE;
}
}  // namespace

bool PlanBottomRowsHiding(const std::vector<RECT>& children, const RECT& dialog,
                          const std::vector<bool>& keep, std::vector<size_t>* pHide) {
    pHide->clear();
    int b1 = 0, b2 = 0, b3 = 0;
    if (!LargestTopBelow(children, 0, INT_MAX, &b1)) return false;
    if (!LargestTopBelow(children, (int)dialog.top, b1 - kRowSlack, &b2)) return false;
    if (!LargestTopBelow(children, (int)dialog.top, b2 - kRowSlack, &b3)) return false;
    int right = INT_MIN;
    for (const RECT& rc : children) right = std::max(right, (int)rc.left);
    std::vector<size_t> hide;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].top + kRowSlack < b3 || children[i].left + kRowSlack > right) continue;
        if (i < keep.size() && keep[i]) return false;
        hide.push_back(i);
    }
    pHide->swap(hide);
    return true;
}

CDirectoryDlg::CDirectoryDlg(const std::string& startDir, CWnd* pParent)
    : CFileDialog(FALSE, nullptr, "DUMMY", OFN_HIDEREADONLY | OFN_NOCHANGEDIR, "a|a1b2c3d4.qwe||",
                  pParent),
      m_strPath(startDir) {}

INT_PTR CDirectoryDlg::DoModal() {
    SetInitialDir(m_strPath);
    INT_PTR result = CFileDialog::DoModal();
    if (result == IDOK) m_strPath = DirectoryFromChosenPath(GetPathName());
    return result;
}

// The framework's file dialog is always the explorer kind: its outer window holds the controls.
void CDirectoryDlg::OnInitDone() {
    HWND hDialog = GetDialogWindow();
    if (!hDialog) return;
    HideBottomRows(hDialog);
    ::SetWindowTextA(hDialog, AfxLoadString(IDS_SET_DIRECTORY).c_str());
    HWND hLabel = ::GetDlgItem(hDialog, IDC_FILEDLG_FOLDER_LABEL);
    if (!hLabel) return;
    const std::string label = AfxLoadString(IDS_SET_IN);
    ::SetWindowTextA(hLabel, label.c_str());
    WidenToText(hDialog, hLabel, label);
}

// The system's label was sized for its own, shorter text and reaches under the folder box: it
// is put to end just before the box and grows to the left, where the dialog has room.
void CDirectoryDlg::WidenToText(HWND hDialog, HWND hLabel, const std::string& text) {
    HDC hDC = ::GetDC(hLabel);
    if (!hDC) return;
    HGDIOBJ hOld = ::SelectObject(hDC, (HFONT)::SendMessageA(hLabel, WM_GETFONT, 0, 0));
    SIZE extent{};
    BOOL measured = ::GetTextExtentPoint32A(hDC, text.c_str(), (int)text.size(), &extent);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(hLabel, hDC);
    if (!measured) return;
    RECT rc{};
    ::GetWindowRect(hLabel, &rc);
    ::MapWindowPoints(nullptr, hDialog, (POINT*)&rc, 2);
    if (HWND hBox = ::GetDlgItem(hDialog, kFolderBoxId)) {
        RECT box{};
        ::GetWindowRect(hBox, &box);
        ::MapWindowPoints(nullptr, hDialog, (POINT*)&box, 2);
        if (box.left > rc.left && box.left - kLabelGap < rc.right) rc.right = box.left - kLabelGap;
    }
    const int needed = extent.cx + 2;
    const int left = std::max(kLabelMargin, std::min((int)rc.left, (int)rc.right - needed));
    ::SetWindowPos(hLabel, nullptr, left, rc.top, rc.right - left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDirectoryDlg::HideBottomRows(HWND hDialog) {
    std::vector<HWND> list{hDialog};
    EnumChildWindows(hDialog, CollectChild, (LPARAM)&list);
    list.erase(list.begin());
    std::vector<RECT> rects(list.size());
    std::vector<bool> keep(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        ::GetWindowRect(list[i], &rects[i]);
        keep[i] = GetDlgCtrlID(list[i]) == kFolderListId;
    }
    // The rows are known by their ids where the dialog has them: that holds whatever font the
    // system lays the dialog out with. Only a dialog without them is read by its geometry.
    std::vector<size_t> hide;
    bool bNamed = false, bTyped = false;
    for (size_t i = 0; i < list.size(); ++i) {
        const int id = GetDlgCtrlID(list[i]);
        bNamed = bNamed || id == kFileNameBoxId || id == kFileNameEditId;
        bTyped = bTyped || id == kFileTypeBoxId;
        if (IsBottomRowId(id)) hide.push_back(i);
    }
    if (!bNamed || !bTyped) {
        RECT dialog{};
        ::GetWindowRect(hDialog, &dialog);
        if (!PlanBottomRowsHiding(rects, dialog, keep, &hide)) return;   // unknown layout: leave it
    }
    for (size_t i : hide) {
        POINT pt{rects[i].left, rects[i].top - kOutOfSight};
        ::ScreenToClient(hDialog, &pt);
        SetWindowPos(list[i], nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::EnableWindow(list[i], FALSE);
    }
}
