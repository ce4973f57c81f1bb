// Steps that the document's tests take on a running copy of Penroute: commands posted to the
// frame (a modal dialog would block a sent one), the settings dialog and message boxes found
// and worked through their controls, the log read as lines.
#pragma once
#include "PenrouteRunner.h"
#include <string>
#include <vector>

namespace steps {

inline void PostCommand(const PenrouteRunner& run, UINT id) {
    PostMessageA(run.Frame(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// Opens the settings dialog through its command; null when it does not show.
inline HWND OpenSettings(const PenrouteRunner& run) {
    PostCommand(run, 32772);
    return run.FindDialog(Ansi("Установки Penroute"));
}

inline void Click(HWND hDlg, int id) { SendMessageA(GetDlgItem(hDlg, id), BM_CLICK, 0, 0); }
inline int IsChecked(HWND hDlg, int id) {
    return (int)SendMessageA(GetDlgItem(hDlg, id), BM_GETCHECK, 0, 0);
}
inline void SetChecked(HWND hDlg, int id, int bOn) {
    if (IsChecked(hDlg, id) != bOn) Click(hDlg, id);
}
inline void SetText(HWND hDlg, int id, const std::string& text) {
    SendMessageA(GetDlgItem(hDlg, id), WM_SETTEXT, 0, (LPARAM)text.c_str());
}
// WM_GETTEXT itself: GetWindowText does not ask a control of another process for its text.
inline std::string TextOf(HWND hDlg, int id) {
    HWND hCtrl = GetDlgItem(hDlg, id);
    int n = (int)SendMessageA(hCtrl, WM_GETTEXTLENGTH, 0, 0);
    std::string text(n + 1, '\0');
    n = (int)SendMessageA(hCtrl, WM_GETTEXT, (WPARAM)(n + 1), (LPARAM)&text[0]);
    text.resize(n > 0 ? n : 0);
    return text;
}

// Presses a button without waiting for what it starts (a nested dialog or message box).
inline void PressLater(HWND hDlg, int id) {
    PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(hDlg, id));
}

inline bool WaitGone(HWND hWnd, DWORD timeoutMs = 5000) {
    DWORD start = GetTickCount();
    while (IsWindow(hWnd)) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(20);
    }
    return true;
}

// The text of a message box (its static text control).
inline std::string MessageText(HWND hBox) { return WindowText(GetDlgItem(hBox, 0xFFFF)); }

// The log's lines without their date and time (the text after the first two spaces), each
// checked to end with CR LF; a line without that end is returned as "<no CRLF>".
inline std::vector<std::string> LogTexts(const std::string& log) {
    std::vector<std::string> texts;
    size_t pos = 0;
    while (pos < log.size()) {
        size_t end = log.find("\r\n", pos);
        if (end == std::string::npos) {
            texts.push_back("<no CRLF>");
            break;
        }
        std::string line = log.substr(pos, end - pos);
        size_t gap = line.find("  ");
        texts.push_back(gap == std::string::npos ? line : line.substr(gap + 2));
        pos = end + 2;
    }
    return texts;
}

inline std::vector<std::string> AnsiLines(std::initializer_list<const char*> utf8) {
    std::vector<std::string> lines;
    for (const char* text : utf8) lines.push_back(Ansi(text));
    return lines;
}

}  // namespace steps
