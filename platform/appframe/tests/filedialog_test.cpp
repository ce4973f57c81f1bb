// The common file dialog through the framework's hook.
#include "test_app.h"
#include <gtest/gtest.h>

namespace {
// Answers the dialog from its initialisation hook, as a user would: types a name and presses
// OK, or presses Cancel.
class AnsweringFileDialog : public CFileDialog {
public:
    // FALSE chooses Save As, so the typed name needn't be an existing file. OFN_NOCHANGEDIR keeps
    // browsing from changing the current directory of the test process.
    AnsweringFileDialog(const char* pszFilter, const char* pszName)
        : CFileDialog(FALSE, nullptr, pszName, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, pszFilter) {}
    std::string m_strType;       // typed into the name box; empty: Cancel
    bool m_bInitDialog = false, m_bInitDone = false;
    bool m_bOuterIsParent = false;
    std::string m_strShownName;

    BOOL OnInitDialog() override {
        m_bInitDialog = true;
        return TRUE;
    }
    void OnInitDone() override {
        m_bInitDone = true;
        // The name box and the buttons belong to the outer dialog, not to the hook's own window in
        // m_hWnd.
        HWND hDialog = GetDialogWindow();
        m_bOuterIsParent = hDialog && hDialog == ::GetParent(m_hWnd);
        // Both ids are read and joined; one that the dialog lacks adds nothing, since WindowTextOf
        // turns a null handle into empty text.
        m_strShownName = WindowTextOf(::GetDlgItem(hDialog, 1152)) + WindowTextOf(::GetDlgItem(hDialog, 1148));
        // The button presses are posted, so the dialog ends after this hook call has returned.
        if (m_strType.empty()) {
            ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        ::SendMessageA(hDialog, CDM_SETCONTROLTEXT, 1152, (LPARAM)m_strType.c_str());
        ::SendMessageA(hDialog, CDM_SETCONTROLTEXT, 1148, (LPARAM)m_strType.c_str());
        ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }

private:
    static std::string WindowTextOf(HWND h) {
        char text[MAX_PATH] = "";
        if (h) ::GetWindowTextA(h, text, MAX_PATH);
        return text;
    }
};

std::string TempDir() {
    char dir[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, dir);
    std::string path = dir;
    // GetTempPathA ends the path with a backslash. It is dropped because the test adds its own:
    // "C:\Temp\" becomes "C:\Temp".
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}
}  // namespace

TEST(FileDialogTest, HooksRunAndOkGivesTheChosenPath) {
    EnsureAppReady();
    AnsweringFileDialog dlg("Plot files (*.plt)|*.plt||", "DUMMY");
    dlg.SetInitialDir(TempDir());
    dlg.m_strType = "chosen.plt";
    EXPECT_EQ(dlg.DoModal(), IDOK) << dlg.m_dwError;
    EXPECT_TRUE(dlg.m_bInitDialog);
    EXPECT_TRUE(dlg.m_bInitDone);
    EXPECT_TRUE(dlg.m_bOuterIsParent);
    // The proposed name travelled from the constructor through the path buffer into the dialog's
    // name box.
    EXPECT_NE(dlg.m_strShownName.find("DUMMY"), std::string::npos);
    EXPECT_EQ(dlg.GetPathName(), TempDir() + "\\chosen.plt");
    EXPECT_EQ(dlg.GetFileName(), "chosen.plt");
    EXPECT_EQ(dlg.m_hWnd, nullptr);   // let go of the dialog when it ended
}

TEST(FileDialogTest, CancelAnswersCancel) {
    EnsureAppReady();
    // m_strType stays empty, which makes OnInitDone press Cancel.
    AnsweringFileDialog dlg("a|a1b2c3d4.qwe||", "DUMMY");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Tells a real Cancel from a dialog that failed to open, which also returns IDCANCEL.
    EXPECT_EQ(dlg.m_dwError, 0u);
    EXPECT_TRUE(dlg.m_bInitDone);
}
