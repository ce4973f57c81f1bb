// penroute_poke: sends a command to a running Penroute from outside, for demonstrations.
//   penroute_poke wait               waits until the main window is shown
//   penroute_poke command ID         posts command ID to the main window
//   penroute_poke close-dialog       presses Cancel in the program's open dialog
#include <windows.h>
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
        fprintf(stderr, "usage: penroute_poke wait | command ID | close-dialog\n");
        return 2;
    }
    HWND hFrame = WaitForFrame();
    if (!hFrame) {
        fprintf(stderr, "penroute_poke: no Penroute window\n");
        return 1;
    }
    if (strcmp(argv[1], "command") == 0 && argc > 2) {
        PostMessageA(hFrame, WM_COMMAND, (WPARAM)atoi(argv[2]), 0);
    } else if (strcmp(argv[1], "close-dialog") == 0) {
        HWND hDialog = GetLastActivePopup(hFrame);
        if (hDialog == hFrame) return 1;
        PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else if (strcmp(argv[1], "wait") != 0) {
        fprintf(stderr, "penroute_poke: unknown request %s\n", argv[1]);
        return 2;
    }
    return 0;
}
