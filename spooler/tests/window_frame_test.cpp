// The main window: first placement, fitting to the form and the bars, the fixed border, the
// saved placement and bars across a restart.
#include "PenrouteRunner.h"
#include <commctrl.h>
#include <gtest/gtest.h>

namespace {
// Drives the program's main window from outside through a PenrouteRunner and judges it by window
// rectangles, style bits and the profile left on disk. Several tests start the program, act on it
// with commands or window calls, and then hand the runner to ExpectFitted. That check compares the
// frame, the view and the visible bars with the form size FormTemplateSize measures in the test's
// own process. Saved values are read through ProfileInt, after the program has been closed.
const UINT kToolbarCommand = 59392, kStatusBarCommand = 59393;
const int kToolBarId = 0xE800, kStatusBarId = 0xE801;

RECT WindowRect(HWND hWnd) {
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    return rc;
}

int Height(const RECT& rc) { return rc.bottom - rc.top; }
int Width(const RECT& rc) { return rc.right - rc.left; }

// Reads the window's own style bit. IsWindowVisible would also need the parents to be visible, so
// it could not tell a hidden bar from a hidden frame.
bool Visible(HWND hWnd) { return (GetWindowLongA(hWnd, GWL_STYLE) & WS_VISIBLE) != 0; }

// FALSE leaves each message to the system's default dialog handling, so the form is laid out from
// its template alone.
INT_PTR CALLBACK PassiveDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The size of form 102 in pixels, made here from the program's own template.
SIZE FormTemplateSize(const std::string& exe) {
    // Stays 0 by 0 when the program cannot be loaded or the form cannot be made.
    SIZE size{0, 0};
    // Mapped as data, the executable gives its resources without any of its code running.
    HMODULE hExe = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!hExe) return size;
    HRSRC hRes = FindResourceA(hExe, MAKEINTRESOURCEA(102), (LPCSTR)RT_DIALOG);
    HGLOBAL hTemplate = hRes ? LoadResource(hExe, hRes) : nullptr;
    auto* pTemplate = hTemplate ? (LPCDLGTEMPLATEA)LockResource(hTemplate) : nullptr;
    // The form is a child window: it needs a parent.
    HWND hParent = CreateWindowExA(0, "Static", "", WS_OVERLAPPED, 0, 0, 400, 400, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    // Creating the dialog makes the system turn the template's dialog units into pixels with the
    // template's font, so the expected size follows the fonts installed here.
    HWND hForm = pTemplate ? CreateDialogIndirectParamA(GetModuleHandleA(nullptr), pTemplate, hParent,
                                                         PassiveDlgProc, 0)
                           : nullptr;
    if (hForm) {
        // A client rectangle starts at 0,0, so right and bottom are the width and height.
        RECT rc;
        GetClientRect(hForm, &rc);
        size = {rc.right, rc.bottom};
    }
    // Destroying the parent destroys the child form with it.
    DestroyWindow(hParent);
    FreeLibrary(hExe);
    return size;
}

// The frame holds the form with its 2-pixel edge and the visible bars, nothing more.
void ExpectFitted(PenrouteRunner& run, const char* when) {
    HWND hFrame = run.Frame();
    RECT client, view, viewClient;
    GetClientRect(hFrame, &client);
    view = WindowRect(run.View());
    GetClientRect(run.View(), &viewClient);
    SIZE form = FormTemplateSize(run.ExePath());
    EXPECT_EQ(viewClient.right, form.cx) << when;
    EXPECT_EQ(viewClient.bottom, form.cy) << when;
    // Two pixels of edge on both sides: a form 300 wide needs a view 304 wide.
    EXPECT_EQ(Width(view), form.cx + 4) << when;
    EXPECT_EQ(client.right, Width(view)) << when;
    int bars = 0;
    // A hidden bar adds nothing. With a view 200 high and bars of 28 and 20, the client height
    // must be 248, or 228 once the lower bar is hidden.
    for (int id : {kToolBarId, kStatusBarId})
        if (Visible(GetDlgItem(hFrame, id))) bars += Height(WindowRect(GetDlgItem(hFrame, id)));
    EXPECT_EQ(client.bottom, Height(view) + bars) << when;
}

int ProfileInt(const PenrouteRunner& run, const char* section, const char* key, int missing) {
    // Callers pass -1 as missing, so an absent key cannot be taken for a stored 0, the value of a
    // hidden bar.
    return (int)GetPrivateProfileIntA(section, key, missing, run.IniPath().c_str());
}
}  // namespace

TEST(WindowFrameTest, FirstStartAtDefaultPlaceWithBothBarsFittedToTheForm) {
    PenrouteRunner run;
    ASSERT_TRUE(run.Start());
    RECT rc = WindowRect(run.Frame());
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.top, 100);
    EXPECT_TRUE(Visible(GetDlgItem(run.Frame(), kToolBarId)));
    EXPECT_TRUE(Visible(GetDlgItem(run.Frame(), kStatusBarId)));
    ExpectFitted(run, "first start");
    EXPECT_EQ(WindowText(run.Frame()), "Penroute");
    // The prompt pane says "Ready" (its length is what crosses the process boundary).
    EXPECT_EQ(LOWORD(SendMessageA(GetDlgItem(run.Frame(), kStatusBarId), SB_GETTEXTLENGTHA, 0, 0)), 5);
}

TEST(WindowFrameTest, HidingABarShrinksTheWindowByItsHeightAndShowingRestoresIt) {
    PenrouteRunner run;
    ASSERT_TRUE(run.Start());
    // Each pass ends with its bar shown again, so the second bar is also tested from the full
    // window.
    for (UINT command : {kStatusBarCommand, kToolbarCommand}) {
        HWND hBar = GetDlgItem(run.Frame(), command == kStatusBarCommand ? kStatusBarId : kToolBarId);
        RECT before = WindowRect(run.Frame());
        int barHeight = Height(WindowRect(hBar));
        run.Command(command);
        RECT hidden = WindowRect(run.Frame());
        EXPECT_FALSE(Visible(hBar)) << command;
        EXPECT_EQ(Height(hidden), Height(before) - barHeight) << command;
        EXPECT_EQ(hidden.left, before.left) << command;
        EXPECT_EQ(hidden.top, before.top) << command;
        ExpectFitted(run, "bar hidden");
        // The same command toggles the bar back.
        run.Command(command);
        RECT shown = WindowRect(run.Frame());
        EXPECT_TRUE(Visible(hBar)) << command;
        EXPECT_TRUE(EqualRect(&shown, &before)) << command;
    }
}

TEST(WindowFrameTest, BorderCannotResizeOrMaximize) {
    PenrouteRunner run;
    ASSERT_TRUE(run.Start());
    LONG style = GetWindowLongA(run.Frame(), GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    RECT rc = WindowRect(run.Frame());
    int middleY = (rc.top + rc.bottom) / 2;
    // A rectangle's right and bottom lie just outside the window: with right at 500, the last
    // border pixel is 499. The middles of the sides keep clear of the corners.
    for (POINT edge : {POINT{rc.right - 1, middleY}, POINT{rc.left, middleY}, POINT{(rc.left + rc.right) / 2, rc.bottom - 1}}) {
        LRESULT hit = SendMessageA(run.Frame(), WM_NCHITTEST, 0, MAKELPARAM(edge.x, edge.y));
        EXPECT_TRUE(hit != HTRIGHT && hit != HTLEFT && hit != HTBOTTOM && hit != HTBOTTOMRIGHT) << hit;
    }
}

TEST(WindowFrameTest, StartedMaximizedStillFitsTheForm) {
    PenrouteRunner run;
    ASSERT_TRUE(run.Start("", "", SW_SHOWMAXIMIZED));
    EXPECT_FALSE(IsZoomed(run.Frame()));
    RECT rc = WindowRect(run.Frame());
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.top, 100);
    ExpectFitted(run, "started maximized");
}

TEST(WindowFrameTest, PlacementAndBarsSurviveARestart) {
    PenrouteRunner run;
    ASSERT_TRUE(run.Start());
    SetWindowPos(run.Frame(), nullptr, 160, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Hiding the bar shrinks the frame, so the rectangle to compare is taken after this and not
    // before.
    run.Command(kStatusBarCommand);
    run.Settle();
    RECT before = WindowRect(run.Frame());
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(ProfileInt(run, "Position", "X", -1), 160);
    EXPECT_EQ(ProfileInt(run, "Position", "Y", -1), 130);
    EXPECT_EQ(ProfileInt(run, "Position", "SizeX", -1), Width(before));
    EXPECT_EQ(ProfileInt(run, "Position", "SizeY", -1), Height(before));
    EXPECT_EQ(ProfileInt(run, "Options", "Status Bar", -1), 0);
    EXPECT_EQ(ProfileInt(run, "Options", "Tool Bar", -1), 1);

    // The same runner is started again, so that this run finds the profile the first one left.
    ASSERT_TRUE(run.Start());
    RECT after = WindowRect(run.Frame());
    EXPECT_TRUE(EqualRect(&after, &before)) << after.left << "," << after.top << " " << Width(after)
                                            << "x" << Height(after);
    EXPECT_FALSE(Visible(GetDlgItem(run.Frame(), kStatusBarId)));
    EXPECT_TRUE(Visible(GetDlgItem(run.Frame(), kToolBarId)));
    ExpectFitted(run, "restarted");
    ASSERT_TRUE(run.Close());
}

TEST(WindowFrameTest, ClosedWhileMinimizedSavesTheRestoredPlacement) {
    PenrouteRunner run;
    ASSERT_TRUE(run.Start());
    SetWindowPos(run.Frame(), nullptr, 150, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    run.Settle();
    // Taken before minimizing, because a minimized window reports the place of its icon instead.
    RECT normal = WindowRect(run.Frame());
    ShowWindow(run.Frame(), SW_MINIMIZE);
    run.Settle();
    ASSERT_TRUE(IsIconic(run.Frame()));
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(ProfileInt(run, "Position", "X", -1), 150);
    EXPECT_EQ(ProfileInt(run, "Position", "Y", -1), 140);
    EXPECT_EQ(ProfileInt(run, "Position", "SizeX", -1), Width(normal));
    EXPECT_EQ(ProfileInt(run, "Position", "SizeY", -1), Height(normal));
}

TEST(WindowFrameTest, SavedPositionOffTheDesktopIsPulledBackOnThatAxisOnly) {
    RECT desktop;
    // Taking the limits from the real desktop keeps the first two cases outside it at any
    // resolution: at 1024 wide, x becomes 1074 and must fall back to 100, while y stays 140.
    GetWindowRect(GetDesktopWindow(), &desktop);
    struct Case {
        const char* name;
        int x, y, expectX, expectY;
    } cases[] = {
        {"x beyond the right edge", desktop.right + 50, 140, 100, 140},
        {"y beyond the bottom edge", 150, desktop.bottom + 50, 150, 100},
        {"negative position kept", -20, -10, -20, -10},
    };
    for (const Case& c : cases) {
        // A fresh runner for each case, with its profile written before the start. No size is
        // given, yet the window must still fit the form.
        PenrouteRunner run;
        run.WriteProfile("[Position]\r\nX=" + std::to_string(c.x) + "\r\nY=" + std::to_string(c.y) +
                                          "\r\n[Options]\r\nTool Bar=0\r\n");
        ASSERT_TRUE(run.Start()) << c.name;
        RECT rc = WindowRect(run.Frame());
        EXPECT_EQ(rc.left, c.expectX) << c.name;
        EXPECT_EQ(rc.top, c.expectY) << c.name;
        EXPECT_FALSE(Visible(GetDlgItem(run.Frame(), kToolBarId))) << c.name;
        ExpectFitted(run, c.name);
    }
}
