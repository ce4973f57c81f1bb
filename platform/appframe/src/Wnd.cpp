// CWnd: the tie between windows and objects, the framework's window procedure, CCmdUI.
#include "App.h"
#include <shellapi.h>
#include <unordered_map>

// Windows of the framework, by handle. One user-interface thread uses them.
struct WndMap {
    // Built at the first call, so the order in which global objects are set up doesn't matter.
    static std::unordered_map<HWND, CWnd*>& Map() {
        static std::unordered_map<HWND, CWnd*> map;
        return map;
    }
    // With bSubclass the window's messages go to StandardWndProc and the old procedure is kept for
    // Default. Without it only the map entry is made, and the window keeps its own procedure.
    static void Tie(HWND hWnd, CWnd* pWnd, bool bSubclass) {
        pWnd->m_hWnd = hWnd;
        // The insertion can throw, so it comes before the procedure is replaced.
        Map()[hWnd] = pWnd;
        if (!bSubclass) return;
        WNDPROC old = (WNDPROC)SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&CWnd::StandardWndProc);
        // If the old procedure is already ours, calling it from Default would come back here
        // without end; DefWindowProcA takes its place.
        pWnd->m_pfnSuper = (old && old != &CWnd::StandardWndProc) ? old : &DefWindowProcA;
        pWnd->m_bSubclassed = true;
    }
    // Undoes Tie in either form. Without a window it only clears the fields, and a handle that is
    // no longer a window is not written to.
    static void Untie(CWnd* pWnd) {
        if (pWnd->m_hWnd) Map().erase(pWnd->m_hWnd);
        if (pWnd->m_bSubclassed && pWnd->m_hWnd && IsWindow(pWnd->m_hWnd))
            SetWindowLongPtrA(pWnd->m_hWnd, GWLP_WNDPROC, (LONG_PTR)pWnd->m_pfnSuper);
        pWnd->m_bSubclassed = false;
        pWnd->m_hWnd = nullptr;
        pWnd->m_pCurrentMsg = nullptr;
    }
};

namespace {
CWnd* g_pWndPending = nullptr;   // the object the next created window belongs to
HHOOK g_hCreateHook = nullptr;

// The system may make input-method windows of the thread on the way; they are not ours.
bool IsImeWindow(HWND hWnd) {
    char name[32] = "";
    GetClassNameA(hWnd, name, sizeof name);
    return lstrcmpiA(name, "IME") == 0 || lstrcmpiA(name, "MSCTFIME UI") == 0;
}

// The system calls this before the new window gets its first message. Tying here lets the object
// receive WM_NCCREATE and WM_CREATE, which arrive before CreateWindowExA returns.
LRESULT CALLBACK CreateHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND && g_pWndPending && !IsImeWindow((HWND)wParam)) {
        CWnd* pWnd = g_pWndPending;
        // Cleared before tying, so that child windows made later in WM_CREATE don't take the same
        // object.
        g_pWndPending = nullptr;
        try {
            WndMap::Tie((HWND)wParam, pWnd, true);
        } catch (...) {
            return 1;   // no memory to tie it: the creation fails
        }
    }
    return CallNextHookEx(g_hCreateHook, nCode, wParam, lParam);
}
}  // namespace

// Creations nest: a frame makes its view inside its own WM_CREATE. The inner call reuses the hook
// and then removes it, which does no harm to the outer one, whose object is already tied.
void CWnd::HookNextCreate() {
    g_pWndPending = this;
    if (!g_hCreateHook)
        g_hCreateHook = SetWindowsHookExA(WH_CBT, CreateHookProc, nullptr, GetCurrentThreadId());
}

void CWnd::UnhookCreate() {
    // Matters when creation failed before the hook ran: the object must not be given to some later
    // window.
    g_pWndPending = nullptr;
    if (g_hCreateHook) UnhookWindowsHookEx(g_hCreateHook);
    g_hCreateHook = nullptr;
}

CWnd::~CWnd() {
    // Acts only if the map still names this object for the handle.
    if (m_hWnd && WndMap::Map().count(m_hWnd) && WndMap::Map()[m_hWnd] == this) {
        HWND hWnd = m_hWnd;
        bool bOwned = m_bSubclassed;
        // Untied before the window is destroyed, because the derived parts of the object are
        // already gone and must get no more messages. A merely attached window is left alive.
        WndMap::Untie(this);
        if (bOwned && IsWindow(hWnd)) ::DestroyWindow(hWnd);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    // Uses find, since operator[] would add an empty entry for each foreign handle asked about.
    auto it = WndMap::Map().find(hWnd);
    return it == WndMap::Map().end() ? nullptr : it->second;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA&) { return TRUE; }

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* pszClass, const char* pszName, DWORD dwStyle,
                    int x, int y, int cx, int cy, HWND hParent, HMENU hMenuOrId, void* pParam) {
    CREATESTRUCTA cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = pszClass;
    cs.lpszName = pszName;
    cs.style = dwStyle;
    cs.x = x; cs.y = y; cs.cx = cx; cs.cy = cy;
    cs.hwndParent = hParent;
    cs.hMenu = hMenuOrId;
    cs.hInstance = AfxGetResourceHandle();
    cs.lpCreateParams = pParam;
    // An override may change any field of cs, so the creation below reads everything from there.
    if (!PreCreateWindow(cs)) return FALSE;
    HookNextCreate();
    HWND hWnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance,
                                cs.lpCreateParams);
    UnhookCreate();
    return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

// For windows that someone else owns, such as the file dialog's hook window: they are known by
// handle but not destroyed with the object.
BOOL CWnd::Attach(HWND hWnd) {
    if (!hWnd || m_hWnd) return FALSE;
    WndMap::Tie(hWnd, this, false);
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    WndMap::Untie(this);
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // One object per window and one window per object; a handle already in the map is refused.
    if (!hWnd || m_hWnd || FromHandlePermanent(hWnd)) return FALSE;
    WndMap::Tie(hWnd, this, true);
    return TRUE;
}

LRESULT CALLBACK CWnd::StandardWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (!pWnd) return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return pWnd->Dispatch(nMsg, wParam, lParam);
}

// One message for this object: current message kept for Default(), no exception passes, the
// object let go of its window at WM_NCDESTROY. A handler may end the window and with it the
// object (a frame closed from one of its own messages): then the object is not touched again.
LRESULT CWnd::Dispatch(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // Kept in a local because WindowProc may delete the object, and the check after it can't read
    // a member.
    const HWND hSelf = m_hWnd;
    MSG msg{m_hWnd, nMsg, wParam, lParam, 0, {0, 0}};
    // Messages nest when a handler sends another one. Putting the previous message back lets
    // Default in the outer handler still pass on its own.
    const MSG* pPrevious = m_pCurrentMsg;
    m_pCurrentMsg = &msg;
    LRESULT result = 0;
    try {
        result = WindowProc(nMsg, wParam, lParam);
    } catch (...) {
        OutputDebugStringA("appframe: exception stopped in a window procedure\n");
        // -1 makes CreateWindowExA fail instead of leaving a half-built window.
        result = (nMsg == WM_CREATE) ? -1 : 0;
    }
    if (FromHandlePermanent(hSelf) != this) return result;   // window gone: maybe the object too
    m_pCurrentMsg = pPrevious;
    if (nMsg == WM_NCDESTROY) {
        WNDPROC super = m_pfnSuper;
        HWND hWnd = m_hWnd;
        // The object lets go first, then the former procedure gets the message for its own
        // cleanup. PostNcDestroy comes last because it may delete the object; only locals are used
        // after it.
        WndMap::Untie(this);
        if (super) CallWindowProcA(super, hWnd, nMsg, wParam, lParam);
        try {
            PostNcDestroy();
        } catch (...) {
        }
    }
    return result;
}

LRESULT CWnd::Default() {
    if (!m_pCurrentMsg || !m_hWnd) return 0;
    const MSG& m = *m_pCurrentMsg;
    if (m.message == WM_NCDESTROY) return 0;   // Dispatch passes it on after untying
    if (!m_pfnSuper) return DefWindowProcA(m_hWnd, m.message, m.wParam, m.lParam);
    return CallWindowProcA(m_pfnSuper, m_hWnd, m.message, m.wParam, m.lParam);
}

LRESULT CWnd::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    switch (nMsg) {
    case WM_CREATE: return OnCreate((LPCREATESTRUCTA)lParam);
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_SIZE: OnSize((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam)); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_TIMER: OnTimer((UINT_PTR)wParam); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_SHOWWINDOW: OnShowWindow((BOOL)wParam, (UINT)lParam); return 0;
    case WM_DROPFILES: OnDropFiles((HDROP)wParam); return 0;
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) return 0;
        return Default();
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (OnNotify(wParam, lParam, &result)) return result;
        return Default();
    }
    default:
        return Default();
    }
}

// The simple form: the command goes straight to this object's OnCmdMsg, where null means carry it
// out. CFrameWnd overrides this with its routing.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nCode = HIWORD(wParam);
    if (lParam != 0 && nCode != BN_CLICKED) return FALSE;   // other control notifications
    return OnCmdMsg(LOWORD(wParam), nullptr) ? TRUE : FALSE;
}

LRESULT CWnd::SendMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(m_hWnd, nMsg, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(m_hWnd, nMsg, wParam, lParam);
}

void CWnd::SetWindowText(const std::string& text) { ::SetWindowTextA(m_hWnd, text.c_str()); }

std::string CWnd::GetWindowText() const {
    int n = ::GetWindowTextLengthA(m_hWnd);
    // One more than the length, for the terminating NUL; the text is then cut to what was really
    // copied. "abc" needs 4 characters and ends up with 3.
    std::string text(n + 1, '\0');
    n = ::GetWindowTextA(m_hWnd, &text[0], n + 1);
    text.resize(n > 0 ? n : 0);
    return text;
}

void CWnd::GetWindowRect(RECT* pRect) const { ::GetWindowRect(m_hWnd, pRect); }
void CWnd::GetClientRect(RECT* pRect) const { ::GetClientRect(m_hWnd, pRect); }
// A RECT is laid out as two POINTs, so both corners are mapped in one call.
void CWnd::ScreenToClient(RECT* pRect) const { ::MapWindowPoints(nullptr, m_hWnd, (POINT*)pRect, 2); }
void CWnd::ClientToScreen(RECT* pRect) const { ::MapWindowPoints(m_hWnd, nullptr, (POINT*)pRect, 2); }
void CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint) { ::MoveWindow(m_hWnd, x, y, cx, cy, bRepaint); }
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(const RECT* pRect, BOOL bErase) { ::InvalidateRect(m_hWnd, pRect, bErase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
HWND CWnd::SetFocus() { return ::SetFocus(m_hWnd); }
HWND CWnd::GetDlgItem(int nID) const { return ::GetDlgItem(m_hWnd, nID); }
void CWnd::SetDlgItemText(int nID, const std::string& text) { ::SetDlgItemTextA(m_hWnd, nID, text.c_str()); }

std::string CWnd::GetDlgItemText(int nID) const {
    HWND hCtrl = GetDlgItem(nID);
    if (!hCtrl) return std::string();
    int n = ::GetWindowTextLengthA(hCtrl);
    std::string text(n + 1, '\0');
    n = ::GetWindowTextA(hCtrl, &text[0], n + 1);
    text.resize(n > 0 ? n : 0);
    return text;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse) { return ::SetTimer(m_hWnd, nIDEvent, nElapse, nullptr); }
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }
// Null as well when there is a parent that has no object of the framework.
CWnd* CWnd::GetParent() const { return FromHandlePermanent(::GetParent(m_hWnd)); }
DWORD CWnd::GetStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_STYLE); }

int CWnd::MessageBox(const std::string& text, UINT nType) {
    CWinApp* pApp = AfxGetApp();
    const char* caption = pApp ? pApp->m_strAppName.c_str() : "";
    return ::MessageBoxA(m_hWnd, text.c_str(), caption, nType);
}

// CCmdUI -----------------------------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn) { m_bEnabled = bOn != FALSE; }
void CCmdUI::SetCheck(int nCheck) { m_nCheck = nCheck; }

// Works on menu items only. ModifyMenuA replaces the item's flags, so the grey and check marks are
// read first and passed on.
void CCmdUI::SetText(const char* pszText) {
    if (!m_hMenu) return;
    UINT state = GetMenuState(m_hMenu, m_nIndex, MF_BYPOSITION);
    ModifyMenuA(m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_CHECKED)),
                m_nID, pszText);
}

// Carries the collected state to a menu item, a toolbar button or both, depending on which handles
// are set.
void CCmdUI::Apply() const {
    if (m_hMenu) {
        EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (m_bEnabled ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (m_nCheck ? MF_CHECKED : MF_UNCHECKED));
    }
    if (m_hToolBar) {
        LRESULT state = SendMessageA(m_hToolBar, TB_GETSTATE, m_nID, 0);
        // The toolbar has no button with this id.
        if (state == -1) return;
        // The other state bits stay as they are. An enabled, hidden button (4 + 8 = 12) that gets
        // disabled becomes 8. Nothing is sent if the state is unchanged, which spares a redraw.
        LRESULT wanted = state & ~(TBSTATE_ENABLED | TBSTATE_CHECKED);
        if (m_bEnabled) wanted |= TBSTATE_ENABLED;
        if (m_nCheck) wanted |= TBSTATE_CHECKED;
        if (wanted != state) SendMessageA(m_hToolBar, TB_SETSTATE, m_nID, MAKELONG(wanted, 0));
    }
}
