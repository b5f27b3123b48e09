/*
 * Scrolls a window's contents in device pixels, with bars that belong either to a container parent
 * or to the window itself. The scroll position has no field of its own: it is read from and
 * written to the bars through BarPos and SetBarPos. SetScrollSizes turns logical sizes into
 * pixels, then UpdateBars decides which bars are needed, scrolls back into range and sets range
 * and page. Scroll messages and the wheel end in OnScrollBy, which limits the move, shifts the
 * pixels and then sets the bars. m_nMapMode steers it all: 0 until sizes are set, -1 for scale to
 * fit, above 0 a Windows mapping mode.
 */
#include "ODScrollCtrl.h"

#include <algorithm>
#include <climits>

#include "LogFile.h"
#include "SBContainerWnd.h"

const SIZE CODScrollCtrl::sizeDefault = {0, 0};
// Registration gives a number that is the same for this text throughout the session and clashes
// with no WM_USER or WM_APP message of a derived class.
const UINT CODScrollCtrl::s_nRedrawBarsMsg = RegisterWindowMessageA("ODScrollCtrl.RedrawBars");

IMPLEMENT_DYNCREATE(CODScrollCtrl, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODScrollCtrl, CODNcMgrWnd)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_REGISTERED_MESSAGE(s_nRedrawBarsMsg, OnRedrawBars)
END_MESSAGE_MAP()

namespace {

// Logical to device units of a mapping mode, with a screen DC.
CSize LogicalToDevice(int nMapMode, SIZE size)
{
    // MM_TEXT is already in pixels, and the special values 0 and -1 lie below it, so none of them
    // needs a DC.
    if (nMapMode <= MM_TEXT)
        return CSize(size);
    HDC hdc = GetDC(nullptr);
    int nOld = SetMapMode(hdc, nMapMode);
    // Two points are converted and subtracted, so the origin cancels out; the absolute value is
    // needed because y comes out negative in the modes whose axis points up.
    POINT pts[2] = {{0, 0}, {size.cx, size.cy}};
    LPtoDP(hdc, pts, 2);
    SetMapMode(hdc, nOld);
    ReleaseDC(nullptr, hdc);
    return CSize(std::abs(pts[1].x - pts[0].x), std::abs(pts[1].y - pts[0].y));
}

// Device to logical for a point; the y axis of the metric modes points up.
CPoint DeviceToLogical(int nMapMode, POINT pt)
{
    if (nMapMode <= MM_TEXT)
        return CPoint(pt);
    HDC hdc = GetDC(nullptr);
    int nOld = SetMapMode(hdc, nMapMode);
    // The sign is kept: in a metric mode a position some pixels down gives a negative y, and
    // LogicalToDevicePoint turns that back into a positive one.
    POINT p = pt;
    DPtoLP(hdc, &p, 1);
    SetMapMode(hdc, nOld);
    ReleaseDC(nullptr, hdc);
    return CPoint(p);
}

CPoint LogicalToDevicePoint(int nMapMode, POINT pt)
{
    if (nMapMode <= MM_TEXT)
        return CPoint(pt);
    HDC hdc = GetDC(nullptr);
    int nOld = SetMapMode(hdc, nMapMode);
    POINT p = pt;
    LPtoDP(hdc, &p, 1);
    SetMapMode(hdc, nOld);
    ReleaseDC(nullptr, hdc);
    return CPoint(p);
}

}  // namespace

CODScrollCtrl::CODScrollCtrl()
    : m_bScrollWindow(TRUE), m_pPanWnd(nullptr), m_nMapMode(0), m_totalLog(0, 0), m_totalDev(0, 0), m_pageDev(0, 0),
      m_lineDev(0, 0), m_bCenter(FALSE), m_bInsideUpdate(FALSE), m_bBarsLater(FALSE), m_bBarsRedrawPosted(FALSE)
{
}

CODScrollCtrl::~CODScrollCtrl()
{
    EndPan();
}

// Ends panning. The pan window object is owned here, so its window is destroyed first and the
// object deleted after; clearing the pointer makes a second call harmless and tells OnMouseWheel
// that no pan is running.
void CODScrollCtrl::EndPan()
{
    if (!m_pPanWnd)
        return;
    if (m_pPanWnd->GetSafeHwnd())
        m_pPanWnd->DestroyWindow();
    delete m_pPanWnd;
    m_pPanWnd = nullptr;
}

// Looked up from the current parent on each call, so nothing goes stale when the window gets
// another parent. Null means that the window's own standard bars are used.
CSBContainerWnd* CODScrollCtrl::Container() const
{
    if (!GetSafeHwnd())
        return nullptr;
    CWnd* pParent = GetParent();
    return IsSBContainerWnd(pParent) ? dynamic_cast<CSBContainerWnd*>(pParent) : nullptr;
}

CWnd* CODScrollCtrl::GetScrollBarCtrl(int nBar)
{
    CSBContainerWnd* pContainer = Container();
    return pContainer ? pContainer->GetScrollBar(nBar) : nullptr;
}

// The container's bars are windows outside this one, so they have to be told separately.
void CODScrollCtrl::SetRedraw(BOOL bRedraw)
{
    CODNcMgrWnd::SetRedraw(bRedraw);
    if (CSBContainerWnd* pContainer = Container())
        pContainer->SetBarsRedraw(bRedraw);
}

// The bars, wherever they live. nBar: 0 horizontal, 1 vertical.

int CODScrollCtrl::BarPos(int nBar) const
{
    if (CSBContainerWnd* pContainer = Container())
        return pContainer->GetScrollPos(nBar);
    return GetSafeHwnd() ? ::GetScrollPos(m_hWnd, nBar == 0 ? SB_HORZ : SB_VERT) : 0;
}

void CODScrollCtrl::SetBarPos(int nBar, int nPos)
{
    // A bar is painted again only when something of it changed.
    if (BarPos(nBar) == nPos)
        return;
    // Asked after the comparison, because RedrawBarNow may post a message, which an unchanged bar
    // must not cause.
    BOOL bRedraw = RedrawBarNow();
    if (CSBContainerWnd* pContainer = Container())
        pContainer->SetScrollPos(nBar, nPos, bRedraw);
    else if (GetSafeHwnd())
        ::SetScrollPos(m_hWnd, nBar == 0 ? SB_HORZ : SB_VERT, nPos, bRedraw);
}

// Gives the redraw flag for a bar call. While m_bBarsLater is set it answers FALSE and posts one
// message instead, so that many bar changes share a single repaint in OnRedrawBars. If posting
// fails the flag stays FALSE and the next change tries again.
BOOL CODScrollCtrl::RedrawBarNow()
{
    if (!m_bBarsLater)
        return TRUE;
    if (!m_bBarsRedrawPosted && GetSafeHwnd())
        m_bBarsRedrawPosted = PostMessage(s_nRedrawBarsMsg);
    return FALSE;
}

LRESULT CODScrollCtrl::OnRedrawBars(WPARAM, LPARAM)
{
    // Cleared before the repaint, so that a later change can post the message anew.
    m_bBarsRedrawPosted = FALSE;
    if (CSBContainerWnd* pContainer = Container()) {
        for (int nBar = 0; nBar < 2; ++nBar)
            if (CWnd* pBar = pContainer->GetScrollBar(nBar); pBar && pBar->GetSafeHwnd())
                pBar->Invalidate(FALSE);
    } else if (GetSafeHwnd()) {
        // Standard bars lie in the non-client area, which RDW_FRAME repaints only together with
        // RDW_INVALIDATE.
        RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
    }
    return 0;
}

int CODScrollCtrl::BarLimit(int nBar) const
{
    if (CSBContainerWnd* pContainer = Container())
        return pContainer->IsBarVisible(nBar) ? pContainer->GetScrollLimit(nBar) : 0;
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE};
    if (!GetSafeHwnd() || !::GetScrollInfo(m_hWnd, nBar == 0 ? SB_HORZ : SB_VERT, &si))
        return 0;
    // The highest position that still shows a full page: range 0 to 999 with page 200 gives 999 -
    // 199 = 800. A page of 0 counts like 1, and the result does not fall below nMin.
    return std::max(si.nMax - std::max((int)si.nPage - 1, 0), si.nMin);
}

BOOL CODScrollCtrl::BarEnabled(int nBar) const
{
    if (CSBContainerWnd* pContainer = Container())
        return pContainer->IsBarVisible(nBar);
    return GetSafeHwnd() && (GetStyle() & (nBar == 0 ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

// Acts on a real change only, since showing or hiding a standard bar alters the client area and
// brings a WM_SIZE.
void CODScrollCtrl::ShowBar(int nBar, BOOL bShow)
{
    if (CSBContainerWnd* pContainer = Container()) {
        if (pContainer->IsBarVisible(nBar) != bShow)
            pContainer->ShowScrollBar(nBar, bShow);
    } else if (GetSafeHwnd() && BarEnabled(nBar) != (bShow != FALSE)) {
        ::ShowScrollBar(m_hWnd, nBar == 0 ? SB_HORZ : SB_VERT, bShow);
    }
}

void CODScrollCtrl::SetBarInfo(int nBar, int nTotal, int nPage)
{
    // The range is inclusive, hence nTotal - 1: 1000 pixels become 0 to 999. SIF_POS is left out,
    // so no position is passed. A negative page is raised to 0, as the cast would make it huge.
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE, 0, nTotal - 1, (UINT)std::max(nPage, 0), 0, 0};
    SCROLLINFO old = {sizeof(old), SIF_RANGE | SIF_PAGE};
    CSBContainerWnd* pOwner = Container();
    BOOL bKnown = pOwner ? pOwner->GetScrollInfo(nBar, &old, SIF_RANGE | SIF_PAGE)
                         : (GetSafeHwnd() && ::GetScrollInfo(m_hWnd, nBar == 0 ? SB_HORZ : SB_VERT, &old));
    if (bKnown && old.nMin == si.nMin && old.nMax == si.nMax && old.nPage == si.nPage)
        return;
    BOOL bRedraw = RedrawBarNow();
    if (CSBContainerWnd* pContainer = pOwner)
        pContainer->SetScrollInfo(nBar, &si, bRedraw);
    else if (GetSafeHwnd())
        ::SetScrollInfo(m_hWnd, nBar == 0 ? SB_HORZ : SB_VERT, &si, bRedraw);
}

// Sizes.

void CODScrollCtrl::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    // Values of 0 and below have their own meaning in m_nMapMode, so they are refused before any
    // field changes.
    if (nMapMode <= 0) {
        theLog.WriteLine("[CODScrollCtrl::SetScrollSizes] mapping mode %d refused", nMapMode);
        return;
    }
    int nOldMapMode = m_nMapMode;
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_totalDev = LogicalToDevice(nMapMode, sizeTotal);
    m_pageDev = LogicalToDevice(nMapMode, sizePage);
    m_lineDev = LogicalToDevice(nMapMode, sizeLine);
    // A page of 0 becomes a tenth of the total, and a line of 0 a tenth of the page: 2000 pixels
    // give 200 and 20. The page has to be settled first, because the line is derived from it.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    // Without a window the sizes are just kept; OnSize applies them later.
    if (GetSafeHwnd()) {
        UpdateBars();
        if (nOldMapMode != m_nMapMode)
            Invalidate(TRUE);
    }
}

void CODScrollCtrl::SetScaleToFitSize(SIZE sizeTotal)
{
    m_nMapMode = -1;
    m_totalLog = sizeTotal;
    if (!GetSafeHwnd())
        return;
    // The bars hold the position, so it is reset before they are hidden.
    for (int nBar = 0; nBar < 2; ++nBar) {
        SetBarPos(nBar, 0);
        ShowBar(nBar, FALSE);
    }
    CRect rc;
    // Measured after hiding the bars, because a standard bar takes its room from the client area.
    GetClientRect(&rc);
    m_totalDev = rc.Size();
    Invalidate(TRUE);
}

void CODScrollCtrl::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

// cx is the width of the vertical bar and cy the height of the horizontal one, so each is
// subtracted from the direction the other bar scrolls.
void CODScrollCtrl::GetScrollBarSizes(CSize& sizeSb) const
{
    sizeSb = CSize(0, 0);
    if (CSBContainerWnd* pContainer = Container()) {
        pContainer->GetBarSizes(sizeSb);
        return;
    }
    if (GetSafeHwnd()) {
        sizeSb.cx = GetSystemMetrics(SM_CXVSCROLL);
        sizeSb.cy = GetSystemMetrics(SM_CYHSCROLL);
    }
}

BOOL CODScrollCtrl::GetTrueClientSize(CSize& size, CSize& sizeSb) const
{
    CRect rc;
    GetClientRect(&rc);
    size = rc.Size();
    GetScrollBarSizes(sizeSb);
    // A visible bar takes room that the contents would have without it.
    if (BarEnabled(1))
        size.cx += sizeSb.cx;
    if (BarEnabled(0))
        size.cy += sizeSb.cy;
    return size.cx > 0 && size.cy > 0;
}

// Works out needed bars, scroll range and corrected position without changing anything. With
// contents of 390 x 600, a client of 400 x 500 and bars of 17, the height needs a vertical bar;
// that leaves 383 across, less than 390, so the horizontal bar is needed too. The view becomes 383
// x 483 and the range 7 x 117. With bInsideClient FALSE the bars take no room from sizeClient.
void CODScrollCtrl::GetScrollBarState(CSize sizeClient, CSize& needSb, CSize& sizeRange, CPoint& ptMove,
                                      BOOL bInsideClient) const
{
    CSize sizeSb;
    GetScrollBarSizes(sizeSb);
    needSb.cx = m_totalDev.cx > sizeClient.cx;
    needSb.cy = m_totalDev.cy > sizeClient.cy;
    if (bInsideClient) {
        // One bar takes room from the other direction, which may then need its bar too.
        if (needSb.cx && !needSb.cy)
            needSb.cy = m_totalDev.cy > sizeClient.cy - sizeSb.cy;
        if (needSb.cy && !needSb.cx)
            needSb.cx = m_totalDev.cx > sizeClient.cx - sizeSb.cx;
        if (needSb.cy)
            sizeClient.cx -= sizeSb.cx;
        if (needSb.cx)
            sizeClient.cy -= sizeSb.cy;
    }
    sizeRange.cx = std::max<LONG>(m_totalDev.cx - sizeClient.cx, 0);
    sizeRange.cy = std::max<LONG>(m_totalDev.cy - sizeClient.cy, 0);
    ptMove = GetDeviceScrollPosition();
    // When the contents shrink or the window grows, the old position may lie past the new end; it
    // is pulled back here.
    ptMove.x = std::clamp<LONG>(ptMove.x, 0, sizeRange.cx);
    ptMove.y = std::clamp<LONG>(ptMove.y, 0, sizeRange.cy);
}

void CODScrollCtrl::UpdateBars()
{
    // ShowBar can change the client size and so lead through OnSize back into this method; the
    // flag stops that recursion. Each way out below has to clear it, or the bars would stop
    // updating.
    if (m_bInsideUpdate || !GetSafeHwnd() || m_nMapMode == -1)
        return;
    m_bInsideUpdate = TRUE;
    CSize sizeClient, sizeSb;
    BOOL bInsideClient = TRUE;
    CRect rcParent;
    CWnd* pParent = GetParent();
    // A parent that answers with a nonzero result supplies the size of the view itself, and the
    // bars are then not deducted from it.
    if (pParent && pParent->SendMessage(WM_RECALCPARENT, 0, (LPARAM)(LPRECT)&rcParent)) {
        sizeClient = rcParent.Size();
        GetScrollBarSizes(sizeSb);
        bInsideClient = FALSE;
    } else {
        GetTrueClientSize(sizeClient, sizeSb);
        if (sizeClient.cx >= m_totalDev.cx && sizeClient.cy >= m_totalDev.cy) {
            // Everything shows: no bars, and nothing left scrolled out of sight.
            ScrollToDevicePosition(CPoint(0, 0));
            ShowBar(0, FALSE);
            ShowBar(1, FALSE);
            m_bInsideUpdate = FALSE;
            return;
        }
    }
    CSize needSb, sizeRange;
    CPoint ptMove;
    GetScrollBarState(sizeClient, needSb, sizeRange, ptMove, bInsideClient);
    if (bInsideClient) {
        // GetScrollBarState reduced its own copy of the size, so the bars' room is taken off again
        // here; the result serves as the page.
        if (needSb.cy)
            sizeClient.cx -= sizeSb.cx;
        if (needSb.cx)
            sizeClient.cy -= sizeSb.cy;
    }
    // Must come before SetBarInfo. A system bar whose range shrinks limits its position by itself,
    // and ScrollToDevicePosition would then find no difference to move the pixels by.
    ScrollToDevicePosition(ptMove);
    ShowBar(0, needSb.cx != 0);
    ShowBar(1, needSb.cy != 0);
    if (needSb.cx)
        SetBarInfo(0, m_totalDev.cx, sizeClient.cx);
    if (needSb.cy)
        SetBarInfo(1, m_totalDev.cy, sizeClient.cy);
    m_bInsideUpdate = FALSE;
}

// Positions.

CPoint CODScrollCtrl::GetDeviceScrollPosition() const
{
    return CPoint(BarPos(0), BarPos(1));
}

CPoint CODScrollCtrl::GetScrollPosition() const
{
    if (m_nMapMode == -1)
        return CPoint(0, 0);
    return DeviceToLogical(m_nMapMode, GetDeviceScrollPosition());
}

void CODScrollCtrl::ScrollToPosition(POINT pt)
{
    if (m_nMapMode == -1)
        return;
    CPoint ptDev = LogicalToDevicePoint(m_nMapMode, pt);
    // Limited here, because ScrollToDevicePosition passes on what it is given.
    ptDev.x = std::clamp<LONG>(ptDev.x, 0, std::max(BarLimit(0), 0));
    ptDev.y = std::clamp<LONG>(ptDev.y, 0, std::max(BarLimit(1), 0));
    ScrollToDevicePosition(ptDev);
}

void CODScrollCtrl::ScrollToDevicePosition(POINT ptDev)
{
    int nOldX = BarPos(0);
    int nOldY = BarPos(1);
    SetBarPos(0, ptDev.x);
    SetBarPos(1, ptDev.y);
    // The distance comes from the positions the bars hold afterwards, not from those asked for, so
    // pixels and bars stay in step. Going from 100 to 130 gives -30, which moves the contents
    // left.
    int dx = nOldX - BarPos(0);
    int dy = nOldY - BarPos(1);
    if ((dx || dy) && m_bScrollWindow && GetSafeHwnd())
        ScrollWindow(dx, dy);
}

CPoint CODScrollCtrl::GetCenterOffset() const
{
    CPoint pt(0, 0);
    if (!m_bCenter || !GetSafeHwnd())
        return pt;
    CRect rc;
    GetClientRect(&rc);
    // Each direction is centred on its own: contents of 300 in a client of 400 start at 50, while
    // larger contents start at 0.
    if (m_totalDev.cx < rc.Width())
        pt.x = (rc.Width() - m_totalDev.cx) / 2;
    if (m_totalDev.cy < rc.Height())
        pt.y = (rc.Height() - m_totalDev.cy) / 2;
    return pt;
}

void CODScrollCtrl::FillOutsideRect(CDC* pDC, CBrush* pBrush)
{
    if (!pDC || !pBrush || !GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    CPoint ptPos = GetDeviceScrollPosition();
    CPoint ptOrg = GetCenterOffset();
    int nRight = ptOrg.x + m_totalDev.cx - ptPos.x;
    int nBottom = ptOrg.y + m_totalDev.cy - ptPos.y;
    // The right strip takes the full height and the bottom strip stops where it begins, so no
    // pixel is filled twice. Contents of 300 x 200 at the origin of a 400 x 500 client give a
    // strip from 300 to 400 over the full height, and one from 0 to 300 below 200.
    if (nRight < rc.right)
        pDC->FillRect(CRect(std::max(nRight, 0), rc.top, rc.right, rc.bottom), pBrush);
    if (nBottom < rc.bottom)
        pDC->FillRect(CRect(rc.left, std::max(nBottom, 0), std::min<LONG>(std::max(nRight, 0), rc.right), rc.bottom),
                      pBrush);
}

void CODScrollCtrl::ResizeParentToFit(BOOL bShrinkOnly)
{
    CWnd* pParent = GetSafeHwnd() ? GetParent() : nullptr;
    if (!pParent)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    // The parent's window rectangle changes by the amount the client area differs from the
    // contents, which keeps its borders and other parts out of the sum. With bShrinkOnly a
    // positive difference becomes 0.
    int dx = m_totalDev.cx - rcClient.Width();
    int dy = m_totalDev.cy - rcClient.Height();
    if (bShrinkOnly) {
        dx = std::min(dx, 0);
        dy = std::min(dy, 0);
    }
    CRect rcParent;
    pParent->GetWindowRect(&rcParent);
    if (CWnd* pGrand = pParent->GetParent(); pGrand && (pParent->GetStyle() & WS_CHILD))
        pGrand->ScreenToClient(&rcParent);
    pParent->SetWindowPos(nullptr, 0, 0, rcParent.Width() + dx, rcParent.Height() + dy,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Scrolling.

CSize CODScrollCtrl::GetWheelScrollDistance(SIZE sizeDistance, BOOL bHorz, BOOL bVert)
{
    return CSize(bHorz ? sizeDistance.cx / 10 : 0, bVert ? sizeDistance.cy / 10 : 0);
}

BOOL CODScrollCtrl::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    int x = BarPos(0);
    int y = BarPos(1);
    int xOrig = x, yOrig = y;
    // The low byte holds the horizontal code and the high byte the vertical one. The SB_LINEUP
    // family has the same values as SB_LINELEFT and its kin, so the names serve both. A byte of
    // 0xFF matches no case and leaves its direction still.
    switch (LOBYTE(nScrollCode)) {
    case SB_LINEUP: x -= m_lineDev.cx; break;
    case SB_LINEDOWN: x += m_lineDev.cx; break;
    case SB_PAGEUP: x -= m_pageDev.cx; break;
    case SB_PAGEDOWN: x += m_pageDev.cx; break;
    case SB_THUMBTRACK: x = (int)nPos; break;
    case SB_TOP: x = 0; break;
    // Far past any usual end; OnScrollBy cuts it to the bar's limit. Half of INT_MAX leaves
    // headroom in the sums.
    case SB_BOTTOM: x = INT_MAX / 2; break;
    default: break;
    }
    switch (HIBYTE(nScrollCode)) {
    case SB_LINEUP: y -= m_lineDev.cy; break;
    case SB_LINEDOWN: y += m_lineDev.cy; break;
    case SB_PAGEUP: y -= m_pageDev.cy; break;
    case SB_PAGEDOWN: y += m_pageDev.cy; break;
    case SB_THUMBTRACK: y = (int)nPos; break;
    case SB_TOP: y = 0; break;
    case SB_BOTTOM: y = INT_MAX / 2; break;
    default: break;
    }
    return OnScrollBy(CSize(x - xOrig, y - yOrig), bDoScroll);
}

BOOL CODScrollCtrl::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    // A direction without a shown bar does not scroll, whatever the caller asks.
    if (!BarEnabled(0))
        sizeScroll.cx = 0;
    if (!BarEnabled(1))
        sizeScroll.cy = 0;
    int xOrig = BarPos(0);
    int yOrig = BarPos(1);
    // Limited to the ends: at 90 with a limit of 100, a move of 20 stops at 100. FALSE below means
    // there was nothing left to move; with bDoScroll FALSE the method merely tests this.
    int x = std::clamp(xOrig + (int)sizeScroll.cx, 0, std::max(BarLimit(0), 0));
    int y = std::clamp(yOrig + (int)sizeScroll.cy, 0, std::max(BarLimit(1), 0));
    if (x == xOrig && y == yOrig)
        return FALSE;
    if (bDoScroll) {
        // ScrollWindow marks the uncovered strip for a later WM_PAINT, so painting already sees
        // the positions set below.
        if (m_bScrollWindow)
            ScrollWindow(xOrig - x, yOrig - y);
        else
            Invalidate(TRUE);
        if (x != xOrig)
            SetBarPos(0, x);
        if (y != yOrig)
            SetBarPos(1, y);
    }
    return TRUE;
}

// Messages.

void CODScrollCtrl::OnSize(UINT nType, int cx, int cy)
{
    CODNcMgrWnd::OnSize(nType, cx, cy);
    // In scale-to-fit mode the contents are as large as the client area, so there are no bars to
    // work out. In mode 0 no sizes are known yet and nothing is done.
    if (m_nMapMode == -1)
        m_totalDev = CSize(cx, cy);
    else if (m_nMapMode > 0)
        UpdateBars();
}

void CODScrollCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // A scroll bar control gets the chance to handle its own message first; if it does, the view
    // stays where it is.
    if (pScrollBar && pScrollBar->SendChildNotifyLastMsg())
        return;
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos, TRUE);
}

void CODScrollCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar && pScrollBar->SendChildNotifyLastMsg())
        return;
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos, TRUE);
}

BOOL CODScrollCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if ((nFlags & (MK_SHIFT | MK_CONTROL)) || !GetSystemMetrics(SM_MOUSEWHEELPRESENT))
        return CODNcMgrWnd::OnMouseWheel(nFlags, zDelta, pt);
    // During a pan, a turn of the wheel just ends the pan and is used up by that.
    if (m_pPanWnd) {
        EndPan();
        return TRUE;
    }
    // The wheel moves the vertical direction if it has a bar, and the horizontal one only in its
    // absence.
    BOOL bVert = BarEnabled(1);
    BOOL bHorz = !bVert && BarEnabled(0);
    if (!bVert && !bHorz)
        return FALSE;
    // 3 remains in force if the system setting cannot be read.
    UINT nLines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0);
    int nStep;
    // WHEEL_PAGESCROLL is a marker, not a count, and has to be sorted out before the
    // multiplication by lines.
    if (nLines == WHEEL_PAGESCROLL)
        nStep = bVert ? m_pageDev.cy : m_pageDev.cx;
    else
        nStep = (int)nLines * (bVert ? m_lineDev.cy : m_lineDev.cx);
    // Turning the wheel forward gives a positive delta but must lower the position, hence the
    // minus. With 3 lines of 20 pixels, a delta of 120 gives -60, and a finer step of -40 gives
    // 20.
    int nToScroll = -::MulDiv(zDelta, nStep, WHEEL_DELTA);
    return OnScrollBy(bVert ? CSize(0, nToScroll) : CSize(nToScroll, 0), TRUE);
}
