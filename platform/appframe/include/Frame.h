// The frame window with its control bars.
//
// Classes in this file:
//   CControlBar - a bar docked at the top or bottom of the frame, shown or hidden by command
//   CToolBar    - buttons from a bitmap strip, tooltips and fly-by prompts from the strings
//   CStatusBar  - the prompt pane (and optional indicator panes)
//   CFrameWnd   - the main window: menu, accelerators, bars, the view, command routing,
//                 the layout pass and the close path
//
// Command routing from the frame: the active view, its document, the frame, the application;
// the first target that claims the id wins (Wnd.h). A command is executed only when its update
// pass leaves it enabled, so a grey command can't be reached through its accelerator either.
// The frame's own commands: 59392 toolbar and 59393 status bar (show/hide, checked while
// visible). A command's string holds its status prompt before "\n" and its tooltip after it;
// the prompt pane shows string 57345 ("Ready") when nothing is prompted.
//
// Command state is refreshed in the application's idle pass (toolbar buttons) and when a menu
// pop-up opens (its items).
#pragma once
#include "DocView.h"
#include <commctrl.h>
#include <string>
#include <vector>

// Ids the framework knows (macros, so that a program's resource header may repeat them).
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393
#define AFX_IDS_APP_TITLE 57344
#define AFX_IDS_IDLEMESSAGE 57345
#define ID_FILE_OPEN 57601
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_PANE_FIRST 0xE900

class CFrameWnd;

class CControlBar : public CWnd {
public:
    // Refreshes the state of the bar's items through the frame's routing.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget) {}
    // Height the bar needs at a given frame client width.
    virtual int CalcHeight(int nClientWidth);
    bool m_bTop = true;   // docked at the top, else at the bottom
};

class CToolBar : public CControlBar {
public:
    // A flat toolbar at the top with tooltips; dwStyle adds to WS_CHILD | WS_VISIBLE.
    BOOL Create(CWnd* pParent, DWORD dwStyle = 0, UINT nID = AFX_IDW_TOOLBAR);
    // The bitmap strip nIDBitmap of images cx by cy (the default 16 by 15).
    BOOL LoadBitmap(UINT nIDBitmap, int nImages, int cx = 16, int cy = 15);
    // The slots: command ids, 0 for a separator; image i goes to the i-th non-separator.
    BOOL SetButtons(const UINT* pIDs, int nCount);
    // Makes a slot a check button (TBSTYLE_CHECK).
    void SetButtonCheckStyle(int nIndex);
    UINT GetItemID(int nIndex) const;
    int GetCount() const { return (int)m_ids.size(); }

    void OnUpdateCmdUI(CFrameWnd* pTarget) override;
    int CalcHeight(int nClientWidth) override;
    // Tooltip texts and the hot button's fly-by prompt.
    BOOL HandleNotify(NMHDR* pHdr, LRESULT* pResult, CFrameWnd* pFrame);

private:
    std::vector<UINT> m_ids;
    int m_nImages = 0;
    std::string m_strTip;   // lives while the tooltip shows it
};

class CStatusBar : public CControlBar {
public:
    CStatusBar() { m_bTop = false; }
    BOOL Create(CWnd* pParent, DWORD dwStyle = 0, UINT nID = AFX_IDW_STATUS_BAR);
    // The panes: ids of indicator strings; 0 for the prompt pane (the first, stretching).
    BOOL SetIndicators(const UINT* pIDs, int nCount);
    BOOL SetPaneText(int nIndex, const std::string& text);
    std::string GetPaneText(int nIndex) const;
    int CalcHeight(int nClientWidth) override;
    // Room for this many lines of text: the panes' texts are then wrapped at word breaks, so a
    // prompt longer than a narrow window is shown whole.
    void SetTextLines(int nLines);
    // Where pane nIndex draws its text (client coordinates).
    static RECT TextRectOf(const RECT& pane);
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<UINT> m_ids;
    int m_nTextLines = 1;
    void LayoutPanes();
    void PaintWrapped();
    friend class CFrameWnd;
};

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Makes the frame from resource nIDResource: menu, accelerators and icon of that id and the
    // title from string nIDResource (first "\n"-part) or the application title.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                           CWnd* pParent = nullptr, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pView);
    CDocument* GetActiveDocument() const;

    // The layout pass: bars at the top and bottom, the view in the rest. Runs at creation,
    // when the frame is sized and when a bar is shown or hidden.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay = FALSE);
    // Registers a bar for layout, updates and the show/hide commands (Create does it).
    void AddControlBar(CControlBar* pBar);
    CControlBar* GetControlBar(UINT nID) const;

    // Routing along view -> document -> frame -> application. pCmdUI null: execute.
    virtual bool RouteCommand(UINT nID, CCmdUI* pCmdUI);
    // Update pass for one command: true when enabled (claimed and not disabled).
    bool IsCommandEnabled(UINT nID);
    // Shows the status prompt of command nID (the text before "\n"); 0 shows "Ready".
    void SetMessageText(UINT nID);
    void SetMessageText(const std::string& text);
    // Idle refresh of the bars (called by the application's idle pass).
    void OnIdleUpdateCmdUI();
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void OnUpdateFrameTitle();

    HACCEL m_hAccelTable = nullptr;

    bool OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCTA lpcs) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnClose() override;
    void OnDestroy() override;
    void PostNcDestroy() override;   // deletes the object; ends the loop for the main window
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // Makes the view of the context (base OnCreate calls it); FALSE fails creation.
    virtual BOOL OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext* pContext);
    UINT m_nIDResource = 0;
    std::string m_strTitle;
    bool m_bAutoDelete = false;      // set when LoadFrame succeeds (a failed one: the caller
                                     // deletes the object)
    CView* m_pViewActive = nullptr;
    std::vector<CControlBar*> m_bars;
    UINT m_nPromptID = 0;        // command being prompted, 0 none
    bool m_bMenuOpen = false;
    void InitMenuPopup(HMENU hMenu);
};
