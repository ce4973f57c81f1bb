// Documents, views and the template that makes them.
//
// Classes in this file:
//   CDocument          - data and commands of the program, owns no window
//   CView              - a child window of the frame that shows a document
//   CFormView          - a view made from a dialog template (a child dialog), with data exchange
//   CCreateContext     - what the frame needs to make its view
//   CDocTemplate       - binds a resource id to the document, frame and view classes
//   CSingleDocTemplate - one document and one frame at a time
//
// Making a new document (CSingleDocTemplate::OpenDocumentFile(nullptr)): the document object,
// then the frame from the resource id (its menu, accelerators, icon and title; the frame's
// OnCreate makes the view), then the document's OnNewDocument, then the frame's initial update
// (every view's OnInitialUpdate, the view made active, the layout, the window shown).
//
// Closing (the frame's WM_CLOSE): SaveModified may veto; then OnCloseDocument, whose base
// destroys the frame (frame, then views get WM_DESTROY, while the document still exists) and
// then deletes the document. Views delete themselves when their window is gone; the frame does
// the same, and the end of the main frame ends the message loop.
#pragma once
#include "Dialog.h"
#include <functional>
#include <string>
#include <vector>

class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;

    // Base: DeleteContents, the modified flag cleared; TRUE.
    virtual BOOL OnNewDocument();
    // Asked before the document's frame closes: TRUE allows closing. Base: TRUE.
    virtual BOOL SaveModified() { return TRUE; }
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame) { return SaveModified(); }
    // Base: destroys the frames of the views, DeleteContents, deletes the document when
    // m_bAutoDelete. Nothing of the object may be used after the base call.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}

    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const std::string& title);
    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified ? TRUE : FALSE; }

    CView* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    const std::vector<CView*>& GetViews() const { return m_views; }
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    bool m_bAutoDelete = true;

protected:
    friend class CDocTemplate;
    std::string m_strTitle;
    BOOL m_bModified = FALSE;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;
};

struct CCreateContext {
    std::function<CView*()> m_pNewView;   // makes the view object (not its window)
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pTemplate = nullptr;
};

class CView : public CWnd {
public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    // Makes the window as child nID of pParent; views get a sunken client edge.
    virtual BOOL Create(CWnd* pParent, UINT nID, CCreateContext* pContext);
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // Base: OnUpdate(nullptr, 0).
    virtual void OnInitialUpdate();
    // Base: Invalidate().
    virtual void OnUpdate(CView* pSender, LPARAM lHint) { Invalidate(); }
    // Called by OnPaint of a plain view with the paint device context.
    virtual void OnDraw(HDC hDC) {}

    // Joins the document of the creation context (pContext may be null).
    int OnCreate(LPCREATESTRUCTA lpcs) override;
    void OnPaint() override;
    void PostNcDestroy() override;   // deletes the object once Create has succeeded

protected:
    friend class CDocument;
    bool m_bAutoDelete = false;     // set when Create succeeds; a failed Create leaves it
                                    // to the caller to delete the object
    CDocument* m_pDocument = nullptr;
    CCreateContext* m_pCreateContext = nullptr;  // only during Create
};

class CFormView : public CView {
public:
    explicit CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

    // Makes the child dialog of the template, at the template's size.
    BOOL Create(CWnd* pParent, UINT nID, CCreateContext* pContext) override;
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX) {}
    // Base: UpdateData(FALSE), then CView's.
    void OnInitialUpdate() override;
    // Dialog keys (Tab, arrows) for the controls of the form.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;

protected:
    UINT m_nIDTemplate;
};

class CDocTemplate : public CCmdTarget {
public:
    CDocTemplate(UINT nIDResource, std::function<CDocument*()> newDoc,
                 std::function<CFrameWnd*()> newFrame, std::function<CView*()> newView);
    ~CDocTemplate() override;

    UINT GetResourceID() const { return m_nIDResource; }
    // Substring i (0-based, "\n"-separated) of the template string (string nIDResource).
    std::string GetDocString(int nIndex) const;
    virtual CDocument* OpenDocumentFile(const char* pszPath) = 0;

    CDocument* CreateNewDocument();
    CFrameWnd* CreateNewFrame(CDocument* pDoc);
    void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);

protected:
    UINT m_nIDResource;
    std::string m_strDocStrings;
    std::function<CDocument*()> m_pNewDoc;
    std::function<CFrameWnd*()> m_pNewFrame;
    std::function<CView*()> m_pNewView;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    template <class TDoc, class TFrame, class TView>
    static CSingleDocTemplate* Make(UINT nIDResource) {
        return new CSingleDocTemplate(nIDResource, [] { return new TDoc; },
                                      [] { return new TFrame; }, [] { return new TView; });
    }
    ~CSingleDocTemplate() override;
    // Only a new, empty document (pszPath null) is supported; null when a step failed.
    CDocument* OpenDocumentFile(const char* pszPath) override;
    CDocument* GetDocument() const { return m_pOnlyDoc; }

private:
    friend class CDocument;
    CDocument* m_pOnlyDoc = nullptr;
};
