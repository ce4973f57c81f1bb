// A tiny application on the framework for its tests: one document, a form view, a frame with
// toolbar and status bar. Every object notes what happens to it in Events().
#pragma once
#include "AppFrame.h"
#include "test_resource.h"
#include <cstddef>
#include <string>
#include <vector>

// A UTF-8 text of the test sources in the ANSI code page the program's texts use.
std::string Ansi(const char* utf8);

std::vector<std::string>& Events();
bool HasEvent(const std::string& event);

class TestDoc : public CDocument {
public:
    ~TestDoc() override;
    BOOL OnNewDocument() override;
    BOOL SaveModified() override;
    void OnCloseDocument() override;
    bool OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
    bool m_bVeto = false;
};

class TestView : public CFormView {
public:
    TestView() : CFormView(IDD_TEST_FORM) {}
    ~TestView() override;
    std::string m_strName = Ansi("начало");
    int m_bFlag = 1;
    CEdit m_wndName;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy() override;
    bool OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
};

class TestFrame : public CFrameWnd {
public:
    ~TestFrame() override;
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    int OnCreate(LPCREATESTRUCTA lpcs) override;
    void OnDestroy() override;
    bool OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;

    // A deleted frame's memory is filled with kDeadByte and kept until the next one is deleted,
    // so that a test sees whether anything is written into the object after its deletion.
    static void* operator new(std::size_t n);  // pairs with the delete below
    static void operator delete(void* p, std::size_t n);
    static const unsigned char kDeadByte = 0xDD;
    static const unsigned char* s_pDeleted;
    static std::size_t s_nDeleted;
};

class TestApp : public CWinApp {
public:
    bool OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
    BOOL OnIdle(LONG lCount) override;
    BOOL IsIdleMessage(const MSG* pMsg) override {
        return m_nWakeMessage && pMsg->message == m_nWakeMessage ? FALSE : CWinApp::IsIdleMessage(pMsg);
    }
    UINT m_nWakeMessage = 0;   // a thread message left out of the idle messages, as a worker's notice
    // Idle counts seen, and what the base answered for each.
    std::vector<LONG> m_idleCounts;
    std::vector<BOOL> m_baseAnswers;
    int m_nIdleRounds = 0;
    bool m_bRecordIdle = false;
};

TestApp& App();
// Makes the framework ready once (instance, names, classes) and the template.
void EnsureAppReady();
// A new document with its frame and view (the previous one, if any, closed first).
TestFrame* OpenTestWindow();
TestView* ActiveTestView();
// Runs the thread's queue until it is empty.
void PumpPending();
// When the next message box of the application opens, notes its caption and text and presses
// the button. Returns at once; the box is answered from its own message loop.
void AnswerNextMessageBox(int nButton);
extern std::string g_lastBoxCaption, g_lastBoxText;
// How far its text's ink reached past the text control, right and below (0 or less: inside).
extern int g_lastBoxInkRight, g_lastBoxInkBottom;
