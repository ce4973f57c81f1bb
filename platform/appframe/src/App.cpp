// CWinApp: start-up, the message loop with its idle pass, strings, message boxes, profile.
#include "App.h"
#include <commctrl.h>
#include <algorithm>

namespace {
CWinApp* g_pApp = nullptr;
const UINT WM_SYSTIMER = 0x0118;   // the caret's blink

// GetModuleFileNameA returns the buffer size when the path was cut, so only a result below the
// size is complete. Otherwise the buffer doubles, from 260 to 520 and so on, and the call repeats.
// A failed call gives an empty string.
std::string ModulePath(HINSTANCE hInstance) {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD n = GetModuleFileNameA(hInstance, &path[0], (DWORD)path.size());
        if (n == 0) return std::string();
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

void RegisterViewClass(HINSTANCE hInstance) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorA(nullptr, (const char*)IDC_ARROW);
    // A system colour passed as a class brush is its index plus one, so that index 0 differs from
    // a null brush.
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "AfxView";
    RegisterClassA(&wc);
}
}  // namespace

// Null before a CWinApp is constructed and after the registered one is destroyed, so callers test
// it.
CWinApp* AfxGetApp() { return g_pApp; }
CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }
HINSTANCE AfxGetResourceHandle() {
    // m_hInstance is filled by InitApplication; until then strings and dialogs come from the
    // module that started the process.
    return g_pApp && g_pApp->m_hInstance ? g_pApp->m_hInstance : GetModuleHandleA(nullptr);
}

// Reads the string as UTF-16 and converts it to the ANSI code page in two calls, the first only to
// learn the size. The text is cleared first, so a failed load leaves it empty and not with its old
// value.
bool AfxLoadString(UINT nID, std::string* pText) {
    pText->clear();
    const wchar_t* pWide = nullptr;
    // Length 0 asks for the resource's own read-only text (not NUL-terminated).
    int n = LoadStringW(AfxGetResourceHandle(), nID, (LPWSTR)&pWide, 0);
    // LoadStringW gives 0 both for an unknown ID and for an empty string, so the two look the same
    // to callers.
    if (n <= 0 || !pWide) return false;
    // The length n is passed explicitly, so bytes counts no terminating NUL and the result has
    // exactly the converted size.
    int bytes = WideCharToMultiByte(CP_ACP, 0, pWide, n, nullptr, 0, nullptr, nullptr);
    pText->assign(bytes, '\0');
    WideCharToMultiByte(CP_ACP, 0, pWide, n, &(*pText)[0], bytes, nullptr, nullptr);
    return true;
}

std::string AfxLoadString(UINT nID) {
    std::string text;
    AfxLoadString(nID, &text);
    return text;
}

namespace {
const int kBoxTextId = 0xFFFF;   // the system's message box: its text control
std::vector<HWND> g_widenedBoxes;   // of the message boxes open now (they may nest)
int g_nOpenBoxes = 0;

// The system lays a message box's text out to the width it measured, but a substitute font may
// put a glyph's ink a pixel or two past its advance, which cuts the last letter of the longest
// line. The text gets an average character more room, the box with it, the buttons stay centred.
void WidenBoxText(HWND hBox) {
    char cls[16] = "";
    GetClassNameA(hBox, cls, sizeof cls);
    HWND hText = GetDlgItem(hBox, kBoxTextId);
    if (lstrcmpA(cls, "#32770") != 0 || !hText || CWnd::FromHandlePermanent(hBox)) return;
    if (std::find(g_widenedBoxes.begin(), g_widenedBoxes.end(), hBox) != g_widenedBoxes.end()) return;
    g_widenedBoxes.push_back(hBox);
    HDC hDC = GetDC(hText);
    HGDIOBJ old = SelectObject(hDC, (HFONT)SendMessageA(hText, WM_GETFONT, 0, 0));
    TEXTMETRICA tm{};
    GetTextMetricsA(hDC, &tm);
    SelectObject(hDC, old);
    ReleaseDC(hText, hDC);
    const int extra = tm.tmAveCharWidth > 0 ? (int)tm.tmAveCharWidth : 8;
    RECT rc;
    GetWindowRect(hText, &rc);
    SetWindowPos(hText, nullptr, 0, 0, rc.right - rc.left + extra, rc.bottom - rc.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND hChild = GetWindow(hBox, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
        GetClassNameA(hChild, cls, sizeof cls);
        if (lstrcmpiA(cls, "Button") != 0) continue;
        GetWindowRect(hChild, &rc);
        MapWindowPoints(nullptr, hBox, (POINT*)&rc, 2);
        SetWindowPos(hChild, nullptr, rc.left + extra / 2, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    GetWindowRect(hBox, &rc);
    SetWindowPos(hBox, nullptr, rc.left - extra / 2, rc.top, rc.right - rc.left + extra, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK MessageBoxHook(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_ACTIVATE) WidenBoxText((HWND)wParam);
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}
}  // namespace

int AfxMessageBox(const std::string& text, UINT nType) {
    CWnd* pMain = AfxGetMainWnd();
    HWND hOwner = pMain ? GetLastActivePopup(pMain->m_hWnd) : nullptr;
    const char* caption = g_pApp ? g_pApp->m_strAppName.c_str() : "";
    HHOOK hHook = SetWindowsHookExA(WH_CBT, MessageBoxHook, nullptr, GetCurrentThreadId());
    ++g_nOpenBoxes;
    const int result = MessageBoxA(hOwner, text.c_str(), caption, nType);
    if (--g_nOpenBoxes == 0) g_widenedBoxes.clear();
    if (hHook) UnhookWindowsHookEx(hHook);
    return result;
}

int AfxMessageBox(UINT nIDPrompt, UINT nType) {
    return AfxMessageBox(AfxLoadString(nIDPrompt), nType);
}

// Constructing the application object is what registers it: AfxWinMain finds it through AfxGetApp,
// so it must exist before AfxWinMain is called.
CWinApp::CWinApp() { g_pApp = this; }

CWinApp::~CWinApp() {
    // The templates go while g_pApp is still set, so destructors that run here can still reach the
    // application through AfxGetApp.
    m_templates.clear();
    if (m_hDlgBkBrush) DeleteObject(m_hDlgBkBrush);
    if (g_pApp == this) g_pApp = nullptr;
}

// Fills in the instance, names and window classes that later calls depend on, so it runs before
// InitInstance. For C:\Tools\Demo.exe the directory is C:\Tools, the name Demo and the profile
// Demo.INI.
BOOL CWinApp::InitApplication(HINSTANCE hInstance, const char* pszCmdLine, int nCmdShow) {
    m_hInstance = hInstance ? hInstance : GetModuleHandleA(nullptr);
    m_lpCmdLine = pszCmdLine ? pszCmdLine : "";
    m_nCmdShow = nCmdShow;
    std::string exe = ModulePath(m_hInstance);
    size_t slash = exe.find_last_of("\\/");
    m_strExeDir = slash == std::string::npos ? std::string() : exe.substr(0, slash);
    std::string file = slash == std::string::npos ? exe : exe.substr(slash + 1);
    // Only the last dot counts: my.tool.exe gives my.tool.
    size_t dot = file.find_last_of('.');
    m_strExeName = dot == std::string::npos ? file : file.substr(0, dot);
    // The name carries no directory, so the Windows profile functions look for the file in the
    // Windows directory, not beside the program.
    m_strProfileName = m_strExeName + ".INI";
    if (!AfxLoadString(AFX_IDS_APP_TITLE, &m_strAppName)) m_strAppName = m_strExeName;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    RegisterViewClass(m_hInstance);
    return TRUE;
}

// The old brush is deleted before its handle is overwritten. AfxCtlColor hands this brush to
// dialogs, so the application must keep it for as long as they may paint with it.
void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText) {
    if (m_hDlgBkBrush) DeleteObject(m_hDlgBkBrush);
    m_hDlgBkBrush = CreateSolidBrush(clrCtlBk);
    m_clrDlgText = clrCtlText;
}

// The list takes ownership of the template, which is destroyed with the application object. The
// first one added is the one OnFileNew uses.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) { m_templates.emplace_back(pTemplate); }

CDocTemplate* CWinApp::GetFirstDocTemplate() const {
    return m_templates.empty() ? nullptr : m_templates.front().get();
}

CDocument* CWinApp::OnFileNew() {
    CDocTemplate* pTemplate = GetFirstDocTemplate();
    return pTemplate ? pTemplate->OpenDocumentFile(nullptr) : nullptr;
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount == 0) {
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) pFrame->OnIdleUpdateCmdUI();
        return TRUE;
    }
    BOOL bMore = FALSE;
    // A copy: a client may remove itself (or another) while it runs.
    const std::vector<CIdleClient*> clients = m_idleClients;
    for (CIdleClient* pClient : clients)
        if (std::find(m_idleClients.begin(), m_idleClients.end(), pClient) != m_idleClients.end() &&
            pClient->OnIdle(lCount))
            bMore = TRUE;
    return bMore;
}

void CWinApp::AddIdleClient(CIdleClient* pClient) {
    if (std::find(m_idleClients.begin(), m_idleClients.end(), pClient) == m_idleClients.end())
        m_idleClients.push_back(pClient);
}

void CWinApp::RemoveIdleClient(CIdleClient* pClient) {
    m_idleClients.erase(std::remove(m_idleClients.begin(), m_idleClients.end(), pClient), m_idleClients.end());
}

// Accelerators of the main frame first, then the target window and its parents.
bool CWinApp::PreTranslate(MSG* pMsg) {
    CWnd* pMain = m_pMainWnd;
    if (pMain && pMain->m_hWnd && pMain->PreTranslateMessage(pMsg)) return true;
    // The walk stops at the main window because it has already had its turn. GetParent also yields
    // the owner of a popup, so the climb can leave a dialog for the window that owns it.
    for (HWND h = pMsg->hwnd; h && (!pMain || h != pMain->m_hWnd); h = GetParent(h)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        if (pWnd && pWnd->PreTranslateMessage(pMsg)) return true;
    }
    return false;
}

BOOL CWinApp::PumpMessage() {
    // GetMessageA returns 0 for WM_QUIT, whose wParam carries the exit code given to
    // PostQuitMessage.
    if (!GetMessageA(&m_msgCur, nullptr, 0, 0)) {
        m_nExitCode = (int)m_msgCur.wParam;
        return FALSE;
    }
    bool bUsed = false;
    try {
        bUsed = PreTranslate(&m_msgCur);
    } catch (...) {
        // bUsed is still false here, so the message is dispatched as usual even though its
        // translation threw.
        OutputDebugStringA("appframe: exception stopped in PreTranslateMessage\n");
    }
    if (!bUsed) {
        TranslateMessage(&m_msgCur);
        DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

int CWinApp::Run() {
    bool bIdle = true;
    LONG lIdleCount = 0;
    MSG msg;
    for (;;) {
        while (bIdle && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            bool bMore = false;
            try {
                bMore = OnIdle(lIdleCount++) != FALSE;
            } catch (...) {
                OutputDebugStringA("appframe: exception stopped in OnIdle\n");
            }
            if (m_bRestartIdle) {   // the state changed inside the pass: again from 0
                m_bRestartIdle = false;
                lIdleCount = 0;
                bMore = true;
            }
            if (!bMore) bIdle = false;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur) || m_bRestartIdle) {   // a new idle pass, from count 0
                m_bRestartIdle = false;
                bIdle = true;
                lIdleCount = 0;
            } else if (m_bWakeIdle) {   // the clients again, from the count the pass had
                bIdle = true;
            }
            m_bWakeIdle = false;
        } while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// Paint and caret timer messages start no idle pass; otherwise a blinking caret alone would keep
// the command state being refreshed.
BOOL CWinApp::IsIdleMessage(const MSG* pMsg) {
    return pMsg->message != WM_PAINT && pMsg->message != WM_SYSTIMER ? TRUE : FALSE;
}

bool CWinApp::OnCmdMsg(UINT nID, CCmdUI* pCmdUI) {
    if (nID != ID_APP_EXIT) return false;
    // With a CCmdUI the call only asks whether the command has a handler, so nothing is closed.
    // The real command sends WM_CLOSE, which leaves the main window its chance to refuse.
    if (!pCmdUI && m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
    return true;
}

BOOL CWinApp::WinHelp(const std::string& path, UINT nCommand, ULONG_PTR dwData) {
    HWND hOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    return ::WinHelpA(hOwner, path.c_str(), nCommand, dwData);
}

UINT CWinApp::GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) const {
    return GetPrivateProfileIntA(pszSection, pszEntry, nDefault, m_strProfileName.c_str());
}

BOOL CWinApp::WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue) const {
    return WritePrivateProfileStringA(pszSection, pszEntry, std::to_string(nValue).c_str(),
                                      m_strProfileName.c_str());
}

std::string CWinApp::GetProfileString(const char* pszSection, const char* pszEntry,
                                      const char* pszDefault) const {
    std::string value(256, '\0');
    for (;;) {
        DWORD n = GetPrivateProfileStringA(pszSection, pszEntry, pszDefault ? pszDefault : "",
                                           &value[0], (DWORD)value.size(), m_strProfileName.c_str());
        // A cut value returns the size less one: 255 for the first buffer of 256. A value of
        // exactly 255 characters looks the same and is simply read again with 512.
        if (n < value.size() - 1) {
            value.resize(n);
            return value;
        }
        value.resize(value.size() * 2);   // cut by the buffer: read again with more room
    }
}

// A null pszValue removes the entry, and a null pszEntry removes the whole section, as the Windows
// call defines it.
BOOL CWinApp::WriteProfileString(const char* pszSection, const char* pszEntry, const char* pszValue) const {
    return WritePrivateProfileStringA(pszSection, pszEntry, pszValue, m_strProfileName.c_str());
}

int AfxWinMain(HINSTANCE hInstance, const char* pszCmdLine, int nCmdShow) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !pApp->InitApplication(hInstance, pszCmdLine, nCmdShow)) return -1;
    if (!pApp->InitInstance()) {
        // InitInstance may have made the main window before it failed, so that window is destroyed
        // before ExitInstance runs.
        if (pApp->m_pMainWnd && pApp->m_pMainWnd->m_hWnd) pApp->m_pMainWnd->DestroyWindow();
        pApp->m_nExitCode = 1;   // a program that could not start does not end with success
        return pApp->ExitInstance();
    }
    return pApp->Run();
}
