// Every text of Penroute fits its control in the fonts this prefix really has: the static texts
// and buttons of the form, the about box and the settings dialog (made here from the program's
// own templates, with the texts the program puts in at run time), the ink of every static text
// drawn as its control draws it, the menu items with their shortcut keys, and the status bar's
// prompts in the running program's window.
#include "PenrouteRunner.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

namespace {
INT_PTR CALLBACK PassiveDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class ProgramResources {
public:
    ProgramResources() : m_hExe(LoadLibraryExA((TestBinDir() + "\\Penroute.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~ProgramResources() {
        if (m_hExe) FreeLibrary(m_hExe);
    }
    HMODULE Module() const { return m_hExe; }
    std::string String(UINT id) const {
        wchar_t wide[1024] = L"";
        int n = LoadStringW(m_hExe, id, wide, 1024);
        char text[2048] = "";
        WideCharToMultiByte(CP_ACP, 0, wide, n, text, sizeof text, nullptr, nullptr);
        return text;
    }
    // A dialog of the program made from its template, as a child of hParent or on its own.
    HWND MakeDialog(UINT id, HWND hParent) const {
        HRSRC hRes = FindResourceA(m_hExe, MAKEINTRESOURCEA(id), (LPCSTR)RT_DIALOG);
        HGLOBAL hTemplate = hRes ? LoadResource(m_hExe, hRes) : nullptr;
        auto* pTemplate = hTemplate ? (LPCDLGTEMPLATEA)LockResource(hTemplate) : nullptr;
        return pTemplate ? CreateDialogIndirectParamA(GetModuleHandleA(nullptr), pTemplate, hParent, PassiveDlgProc, 0)
                         : nullptr;
    }

private:
    HMODULE m_hExe;
};

std::wstring Wide(const std::string& text) {
    wchar_t wide[1024] = L"";
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), (int)text.size(), wide, 1024);
    return std::wstring(wide, n > 0 ? n : 0);
}

// The text's extent in the control's own font (wide: the controls draw their texts so).
SIZE TextExtent(HWND hCtrl, const std::string& text, UINT format) {
    HDC hDC = GetDC(hCtrl);
    HGDIOBJ old = SelectObject(hDC, (HFONT)SendMessageA(hCtrl, WM_GETFONT, 0, 0));
    RECT rc{0, 0, 0, 0};
    const std::wstring wide = Wide(text);
    DrawTextW(hDC, wide.c_str(), (int)wide.size(), &rc, format | DT_CALCRECT | DT_SINGLELINE);
    SelectObject(hDC, old);
    ReleaseDC(hCtrl, hDC);
    return SIZE{rc.right, rc.bottom};
}

std::string TextOf(HWND hWnd) {
    char text[1024] = "";
    GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

// Room for the text: a check box's or push button's frame and glyph taken off its client area.
SIZE TextRoom(HWND hCtrl, bool* pMeasured) {
    RECT rc;
    GetClientRect(hCtrl, &rc);
    char cls[32] = "";
    GetClassNameA(hCtrl, cls, sizeof cls);
    const LONG style = GetWindowLongA(hCtrl, GWL_STYLE);
    *pMeasured = true;
    if (lstrcmpiA(cls, "Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        *pMeasured = type == SS_LEFT || type == SS_RIGHT || type == SS_CENTER || type == SS_LEFTNOWORDWRAP;
        return SIZE{rc.right, rc.bottom};
    }
    if (lstrcmpiA(cls, "Button") == 0) {
        const LONG type = style & BS_TYPEMASK;
        if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON)
            return SIZE{rc.right - GetSystemMetrics(SM_CXMENUCHECK) - 4, rc.bottom};
        return SIZE{rc.right - 6, rc.bottom - 4};
    }
    *pMeasured = false;
    return SIZE{0, 0};
}

struct Fill {
    int id;
    UINT string;   // the program's text put into the control at run time
};

// The program's dialogs with the texts the program puts into them at run time.
struct DialogCase {
    UINT id;
    const char* name;
    bool child;
    std::vector<Fill> fills;
};
const DialogCase kDialogs[] = {
    {102, "form", true, {{1020, 1020}, {1019, 0}}},
    {100, "about box", false, {{1035, 61211}}},
    {103, "settings", false, {}},
};

HWND MakeFilledDialog(const ProgramResources& exe, const DialogCase& d, HWND hParent) {
    HWND hDlg = exe.MakeDialog(d.id, d.child ? hParent : nullptr);
    if (hDlg)
        for (const Fill& f : d.fills)
            SetDlgItemTextA(hDlg, f.id, f.string ? exe.String(f.string).c_str() : "LONGNA~1.PLT");
    return hDlg;
}

// A 32-bit top-down bitmap to draw into and read back.
class Canvas {
public:
    Canvas(int width, int height) : m_width(width), m_height(height), m_hDC(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_hBitmap = CreateDIBSection(m_hDC, &info, DIB_RGB_COLORS, (void**)&m_pBits, nullptr, 0);
        m_hOld = SelectObject(m_hDC, m_hBitmap);
    }
    ~Canvas() {
        SelectObject(m_hDC, m_hOld);
        DeleteObject(m_hBitmap);
        DeleteDC(m_hDC);
    }
    HDC DC() const { return m_hDC; }
    // Pixels that differ from the background: the colour most of the bitmap has.
    std::vector<bool> Ink() const {
        GdiFlush();
        std::map<DWORD, int> counts;
        for (int i = 0; i < m_width * m_height; ++i) ++counts[m_pBits[i] & 0xFFFFFF];
        DWORD background = 0;
        int most = 0;
        for (const auto& c : counts)
            if (c.second > most) most = c.second, background = c.first;
        std::vector<bool> ink(m_width * m_height);
        for (int i = 0; i < m_width * m_height; ++i) ink[i] = (m_pBits[i] & 0xFFFFFF) != background;
        return ink;
    }

private:
    int m_width, m_height;
    HDC m_hDC;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    DWORD* m_pBits = nullptr;
};

// How the system's static control lays out its text: alignment and wrapping by its style.
UINT StaticTextFormat(LONG style) {
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    return format;
}

TEST(WindowFit, EveryStaticTextAndButtonOfTheFormAndDialogsFits) {
    ProgramResources exe;
    ASSERT_NE(exe.Module(), nullptr);
    HWND hParent = CreateWindowExA(0, "Static", "", WS_OVERLAPPED, 0, 0, 600, 600, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    int nChecked = 0;
    for (const DialogCase& d : kDialogs) {
        HWND hDlg = MakeFilledDialog(exe, d, hParent);
        ASSERT_NE(hDlg, nullptr) << d.name;
        for (HWND hCtrl = GetWindow(hDlg, GW_CHILD); hCtrl; hCtrl = GetWindow(hCtrl, GW_HWNDNEXT)) {
            bool measured = false;
            const SIZE room = TextRoom(hCtrl, &measured);
            const std::string text = TextOf(hCtrl);
            if (!measured || text.empty()) continue;
            const SIZE extent = TextExtent(hCtrl, text, DT_NOPREFIX);
            EXPECT_LE(extent.cx, room.cx) << d.name << ", control " << GetDlgCtrlID(hCtrl) << ": \"" << text
                                          << "\" is wider than its control";
            EXPECT_LE(extent.cy, room.cy) << d.name << ", control " << GetDlgCtrlID(hCtrl) << ": \"" << text << "\"";
            ++nChecked;
        }
        DestroyWindow(hDlg);
    }
    EXPECT_GE(nChecked, 15) << "the templates' texts were not found";
    DestroyWindow(hParent);
}

// A text's measured width is not where its ink ends: the substitute of the templates' font puts
// its glyphs at their unrounded advances, up to two pixels past the measured end. So each static
// text is drawn here as the control draws it, but unclipped, on a canvas with room around the
// control: all of its ink must fall inside the control, and inside the control it must be the
// very ink the control paints itself (WM_PRINTCLIENT), disabled look included. A right-aligned
// text (the pause indicator) starts just its measured width before the control's edge, so that
// overhang is cut at the edge however wide the control is: there only more than it fails.
TEST(WindowFit, EveryStaticTextIsDrawnInsideItsControl) {
    ProgramResources exe;
    ASSERT_NE(exe.Module(), nullptr);
    HWND hParent = CreateWindowExA(0, "Static", "", WS_OVERLAPPED, 0, 0, 600, 600, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    const int kMargin = 8, kSubstituteOverhang = 2;
    int nChecked = 0;
    for (const DialogCase& d : kDialogs) {
        HWND hDlg = MakeFilledDialog(exe, d, hParent);
        ASSERT_NE(hDlg, nullptr) << d.name;
        for (HWND hCtrl = GetWindow(hDlg, GW_CHILD); hCtrl; hCtrl = GetWindow(hCtrl, GW_HWNDNEXT)) {
            char cls[32] = "";
            GetClassNameA(hCtrl, cls, sizeof cls);
            const LONG style = GetWindowLongA(hCtrl, GWL_STYLE);
            const LONG type = style & SS_TYPEMASK;
            const std::wstring text = Wide(TextOf(hCtrl));
            if (lstrcmpiA(cls, "Static") != 0 || text.empty() ||
                (type != SS_LEFT && type != SS_RIGHT && type != SS_CENTER && type != SS_LEFTNOWORDWRAP))
                continue;
            RECT client{};
            GetClientRect(hCtrl, &client);
            const int w = client.right, h = client.bottom;
            const std::string where = std::string(d.name) + ", control " + std::to_string(GetDlgCtrlID(hCtrl)) +
                                      " (\"" + TextOf(hCtrl) + "\")";

            Canvas painted(w, h);
            SendMessageA(hCtrl, WM_PRINTCLIENT, (WPARAM)painted.DC(), PRF_CLIENT | PRF_ERASEBKGND);
            const std::vector<bool> paintedInk = painted.Ink();

            Canvas free(w + 2 * kMargin, h + 2 * kMargin);
            RECT all{0, 0, w + 2 * kMargin, h + 2 * kMargin};
            FillRect(free.DC(), &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
            HGDIOBJ old = SelectObject(free.DC(), (HFONT)SendMessageA(hCtrl, WM_GETFONT, 0, 0));
            SetBkMode(free.DC(), TRANSPARENT);
            RECT rc{kMargin, kMargin, kMargin + w, kMargin + h};
            DrawTextW(free.DC(), text.c_str(), (int)text.size(), &rc, StaticTextFormat(style) | DT_NOCLIP);
            SelectObject(free.DC(), old);
            const std::vector<bool> freeInk = free.Ink();

            int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN, nDiffering = 0;
            for (int y = 0; y < h + 2 * kMargin; ++y)
                for (int x = 0; x < w + 2 * kMargin; ++x) {
                    const bool ink = freeInk[y * (w + 2 * kMargin) + x];
                    const bool inside = x >= kMargin && x < kMargin + w && y >= kMargin && y < kMargin + h;
                    if (inside && ink != paintedInk[(y - kMargin) * w + (x - kMargin)]) ++nDiffering;
                    if (!ink) continue;
                    left = std::min(left, x - kMargin), right = std::max(right, x - kMargin);
                    top = std::min(top, y - kMargin), bottom = std::max(bottom, y - kMargin);
                }
            EXPECT_EQ(nDiffering, 0) << where << ": the control paints its text otherwise than DrawText";
            if (left > right) continue;   // blanks only
            EXPECT_GE(left, 0) << where << ": ink starts " << -left << " px left of the control";
            const int overhang = type == SS_RIGHT ? kSubstituteOverhang : 0;
            EXPECT_LT(right, w + overhang) << where << ": ink ends " << right - w + 1 << " px past the control's right edge";
            EXPECT_GE(top, 0) << where;
            EXPECT_LT(bottom, h) << where << ": ink ends " << bottom - h + 1 << " px below the control";
            ++nChecked;
        }
        DestroyWindow(hDlg);
    }
    EXPECT_GE(nChecked, 6) << "the templates' static texts were not found";
    DestroyWindow(hParent);
}

// The menu's pop-ups as the system lays them out: between the widest label and the column of
// shortcut keys at least two average characters' width, all of it inside the pop-up.
struct MenuProbe {
    HMENU hPopup = nullptr;
    std::vector<RECT> items;
};
MenuProbe* g_probe = nullptr;

LRESULT CALLBACK ProbeWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_ENTERIDLE && wParam == MSGF_MENU && g_probe && g_probe->items.empty()) {
        for (int i = 0; i < GetMenuItemCount(g_probe->hPopup); ++i) {
            RECT rc{};
            GetMenuItemRect(hWnd, g_probe->hPopup, i, &rc);
            g_probe->items.push_back(rc);
        }
        EndMenu();
        return 0;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

TEST(WindowFit, MenuItemsKeepTheirShortcutKeysApart) {
    ProgramResources exe;
    HMENU hMenu = LoadMenuA(exe.Module(), MAKEINTRESOURCEA(2));
    ASSERT_NE(hMenu, nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = ProbeWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PenrouteMenuProbe";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                nullptr, hMenu, wc.hInstance, nullptr);
    ASSERT_NE(hWnd, nullptr);
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT hFont = CreateFontIndirectA(&metrics.lfMenuFont);
    HDC hDC = GetDC(hWnd);
    HGDIOBJ old = SelectObject(hDC, hFont);
    TEXTMETRICA tm{};
    GetTextMetricsA(hDC, &tm);
    auto width = [&](const std::string& text) {
        SIZE size{};
        const std::wstring wide = Wide(text);
        GetTextExtentPoint32W(hDC, wide.c_str(), (int)wide.size(), &size);
        return (int)size.cx;
    };
    int nShortcuts = 0;
    for (int p = 0; p < GetMenuItemCount(hMenu); ++p) {
        MenuProbe probe;
        probe.hPopup = GetSubMenu(hMenu, p);
        g_probe = &probe;
        TrackPopupMenu(probe.hPopup, TPM_LEFTALIGN | TPM_TOPALIGN, 10, 10, 0, hWnd, nullptr);
        g_probe = nullptr;
        ASSERT_EQ((int)probe.items.size(), GetMenuItemCount(probe.hPopup)) << "pop-up " << p;
        // The system puts the keys' column one average character after the widest label as
        // stored (trailing spaces included): that is the gap the widest label's ink leaves.
        int widestStored = 0, widestInk = 0, widestKey = 0, popupWidth = 0;
        for (int i = 0; i < GetMenuItemCount(probe.hPopup); ++i) {
            char text[256] = "";
            GetMenuStringA(probe.hPopup, i, text, sizeof text, MF_BYPOSITION);
            const std::string item = text;
            const size_t tab = item.find('\t');
            std::string label = item.substr(0, tab);
            widestStored = std::max(widestStored, width(label));
            while (!label.empty() && label.back() == ' ') label.pop_back();
            widestInk = std::max(widestInk, width(label));
            if (tab != std::string::npos) {
                widestKey = std::max(widestKey, width(item.substr(tab + 1)));
                ++nShortcuts;
            }
            popupWidth = std::max(popupWidth, (int)(probe.items[i].right - probe.items[i].left));
        }
        if (widestKey == 0) continue;
        const int gap = widestStored - widestInk + tm.tmAveCharWidth;
        EXPECT_GE(gap, 2 * tm.tmAveCharWidth) << "pop-up " << p << ": the keys run into the widest label";
        EXPECT_GE(popupWidth, GetSystemMetrics(SM_CXMENUCHECK) + widestInk + gap + widestKey)
            << "pop-up " << p << ": the keys reach past the pop-up's edge";
    }
    EXPECT_EQ(nShortcuts, 8);
    SelectObject(hDC, old);
    ReleaseDC(hWnd, hDC);
    DeleteObject(hFont);
    DestroyWindow(hWnd);
}

// A control that fits its text is still cut where the window ends: every control of the form
// lies inside the part of the view the frame shows.
TEST(WindowFit, EveryControlOfTheFormLiesInsideTheWindow) {
    PenrouteRunner run;
    ASSERT_TRUE(run.Start());
    RECT shown{};
    GetClientRect(run.View(), &shown);
    MapWindowPoints(run.View(), nullptr, (POINT*)&shown, 2);
    RECT frame{};
    GetClientRect(run.Frame(), &frame);
    MapWindowPoints(run.Frame(), nullptr, (POINT*)&frame, 2);
    IntersectRect(&shown, &shown, &frame);
    int nChecked = 0;
    for (HWND hCtrl = GetWindow(run.View(), GW_CHILD); hCtrl; hCtrl = GetWindow(hCtrl, GW_HWNDNEXT)) {
        RECT rc{};
        GetWindowRect(hCtrl, &rc);
        EXPECT_LE(rc.right, shown.right) << "control " << GetDlgCtrlID(hCtrl) << " reaches past the window's right edge";
        EXPECT_GE(rc.left, shown.left) << "control " << GetDlgCtrlID(hCtrl);
        ++nChecked;
    }
    EXPECT_GE(nChecked, 8);
}

// The status bar's font is the system's status font; its text is wrapped in the pane.
TEST(WindowFit, EveryStatusPromptFitsTheStatusBar) {
    ProgramResources exe;
    PenrouteRunner run;
    ASSERT_TRUE(run.Start());
    HWND hBar = GetDlgItem(run.Frame(), 0xE801);
    RECT client{};
    GetClientRect(hBar, &client);
    RECT room = client;
    InflateRect(&room, -3, -2);
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT hFont = CreateFontIndirectA(&metrics.lfStatusFont);
    HDC hDC = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hDC, hFont);
    for (UINT id : {57601u, 32773u, 105u, 101u, 32772u, 59392u, 59393u, 1010u, 57664u, 57665u, 57345u}) {
        std::string prompt = exe.String(id);
        prompt = prompt.substr(0, prompt.find('\n'));
        ASSERT_FALSE(prompt.empty()) << id;
        RECT rc{0, 0, room.right - room.left, 0};
        const std::wstring wide = Wide(prompt);
        DrawTextW(hDC, wide.c_str(), (int)wide.size(), &rc, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        EXPECT_LE(rc.right, room.right - room.left) << id << ": \"" << prompt << "\"";
        EXPECT_LE(rc.bottom, room.bottom - room.top) << id << ": \"" << prompt << "\" is cut at the window's width";
    }
    SelectObject(hDC, old);
    DeleteDC(hDC);
    DeleteObject(hFont);
}
}  // namespace
