// Data exchange of modal dialogs and form views; message boxes.
#include "test_app.h"
#include <gtest/gtest.h>

namespace {
// A dialog that, once open, types into its controls and presses OK, as a user would.
class TypingDialog : public CDialog {
public:
    // The initial field values differ from what the tests type, so a value that was never
    // exchanged shows up: the name starts as "старое" and the count as 7.
    TypingDialog() : CDialog(IDD_TEST_DIALOG) {}
    std::string m_strName = Ansi("старое");
    int m_bFlag = 0;
    int m_nCount = 7;
    std::string m_strTyped, m_strTypedCount = "12";
    int m_nOkPresses = 0;
    std::string m_strShownName;

    // One routine serves both directions: it fills the controls when the dialog opens and takes
    // them back into the fields on OK. The length check follows the exchange of the same field, so
    // a refusal belongs to the name control. "имя" has 3 characters and passes; the 19 of "слишком
    // длинное имя" are refused.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDV_MaxChars(pDX, m_strName, 8);
        DDX_Check(pDX, IDC_FLAG, m_bFlag);
        DDX_Text(pDX, IDC_COUNT, m_nCount);
    }
    BOOL OnInitDialog() override {
        // The base call comes first because it moves the fields into the controls; the name read
        // back on the next line depends on it.
        CDialog::OnInitDialog();
        m_strShownName = GetDlgItemText(IDC_NAME);
        // Posted, not sent: the typing starts only once the dialog's message loop runs, after the
        // initialisation has returned.
        PostMessage(WM_APP);
        return TRUE;
    }
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override {
        if (nMsg != WM_APP) return CDialog::WindowProc(nMsg, wParam, lParam);
        SetDlgItemText(IDC_NAME, m_strTyped);
        SetDlgItemText(IDC_COUNT, m_strTypedCount);
        ::SendMessageA(GetDlgItem(IDC_FLAG), BM_SETCHECK, BST_CHECKED, 0);
        // Counted before the send, because OK is handled inside SendMessage and the test after it
        // needs the number of this press.
        ++m_nOkPresses;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(IDOK));
        // After the first press a window that still exists gets a second round with a
        // five-character name. After the second press the count is 2, so there is no third round.
        if (m_nOkPresses == 1 && IsWindow(m_hWnd)) {   // still open: type a valid name
            m_strTyped = Ansi("новое");
            PostMessage(WM_APP);
        }
        return 0;
    }
};
}  // namespace

TEST(DialogTest, OkTakesTheControlsIntoTheFields) {
    EnsureAppReady();
    TypingDialog dlg;
    dlg.m_strTyped = Ansi("имя");
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strShownName, Ansi("старое"));   // fields went into the controls first
    EXPECT_EQ(dlg.m_strName, Ansi("имя"));
    EXPECT_EQ(dlg.m_bFlag, 1);
    EXPECT_EQ(dlg.m_nCount, 12);
    EXPECT_EQ(dlg.m_nOkPresses, 1);
}

TEST(DialogTest, RefusedValueKeepsTheDialogOpenAndTellsWhy) {
    EnsureAppReady();
    TypingDialog dlg;
    dlg.m_strTyped = Ansi("слишком длинное имя");   // more than 8 characters
    // Armed before DoModal, which returns only after the dialog has closed; the refusal's box
    // opens and is answered inside that call.
    AnswerNextMessageBox(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nOkPresses, 2);             // the first OK was refused
    EXPECT_EQ(dlg.m_strName, Ansi("новое"));           // nothing cut: the second entry counts
    EXPECT_EQ(g_lastBoxCaption, Ansi("Крошка"));       // boxes carry the application title
    // The box has to name the limit given to DDV_MaxChars, 8.
    EXPECT_NE(g_lastBoxText.find("8"), std::string::npos) << g_lastBoxText;
}

TEST(DialogTest, NonNumberIsRefused) {
    EnsureAppReady();
    // The second round would type the same count again: it cancels instead.
    struct CancellingDialog : TypingDialog {
        LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override {
            // The refused OK makes the base class post WM_APP again. That message arrives with one
            // press counted and ends the dialog before anything is typed.
            if (nMsg == WM_APP && m_nOkPresses == 1) {
                EndDialog(IDCANCEL);
                return 0;
            }
            return TypingDialog::WindowProc(nMsg, wParam, lParam);
        }
    } dlg;
    dlg.m_strTyped = Ansi("имя");
    dlg.m_strTypedCount = "12a";
    AnswerNextMessageBox(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nOkPresses, 1);
    // The field keeps its initial 7: the leading 12 of "12a" is not stored.
    EXPECT_EQ(dlg.m_nCount, 7);
    EXPECT_EQ(g_lastBoxCaption, Ansi("Крошка"));
}

TEST(DialogTest, FormViewExchangesWithItsControls) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    TestView* pView = ActiveTestView();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetDlgItemText(IDC_NAME), Ansi("начало"));            // initial update
    // The view's m_bFlag starts as 1, hence the checked box.
    EXPECT_EQ(SendMessageA(pView->GetDlgItem(IDC_FLAG), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(pView->m_wndName.m_hWnd, pView->GetDlgItem(IDC_NAME));  // bound control
    // Text and check box are changed in the controls alone, so the fields can only get the new
    // values through UpdateData(TRUE).
    pView->SetDlgItemText(IDC_NAME, Ansi("другое"));
    SendMessageA(pView->GetDlgItem(IDC_FLAG), BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_TRUE(pView->UpdateData(TRUE));
    EXPECT_EQ(pView->m_strName, Ansi("другое"));
    EXPECT_EQ(pView->m_bFlag, 0);
}

TEST(DialogTest, FormViewIsTheTemplateSizeWithAnEdge) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    TestView* pView = ActiveTestView();
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(GetWindowLongA(pView->m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(pView->GetStyle() & WS_CHILD);
    EXPECT_EQ(GetDlgCtrlID(pView->m_hWnd), AFX_IDW_PANE_FIRST);
}

// The system measures the text, the substitute font draws a little wider: no letter is cut,
// whichever word ends the longest line.
TEST(DialogTest, MessageBoxTextsAreDrawnWhole) {
    EnsureAppReady();
    for (const char* text : {"Вы действительно хотите остановить процесс помещения в очередь?",
                             "вы уверены, что хотите удалить файл в процессе помещения его в очередь?",
                             "Ошибка в процессе удаления файла: C:\\plots\\PLAN.PLT. Помещение в очередь приостановлено."}) {
        SCOPED_TRACE(text);
        AnswerNextMessageBox(IDCANCEL);
        AfxMessageBox(Ansi(text), MB_OKCANCEL);
        // The text is recorded together with the ink measurement, so a match shows that the two
        // numbers below belong to this box. ASSERT ends the test otherwise.
        ASSERT_EQ(g_lastBoxText, Ansi(text));
        EXPECT_LE(g_lastBoxInkRight, 0) << "px past the text's right edge";
        EXPECT_LE(g_lastBoxInkBottom, 0) << "px below the text";
    }
}

TEST(DialogTest, MessageBoxIsCaptionedWithTheTitle) {
    EnsureAppReady();
    AnswerNextMessageBox(IDCANCEL);
    // The return value shows that the posted button press went through the box itself.
    EXPECT_EQ(AfxMessageBox(Ansi("Вопрос?"), MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(g_lastBoxCaption, Ansi("Крошка"));
    EXPECT_EQ(g_lastBoxText, Ansi("Вопрос?"));
}
