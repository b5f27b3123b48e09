/*
 * Builds and closes the window that both kinds of drop-down share. OnCreate makes the container
 * first, has the derived class create its list inside it, and then hands that list to the
 * container to host. Cancel reports a close without a choice to the owner.
 */
#include "ODComboDropWnd.h"

#include <new>

#include "LogFile.h"
#include "ODComboBase.h"
#include "SBContainerWnd.h"

// Dynamic only, not DYNCREATE: the pure virtual functions leave nothing to instantiate.
IMPLEMENT_DYNAMIC(CODComboDropWnd, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODComboDropWnd, CODNcMgrWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CODComboDropWnd::CODComboDropWnd() : m_pContainer(nullptr), m_pOwner(nullptr)
{
}

CODComboDropWnd::~CODComboDropWnd()
{
    delete m_pContainer;
}

int CODComboDropWnd::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CODNcMgrWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The parts are made once per object; a container left by a failed creation also blocks
    // another try.
    if (m_pContainer || HasList()) {
        theLog.WriteLine("[CODComboDropWnd::OnCreate] the drop-down already has its parts");
        return -1;
    }
    CRect rc;
    GetClientRect(&rc);
    m_pContainer = new (std::nothrow) CSBContainerWnd;
    if (!m_pContainer || !m_pContainer->Create(rc, this, 0, WS_CHILD | WS_VISIBLE)) {
        theLog.WriteLine("[CODComboDropWnd::OnCreate] the scroll-bar container cannot be created");
        return -1;
    }
    // Read again, since the list is placed in the container's client coordinates.
    m_pContainer->GetClientRect(&rc);
    CWnd* pList = CreateList(rc, m_pContainer);
    if (!pList) {
        theLog.WriteLine("[CODComboDropWnd::OnCreate] the list cannot be created");
        return -1;
    }
    m_pContainer->SetHostedWnd(pList);
    return 0;
}

void CODComboDropWnd::OnSize(UINT nType, int cx, int cy)
{
    CODNcMgrWnd::OnSize(nType, cx, cy);
    if (m_pContainer && m_pContainer->GetSafeHwnd())
        m_pContainer->MoveWindow(0, 0, cx, cy, TRUE);
}

BOOL CODComboDropWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

BOOL CODComboDropWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (!m_pContainer || !m_pContainer->GetSafeHwnd())
        return CODNcMgrWnd::OnMouseWheel(nFlags, zDelta, pt);
    // The message is rebuilt from its parts: a delta of -120 becomes the high word 0xFF88. The
    // point is already in screen coordinates, as WM_MOUSEWHEEL expects.
    m_pContainer->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(nFlags, (WORD)zDelta), MAKELPARAM(pt.x, pt.y));
    return TRUE;
}

BOOL CODComboDropWnd::IsContainerBar(CWnd* pWnd) const
{
    // Without the test of pWnd, a null focus window would match a bar that does not exist.
    return pWnd && m_pContainer && (pWnd == m_pContainer->GetScrollBar(0) || pWnd == m_pContainer->GetScrollBar(1));
}

void CODComboDropWnd::Cancel()
{
    ShowWindow(SW_HIDE);
    if (m_pOwner)
        m_pOwner->SetDroppedState(FALSE, TRUE);
}
