/*
 * Draws a title bar with its background, icon, buttons and moving caption, and computes hit tests,
 * the minimum width and regions for it. Theme defaults sit in statics shared by all skins; each
 * skin copies them and flags the values it was given itself, so that ApplyTitleSkin refreshes only
 * the others. Place lays out the icon, buttons and text for both painting and hit testing, so the
 * two agree as long as the bar rectangle, style bits and maximized or minimized state are the same
 * for both.
 */
#include "ODTitleSkin.h"

#include <cstdlib>

#include "ODBufferDC.h"
#include "ODCtrl.h"

namespace {

// Indexed by the ODTITLE_POS_ constants, so the order must follow them. The strings are the exact
// keys looked up in the theme.
const char* const kPosKeys[ODTITLE_POS_COUNT] = {"TitleSyeMenuPos", "TitleMinBtnPos", "TitleMaxBtnPos",
                                                 "TitleExitBtnPos", "TitleTextPos"};
const char* const kImageKeys[ODTITLE_IMG_COUNT] = {"TitleStartImg",   "TitleCenterImg", "TitleEndImg",
                                                   "TitleSyeMenuImg", "TitleMinBtnImg", "TitleMaxBtnImg",
                                                   "TitleExitBtnImg", "TitleZoomBtnImg"};
// x is the gap to the neighbour or the bar's edge; y is a vertical offset, where 65535 means
// centred.
POINT s_pos[ODTITLE_POS_COUNT] = {{14, 65535}, {2, 65535}, {2, 65535}, {4, 65535}, {6, 65535}};
COLORREF s_crText = 0xFFFFFF;
COLORREF s_crStart = 0xFF0000;
COLORREF s_crEnd = 0xFF0000;
int s_nBkMode = 0;
int s_nAlign = 0;
CString s_strMove = "0.0";
CString s_strImages[ODTITLE_IMG_COUNT];

}  // namespace

// Copies the defaults and picture names but loads no picture; that waits for ApplyTitleSkin or one
// of the setters.
CODTitleSkin::CODTitleSkin()
    : m_crText(s_crText), m_crStart(s_crStart), m_crEnd(s_crEnd), m_bTextSet(FALSE), m_bStartSet(FALSE),
      m_bEndSet(FALSE), m_nBkMode(s_nBkMode), m_nAlign(s_nAlign), m_bBkModeSet(FALSE), m_bAlignSet(FALSE),
      m_strMove(s_strMove), m_bMoveSet(FALSE), m_dwStyle(0), m_nBtnState{0, 0, 0}, m_bInactive(FALSE),
      m_bMaximized(FALSE), m_bMinimized(FALSE)
{
    for (int i = 0; i < ODTITLE_POS_COUNT; ++i) {
        m_pos[i] = s_pos[i];
        m_bPosSet[i] = FALSE;
    }
    for (int i = 0; i < ODTITLE_IMG_COUNT; ++i) {
        m_strImage[i] = s_strImages[i];
        m_bImageSet[i] = FALSE;
    }
    m_gradient.SetColors(m_crStart, m_crEnd);
}

CODTitleSkin::~CODTitleSkin()
{
}

// Changes only the shared defaults; a skin that already exists takes them over at its next
// ApplyTitleSkin. Current values are passed as defaults, so keys missing from the theme keep them.
void CODTitleSkin::LoadThemeSettings(LPCSTR pszSection)
{
    CODTxtMov::LoadThemeSettings();
    s_crText = ODCtrlGetThemeColor(pszSection, "TxtMovNormalColor", s_crText);
    s_crStart = ODCtrlGetThemeColor(pszSection, "TitleStartColor", s_crStart);
    s_crEnd = ODCtrlGetThemeColor(pszSection, "TitleEndColor", s_crEnd);
    s_nBkMode = ODCtrlGetThemeInt(pszSection, "TitleBkMode", s_nBkMode);
    s_nAlign = ODCtrlGetThemeInt(pszSection, "TitleAlign", s_nAlign);
    // Shared by the move string and the picture descriptions, so each can hold at most 127
    // characters.
    char szValue[128] = "";
    ODCtrlGetThemeString(pszSection, "TitleMove", s_strMove, szValue, sizeof(szValue));
    s_strMove = szValue;
    for (int i = 0; i < ODTITLE_IMG_COUNT; ++i) {
        ODCtrlGetThemeString(pszSection, kImageKeys[i], s_strImages[i], szValue, sizeof(szValue));
        s_strImages[i] = szValue;
    }
    for (int i = 0; i < ODTITLE_POS_COUNT; ++i)
        ODCtrlGetThemePoint(pszSection, kPosKeys[i], &s_pos[i]);
}

void CODTitleSkin::LoadImage(int nIndex)
{
    m_images[nIndex].Clear();
    ODCtrlLoadThemeImageSpec(m_strImage[nIndex], &m_images[nIndex]);
    // The centre picture is tiled to fill whatever width lies between the two end pictures.
    if (nIndex == ODTITLE_IMG_CENTER)
        m_images[nIndex].SetDrawMode(ODDRAW_TILE);
}

void CODTitleSkin::ApplyTitleSkin()
{
    m_caption.ApplyDefaults();
    for (int i = 0; i < ODTITLE_POS_COUNT; ++i)
        if (!m_bPosSet[i])
            m_pos[i] = s_pos[i];
    if (!m_bTextSet)
        m_crText = s_crText;
    if (!m_bStartSet)
        m_crStart = s_crStart;
    if (!m_bEndSet)
        m_crEnd = s_crEnd;
    if (!m_bBkModeSet)
        m_nBkMode = s_nBkMode;
    if (!m_bAlignSet)
        m_nAlign = s_nAlign;
    if (!m_bMoveSet)
        m_strMove = s_strMove;
    for (int i = 0; i < ODTITLE_IMG_COUNT; ++i)
        if (!m_bImageSet[i])
            m_strImage[i] = s_strImages[i];
    for (int i = ODTITLE_IMG_START; i <= ODTITLE_IMG_END; ++i) {
        // Bar pictures are kept only in mode 1. Clearing the start picture in the other modes
        // makes PaintTitle fall back to the gradient.
        if (m_nBkMode == 1) {
            if (!m_bImageSet[i])
                LoadImage(i);
        } else {
            m_images[i].Clear();
        }
    }
    // The icon and button pictures are needed in every background mode. One that the skin was
    // given itself was loaded by SetTitleImageName and is left alone.
    for (int i = ODTITLE_IMG_SYSMENU; i < ODTITLE_IMG_COUNT; ++i)
        if (!m_bImageSet[i])
            LoadImage(i);
    m_caption.SetColor(m_crText, 0);
    m_gradient.SetColors(m_crStart, m_crEnd);
    // Alignment and speed belong to row 0 of the caption, so without text there is no row to write
    // to. SetTitleAlign and SetTitleMove only store their values; this is where they take effect.
    if (m_caption.GetRowCount() > 0) {
        float fSpeed = (float)atof(m_strMove);
        if (fSpeed == 0.0f)
            fSpeed = (float)atoi(m_strMove);
        TxtMovRow row;
        // The row is read first so that its other fields survive the write.
        m_caption.GetRowInfo(0, row);
        row.Align = m_nAlign;
        row.MovingPos = fSpeed;
        m_caption.SetRowInfo(0, row);
        // A speed of zero also resets the offsets, or the text would rest wherever the scrolling
        // had left it.
        if (fSpeed == 0.0f) {
            m_caption.Run(FALSE);
            m_caption.ResetOffsets();
        } else {
            m_caption.Run(TRUE);
        }
    }
}

// A start of -1 keeps the current start colour, and an end of -1 copies the start: (0x0000FF, -1)
// gives plain red. The end is flagged as set in both cases, so the theme no longer changes it.
void CODTitleSkin::SetTitleColors(COLORREF crStart, COLORREF crEnd)
{
    if (crStart != (COLORREF)-1) {
        m_crStart = crStart;
        m_bStartSet = TRUE;
    }
    m_crEnd = crEnd == (COLORREF)-1 ? m_crStart : crEnd;
    m_bEndSet = TRUE;
    m_gradient.SetColors(m_crStart, m_crEnd);
}

void CODTitleSkin::GetTitleColors(COLORREF* pStart, COLORREF* pEnd) const
{
    if (pStart)
        *pStart = m_crStart;
    if (pEnd)
        *pEnd = m_crEnd;
}

int CODTitleSkin::SetTitleBkMode(int nMode)
{
    int nOld = m_nBkMode;
    // The mode is not range-checked. Only 1 loads pictures here, while PaintTitle tries pictures
    // for any nonzero mode.
    m_nBkMode = nMode;
    m_bBkModeSet = TRUE;
    for (int i = ODTITLE_IMG_START; i <= ODTITLE_IMG_END; ++i) {
        if (nMode == 1) {
            if (!m_bImageSet[i])
                LoadImage(i);
        } else {
            m_images[i].Clear();
        }
    }
    return nOld;
}

int CODTitleSkin::SetButtonState(int nIndex, int nState)
{
    // Index 0 is close, 1 maximize and 2 minimize, as PaintTitle uses them. The 0 returned for a
    // bad index looks the same as an old state of 0.
    if (nIndex < 0 || nIndex > 2)
        return 0;
    int nOld = m_nBtnState[nIndex];
    m_nBtnState[nIndex] = nState;
    return nOld;
}

int CODTitleSkin::GetButtonState(int nIndex) const
{
    return nIndex >= 0 && nIndex <= 2 ? m_nBtnState[nIndex] : 0;
}

DWORD CODTitleSkin::SetStyle(DWORD dwStyle)
{
    DWORD dwOld = m_dwStyle;
    m_dwStyle = dwStyle;
    return dwOld;
}

void CODTitleSkin::SetTitlePos(int nIndex, POINT pt)
{
    if (nIndex < 0 || nIndex >= ODTITLE_POS_COUNT)
        return;
    m_pos[nIndex] = pt;
    m_bPosSet[nIndex] = TRUE;
}

void CODTitleSkin::SetTitleImageName(int nIndex, LPCSTR pszSpec)
{
    if (nIndex < 0 || nIndex >= ODTITLE_IMG_COUNT)
        return;
    // Null is stored as an empty description, and the flag is raised all the same, so the theme
    // will not fill the picture in again.
    m_strImage[nIndex] = pszSpec ? pszSpec : "";
    m_bImageSet[nIndex] = TRUE;
    LoadImage(nIndex);
}

void CODTitleSkin::SetTitleTextColor(COLORREF color)
{
    m_crText = color;
    m_bTextSet = TRUE;
    m_caption.SetColor(color, 0);
}

void CODTitleSkin::SetTitleAlign(int nAlign)
{
    m_nAlign = nAlign;
    m_bAlignSet = TRUE;
}

void CODTitleSkin::SetTitleMove(LPCSTR pszMove)
{
    m_strMove = pszMove ? pszMove : "0.0";
    m_bMoveSet = TRUE;
}

// Placement.

int CODTitleSkin::ButtonTop(const CRect& bar, int y, int nHeight) const
{
    // Other values count from the top if zero or positive and from the bottom if negative. In a
    // bar from 0 to 30 with a picture 20 high, 65535 gives 5, 4 gives 4 and -24 gives 6.
    if (y == 65535)
        return bar.top + (bar.Height() - nHeight) / 2;
    return y >= 0 ? bar.top + y : bar.bottom + y;
}

void CODTitleSkin::Place(const CRect& bar, Layout& layout)
{
    // Parts whose style bit is missing keep this empty rectangle, which no point can hit.
    layout.rcIcon = layout.rcClose = layout.rcMax = layout.rcMin = CRect(0, 0, 0, 0);
    CODImage& icon = m_images[ODTITLE_IMG_SYSMENU];
    CODImage& zoom = m_images[ODTITLE_IMG_ZOOM];
    // A maximized or minimized window shows the zoom picture in place of that button's own, unless
    // the theme has none.
    layout.pMax = (m_bMaximized && !zoom.IsEmpty()) ? &zoom : &m_images[ODTITLE_IMG_MAX];
    layout.pMin = (m_bMinimized && !zoom.IsEmpty()) ? &zoom : &m_images[ODTITLE_IMG_MIN];
    layout.nTextLeft = bar.left + m_pos[ODTITLE_POS_TEXT].x;
    if ((m_dwStyle & WS_SYSMENU) && !icon.IsEmpty()) {
        CSize size = icon.GetFrameSize();
        int x = bar.left + m_pos[ODTITLE_POS_SYSMENU].x;
        int y = ButtonTop(bar, m_pos[ODTITLE_POS_SYSMENU].y, size.cy);
        layout.rcIcon = CRect(x, y, x + size.cx, y + size.cy);
        // With an icon the text gap counts from the icon's right edge instead of the bar's left
        // edge.
        layout.nTextLeft = layout.rcIcon.right + m_pos[ODTITLE_POS_TEXT].x;
    }
    int nRight = bar.right;
    // Places a button to the left of nRight and then moves nRight to its left edge. With a bar
    // ending at 200, a close button 18 wide with gap 4 starts at 178, and a maximize button 18
    // wide with gap 2 then starts at 158.
    auto PlaceButton = [&](CODImage& image, int nPos, CRect& out) {
        CSize size = image.GetFrameSize();
        int x = nRight - m_pos[nPos].x - size.cx;
        int y = ButtonTop(bar, m_pos[nPos].y, size.cy);
        out = CRect(x, y, x + size.cx, y + size.cy);
        nRight = x;
    };
    // The call order fixes the order on screen, from the right: close, maximize, minimize. A
    // button without its style bit takes no room, so the next one moves up.
    if (m_dwStyle & WS_SYSMENU)
        PlaceButton(m_images[ODTITLE_IMG_EXIT], ODTITLE_POS_EXIT, layout.rcClose);
    if (m_dwStyle & WS_MAXIMIZEBOX)
        PlaceButton(*layout.pMax, ODTITLE_POS_MAX, layout.rcMax);
    if (m_dwStyle & WS_MINIMIZEBOX)
        PlaceButton(*layout.pMin, ODTITLE_POS_MIN, layout.rcMin);
    // The caption may run up to the leftmost button placed, or to the bar's end if there is none.
    layout.nTextRight = nRight;
}

void CODTitleSkin::PaintTitle(CDC* pDC, const RECT* pBar)
{
    if (!pDC || !pBar)
        return;
    const CRect bar(*pBar);
    const int nBkState = m_bInactive ? 1 : 0;
    CODImage& start = m_images[ODTITLE_IMG_START];
    // The gradient also stands in when a picture mode has no start picture.
    if (m_nBkMode == 0 || start.IsEmpty()) {
        m_gradient.Draw(pDC, bar, 0, -1, 0);
    } else {
        CSize szStart = start.GetFrameSize(), szEnd = m_images[ODTITLE_IMG_END].GetFrameSize();
        CRect rcStart(bar.left, bar.top, bar.left + szStart.cx, bar.bottom);
        CRect rcEnd(bar.right - szEnd.cx, bar.top, bar.right, bar.bottom);
        // The centre takes what the two ends leave, so their widths have to be known first.
        CRect rcCenter(rcStart.right, bar.top, rcEnd.left, bar.bottom);
        start.Draw(pDC, &rcStart, nBkState);
        m_images[ODTITLE_IMG_CENTER].Draw(pDC, &rcCenter, nBkState);
        m_images[ODTITLE_IMG_END].Draw(pDC, &rcEnd, nBkState);
    }
    Layout layout;
    Place(bar, layout);
    if (!layout.rcIcon.IsRectEmpty())
        m_images[ODTITLE_IMG_SYSMENU].Draw(pDC, &layout.rcIcon, 0);
    auto ButtonState = [&](int nIndex) {
        // On an inactive window a button in state 0 is drawn with picture 3; a nonzero state keeps
        // its own picture.
        return (m_bInactive && m_nBtnState[nIndex] == 0) ? 3 : m_nBtnState[nIndex];
    };
    if ((m_dwStyle & WS_SYSMENU) && !m_images[ODTITLE_IMG_EXIT].IsEmpty())
        m_images[ODTITLE_IMG_EXIT].Draw(pDC, &layout.rcClose, ButtonState(0));
    if ((m_dwStyle & WS_MAXIMIZEBOX) && !layout.pMax->IsEmpty())
        layout.pMax->Draw(pDC, &layout.rcMax, ButtonState(1));
    if ((m_dwStyle & WS_MINIMIZEBOX) && !layout.pMin->IsEmpty())
        layout.pMin->Draw(pDC, &layout.rcMin, ButtonState(2));
    CRect rcText(layout.nTextLeft, bar.top, layout.nTextRight, bar.bottom);
    // In a narrow bar the buttons can leave no room, and then the caption is skipped.
    if (rcText.Width() > 0) {
        CODBufferDC buffer(pDC, &rcText, TRUE);
        m_caption.Draw(&buffer, &rcText);
    }
}

int CODTitleSkin::HitTestButtons(const RECT* pBar, POINT pt)
{
    if (!pBar)
        return ODTITLE_HIT_NONE;
    Layout layout;
    Place(CRect(*pBar), layout);
    // The tests mirror the conditions in PaintTitle, so a button that has no picture cannot be
    // hit. Where rectangles overlap, the first match wins.
    if ((m_dwStyle & WS_SYSMENU) && !m_images[ODTITLE_IMG_SYSMENU].IsEmpty() && layout.rcIcon.PtInRect(pt))
        return ODTITLE_HIT_ICON;
    if ((m_dwStyle & WS_SYSMENU) && !m_images[ODTITLE_IMG_EXIT].IsEmpty() && layout.rcClose.PtInRect(pt))
        return ODTITLE_HIT_CLOSE;
    if ((m_dwStyle & WS_MAXIMIZEBOX) && !layout.pMax->IsEmpty() && layout.rcMax.PtInRect(pt))
        return ODTITLE_HIT_MAX;
    if ((m_dwStyle & WS_MINIMIZEBOX) && !layout.pMin->IsEmpty() && layout.rcMin.PtInRect(pt))
        return ODTITLE_HIT_MIN;
    return ODTITLE_HIT_NONE;
}

int CODTitleSkin::GetMinTitleWidth(CDC* pDC)
{
    // Sums gaps and picture widths for the style bits that are set. Gaps 14, 4, 2, 2 and 6 with an
    // icon 16 wide and three buttons 18 wide give 30 + 22 + 20 + 20 + 6 = 98, before the caption.
    int nWidth = 0;
    CODImage& zoom = m_images[ODTITLE_IMG_ZOOM];
    if (m_dwStyle & WS_SYSMENU) {
        nWidth += m_pos[ODTITLE_POS_SYSMENU].x + m_images[ODTITLE_IMG_SYSMENU].GetFrameSize().cx;
        nWidth += m_pos[ODTITLE_POS_EXIT].x + m_images[ODTITLE_IMG_EXIT].GetFrameSize().cx;
    }
    if (m_dwStyle & WS_MAXIMIZEBOX)
        nWidth += m_pos[ODTITLE_POS_MAX].x + (m_bMaximized ? zoom : m_images[ODTITLE_IMG_MAX]).GetFrameSize().cx;
    if (m_dwStyle & WS_MINIMIZEBOX)
        nWidth += m_pos[ODTITLE_POS_MIN].x + (m_bMinimized ? zoom : m_images[ODTITLE_IMG_MIN]).GetFrameSize().cx;
    nWidth += m_pos[ODTITLE_POS_TEXT].x;
    // Measuring text needs a DC; with a null one the result leaves the caption out.
    if (pDC)
        nWidth += m_caption.GetExtent(pDC).cx;
    return nWidth;
}

HRGN CODTitleSkin::BarRegion(const RECT* pBar, BOOL bClip)
{
    // pBar must not be null here; both callers check it.
    const CRect bar(*pBar);
    CODImage* apImages[3] = {&m_images[ODTITLE_IMG_START], &m_images[ODTITLE_IMG_CENTER], &m_images[ODTITLE_IMG_END]};
    CSize szStart = apImages[0]->GetFrameSize(), szCenter = apImages[1]->GetFrameSize(),
          szEnd = apImages[2]->GetFrameSize();
    CRect places[3];
    // Each picture keeps its own height and is centred: one 26 high in a bar 30 high starts 2
    // below the top.
    places[0] = CRect(CPoint(bar.left, bar.top + (bar.Height() - szStart.cy) / 2), szStart);
    places[2] = CRect(CPoint(bar.right - szEnd.cx, bar.top + (bar.Height() - szEnd.cy) / 2), szEnd);
    places[1] = CRect(places[0].right, bar.top + (bar.Height() - szCenter.cy) / 2, places[2].left,
                      bar.top + (bar.Height() - szCenter.cy) / 2 + szCenter.cy);
    HRGN hUnion = nullptr;
    for (int i = 0; i < 3; ++i) {
        if (apImages[i]->IsEmpty())
            continue;
        HRGN hPart = bClip ? apImages[i]->GetClipRegion(&places[i], 0) : apImages[i]->GetRegion(&places[i], 0);
        if (!hPart)
            continue;
        // The first region becomes the running union, and later ones are merged into it and
        // deleted. The caller thus gets a single handle to own, or null if no picture gave a
        // region.
        if (!hUnion) {
            hUnion = hPart;
        } else {
            CombineRgn(hUnion, hUnion, hPart, RGN_OR);
            DeleteObject(hPart);
        }
    }
    return hUnion;
}

HRGN CODTitleSkin::GetTitleRegion(const RECT* pBar)
{
    if (!pBar)
        return nullptr;
    // Without pictures, or when they give no region, the full bar rectangle is used. The caller
    // owns the region in both cases.
    if (m_nBkMode != 0 && !m_images[ODTITLE_IMG_START].IsEmpty()) {
        HRGN hRgn = BarRegion(pBar, FALSE);
        if (hRgn)
            return hRgn;
    }
    return CreateRectRgnIndirect(pBar);
}

HRGN CODTitleSkin::GetTitleClipRegion(const RECT* pBar)
{
    // Null here means that there is no picture shape to clip to; unlike GetTitleRegion there is no
    // rectangle as a fallback, so callers must accept null.
    if (!pBar || m_nBkMode == 0 || m_images[ODTITLE_IMG_START].IsEmpty())
        return nullptr;
    return BarRegion(pBar, TRUE);
}
