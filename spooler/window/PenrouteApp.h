// The application object of Penroute: start-up, the idle pass that drives the spool queue,
// pause and continue, help and the about box.
#pragma once
#include "AppFrame.h"
#include <string>

class CMainView;

// The command-line step of the idle pass, registered before the view's spool steps.
class CCommandLineIdle : public CIdleClient {
public:
    BOOL OnIdle(LONG lCount) override;
};

class CPenrouteApp : public CWinApp {
public:
    CPenrouteApp();

    std::string m_strCmdLine;       // the command-line tail, taken only when not empty
    int m_nCmdLineLen = 0;          // its length; 0 once its files are queued
    int m_bNewShell = 0;            // the system has the new shell

    BOOL InitInstance() override;
    int ExitInstance() override;
    bool OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
    BOOL OnIdle(LONG lCount) override;   // the framework's, timed (SlowTrace.h)
    // The print seam's notice only wakes the spool steps (the view's WindowProc): the command
    // state is redone when the queue's state changes (ViewNotices.cpp), not at every refill.
    BOOL IsIdleMessage(const MSG* pMsg) override;

    // The queue's pause, which the view's engine keeps: 0 while there is no view.
    int IsPaused() const;
    // The help file beside the executable, by full path.
    std::string GetHelpFilePath() const;
    // The command-line step of the idle pass: the files named there are queued, paused.
    void QueueCommandLine();

    // The view of the one document, or null before it exists and after it is gone.
    CMainView* GetMainView() const;

private:
    CCommandLineIdle m_commandLineIdle;
    void OnPauseContinue();
    void OnHelp();
    void OnAbout();
};

// 1 for the NT platform from major version 4 on and for the Windows 95/98 platform.
int DetectNewShell();

extern CPenrouteApp theApp;
