// The tiny application of the framework's tests.
#include "test_app.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

// Provides one application object whose document, frame and form view write what happens to them
// into a shared event list, with helpers that open a window, drain the message queue and answer
// message boxes. OpenTestWindow prepares the application on first use, closes the previous window
// and empties the list before it opens a new one, so a test sees its own events. The command
// handlers claim overlapping ids, and the list shows which object took a command. Message boxes
// are answered by a thread timer, which records caption, text and ink before it presses the
// button.
std::string Ansi(const char* utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], n);
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(bytes, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &text[0], bytes, nullptr, nullptr);
    // Both conversions count the terminating zero, since -1 is passed as the length; it is cut off
    // here. Three single-byte letters give 4 bytes and a text of 3. A failed conversion gives 0
    // bytes and an empty text.
    text.resize(bytes > 0 ? bytes - 1 : 0);
    return text;
}

std::vector<std::string>& Events() {
    // Built on the first call, so it exists whatever the order in which the program's globals are
    // initialised.
    static std::vector<std::string> events;
    return events;
}

bool HasEvent(const std::string& event) {
    return std::find(Events().begin(), Events().end(), event) != Events().end();
}

namespace {
TestApp theApp;
// Not an owner: OpenTestWindow sets it and the frame's destructor clears it, so ActiveTestView
// gives null once the frame is gone.
TestFrame* g_pFrame = nullptr;

void Note(const std::string& what) { Events().push_back(what); }
}  // namespace

TestApp& App() { return theApp; }

// Document ---------------------------------------------------------------------------------

TestDoc::~TestDoc() { Note("doc deleted"); }

BOOL TestDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    // The number of views shows whether the view was already attached when the document was made
    // new.
    Note("doc new, views " + std::to_string(GetViews().size()));
    return TRUE;
}

BOOL TestDoc::SaveModified() {
    // Noted even when m_bVeto makes the answer FALSE, so a test sees that the question was asked.
    Note("doc save-modified");
    return m_bVeto ? FALSE : TRUE;
}

void TestDoc::OnCloseDocument() {
    // Noted ahead of the base call, so it precedes whatever the closing itself notes.
    Note("doc close");
    CDocument::OnCloseDocument();
}

bool TestDoc::OnCmdMsg(UINT nID, CCmdUI* pCmdUI) {
    switch (nID) {
    case ID_VIEW_AND_DOC:
    case ID_DOC_AND_FRAME:
        // With a pCmdUI the call only asks for the command's state; the event list is to hold
        // executed commands alone.
        if (!pCmdUI) Note("doc " + std::to_string(nID));
        return true;
    default:
        return false;
    }
}

// View -------------------------------------------------------------------------------------

TestView::~TestView() { Note("view deleted"); }

void TestView::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_NAME, m_wndName);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Check(pDX, IDC_FLAG, m_bFlag);
}

void TestView::OnDestroy() {
    // Read before the base class handles the destruction, so the event tells whether the view
    // still had its document at that moment.
    Note(GetDocument() ? "view destroy, document there" : "view destroy, no document");
    CFormView::OnDestroy();
}

bool TestView::OnCmdMsg(UINT nID, CCmdUI* pCmdUI) {
    switch (nID) {
    case ID_VIEW_AND_DOC:
        if (!pCmdUI) Note("view " + std::to_string(nID));
        return true;
    case ID_DISABLED:
        if (pCmdUI) pCmdUI->Enable(FALSE);
        else Note("view " + std::to_string(nID));
        return true;
    case ID_CHECKED:
        if (pCmdUI) pCmdUI->SetCheck(1);
        return true;
    case ID_THROWS:
        // A state query passes without an exception; only running the command throws.
        if (!pCmdUI) throw std::runtime_error("handler failed");
        return true;
    default:
        return false;
    }
}

// Frame ------------------------------------------------------------------------------------

const unsigned char* TestFrame::s_pDeleted = nullptr;
std::size_t TestFrame::s_nDeleted = 0;

// Not inlined: the compiler then pairs this new with the delete below, not the global one.
__attribute__((noinline)) void* TestFrame::operator new(std::size_t n) { return ::operator new(n); }

// Frees the block kept from the previous deletion, which is null the first time and then ignored,
// and keeps this one instead. At most one deleted frame is held, so s_pDeleted and s_nDeleted
// describe the latest one only.
void TestFrame::operator delete(void* p, std::size_t n) {
    ::operator delete(const_cast<unsigned char*>(s_pDeleted));
    // The destructors have already run, so no live member is overwritten. A byte other than
    // kDeadByte found in these n bytes later was written after the deletion.
    std::memset(p, kDeadByte, n);
    s_pDeleted = (const unsigned char*)p;
    s_nDeleted = n;
}

TestFrame::~TestFrame() {
    Note("frame deleted");
    // The test keeps an older frame's deletion from clearing the pointer to a newer one.
    if (g_pFrame == this) g_pFrame = nullptr;
}

int TestFrame::OnCreate(LPCREATESTRUCTA lpcs) {
    // The base class goes first, since both bars are created as children of this frame. Returning
    // -1 makes the window's creation fail.
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    static const UINT buttons[] = {ID_VIEW_AND_DOC, 0, ID_DISABLED};
    static const UINT panes[] = {0};
    if (!m_wndToolBar.Create(this) || !m_wndToolBar.LoadBitmap(IDR_TEST_FRAME, 2) ||
        !m_wndToolBar.SetButtons(buttons, 3) || !m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(panes, 1))
        return -1;
    Note("frame created");
    return 0;
}

void TestFrame::OnDestroy() {
    Note("frame destroy");
    CFrameWnd::OnDestroy();
}

bool TestFrame::OnCmdMsg(UINT nID, CCmdUI* pCmdUI) {
    switch (nID) {
    case ID_DOC_AND_FRAME:
    case ID_FRAME_AND_APP:
        if (!pCmdUI) Note("frame " + std::to_string(nID));
        return true;
    default:
        return CFrameWnd::OnCmdMsg(nID, pCmdUI);
    }
}

// Application ------------------------------------------------------------------------------

bool TestApp::OnCmdMsg(UINT nID, CCmdUI* pCmdUI) {
    switch (nID) {
    case ID_FRAME_AND_APP:
    case ID_APP_ONLY:
        if (!pCmdUI) Note("app " + std::to_string(nID));
        return true;
    default:
        return CWinApp::OnCmdMsg(nID, pCmdUI);
    }
}

// Two rounds of idle calls, up to count 3 each; the first round ends by posting a message,
// the second by ending the loop.
BOOL TestApp::OnIdle(LONG lCount) {
    // The framework's idle work runs whether or not the calls are recorded; its answer is kept
    // beside the count.
    BOOL base = CWinApp::OnIdle(lCount);
    if (!m_bRecordIdle) return base;
    m_idleCounts.push_back(lCount);
    m_baseAnswers.push_back(base);
    // Counts 0, 1 and 2 ask for another call and 3 ends the round. The posted WM_NULL then
    // restarts the count, so the record ends with 0, 1, 2, 3, 0, 1, 2, 3.
    if (lCount < 3) return TRUE;
    if (++m_nIdleRounds == 1) PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
    else PostQuitMessage(0);
    return FALSE;
}

void EnsureAppReady() {
    static bool ready = false;
    if (ready) return;
    // Set before the work, so a call that comes in during the set-up returns at once.
    ready = true;
    theApp.InitApplication(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
    theApp.AddDocTemplate(CSingleDocTemplate::Make<TestDoc, TestFrame, TestView>(IDR_TEST_FRAME));
}

TestFrame* OpenTestWindow() {
    EnsureAppReady();
    if (theApp.m_pMainWnd) {
        // Sent, so the close is handled before the queue is drained of what it left behind.
        theApp.m_pMainWnd->SendMessage(WM_CLOSE);
        PumpPending();
    }
    MSG msg;
    // Removes a leftover WM_QUIT, which PumpPending puts back; it would end the next test's
    // message loop at once.
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    // Emptied after the close, so the old window's destruction is not among the new window's
    // events.
    Events().clear();
    if (!theApp.OnFileNew()) return nullptr;
    g_pFrame = dynamic_cast<TestFrame*>(theApp.m_pMainWnd);
    return g_pFrame;
}

TestView* ActiveTestView() {
    return g_pFrame ? dynamic_cast<TestView*>(g_pFrame->GetActiveView()) : nullptr;
}

void PumpPending() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage((int)msg.wParam);   // keep it for whoever asks
            // Going on would take the same WM_QUIT out and post it again without end.
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::string g_lastBoxCaption, g_lastBoxText;
int g_lastBoxInkRight = INT_MIN, g_lastBoxInkBottom = INT_MIN;

namespace {
int g_nBoxButton = IDOK;

// How far the text's ink, drawn unclipped the way a static control wraps it, reaches past the
// control's client area to the right and below (0 or less: inside).
void MeasureInk(HWND hText) {
    // The bitmap is this much larger than the control on each side, so ink past its edges still
    // lands on pixels; the largest overhang that can be reported is 16.
    const int kMargin = 16;
    RECT client{};
    GetClientRect(hText, &client);
    const int w = client.right + 2 * kMargin, h = client.bottom + 2 * kMargin;
    wchar_t text[512] = L"";
    GetWindowTextW(hText, text, 512);
    BITMAPINFO info{};
    // The negative height puts the top row first, and 32 bits a pixel need no row padding, so
    // pixel (x, y) is at y * w + x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    HDC hDC = CreateCompatibleDC(nullptr);
    HBITMAP hBitmap = CreateDIBSection(hDC, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(hDC, hBitmap);
    RECT all{0, 0, w, h};
    FillRect(hDC, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldFont = SelectObject(hDC, (HFONT)SendMessageA(hText, WM_GETFONT, 0, 0));
    SetBkMode(hDC, TRANSPARENT);
    // The same size as the control's client area, so the words wrap at the same width.
    RECT rc{kMargin, kMargin, kMargin + client.right, kMargin + client.bottom};
    DrawTextW(hDC, text, -1, &rc, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_NOCLIP);
    // GDI may batch its drawing; without the flush the pixels could be read too early.
    GdiFlush();
    int right = INT_MIN, bottom = INT_MIN;
    const DWORD* pixels = (const DWORD*)pBits;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((pixels[y * w + x] & 0xFFFFFF) != 0xFFFFFF) {
                // For a client width of 200 the last column inside is x = 215, giving 215 - 16 -
                // 200 + 1 = 0; x = 216 gives 1. With no ink at all the value stays INT_MIN.
                right = std::max(right, x - kMargin - (int)client.right + 1);
                bottom = std::max(bottom, y - kMargin - (int)client.bottom + 1);
            }
    // The old objects go back first, since a bitmap still selected into a context cannot be
    // deleted. The font belongs to the control and is not deleted.
    SelectObject(hDC, oldFont);
    SelectObject(hDC, oldBitmap);
    DeleteObject(hBitmap);
    DeleteDC(hDC);
    g_lastBoxInkRight = right;
    g_lastBoxInkBottom = bottom;
}

BOOL CALLBACK FindStaticText(HWND hChild, LPARAM) {
    char cls[16] = "";
    GetClassNameA(hChild, cls, sizeof cls);
    if (lstrcmpiA(cls, "Static") != 0) return TRUE;
    char text[512] = "";
    GetWindowTextA(hChild, text, sizeof text);
    // A static control without text, such as one holding an icon, is passed over. If several have
    // text, the last one counts.
    if (text[0]) {
        g_lastBoxText = text;
        MeasureInk(hChild);
    }
    return TRUE;
}

BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam) {
    char cls[16] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    // #32770 is the system's dialog class, which the framework's dialogs may share.
    // FromHandlePermanent leaves out windows that have a framework object, such as the dialog from
    // which the box was opened.
    if (lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(hWnd) || CWnd::FromHandlePermanent(hWnd)) return TRUE;
    char caption[256] = "";
    GetWindowTextA(hWnd, caption, sizeof caption);
    g_lastBoxCaption = caption;
    EnumChildWindows(hWnd, FindStaticText, 0);
    *(HWND*)lParam = hWnd;
    // FALSE ends the enumeration at the first box found.
    return FALSE;
}

void CALLBACK AnswerBoxTimer(HWND, UINT, UINT_PTR idEvent, DWORD) {
    HWND hBox = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, (LPARAM)&hBox);
    // No box yet: the timer goes on and looks again at its next tick.
    if (!hBox) return;
    KillTimer(nullptr, idEvent);
    PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(g_nBoxButton, BN_CLICKED), 0);
}
}  // namespace

void AnswerNextMessageBox(int nButton) {
    g_nBoxButton = nButton;
    g_lastBoxCaption.clear();
    g_lastBoxText.clear();
    // Results of an earlier box are wiped, so a test cannot mistake them for this one's.
    g_lastBoxInkRight = g_lastBoxInkBottom = INT_MIN;
    // Without a window the system chooses the timer's id, which the callback receives and uses to
    // stop it.
    SetTimer(nullptr, 0, 20, AnswerBoxTimer);
}
