/*
 * Builds the view's window tree. The view creates the container, then the scrolling control as its
 * child, and last hands the control over for hosting; later size changes go only to the container.
 */
#include "ODScrollView.h"

#include "LogFile.h"

IMPLEMENT_DYNCREATE(CODScrollView, CView)

BEGIN_MESSAGE_MAP(CODScrollView, CView)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CODScrollView::CODScrollView() : m_dwCtrlStyle(0)
{
}

CODScrollView::~CODScrollView()
{
}

BOOL CODScrollView::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The low word holds the styles particular to a window class; they are kept for the control,
    // which is created later in OnInitialUpdate.
    m_dwCtrlStyle = cs.style & 0xFFFF;
    return CView::PreCreateWindow(cs);
}

void CODScrollView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    // A repeated initial update keeps the windows already made.
    if (m_container.GetSafeHwnd())
        return;
    m_dwCtrlStyle |= WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    CRect rc;
    GetClientRect(&rc);
    if (!m_container.Create(rc, this, 0, WS_CHILD | WS_VISIBLE)) {
        theLog.WriteLine("[CODScrollView::OnInitialUpdate] the scroll-bar container could not be created");
        AfxThrowMemoryException();
    }
    if (!m_ctrl.CreateEx(0, nullptr, "", m_dwCtrlStyle, rc, &m_container, 0)) {
        theLog.WriteLine("[CODScrollView::OnInitialUpdate] the scrolling control could not be created");
        AfxThrowMemoryException();
    }
    m_container.SetHostedWnd(&m_ctrl);
}

void CODScrollView::OnDraw(CDC*)
{
}

void CODScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (m_container.GetSafeHwnd())
        m_container.MoveWindow(0, 0, cx, cy, TRUE);
}
