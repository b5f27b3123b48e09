/*
 * Builds the container and the list at the first initial update, then keeps them fitted to the
 * view and passes the focus on to the list. PreCreateWindow takes the list's styles from the
 * view's own window style, and m_bInitialized holds back size and focus messages that arrive
 * before the children exist.
 */
#include "ODListView.h"

#include "LogFile.h"

IMPLEMENT_DYNCREATE(CODListView, CView)

BEGIN_MESSAGE_MAP(CODListView, CView)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODListView::CODListView() : m_dwListStyle(0), m_bInitialized(FALSE)
{
}

CODListView::~CODListView()
{
    // The list is a child of the container, so it is destroyed before its parent.
    if (m_list.GetSafeHwnd())
        m_list.DestroyWindow();
    if (m_container.GetSafeHwnd())
        m_container.DestroyWindow();
}

BOOL CODListView::PreCreateWindow(CREATESTRUCTA& cs)
{
    BOOL bResult = CView::PreCreateWindow(cs);
    // The low half carries the ODLVS_ styles: 0x50004010 leaves 0x4010, ODLVS_TREE with
    // ODLVS_HGRID.
    m_dwListStyle = cs.style & 0xFFFF;
    return bResult;
}

void CODListView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    // Skipped on later updates and when a derived view supplies its own list.
    if (!m_bInitialized && GetListCtrl() == &m_list) {
        m_dwListStyle |= WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        CRect rc;
        GetClientRect(&rc);
        if (!m_container.Create(rc, this, 0, WS_CHILD | WS_VISIBLE)) {
            theLog.WriteLine("[CODListView::OnInitialUpdate] the scroll-bar container could not be created");
            AfxThrowMemoryException();
        }
        if (!m_list.Create(m_dwListStyle, rc, &m_container, 0)) {
            theLog.WriteLine("[CODListView::OnInitialUpdate] the list could not be created");
            AfxThrowMemoryException();
        }
        m_container.SetHostedWnd(&m_list);
    }
    m_bInitialized = TRUE;
}

void CODListView::OnDraw(CDC*)
{
}

void CODListView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (m_bInitialized && m_container.GetSafeHwnd())
        m_container.MoveWindow(0, 0, cx, cy, TRUE);
}

void CODListView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    if (m_bInitialized && GetListCtrl() && GetListCtrl()->GetSafeHwnd())
        GetListCtrl()->SetFocus();
}

BOOL CODListView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}
