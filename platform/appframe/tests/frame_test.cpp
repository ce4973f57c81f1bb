// The frame: routing order, command state, prompts, the close path and its order.
#include "test_app.h"
#include <gtest/gtest.h>

namespace {
// Drives a real frame window with Win32 messages and checks what the document, view, frame and
// application wrote into the shared event log. Each test begins with OpenTestWindow, which closes
// the previous window, clears the log and opens a new document, so the log already holds the
// creation events; tests that count events clear it again first. Commands sent with SendMessage
// have run by the time it returns, while the accelerator test has to go through the queue and
// PumpMessage. Window state is read back through Win32 calls or the framework's objects.
struct RouteCase {
    const char* name;
    UINT id;
    const char* handledBy;   // the event of the winner, or "" when nobody may run it
};

// Ids claimed by two targets prove the order: view and document both claim 1001, so "view 1001"
// comes first only if the view is asked first. The last two rows expect an empty log: nobody
// claims ID_NOBODY, and the view would log "view 1006" if the disabled command ran.
const RouteCase kRoutes[] = {
    {"view before document", ID_VIEW_AND_DOC, "view 1001"},
    {"document before frame", ID_DOC_AND_FRAME, "doc 1002"},
    {"frame before application", ID_FRAME_AND_APP, "frame 1003"},
    {"application last", ID_APP_ONLY, "app 1004"},
    {"unclaimed command is not run", ID_NOBODY, ""},
    {"disabled command is not run", ID_DISABLED, ""},
};

HMENU CommandsPopup(TestFrame* pFrame) { return GetSubMenu(GetMenu(pFrame->m_hWnd), 0); }

std::string StatusText(TestFrame* pFrame) { return pFrame->m_wndStatusBar.GetPaneText(0); }
}  // namespace

TEST(FrameTest, CreationMakesViewBeforeNewDocumentStep) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    // The log holds exact strings, so finding "views 1" also proves that the view was attached
    // when the document became new. Comparing the iterators compares positions in the log.
    auto frame = std::find(Events().begin(), Events().end(), "frame created");
    auto newDoc = std::find(Events().begin(), Events().end(), "doc new, views 1");
    EXPECT_TRUE(frame != Events().end() && newDoc != Events().end() && frame < newDoc);
    EXPECT_EQ(App().m_pMainWnd, pFrame);
    EXPECT_NE(ActiveTestView(), nullptr);
    EXPECT_EQ(pFrame->GetWindowText(), "Tiny");
}

TEST(FrameTest, CommandsRouteViewDocumentFrameApplication) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    for (const RouteCase& c : kRoutes) {
        Events().clear();
        pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);   // as a menu sends it
        pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 1), 0);   // as an accelerator sends it
        if (*c.handledBy) {
            // Two sends must give two events. If the document also ran 1001 after the view, there
            // would be four.
            ASSERT_EQ(Events().size(), 2u) << c.name;
            EXPECT_EQ(Events()[0], c.handledBy) << c.name;
        } else {
            EXPECT_TRUE(Events().empty()) << c.name << ": " << (Events().empty() ? "" : Events()[0]);
        }
    }
}

// A key pressed in the view, through the message loop: the frame's accelerators come first.
TEST(FrameTest, AcceleratorsRunEnabledCommandsOnly) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    // A message left over from creation could be the one PumpMessage takes below, in place of the
    // posted key.
    PumpPending();
    BYTE keys[256];
    // Accelerators look up Ctrl in the thread's keyboard state, which a posted WM_KEYDOWN does not
    // change, so the key is marked as down (high bit, 0x80) by hand.
    GetKeyboardState(keys);
    BYTE saved = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    struct { char key; const char* event; } presses[] = {{'A', "app 1004"}, {'D', nullptr}};
    for (auto& press : presses) {
        Events().clear();
        // The key is addressed to the edit control inside the view, as a real key press with the
        // focus there would be.
        HWND hTarget = ActiveTestView()->GetDlgItem(IDC_NAME);
        PostMessageA(hTarget, WM_KEYDOWN, press.key, 1);
        App().PumpMessage();
        if (press.event) {
            ASSERT_EQ(Events().size(), 1u) << press.key;
            EXPECT_EQ(Events()[0], press.event);
        } else {
            EXPECT_TRUE(Events().empty()) << press.key << " runs a grey command";
        }
    }
    // The keyboard state belongs to the thread and outlives this test; later tests would otherwise
    // see Ctrl held down.
    keys[VK_CONTROL] = saved;
    SetKeyboardState(keys);
}

TEST(FrameTest, MenuItemsTakeTheirStateWhenThePopupOpens) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    HMENU hPopup = CommandsPopup(pFrame);
    pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hPopup, 0);
    // Two ways to become grey: nobody claims ID_NOBODY, while the view claims ID_DISABLED and
    // calls Enable(FALSE). The mark on ID_CHECKED comes from the view's SetCheck(1).
    struct { UINT id; bool grey; bool checked; } items[] = {
        {ID_VIEW_AND_DOC, false, false}, {ID_APP_ONLY, false, false}, {ID_NOBODY, true, false},
        {ID_DISABLED, true, false}, {ID_CHECKED, false, true}, {ID_VIEW_TOOLBAR, false, true}};
    for (auto& item : items) {
        UINT state = GetMenuState(hPopup, item.id, MF_BYCOMMAND);
        EXPECT_EQ((state & MF_GRAYED) != 0, item.grey) << item.id;
        EXPECT_EQ((state & MF_CHECKED) != 0, item.checked) << item.id;
    }
}

TEST(FrameTest, ToolbarButtonsFollowTheIdleUpdate) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    // Nothing in this test lets the message loop go idle, so the pass is run by hand before the
    // buttons are asked.
    App().OnIdle(0);
    HWND hBar = pFrame->m_wndToolBar.m_hWnd;
    EXPECT_TRUE(SendMessageA(hBar, TB_ISBUTTONENABLED, ID_VIEW_AND_DOC, 0));
    EXPECT_FALSE(SendMessageA(hBar, TB_ISBUTTONENABLED, ID_DISABLED, 0));
}

TEST(FrameTest, BarCommandsHideAndShowBarsAndRelayout) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    HWND hView = pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
    RECT before, after, bar;
    GetWindowRect(hView, &before);
    pFrame->m_wndStatusBar.GetWindowRect(&bar);
    pFrame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
    // The style bit is tested because IsWindowVisible would also depend on the parent being shown.
    EXPECT_FALSE(pFrame->m_wndStatusBar.GetStyle() & WS_VISIBLE);
    GetWindowRect(hView, &after);
    // The view gains exactly the height of the hidden bar: a view 200 high with a bar of 20 grows
    // to 220, and the second command takes it back to 200.
    EXPECT_EQ(after.bottom - after.top, (before.bottom - before.top) + (bar.bottom - bar.top));
    pFrame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
    GetWindowRect(hView, &after);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

TEST(FrameTest, PromptsComeFromTheCommandStrings) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    HMENU hPopup = CommandsPopup(pFrame);
    pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_VIEW_AND_DOC, MF_STRING), (LPARAM)hPopup);
    EXPECT_EQ(StatusText(pFrame), Ansi("Подсказка один"));
    pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_APP_ONLY, MF_STRING), (LPARAM)hPopup);
    EXPECT_EQ(StatusText(pFrame), "Only a prompt");
    pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);   // the menu closed
    EXPECT_EQ(StatusText(pFrame), Ansi("Готово"));

    // The tooltip is the text after "\n".
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = pFrame->m_wndToolBar.m_hWnd;
    info.hdr.idFrom = ID_VIEW_AND_DOC;
    info.hdr.code = TTN_GETDISPINFOA;
    pFrame->SendMessage(WM_NOTIFY, ID_VIEW_AND_DOC, (LPARAM)&info);
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_STREQ(info.lpszText, Ansi("Совет один").c_str());
}

TEST(FrameTest, ExceptionInAHandlerStaysInsideTheWindowProcedure) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    // The view throws while running this command. Getting past this line is half of the check; the
    // ordinary command after it shows that routing still works.
    pFrame->SendMessage(WM_COMMAND, ID_THROWS, 0);
    Events().clear();
    pFrame->SendMessage(WM_COMMAND, ID_APP_ONLY, 0);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0], "app 1004");
}

TEST(FrameTest, SaveModifiedVetoKeepsTheWindow) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    auto* pDoc = dynamic_cast<TestDoc*>(pFrame->GetActiveDocument());
    ASSERT_NE(pDoc, nullptr);
    pDoc->m_bVeto = true;
    HWND hWnd = pFrame->m_hWnd;
    pFrame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(IsWindow(hWnd));
    EXPECT_FALSE(HasEvent("doc close"));
    // The next OpenTestWindow closes this window through the same WM_CLOSE, which a standing veto
    // would refuse again.
    pDoc->m_bVeto = false;
}

TEST(FrameTest, CloseRunsDocumentCloseThenDestroysFrameThenViewThenDeletesAll) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    // Kept because the frame object is gone after WM_CLOSE; from then on pFrame serves only as an
    // address to compare.
    HWND hWnd = pFrame->m_hWnd;
    Events().clear();
    pFrame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(hWnd));
    const std::vector<std::string> expectedOrder = {
        "doc save-modified", "doc close", "frame destroy", "view destroy, document there"};
    // Only the four events with a fixed order are kept. The deletions are checked for presence
    // below, not for their order.
    std::vector<std::string> seen;
    for (const std::string& e : Events())
        if (std::find(expectedOrder.begin(), expectedOrder.end(), e) != expectedOrder.end()) seen.push_back(e);
    EXPECT_EQ(seen, expectedOrder);
    EXPECT_TRUE(HasEvent("view deleted"));
    EXPECT_TRUE(HasEvent("frame deleted"));
    EXPECT_TRUE(HasEvent("doc deleted"));
    // The frame went inside its own WM_CLOSE: nothing was written into it afterwards.
    ASSERT_EQ((const void*)TestFrame::s_pDeleted, (const void*)pFrame);
    for (std::size_t i = 0; i < TestFrame::s_nDeleted; ++i)
        ASSERT_EQ(TestFrame::s_pDeleted[i], TestFrame::kDeadByte) << "written at byte " << i;
    EXPECT_EQ(App().m_pMainWnd, nullptr);
    MSG msg;
    // Removing the quit message, not just looking at it, keeps it from ending a later loop.
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));   // the loop would end
}
