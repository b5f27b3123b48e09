/*
 * Paints a progress bar itself, from its own range and position. Setters change the state and
 * invalidate; OnPaint then draws background, bar, text and frame into a memory DC. SetPos,
 * OffsetPos and SetRange32 go through ChangePos, which clamps the position, moves the segment of
 * the moving style and refreshes the tooltip. Theme values sit in statics that LoadThemeSettings
 * fills and ApplyTheme copies into the control, leaving alone the modes set by call. Animated
 * pictures share the window's timer message and are told apart by id.
 */
#include "ODProgressCtrl.h"

#include <cstdio>

#include "ODCtrl.h"
#include "ODDialogFont.h"
#include "ODMemDC.h"

namespace {

// SetUp gives each animated picture its own id, and OnTimer uses it to find the picture to
// advance.
const UINT_PTR kTimerBlock = 1;
const UINT_PTR kTimerBackground = 3;
const UINT_PTR kTimerBar = 4;
const UINT_PTR kTimerGrow = 5;

const char* const kColorKeys[ODPRG_COLOR_COUNT] = {"BkgndColor", "TextColor", "TextOnBarColor", "BarStartColor",
                                                   "BarEndColor"};
COLORREF s_colors[ODPRG_COLOR_COUNT] = {GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_BTNTEXT),
                                        GetSysColor(COLOR_CAPTIONTEXT), 0xFF0000, 0xFF0000};
int s_nBkMode = 0;
int s_nPrgMode = 0;
COLORREF s_crBorder = 0xFFFFFF;
int s_nBorderWidth = 1;
// BkImg, VertBkImg, BarImg, VertBarImg, GrowImg, VertGrowImg.
const char* const kImageKeys[6] = {"BkImg", "VertBkImg", "BarImg", "VertBarImg", "GrowImg", "VertGrowImg"};
CString s_strImages[6];

}  // namespace

BEGIN_MESSAGE_MAP(CODProgressCtrl, CProgressCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CODProgressCtrl::CODProgressCtrl()
    : m_nBkMode(s_nBkMode), m_nPrgMode(s_nPrgMode), m_crBorder(s_crBorder), m_nBorderWidth(s_nBorderWidth),
      m_bModeSet{FALSE, FALSE}, m_logFont(), m_nTextAngle(0), m_dwStyle(0x300), m_hFont(nullptr), m_nPos(0),
      m_nLower(0), m_nUpper(100), m_nStep(1), m_nSegmentStart(0), m_nSegmentLength(40), m_bHover(FALSE),
      m_bCreating(FALSE)
{
    m_colors.Reset(s_colors);
    m_logFont.lfHeight = -12;
    m_logFont.lfWeight = 400;
    m_logFont.lfCharSet = 134;
    m_logFont.lfOutPrecision = 3;
    m_logFont.lfClipPrecision = 2;
    m_logFont.lfQuality = 1;
    m_logFont.lfPitchAndFamily = 2;
    lstrcpyA(m_logFont.lfFaceName, "宋体");
    SetColors(m_colors[ODPRG_BAR_START], m_colors[ODPRG_BAR_END]);
}

CODProgressCtrl::~CODProgressCtrl()
{
    if (m_hFont)
        DeleteObject(m_hFont);
}

void CODProgressCtrl::LoadThemeSettings()
{
    CBlockBar::LoadBlockSettings("ODProgress");
    for (int i = 0; i < ODPRG_COLOR_COUNT; ++i)
        s_colors[i] = ODCtrlGetThemeColor("ODProgress", kColorKeys[i], s_colors[i]);
    s_nBkMode = ODCtrlGetThemeInt("ODProgress", "BkMode", s_nBkMode);
    s_nPrgMode = ODCtrlGetThemeInt("ODProgress", "PrgMode", s_nPrgMode);
    s_crBorder = ODCtrlGetThemeColor("ODProgress", "BorderColor", s_crBorder);
    s_nBorderWidth = ODCtrlGetThemeInt("ODProgress", "BorderWidth", s_nBorderWidth);
    for (int i = 0; i < 6; ++i) {
        char szSpec[128] = "";
        ODCtrlGetThemeString("ODProgress", kImageKeys[i], s_strImages[i], szSpec, sizeof(szSpec));
        s_strImages[i] = szSpec;
    }
}

// PreSubclassWindow also runs inside Create. The flag holds SetUp back until Create has succeeded,
// while a control attached to an existing window is set up from PreSubclassWindow.
BOOL CODProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID)
{
    m_bCreating = TRUE;
    BOOL bOk = CProgressCtrl::Create(dwStyle, rect, pParent, nID);
    m_bCreating = FALSE;
    if (bOk)
        SetUp();
    return bOk;
}

void CODProgressCtrl::PreSubclassWindow()
{
    CProgressCtrl::PreSubclassWindow();
    if (!m_bCreating)
        SetUp();
}

void CODProgressCtrl::SetUp()
{
    ODSetWindowProperties(m_hWnd, "ODProgressCtrl", ODCLASS_PROGRESSCTRL);
    m_blockImage.SetOwner(this, kTimerBlock, TRUE);
    m_imgBackground.SetOwner(this, kTimerBackground, TRUE);
    m_imgBar.SetOwner(this, kTimerBar, TRUE);
    m_imgGrow.SetOwner(this, kTimerGrow, TRUE);
    ODGetHostFont(m_hWnd, TRUE, &m_logFont);
    // The font may have been replaced just above, so the angle is put in again. LOGFONT counts
    // tenths of a degree: 90 becomes 900.
    m_logFont.lfEscapement = m_nTextAngle * 10;
    ApplyTheme();
}

BOOL CODProgressCtrl::IsVertical() const
{
    return (m_dwStyle & ODPRG_VERTICAL) != 0;
}

// Loads the pictures that the present modes use and clears the others. Horizontal and vertical
// specs alternate in s_strImages, so nVert picks between them: a vertical bar in progress mode 1
// takes index 2 + 1, "VertBarImg".
void CODProgressCtrl::LoadModeImages()
{
    const int nVert = IsVertical() ? 1 : 0;
    if (m_nBkMode == 1) {
        ODCtrlLoadThemeImageSpec(s_strImages[0 + nVert], &m_imgBackground);
        m_imgBackground.SetDrawMode(ODDRAW_TILE);
    } else {
        m_imgBackground.Clear();
    }
    if (m_nPrgMode == 1)
        ODCtrlLoadThemeImageSpec(s_strImages[2 + nVert], &m_imgBar);
    else
        m_imgBar.Clear();
    if (m_nPrgMode == 3)
        ODCtrlLoadThemeImageSpec(s_strImages[4 + nVert], &m_imgGrow);
    else
        m_imgGrow.Clear();
}

// Copies the class values into the control. m_bModeSet marks modes chosen through SetBkMode and
// SetPrgMode, which a theme change must not overwrite; border colour and width follow the theme
// each time. The modes have to be settled before LoadModeImages, which picks the pictures by them.
void CODProgressCtrl::ApplyTheme()
{
    m_colors.ApplyTheme(s_colors);
    if (!m_bModeSet[0])
        m_nBkMode = s_nBkMode;
    if (!m_bModeSet[1])
        m_nPrgMode = s_nPrgMode;
    m_crBorder = s_crBorder;
    m_nBorderWidth = s_nBorderWidth;
    SetColors(m_colors[ODPRG_BAR_START], m_colors[ODPRG_BAR_END]);
    CODFrame::SetColor(m_crBorder, 0);
    RECT widths = {m_nBorderWidth, m_nBorderWidth, m_nBorderWidth, m_nBorderWidth};
    SetBorderWidths(nullptr, &widths);
    SetBlockOrientation(IsVertical(), (m_dwStyle & ODPRG_REVERSED) != 0);
    ApplyBlockTheme();
    LoadModeImages();
    if (m_nBkMode == 2)
        m_bkCache.Recapture(this);
}

LRESULT CODProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ODOnThemeChange(this, message, &LoadThemeSettings, [this] { ApplyTheme(); });
    return CProgressCtrl::DefWindowProc(message, wParam, lParam);
}

BOOL CODProgressCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.GetSafeHwnd()) {
        m_tooltip.UpdateTipText(GetDisplayText(), this, 0);
        m_tooltip.RelayEvent(pMsg);
    }
    return CProgressCtrl::PreTranslateMessage(pMsg);
}

// Range and position.

void CODProgressCtrl::SetRange32(int nLower, int nUpper)
{
    // Swapped limits are put in order, so (100, 0) gives 0 to 100, and ChangePos then brings the
    // position into the new range.
    m_nLower = nLower < nUpper ? nLower : nUpper;
    m_nUpper = nLower < nUpper ? nUpper : nLower;
    ChangePos(m_nPos);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CODProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    nLower = m_nLower;
    nUpper = m_nUpper;
}

// In the moving style a request may run on to m_nUpper + m_nSegmentLength, so that the segment can
// leave at the end: with range 0 to 100 and length 40, a request of 130 gives start 90 and
// position 100. Past 140 it begins again the other way: 150 becomes 10, ODPRG_REVERSED flips, and
// the segment covers 0 to 10.
void CODProgressCtrl::ChangePos(int nNew)
{
    if (m_dwStyle & ODPRG_MOVING) {
        const int nLimit = m_nUpper + m_nSegmentLength;
        if (nNew > nLimit) {
            nNew = nNew - nLimit + m_nLower;
            // A value still beyond the limit after one wrap is cut to it: 500 gives 360, then 140.
            if (nNew > nLimit)
                nNew = nLimit;
            m_dwStyle ^= ODPRG_REVERSED;
            SetBlockOrientation(IsVertical(), (m_dwStyle & ODPRG_REVERSED) != 0);
        }
        m_nSegmentStart = nNew - m_nSegmentLength < m_nLower ? m_nLower : nNew - m_nSegmentLength;
    }
    if (nNew < m_nLower)
        nNew = m_nLower;
    if (nNew > m_nUpper)
        nNew = m_nUpper;
    if (nNew == m_nPos)
        return;
    CanChangePos(m_nPos, nNew);
    m_nPos = nNew;
    OnPosChanged();
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

int CODProgressCtrl::SetPos(int nPos)
{
    int nOld = m_nPos;
    ChangePos(nPos);
    return nOld;
}

int CODProgressCtrl::OffsetPos(int nDelta)
{
    int nOld = m_nPos;
    if (m_dwStyle & ODPRG_MOVING) {
        int nCurrent = m_nPos;
        // The stored position is clamped, so near the end the running value is rebuilt from the
        // segment: start 90 and length 40 give 130, and a delta of 5 goes on to 135.
        if (nCurrent == m_nUpper && m_nPos - m_nSegmentStart < m_nSegmentLength)
            nCurrent = m_nSegmentStart + m_nSegmentLength;
        // The sign is dropped, since the moving style takes its direction from ODPRG_REVERSED.
        ChangePos(nCurrent + (nDelta < 0 ? -nDelta : nDelta));
    } else {
        ChangePos(m_nPos + nDelta);
    }
    return nOld;
}

int CODProgressCtrl::SetStep(int nStep)
{
    int nOld = m_nStep;
    m_nStep = nStep;
    return nOld;
}

int CODProgressCtrl::SetSegmentLength(int nLength)
{
    int nOld = m_nSegmentLength;
    m_nSegmentLength = nLength;
    return nOld;
}

void CODProgressCtrl::OnPosChanged()
{
    m_strTip = GetDisplayText();
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.UpdateTipText(m_strTip, this, 0);
}

BOOL CODProgressCtrl::CanChangePos(int, int)
{
    return TRUE;
}

// Values.

COLORREF CODProgressCtrl::SetColor(COLORREF color, int nIndex)
{
    if (nIndex < 0 || nIndex >= ODPRG_COLOR_COUNT)
        return (COLORREF)-1;
    COLORREF old = m_colors.Set(nIndex, color, (COLORREF)-1);
    SetColors(m_colors[ODPRG_BAR_START], m_colors[ODPRG_BAR_END]);
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return old;
}

COLORREF CODProgressCtrl::GetColor(int nIndex) const
{
    return nIndex >= 0 && nIndex < ODPRG_COLOR_COUNT ? m_colors[nIndex] : (COLORREF)-1;
}

int CODProgressCtrl::SetBkMode(int nMode)
{
    int nOld = m_nBkMode;
    m_nBkMode = nMode;
    m_bModeSet[0] = TRUE;
    LoadModeImages();
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return nOld;
}

int CODProgressCtrl::SetPrgMode(int nMode)
{
    int nOld = m_nPrgMode;
    m_nPrgMode = nMode;
    m_bModeSet[1] = TRUE;
    LoadModeImages();
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return nOld;
}

CString CODProgressCtrl::SetText(LPCSTR pszText)
{
    CString strOld = m_strText;
    m_strText = pszText ? pszText : "";
    // The position is unchanged, but the tip includes this text.
    OnPosChanged();
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return strOld;
}

CString CODProgressCtrl::SetText2(LPCSTR pszText)
{
    CString strOld = m_strText2;
    m_strText2 = pszText ? pszText : "";
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return strOld;
}

void CODProgressCtrl::ModifyProgressStyle(DWORD dwRemove, DWORD dwAdd)
{
    m_dwStyle = (m_dwStyle & ~dwRemove) | dwAdd;
    if (GetSafeHwnd()) {
        // The window style must change too: DrawControl ORs its low word into m_dwStyle, so a low
        // bit removed from the member alone would come back at the next paint.
        ModifyStyle(dwRemove, dwAdd);
        Invalidate(FALSE);
    }
    SetBlockOrientation(IsVertical(), (m_dwStyle & ODPRG_REVERSED) != 0);
}

void CODProgressCtrl::SetLogFont(const LOGFONTA* pFont)
{
    if (pFont)
        m_logFont = *pFont;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CODProgressCtrl::GetLogFont(LOGFONTA* pFont) const
{
    if (pFont)
        *pFont = m_logFont;
}

int CODProgressCtrl::SetTextAngle(int nDegrees)
{
    int nOld = m_nTextAngle;
    m_nTextAngle = nDegrees;
    m_logFont.lfEscapement = nDegrees * 10;
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return nOld;
}

// Takes over the handle: the control deletes it when another font replaces it or when the control
// is destroyed. Passing the present handle again keeps it. Drawing uses the LOGFONT read from it,
// not the handle.
void CODProgressCtrl::SetFont(HFONT hFont)
{
    if (m_hFont && m_hFont != hFont)
        DeleteObject(m_hFont);
    m_hFont = hFont;
    if (hFont)
        ::GetObjectA(hFont, sizeof(m_logFont), &m_logFont);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Joins the text and the number that the value style asks for, without the separator when either
// is empty. Text "Copy", range 0 to 200 and position 51 give 51 * 100 / 200 = 25, so "Copy : 25%".
// A percentage or position of zero or below gives no number.
CString CODProgressCtrl::GetDisplayText() const
{
    CString strNumber;
    const DWORD dwValue = m_dwStyle & ODPRG_VALUE_MASK;
    if (dwValue == ODPRG_PERCENT && m_nUpper > m_nLower) {
        // Computed in 64 bits, because the difference times 100 can exceed an int on large ranges.
        int nPercent = (int)((long long)(m_nPos - m_nLower) * 100 / (m_nUpper - m_nLower));
        if (nPercent > 0)
            strNumber.Format("%d%%", nPercent);
    } else if (dwValue == ODPRG_POSITION && m_nPos > 0) {
        strNumber.Format("%d", m_nPos);
    }
    if (m_strText.IsEmpty())
        return strNumber;
    if (strNumber.IsEmpty())
        return m_strText;
    return m_strText + " : " + strNumber;
}

// Painting.

double CODProgressCtrl::Fraction() const
{
    // An empty range counts as no progress, which also avoids a division by zero.
    if (m_nUpper <= m_nLower)
        return 0.0;
    return (double)(m_nPos - m_nLower) / (m_nUpper - m_nLower);
}

// Maps the position, and in the moving style the segment start, to pixels. In a width of 200 with
// range 0 to 100, position 25 fills 50 pixels from the left, or from the right when reversed. A
// vertical bar grows from the bottom, or from the top when reversed.
CRect CODProgressCtrl::FilledRect(const CRect& rc) const
{
    const int nLength = IsVertical() ? rc.Height() : rc.Width();
    const int nSpan = m_nUpper - m_nLower;
    auto Pixels = [&](int nValue) { return nSpan > 0 ? (int)((long long)(nValue - m_nLower) * nLength / nSpan) : 0; };
    const int nFrom = (m_dwStyle & ODPRG_MOVING) ? Pixels(m_nSegmentStart) : 0;
    const int nTo = Pixels(m_nPos);
    const BOOL bReversed = (m_dwStyle & ODPRG_REVERSED) != 0;
    if (IsVertical()) {
        return bReversed ? CRect(rc.left, rc.top + nFrom, rc.right, rc.top + nTo)
                         : CRect(rc.left, rc.bottom - nTo, rc.right, rc.bottom - nFrom);
    }
    return bReversed ? CRect(rc.right - nTo, rc.top, rc.right - nFrom, rc.bottom)
                     : CRect(rc.left + nFrom, rc.top, rc.left + nTo, rc.bottom);
}

BOOL CODProgressCtrl::OnEraseBkgnd(CDC*)
{
    // Reports the erase as done: OnPaint draws the background itself, and erasing first would
    // cause flicker.
    return TRUE;
}

void CODProgressCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CODMemDC memDC;
    if (!memDC.Begin(&dc, rc))
        return;
    DrawControl(&memDC);
    memDC.End(TRUE);
}

void CODProgressCtrl::DrawControl(CDC* pDC)
{
    // Picks up style bits held by the window itself, such as those given to Create, which does not
    // store them in m_dwStyle.
    if (GetSafeHwnd())
        m_dwStyle |= GetStyle() & 0xFFFF;
    SetBlockOrientation(IsVertical(), (m_dwStyle & ODPRG_REVERSED) != 0);
    CRect rc;
    GetClientRect(&rc);
    // The order matters, as later layers cover earlier ones. Bar and text stay inside the border
    // widths, while background and frame get the full client area.
    DrawBackground(pDC, &rc);
    RECT border;
    GetBorderWidths(&border);
    CRect rcBar = rc;
    rcBar.DeflateRect(border.left, border.top, border.right, border.bottom);
    DrawBar(pDC, &rcBar);
    DrawValueText(pDC, &rcBar);
    DrawFrame(pDC, &rc);
}

void CODProgressCtrl::DrawBackground(CDC* pDC, RECT* pRect)
{
    if (m_nBkMode == 2 && GetParent()) {
        CClientDC dcParent(GetParent());
        // The control's place in the parent's client area tells the cache which piece of the
        // parent belongs behind it.
        CRect rcWindow;
        GetWindowRect(&rcWindow);
        GetParent()->ScreenToClient(&rcWindow);
        POINT ptFrom = rcWindow.TopLeft();
        m_bkCache.Draw(pDC, &dcParent, pRect, &ptFrom);
    } else if (m_nBkMode == 1 && !m_imgBackground.IsEmpty()) {
        m_imgBackground.Draw(pDC, pRect, 0);
    } else {
        // Also reached when mode 1 has no picture or mode 2 has no parent window.
        pDC->FillSolidRect(pRect, m_colors[ODPRG_BKGND]);
    }
}

// Modes 1 and 3 without their picture end in the last branch, the colour fill. Mode 2 passes the
// whole area and the fraction instead of the filled rectangle.
void CODProgressCtrl::DrawBar(CDC* pDC, RECT* pRect)
{
    const CRect rc(*pRect);
    CRect rcFilled = FilledRect(rc);
    if (m_nPrgMode == 1 && !m_imgBar.IsEmpty()) {
        if (!rcFilled.IsRectEmpty())
            m_imgBar.Draw(pDC, &rcFilled, 0);
    } else if (m_nPrgMode == 3 && !m_imgGrow.IsEmpty()) {
        if (!rcFilled.IsRectEmpty())
            m_imgGrow.Draw(pDC, &rcFilled, 0);
    } else if (m_nPrgMode == 2) {
        DrawBlocks(pDC, &rc, Fraction());
    } else if (!rcFilled.IsRectEmpty()) {
        SetDirection(IsVertical() ? 3 : ((m_dwStyle & ODPRG_REVERSED) ? 1 : 0));
        Draw(pDC, rcFilled, 0, -1, 0);
    }
}

void CODProgressCtrl::DrawValueText(CDC* pDC, RECT* pRect)
{
    CString strText = GetDisplayText();
    if (m_dwStyle == 0 || strText.IsEmpty())
        return;
    const CRect rc(*pRect);
    CFont font;
    font.CreateFontIndirect(&m_logFont);
    CFont* pOldFont = pDC->SelectObject(&font);
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CSize extent = pDC->GetTextExtent(strText);
    int x = rc.left + (rc.Width() - extent.cx) / 2;
    int y = rc.top + (rc.Height() - extent.cy) / 2;
    if (m_dwStyle & ODPRG_TEXT_LEFT)
        x = rc.left + 2;
    else if (m_dwStyle & ODPRG_TEXT_RIGHT)
        x = rc.right - extent.cx - 2;
    if (m_dwStyle & ODPRG_TEXT_TOP)
        y = rc.top + 1;
    else if (m_dwStyle & ODPRG_TEXT_BOTTOM)
        y = rc.bottom - extent.cy - 1;
    const CRect rcFilled = FilledRect(rc);
    COLORREF crOld = pDC->GetTextColor();
    if (m_dwStyle & ODPRG_TEXT_AT_END) {
        // The text moves to the bar's end if it fits inside the filled part: 20 pixels of text in
        // a bar filled from 0 to 50 start at 30. While the bar is too short, the text keeps the
        // place found above.
        if (!IsVertical() && extent.cx <= rcFilled.Width())
            x = (m_dwStyle & ODPRG_REVERSED) ? rcFilled.left : rcFilled.right - extent.cx;
        else if (IsVertical() && extent.cy <= rcFilled.Height())
            y = (m_dwStyle & ODPRG_REVERSED) ? rcFilled.bottom - extent.cy : rcFilled.top;
        pDC->SetTextColor(m_colors[ODPRG_TEXT_ON_BAR]);
        pDC->TextOut(x, y, strText);
    } else {
        // The empty part in TextColor, the filled part in TextOnBarColor.
        CRgn rgnAll, rgnFilled;
        rgnAll.CreateRectRgnIndirect(&rc);
        rgnFilled.CreateRectRgnIndirect(&rcFilled);
        rgnAll.CombineRgn(&rgnAll, &rgnFilled, RGN_DIFF);
        pDC->SelectClipRgn(&rgnAll);
        pDC->SetTextColor(m_colors[ODPRG_TEXT]);
        pDC->TextOut(x, y, strText);
        if (m_colors[ODPRG_TEXT_ON_BAR] != m_colors[ODPRG_TEXT]) {
            // The same text at the same place under the other clip, so a character crossed by the
            // bar's end shows both colours.
            pDC->SelectClipRgn(&rgnFilled);
            pDC->SetTextColor(m_colors[ODPRG_TEXT_ON_BAR]);
            pDC->TextOut(x, y, strText);
        }
        // The clip has to go, as DrawFrame paints on the same DC next.
        pDC->SelectClipRgn(nullptr);
    }
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    // The local font must leave the DC before its destructor deletes it.
    pDC->SelectObject(pOldFont);
}

void CODProgressCtrl::DrawFrame(CDC* pDC, RECT* pRect)
{
    CODFrame::DrawFrame(pDC, pRect, m_bHover ? 1 : 0);
}

// Mouse and timers.

void CODProgressCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CProgressCtrl::OnMouseMove(nFlags, point);
    if (!m_bHover) {
        m_bHover = TRUE;
        // Windows sends one WM_MOUSELEAVE per request, so it is asked for again at each new entry;
        // m_bHover keeps further moves from repeating the request and the repaint.
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&tme);
        Invalidate(FALSE);
    }
}

void CODProgressCtrl::OnMouseLeave()
{
    m_bHover = FALSE;
    Invalidate(FALSE);
}

void CODProgressCtrl::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case kTimerBlock:
        m_blockImage.Run();
        break;
    case kTimerBackground:
        m_imgBackground.Run();
        break;
    case kTimerBar:
        m_imgBar.Run();
        break;
    case kTimerGrow:
        m_imgGrow.Run();
        break;
    default:
        CProgressCtrl::OnTimer(nIDEvent);
        break;
    }
}
