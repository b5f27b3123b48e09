/*
 * Hosts one child window between two scroll bar controls of its own. RecalcLayout puts the visible
 * bars along the bottom and one side, gives the child the rest and leaves a corner that OnPaint
 * fills. Scroll and wheel messages go down to the child, while commands and the child's
 * notifications go up to the parent. Bar 0 is horizontal and bar 1 vertical, and the methods that
 * change visibility, skin or part sizes also take 3 for both. The bars have to be created before
 * skins are set, as a bar without a window is passed over.
 */
#include "SBContainerWnd.h"

#include "ODWndClass.h"
#include "LogFile.h"
#include "ODCtrl.h"

namespace {

const char kClassName[] = "MFCSBContainerWnd";
const UINT kHorzBarId = 0xEA00;
const UINT kVertBarId = 0xEA01;

}  // namespace

int CSBContainerWnd::s_nScrollSize = 13;
int CSBContainerWnd::s_nScrollImageId = 0;
int CSBContainerWnd::s_nMinSliderSize = 8;

IMPLEMENT_DYNCREATE(CSBContainerWnd, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CSBContainerWnd, CODNcMgrWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_PAINT()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CSBContainerWnd::CSBContainerWnd()
    : m_pChild(nullptr), m_nVertWidth(13), m_nHorzHeight(13), m_nVertThickness(13), m_nHorzThickness(13),
      m_nLastCx(-1), m_nLastCy(-1), m_bCreatedByCreate(FALSE), m_bInWheel(FALSE)
{
    // Registering here makes the class known before any window of it is created through this
    // object; a failure throws out of the constructor.
    RegisterWndClass();
}

// Destroys the bar windows while the m_bars objects behind them still exist.
CSBContainerWnd::~CSBContainerWnd()
{
    for (CODScrollBarCtrl& bar : m_bars)
        if (bar.GetSafeHwnd())
            bar.DestroyWindow();
}

void CSBContainerWnd::RegisterWndClass()
{
    if (!ODRegisterWndClass(kClassName, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, (HBRUSH)(COLOR_BTNFACE + 1)))
        AfxThrowResourceException();
}

void CSBContainerWnd::LoadThemeSettings()
{
    s_nScrollSize = ODCtrlGetThemeInt("SBContainer", "ScrollSize", s_nScrollSize);
    s_nScrollImageId = ODCtrlGetThemeInt("SBContainer", "ScrollImageID", s_nScrollImageId);
    s_nMinSliderSize = ODCtrlGetThemeInt("SBContainer", "MinSliderSize", s_nMinSliderSize);
}

BOOL CSBContainerWnd::Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle)
{
    // Must be set before CreateEx, because MFC calls PreSubclassWindow during the creation. The
    // flag makes that call leave the bars alone, and they are created below once the window is
    // complete.
    m_bCreatedByCreate = TRUE;
    if (!CreateEx(0, kClassName, "", dwStyle, rect, pParent, nID)) {
        theLog.WriteLine("[CSBContainerWnd::Create] the window could not be created");
        return FALSE;
    }
    return CreateBars();
}

// Covers a window attached to this object instead of made by Create, where no later call would
// create the bars.
void CSBContainerWnd::PreSubclassWindow()
{
    CODNcMgrWnd::PreSubclassWindow();
    if (!m_bCreatedByCreate && !CreateBars())
        AfxThrowMemoryException();
}

BOOL CSBContainerWnd::CreateBars()
{
    // Keeps this window's own painting from drawing over the bars and the child.
    ModifyStyle(0, WS_CLIPCHILDREN);
    CRect rcEmpty(0, 0, 0, 0);
    if (!m_bars[0].Create(WS_CHILD | WS_VISIBLE, rcEmpty, this, kHorzBarId) ||
        !m_bars[1].Create(WS_CHILD | WS_VISIBLE | SBS_VERT, rcEmpty, this, kVertBarId)) {
        theLog.WriteLine("[CSBContainerWnd::CreateBars] a scroll bar could not be created");
        return FALSE;
    }
    for (CODScrollBarCtrl& bar : m_bars) {
        bar.SetThumbColor(0xFFD7C6);
        bar.SetThumbActiveColor(0xFFB694, 0, TRUE);
        bar.SetTrackColor(0xBBAAAA);
        bar.SetStyleFlag(TRUE);
    }
    // Comes after both bars are created, since SetSkinBitmap reaches them through Bar, which
    // yields null for a bar without a window.
    ApplyClassValues();
    return TRUE;
}

void CSBContainerWnd::ApplyClassValues()
{
    SetMinThumbSize(s_nMinSliderSize, s_nMinSliderSize);
    SetScrollSize(s_nScrollSize, s_nScrollSize);
    SetBarSizes(s_nScrollSize, s_nScrollSize);
    SetPartSizes(3, s_nScrollSize, s_nScrollSize, s_nScrollSize, s_nScrollSize);
    // Bar 3 means both, and TRUE gives the loaded bitmap away, so nothing is freed here.
    SetSkinBitmap(3, ODCtrlLoadThemeImage(s_nScrollImageId, "QVImage"), TRUE);
}

void CSBContainerWnd::ApplyTheme()
{
    ApplyClassValues();
}

LRESULT CSBContainerWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ODOnThemeChange(this, message, &LoadThemeSettings, [this] { ApplyTheme(); });
    return CODNcMgrWnd::DefWindowProc(message, wParam, lParam);
}

int CSBContainerWnd::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CODNcMgrWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    ODSetWindowProperties(m_hWnd, "SBContainer", ODCLASS_SBCONTAINER);
    return 0;
}

CWnd* CSBContainerWnd::GetScrollBar(int nBar)
{
    return (nBar == 0 || nBar == 1) ? &m_bars[nBar] : nullptr;
}

// Gives null for an index other than 0 or 1 and for a bar whose window does not exist. The methods
// built on it then return 0 or FALSE or do nothing, so they can be called before the bars are
// created.
CODScrollBarCtrl* CSBContainerWnd::Bar(int nBar)
{
    if ((nBar != 0 && nBar != 1) || !m_bars[nBar].GetSafeHwnd())
        return nullptr;
    return &m_bars[nBar];
}

BOOL CSBContainerWnd::HasChild() const
{
    // The child is not owned and its window may be destroyed at any time, so the handle is tested
    // on each use. The CWnd object itself is dereferenced here and must outlive its hosting, or be
    // replaced through SetHostedWnd first.
    return m_pChild && m_pChild->GetSafeHwnd() && ::IsWindow(m_pChild->GetSafeHwnd());
}

void CSBContainerWnd::SetHostedWnd(CWnd* pChild)
{
    m_pChild = pChild;
    if (GetSafeHwnd())
        RecalcLayout();
}

// Per-bar operations.

int CSBContainerWnd::GetScrollPos(int nBar)
{
    CODScrollBarCtrl* pBar = Bar(nBar);
    return pBar ? pBar->GetScrollPos() : 0;
}

int CSBContainerWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    CODScrollBarCtrl* pBar = Bar(nBar);
    return pBar ? pBar->SetScrollPos(nPos, bRedraw) : 0;
}

void CSBContainerWnd::GetScrollRange(int nBar, int* pnMin, int* pnMax)
{
    if (CODScrollBarCtrl* pBar = Bar(nBar)) {
        pBar->GetScrollRange(pnMin, pnMax);
        return;
    }
    if (pnMin)
        *pnMin = 0;
    if (pnMax)
        *pnMax = 0;
}

void CSBContainerWnd::SetScrollRange(int nBar, int nMin, int nMax, BOOL bRedraw)
{
    if (CODScrollBarCtrl* pBar = Bar(nBar))
        pBar->SetScrollRange(nMin, nMax, bRedraw);
}

BOOL CSBContainerWnd::SetScrollInfo(int nBar, SCROLLINFO* pInfo, BOOL bRedraw)
{
    CODScrollBarCtrl* pBar = Bar(nBar);
    return pBar ? pBar->SetScrollInfo(pInfo, bRedraw) : FALSE;
}

BOOL CSBContainerWnd::GetScrollInfo(int nBar, SCROLLINFO* pInfo, UINT nMask)
{
    CODScrollBarCtrl* pBar = Bar(nBar);
    return pBar ? pBar->GetScrollInfo(pInfo, nMask) : FALSE;
}

int CSBContainerWnd::GetScrollLimit(int nBar)
{
    CODScrollBarCtrl* pBar = Bar(nBar);
    return pBar ? pBar->GetScrollLimit() : 0;
}

void CSBContainerWnd::ShowScrollBar(int nBar, BOOL bShow)
{
    for (int i = 0; i < 2; ++i)
        if ((nBar == i || nBar == 3) && Bar(i))
            m_bars[i].ShowBar(bShow ? SW_SHOW : SW_HIDE);
    // Showing or hiding a bar changes the room left for the child.
    RecalcLayout();
}

BOOL CSBContainerWnd::IsBarVisible(int nBar)
{
    CODScrollBarCtrl* pBar = Bar(nBar);
    return pBar && pBar->IsBarVisible();
}

void CSBContainerWnd::SetSkinBitmap(int nBar, HBITMAP hBitmap, BOOL bDelete)
{
    if (nBar == 3) {
        // The vertical bar keeps a copy of its own; the horizontal bar takes the bitmap as given.
        HBITMAP hCopy = hBitmap ? (HBITMAP)CopyImage(hBitmap, IMAGE_BITMAP, 0, 0, 0) : nullptr;
        if (Bar(1))
            m_bars[1].SetSkinBitmap(TRUE, hCopy);
        else if (hCopy)
            DeleteObject(hCopy);
        nBar = 0;
    }
    // With bDelete the bitmap is given up on both paths, either handed to the bar or deleted here
    // when there is no such bar, so the caller must not use it afterwards.
    if (CODScrollBarCtrl* pBar = Bar(nBar))
        pBar->SetSkinBitmap(bDelete, hBitmap);
    else if (bDelete && hBitmap)
        DeleteObject(hBitmap);
}

void CSBContainerWnd::LoadSkinBitmap(int nBar, UINT nId)
{
    for (int i = 0; i < 2; ++i)
        if ((nBar == i || nBar == 3) && Bar(i))
            m_bars[i].LoadSkinBitmap(nId);
}

void CSBContainerWnd::LoadSkinImage(int nBar, UINT nId, LPCSTR pszTypeName, int nTypeIndex, UINT nFlags)
{
    for (int i = 0; i < 2; ++i)
        if ((nBar == i || nBar == 3) && Bar(i))
            m_bars[i].LoadSkinImage(nId, pszTypeName, nTypeIndex, nFlags);
}

void CSBContainerWnd::LoadSkinFile(int nBar, LPCSTR pszPath)
{
    for (int i = 0; i < 2; ++i)
        if ((nBar == i || nBar == 3) && Bar(i))
            m_bars[i].LoadSkinFile(pszPath);
}

void CSBContainerWnd::SetPartSizes(int nBar, int nArrowWidth, int nArrowHeight, int nThumbWidth, int nThumbHeight)
{
    for (int i = 0; i < 2; ++i)
        if (nBar == i || nBar == 3)
            m_bars[i].SetPartSizes(nArrowWidth, nArrowHeight, nThumbWidth, nThumbHeight);
}

// Hands the thickness to the bars without a new layout; the strip that RecalcLayout reserves for
// them comes from SetBarSizes.
void CSBContainerWnd::SetScrollSize(int nVertWidth, int nHorzHeight)
{
    m_nVertThickness = nVertWidth;
    m_nHorzThickness = nHorzHeight;
    m_bars[1].SetThickness(nVertWidth);
    m_bars[0].SetThickness(nHorzHeight);
}

void CSBContainerWnd::SetMinThumbSize(int nHorz, int nVert)
{
    m_bars[0].SetMinThumbSize(nHorz);
    m_bars[1].SetMinThumbSize(nVert);
}

void CSBContainerWnd::SetBarSizes(int nVertWidth, int nHorzHeight)
{
    m_nVertWidth = nVertWidth;
    m_nHorzHeight = nHorzHeight;
    RecalcLayout();
}

void CSBContainerWnd::SetBarsRedraw(BOOL bRedraw)
{
    for (CODScrollBarCtrl& bar : m_bars) {
        bar.SetRedrawFlag(bRedraw);
        if (bar.GetSafeHwnd())
            bar.SendMessage(WM_SETREDRAW, bRedraw, 0);
    }
}

BOOL CSBContainerWnd::IsScrollBarRight() const
{
    // Before the window exists there is no style to read, and the right side is assumed.
    return !GetSafeHwnd() || !(GetExStyle() & WS_EX_LEFTSCROLLBAR);
}

// Layout.

void CSBContainerWnd::OnSize(UINT nType, int cx, int cy)
{
    CODNcMgrWnd::OnSize(nType, cx, cy);
    // -1 marks that no size is known yet. The first size is only recorded, because the child is
    // resized below by the difference from the previous one.
    if (m_nLastCx == -1 && m_nLastCy == -1) {
        m_nLastCx = cx;
        m_nLastCy = cy;
        return;
    }
    if (HasChild() && Bar(0) && Bar(1)) {
        SetBarsRedraw(FALSE);
        CRect rc;
        m_pChild->GetWindowRect(&rc);
        ScreenToClient(&rc);
        // The child grows by as much as the client area: when the width goes from 300 to 320, a
        // right edge at 287 moves to 307, which is where RecalcLayout puts it beside a 13-pixel
        // vertical bar.
        rc.right += cx - m_nLastCx;
        rc.bottom += cy - m_nLastCy;
        m_pChild->MoveWindow(&rc, TRUE);
        SetBarsRedraw(TRUE);
    }
    m_nLastCx = cx;
    m_nLastCy = cy;
    RecalcLayout();
}

// Places the visible bars and gives the child what is left. With a client area of 200x100, both
// bars 13 thick and the vertical one on the right, the horizontal bar spans (0,87)-(187,100), the
// vertical bar (187,0)-(200,87), the child gets 187x87 and the corner is (187,87)-(200,100).
void CSBContainerWnd::RecalcLayout()
{
    if (!GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    BOOL bHorz = IsBarVisible(0);
    BOOL bVert = IsBarVisible(1);
    BOOL bRight = IsScrollBarRight();
    CRect rcChild = rcClient;
    if (bHorz) {
        CRect rc(rcClient.left, rcClient.bottom - m_nHorzHeight, rcClient.right, rcClient.bottom);
        if (bVert) {
            if (bRight)
                rc.right -= m_nVertWidth;
            else
                rc.left += m_nVertWidth;
        }
        m_bars[0].MoveWindow(&rc, TRUE);
        rcChild.bottom -= m_nHorzHeight;
    }
    if (bVert) {
        CRect rc = bRight ? CRect(rcClient.right - m_nVertWidth, rcClient.top, rcClient.right, rcClient.bottom)
                          : CRect(rcClient.left, rcClient.top, rcClient.left + m_nVertWidth, rcClient.bottom);
        if (bHorz)
            rc.bottom -= m_nHorzHeight;
        m_bars[1].MoveWindow(&rc, TRUE);
        if (bRight)
            rcChild.right -= m_nVertWidth;
        else
            rcChild.left += m_nVertWidth;
    }
    // When the bars use up the whole area, the child keeps its former place instead of getting an
    // empty or negative size.
    if (HasChild() && !rcChild.IsRectEmpty())
        m_pChild->MoveWindow(&rcChild, TRUE);
    // Neither bar nor the child covers the corner, so this window has to repaint it itself.
    if (bHorz && bVert)
        ::InvalidateRect(m_hWnd, CornerRect(), FALSE);
}

// Painting.

CRect CSBContainerWnd::CornerRect()
{
    // Computed from the bar sizes alone, whether or not the bars are shown; callers check first
    // that both are visible.
    CRect rcClient;
    GetClientRect(&rcClient);
    int nTop = rcClient.bottom - m_nHorzHeight;
    if (IsScrollBarRight())
        return CRect(rcClient.right - m_nVertWidth, nTop, rcClient.right, rcClient.bottom);
    return CRect(rcClient.left, nTop, rcClient.left + m_nVertWidth, rcClient.bottom);
}

void CSBContainerWnd::OnPaint()
{
    // Needed even when no corner is drawn: it validates the update region, without which WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    if (IsWindowVisible() && IsBarVisible(0) && IsBarVisible(1)) {
        CRect rc = CornerRect();
        DrawCorner(&dc, &rc);
    }
}

void CSBContainerWnd::DrawCorner(CDC* pDC, RECT* pRect)
{
    if (!pDC || !pRect)
        return;
    if (!Bar(1)) {
        pDC->FillSolidRect(pRect, 0x808080);
        return;
    }
    // The vertical bar draws from its skin when the skin has the grip's cell, else the system grip.
    ODSBPART part = {pDC, CRect(pRect), IsScrollBarRight() ? ODSB_SIZEGRIP : ODSB_SIZEGRIPRIGHT, 0};
    m_bars[1].DrawPart(part);
}

BOOL CSBContainerWnd::OnEraseBkgnd(CDC* pDC)
{
    // Reports the background as erased, since filling it first and letting the child paint over it
    // would flicker.
    if (HasChild())
        return TRUE;
    return CODNcMgrWnd::OnEraseBkgnd(pDC);
}

// Routing.

void CSBContainerWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // A zero lParam is what a window gets from its own standard scroll bar, so the child can
    // handle this as if the bar were its own.
    if (HasChild())
        m_pChild->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), 0);
    CODNcMgrWnd::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CSBContainerWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (HasChild())
        m_pChild->SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), 0);
    CODNcMgrWnd::OnVScroll(nSBCode, nPos, pScrollBar);
}

BOOL CSBContainerWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // A child that leaves the wheel to its default handling hands it back to us: then it goes on to
    // our own parent instead of round again.
    if (HasChild() && !m_bInWheel && !(nFlags & (MK_SHIFT | MK_CONTROL))) {
        m_bInWheel = TRUE;
        // The cast to WORD keeps the sign bits: a delta of -120 travels as 0xFF88 and reads as
        // -120 again when taken as a short.
        m_pChild->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(nFlags, (WORD)zDelta), MAKELPARAM(pt.x, pt.y));
        m_bInWheel = FALSE;
        return TRUE;
    }
    return CODNcMgrWnd::OnMouseWheel(nFlags, zDelta, pt);
}

BOOL CSBContainerWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // With a child hosted, any command arriving here is passed on, so the parent receives the
    // child's commands as if it held the child directly. It counts as handled whatever the parent
    // does with it.
    if (HasChild() && GetParent()) {
        GetParent()->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CODNcMgrWnd::OnCommand(wParam, lParam);
}

BOOL CSBContainerWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    // Only the child's own notifications go up; those from other windows, such as the bars, take
    // the base class path.
    if (pHdr && HasChild() && pHdr->hwndFrom == m_pChild->GetSafeHwnd() && GetParent()) {
        // The parent's answer is handed back through pResult, because the sender of a notification
        // may act on it.
        LRESULT lResult = GetParent()->SendMessage(WM_NOTIFY, wParam, lParam);
        if (pResult)
            *pResult = lResult;
        return TRUE;
    }
    return CODNcMgrWnd::OnNotify(wParam, lParam, pResult);
}
