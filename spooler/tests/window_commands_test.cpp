// Commands of the main window: pause and continue with their marks and the indicator, Delete
// following the queue's selection, the accelerators, the about box. The command states are read
// from the toolbar: menus can't be read from another process here, and menu items and buttons
// take their state from the same update handlers (the framework's tests cover the menu side).
#include "PenrouteRunner.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <vector>

namespace {
const UINT kDelete = 101, kContinue = 105, kPause = 32773;
const int kToolBarId = 0xE800;
const int kQueue = 1009, kPausedText = 1020;

HWND ToolBar(const PenrouteRunner& run) { return GetDlgItem(run.Frame(), kToolBarId); }
// The toolbar message takes the button's command id, not its position. Neither query passes a
// pointer, so both work on a window of another process.
bool ButtonChecked(const PenrouteRunner& run, UINT id) { return SendMessageA(ToolBar(run), TB_ISBUTTONCHECKED, id, 0) != 0; }
bool ButtonEnabled(const PenrouteRunner& run, UINT id) { return SendMessageA(ToolBar(run), TB_ISBUTTONENABLED, id, 0) != 0; }

struct Accel {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

std::vector<Accel> Accelerators(const std::string& exe) {
    std::vector<Accel> result;
    // Loaded as a data file, the program gives access to its resources without running any of its
    // code.
    HMODULE hExe = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!hExe) return result;
    HACCEL hAccel = LoadAcceleratorsA(hExe, MAKEINTRESOURCEA(2));
    // Called without a buffer, the function returns the number of entries, which sizes the table
    // for the second call. If the table can't be loaded, the count is 0 and the result is empty.
    int n = hAccel ? CopyAcceleratorTableA(hAccel, nullptr, 0) : 0;
    std::vector<ACCEL> table(n);
    if (n) CopyAcceleratorTableA(hAccel, table.data(), n);
    // The entries are copied into the result before the module that holds the resource is
    // released.
    for (const ACCEL& a : table) result.push_back({a.fVirt, a.key, a.cmd});
    FreeLibrary(hExe);
    return result;
}
}  // namespace

TEST(WindowCommandsTest, PauseTogglesMarksAndIndicator) {
    PenrouteRunner run;
    ASSERT_TRUE(run.Start());
    // Each step starts from the state the one before left, so the order matters. Both commands
    // toggle the same state, which is why Continue pauses in the third step.
    struct Step {
        const char* name;
        UINT command;
        bool paused;
    } steps[] = {{"Ctrl+P pauses", kPause, true}, {"Ctrl+P again continues", kPause, false},
                 {"Continue pauses as well: one action", kContinue, true},
                 {"Pause continues", kPause, false}};
    EXPECT_EQ(WindowText(run.FormControl(kPausedText)), "");
    for (const Step& s : steps) {
        run.Command(s.command, 1);
        run.Settle();
        EXPECT_EQ(WindowText(run.FormControl(kPausedText)), s.paused ? Ansi("Приостановлен") : "") << s.name;
        // The marks are polled because the toolbar is updated when the program is idle, which can
        // be after the command has finished. Exactly one of the two is checked: Pause while
        // paused, Continue otherwise.
        EXPECT_TRUE(run.WaitUntil([&] {
            return ButtonChecked(run, kPause) == s.paused && ButtonChecked(run, kContinue) == !s.paused;
        })) << s.name;
        EXPECT_TRUE(ButtonEnabled(run, kPause) && ButtonEnabled(run, kContinue)) << s.name;
    }
    // The indicator sits at the form's top right and is grey.
    EXPECT_FALSE(IsWindowEnabled(run.FormControl(kPausedText)));
    EXPECT_TRUE(GetWindowLongA(run.FormControl(kPausedText), GWL_STYLE) & SS_RIGHT);
}

TEST(WindowCommandsTest, DeleteIsGreyWithoutSelectionAndDeletesTheSelectedEntry) {
    PenrouteRunner run;
    ASSERT_TRUE(run.Start());
    EXPECT_TRUE(run.WaitUntil([&] { return !ButtonEnabled(run, kDelete); }));

    HWND hQueue = run.FormControl(kQueue);
    // The entries go straight into the list box, so the test needs no files and starts no
    // printing.
    SendMessageA(hQueue, LB_ADDSTRING, 0, (LPARAM)"A.PLT");
    SendMessageA(hQueue, LB_ADDSTRING, 0, (LPARAM)"B.PLT");
    run.Settle();
    EXPECT_FALSE(ButtonEnabled(run, kDelete)) << "entries, but none selected";
    run.Command(kDelete, 1);   // the Delete key while grey: nothing happens
    EXPECT_EQ(SendMessageA(hQueue, LB_GETCOUNT, 0, 0), 2);
    // Index 1 is B.PLT, so A.PLT must be the one that remains.
    SendMessageA(hQueue, LB_SETSEL, TRUE, 1);
    EXPECT_TRUE(run.WaitUntil([&] { return ButtonEnabled(run, kDelete); }));
    run.Command(kDelete, 1);
    run.Settle();
    ASSERT_EQ(SendMessageA(hQueue, LB_GETCOUNT, 0, 0), 1);
    // A start index of -1 searches from the top, and the result is the position found: 0 means
    // A.PLT is now the first entry, while a missing one would give LB_ERR.
    EXPECT_EQ(SendMessageA(hQueue, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)"A.PLT"), 0);
    EXPECT_TRUE(run.WaitUntil([&] { return !ButtonEnabled(run, kDelete); }));
}

TEST(WindowCommandsTest, AcceleratorsSendTheMenuCommands) {
    // The runner is never started here; it only supplies the path of the program whose resources
    // are read.
    PenrouteRunner run;
    std::vector<Accel> table = Accelerators(run.ExePath());
    struct Key {
        const char* name;
        WORD key;
        bool control;
        WORD command;
    } keys[] = {{"Ctrl+O", 'O', true, 57601}, {"Ctrl+P", 'P', true, 32773}, {"Del", VK_DELETE, false, 101},
                {"Ctrl+X", 'X', true, 57665}, {"Ctrl+T", 'T', true, 59392}, {"Ctrl+B", 'B', true, 59393},
                {"Ctrl+S", 'S', true, 32772}};
    // Equal counts make an additional accelerator fail too, as the loop below only finds missing
    // or wrong ones.
    EXPECT_EQ(table.size(), sizeof keys / sizeof keys[0]);
    // An entry counts only if it is a virtual key and its Ctrl flag is as expected, so a plain O
    // wouldn't pass for Ctrl+O. Shift and Alt aren't compared.
    for (const Key& k : keys) {
        bool found = false;
        for (const Accel& a : table)
            if (a.key == k.key && (a.fVirt & FVIRTKEY) && ((a.fVirt & FCONTROL) != 0) == k.control)
                found = found || a.cmd == k.command;
        EXPECT_TRUE(found) << k.name;
    }
}

TEST(WindowCommandsTest, AboutBoxShowsVersionAndClosesWithOk) {
    PenrouteRunner run;
    ASSERT_TRUE(run.Start());
    // Posted, not sent: a modal box would hold up a sent message until it closed, and the test
    // could never look for it.
    PostMessageA(run.Frame(), WM_COMMAND, 57664, 0);
    HWND hAbout = run.FindDialog(Ansi("О программе Penroute"));
    ASSERT_NE(hAbout, nullptr);
    EXPECT_EQ(WindowText(GetDlgItem(hAbout, 1035)), " ");
    bool versionShown = false;
    // The version text is searched among all direct children by its wording, so the test doesn't
    // depend on the id of that control.
    for (HWND h = GetWindow(hAbout, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        versionShown = versionShown || WindowText(h) == Ansi("Версия приложения Penroute 1.4");
    EXPECT_TRUE(versionShown);
    PostMessageA(hAbout, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(hAbout, IDOK));
    run.Settle();
    EXPECT_FALSE(IsWindow(hAbout));
    // Closing with exit code 0 shows that the main window works normally again after the box.
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(run.ExitCode(), 0u);
}

TEST(WindowCommandsTest, ExitCommandEndsTheProgram) {
    PenrouteRunner run;
    ASSERT_TRUE(run.Start());
    PostMessageA(run.Frame(), WM_COMMAND, 57665, 0);
    // Waits at most 500 times 20 ms, about 10 seconds, and stops as soon as the process has ended.
    // The exit code is meaningful only after that.
    for (int i = 0; i < 500 && run.IsRunning(); ++i) Sleep(20);
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(run.ExitCode(), 0u);
}
