// penroute_poke: sends a command to a running Penroute from outside, for demonstrations.
//   penroute_poke wait               waits until the main window is shown
//   penroute_poke command ID         posts command ID to the main window
//   penroute_poke close-dialog       presses Cancel in the program's open dialog
//   penroute_poke answer ID          presses button ID (1 OK, 2 Cancel) in it
//   penroute_poke queue PATH         queues a file (the program runs with PENROUTE_TEST_QUEUE=1)
//   penroute_poke menu N             opens the N-th pop-up of the menu bar (0: File), as the keys do
//   penroute_poke drop-down          opens the plotter list; close-popups closes menus and it
//                                    and repaints the window
//   penroute_poke hover X Y          puts the mouse pointer at X, Y (screen)
//   penroute_poke hover-button ID    moves the pointer along the toolbar and leaves it in the middle
//                                    of command ID's button (its tooltip shows after the hover time)
//   penroute_poke wait-idle          waits until the queue is empty
//   penroute_poke pause-mid NAME MS  continues the paused queue and pauses it again MS
//                                    milliseconds after NAME became the file being sent
//   penroute_poke ping S                 asks the window every 20 ms for S seconds (or until it
//                                    goes) and prints its longest answer, when it came (local
//                                    time) and how many answers took over 50 ms
//   penroute_poke pause-when NAME MS S  pauses the running queue MS milliseconds after NAME
//                                    became the file being sent, waiting at most S seconds
#include <windows.h>
#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
BOOL CALLBACK FindFrame(HWND hWnd, LPARAM lParam) {
    char cls[64] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    if (strncmp(cls, "AfxFrame", 8) != 0 || !IsWindowVisible(hWnd)) return TRUE;
    *(HWND*)lParam = hWnd;
    return FALSE;
}

HWND WaitForFrame() {
    for (int i = 0; i < 300; ++i) {
        HWND hFrame = nullptr;
        EnumWindows(FindFrame, (LPARAM)&hFrame);
        if (hFrame) return hFrame;
        Sleep(100);
    }
    return nullptr;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: penroute_poke wait | command ID | close-dialog | queue PATH | wait-idle\n");
        return 2;
    }
    HWND hFrame = WaitForFrame();
    if (!hFrame) {
        fprintf(stderr, "penroute_poke: no Penroute window\n");
        return 1;
    }
    if (strcmp(argv[1], "ping") == 0 && argc > 2) {   // the window's longest answer, in ms
        const DWORD until = GetTickCount() + (DWORD)atoi(argv[2]) * 1000;
        LARGE_INTEGER freq, t0, t1;
        QueryPerformanceFrequency(&freq);
        double longest = 0;
        int answers = 0, slow = 0;
        SYSTEMTIME when{};
        while (GetTickCount() < until && IsWindow(hFrame)) {
            DWORD_PTR result;
            QueryPerformanceCounter(&t0);
            SendMessageTimeoutA(hFrame, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
            QueryPerformanceCounter(&t1);
            const double ms = 1000.0 * (double)(t1.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
            ++answers;
            if (ms > 50) ++slow;
            if (ms > longest) {
                longest = ms;
                GetLocalTime(&when);
            }
            Sleep(20);
        }
        printf("longest answer %.1f ms at %02u:%02u:%02u; %d of %d answers over 50 ms\n", longest, when.wHour,
               when.wMinute, when.wSecond, slow, answers);
    } else if (strcmp(argv[1], "command") == 0 && argc > 2) {
        PostMessageA(hFrame, WM_COMMAND, (WPARAM)atoi(argv[2]), 0);
    } else if (strcmp(argv[1], "queue") == 0 && argc > 2) {
        COPYDATASTRUCT data{0x51545250, (DWORD)strlen(argv[2]) + 1, argv[2]};
        HWND hView = GetDlgItem(hFrame, 0xE900);
        if (!SendMessageA(hView, WM_COPYDATA, 0, (LPARAM)&data)) return 1;
    } else if (strcmp(argv[1], "pause-mid") == 0 && argc > 3) {
        HWND hName = GetDlgItem(GetDlgItem(hFrame, 0xE900), 1019);
        PostMessageA(hFrame, WM_COMMAND, 32773, 0);
        char text[512] = "";
        for (int i = 0; i < 10000 && (GetWindowTextA(hName, text, sizeof text), strcmp(text, argv[2]) != 0); ++i) Sleep(1);
        Sleep((DWORD)atoi(argv[3]));
        PostMessageA(hFrame, WM_COMMAND, 32773, 0);
    } else if (strcmp(argv[1], "pause-when") == 0 && argc > 4) {
        HWND hName = GetDlgItem(GetDlgItem(hFrame, 0xE900), 1019);
        char text[512] = "";
        DWORD start = GetTickCount(), limit = (DWORD)atoi(argv[4]) * 1000;
        while ((GetWindowTextA(hName, text, sizeof text), strcmp(text, argv[2]) != 0)) {
            if (GetTickCount() - start > limit) return 1;
            Sleep(1);
        }
        Sleep((DWORD)atoi(argv[3]));
        PostMessageA(hFrame, WM_COMMAND, 32773, 0);
    } else if (strcmp(argv[1], "menu") == 0 && argc > 2) {
        SetForegroundWindow(hFrame);
        PostMessageA(hFrame, WM_SYSCOMMAND, SC_KEYMENU, 0);
        Sleep(300);
        for (int i = atoi(argv[2]); i > 0; --i) {
            PostMessageA(hFrame, WM_KEYDOWN, VK_RIGHT, 0);
            Sleep(100);
        }
        PostMessageA(hFrame, WM_KEYDOWN, VK_DOWN, 0);
    } else if (strcmp(argv[1], "drop-down") == 0) {
        PostMessageA(GetDlgItem(GetDlgItem(hFrame, 0xE900), 1011), CB_SHOWDROPDOWN, TRUE, 0);
    } else if (strcmp(argv[1], "close-popups") == 0) {
        for (int i = 0; i < 2; ++i) {
            PostMessageA(hFrame, WM_KEYDOWN, VK_ESCAPE, 0);
            Sleep(100);
        }
        PostMessageA(GetDlgItem(GetDlgItem(hFrame, 0xE900), 1011), CB_SHOWDROPDOWN, FALSE, 0);
        Sleep(200);
        RedrawWindow(hFrame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    } else if (strcmp(argv[1], "hover") == 0 && argc > 3) {
        SetCursorPos(atoi(argv[2]) - 1, atoi(argv[3]) - 1);
        Sleep(100);
        SetCursorPos(atoi(argv[2]), atoi(argv[3]));
    } else if (strcmp(argv[1], "hover-button") == 0 && argc > 2) {
        // The toolbar lends no button's rectangle to another process: the pointer walks along
        // it, and the part where the button is the hot one is the button.
        HWND hBar = GetDlgItem(hFrame, 0xE800);
        const LRESULT index = SendMessageA(hBar, TB_COMMANDTOINDEX, (WPARAM)atoi(argv[2]), 0);
        RECT rc{};
        if (index < 0 || !GetWindowRect(hBar, &rc)) return 1;
        const int y = (rc.top + rc.bottom) / 2;
        int first = -1, last = -1;
        for (int x = rc.left + 1; x < rc.right && (first < 0 || last == x - 2); x += 2) {
            SetCursorPos(x, y);
            Sleep(30);
            if (SendMessageA(hBar, TB_GETHOTITEM, 0, 0) != index) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) return 1;
        SetCursorPos((first + last) / 2 - 1, y);
        Sleep(100);
        SetCursorPos((first + last) / 2, y);
    } else if (strcmp(argv[1], "wait-idle") == 0) {
        HWND hQueue = GetDlgItem(GetDlgItem(hFrame, 0xE900), 1009);
        while (SendMessageA(hQueue, LB_GETCOUNT, 0, 0) > 0) Sleep(100);
    } else if (strcmp(argv[1], "close-dialog") == 0 || (strcmp(argv[1], "answer") == 0 && argc > 2)) {
        HWND hDialog = GetLastActivePopup(hFrame);
        if (hDialog == hFrame) return 1;
        int id = argv[1][0] == 'a' ? atoi(argv[2]) : IDCANCEL;
        PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    } else if (strcmp(argv[1], "wait") != 0) {
        fprintf(stderr, "penroute_poke: unknown request %s\n", argv[1]);
        return 2;
    }
    return 0;
}
