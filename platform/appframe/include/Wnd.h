// Windows and commands: the base of every framework object that takes part in command routing,
// and the C++ object behind a window.
//
// Classes in this file:
//   CCmdTarget - answers commands by id through OnCmdMsg (execute or update state)
//   CCmdUI     - the state of one command's user-interface item (menu item, toolbar button)
//   CWnd       - a window: its handle, its window procedure as a virtual function, thin wrappers
//
// A command is asked for in two ways through the same function: OnCmdMsg(id, nullptr) executes
// it, OnCmdMsg(id, &cmdUI) only updates its state. A target that knows the id answers true
// ("handled") in both cases; a command that no target along the route claims is shown grey and
// cannot be executed. The frame routes view -> document -> frame -> application (Frame.h).
//
// Windows are tied to their objects when the system creates them (a creation hook), so the
// object sees every message from the first one on, dialogs and form views included. The
// window procedure catches every C++ exception: none ever leaves a callback of the system.
// Texts are 8-bit strings in the system's ANSI code page. The wrappers carry the names of the
// system's functions: inside a class derived from CWnd, call the system's own with "::".
#pragma once
#include <windows.h>
#include <string>

class CCmdUI;

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Own handlers only, no routing. pCmdUI null: execute; else update pCmdUI's state.
    // Answers true when the id belongs to this target.
    virtual bool OnCmdMsg(UINT nID, CCmdUI* pCmdUI) { return false; }
};

// One item of one command. An item starts enabled and unchecked whenever it is updated; the
// handler that claims it changes what it needs.
class CCmdUI {
public:
    UINT m_nID = 0;
    HMENU m_hMenu = nullptr;      // menu item: its menu and position
    UINT m_nIndex = 0;
    HWND m_hToolBar = nullptr;    // toolbar button: its toolbar (button known by m_nID)
    bool m_bEnabled = true;       // results, read by the caller after the update
    int m_nCheck = 0;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);   // 0 clear, 1 checked
    virtual void SetText(const char* pszText); // menu items only
    // Applies m_bEnabled/m_nCheck to the item (called by the framework after routing).
    void Apply() const;
};

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The object tied to hWnd by the framework (created or attached), or null.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Creation. PreCreateWindow may change every creation parameter.
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    BOOL CreateEx(DWORD dwExStyle, const char* pszClass, const char* pszName, DWORD dwStyle,
                  int x, int y, int cx, int cy, HWND hParent, HMENU hMenuOrId,
                  void* pParam = nullptr);
    BOOL DestroyWindow();
    // Ties an existing window (e.g. a dialog control) to this object without subclassing it.
    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Ties an existing window and routes its messages through WindowProc.
    BOOL SubclassWindow(HWND hWnd);

    // The window procedure of the object: dispatches to the hooks below; Default() for the rest.
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    // The previous (class or subclassed) procedure with the message being handled.
    LRESULT Default();
    // Called for each message of the message loop before it is dispatched, for the window that
    // gets it and its parents up to the main window. True: the message was used up.
    virtual BOOL PreTranslateMessage(MSG* pMsg) { return FALSE; }

    // Message hooks called by the default WindowProc.
    virtual int OnCreate(LPCREATESTRUCTA lpcs) { return (int)Default(); }
    virtual void OnDestroy() { Default(); }
    virtual void OnSize(UINT nType, int cx, int cy) { Default(); }
    virtual void OnPaint() { Default(); }
    virtual void OnTimer(UINT_PTR nIDEvent) { Default(); }
    virtual void OnClose() { Default(); }
    virtual void OnShowWindow(BOOL bShow, UINT nStatus) { Default(); }
    virtual void OnDropFiles(HDROP hDrop) { Default(); }
    // WM_COMMAND: answers TRUE when handled. The base routes menu, accelerator and button
    // commands (notification 0 or 1, or a click of a control) through OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY: answers TRUE when handled, result in *pResult.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) { return FALSE; }
    // Called once the window is gone (WM_NCDESTROY); an object that owns itself deletes here.
    virtual void PostNcDestroy() {}

    // Thin wrappers.
    LRESULT SendMessage(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void GetWindowRect(RECT* pRect) const;
    void GetClientRect(RECT* pRect) const;
    void ScreenToClient(RECT* pRect) const;
    void ClientToScreen(RECT* pRect) const;
    void MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint = TRUE);
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(const RECT* pRect, BOOL bErase = TRUE);
    void UpdateWindow();
    HWND SetFocus();
    HWND GetDlgItem(int nID) const;
    void SetDlgItemText(int nID, const std::string& text);
    std::string GetDlgItemText(int nID) const;
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse);
    BOOL KillTimer(UINT_PTR nIDEvent);
    void DragAcceptFiles(BOOL bAccept = TRUE);
    CWnd* GetParent() const;
    DWORD GetStyle() const;
    // A message box owned by this window, captioned with the application title.
    int MessageBox(const std::string& text, UINT nType = MB_OK);

    // The window procedure the framework gives its windows.
    static LRESULT CALLBACK StandardWndProc(HWND, UINT, WPARAM, LPARAM);

protected:
    // Arms the creation hook: the next window this thread creates is tied to this object.
    void HookNextCreate();
    static void UnhookCreate();

private:
    friend struct WndMap;
    WNDPROC m_pfnSuper = nullptr;  // procedure called by Default()
    bool m_bSubclassed = false;
    const MSG* m_pCurrentMsg = nullptr;
    LRESULT Dispatch(UINT nMsg, WPARAM wParam, LPARAM lParam);
};
