/*
 * Runs a scroll bar as a window of its own class, with range, page and position held in members.
 * Changes to range or page recompute the highest position m_nTop, clamp the position and derive
 * the thumb size; GetPartRect turns these into the rectangles that hit testing and painting share.
 * Presses, drags and the wheel only send WM_HSCROLL or WM_VSCROLL to the parent, so m_nPos stays
 * put until SetScrollPos is called, while Home and End set it before notifying. Each part is
 * painted from the skin if it has a cell for it, otherwise in the default look.
 */
#include "ODScrollBarCtrl.h"

#include "ODWndClass.h"
#include "BmpReader.h"
#include "ODCtrl.h"
#include "ODDrawHelpers.h"
#include "ODMemDC.h"

namespace {

const char kClassName[] = "ODScrollBarCtrl";
const UINT_PTR kTimerDelay = 5;   // the pause before auto-repeat
const UINT_PTR kTimerRepeat = 3;  // auto-repeat

// Rounds the half up: 11 gives 6, 10 gives 5.
int HalfUp(int n)
{
    return (n + 1) / 2;
}

}  // namespace

// -1 stands for no fixed size and leaves the thumb proportional to the page.
int CODScrollBarCtrl::s_nFixedSliderSize = -1;

BEGIN_MESSAGE_MAP(CODScrollBarCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_WM_CREATE()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_CAPTURECHANGED()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

void ODDrawSizeGrip(CDC* pDC, RECT* pRect, int nPart)
{
    if (pDC && pRect)
        pDC->DrawFrameControl(pRect, DFC_SCROLL, nPart == ODSB_SIZEGRIPRIGHT ? DFCS_SCROLLSIZEGRIPRIGHT : DFCS_SCROLLSIZEGRIP);
}

// The starting numbers have to agree: m_nTop is 110 - 10 + 1 = 101. Orientation -1 means
// undecided, until Create or PreSubclassWindow settles it.
CODScrollBarCtrl::CODScrollBarCtrl()
    : m_nOrientation(-1), m_bVisible(FALSE), m_crTrack(GetSysColor(COLOR_SCROLLBAR)),
      m_crThumb(GetSysColor(COLOR_BTNFACE)), m_crThumbActive(GetSysColor(COLOR_BTNSHADOW)), m_crThumbActive2(0),
      m_bThumbActiveFlag(FALSE), m_bStyleFlag(FALSE), m_nGripStyle(1), m_nMin(0), m_nMax(110), m_nTop(101),
      m_nPage(10), m_nPos(0), m_nTrackPos(0), m_nMinThumb(8), m_nThickness(18), m_nThumbMode(2), m_nThumbValue(0),
      m_nFixedThumb(s_nFixedSliderSize), m_bRedraw(TRUE), m_nPressedPart(-1), m_nDragOffset(0), m_bPressedIn(FALSE),
      m_bDragging(FALSE), m_nHotPart(-1), m_bTracking(FALSE), m_bCapture(FALSE)
{
    m_bArrowEnabled[0] = m_bArrowEnabled[1] = TRUE;
    SetPartSizes(11, 11, 11, 11);
    UpdateThumbSize();
}

CODScrollBarCtrl::~CODScrollBarCtrl()
{
}

void CODScrollBarCtrl::RegisterWndClass()
{
    // A failed registration throws, so Create then leaves by exception instead of returning FALSE.
    if (!ODRegisterWndClass(kClassName, CS_VREDRAW | CS_HREDRAW, (HBRUSH)(COLOR_BTNFACE + 1)))
        AfxThrowResourceException();
}

void CODScrollBarCtrl::LoadThemeSettings()
{
    s_nFixedSliderSize = ODCtrlGetThemeInt("ScrollBarEx", "FixedSliderSize", s_nFixedSliderSize);
}

BOOL CODScrollBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID)
{
    RegisterWndClass();
    // Must be set before CreateEx, during which PreSubclassWindow runs and would otherwise work
    // the orientation out from the window style. 0 is vertical, 1 horizontal.
    m_nOrientation = (dwStyle & SBS_VERT) ? 0 : 1;
    // With these styles left in, the system would add its own scroll bars to this window.
    dwStyle &= ~(WS_HSCROLL | WS_VSCROLL);
    return CreateEx(0, kClassName, "", dwStyle | WS_CHILD, rect, pParent, nID);
}

void CODScrollBarCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // Reached with -1 when an existing window is subclassed without going through Create.
    if (m_nOrientation == -1)
        m_nOrientation = (GetStyle() & SBS_VERT) ? 0 : 1;
    ApplyTheme();
    ODSetWindowProperties(m_hWnd, "ScrollBarEx", ODCLASS_SCROLLBAREX);
}

LRESULT CODScrollBarCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ODOnThemeChange(this, message, &LoadThemeSettings, [this] { ApplyTheme(); });
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CODScrollBarCtrl::ApplyTheme()
{
    m_nFixedThumb = s_nFixedSliderSize;
    // A theme size replaces one given earlier through SetFixedThumbSize, even before the window
    // existed, since PreSubclassWindow calls this too.
    if (m_nFixedThumb != -1) {
        m_nThumbMode = 1;
        m_nThumbValue = (short)m_nFixedThumb;
    }
}

// Range, page and position.

void CODScrollBarCtrl::UpdateThumbSize()
{
    // m_nThumbValue holds pixels in mode 1 and a percentage of the track in mode 2; ThumbLength
    // reads it by the same modes.
    if (m_nThumbMode == 1) {
        m_nThumbValue = (short)m_nFixedThumb;
    } else if (m_nThumbMode == 2) {
        int nSpan = m_nMax - m_nMin + 1;
        // Page 10 in the range 0 to 110 gives 10 * 100 / 111 = 9 percent. The product is taken in
        // 64 bits so that a large page can't overflow it, and an empty span counts as 100.
        int nPercent = nSpan > 0 ? (int)((long long)m_nPage * 100 / nSpan) : 100;
        m_nThumbValue = (short)(nPercent > 100 ? 100 : nPercent);
    }
}

void CODScrollBarCtrl::SetScrollRange(int nMin, int nMax, BOOL bRedraw)
{
    m_nMin = nMin;
    m_nMax = nMax;
    // An empty range hides and disables the window whatever bRedraw says, whereas a valid range
    // shows and enables it only with bRedraw.
    if (nMax <= nMin) {
        m_nPage = 0;
        if (GetSafeHwnd()) {
            ShowBar(SW_HIDE);
            EnableWindow(FALSE);
        }
    } else if (bRedraw && GetSafeHwnd()) {
        ShowBar(SW_SHOW);
        EnableWindow(TRUE);
    }
    // The highest position is the one where the last page just fits: range 0 to 110 with page 10
    // gives 101, showing 101 to 110. It has to be current before SetScrollPos clamps against it.
    m_nTop = m_nMax - m_nPage + 1;
    SetScrollPos(m_nPos, FALSE);
    UpdateThumbSize();
    if (bRedraw)
        Repaint();
}

void CODScrollBarCtrl::GetScrollRange(int* pnMin, int* pnMax) const
{
    if (pnMin)
        *pnMin = m_nMin;
    if (pnMax)
        *pnMax = m_nMax;
}

int CODScrollBarCtrl::SetScrollPos(int nPos, BOOL bRedraw)
{
    int nOld = m_nPos;
    // The lower bound is applied last and so wins when the page is larger than the range: 0 to 5
    // with page 10 makes m_nTop -4, and the position becomes 0.
    if (nPos > m_nTop)
        nPos = m_nTop;
    if (nPos < m_nMin)
        nPos = m_nMin;
    m_nPos = nPos;
    if (bRedraw)
        Repaint();
    return nOld;
}

int CODScrollBarCtrl::GetScrollPos() const
{
    return m_nPos < m_nMin ? m_nMin : m_nPos;
}

void CODScrollBarCtrl::SetPage(int nPage, BOOL bRedraw)
{
    m_nPage = nPage < 0 ? 0 : nPage;
    m_nTop = m_nMax - m_nPage + 1;
    SetScrollPos(m_nPos, FALSE);
    UpdateThumbSize();
    if (bRedraw)
        Repaint();
}

BOOL CODScrollBarCtrl::SetScrollInfo(SCROLLINFO* pInfo, BOOL bRedraw)
{
    if (!pInfo)
        return FALSE;
    // The page goes in first because SetScrollRange computes m_nTop from it, and the position
    // comes after both so that it is clamped to the new limits. The steps pass FALSE to leave one
    // repaint for the end.
    if (pInfo->fMask & SIF_PAGE)
        m_nPage = (int)pInfo->nPage;
    if (pInfo->fMask & SIF_RANGE)
        SetScrollRange(pInfo->nMin, pInfo->nMax, FALSE);
    else
        SetPage(m_nPage, FALSE);
    if (pInfo->fMask & SIF_POS)
        SetScrollPos(pInfo->nPos, FALSE);
    if (pInfo->fMask & SIF_TRACKPOS)
        m_nTrackPos = pInfo->nTrackPos;
    if (bRedraw)
        Repaint();
    return TRUE;
}

BOOL CODScrollBarCtrl::GetScrollInfo(SCROLLINFO* pInfo, UINT nMask) const
{
    if (!pInfo)
        return FALSE;
    // The caller's fMask is overwritten, not consulted; nMask alone decides which fields are
    // filled.
    pInfo->fMask = nMask;
    if (nMask & SIF_RANGE) {
        pInfo->nMin = m_nMin;
        pInfo->nMax = m_nMax;
    }
    if (nMask & SIF_PAGE)
        pInfo->nPage = (UINT)m_nPage;
    if (nMask & SIF_POS)
        pInfo->nPos = GetScrollPos();
    if (nMask & SIF_TRACKPOS)
        pInfo->nTrackPos = m_nTrackPos;
    return TRUE;
}

int CODScrollBarCtrl::GetScrollLimit() const
{
    int nLimit = m_nTop - m_nMin;
    // Kept at 1 or more because GetPartRect divides by it.
    return nLimit < 1 ? 1 : nLimit;
}

// Look.

void CODScrollBarCtrl::SetTrackColor(COLORREF color)
{
    m_crTrack = color;
    Repaint();
}

void CODScrollBarCtrl::SetThumbColor(COLORREF color)
{
    m_crThumb = color;
    Repaint();
}

void CODScrollBarCtrl::SetThumbActiveColor(COLORREF color, COLORREF colorSecond, BOOL bFlag)
{
    m_crThumbActive = color;
    m_crThumbActive2 = colorSecond;
    m_bThumbActiveFlag = bFlag;
}

void CODScrollBarCtrl::SetGripStyle(int nStyle)
{
    // These are the four styles DrawThumb has a case for; another value leaves the current one in
    // place.
    if (nStyle >= 1 && nStyle <= 4)
        m_nGripStyle = nStyle;
}

void CODScrollBarCtrl::SetFixedThumbSize(int nSize)
{
    m_nFixedThumb = nSize;
    // -1 returns to the proportional thumb. The mode must be set before UpdateThumbSize, which
    // chooses its formula by it.
    m_nThumbMode = nSize == -1 ? 2 : 1;
    UpdateThumbSize();
    Repaint();
}

void CODScrollBarCtrl::EnableBar(BOOL bEnable)
{
    if (GetSafeHwnd())
        EnableWindow(bEnable);
    Repaint();
}

void CODScrollBarCtrl::EnableArrows(UINT nArrowFlags)
{
    // The flags name what to disable, so 0 enables both arrows. OnLButtonDown and OnPaint index
    // this array by the arrow's part number.
    m_bArrowEnabled[0] = !(nArrowFlags & ESB_DISABLE_LTUP);
    m_bArrowEnabled[1] = !(nArrowFlags & ESB_DISABLE_RTDN);
    Repaint();
}

void CODScrollBarCtrl::ShowBar(int nCmdShow)
{
    m_bVisible = nCmdShow != SW_HIDE;
    if (GetSafeHwnd())
        ShowWindow(nCmdShow);
}

void CODScrollBarCtrl::SetSkinBitmap(BOOL bDeleteSource, HBITMAP hBitmap)
{
    // The old skin goes first, so a null or unusable bitmap leaves none and DrawPart falls back to
    // the default look.
    m_skin.Destroy();
    // Skin pictures leave out their magenta pixels, as every skin picture of the platform does.
    if (hBitmap && m_skin.CreateFromBitmap(hBitmap))
        m_skin.SetColorKey(RGB(255, 0, 255));
    // With bDeleteSource the handle is deleted even if the skin couldn't be built, so the caller
    // must not use it afterwards.
    if (bDeleteSource && hBitmap)
        DeleteObject(hBitmap);
    Repaint();
}

void CODScrollBarCtrl::LoadSkinBitmap(UINT nId)
{
    HBITMAP hBitmap = (HBITMAP)LoadImageA(ODGetResourceHandle(), MAKEINTRESOURCEA(nId), IMAGE_BITMAP, 0, 0, 0);
    SetSkinBitmap(TRUE, hBitmap);
}

void CODScrollBarCtrl::LoadSkinImage(UINT nId, LPCSTR pszTypeName, int nTypeIndex, UINT nFlags)
{
    LPCSTR pszType = pszTypeName ? pszTypeName : ODGetResTypeName(nTypeIndex);
    // Without a type name the current skin stays as it is.
    if (pszType)
        SetSkinBitmap(TRUE, LoadBitmapFromResOrFile(ODGetResourceHandle(), MAKEINTRESOURCEA(nId), pszType, 0));
}

void CODScrollBarCtrl::LoadSkinFile(LPCSTR pszPath)
{
    if (pszPath)
        SetSkinBitmap(TRUE, LoadBitmapFromResOrFile(nullptr, pszPath, nullptr, 0));
}

void CODScrollBarCtrl::SetPartSizes(int nArrowWidth, int nArrowHeight, int nThumbWidth, int nThumbHeight)
{
    m_nArrowWidth = nArrowWidth;
    m_nArrowHeight = nArrowHeight;
    m_nThumbWidth = nThumbWidth;
    m_nThumbHeight = nThumbHeight;
    m_nHalfArrowWidth = HalfUp(nArrowWidth);
    m_nHalfArrowHeight = HalfUp(nArrowHeight);
    m_nHalfThumbWidth = HalfUp(nThumbWidth);
    m_nHalfThumbHeight = HalfUp(nThumbHeight);
    // -1 marks a cell the skin doesn't have. Only the thumb gets cells for all four states;
    // DrawPart uses cell 0 for the others.
    for (int nPart = 0; nPart < ODSB_PARTS; ++nPart)
        for (int nState = 0; nState < 4; ++nState)
            m_rcSource[nPart][nState] = CRect(-1, -1, -1, -1);
    // One row of cells: the thumb in its four states, then the arrows, the thumb's middle slice and a
    // one-pixel slice of the track.
    int tw = nThumbWidth, aw = nArrowWidth, ah = nArrowHeight;
    // With every size 11, the thumb states start at 0, 11, 22 and 33, the arrows at 44 and 55, the
    // middle slice at 66 (5 wide) and the track slice at 77.
    for (int nState = 0; nState < 4; ++nState)
        m_rcSource[ODSB_THUMB][nState] = CRect(CPoint(nState * tw, 0), CSize(tw, nThumbHeight));
    m_rcSource[ODSB_FIRSTARROW][0] = CRect(CPoint(4 * tw, 0), CSize(aw, ah));
    m_rcSource[ODSB_SECONDARROW][0] = CRect(CPoint(aw + 4 * tw, 0), CSize(aw, ah));
    m_rcSource[ODSB_THUMBMIDDLE][0] = CRect(CPoint((aw + 2 * tw) * 2, 0), CSize(aw / 2, ah));
    m_rcSource[ODSB_TRACK][0] = CRect(CPoint(3 * aw + 4 * tw, 0), CSize(1, ah));
}

CRect CODScrollBarCtrl::GetPartSource(int nPart, int nState) const
{
    if (nPart < 0 || nPart >= ODSB_PARTS || nState < 0 || nState > 3)
        return CRect(-1, -1, -1, -1);
    return m_rcSource[nPart][nState];
}

// Geometry.

int CODScrollBarCtrl::Length() const
{
    CRect rc;
    GetClientRect(&rc);
    return IsVertical() ? rc.Height() : rc.Width();
}

int CODScrollBarCtrl::ArrowSize() const
{
    CRect rc;
    GetClientRect(&rc);
    int nCross = IsVertical() ? rc.Width() : rc.Height();
    int nLength = IsVertical() ? rc.Height() : rc.Width();
    // Arrows are as long as the bar is thick, but take no more than half its length each: a bar 18
    // thick and 30 long gets two of 15 and no track.
    return nCross < nLength / 2 ? nCross : nLength / 2;
}

int CODScrollBarCtrl::ThumbLength() const
{
    int nTrack = Length() - 2 * ArrowSize();
    int nThumb;
    if (m_nThumbMode == 1)
        nThumb = m_nThumbValue;
    else if (m_nThumbMode == 2)
        nThumb = (int)(nTrack * m_nThumbValue * 0.01);
    else
        nThumb = GetSystemMetrics(SM_CXHTHUMB);
    // The minimum comes before the limit to the track, so the thumb can't run over the arrows.
    // With m_nMinThumb at 8, a 60-pixel track at 9 percent gives 5, raised to 8; on a 6-pixel
    // track the result is 6.
    if (nThumb < m_nMinThumb)
        nThumb = m_nMinThumb;
    return nThumb > nTrack ? nTrack : nThumb;
}

CRect CODScrollBarCtrl::GetPartRect(int nPart) const
{
    if (!GetSafeHwnd())
        return CRect(0, 0, 0, 0);
    CRect rc;
    GetClientRect(&rc);
    int nLength = Length();
    int nArrow = ArrowSize();
    int nTrack = nLength - 2 * nArrow;
    int nThumb = ThumbLength();
    int nStart = nArrow, nEnd = nArrow;
    if (nTrack > 0 && nThumb > 0 && m_nPage > 0 && m_nMax > m_nMin) {
        // During a drag the thumb follows the pointer through m_nTrackPos, since m_nPos may not
        // have been moved yet.
        int nValue = m_bDragging ? m_nTrackPos : m_nPos;
        double fFraction = (double)(nValue - m_nMin) / GetScrollLimit();
        if (fFraction < 0)
            fFraction = 0;
        if (fFraction > 1)
            fFraction = 1;
        // On a 200-pixel track with arrows of 18, a thumb of 18, range 0 to 110 and page 10,
        // position 50 gives 182 * 50 / 101 = 90, so the thumb runs from 108 to 126.
        nStart = nArrow + (int)((nTrack - nThumb) * fFraction);
        nEnd = nStart + nThumb;
    } else {
        // With no thumb to show, the thumb and the area after it are empty and the whole track
        // counts as the area before it.
        nStart = nEnd = nLength - nArrow;
    }
    int a = 0, b = 0;
    switch (nPart) {
    case ODSB_FIRSTARROW:
        a = 0, b = nArrow;
        break;
    case ODSB_SECONDARROW:
        a = nLength - nArrow, b = nLength;
        break;
    case ODSB_PAGEBEFORE:
        a = nArrow, b = nStart;
        break;
    case ODSB_PAGEAFTER:
        a = nEnd, b = nLength - nArrow;
        break;
    case ODSB_THUMB:
        a = nStart, b = nEnd;
        break;
    case ODSB_TRACK:
        a = nArrow, b = nLength - nArrow;
        break;
    default:
        return CRect(0, 0, 0, 0);
    }
    // The offsets a and b run along the bar; across it a part takes the full thickness.
    return IsVertical() ? CRect(rc.left, a, rc.right, b) : CRect(a, rc.top, b, rc.bottom);
}

int CODScrollBarCtrl::HitTest(CPoint point) const
{
    static const int s_anVertical[] = {30, 31, 32, 33};
    static const int s_anHorizontal[] = {0, 1, 2, 3};
    // The part number is the index into these tables, so the parts from ODSB_FIRSTARROW to
    // ODSB_PAGEAFTER must stay consecutive and in this order. PartOfHit turns the codes back into
    // parts.
    const int* pnCodes = IsVertical() ? s_anVertical : s_anHorizontal;
    if (GetPartRect(ODSB_THUMB).PtInRect(point))
        return 10;
    for (int nPart = ODSB_FIRSTARROW; nPart <= ODSB_PAGEAFTER; ++nPart) {
        if (GetPartRect(nPart).PtInRect(point))
            return pnCodes[nPart];
    }
    return -1;
}

int CODScrollBarCtrl::PartOfHit(int nHit) const
{
    switch (nHit) {
    case 30:
    case 0:
        return ODSB_FIRSTARROW;
    case 31:
    case 1:
        return ODSB_SECONDARROW;
    case 32:
    case 2:
        return ODSB_PAGEBEFORE;
    case 33:
    case 3:
        return ODSB_PAGEAFTER;
    case 10:
        return ODSB_THUMB;
    default:
        return -1;
    }
}

int CODScrollBarCtrl::CodeOfPart(int nPart) const
{
    // The horizontal SB_LINELEFT, SB_PAGELEFT and their counterparts have the same values, so one
    // set serves both directions. The thumb has no code here, as dragging sends SB_THUMBTRACK
    // itself.
    switch (nPart) {
    case ODSB_FIRSTARROW:
        return SB_LINEUP;
    case ODSB_SECONDARROW:
        return SB_LINEDOWN;
    case ODSB_PAGEBEFORE:
        return SB_PAGEUP;
    case ODSB_PAGEAFTER:
        return SB_PAGEDOWN;
    default:
        return -1;
    }
}

void CODScrollBarCtrl::Notify(int nCode, int nPos)
{
    // The position travels in 16 bits, so 70000 arrives as 4464; a parent with larger ranges can
    // read the full value through GetScrollInfo. As lParam is 0, an MFC parent's scroll handler
    // gets a null scroll bar pointer.
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    ::SendMessageA(pParent->GetSafeHwnd(), IsVertical() ? WM_VSCROLL : WM_HSCROLL,
                   (WPARAM)(((DWORD)(nPos & 0xFFFF) << 16) | (DWORD)(nCode & 0xFFFF)), 0);
}

void CODScrollBarCtrl::Repaint()
{
    // Without a window this does nothing, which lets the setters be called before creation.
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Mouse and keys.

void CODScrollBarCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!IsWindowEnabled())
        return;
    SetFocus();
    int nPart = PartOfHit(HitTest(point));
    if (nPart == ODSB_THUMB) {
        CRect rcThumb = GetPartRect(ODSB_THUMB);
        // Remembering where the thumb was gripped keeps that point under the pointer, so it
        // doesn't jump when the drag starts.
        m_nDragOffset = IsVertical() ? point.y - rcThumb.top : point.x - rcThumb.left;
        // GetPartRect uses m_nTrackPos as soon as m_bDragging is set; a value left from an earlier
        // drag would throw the thumb there.
        m_nTrackPos = m_nPos;
        m_bDragging = TRUE;
        m_nPressedPart = ODSB_THUMB;
        SetCapture();
        m_bCapture = TRUE;
        Repaint();
        return;
    }
    if (nPart < 0 || ((nPart == ODSB_FIRSTARROW || nPart == ODSB_SECONDARROW) && !m_bArrowEnabled[nPart]))
        return;
    m_nPressedPart = nPart;
    m_bPressedIn = TRUE;
    SetCapture();
    m_bCapture = TRUE;
    // The first step is sent at once below, the next ones come after 430 ms and then every 50 ms.
    // Timer and capture are in place before the parent is told, so if its handler takes the
    // capture, OnCaptureChanged can still end the press.
    SetTimer(kTimerDelay, 430, nullptr);
    Repaint();
    Notify(CodeOfPart(nPart), GetScrollPos());
}

void CODScrollBarCtrl::EndTracking()
{
    // Both timers are stopped because the press may end before or after the switch to auto-repeat.
    // Once m_bDragging is off, the thumb is drawn from m_nPos again and goes back if the position
    // wasn't updated during the drag.
    KillTimer(kTimerDelay);
    KillTimer(kTimerRepeat);
    m_bCapture = FALSE;
    m_bDragging = FALSE;
    m_nPressedPart = -1;
    m_bPressedIn = FALSE;
    Repaint();
}

void CODScrollBarCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bCapture)
        return;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; OnCaptureChanged would
    // otherwise run EndTracking a second time.
    m_bCapture = FALSE;
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
    EndTracking();
}

void CODScrollBarCtrl::OnCaptureChanged(CWnd* pWnd)
{
    // Capture taken away (another window, a menu): the press ends as a release would end it.
    if (m_bCapture && (!pWnd || pWnd->GetSafeHwnd() != m_hWnd))
        EndTracking();
}

void CODScrollBarCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        int nArrow = ArrowSize();
        int nRoom = Length() - 2 * nArrow - ThumbLength();
        // The reverse of GetPartRect: the thumb's start within the track, divided by the room it
        // has to move.
        int nAt = (IsVertical() ? point.y : point.x) - m_nDragOffset - nArrow;
        double fFraction = nRoom > 0 ? (double)nAt / nRoom : 0.0;
        if (fFraction < 0)
            fFraction = 0;
        if (fFraction > 1)
            fFraction = 1;
        // Rounded to the nearest position: 91 of 182 free pixels with limits 0 and 101 gives 50.5
        // + 0.5, so 51.
        m_nTrackPos = m_nMin + (int)(fFraction * (m_nTop - m_nMin) + 0.5);
        Repaint();
        Notify(SB_THUMBTRACK, m_nTrackPos);
        return;
    }
    if (m_bCapture) {
        CRect rc;
        GetClientRect(&rc);
        // This tests the whole bar and not just the pressed part, and it decides only the pressed
        // look; OnTimer checks the part itself before repeating.
        BOOL bIn = rc.PtInRect(point);
        if (bIn != m_bPressedIn) {
            m_bPressedIn = bIn;
            Repaint();
        }
        return;
    }
    int nHot = PartOfHit(HitTest(point));
    if (nHot != m_nHotPart) {
        m_nHotPart = nHot;
        Repaint();
    }
    // A TME_LEAVE request ends with the one WM_MOUSELEAVE it produces, so OnMouseLeave clears the
    // flag and the next move asks again.
    if (!m_bTracking) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        m_bTracking = TrackMouseEvent(&tme);
    }
}

void CODScrollBarCtrl::OnMouseLeave()
{
    m_bTracking = FALSE;
    if (m_nHotPart != -1) {
        m_nHotPart = -1;
        Repaint();
    }
}

void CODScrollBarCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerDelay) {
        KillTimer(kTimerDelay);
        SetTimer(kTimerRepeat, 50, nullptr);
        return;
    }
    if (nIDEvent != kTimerRepeat) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    // Repeats only while the pointer is over the pressed part. When paging brings the thumb under
    // the pointer, the hit changes to the thumb and the repeat pauses.
    if (m_nPressedPart >= 0 && PartOfHit(HitTest(point)) == m_nPressedPart)
        Notify(CodeOfPart(m_nPressedPart), GetScrollPos());
}

BOOL CODScrollBarCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // One page per message, whatever the size of zDelta; turning the wheel forward goes towards
    // the start.
    if (zDelta > 0)
        Notify(SB_PAGEUP, GetScrollPos());
    else if (zDelta < 0)
        Notify(SB_PAGEDOWN, GetScrollPos());
    return TRUE;
}

void CODScrollBarCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_HOME) {
        // Set before notifying, so the message already carries the new position.
        SetScrollPos(m_nMin);
        Notify(SB_TOP, GetScrollPos());
    } else if (nChar == VK_END) {
        SetScrollPos(m_nTop);
        Notify(SB_BOTTOM, GetScrollPos());
    }
}

UINT CODScrollBarCtrl::OnGetDlgCode()
{
    return DLGC_WANTARROWS | ((GetStyle() & WS_TABSTOP) ? DLGC_WANTTAB : 0);
}

BOOL CODScrollBarCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    ::SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
    // TRUE stops further handling, which could replace the arrow with another cursor.
    return TRUE;
}

int CODScrollBarCtrl::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A bar created visible doesn't pass through ShowBar, so the flag is taken from the creation
    // style.
    m_bVisible = (lpCreateStruct->style & WS_VISIBLE) != 0;
    return 0;
}

void CODScrollBarCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    Repaint();
}

void CODScrollBarCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // Has the form of a control notification: ID in the low word, code 10 in the high word, and
    // the window in lParam. The ID must fit into 16 bits or it would alter the code.
    if (CWnd* pParent = GetParent())
        ::SendMessageA(pParent->GetSafeHwnd(), WM_COMMAND, (WPARAM)(GetDlgCtrlID() | (10 << 16)), (LPARAM)m_hWnd);
}

BOOL CODScrollBarCtrl::OnEraseBkgnd(CDC* pDC)
{
    // Painting covers the whole client area.
    return TRUE;
}

// Painting.

void CODScrollBarCtrl::OnPaint()
{
    // Constructed even when drawing is switched off, because it validates the update region;
    // without that WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (!m_bRedraw)
        return;
    CRect rc;
    GetClientRect(&rc);
    CODMemDC mem;
    if (!mem.Begin(&dc, rc))
        return;
    // Under a skin's see-through pixels: the class background.
    mem.FillSolidRect(0, 0, rc.Width(), rc.Height(), GetSysColor(COLOR_BTNFACE));
    BOOL bDisabled = !IsWindowEnabled();
    // The track spans everything between the arrows, so it goes first and the thumb last, on top
    // of it.
    static const int s_anOrder[] = {ODSB_TRACK, ODSB_PAGEBEFORE, ODSB_PAGEAFTER, ODSB_FIRSTARROW, ODSB_SECONDARROW,
                                    ODSB_THUMB};
    for (int nPart : s_anOrder) {
        ODSBPART part = {&mem, GetPartRect(nPart), nPart, 0};
        if (part.rect.IsRectEmpty())
            continue;
        BOOL bArrow = nPart == ODSB_FIRSTARROW || nPart == ODSB_SECONDARROW;
        // bArrow is tested first because m_bArrowEnabled has entries for the two arrows only.
        if (bDisabled || (bArrow && !m_bArrowEnabled[nPart]))
            part.nState |= ODSB_STATE_DISABLED;
        if (nPart == m_nHotPart)
            part.nState |= ODSB_STATE_HOT;
        if (nPart == m_nPressedPart && (m_bPressedIn || m_bDragging))
            part.nState |= ODSB_STATE_PRESSED;
        DrawPart(part);
    }
    mem.End(TRUE);
}

void CODScrollBarCtrl::DrawPart(ODSBPART& part)
{
    if (!m_skin.IsEmpty()) {
        // Disabled outranks pressed and pressed outranks hot, since a part can be in several
        // states at once. The results are the state columns filled by SetPartSizes.
        int nState = (part.nState & ODSB_STATE_DISABLED) ? 3
                     : (part.nState & ODSB_STATE_PRESSED) ? 2
                     : (part.nState & ODSB_STATE_HOT)     ? 1
                                                          : 0;
        CRect rcSource = GetPartSource(part.nPart, nState);
        if (rcSource.left < 0)
            rcSource = GetPartSource(part.nPart, 0);
        if (rcSource.left >= 0) {
            DrawSkinCell(part.pDC, rcSource, part.rect);
            return;
        }
    }
    // The two page areas end up here even with a skin, as they have no cell; DrawDefault paints
    // nothing for them and the track stays visible.
    DrawDefault(part);
}

void CODScrollBarCtrl::DrawSkinCell(CDC* pDC, const CRect& rcSource, const CRect& rcDest)
{
    if (!m_skin.GetColorKey(nullptr)) {
        m_skin.StretchDraw(pDC->GetSafeHdc(), &rcSource, &rcDest);
        return;
    }
    // At equal size no scaling is needed, so the temporary bitmap below is skipped.
    if (rcSource.Size() == rcDest.Size()) {
        m_skin.DrawTransparent(pDC->GetSafeHdc(), &rcSource, rcDest.left, rcDest.top);
        return;
    }
    // Stretched: the cell at its own size in a bitmap with one spare column that shows the key as the
    // device renders it, then stretched onto the part with that colour left out.
    const int w = rcSource.Width(), h = rcSource.Height();
    CDC mem;
    CBitmap bitmap;
    CSurface16 key;
    if (!mem.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(pDC, w + 1, h) || !key.Create(1, 1)) {
        // If a helper object can't be created, the cell is stretched with its key colour visible
        // rather than left out.
        m_skin.StretchDraw(pDC->GetSafeHdc(), &rcSource, &rcDest);
        return;
    }
    CBitmap* pOld = mem.SelectObject(&bitmap);
    m_skin.Draw(mem.GetSafeHdc(), &rcSource, 0, 0);
    key.FillRect565(0, 0, 1, 1, m_skin.KeyPixel());
    key.Draw(mem.GetSafeHdc(), nullptr, w, 0);
    // TransparentBlt needs the colour as the device shows it, and a 16-bit key may come out
    // slightly different from the original RGB value. Column w lies outside the w by h area copied
    // below.
    COLORREF crKey = mem.GetPixel(w, 0);
    TransparentBlt(pDC->GetSafeHdc(), rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height(), mem.GetSafeHdc(), 0, 0,
                   w, h, crKey);
    // The bitmap must be out of the DC before its destructor deletes it.
    mem.SelectObject(pOld);
}

void CODScrollBarCtrl::DrawDefault(ODSBPART& part)
{
    CDC* pDC = part.pDC;
    switch (part.nPart) {
    case ODSB_TRACK:
        if (part.nState & ODSB_STATE_DISABLED) {
            pDC->FillSolidRect(&part.rect, m_crTrack);
        } else {
            CBitmap pattern;
            CDC patternDC;
            patternDC.CreateCompatibleDC(pDC);
            pattern.CreateCompatibleBitmap(pDC, 8, 8);
            CBitmap* pOld = patternDC.SelectObject(&pattern);
            // A checkerboard: pixels with an odd x + y are grey, the others have the track colour.
            // Eight pixels each way let it repeat without a seam.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    patternDC.SetPixel(x, y, ((x + y) & 1) ? RGB(0x7F, 0x7F, 0x7F) : m_crTrack);
            // Deselected before the brush is made from it, as a bitmap should not be in a DC at
            // that point.
            patternDC.SelectObject(pOld);
            CBrush brush;
            brush.CreatePatternBrush(&pattern);
            pDC->FillRect(&part.rect, &brush);
        }
        break;
    case ODSB_FIRSTARROW:
    case ODSB_SECONDARROW: {
        UINT nType = part.nPart == ODSB_FIRSTARROW ? (IsVertical() ? DFCS_SCROLLUP : DFCS_SCROLLLEFT)
                                                   : (IsVertical() ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT);
        if (part.nState & ODSB_STATE_PRESSED)
            nType |= DFCS_PUSHED;
        if (part.nState & ODSB_STATE_DISABLED)
            nType |= DFCS_INACTIVE;
        pDC->DrawFrameControl(&part.rect, DFC_SCROLL, nType);
        break;
    }
    case ODSB_THUMB:
        DrawThumb(part);
        break;
    case ODSB_SIZEGRIP:
    case ODSB_SIZEGRIPRIGHT:
        ODDrawSizeGrip(pDC, &part.rect, part.nPart);
        break;
    default:
        break;
    }
}

void CODScrollBarCtrl::DrawThumb(ODSBPART& part)
{
    CDC* pDC = part.pDC;
    CRect rc = part.rect;
    COLORREF color = (part.nState & ODSB_STATE_HOT) ? m_crThumbActive : m_crThumb;
    COLORREF crLight = GetSysColor(COLOR_BTNHIGHLIGHT), crShadow = GetSysColor(COLOR_BTNSHADOW);
    pDC->FillSolidRect(&rc, color);
    pDC->Draw3dRect(&rc, color, RGB(0, 0, 0));
    CRect rcInner = rc;
    rcInner.DeflateRect(1, 1);
    pDC->Draw3dRect(&rcInner, crLight, crShadow);
    CPoint centre = rc.CenterPoint();
    switch (m_nGripStyle) {
    case 1:
        // Each ridge is two pixels thick with a gap of one, so the four cover 11 pixels, from 6
        // before the centre to 4 after it.
        for (int nOffset : {-6, -3, 0, 3}) {
            if (IsVertical())
                pDC->Draw3dRect(rc.left + 2, centre.y + nOffset, rc.Width() - 4, 2, crLight, crShadow);
            else
                pDC->Draw3dRect(centre.x + nOffset, rc.top + 2, 2, rc.Height() - 4, crLight, crShadow);
        }
        break;
    case 2: {
        // A system scroll bar width of 17 gives a radius of 3.
        int r = (GetSystemMetrics(SM_CXVSCROLL) - 10) / 2;
        CRect rcKnob(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
        CBrush brush(color);
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        CPen light(PS_SOLID, 1, crLight), shadow(PS_SOLID, 1, crShadow);
        CPen* pOldPen = pDC->SelectObject(&light);
        pDC->Ellipse(&rcKnob);
        // Arcs run anticlockwise by default: this one goes from the top right to the bottom left
        // and lights the upper left half. The next swaps the ends and shades the lower right, so
        // the knob looks raised.
        pDC->Arc(rcKnob.left, rcKnob.top, rcKnob.right, rcKnob.bottom, rcKnob.right, rcKnob.top, rcKnob.left,
                 rcKnob.bottom);
        pDC->SelectObject(&shadow);
        pDC->Arc(rcKnob.left, rcKnob.top, rcKnob.right, rcKnob.bottom, rcKnob.left, rcKnob.bottom, rcKnob.right,
                 rcKnob.top);
        // Pens and brush are locals of this block and must be deselected before they are
        // destroyed.
        pDC->SelectObject(pOldPen);
        pDC->SelectObject(pOldBrush);
        break;
    }
    case 3:
        // Shadow before light, the reverse of style 1, makes the line look cut in.
        if (IsVertical())
            pDC->Draw3dRect(rc.left + 1, centre.y - 1, rc.Width() - 2, 2, crShadow, crLight);
        else
            pDC->Draw3dRect(centre.x - 1, rc.top + 1, 2, rc.Height() - 2, crShadow, crLight);
        break;
    case 4: {
        CString text;
        // Shows the set position, which during a drag can differ from the m_nTrackPos that places
        // the thumb.
        text.Format("%d", GetScrollPos());
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(GetSysColor(COLOR_WINDOWFRAME));
        pDC->DrawText(text, &rcInner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
    }
    default:
        break;
    }
}
