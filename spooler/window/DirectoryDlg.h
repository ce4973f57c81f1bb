// The directory chooser behind the settings dialog's Browse button: the system's save-file
// dialog reshaped so that only the folder list, the folder box and the buttons are left.
// Its filter matches no real file, so only folders are listed; its file name "DUMMY" makes OK
// answer the current folder.
//
// Contents:
//   CDirectoryDlg        - the dialog; m_strPath holds the start folder, and the result on OK
//   PlanBottomRowsHiding - which controls the reshaping moves out of sight (plain geometry)
#pragma once
#include "AppFrame.h"
#include <string>
#include <vector>

// The children of the dialog to hide: the three lowest rows of controls except the rightmost
// column (OK and Cancel), from their window rectangles in screen pixels. False when the
// layout doesn't show three rows, or when a child marked in keep (the folder list) would go;
// then nothing is to be hidden.
bool PlanBottomRowsHiding(const std::vector<RECT>& children, const RECT& dialog,
                          const std::vector<bool>& keep, std::vector<size_t>* pHide);

class CDirectoryDlg : public CFileDialog {
public:
    explicit CDirectoryDlg(const std::string& startDir, CWnd* pParent = nullptr);

    std::string m_strPath;   // start folder; on OK the chosen folder in upper case

    INT_PTR DoModal() override;
    void OnInitDone() override;

private:
    void HideBottomRows(HWND hDialog);
    static void WidenToText(HWND hDialog, HWND hLabel, const std::string& text);
};
