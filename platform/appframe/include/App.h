// The application object and the message loop.
//
// Classes and functions in this file:
//   CIdleClient                   - work done in the idle pass, registered with the application
//   CWinApp                       - start-up, idle and exit hooks, the document templates,
//                                   the profile file, the main window
//   AfxGetApp, AfxGetMainWnd      - the one application object and its main window
//   AfxLoadString, AfxMessageBox  - texts from the string table, message boxes
//   AfxWinMain                    - the program's entry: init, InitInstance, Run, exit
//
// The message loop (Run): while the queue is empty it calls OnIdle(n) with n = 0, 1, 2, ...
// until OnIdle answers FALSE; every message taken from the queue for which IsIdleMessage answers
// TRUE resets n to 0 and allows idle calls again. A paint or a caret blink does neither, so a
// program that repaints a little after each idle step keeps its idle pass going without redoing
// the framework's idle work each time. The base OnIdle does the framework's own idle work at n = 0 (command state of
// the main frame's bars, the "Ready" prompt) and answers TRUE for n = 0 only, so a derived
// OnIdle calls it first and returns its answer when it is TRUE.
//
// Idle clients (CIdleClient) register with the application: at n = 0 the base does the
// framework's idle work and asks for more; from n = 1 on it calls every client in the order they
// registered and asks for more while any of them does. RestartIdle tells the loop that the
// program's state changed without a message (a command sent from inside an idle pass, a queue
// that changed by itself): the next pass starts again at n = 0, update handlers included. It
// takes effect when the current pass or message is over; a message sent from another thread is
// handled inside the wait for messages, so its sender posts one to start a pass. WakeIdle, said
// while a message is handled (a modal loop's included), calls the clients again after it from
// the count the pass had: a worker's notice, which IsIdleMessage leaves out, does so.
//
// Before a message is dispatched, the main frame's accelerators are tried, then the
// PreTranslateMessage of the target window and its parents up to the main window.
#pragma once
#include "Frame.h"
#include <memory>
#include <string>
#include <vector>

// Work done in the program's idle time, a slice per call.
class CIdleClient {
public:
    virtual ~CIdleClient() = default;
    // lCount counts the passes since the last message (1 for the first client call); TRUE when
    // the client has more to do now.
    virtual BOOL OnIdle(LONG lCount) = 0;
};

class CWinApp : public CCmdTarget {
public:
    // The one application object, usually a static object of the program.
    CWinApp();
    ~CWinApp() override;

    HINSTANCE m_hInstance = nullptr;
    const char* m_lpCmdLine = "";   // the command-line tail (after the program name)
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd* m_pMainWnd = nullptr;
    std::string m_strAppName;     // string 57344, else the executable's name
    std::string m_strExeName;     // the executable's file name without extension
    std::string m_strExeDir;      // the executable's folder, without a trailing backslash
    // The private profile file: the executable's name with ".INI", given without a folder, so
    // the system keeps it in the Windows directory (never the current one), where existing
    // installations have theirs.
    std::string m_strProfileName;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return m_nExitCode; }
    virtual BOOL OnIdle(LONG lCount);
    // FALSE for messages that do not restart the idle pass: WM_PAINT and the caret's timer.
    virtual BOOL IsIdleMessage(const MSG* pMsg);
    virtual int Run();

    // A client stays registered until it is removed; it must be removed before it goes.
    void AddIdleClient(CIdleClient* pClient);
    void RemoveIdleClient(CIdleClient* pClient);
    // The state changed without a message: the idle pass starts again from count 0.
    void RestartIdle() { m_bRestartIdle = true; }
    // A client has work again (a worker thread's notice came): the clients are called again
    // from the count the pass had, without the framework's own idle work.
    void WakeIdle() { m_bWakeIdle = true; }

    void AddDocTemplate(CDocTemplate* pTemplate);   // the application owns it
    CDocTemplate* GetFirstDocTemplate() const;
    // Makes a new document with the first template (ID_FILE_NEW).
    CDocument* OnFileNew();

    // Dialog and form background and text colour for every dialog of the program.
    void SetDialogBkColor(COLORREF clrCtlBk = RGB(192, 192, 192), COLORREF clrCtlText = RGB(0, 0, 0));
    HBRUSH GetDialogBkBrush() const { return m_hDlgBkBrush; }
    COLORREF GetDialogTextColor() const { return m_clrDlgText; }
    bool HasDialogColors() const { return m_hDlgBkBrush != nullptr; }

    // The private profile file's values (the platform's private-profile functions).
    UINT GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) const;
    BOOL WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue) const;
    std::string GetProfileString(const char* pszSection, const char* pszEntry,
                                 const char* pszDefault = "") const;
    BOOL WriteProfileString(const char* pszSection, const char* pszEntry, const char* pszValue) const;

    // Application commands: ID_APP_EXIT closes the main window.
    bool OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
    // Opens a help file by full path with the viewer's command (HELP_CONTENTS, ...).
    BOOL WinHelp(const std::string& path, UINT nCommand, ULONG_PTR dwData);

    // Framework start-up (instance, command line, names); called by AfxWinMain.
    BOOL InitApplication(HINSTANCE hInstance, const char* pszCmdLine, int nCmdShow);
    BOOL PumpMessage();
    int m_nExitCode = 0;

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    HBRUSH m_hDlgBkBrush = nullptr;
    COLORREF m_clrDlgText = RGB(0, 0, 0);
    MSG m_msgCur{};
    std::vector<CIdleClient*> m_idleClients;
    bool m_bRestartIdle = false;
    bool m_bWakeIdle = false;
    bool PreTranslate(MSG* pMsg);
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetResourceHandle();
// String nID of the program's string table; false (and empty) when it does not exist.
bool AfxLoadString(UINT nID, std::string* pText);
std::string AfxLoadString(UINT nID);
// A message box captioned with the application title, owned by the main window.
int AfxMessageBox(const std::string& text, UINT nType = MB_OK);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK);
// The program's entry; WinMain calls it.
int AfxWinMain(HINSTANCE hInstance, const char* pszCmdLine, int nCmdShow);
