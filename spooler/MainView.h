// The view of Penroute: the form with the plotter list, the file being sent with its progress
// bar and the queue. It owns the queue (its list control) and the spool engine, and serves the
// engine as its host: list, texts, log, pause, plotter, progress.
#pragma once
#include "AppFrame.h"
#include "FolderWatch.h"
#include "IntakeFiles.h"
#include "PlotterList.h"
#include "QueueIntake.h"
#include "SpoolEngine.h"
#include "WinSeams.h"
#include <string>
#include <vector>

class CPenrouteDoc;
class CMainView;

// The spool engine's steps in the idle pass: steps follow each other for up to a slice of time
// before the loop looks for messages again. Looking costs a round trip to the window system,
// which would otherwise cost more than a chunk; the window still answers within the slice.
class CSpoolIdle : public CIdleClient {
public:
    explicit CSpoolIdle(CMainView* pView) : m_pView(pView) {}
    BOOL OnIdle(LONG lCount) override;
    static const int kSliceMs = 2;

private:
    CMainView* m_pView;
};

class CMainView : public CFormView, private CSpoolHost, private CIntakeHost {
public:
    CMainView();
    ~CMainView() override;

    int m_bRectsReady = 0;               // the first paint has computed m_rcProgress
    RECT m_rcNatural{};                  // client rectangle at creation: template 102 in pixels
    RECT m_rcProgress{};                 // the progress bar, view client coordinates
    std::vector<SPlotter> m_arrDrivers;  // each plotter-list entry: driver, device and port
    std::string m_strDriver, m_strDevice, m_strPort;   // the selected plotter
    UINT_PTR m_nTimer = 0;               // the source-directory timer, 0 when not running
    CStatic m_wndProgress;               // 1018
    CComboBox m_wndPlotter;              // 1011
    CListBox m_wndQueue;                 // 1009
    std::string m_strFileName;           // shown in 1019
    std::string m_strPaused;             // shown in 1020

    CPenrouteDoc* GetDocument() const;

    // Pause indicator: string 1020 while paused, else empty; pushed to the form.
    void ShowPaused(int bPaused);
    void StartScanTimer();
    void StopScanTimer();
    int IsScanTimerRunning() const { return m_nTimer != 0 ? 1 : 0; }

    // The selected plotter, kept in the profile between runs.
    void LoadDefaultDevice();
    void SaveDefaultDevice();
    // Rebuilds the plotter list from the system's; 1 when the selection is still offered.
    int RefreshDeviceList();
    void OnDeviceSelected();

    // The queue and the engine (SpoolEngine.h).
    void AppendToQueue(const std::string& directory, const std::string& name) override {
        m_engine.AppendToQueue(directory, name);
    }
    // The intake (QueueIntake.h, MainViewIntake.cpp): every road ends in AddFile.
    int AddFile(const std::string& directory, const std::string& name) {
        return m_intake.AddFile(directory, name);
    }
    // The command line's file names, each queued in order.
    void QueueCommandLine(const std::string& tail);
    // The watched folder's files, when it is on and the queue is not paused.
    void ScanSourceDirectory();
    // The Open command (57601).
    void OnFileOpen();
    int HasSelection() const;
    void DeleteSelected() { m_engine.DeleteSelected(); }
    void UpdateQueueState() { m_engine.UpdateQueueState(); }
    int SpoolStep(int bStop) { return m_engine.SpoolStep(bStop); }
    const CSpoolEngine& Engine() const { return m_engine; }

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
    bool m_bComReady = false;
    CSpoolIdle m_spoolIdle{this};
    int m_bScanSuspended = 0;   // the timer was stopped around a dialog and is to run again
    int m_bQueueHook = 0;       // files may be queued by WM_COPYDATA (tests, demonstration)
    CWinspoolPrinter m_printer;
    CIntakeFiles m_files;   // deletes a scanned shortcut with its sent target
    CSpoolEngine m_engine;
    CQueueIntake m_intake;
    CFolderWatch m_folderWatch;   // what the last scan saw, and sent files that stay
    int m_bScanning = 0;        // a scan runs: a beep or a message box may pump messages
    int m_nBeeps = 0;           // critical-stop beeps given, for the test hook

    int m_nPaintedRight = 0;    // the bar's right edge as last invalidated
    void DrawProgress(HDC hDC);
    int ProgressRight() const;
    int QueueFromCopyData(const COPYDATASTRUCT* pData);
    int DropFromCopyData(const COPYDATASTRUCT* pData);
    void WriteLog(const std::string& text) override;

    // CSpoolHost.
    int GetQueueCount() override;
    int GetQueueText(int nIndex, std::string* pText) override;
    int GetQueueData(int nIndex, size_t* pData) override;
    int AddQueueEntry(const std::string& name) override;
    int SetQueueData(int nIndex, size_t data) override;
    void DeleteQueueEntry(int nIndex) override;
    void ResetQueue() override;
    int IsQueueEntrySelected(int nIndex) override;
    void ShowFileName(const std::string& name) override;
    void SetQueueModified(int bModified) override;
    int IsPaused() override;
    void RequestPause() override;
    int IsLogging() override;
    int DeleteAfterSpooling() override;
    int PauseAfterEachFile() override;
    int TakeLogFailure() override;
    int LoadText(UINT nID, std::string* pText) override;
    void ShowMessage(const std::string& text) override;
    int Confirm(UINT nID) override;
    void GetPlotter(std::string* pDriver, std::string* pDevice, std::string* pPort) override;
    int CheckPlotter() override { return RefreshDeviceList(); }
    void InvalidateProgress(int bErase) override;
    int KeepSentFile(const std::string& path, const SFileStamp& stamp) override {
        return m_folderWatch.Keep(path, stamp);
    }

    // CIntakeHost.
    int ResolveShortcut(const std::string& path, int bNoUI, std::string* pTarget) override;
    DWORD GetPathAttributes(const std::string& path) override;
    std::string GetShortPath(const std::string& path) override;
    int AcceptsAnyFile() override;
    void Beep() override;
    void NoteScannedShortcut(const std::string& target, const std::string& shortcut) override {
        m_files.NoteShortcut(target, shortcut);
    }
};

// The test hook's WM_COPYDATA tag: the data is a full path in the ANSI code page.
const ULONG_PTR kQueueCopyDataTag = 0x51545250;   // "PRTQ"
// And with the hook on, this message answers the bytes of the open job sent so far (-1: none).
const UINT kQueryBytesSent = WM_APP + 0x101;
// Its tag for a drop: the data is a DROPFILES structure with its paths.
const ULONG_PTR kDropCopyDataTag = 0x44545250;   // "PRTD"
// And this one answers the number of critical-stop beeps given so far.
const UINT kQueryBeepsMessage = WM_APP + 0x42;
