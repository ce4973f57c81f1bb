// The directory chooser: the reshaping plan on known layouts, and the chooser itself opened
// from the settings dialog's Browse button of a running Penroute.
#include "DirectoryDlg.h"
#include "dialog_steps.h"
#include <gtest/gtest.h>

using namespace steps;

namespace {
RECT Box(int left, int top, int width = 50, int height = 14) {
    return RECT{left, top, left + width, top + height};
}

// An explorer-style save dialog at (100, 100): folder row, folder list, then file name, file
// type and read-only rows, with OK and Cancel in the rightmost column.
struct Layout {
    std::vector<RECT> children = {
        Box(110, 110),        // 0 folder label
        Box(170, 110, 200),   // 1 folder box
        Box(110, 135, 330, 150),  // 2 folder list
        Box(110, 300),        // 3 file name label
        Box(170, 300, 200),   // 4 file name
        Box(400, 300),        // 5 OK
        Box(110, 325),        // 6 file type label
        Box(170, 325, 200),   // 7 file type
        Box(400, 325),        // 8 Cancel
        Box(170, 350, 100),   // 9 read-only box
    };
    RECT dialog{100, 100, 470, 390};
    std::vector<bool> keep = std::vector<bool>(children.size(), false);
};

TEST(DirectoryReshaping, HidesTheThreeLowestRowsExceptTheButtons) {
    Layout layout;
    layout.keep[2] = true;
    std::vector<size_t> hide;
    ASSERT_TRUE(PlanBottomRowsHiding(layout.children, layout.dialog, layout.keep, &hide));
    EXPECT_EQ(hide, (std::vector<size_t>{3, 4, 6, 7, 9}));
}

TEST(DirectoryReshaping, SkippedWhenTheLayoutDoesNotGiveTheBoundaries) {
    struct Case {
        const char* name;
        std::vector<size_t> removed;   // children left out of the layout
        bool keepList;
    } cases[] = {
        {"only two rows", {0, 1, 2, 3, 4, 5}, false},
        {"one row", {0, 1, 2, 3, 4, 5, 6, 7, 8}, false},
        {"the folder list would go", {3, 4, 5}, true},
    };
    for (const Case& c : cases) {
        Layout layout;
        layout.keep[2] = c.keepList;
        std::vector<RECT> children;
        std::vector<bool> keep;
        for (size_t i = 0; i < layout.children.size(); ++i) {
            if (std::find(c.removed.begin(), c.removed.end(), i) != c.removed.end()) continue;
            children.push_back(layout.children[i]);
            keep.push_back(layout.keep[i]);
        }
        std::vector<size_t> hide{99};
        EXPECT_FALSE(PlanBottomRowsHiding(children, layout.dialog, keep, &hide)) << c.name;
        EXPECT_TRUE(hide.empty()) << c.name;
    }
}

struct ChildInfo {
    int id;
    RECT rc;
    bool visible, enabled;
    std::string cls;
};

BOOL CALLBACK Collect(HWND hWnd, LPARAM lParam) {
    auto* list = (std::vector<ChildInfo>*)lParam;
    char cls[64] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    ChildInfo info{GetDlgCtrlID(hWnd), {}, IsWindowVisible(hWnd) != 0, IsWindowEnabled(hWnd) != 0, cls};
    GetWindowRect(hWnd, &info.rc);
    list->push_back(info);
    return TRUE;
}

// Browse from the settings dialog that starts at the given source path; answers the chooser,
// or null.
HWND Browse(PenrouteRunner& run, const std::string& sourcePath, HWND* pSettings) {
    run.WriteProfile("[Options]\r\nSource path=" + sourcePath + "\r\n");
    if (!run.Start()) return nullptr;
    *pSettings = OpenSettings(run);
    if (!*pSettings) return nullptr;
    PressLater(*pSettings, 3);
    return run.FindDialog(Ansi("Установка каталога"));
}

std::string Upper(std::string text) {
    CharUpperBuffA(&text[0], (DWORD)text.size());
    return text;
}

bool Inside(const RECT& rc, const RECT& frame) {
    return rc.top >= frame.top && rc.bottom <= frame.bottom && rc.left >= frame.left &&
           rc.right <= frame.right;
}

TEST(DirectoryChooser, ShowsOnlyTheFoldersUnderItsOwnCaptionAndLabel) {
    PenrouteRunner run;
    ASSERT_TRUE(CreateDirectoryA(run.PathOf("Plots").c_str(), nullptr));
    HWND settings = nullptr;
    HWND chooser = Browse(run, run.PathOf("Plots"), &settings);
    ASSERT_NE(chooser, nullptr) << "no chooser captioned \"Установка каталога\"";
    run.Settle();
    EXPECT_EQ(TextOf(chooser, 1091), Ansi("Установка в:"));
    RECT frame{};
    GetWindowRect(chooser, &frame);
    std::vector<ChildInfo> children;
    EnumChildWindows(chooser, Collect, (LPARAM)&children);
    auto find = [&](int id, const char* cls) -> const ChildInfo* {
        for (const ChildInfo& c : children)
            if (c.id == id && c.cls == cls) return &c;
        return nullptr;
    };
    const struct {
        int id;
        const char* cls;
        bool shown;
    } expected[] = {
        {1121, "SHELLDLL_DefView", true},   // the folder list
        {1137, "ComboBox", true},           // the folder box
        {IDOK, "Button", true},
        {IDCANCEL, "Button", true},
        {1148, "ComboBoxEx32", false},      // the file name
        {1136, "ComboBox", false},          // the file type
        {1090, "Static", false},
        {1089, "Static", false},
    };
    const ChildInfo* label = find(1091, "Static");
    const ChildInfo* folderBox = find(1137, "ComboBox");
    ASSERT_TRUE(label && folderBox);
    EXPECT_LE(label->rc.right, folderBox->rc.left) << "the label's text runs under the folder box";
    for (const auto& e : expected) {
        const ChildInfo* c = find(e.id, e.cls);
        ASSERT_NE(c, nullptr) << e.id;
        if (e.shown) {
            EXPECT_TRUE(c->visible && c->enabled && Inside(c->rc, frame)) << e.id << " is not usable";
        } else {
            EXPECT_FALSE(c->enabled) << e.id;
            EXPECT_LT(c->rc.bottom, frame.top) << e.id << " is in sight";
        }
    }
    PressLater(chooser, IDCANCEL);
    ASSERT_TRUE(WaitGone(chooser));
    EXPECT_EQ(TextOf(settings, 1033), run.PathOf("Plots")) << "Cancel changed the path";
    PressLater(settings, IDCANCEL);
    ASSERT_TRUE(WaitGone(settings));
}

// The chooser starts in the source folder (a relative one taken against the start directory)
// and answers it in upper case; a folder called Dummy on the way survives.
TEST(DirectoryChooser, AnswersTheStartFolderInUpperCase) {
    const struct {
        const char* folder;
        bool relative;
    } cases[] = {{"Plots\\Out", false}, {"Dummy\\out", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        PenrouteRunner run;
        std::string folder = run.PathOf(c.folder);
        CreateDirectoryA(folder.substr(0, folder.find_last_of('\\')).c_str(), nullptr);
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        HWND settings = nullptr;
        HWND chooser = Browse(run, c.relative ? c.folder : folder, &settings);
        ASSERT_NE(chooser, nullptr);
        Click(settings, 1013);   // set since the last exchange: Browse must not undo it
        PressLater(chooser, IDOK);
        ASSERT_TRUE(WaitGone(chooser));
        run.Settle();
        EXPECT_EQ(TextOf(settings, 1033), Upper(folder));
        EXPECT_EQ(IsChecked(settings, 1013), 1);
        PressLater(settings, IDOK);
        ASSERT_TRUE(WaitGone(settings));
        ASSERT_TRUE(run.Close());
        char stored[MAX_PATH] = "";
        GetPrivateProfileStringA("Options", "Source path", "", stored, MAX_PATH, run.IniPath().c_str());
        EXPECT_EQ(stored, Upper(folder));
    }
}
}  // namespace
