/*
 * Builds the frame window and its view, keeps them sized and decides who gets focus, commands and
 * accelerator keys. LoadFrame gathers the resources and calls Create; WM_CREATE then runs
 * OnCreate, which makes the view from the CCreateContext and lays it out before Create returns.
 * InitialUpdateFrame comes after that, to let the views prepare and to show the frame.
 * m_pViewActive ties the two classes together: painting, focus and command routing in the frame
 * depend on it. Both classes delete themselves in PostNcDestroy, so their objects must come from
 * new.
 */
#include "AfxFrameWnd.h"

#include "AfxDC.h"
#include "AfxThread.h"
#include "AfxWndMacros.h"

// The frame can be created from its run-time class; CView is abstract (OnDraw is pure), so it gets
// type information only.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CView, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {

// Registers the window class that frames and views share when their creator names none.
BOOL RegisterFrameOrViewClass()
{
    WNDCLASSA wc = {};
    // The two redraw styles repaint the whole window on a size change, which suits content drawn
    // relative to the window size.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &CWnd::AfxWndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    // Windows expects a system colour index plus one here, so that index 0 differs from a null
    // brush.
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = AFX_WNDFRAMEORVIEW;
    return AfxRegisterClass(&wc);
}

}  // namespace

// Climbs the window chain, not a C++ one, and passes over windows that have no permanent CWnd.
// ::GetParent also yields the owner of a popup, so a dialog finds the frame that owns it. Null for
// an object without a window.
CFrameWnd* CWnd::GetParentFrame() const
{
    if (!AfxLaunder(this) || !m_hWnd)
        return nullptr;
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(pWnd);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (!AfxLaunder(this) || !m_hWnd)
        return nullptr;
    // A frame counts as its own starting point, so a frame with no frame above it returns itself.
    CFrameWnd* pFrame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)this : GetParentFrame();
    while (pFrame) {
        CFrameWnd* pUp = pFrame->GetParentFrame();
        if (!pUp)
            break;
        pFrame = pUp;
    }
    return pFrame;
}

// --- CFrameWnd -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_CLOSE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    if (m_hMenuDefault)
        ::DestroyMenu(m_hMenuDefault);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // Only a missing class name is filled in; a caller's own class must already be registered.
    if (!cs.lpszClass) {
        if (!RegisterFrameOrViewClass())
            return FALSE;
        cs.lpszClass = AFX_WNDFRAMEORVIEW;
    }
    return TRUE;
}

// A FALSE return may mean that the frame has already deleted itself, so the caller must not touch
// the object afterwards.
BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        HINSTANCE hInst = AfxFindResourceHandle(lpszMenuName, (LPCSTR)RT_MENU);
        hMenu = ::LoadMenuA(hInst, lpszMenuName);
        if (!hMenu) {
            AfxLog("[CFrameWnd::Create] menu not found");
            // No window exists yet to trigger the self-deletion, so it is called by hand; members
            // are off limits from here on.
            PostNcDestroy();
            return FALSE;
        }
        m_hMenuDefault = hMenu;
    }
    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // rectDefault is a marker rather than a real rectangle: position and size all go out as
    // CW_USEDEFAULT.
    if (CRect(rect) == rectDefault) {
        x = y = cx = cy = CW_USEDEFAULT;
    }
    // OnCreate runs inside this call and receives pContext as lpCreateParams, so the context has
    // to live only until it returns.
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy, pParentWnd->GetSafeHwnd(), hMenu,
                  (LPVOID)pContext)) {
        AfxLog("[CFrameWnd::Create] window creation failed");
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCSTR lpszResourceName)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, (LPCSTR)RT_ACCELERATOR);
    // A failed load replaces an earlier table with null, which turns accelerators off in
    // PreTranslateMessage.
    m_hAccelTable = ::LoadAcceleratorsA(hInst, lpszResourceName);
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    CString strTitle;
    strTitle.LoadString(nIDResource);
    LPCSTR lpszResource = MAKEINTRESOURCEA(nIDResource);
    HINSTANCE hInstMenu = AfxFindResourceHandle(lpszResource, (LPCSTR)RT_MENU);
    // Create fails on a menu it cannot load, so the menu is looked up first and a frame without
    // one passes null.
    BOOL bHasMenu = ::FindResourceA(hInstMenu, lpszResource, (LPCSTR)RT_MENU) != nullptr;
    // The result is ignored: accelerators are optional.
    LoadAccelTable(lpszResource);
    // FWS_ADDTOTITLE is a framework flag and is masked out so that it does not reach the system as
    // a window style.
    if (!Create(nullptr, strTitle, dwDefaultStyle & ~FWS_ADDTOTITLE, rectDefault, pParentWnd,
                bHasMenu ? lpszResource : nullptr, 0, pContext))
        return FALSE;
    HINSTANCE hInstIcon = AfxFindResourceHandle(lpszResource, (LPCSTR)RT_GROUP_ICON);
    if (HICON hIcon = ::LoadIconA(hInstIcon, lpszResource)) {
        // One icon serves as both the large and the small one; this needs the window, hence its
        // place after Create.
        SetIcon(hIcon, TRUE);
        SetIcon(hIcon, FALSE);
    }
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CCreateContext* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    // Returning -1 from WM_CREATE makes the system destroy the window, so a frame whose view fails
    // is not created either.
    if (!OnCreateClient(lpCreateStruct, pContext))
        return -1;
    // CreateView makes the view with an empty rectangle; this gives it its first real size.
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTA, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    // The object is of no use unless it is a CWnd; deleting a null pointer is harmless, so one
    // branch covers both cases.
    if (!pObject || !pObject->IsKindOf(RUNTIME_CLASS(CWnd))) {
        AfxLog("[CFrameWnd::CreateView] cannot create a view of class %s", pContext->m_pNewViewClass->m_lpszClassName);
        delete pObject;
        return nullptr;
    }
    CWnd* pView = static_cast<CWnd*>(pObject);
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID, pContext)) {
        AfxLog("[CFrameWnd::CreateView] view window creation failed");
        return nullptr;  // the view deleted itself in PostNcDestroy
    }
    // The first view becomes active without an OnActivateView call; later ones do not displace it.
    if (pView->IsKindOf(RUNTIME_CLASS(CView)) && !m_pViewActive)
        m_pViewActive = static_cast<CView*>(pView);
    return pView;
}

void CFrameWnd::InitialUpdateFrame(void*, BOOL bMakeVisible)
{
    // Sent before the frame is shown, so views have run OnInitialUpdate by the time they become
    // visible.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    // Covers a pane that was not made by CreateView, for instance by an override of
    // OnCreateClient.
    if (!m_pViewActive) {
        CWnd* pPane = FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
        if (pPane && pPane->IsKindOf(RUNTIME_CLASS(CView)))
            SetActiveView(static_cast<CView*>(pPane));
    }
    if (bMakeVisible)
        ActivateFrame();
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // While the old view is told, no view is active; the new one is set before its own notice,
    // because that may move the focus and the frame's focus handler reads m_pViewActive.
    m_pViewActive = nullptr;
    if (bNotify && pViewOld)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (bNotify && pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    if (!hPane)
        return;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // Only a visible status line takes space: with an 800 by 600 client area and a bar 22 high,
    // the pane gets 800 by 578. The bar itself is not moved here.
    if (HWND hStatus = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR)) {
        if (::IsWindowVisible(hStatus)) {
            RECT rcStatus;
            ::GetWindowRect(hStatus, &rcStatus);
            rc.bottom -= rcStatus.bottom - rcStatus.top;
        }
    }
    ::SetWindowPos(hPane, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1)
        nCmdShow = ::IsWindowVisible(m_hWnd) ? SW_SHOWNORMAL : SW_SHOW;
    // SW_SHOW would leave a minimized window minimized, so it is changed to SW_RESTORE.
    if (::IsIconic(m_hWnd) && nCmdShow == SW_SHOW)
        nCmdShow = SW_RESTORE;
    ::ShowWindow(m_hWnd, nCmdShow);
    ::BringWindowToTop(m_hWnd);
}

void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    HWND hStatus = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR);
    if (!hStatus)
        return;
    char szClass[32] = {};
    ::GetClassNameA(hStatus, szClass, sizeof(szClass));
    // A real status bar control takes its text by part, here part 0; another kind of child simply
    // gets it as window text. Null text clears the line in both cases.
    if (lstrcmpiA(szClass, STATUSCLASSNAMEA) == 0)
        ::SendMessageA(hStatus, SB_SETTEXTA, 0, (LPARAM)(lpszText ? lpszText : ""));
    else
        ::SetWindowTextA(hStatus, lpszText ? lpszText : "");
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString strText;
    strText.LoadString(nID);
    SetMessageText(strText);
}

// Text in lParam wins over a string id in wParam; with both zero the line keeps its text.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    if (lParam)
        SetMessageText((LPCSTR)lParam);
    else if (wParam)
        SetMessageText((UINT)wParam);
    return 0;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // The active view first, then the frame, then the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinThread* pApp = AfxGetThread();
    if (pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Accelerators are translated against the frame's window, so their commands arrive here even
    // when the view has the focus. A nonzero result means the key is used up.
    if (m_hAccelTable && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized frame has no useful client area, so the view keeps its last size.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The frame hands the keyboard on to its view, for instance when it is activated again.
    if (m_pViewActive && m_pViewActive->m_hWnd)
        ::SetFocus(m_pViewActive->m_hWnd);
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnClose()
{
    DestroyWindow();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // A view over the whole client area paints it all.
    if (m_pViewActive && ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}

// --- CView ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

BOOL CView::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!cs.lpszClass) {
        if (!RegisterFrameOrViewClass())
            return FALSE;
        cs.lpszClass = AFX_WNDFRAMEORVIEW;
    }
    // Keeps the view from painting over siblings that overlap it, such as the status line.
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

void CView::OnPaint()
{
    // The CPaintDC validates the update region, without which WM_PAINT would keep coming;
    // OnPrepareDC goes first so that its mapping settings apply to OnDraw.
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, void*) {}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    // The hint arguments are ignored: the whole view is repainted, background included. Override
    // to repaint less.
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    // Focus already in the view or one of its children stays put, so clicking an edit control
    // inside the view does not lose it.
    if (bActivate && pActivateView == this && ::GetFocus() != m_hWnd && !::IsChild(m_hWnd, ::GetFocus()))
        ::SetFocus(m_hWnd);
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // A refusal to activate is respected, and the active view stays as it was.
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetActiveView(this);
    return nResult;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

// Tries only the view's own handlers. The frame calls this first and then continues itself, so
// passing the command back to the frame from here would recurse.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::PostNcDestroy()
{
    delete this;
}
