// The view of Penroute: the form with the plotter list, the file being sent with its progress
// bar and the queue. It owns the queue and the spool engine's state.
#pragma once
#include "AppFrame.h"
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
    std::vector<std::string> m_arrDrivers;   // driver of each plotter-list entry
    std::string m_strDriver, m_strDevice, m_strPort;   // the selected plotter
    std::vector<std::string> m_arrDirs;  // the queue's directory table
    int m_bSpooling = 0;                 // a print job is open
    std::string m_strPath;               // full path of the file being sent
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    int m_nSize = 0, m_nRemaining = 0;   // its size and the bytes not yet sent
    HANDLE m_hPrinter = nullptr;
    char* m_pBuffer = nullptr;           // the transfer buffer while a job is open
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
    int RefreshDeviceList();
    void OnDeviceSelected();

    // The queue.
    int HasSelection() const;
    void DeleteSelected();
    void UpdateQueueState();
    int SpoolStep(int bStop);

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

private:
    bool m_bComReady = false;
    int m_bScanSuspended = 0;   // the timer was stopped around a dialog and is to run again
    void DrawProgress(HDC hDC);
};
