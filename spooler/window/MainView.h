// The view of Penroute: the form with the plotter list, the file being sent with its progress
// bar and the queue. It owns the spool engine with its seams and the intake; what the user sees
// of them goes through CViewNotices, the engine's steps through CSpoolIdle.
#pragma once
#include <deque>
#include "AppFrame.h"
#include "FolderWatch.h"
#include "ListBoxQueue.h"
#include "PlotterList.h"
#include "QueueIntake.h"
#include "ShellIntake.h"
#include "SpoolEngine.h"
#include "SpoolIdle.h"
#include "ViewNotices.h"
#include "WinSeams.h"
#include <string>
#include <vector>

class CPenrouteDoc;

class CMainView : public CFormView {
public:
    CMainView();
    ~CMainView() override;

    int m_bRectsReady = 0;               // the first paint has computed m_rcProgress
    RECT m_rcNatural{};                  // client rectangle at creation: template 102 in pixels
    RECT m_rcProgress{};                 // the progress bar, view client coordinates
    std::vector<SPlotter> m_arrDrivers;  // each plotter-list entry: driver, device and port
    UINT_PTR m_nTimer = 0;               // the source-directory timer, 0 when not running
    CStatic m_wndProgress;               // 1018
    CComboBox m_wndPlotter;              // 1011
    CListBox m_wndQueue;                 // 1009
    std::string m_strFileName;           // shown in 1019
    std::string m_strPaused;             // shown in 1020

    CPenrouteDoc* GetDocument() const;
    CSpoolEngine& Engine() { return m_engine; }

    // What CViewNotices shows: the pause indicator (string 1020 while paused, else empty), the
    // current file, the progress bar.
    void ShowPaused(int bPaused);
    void ShowFileName(const std::string& name);
    void InvalidateProgress(int bErase);
    void StartScanTimer();
    void StopScanTimer();
    int IsScanTimerRunning() const { return m_nTimer != 0 ? 1 : 0; }

    // The selected plotter (the engine's), kept in the profile between runs.
    void LoadDefaultDevice();
    void SaveDefaultDevice();
    // Rebuilds the plotter list from the system's; 1 when the selection is still offered.
    int RefreshDeviceList();
    void OnDeviceSelected();

    // The intake's roads (MainViewIntake.cpp): every road ends in the intake's AddFile.
    void QueueCommandLine(const std::string& tail);
    // The watched folder's files, when it is on and the queue is not paused: the first settled
    // one is queued at once, the others by the idle pass (QueueNextScanned), one a pass.
    void ScanSourceDirectory();
    int QueueNextScanned();   // 1 while more wait
    void OnFileOpen();
    int HasSelection() const;

    void DoDataExchange(CDataExchange* pDX) override;
    int OnCreate(LPCREATESTRUCTA lpcs) override;
    void OnDestroy() override;
    void OnDraw(HDC hDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDropFiles(HDROP hDrop) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override { Default(); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The document's hints (ViewHints.h).
    void OnUpdate(CView* pSender, LPARAM lHint) override;
    bool OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;

private:
    CSpoolIdle m_spoolIdle{this};
    CScanIdle m_scanIdle{this};
    std::deque<std::string> m_scanPending;   // settled files of the last scan, not queued yet
    std::string m_strScanFolder;             // the folder they are in
    int m_bScanSuspended = 0;   // the timer was stopped around a dialog and is to run again
    int m_bQueueHook = 0;       // files may be queued by WM_COPYDATA (tests, demonstration)
    CListBoxQueue m_queue{&m_wndQueue};
    CViewNotices m_notices{this};
    CWinspoolPrinter m_printer;
    CWin32Files m_files;
    CFolderWatch m_folderWatch;   // what the last scan saw, sent files that stay, shortcuts
    CSpoolEngine m_engine;
    CShellIntake m_shell;
    CQueueIntake m_intake;
    int m_bScanning = 0;        // a scan runs: a beep or a message box may pump messages

    int m_nPaintedRight = 0;    // the bar's right edge as last invalidated
    void DrawProgress(HDC hDC);
    int ProgressRight() const;
    void TakeOptions();         // the document's options and log failure, into the engine
    void WriteLog(const std::string& text) { m_notices.WriteLog(text); }
    // The test hook (MainViewHook.cpp).
    int QueueFromCopyData(const COPYDATASTRUCT* pData);
    int DropFromCopyData(const COPYDATASTRUCT* pData);
};

// The test hook's WM_COPYDATA tag: the data is a full path in the ANSI code page.
const ULONG_PTR kQueueCopyDataTag = 0x51545250;   // "PRTQ"
// And with the hook on, this message answers the bytes of the open job sent so far (-1: none).
const UINT kQueryBytesSent = WM_APP + 0x101;
// Its tag for a drop: the data is a DROPFILES structure with its paths.
const ULONG_PTR kDropCopyDataTag = 0x44545250;   // "PRTD"
// And this one answers the number of critical-stop beeps given so far.
const UINT kQueryBeepsMessage = WM_APP + 0x42;
