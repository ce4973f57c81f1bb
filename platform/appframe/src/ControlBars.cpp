// Toolbar and status bar on the common controls.
#include "App.h"

// Measures the window as it stands and ignores the width, so derived bars must first make the
// control take its new size.
int CControlBar::CalcHeight(int) {
    RECT rc;
    GetWindowRect(&rc);
    return rc.bottom - rc.top;
}

// CToolBar ---------------------------------------------------------------------------------

BOOL CToolBar::Create(CWnd* pParent, DWORD dwStyle, UINT nID) {
    // Created with no size because the control works out its own in response to TB_AUTOSIZE.
    HWND hWnd = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr,
                                WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP | dwStyle,
                                0, 0, 0, 0, pParent->m_hWnd, (HMENU)(UINT_PTR)nID,
                                AfxGetResourceHandle(), nullptr);
    if (!hWnd || !Attach(hWnd)) return FALSE;
    // The control needs the structure size before buttons are added, since it uses it to tell
    // which version of TBBUTTON the caller has.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(pParent)) pFrame->AddControlBar(this);
    return TRUE;
}

// The image size has to be set before the bitmap is added, as the control cuts the strip by it.
// m_nImages changes only on success, and SetButtons checks against it, so this call comes first.
BOOL CToolBar::LoadBitmap(UINT nIDBitmap, int nImages, int cx, int cy) {
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(cx, cy));
    TBADDBITMAP bitmap{AfxGetResourceHandle(), nIDBitmap};
    if (SendMessage(TB_ADDBITMAP, (WPARAM)nImages, (LPARAM)&bitmap) == -1) return FALSE;
    m_nImages = nImages;
    return TRUE;
}

// An ID of 0 makes a separator and uses up no image: the IDs 101, 0, 102 get image 0, a gap and
// image 1. If the images run out, it returns before the control or m_ids has changed.
BOOL CToolBar::SetButtons(const UINT* pIDs, int nCount) {
    std::vector<TBBUTTON> buttons(nCount);
    int image = 0;
    for (int i = 0; i < nCount; ++i) {
        TBBUTTON& b = buttons[i];
        b.idCommand = (int)pIDs[i];
        if (pIDs[i] == 0) {
            b.iBitmap = 6;   // separator width
            b.fsStyle = BTNS_SEP;
        } else {
            if (image >= m_nImages) return FALSE;
            b.iBitmap = image++;
            b.fsState = TBSTATE_ENABLED;
            b.fsStyle = BTNS_BUTTON;
        }
    }
    if (!SendMessage(TB_ADDBUTTONSA, (WPARAM)nCount, (LPARAM)buttons.data())) return FALSE;
    // Separators are kept as zeros, so an index into m_ids is also the button's index in the
    // control.
    m_ids.assign(pIDs, pIDs + nCount);
    SendMessage(TB_AUTOSIZE);
    return TRUE;
}

void CToolBar::SetButtonCheckStyle(int nIndex) {
    TBBUTTONINFOA info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_STYLE | TBIF_BYINDEX;
    // The present style is read first so that BTNS_CHECK is added to it and the other style bits
    // survive.
    SendMessage(TB_GETBUTTONINFOA, (WPARAM)nIndex, (LPARAM)&info);
    info.fsStyle |= BTNS_CHECK;
    SendMessage(TB_SETBUTTONINFOA, (WPARAM)nIndex, (LPARAM)&info);
}

// The result 0 means either a separator or an index out of range.
UINT CToolBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < (int)m_ids.size() ? m_ids[nIndex] : 0;
}

// Offers each button's command to the frame's routing with a CCmdUI, so handlers report state and
// do not act. A command that nobody claims is disabled.
void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget) {
    for (UINT id : m_ids) {
        if (id == 0) continue;
        CCmdUI ui;
        ui.m_nID = id;
        ui.m_hToolBar = m_hWnd;
        if (!pTarget->RouteCommand(id, &ui)) ui.m_bEnabled = false;
        ui.Apply();
    }
}

int CToolBar::CalcHeight(int nClientWidth) {
    // The control must settle its size first, because the base method only reads the window
    // rectangle.
    SendMessage(TB_AUTOSIZE);
    return CControlBar::CalcHeight(nClientWidth);
}

namespace {
// The part of a command's string after "\n" (tooltip) or before it (prompt).
std::string CommandStringPart(UINT nID, bool bTip) {
    // For "Open a file\nOpen" the prompt is "Open a file" and the tip is "Open". Without a line
    // break the whole string is the prompt and the tip is empty.
    std::string text = AfxLoadString(nID);
    size_t nl = text.find('\n');
    if (bTip) return nl == std::string::npos ? std::string() : text.substr(nl + 1);
    return nl == std::string::npos ? text : text.substr(0, nl);
}
}  // namespace

// TRUE means the notification was handled and *pResult is set; for other codes FALSE is returned
// and *pResult is left alone.
BOOL CToolBar::HandleNotify(NMHDR* pHdr, LRESULT* pResult, CFrameWnd* pFrame) {
    switch (pHdr->code) {
    case TTN_GETDISPINFOA: {
        auto* pInfo = (NMTTDISPINFOA*)pHdr;
        m_strTip = CommandStringPart((UINT)pHdr->idFrom, true);
        // The tooltip reads the text after this handler returns, so the pointer must lead to a
        // member and not to a local string.
        pInfo->lpszText = const_cast<char*>(m_strTip.c_str());
        pInfo->hinst = nullptr;
        *pResult = 0;
        return TRUE;
    }
    case TTN_GETDISPINFOW: {
        auto* pInfo = (NMTTDISPINFOW*)pHdr;
        std::string tip = CommandStringPart((UINT)pHdr->idFrom, true);
        // Static for the same reason: the buffer must outlive the call. It is shared by every
        // toolbar, and the next request overwrites it.
        static std::wstring s_tip;
        // The length -1 includes the terminating NUL in n, so even an empty tip gives n = 1 and a
        // valid string.
        int n = MultiByteToWideChar(CP_ACP, 0, tip.c_str(), -1, nullptr, 0);
        s_tip.assign(n > 0 ? n : 1, L'\0');
        MultiByteToWideChar(CP_ACP, 0, tip.c_str(), -1, &s_tip[0], n);
        pInfo->lpszText = &s_tip[0];
        pInfo->hinst = nullptr;
        *pResult = 0;
        return TRUE;
    }
    case TBN_HOTITEMCHANGE: {
        auto* pHot = (NMTBHOTITEM*)pHdr;
        // Leaving the buttons sets message 0; otherwise the hot button's command ID selects the
        // prompt.
        if (pHot->dwFlags & HICF_LEAVING) pFrame->SetMessageText(0u);
        else pFrame->SetMessageText((UINT)pHot->idNew);
        *pResult = 0;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// CStatusBar -------------------------------------------------------------------------------

BOOL CStatusBar::Create(CWnd* pParent, DWORD dwStyle, UINT nID) {
    HWND hWnd = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_BOTTOM | dwStyle,
                                0, 0, 0, 0, pParent->m_hWnd, (HMENU)(UINT_PTR)nID,
                                AfxGetResourceHandle(), nullptr);
    // Subclassed so that WindowProc below sees WM_PAINT before the control does.
    if (!hWnd || !SubclassWindow(hWnd)) return FALSE;
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(pParent)) pFrame->AddControlBar(this);
    return TRUE;
}

// Values below 1 count as 1. Two lines of a font 16 pixels high ask for 2 * 16 + 4 = 36 pixels.
void CStatusBar::SetTextLines(int nLines) {
    m_nTextLines = nLines < 1 ? 1 : nLines;
    HDC hDC = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(hDC, (HFONT)SendMessage(WM_GETFONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(hDC, &tm);
    SelectObject(hDC, old);
    ReleaseDC(m_hWnd, hDC);
    SendMessage(SB_SETMINHEIGHT, (WPARAM)(m_nTextLines * tm.tmHeight + 4));
    // The control applies a new minimum height only when it next handles WM_SIZE.
    SendMessage(WM_SIZE);
}

RECT CStatusBar::TextRectOf(const RECT& pane) {
    RECT rc = pane;
    // Moves the text in from the border by 3 pixels at each side and 2 at top and bottom: a pane
    // of 100 by 36 leaves 94 by 32.
    InflateRect(&rc, -3, -2);
    return rc;
}

// With one line the control draws itself; with more each pane's text is wrapped in its frame.
LRESULT CStatusBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_PAINT && m_nTextLines > 1) {
        PaintWrapped();
        return 0;
    }
    return CControlBar::WindowProc(nMsg, wParam, lParam);
}

// Replaces the control's own painting, but the text and pane rectangles still come from the
// control, so SetPaneText and LayoutPanes work alike in both modes.
void CStatusBar::PaintWrapped() {
    PAINTSTRUCT ps;
    HDC hDC = BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(&client);
    // The whole client area is filled here, which is why SetPaneText can invalidate without
    // erasing.
    FillRect(hDC, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(hDC, (HFONT)SendMessage(WM_GETFONT));
    SetBkMode(hDC, TRANSPARENT);
    SetTextColor(hDC, GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < (int)m_ids.size(); ++i) {
        RECT pane{};
        if (!SendMessage(SB_GETRECT, (WPARAM)i, (LPARAM)&pane)) continue;
        DrawEdge(hDC, &pane, BDR_SUNKENOUTER, BF_RECT);
        RECT text = TextRectOf(pane);
        // Wide: DrawTextA would take the text in the font's code page, not the program's.
        const std::string s = GetPaneText(i);
        // The size is given without the NUL, so an empty pane gives n = 0 and nothing is
        // converted.
        int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), (int)s.size(), nullptr, 0);
        std::wstring wide(n > 0 ? n : 0, L'\0');
        if (n > 0) MultiByteToWideChar(CP_ACP, 0, s.c_str(), (int)s.size(), &wide[0], n);
        DrawTextW(hDC, wide.c_str(), (int)wide.size(), &text, DT_WORDBREAK | DT_NOPREFIX | DT_LEFT | DT_TOP);
    }
    SelectObject(hDC, old);
    EndPaint(m_hWnd, &ps);
}

BOOL CStatusBar::SetIndicators(const UINT* pIDs, int nCount) {
    if (nCount < 1) return FALSE;
    m_ids.assign(pIDs, pIDs + nCount);
    // The panes must exist before the loop sets their texts. Pane 0 is the prompt and its string
    // is not loaded here.
    LayoutPanes();
    for (int i = 1; i < nCount; ++i) SetPaneText(i, AfxLoadString(m_ids[i]));
    return TRUE;
}

// The prompt pane stretches; each indicator pane is as wide as its string.
void CStatusBar::LayoutPanes() {
    // Works from the right edge to the left. With a width of 400 and indicator texts of 30 and 40
    // pixels, pane 2 ends at 400, pane 1 at 400 - 48 = 352 and the prompt at 352 - 38 = 314.
    if (m_ids.empty()) return;
    RECT rc;
    GetClientRect(&rc);
    std::vector<int> rights(m_ids.size());
    int right = rc.right;
    HDC hDC = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(hDC, (HFONT)SendMessage(WM_GETFONT));
    // The test runs before the decrement takes effect in the body, so i goes from the last pane
    // down to 1 and the unsigned index never passes below 0.
    for (size_t i = m_ids.size(); i-- > 1;) {
        rights[i] = right;
        std::string text = AfxLoadString(m_ids[i]);
        SIZE size{0, 0};
        GetTextExtentPoint32A(hDC, text.c_str(), (int)text.size(), &size);
        right -= size.cx + 8;
    }
    SelectObject(hDC, old);
    ReleaseDC(m_hWnd, hDC);
    // An edge of -1 tells the control to extend the pane to the end of the window.
    rights[0] = m_ids.size() == 1 ? -1 : right;
    SendMessage(SB_SETPARTS, (WPARAM)rights.size(), (LPARAM)rights.data());
}

BOOL CStatusBar::SetPaneText(int nIndex, const std::string& text) {
    BOOL ok = (BOOL)SendMessage(SB_SETTEXTA, (WPARAM)nIndex, (LPARAM)text.c_str());
    if (m_nTextLines > 1) Invalidate(FALSE);
    return ok;
}

std::string CStatusBar::GetPaneText(int nIndex) const {
    // The low word holds the length; the high word holds the drawing style and must not be
    // counted.
    int n = LOWORD(SendMessage(SB_GETTEXTLENGTHA, (WPARAM)nIndex));
    std::string text(n + 1, '\0');
    SendMessage(SB_GETTEXTA, (WPARAM)nIndex, (LPARAM)&text[0]);
    text.resize(n);
    return text;
}

int CStatusBar::CalcHeight(int nClientWidth) {
    // The order matters: WM_SIZE fits the control to its parent, LayoutPanes then reads the new
    // width, and only then is the height measured.
    SendMessage(WM_SIZE);
    LayoutPanes();
    return CControlBar::CalcHeight(nClientWidth);
}
