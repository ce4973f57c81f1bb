// Documents, views, form views and the single-document template.
#include "App.h"
#include <algorithm>

// CDocument --------------------------------------------------------------------------------

CDocument::~CDocument() {
    // Views may outlive the document; with the pointer cleared, ~CView does not call RemoveView on
    // a destroyed object.
    for (CView* pView : m_views) pView->m_pDocument = nullptr;
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    // The flag is cleared last, so changes made by DeleteContents do not leave the new document
    // marked as modified.
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    // Keep the object alive while its frames go: their views still use it.
    bool bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = false;
    // The frames are collected before any is destroyed, because destroying them removes views from
    // m_views during the walk. A frame with several views is listed once.
    std::vector<CFrameWnd*> frames;
    for (CView* pView : m_views) {
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
            frames.push_back(pFrame);
    }
    for (CFrameWnd* pFrame : frames) pFrame->DestroyWindow();
    DeleteContents();
    m_bAutoDelete = bAutoDelete;
    if (!m_bAutoDelete) return;
    // The template must forget the document before it is deleted, or the next OpenDocumentFile
    // would reuse a dangling pointer.
    if (auto* pSingle = dynamic_cast<CSingleDocTemplate*>(m_pDocTemplate))
        if (pSingle->m_pOnlyDoc == this) pSingle->m_pOnlyDoc = nullptr;
    delete this;
}

void CDocument::SetTitle(const std::string& title) {
    m_strTitle = title;
    for (CView* pView : m_views)
        if (CFrameWnd* pFrame = pView->GetParentFrame()) pFrame->OnUpdateFrameTitle();
}

void CDocument::AddView(CView* pView) {
    // Adding a view twice has no effect, so UpdateAllViews calls each view once.
    if (std::find(m_views.begin(), m_views.end(), pView) != m_views.end()) return;
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
    // The back pointer is cleared only if it still points here, so a view that has moved to
    // another document keeps that link.
    if (pView->m_pDocument == this) pView->m_pDocument = nullptr;
}

// The sender is skipped because it already shows its own change; a null sender updates every view.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint) {
    for (CView* pView : m_views)
        if (pView != pSender) pView->OnUpdate(pSender, lHint);
}

// CView ------------------------------------------------------------------------------------

CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const {
    // The search starts at the parent and returns the nearest CFrameWnd, or null if no ancestor is
    // one.
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h))) return pFrame;
    return nullptr;
}

BOOL CView::PreCreateWindow(CREATESTRUCTA& cs) {
    if (!cs.lpszClass) cs.lpszClass = "AfxView";
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL CView::Create(CWnd* pParent, UINT nID, CCreateContext* pContext) {
    // The context is lent only for the length of CreateEx: OnCreate reads it to join the document,
    // and it is cleared afterwards because it belongs to the caller.
    m_pCreateContext = pContext;
    BOOL ok = CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, pParent->m_hWnd,
                       (HMENU)(UINT_PTR)nID);
    m_pCreateContext = nullptr;
    // Set only after success, so a failed creation does not delete the object and the caller can
    // still use it.
    if (ok) m_bAutoDelete = true;
    return ok;
}

int CView::OnCreate(LPCREATESTRUCTA lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    if (m_pCreateContext && m_pCreateContext->m_pCurrentDoc) m_pCreateContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0); }

void CView::OnPaint() {
    PAINTSTRUCT ps;
    HDC hDC = BeginPaint(m_hWnd, &ps);
    OnDraw(hDC);
    EndPaint(m_hWnd, &ps);
}

void CView::PostNcDestroy() {
    // The window is gone by now, so nothing may touch the object after this line.
    if (m_bAutoDelete) delete this;
}

// CFormView --------------------------------------------------------------------------------

namespace {
INT_PTR CALLBACK PassiveFormProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
}

// Follows the same protocol as CView::Create, but the window comes from a dialog template. The ID
// and the sunken edge are therefore set afterwards, as the template does not supply them through
// this call.
BOOL CFormView::Create(CWnd* pParent, UINT nID, CCreateContext* pContext) {
    m_pCreateContext = pContext;
    HookNextCreate();
    HWND hWnd = CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate),
                                   pParent->m_hWnd, PassiveFormProc, 0);
    UnhookCreate();
    m_pCreateContext = nullptr;
    if (!hWnd) return FALSE;
    SetWindowLongPtrA(hWnd, GWLP_ID, (LONG_PTR)nID);
    LONG_PTR exStyle = GetWindowLongPtrA(hWnd, GWL_EXSTYLE);
    SetWindowLongPtrA(hWnd, GWL_EXSTYLE, exStyle | WS_EX_CLIENTEDGE);
    // A changed extended style shows only after SWP_FRAMECHANGED makes Windows recompute the
    // frame; position, size and order stay as they are.
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::ShowWindow(hWnd, SW_SHOWNA);
    m_bAutoDelete = true;
    return TRUE;
}

BOOL CFormView::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return dx.m_bFailed ? FALSE : TRUE;
}

void CFormView::OnInitialUpdate() {
    // The controls are filled before OnUpdate runs, so an override can rely on their contents.
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

// Only key messages meant for the form or its children go to IsDialogMessageA, which gives a
// modeless form its Tab and arrow key navigation.
BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    if (pMsg->hwnd != m_hWnd && !IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
    return IsDialogMessageA(m_hWnd, pMsg);
}

LRESULT CFormView::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_INITDIALOG) return FALSE;   // the frame gives the focus when it is shown
    LRESULT result = 0;
    if (AfxCtlColor(nMsg, wParam, &result)) return result;
    return CView::WindowProc(nMsg, wParam, lParam);
}

// Templates --------------------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT nIDResource, std::function<CDocument*()> newDoc,
                           std::function<CFrameWnd*()> newFrame, std::function<CView*()> newView)
    : m_nIDResource(nIDResource), m_pNewDoc(std::move(newDoc)), m_pNewFrame(std::move(newFrame)),
      m_pNewView(std::move(newView)) {}

CDocTemplate::~CDocTemplate() = default;

// Picks one field from a string divided by line breaks. For "Demo\nNote\nNotes", index 1 gives
// "Note" and index 3 gives an empty string.
std::string CDocTemplate::GetDocString(int nIndex) const {
    std::string all = AfxLoadString(m_nIDResource);
    size_t start = 0;
    for (int i = 0; i < nIndex; ++i) {
        size_t nl = all.find('\n', start);
        if (nl == std::string::npos) return std::string();
        start = nl + 1;
    }
    size_t end = all.find('\n', start);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

CDocument* CDocTemplate::CreateNewDocument() {
    CDocument* pDoc = m_pNewDoc ? m_pNewDoc() : nullptr;
    if (pDoc) pDoc->m_pDocTemplate = this;
    return pDoc;
}

// The context lives on this stack frame, so the windows may use it only while LoadFrame runs.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc) {
    CCreateContext context;
    context.m_pNewView = m_pNewView;
    context.m_pCurrentDoc = pDoc;
    context.m_pTemplate = this;
    CFrameWnd* pFrame = m_pNewFrame ? m_pNewFrame() : nullptr;
    if (!pFrame) return nullptr;
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW, nullptr, &context)) {
        delete pFrame;
        return nullptr;
    }
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

CSingleDocTemplate::~CSingleDocTemplate() {
    // The document normally goes with its frame; one left over (no window) goes here.
    if (m_pOnlyDoc && m_pOnlyDoc->GetViews().empty()) delete m_pOnlyDoc;
}

// Only new documents are made here; any path is refused with null. An existing document is emptied
// and reused with its frame, provided SaveModified agrees. Otherwise document, frame and first
// contents are made in that order.
CDocument* CSingleDocTemplate::OpenDocumentFile(const char* pszPath) {
    if (pszPath) return nullptr;
    if (m_pOnlyDoc) {
        if (!m_pOnlyDoc->SaveModified() || !m_pOnlyDoc->OnNewDocument()) return nullptr;
        return m_pOnlyDoc;
    }
    CDocument* pDoc = CreateNewDocument();
    if (!pDoc) return nullptr;
    m_pOnlyDoc = pDoc;
    CFrameWnd* pFrame = CreateNewFrame(pDoc);
    if (!pFrame) {
        m_pOnlyDoc = nullptr;
        delete pDoc;
        return nullptr;
    }
    // The contents are set up after the frame exists but before InitialUpdateFrame, so the views
    // first draw a document that is ready.
    if (!pDoc->OnNewDocument()) {
        pFrame->DestroyWindow();
        m_pOnlyDoc = nullptr;
        delete pDoc;
        return nullptr;
    }
    CWinApp* pApp = AfxGetApp();
    // The first frame becomes the main window before its initial update, so code run by that
    // update already finds it through AfxGetMainWnd.
    if (pApp && !pApp->m_pMainWnd) pApp->m_pMainWnd = pFrame;
    InitialUpdateFrame(pFrame, pDoc, TRUE);
    return pDoc;
}
