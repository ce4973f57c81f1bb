// The settings dialog of a running Penroute: its values, the coupling of the default
// directory to deleting spooled files, the check of the source directory, the block it
// logs and the logging switch.
#include "dialog_steps.h"
#include <gtest/gtest.h>

using namespace steps;

namespace {
enum {
    kOtherFiles = 1013, kDeleteFiles = 1014, kPauseBetween = 1030, kSourceDir = 1031,
    kDisableLog = 1032, kSourcePath = 1033
};
const char kLoggingOn[] = "[Options]\r\nDisable log=1\r\n";

// The focus of the dialog's thread. Other programs' windows (tests run side by side) may take
// the activation away; the dialog gives its focus back to the same control when reactivated.
HWND FocusOf(HWND hDlg) {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (GetGUIThreadInfo(GetWindowThreadProcessId(hDlg, nullptr), &gui) && gui.hwndFocus)
            return gui.hwndFocus;
        SetForegroundWindow(hDlg);
        Sleep(50);
    }
    return nullptr;
}

class SettingsDialogTest : public ::testing::Test {
protected:
    PenrouteRunner run;
    HWND dlg = nullptr;

    void Open() {
        dlg = OpenSettings(run);
        ASSERT_NE(dlg, nullptr) << "the settings dialog did not open";
    }
    void PressOkAndWaitClosed() {
        PressLater(dlg, IDOK);
        ASSERT_TRUE(WaitGone(dlg)) << "the dialog stayed open";
    }
    int Ini(const char* key) {
        return (int)GetPrivateProfileIntA("Options", key, -1, run.IniPath().c_str());
    }
    std::string IniText(const char* key) {
        char text[1024] = "";
        GetPrivateProfileStringA("Options", key, "<none>", text, sizeof text, run.IniPath().c_str());
        return text;
    }
};

TEST_F(SettingsDialogTest, DefaultDirectoryCarriesDeleteSpooledWithIt) {
    ASSERT_TRUE(run.Start());
    Open();
    ASSERT_EQ(IsChecked(dlg, kSourceDir), 0);
    ASSERT_EQ(IsChecked(dlg, kDeleteFiles), 0);
    Click(dlg, kSourceDir);
    EXPECT_EQ(IsChecked(dlg, kDeleteFiles), 1) << "checking 1031 checks 1014";
    Click(dlg, kDeleteFiles);
    EXPECT_EQ(IsChecked(dlg, kDeleteFiles), 0) << "the user may change 1014 afterwards";
    EXPECT_EQ(IsChecked(dlg, kSourceDir), 1);
    Click(dlg, kDeleteFiles);
    Click(dlg, kSourceDir);
    EXPECT_EQ(IsChecked(dlg, kSourceDir), 0);
    EXPECT_EQ(IsChecked(dlg, kDeleteFiles), 0) << "clearing 1031 clears 1014";
    Click(dlg, kPauseBetween);
    Click(dlg, kSourceDir);
    EXPECT_EQ(IsChecked(dlg, kPauseBetween), 1) << "the coupling keeps the other boxes";
    PressLater(dlg, IDCANCEL);
    ASSERT_TRUE(WaitGone(dlg));
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(Ini("Delete files"), 0) << "Cancel changes nothing";
    EXPECT_EQ(Ini("Source directory"), 0);
    EXPECT_EQ(Ini("Pause between files"), 0);
}

// Each of these keeps the dialog open with message 32781 and the whole path selected.
TEST_F(SettingsDialogTest, InvalidSourceDirectoryKeepsTheDialogOpen) {
    run.WriteText("file.plt", "x");
    ASSERT_TRUE(CreateDirectoryA(run.PathOf("in").c_str(), nullptr));
    std::string tooLong = run.PathOf("in");
    while (tooLong.size() <= 256) tooLong += "\\.";   // every cut of it would name a folder
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing folder", run.PathOf("missing")},
        {"a file", run.PathOf("file.plt")},
        {"empty", ""},
        {"longer than 256 characters", tooLong},
    };
    ASSERT_TRUE(run.Start());
    Open();
    Click(dlg, kSourceDir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(dlg, kSourcePath, c.path);
        PressLater(dlg, IDOK);
        HWND box = run.FindDialog("Penroute");
        ASSERT_NE(box, nullptr) << "no message";
        EXPECT_EQ(MessageText(box), Ansi("Неверный исходный каталог."));
        PressLater(box, IDOK);
        ASSERT_TRUE(WaitGone(box));
        run.Settle();
        ASSERT_TRUE(IsWindowVisible(dlg)) << "the dialog closed";
        EXPECT_EQ(TextOf(dlg, kSourcePath), c.path) << "the path was changed";
        EXPECT_EQ(FocusOf(dlg), GetDlgItem(dlg, kSourcePath)) << "the edit has no focus";
        DWORD start = 0, end = 0;
        SendMessageA(GetDlgItem(dlg, kSourcePath), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, c.path.size()) << "the text is not selected";
    }
    PressLater(dlg, IDCANCEL);
    ASSERT_TRUE(WaitGone(dlg));
}

// Accepted paths are stored as typed: a bare drive without its backslash, a relative path
// as it stands (checked against the start directory, wherever the current one has moved).
TEST_F(SettingsDialogTest, ValidSourceDirectoryIsStoredAsTyped) {
    ASSERT_TRUE(CreateDirectoryA(run.PathOf("in").c_str(), nullptr));
    char cwd[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, cwd);
    const std::string typed[] = {std::string(cwd, 2), "in"};
    ASSERT_TRUE(run.Start());
    for (const std::string& path : typed) {
        SCOPED_TRACE(path);
        Open();
        SetChecked(dlg, kSourceDir, 1);
        SetText(dlg, kSourcePath, path);
        PressOkAndWaitClosed();
        EXPECT_EQ(run.FindDialog("Penroute", 200), nullptr) << "a message came";
    }
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(IniText("Source path"), "in");
    EXPECT_EQ(Ini("Source directory"), 1);
    EXPECT_EQ(Ini("Delete files"), 1);
}

TEST_F(SettingsDialogTest, NothingIsCheckedWhileTheDefaultDirectoryIsOff) {
    ASSERT_TRUE(run.Start());
    Open();
    SetText(dlg, kSourcePath, "no such folder");
    PressOkAndWaitClosed();
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(IniText("Source path"), "no such folder");
}

// Switching logging off still logs the new settings, ending with "Off", then nothing more;
// the options reach the profile at the end and the dialog shows them at the next start.
TEST_F(SettingsDialogTest, SwitchingLoggingOffWritesTheBlockLastAndOptionsSurviveARestart) {
    run.WriteProfile(kLoggingOn);
    ASSERT_TRUE(run.Start());
    Open();
    EXPECT_EQ(IsChecked(dlg, kDisableLog), 0) << "logging on shows the box cleared";
    Click(dlg, kOtherFiles);
    Click(dlg, kPauseBetween);
    Click(dlg, kDisableLog);
    SetText(dlg, kSourcePath, Ansi("C:\\Чертежи"));
    PressOkAndWaitClosed();
    PostCommand(run, 101);   // anything later is not logged
    run.Settle();
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(LogTexts(run.ReadText("Penroute.log")),
              AnsiLines({"Penroute 1.4 Launched", "Установки Penroute:", "  Показать все файлы: On",
                         "  Удалить сбуферизованные: Off", "  Пауза после каждого файла: On",
                         "  Исходный каталог: C:\\Чертежи", "  Запись в журнал: Off"}));
    EXPECT_EQ(Ini("Disable log"), 0);
    EXPECT_EQ(Ini("Other files"), 1);
    EXPECT_EQ(Ini("Pause between files"), 1);

    ASSERT_TRUE(run.Start());
    Open();
    EXPECT_EQ(IsChecked(dlg, kOtherFiles), 1);
    EXPECT_EQ(IsChecked(dlg, kDeleteFiles), 0);
    EXPECT_EQ(IsChecked(dlg, kPauseBetween), 1);
    EXPECT_EQ(IsChecked(dlg, kSourceDir), 0);
    EXPECT_EQ(IsChecked(dlg, kDisableLog), 1);
    EXPECT_EQ(TextOf(dlg, kSourcePath), Ansi("C:\\Чертежи"));
    PressLater(dlg, IDCANCEL);
    ASSERT_TRUE(WaitGone(dlg));
}

TEST_F(SettingsDialogTest, SwitchingLoggingOnOpensTheLogWithTheBlock) {
    ASSERT_TRUE(run.Start());
    Open();
    EXPECT_EQ(IsChecked(dlg, kDisableLog), 1) << "no profile: logging off";
    Click(dlg, kDisableLog);
    PressOkAndWaitClosed();
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(LogTexts(run.ReadText("Penroute.log")),
              AnsiLines({"Установки Penroute:", "  Показать все файлы: Off",
                         "  Удалить сбуферизованные: Off", "  Пауза после каждого файла: Off",
                         "  Исходный каталог: ", "  Запись в журнал: On", "Выход из Penroute 1.4",
                         "-----"}));
    EXPECT_EQ(Ini("Disable log"), 1);
}

// Logging switched on where the log can't be opened: it stays off, nothing is logged, and the
// user is told once.
TEST_F(SettingsDialogTest, SwitchingLoggingOnWhereTheLogCantBeOpenedLeavesItOff) {
    ASSERT_TRUE(CreateDirectoryA(run.PathOf("Penroute.log").c_str(), nullptr));
    ASSERT_TRUE(run.Start());
    Open();
    Click(dlg, kDisableLog);
    PressOkAndWaitClosed();
    PostCommand(run, 101);   // a message, so that the idle pass runs
    HWND box = run.FindDialog("Penroute");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageText(box), "Can't open log file");
    PressLater(box, IDOK);
    ASSERT_TRUE(WaitGone(box));
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(Ini("Disable log"), 0);
}
}  // namespace
