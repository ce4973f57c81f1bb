// CFrameWnd: creation from a resource id, the layout pass, routing, prompts, the close path.
#include "App.h"

// Builds the frame window, lays out its bars and view, sends commands to their handlers and takes
// the window down again. LoadFrame loads the resources and creates the window, during which
// OnCreate makes the view; InitialUpdateFrame then makes a view active, sets the title, lays out
// and shows. The active view is the shared link: through it the frame finds the document for
// routing, the title and closing. RouteCommand serves both to carry out a command and, when given
// a CCmdUI, to ask for its state. On the way out the document is asked first, and PostNcDestroy
// ends the message loop if this was the main window.
CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

namespace {
// A frame window class per icon, registered once.
const char* FrameClassFor(UINT nIDIcon) {
    // Icon 128 gives the class "AfxFrame:128". The pointer handed back points into this list,
    // whose strings may move when it grows, so it is for use at once. A failed registration is not
    // entered, and the next call tries again.
    static std::vector<std::pair<UINT, std::string>> classes;
    for (auto& c : classes)
        if (c.first == nIDIcon) return c.second.c_str();
    std::string name = "AfxFrame:" + std::to_string(nIDIcon);
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = AfxGetResourceHandle();
    wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(nIDIcon));
    if (!wc.hIcon) wc.hIcon = LoadIconA(nullptr, (const char*)IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, (const char*)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = name.c_str();
    if (!RegisterClassA(&wc)) return nullptr;
    classes.emplace_back(nIDIcon, name);
    return classes.back().second.c_str();
}

std::string PromptOf(UINT nID) {
    std::string text = AfxLoadString(nID);
    size_t nl = text.find('\n');
    return nl == std::string::npos ? text : text.substr(0, nl);
}
}  // namespace

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwStyle, CWnd* pParent, CCreateContext* pContext) {
    // Must be set before CreateEx, which calls PreCreateWindow, where the id picks the window
    // class.
    m_nIDResource = nIDResource;
    std::string docString = AfxLoadString(nIDResource);
    // Takes the text up to the first newline; without one, find gives npos and substr keeps the
    // whole string.
    m_strTitle = docString.substr(0, docString.find('\n'));
    if (m_strTitle.empty() && AfxGetApp()) m_strTitle = AfxGetApp()->m_strAppName;
    HINSTANCE hInst = AfxGetResourceHandle();
    HMENU hMenu = LoadMenuA(hInst, MAKEINTRESOURCEA(nIDResource));
    m_hAccelTable = LoadAcceleratorsA(hInst, MAKEINTRESOURCEA(nIDResource));
    BOOL ok = CreateEx(0, nullptr, m_strTitle.c_str(), dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                       CW_USEDEFAULT, CW_USEDEFAULT, pParent ? pParent->m_hWnd : nullptr, hMenu,
                       pContext);
    if (!ok) {
        if (hMenu) DestroyMenu(hMenu);
        return FALSE;
    }
    // Set after creation, because a window refused in WM_CREATE also passes through PostNcDestroy,
    // which would delete the object on this flag. From here on the object goes with its window.
    m_bAutoDelete = true;
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs) {
    // LoadFrame passes no class, so it is chosen here. A class that can't be registered stays null
    // and stops CreateEx before there is a window.
    if (!cs.lpszClass) cs.lpszClass = FrameClassFor(m_nIDResource);
    return cs.lpszClass != nullptr;
}

int CFrameWnd::OnCreate(LPCREATESTRUCTA lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    // lpCreateParams is the pContext that LoadFrame gave to CreateEx. Returning -1 from WM_CREATE
    // makes the creation fail.
    return OnCreateClient(lpcs, (CCreateContext*)lpcs->lpCreateParams) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTA, CCreateContext* pContext) {
    // A frame without a view is allowed: no context or no view factory counts as success.
    if (!pContext || !pContext->m_pNewView) return TRUE;
    CView* pView = pContext->m_pNewView();
    if (!pView) return FALSE;
    if (!pView->Create(this, AFX_IDW_PANE_FIRST, pContext)) {
        delete pView;
        return FALSE;
    }
    return TRUE;
}

void CFrameWnd::SetActiveView(CView* pView) { m_pViewActive = pView; }

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* pBar) { m_bars.push_back(pBar); }

CControlBar* CFrameWnd::GetControlBar(UINT nID) const {
    for (CControlBar* pBar : m_bars)
        if (GetDlgCtrlID(pBar->m_hWnd) == (int)nID) return pBar;
    return nullptr;
}

// Each visible bar cuts a strip off the client area in the order of m_bars, so earlier bars lie
// further out, and the view gets the rest. With a client height of 300, a top bar of 30 and a
// bottom bar of 20, the bars sit at 0 and 280 and the view at 30 with height 250.
void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd) return;
    RECT rc;
    GetClientRect(&rc);
    int width = rc.right - rc.left;
    for (CControlBar* pBar : m_bars) {
        // Reads the bar's own style bit. IsWindowVisible would also say no while the frame itself
        // is hidden, and InitialUpdateFrame lays out before it shows the frame.
        if (!(pBar->GetStyle() & WS_VISIBLE)) continue;
        int height = pBar->CalcHeight(width);
        if (pBar->m_bTop) {
            SetWindowPos(pBar->m_hWnd, nullptr, 0, rc.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
            rc.top += height;
        } else {
            rc.bottom -= height;
            SetWindowPos(pBar->m_hWnd, nullptr, 0, rc.bottom, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (HWND hView = GetDlgItem(AFX_IDW_PANE_FIRST))
        SetWindowPos(hView, nullptr, rc.left, rc.top, width, rc.bottom > rc.top ? rc.bottom - rc.top : 0,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}

// Asks the view, its document, the frame and the application in that order and stops at the first
// that answers true. A null pCmdUI means carry the command out; otherwise the handlers are asked
// for its state.
bool CFrameWnd::RouteCommand(UINT nID, CCmdUI* pCmdUI) {
    CView* pView = m_pViewActive;
    if (pView && pView->OnCmdMsg(nID, pCmdUI)) return true;
    CDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    if (pDoc && pDoc->OnCmdMsg(nID, pCmdUI)) return true;
    if (OnCmdMsg(nID, pCmdUI)) return true;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, pCmdUI);
}

// A command that nobody handles counts as disabled.
bool CFrameWnd::IsCommandEnabled(UINT nID) {
    CCmdUI ui;
    ui.m_nID = nID;
    return RouteCommand(nID, &ui) && ui.m_bEnabled;
}

bool CFrameWnd::OnCmdMsg(UINT nID, CCmdUI* pCmdUI) {
    if (nID != ID_VIEW_TOOLBAR && nID != ID_VIEW_STATUS_BAR) return false;
    CControlBar* pBar = GetControlBar(nID == ID_VIEW_TOOLBAR ? AFX_IDW_TOOLBAR : AFX_IDW_STATUS_BAR);
    // Without the bar the command is left to the application, and is disabled if that doesn't take
    // it either.
    if (!pBar) return false;
    bool bVisible = (pBar->GetStyle() & WS_VISIBLE) != 0;
    if (pCmdUI) pCmdUI->SetCheck(bVisible ? 1 : 0);
    else ShowControlBar(pBar, !bVisible);
    return true;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam), nCode = HIWORD(wParam);
    if (lParam != 0 ? nCode != BN_CLICKED : nCode > 1) return FALSE;   // not a command
    if (!IsCommandEnabled(nID)) return TRUE;   // grey: not executed, whatever sent it
    RouteCommand(nID, nullptr);
    // A command sent from inside an idle pass restarts no pass by itself; its effect must
    // still show on the bars.
    if (CWinApp* pApp = AfxGetApp()) pApp->RestartIdle();
    return TRUE;
}

BOOL CFrameWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    NMHDR* pHdr = (NMHDR*)lParam;
    for (CControlBar* pBar : m_bars)
        if (auto* pToolBar = dynamic_cast<CToolBar*>(pBar)) {
            // Requests for tooltip text come from the toolbar's tooltip window, not from the
            // toolbar, so both handles are matched.
            bool bFromBar = pHdr->hwndFrom == pToolBar->m_hWnd ||
                            pHdr->hwndFrom == (HWND)pToolBar->SendMessage(TB_GETTOOLTIPS);
            if (bFromBar && pToolBar->HandleNotify(pHdr, pResult, this)) return TRUE;
        }
    return FALSE;
}

void CFrameWnd::SetMessageText(UINT nID) {
    // 0 stands for the idle message. Any other id keeps OnIdleUpdateCmdUI from writing over the
    // prompt.
    m_nPromptID = nID == AFX_IDS_IDLEMESSAGE ? 0 : nID;
    SetMessageText(nID == 0 || nID == AFX_IDS_IDLEMESSAGE ? AfxLoadString(AFX_IDS_IDLEMESSAGE) : PromptOf(nID));
}

void CFrameWnd::SetMessageText(const std::string& text) {
    if (auto* pBar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)))
        if (pBar->GetPaneText(0) != text) pBar->SetPaneText(0, text);
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    if (!m_hWnd) return;
    for (CControlBar* pBar : m_bars)
        if (pBar->GetStyle() & WS_VISIBLE) pBar->OnUpdateCmdUI(this);
    if (!m_bMenuOpen && m_nPromptID == 0) SetMessageText(AfxLoadString(AFX_IDS_IDLEMESSAGE));
}

void CFrameWnd::InitMenuPopup(HMENU hMenu) {
    int count = GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        UINT nID = GetMenuItemID(hMenu, i);
        if (nID == 0 || nID == (UINT)-1) continue;   // separator or pop-up
        CCmdUI ui;
        ui.m_nID = nID;
        ui.m_hMenu = hMenu;
        ui.m_nIndex = (UINT)i;
        // Unhandled items are greyed, by the same rule as in IsCommandEnabled. Apply finds the
        // item by its position, hence m_nIndex above.
        if (!RouteCommand(nID, &ui)) ui.m_bEnabled = false;
        ui.Apply();
    }
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    CView* pFirst = nullptr;
    if (pDoc)
        for (CView* pView : pDoc->GetViews())
            if (pView->GetParentFrame() == this) {
                pView->OnInitialUpdate();
                if (!pFirst) pFirst = pView;
            }
    if (pFirst) SetActiveView(pFirst);
    // Comes after SetActiveView, since the title finds the document through the active view.
    OnUpdateFrameTitle();
    RecalcLayout();
    if (!bMakeVisible) return;
    CWinApp* pApp = AfxGetApp();
    int nCmdShow = pApp ? pApp->m_nCmdShow : SW_SHOWNORMAL;
    // A start request to hide is overruled, because the caller asked for a visible frame.
    if (nCmdShow == SW_HIDE) nCmdShow = SW_SHOWNORMAL;
    // A frame without a maximize box is not maximized by the way it was started either.
    if ((nCmdShow == SW_SHOWMAXIMIZED) && !(GetStyle() & WS_MAXIMIZEBOX)) nCmdShow = SW_SHOWNORMAL;
    ShowWindow(nCmdShow);
    UpdateWindow();
    if (pFirst) pFirst->SetFocus();
}

void CFrameWnd::OnUpdateFrameTitle() {
    CDocument* pDoc = GetActiveDocument();
    std::string title = m_strTitle;
    // A document "plan" in a frame titled "Plot" gives "plan - Plot".
    if (pDoc && !pDoc->GetTitle().empty()) title = pDoc->GetTitle() + " - " + m_strTitle;
    if (GetWindowText() != title) SetWindowText(title);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || !m_hAccelTable) return FALSE;
    return TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg) ? TRUE : FALSE;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    Default();
    // A minimized frame has no useful client area; the old layout is kept until it is restored.
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

// The close path: the document may veto, its close step ends the frame; a frame without a
// document just goes.
void CFrameWnd::OnClose() {
    CDocument* pDoc = GetActiveDocument();
    if (pDoc && !pDoc->CanCloseFrame(this)) return;
    if (pDoc) pDoc->OnCloseDocument();
    else DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    m_bars.clear();   // their windows go with the frame
    Default();
}

// Runs last, after Dispatch has untied the window. The application's pointer is cleared before the
// delete, and nothing may touch members after it.
void CFrameWnd::PostNcDestroy() {
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        pApp->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    if (m_bAutoDelete) delete this;
}

LRESULT CFrameWnd::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    switch (nMsg) {
    case WM_INITMENUPOPUP:
        // A nonzero high word marks the window menu, whose items are not routed commands.
        if (!HIWORD(lParam)) InitMenuPopup((HMENU)wParam);
        return 0;
    case WM_ENTERMENULOOP:
        m_bMenuOpen = true;
        return 0;
    case WM_EXITMENULOOP:
        m_bMenuOpen = false;
        SetMessageText(0u);
        return 0;
    case WM_MENUSELECT: {
        UINT flags = HIWORD(wParam);
        // All flags set with no menu means the menu closed. This has to be tested first, since
        // 0xFFFF contains the pop-up and separator bits too.
        if (flags == 0xFFFF && lParam == 0) SetMessageText(0u);
        else if (flags & (MF_POPUP | MF_SEPARATOR)) SetMessageText(std::string());
        else SetMessageText((UINT)LOWORD(wParam));
        return 0;
    }
    case WM_SETFOCUS:
        if (m_pViewActive && m_pViewActive->m_hWnd) {
            m_pViewActive->SetFocus();
            return 0;
        }
        return Default();
    // Only asks. The document is closed at WM_ENDSESSION, and there only if wParam says that the
    // session really ends.
    case WM_QUERYENDSESSION: {
        CDocument* pDoc = GetActiveDocument();
        return pDoc ? pDoc->CanCloseFrame(this) : TRUE;
    }
    case WM_ENDSESSION:
        if (wParam) {
            if (CDocument* pDoc = GetActiveDocument()) pDoc->OnCloseDocument();
            else DestroyWindow();
        }
        return 0;
    default:
        return CWnd::WindowProc(nMsg, wParam, lParam);
    }
}
