/*
 * Shows a shaped popup with an icon, marked-up text and a drawn background for the tool under the
 * mouse, or an ad-hoc one at a given point. Relayed mouse moves are hit-tested against the tool
 * list; a hit becomes the pending tool, a timer or a direct call has it measured and placed, and
 * the paint that follows turns pending into shown. Display works on a copy of the tool record,
 * completed with the control's defaults and open to changes by a notified owner. Placing has to
 * come before painting, because it builds the regions and fixes the direction that painting reads.
 */
#include "ODTooltip.h"

#include "ODWndClass.h"
#include <cstdlib>

#include "LogFile.h"
#include "ODCtrl.h"
#include "ODDrawHelpers.h"
#include "ODMemDC.h"

namespace {

const char kClassName[] = "CODTooltip";
// The first timer delays the showing, the second one hides the tip again. HideTip stops both, so
// no timer outlives the tip it was started for.
const UINT_PTR kTimerShow = 256;
const UINT_PTR kTimerAutoPop = 257;

const COLORREF kFixedColors[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                                   0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xC0C0C0, 0xFFFFFF};

// Parallel to s_classColors and to the nine colour entries that start at ODTIP_COLOR_FG; a change
// of order must be made in all three.
const char* const kColorKeys[9] = {"ColorFg",   "ColorBkBegin", "ColorBkMid",  "ColorBkEnd", "ColorLink",
                                   "ColorVisited", "ColorHover", "ColorShadow", "ColorBorder"};

// The class values of section "ODToolTip": colour entries 16-24.
COLORREF s_classColors[9] = {GetSysColor(COLOR_INFOTEXT), GetSysColor(COLOR_INFOBK), GetSysColor(COLOR_INFOBK),
                             GetSysColor(COLOR_INFOBK),   0xEE0000,                   0x8B1A55,
                             0x0000FF,                    GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_INFOTEXT)};

// Both tables are indexed by the ODTIP_SZ_ values, so their order has to follow that enumeration.
const int kBalloonSizes[ODTIP_SZ_COUNT] = {16, 16, 12, 12, 4, 4, 12, 16, 16, 1, 1};
const int kPlainSizes[ODTIP_SZ_COUNT] = {0, 0, 3, 1, 0, 0, 0, 0, 0, 1, 1};

// The noise and streaks of the dithered fills count on a 15-bit generator.
int Rand15()
{
    // The mask bounds the result to 0 to 32767, the range from which PrepareDither derives its
    // divisors.
    return rand() & 0x7FFF;
}

}  // namespace

// Derives the size from the hotspot, which Windows reports as the centre of an icon: a 32 by 32
// icon gives 16, 16 and so 32, 32. A null handle or a failed query gives 0, 0, which the layout
// treats as no icon.
SIZE CODTooltip::IconSize(HICON hIcon)
{
    SIZE size = {0, 0};
    ICONINFO info = {};
    if (hIcon && GetIconInfo(hIcon, &info)) {
        size.cx = (int)info.xHotspot * 2;
        size.cy = (int)info.yHotspot * 2;
        // GetIconInfo creates both bitmaps for the caller, so they are deleted here or they would
        // leak on each call. A monochrome icon has no colour bitmap.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
    }
    return size;
}

namespace {

// 64 bands from c1 to c2 along [a, b) of the rectangle, left to right or top to bottom.
void FillGradient(CDC* pDC, const CRect& rect, int a, int b, COLORREF c1, COLORREF c2, BOOL bVertical)
{
    for (int i = 0; i < 64; ++i) {
        // A band ends where the formula puts the start of the next one, so rounding leaves no
        // gaps, and the last band ends exactly at b. For a length of 100 the first bands are 0 to
        // 1 and 1 to 3.
        int nFrom = a + (((b - a) * i) >> 6);
        int nTo = a + (((b - a) * (i + 1)) >> 6);
        // With fewer than 64 pixels some bands are empty and are passed over.
        if (nTo <= nFrom)
            continue;
        // The colour is that of the band's start, so c2 itself is not quite reached: from 0 to 255
        // the last band gets 63 * 255 / 64 = 251.
        int r = (GetRValue(c1) * 64 + i * (GetRValue(c2) - GetRValue(c1))) / 64;
        int g = (GetGValue(c1) * 64 + i * (GetGValue(c2) - GetGValue(c1))) / 64;
        int bl = (GetBValue(c1) * 64 + i * (GetBValue(c2) - GetBValue(c1))) / 64;
        if (bVertical)
            pDC->FillSolidRect(rect.left, nFrom, rect.Width(), nTo - nFrom, RGB(r, g, bl));
        else
            pDC->FillSolidRect(nFrom, rect.top, nTo - nFrom, rect.Height(), RGB(r, g, bl));
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CODTooltip, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_KILLFOCUS()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODTooltip::CODTooltip()
    : m_hNotifyWnd(nullptr), m_pParent(nullptr), m_nShownDirection(3), m_nPendingTool(-1), m_nShownTool(-1),
      m_logFont(), m_dwDefaultStyles(0x27), m_nDefaultDirection(3), m_nDefaultEffect(0), m_nDefaultGranularity(2),
      m_dwDefaultBehaviour(0), m_nAutoPopTime(5000), m_nInitialTime(500), m_ptLastMouse{-1, -1}, m_szImage{0, 0},
      m_szIcon{0, 0}, m_szContent{0, 0}, m_bActive(TRUE), m_ptDisplay{0, 0}
{
    for (int i = 0; i < ODTIP_COLOR_COUNT; ++i)
        m_bColorSet[i] = FALSE;
    // This also flags the sixteen fixed colours as set, while the nine class colours stay
    // unflagged and keep following the theme.
    SetDefaultColors(FALSE);
    SetDefaultSizes(TRUE);
    // A failed registration throws out of the constructor, so an object that exists has its window
    // class ready for Create.
    if (!ODRegisterWndClass(kClassName, CS_SAVEBITS, nullptr))
        AfxThrowResourceException();
}

CODTooltip::~CODTooltip()
{
    RemoveAllTools();
    RemoveAllImages();
    m_lineWidths.RemoveAll();
    m_lineHeights.RemoveAll();
    m_rgnBody.DeleteObject();
    m_rgnShadow.DeleteObject();
    if (GetSafeHwnd())
        DestroyWindow();
    FreeToolHandles(m_current);
}

BOOL CODTooltip::Create(CWnd* pParent, BOOL bBalloon)
{
    m_pParent = pParent;
    // The window starts hidden and without size; PlaceWindow gives it position, size and shape for
    // each tip.
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, nullptr, WS_POPUP, 0, 0, 0, 0,
                  pParent ? pParent->GetSafeHwnd() : nullptr, nullptr)) {
        theLog.WriteLine("[CODTooltip::Create] the window was not created");
        return FALSE;
    }
    // From here on the default behaviour, the font and the sizes are overwritten, so a caller has
    // to set its own values for them after Create.
    m_dwDefaultBehaviour = ODTIP_MULTIPLE_SHOW;
    SetDefaultFont();
    SetDefaultSizes(bBalloon);
    ODSetWindowProperties(m_hWnd, "ODToolTip", ODCLASS_TOOLTIP);
    return TRUE;
}

// Changes the values shared by all tooltips. Existing objects hold their own copies, which are
// refreshed through DefWindowProc.
void CODTooltip::LoadThemeSettings()
{
    for (int i = 0; i < 9; ++i)
        s_classColors[i] = ODCtrlGetThemeColor("ODToolTip", kColorKeys[i], s_classColors[i]);
}

LRESULT CODTooltip::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ODOnThemeChange(this, message, [] {}, [this] {
        for (int i = 0; i < 9; ++i) {
            // A colour set through SetColor carries the flag and survives a theme change; the rest
            // take the new class value.
            if (!m_bColorSet[ODTIP_COLOR_FG + i])
                m_colors[ODTIP_COLOR_FG + i] = s_classColors[i];
        }
    });
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CODTooltip::PreTranslateMessage(MSG* pMsg)
{
    // The relay has no say in the message's fate: the result comes from the base class alone.
    RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

// Switches and values.

void CODTooltip::EnableNotify(BOOL bEnable)
{
    // The parent's handle is read at this moment, so call this after Create. Without a parent the
    // handle stays null and DisplayAt sends no notification.
    m_hNotifyWnd = bEnable && m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
}

// Codes other than the two handled here are ignored. The new time counts from the next timer
// start, and an autopop time of 0 leaves the tip up until something else hides it.
void CODTooltip::SetDelayTime(UINT nWhich, int nMilliseconds)
{
    if (nWhich == TTDT_AUTOPOP)
        m_nAutoPopTime = nMilliseconds;
    else if (nWhich == TTDT_INITIAL)
        m_nInitialTime = nMilliseconds;
}

int CODTooltip::GetDelayTime(UINT nWhich) const
{
    if (nWhich == TTDT_AUTOPOP)
        return m_nAutoPopTime;
    if (nWhich == TTDT_INITIAL)
        return m_nInitialTime;
    return 0;
}

// Change sizes while no tip is up: the regions are built from them at placing, and DrawTip reads
// them again at painting. An index out of range is ignored.
void CODTooltip::SetSize(int nIndex, int nValue)
{
    if (nIndex >= 0 && nIndex < ODTIP_SZ_COUNT)
        m_sizes[nIndex] = nValue;
}

int CODTooltip::GetSize(int nIndex) const
{
    return nIndex >= 0 && nIndex < ODTIP_SZ_COUNT ? m_sizes[nIndex] : 0;
}

void CODTooltip::SetDefaultSizes(BOOL bBalloon)
{
    for (int i = 0; i < ODTIP_SZ_COUNT; ++i)
        m_sizes[i] = bBalloon ? kBalloonSizes[i] : kPlainSizes[i];
}

void CODTooltip::SetColor(int nIndex, COLORREF color)
{
    if (nIndex >= 0 && nIndex < ODTIP_COLOR_COUNT) {
        m_colors[nIndex] = color;
        m_bColorSet[nIndex] = TRUE;
    }
}

COLORREF CODTooltip::GetColor(int nIndex) const
{
    // A bad index yields the text colour instead of an error.
    if (nIndex < 0 || nIndex >= ODTIP_COLOR_COUNT)
        nIndex = ODTIP_COLOR_FG;
    return m_colors[nIndex];
}

void CODTooltip::SetDefaultColors(BOOL bSetFlag)
{
    for (int i = 0; i < 16; ++i)
        SetColor(i, kFixedColors[i]);
    for (int i = 0; i < 9; ++i) {
        SetColor(ODTIP_COLOR_FG + i, s_classColors[i]);
        // SetColor has just raised the flag, so it is written again afterwards; FALSE lets later
        // theme changes replace the colour.
        m_bColorSet[ODTIP_COLOR_FG + i] = bSetFlag;
    }
}

// A valid tool index changes that tool; any other index changes the defaults. Most setters below
// follow the same rule.
void CODTooltip::ModifyStyles(DWORD dwAdd, DWORD dwRemove, int nTool)
{
    if (IsTool(nTool)) {
        ODTipToolInfo& ti = m_tools[nTool];
        // A tool without styles of its own starts from the defaults; once the mask bit is set,
        // later changes of the defaults no longer reach it.
        DWORD dwBase = (ti.dwMask & ODTIP_MASK_STYLES) ? ti.dwStyles : m_dwDefaultStyles;
        // Removal comes first, so a bit in both arguments ends up set. From 0x27, removing 0x01
        // and adding 0x08 gives 0x26 and then 0x2E.
        ti.dwStyles = (dwBase & ~dwRemove) | dwAdd;
        ti.dwMask |= ODTIP_MASK_STYLES;
    } else {
        m_dwDefaultStyles = (m_dwDefaultStyles & ~dwRemove) | dwAdd;
    }
}

void CODTooltip::SetStyles(DWORD dwStyles, int nTool)
{
    // Removing all bits before adding turns the modification into a plain replacement.
    ModifyStyles(dwStyles, 0xFFFFFFFF, nTool);
}

void CODTooltip::SetDefaultStyles(int nTool)
{
    // The same value as the constructor's initial default; keep the two equal.
    SetStyles(0x27, nTool);
}

DWORD CODTooltip::GetStyles(int nTool) const
{
    if (IsTool(nTool) && (m_tools[nTool].dwMask & ODTIP_MASK_STYLES))
        return m_tools[nTool].dwStyles;
    return m_dwDefaultStyles;
}

// Bit 0 chooses the side and bit 1 the height: 0 and 2 put the tip to the left of the point, 1 and
// 3 to the right, 0 and 1 above it, 2 and 3 below. Other values are ignored. PlaceWindow may still
// flip the choice at the screen edge.
void CODTooltip::SetDirection(int nDirection, int nTool)
{
    if (nDirection < 0 || nDirection > 3)
        return;
    if (IsTool(nTool)) {
        m_tools[nTool].nDirection = nDirection;
        m_tools[nTool].dwMask |= ODTIP_MASK_DIRECTION;
    } else {
        m_nDefaultDirection = nDirection;
    }
}

int CODTooltip::GetDirection(int nTool) const
{
    if (IsTool(nTool) && (m_tools[nTool].dwMask & ODTIP_MASK_DIRECTION))
        return m_tools[nTool].nDirection;
    return m_nDefaultDirection;
}

void CODTooltip::SetBehaviour(DWORD dwBehaviour, int nTool)
{
    if (IsTool(nTool)) {
        m_tools[nTool].dwBehaviour = dwBehaviour;
        m_tools[nTool].dwMask |= ODTIP_MASK_BEHAVIOUR;
    } else {
        m_dwDefaultBehaviour = dwBehaviour;
    }
}

DWORD CODTooltip::GetBehaviour(int nTool) const
{
    if (IsTool(nTool) && (m_tools[nTool].dwMask & ODTIP_MASK_BEHAVIOUR))
        return m_tools[nTool].dwBehaviour;
    return m_dwDefaultBehaviour;
}

// Effects 1 to 6 are banded gradients and 7 to 15 dithered pictures; the granularity counts for
// the dithered ones, where it is the strength of the noise.
void CODTooltip::SetEffectBk(int nEffect, int nGranularity, int nTool)
{
    if (IsTool(nTool)) {
        m_tools[nTool].nEffect = nEffect;
        m_tools[nTool].nGranularity = nGranularity;
        m_tools[nTool].dwMask |= ODTIP_MASK_EFFECT;
    } else {
        m_nDefaultEffect = nEffect;
        m_nDefaultGranularity = nGranularity;
    }
}

int CODTooltip::GetEffectBk(int* pGranularity, int nTool) const
{
    // Effect and granularity share one mask bit, so both come from the tool or both from the
    // defaults.
    BOOL bOwn = IsTool(nTool) && (m_tools[nTool].dwMask & ODTIP_MASK_EFFECT);
    if (pGranularity)
        *pGranularity = bOwn ? m_tools[nTool].nGranularity : m_nDefaultGranularity;
    return bOwn ? m_tools[nTool].nEffect : m_nDefaultEffect;
}

void CODTooltip::SetGradientColors(COLORREF crBegin, COLORREF crMid, COLORREF crEnd, int nTool)
{
    if (IsTool(nTool)) {
        ODTipToolInfo& ti = m_tools[nTool];
        ti.crBegin = crBegin;
        ti.crMid = crMid;
        ti.crEnd = crEnd;
        ti.dwMask |= ODTIP_MASK_COLORS;
    } else {
        // Going through SetColor flags the three colours as set, which keeps them from being
        // replaced at a theme change.
        SetColor(ODTIP_COLOR_BK_BEGIN, crBegin);
        SetColor(ODTIP_COLOR_BK_MID, crMid);
        SetColor(ODTIP_COLOR_BK_END, crEnd);
    }
}

void CODTooltip::GetGradientColors(COLORREF& crBegin, COLORREF& crMid, COLORREF& crEnd, int nTool) const
{
    if (IsTool(nTool) && (m_tools[nTool].dwMask & ODTIP_MASK_COLORS)) {
        crBegin = m_tools[nTool].crBegin;
        crMid = m_tools[nTool].crMid;
        crEnd = m_tools[nTool].crEnd;
    } else {
        crBegin = m_colors[ODTIP_COLOR_BK_BEGIN];
        crMid = m_colors[ODTIP_COLOR_BK_MID];
        crEnd = m_colors[ODTIP_COLOR_BK_END];
    }
}

void CODTooltip::ModifyMask(int nTool, DWORD dwAdd, DWORD dwRemove)
{
    // Clearing a bit makes the tool follow the default again but leaves its stored value, which
    // comes back into force when the bit is set again.
    if (IsTool(nTool))
        m_tools[nTool].dwMask = (m_tools[nTool].dwMask & ~dwRemove) | dwAdd;
}

void CODTooltip::SetMask(int nTool, DWORD dwMask)
{
    if (IsTool(nTool))
        m_tools[nTool].dwMask = dwMask;
}

DWORD CODTooltip::GetMask(int nTool) const
{
    return IsTool(nTool) ? m_tools[nTool].dwMask : 0;
}

// Font.

void CODTooltip::SetFont(CFont* pFont)
{
    // The description is copied, so the caller's font need not outlive the call.
    if (pFont && pFont->GetSafeHandle())
        pFont->GetLogFont(&m_logFont);
}

void CODTooltip::SetFont(const LOGFONTA* pLogFont)
{
    if (pLogFont)
        m_logFont = *pLogFont;
}

void CODTooltip::SetFont(LPCSTR pszFaceName, int nPointSize, BOOL bUnderline, BOOL bBold, BOOL bItalic, BOOL bStrikeOut)
{
    // Before the window exists m_hWnd is null and this yields the screen's context, so the method
    // also works before Create.
    HDC hdc = ::GetDC(m_hWnd);
    int nDpi = GetDeviceCaps(hdc, LOGPIXELSY);
    ::ReleaseDC(m_hWnd, hdc);
    LOGFONTA lf = {};
    // A negative height asks for the character height without the internal leading. 9 points at 96
    // dpi give -MulDiv(9, 96, 72) = -12.
    lf.lfHeight = -MulDiv(nPointSize, nDpi, 72);
    lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = (BYTE)(bUnderline ? 1 : 0);
    lf.lfItalic = (BYTE)(bItalic ? 1 : 0);
    lf.lfStrikeOut = (BYTE)(bStrikeOut ? 1 : 0);
    lf.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE - 1 characters and terminates the name; a longer one is cut.
    lstrcpynA(lf.lfFaceName, pszFaceName ? pszFaceName : "", LF_FACESIZE);
    m_logFont = lf;
}

void CODTooltip::SetDefaultFont()
{
    NONCLIENTMETRICSA ncm = {};
    ncm.cbSize = sizeof(ncm);
    // If the query fails, the font set before stays in use.
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
        m_logFont = ncm.lfStatusFont;
}

void CODTooltip::GetFont(CFont* pFont) const
{
    if (pFont) {
        // The caller's object has to be empty before a new font can be attached to it. The font
        // created here belongs to the caller.
        pFont->DeleteObject();
        pFont->CreateFontIndirect(&m_logFont);
    }
}

void CODTooltip::GetFont(LOGFONTA* pLogFont) const
{
    if (pLogFont)
        *pLogFont = m_logFont;
}

// Tools.

int CODTooltip::FindToolOfWindow(HWND hWnd) const
{
    // AddTool keeps one record per window handle through this search. Tools without a window share
    // the null handle and so replace one another.
    for (int i = 0; i < m_tools.GetSize(); ++i) {
        if (m_tools[i].hWnd == hWnd)
            return i;
    }
    return -1;
}

void CODTooltip::FreeToolHandles(ODTipToolInfo& ti)
{
    if (ti.hIcon)
        DestroyIcon(ti.hIcon);
    if (ti.hBkBitmap)
        DeleteObject(ti.hBkBitmap);
    // With the handles cleared, a second call on the same record does nothing.
    ti.hIcon = nullptr;
    ti.hBkBitmap = nullptr;
}

// The record takes ownership of the icon and the bitmap. A second call for the same window
// replaces its record instead of adding another.
void CODTooltip::AddTool(CWnd* pWnd, LPCSTR pszText, HICON hIcon, const RECT* pRect, UINT nID, HBITMAP hBkBitmap)
{
    ODTipToolInfo ti;
    ti.hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    ti.nID = nID;
    if (pRect)
        ti.rect = *pRect;
    ti.hIcon = hIcon;
    ti.hBkBitmap = hBkBitmap;
    ti.strText = pszText ? pszText : "";
    int nExisting = FindToolOfWindow(ti.hWnd);
    if (nExisting < 0) {
        m_tools.Add(ti);
        return;
    }
    // The replaced record's pictures go with it, unless the new record takes them over.
    ODTipToolInfo& old = m_tools[nExisting];
    if (old.hIcon && old.hIcon != hIcon)
        DestroyIcon(old.hIcon);
    if (old.hBkBitmap && old.hBkBitmap != hBkBitmap)
        DeleteObject(old.hBkBitmap);
    // Pop has to run before the old record is overwritten: it still finds the handles of the
    // current copy in the list and so does not free them a second time.
    if (m_nShownTool == nExisting || m_nPendingTool == nExisting)
        Pop();
    old = ti;
}

void CODTooltip::AddTool(CWnd* pWnd, UINT nIdText, UINT nIdIcon, int cxIcon, int cyIcon, const RECT* pRect, UINT nID,
                         UINT nIdBkBitmap)
{
    // Text beyond 1023 characters is cut; an id of 0 or a missing string leaves the text empty.
    char szText[1024] = "";
    if (nIdText)
        LoadStringA(ODGetResourceHandle(), nIdText, szText, sizeof(szText));
    // Loaded without LR_SHARED, so the handles are private ones that the tool record may later
    // destroy.
    HICON hIcon = nIdIcon ? (HICON)LoadImageA(ODGetResourceHandle(), MAKEINTRESOURCEA(nIdIcon), IMAGE_ICON, cxIcon, cyIcon, 0)
                          : nullptr;
    HBITMAP hBitmap =
        nIdBkBitmap ? (HBITMAP)LoadImageA(ODGetResourceHandle(), MAKEINTRESOURCEA(nIdBkBitmap), IMAGE_BITMAP, 0, 0, 0)
                    : nullptr;
    AddTool(pWnd, szText, hIcon, pRect, nID, hBitmap);
}

// The search goes by nID alone and stops at the first match. A tip that is already up keeps its
// old text, because it paints from the copy in m_current.
void CODTooltip::UpdateTipText(LPCSTR pszText, CWnd* pWnd, UINT nID)
{
    (void)pWnd;
    for (int i = 0; i < m_tools.GetSize(); ++i) {
        if (m_tools[i].nID == nID) {
            m_tools[i].strText = pszText ? pszText : "";
            return;
        }
    }
}

void CODTooltip::UpdateTipText(UINT nIdText, CWnd* pWnd, UINT nID)
{
    char szText[1024] = "";
    LoadStringA(ODGetResourceHandle(), nIdText, szText, sizeof(szText));
    UpdateTipText(szText, pWnd, nID);
}

BOOL CODTooltip::GetToolInfo(int nIndex, ODTipToolInfo& info) const
{
    if (!IsTool(nIndex))
        return FALSE;
    // The copy carries the same icon and bitmap handles as the record, which goes on owning them;
    // the caller must not destroy them.
    info = m_tools[nIndex];
    return TRUE;
}

BOOL CODTooltip::SetToolInfo(int nIndex, const ODTipToolInfo& info)
{
    if (!IsTool(nIndex))
        return FALSE;
    // The handles in the old record are not released here, so a caller who exchanges a picture has
    // to deal with the former one.
    m_tools[nIndex] = info;
    return TRUE;
}

BOOL CODTooltip::RemoveTool(int nIndex)
{
    if (!IsTool(nIndex))
        return FALSE;
    // Pop comes before the handles are freed and the record is removed, since it looks them up in
    // the list to decide who owns them.
    if (m_nShownTool == nIndex || m_nPendingTool == nIndex)
        Pop();
    FreeToolHandles(m_tools[nIndex]);
    m_tools.RemoveAt(nIndex);
    // Records behind the removed one move down by one: if tool 2 goes, a shown index of 4 becomes
    // 3.
    if (m_nShownTool > nIndex)
        --m_nShownTool;
    if (m_nPendingTool > nIndex)
        --m_nPendingTool;
    return TRUE;
}

void CODTooltip::RemoveAllTools()
{
    if (IsTool(m_nShownTool) || IsTool(m_nPendingTool))
        Pop();
    for (int i = 0; i < m_tools.GetSize(); ++i)
        FreeToolHandles(m_tools[i]);
    m_tools.RemoveAll();
}

// Ends a shown or pending tip and forgets it, together with its copy of the record. HideTip, by
// contrast, leaves a tool's index in place.
void CODTooltip::Pop()
{
    HideTip();
    m_nPendingTool = -1;
    m_nShownTool = -1;
    // The current copy only owns the pictures of an ad-hoc tip; a tool's stay with its record.
    BOOL bOwned = FALSE;
    for (int i = 0; i < m_tools.GetSize(); ++i) {
        if ((m_current.hIcon && m_tools[i].hIcon == m_current.hIcon) ||
            (m_current.hBkBitmap && m_tools[i].hBkBitmap == m_current.hBkBitmap))
            bOwned = TRUE;
    }
    if (!bOwned)
        FreeToolHandles(m_current);
    m_current = ODTipToolInfo();
}

// Takes a point in the parent's client coordinates and, once past the first check, takes over the
// icon, which Pop destroys later.
void CODTooltip::ShowHelpTooltip(LPPOINT pPoint, LPCSTR pszText, HICON hIcon)
{
    if (!pPoint || !GetSafeHwnd())
        return;
    // Must come first: it clears m_current, which the next lines fill.
    Pop();
    m_current.strText = pszText ? pszText : "";
    m_current.hIcon = hIcon;
    m_nPendingTool = ODTIP_AD_HOC;
    m_ptDisplay = *pPoint;
    if (m_pParent && m_pParent->GetSafeHwnd())
        ::ClientToScreen(m_pParent->GetSafeHwnd(), &m_ptDisplay);
    // Calling the handler directly shows the tip without the initial delay.
    OnTimer(kTimerShow);
}

void CODTooltip::ShowHelpTooltip(LPPOINT pPoint, UINT nIdText, UINT nIdIcon)
{
    char szText[1024] = "";
    if (nIdText)
        LoadStringA(ODGetResourceHandle(), nIdText, szText, sizeof(szText));
    HICON hIcon = nIdIcon ? (HICON)LoadImageA(ODGetResourceHandle(), MAKEINTRESOURCEA(nIdIcon), IMAGE_ICON, 0, 0, 0) : nullptr;
    ShowHelpTooltip(pPoint, szText, hIcon);
}

// Images.

BOOL CODTooltip::SetImageList(HBITMAP hBitmap, int cx, int cy, int nCount, COLORREF crMask)
{
    m_imageList.DeleteImageList();
    m_szImage.cx = cx;
    m_szImage.cy = cy;
    if (!m_imageList.Create(cx, cy, ILC_COLOR32 | ILC_MASK, nCount, 1)) {
        theLog.WriteLine("[CODTooltip::SetImageList] the image list was not created");
        return FALSE;
    }
    // The list copies the pixels, so the bitmap stays the caller's; the overload below deletes its
    // own right after the call.
    if (hBitmap)
        ImageList_AddMasked(m_imageList.GetSafeHandle(), hBitmap, crMask);
    return TRUE;
}

BOOL CODTooltip::SetImageList(UINT nIdBitmap, int cx, int cy, int nCount, COLORREF crMask)
{
    HBITMAP hBitmap = (HBITMAP)LoadImageA(ODGetResourceHandle(), MAKEINTRESOURCEA(nIdBitmap), IMAGE_BITMAP, 0, 0, 0);
    BOOL bOk = SetImageList(hBitmap, cx, cy, nCount, crMask);
    if (hBitmap)
        DeleteObject(hBitmap);
    return bOk;
}

CImageList* CODTooltip::GetImageList(SIZE* pSize)
{
    if (pSize)
        *pSize = m_szImage;
    return m_imageList.GetSafeHandle() ? &m_imageList : nullptr;
}

void CODTooltip::AddImage(LPCSTR pszName, UINT nID, BYTE nKind, COLORREF crTransparent)
{
    // Entries without a name or id, or with a kind above 2, are dropped silently. Duplicates are
    // accepted, but FindImage returns the first match.
    if (!pszName || !*pszName || nID == 0 || nKind >= 3)
        return;
    ODTipImage image;
    image.strName = pszName;
    image.nID = nID;
    image.nKind = nKind;
    image.crTransparent = crTransparent;
    m_images.Add(image);
}

int CODTooltip::FindImage(LPCSTR pszName) const
{
    for (int i = 0; pszName && i < m_images.GetSize(); ++i) {
        if (m_images[i].strName.CompareNoCase(pszName) == 0)
            return i;
    }
    return -1;
}

int CODTooltip::FindImage(UINT nID) const
{
    for (int i = 0; i < m_images.GetSize(); ++i) {
        if (m_images[i].nID == nID)
            return i;
    }
    return -1;
}

BOOL CODTooltip::RemoveImage(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_images.GetSize())
        return FALSE;
    // Later images move down by one, so indexes obtained earlier from FindImage are stale after
    // this.
    m_images.RemoveAt(nIndex);
    return TRUE;
}

void CODTooltip::RemoveAllImages()
{
    m_images.RemoveAll();
}

// Relaying, timers and display.

BOOL CODTooltip::IsMouseOverTip() const
{
    if (!GetSafeHwnd() || !IsWindowVisible())
        return FALSE;
    POINT pt;
    GetCursorPos(&pt);
    // Asking for the window under the cursor, rather than comparing rectangles, rules out places
    // where another window covers the tip.
    return ::WindowFromPoint(pt) == m_hWnd;
}

// Finds the tool at a screen point, or -1. If two tools fit, the one added earlier wins.
int CODTooltip::HitTest(POINT ptScreen) const
{
    HWND hParent = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
    HWND hWnd = ::WindowFromPoint(ptScreen);
    // WindowFromPoint passes over disabled windows and reports their parent, so the parent's
    // children are searched once more.
    if (hWnd && hWnd == hParent) {
        POINT ptClient = ptScreen;
        ::ScreenToClient(hParent, &ptClient);
        // Without the skip flag disabled children are found too. The style is read from the
        // defaults because no tool is known yet at this point.
        UINT nFlags = CWP_SKIPINVISIBLE | ((m_dwDefaultStyles & ODTIP_DISABLED_CHILDREN) ? 0 : CWP_SKIPDISABLED);
        HWND hChild = ::ChildWindowFromPointEx(hParent, ptClient, nFlags);
        if (hChild)
            hWnd = hChild;
    }
    if (!hWnd)
        return -1;
    POINT pt = ptScreen;
    ::ScreenToClient(hWnd, &pt);
    for (int i = 0; i < m_tools.GetSize(); ++i) {
        const ODTipToolInfo& ti = m_tools[i];
        // A tool's rectangle is in client coordinates of its own window; an empty one stands for
        // the whole window.
        if (ti.hWnd == hWnd && (IsRectEmpty(&ti.rect) || PtInRect(&ti.rect, pt)))
            return i;
    }
    return -1;
}

void CODTooltip::RelayEvent(MSG* pMsg)
{
    if (!pMsg || !GetSafeHwnd())
        return;
    switch (pMsg->message) {
    case WM_MOUSEMOVE: {
        POINT pt = pMsg->pt;
        // Windows also sends WM_MOUSEMOVE when a window appears or vanishes under a resting mouse.
        // Without this test the tip's own showing and hiding would count as movement.
        if (pt.x == m_ptLastMouse.x && pt.y == m_ptLastMouse.y)
            return;
        // An ad-hoc tip is not replaced by tools while it is pending or shown.
        if (m_nPendingTool == ODTIP_AD_HOC || m_nShownTool == ODTIP_AD_HOC)
            return;
        if (!(m_dwDefaultStyles & ODTIP_SHOW_INACTIVE) && !::GetActiveWindow())
            return;
        // OnTimer compares the cursor with this position, so a tip appears only if the mouse has
        // come to rest.
        m_ptLastMouse = pt;
        int nHit = HitTest(pt);
        DWORD dwBehaviour = IsTool(m_nShownTool) ? GetBehaviour(m_nShownTool) : m_dwDefaultBehaviour;
        if (nHit < 0) {
            if (IsMouseOverTip() && (dwBehaviour & ODTIP_TRACK_OVER_TIP))
                return;
            HideTip();
            m_nPendingTool = -1;
            m_nShownTool = -1;
        } else if (nHit != m_nShownTool) {
            // While a tip is visible, the next tool's tip follows at once; otherwise the initial
            // delay applies. A pending tool does not count as shown yet, so each further move
            // comes here again and restarts the delay.
            ShowTool(nHit, !IsWindowVisible());
        } else if (IsWindowVisible() && (dwBehaviour & ODTIP_TRACK_OVER_TIP)) {
            // The tip stays while the mouse moves.
        } else if (dwBehaviour & ODTIP_MULTIPLE_SHOW) {
            // Movement inside the same tool takes the tip down and starts the delay again, so it
            // returns when the mouse rests.
            ShowTool(nHit, TRUE);
        } else {
            // The shown index stays set, so the tip does not return for this tool until the mouse
            // has been elsewhere.
            HideTip();
        }
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        HideTip();
        break;
    default:
        break;
    }
}

void CODTooltip::ShowTool(int nIndex, BOOL bWithDelay)
{
    // The index is cleared first, so an invalid nIndex leaves no tip and no shown tool.
    m_nShownTool = -1;
    HideTip();
    if (!IsTool(nIndex))
        return;
    // A copy is used so that filled-in defaults and the owner's changes do not reach the tool's
    // record.
    m_current = m_tools[nIndex];
    m_nPendingTool = nIndex;
    if (bWithDelay)
        SetTimer(kTimerShow, (UINT)m_nInitialTime, nullptr);
    else
        OnTimer(kTimerShow);
}

void CODTooltip::HideTip()
{
    if (!GetSafeHwnd())
        return;
    KillTimer(kTimerShow);
    KillTimer(kTimerAutoPop);
    ShowWindow(SW_HIDE);
    // A tool's index is kept, which lets RelayEvent see that its tip was already given. An ad-hoc
    // tip is forgotten, and mouse moves count again.
    if (m_nShownTool == ODTIP_AD_HOC)
        m_nShownTool = -1;
}

void CODTooltip::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerShow) {
        // Stops the repeating show timer, so it fires once; it also clears a tip that is still up.
        HideTip();
        POINT ptCursor;
        GetCursorPos(&ptCursor);
        if (m_nPendingTool == ODTIP_AD_HOC) {
            // For a tool, the checks that follow demand that the mouse still rests on it, at the
            // position of the last relayed move. An ad-hoc tip needs no such check.
            DisplayAt(m_ptDisplay);
        } else if (IsTool(m_nPendingTool) && HitTest(ptCursor) == m_nPendingTool && ptCursor.x == m_ptLastMouse.x &&
                   ptCursor.y == m_ptLastMouse.y) {
            int nDirection = (m_current.dwMask & ODTIP_MASK_DIRECTION) ? m_current.nDirection : m_nDefaultDirection;
            // These directions put the tip below the point, so it is moved 20 pixels down to clear
            // the cursor.
            if (nDirection == 2 || nDirection == 3)
                ptCursor.y += 20;
            DisplayAt(ptCursor);
        } else {
            return;
        }
        DWORD dwBehaviour = m_current.dwBehaviour;
        // DisplayAt can return without showing anything, for instance when there is neither text
        // nor icon; the visibility test then keeps the timer from starting.
        if (m_nAutoPopTime != 0 && !(dwBehaviour & ODTIP_NO_AUTOPOP) && IsWindowVisible())
            SetTimer(kTimerAutoPop, (UINT)m_nAutoPopTime, nullptr);
    } else if (nIDEvent == kTimerAutoPop) {
        // The timer is left running, so the test is repeated after another full autopop time, 5000
        // ms by default, until the mouse has left the tip.
        if (IsWindowVisible() && IsMouseOverTip() && (m_current.dwBehaviour & ODTIP_HOLD_OVER_TIP))
            return;
        HideTip();
    } else {
        CWnd::OnTimer(nIDEvent);
    }
}

// Fills just the groups whose mask bit is missing. It is meant for the working copy; applied to a
// stored record it would freeze today's defaults there.
void CODTooltip::FillDefaults(ODTipToolInfo& ti) const
{
    if (!(ti.dwMask & ODTIP_MASK_STYLES))
        ti.dwStyles = m_dwDefaultStyles;
    if (!(ti.dwMask & ODTIP_MASK_EFFECT)) {
        ti.nEffect = m_nDefaultEffect;
        ti.nGranularity = m_nDefaultGranularity;
    }
    if (!(ti.dwMask & ODTIP_MASK_COLORS)) {
        ti.crBegin = m_colors[ODTIP_COLOR_BK_BEGIN];
        ti.crMid = m_colors[ODTIP_COLOR_BK_MID];
        ti.crEnd = m_colors[ODTIP_COLOR_BK_END];
    }
    if (!(ti.dwMask & ODTIP_MASK_DIRECTION))
        ti.nDirection = m_nDefaultDirection;
    if (!(ti.dwMask & ODTIP_MASK_BEHAVIOUR))
        ti.dwBehaviour = m_dwDefaultBehaviour;
}

void CODTooltip::DisplayAt(POINT ptScreen)
{
    if (!m_bActive || !GetSafeHwnd())
        return;
    FillDefaults(m_current);
    if (m_hNotifyWnd) {
        ODTipToolInfo copy = m_current;
        // The receiver gets the tool's rectangle in the parent's coordinates, while the handle in
        // the record is that of the tool's own window.
        if (m_pParent && m_current.hWnd)
            ::MapWindowPoints(m_current.hWnd, m_pParent->GetSafeHwnd(), (POINT*)&copy.rect, 2);
        ODTipNotify notify = {};
        notify.hdr.hwndFrom = m_hWnd;
        notify.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
        notify.hdr.code = ODTIP_NOTIFY_SHOW;
        // Points to the local point that is later passed to PlaceWindow, so the receiver can move
        // the tip. The message is sent synchronously, so these locals outlive its handling.
        notify.pt = &ptScreen;
        notify.ti = &copy;
        ::SendMessageA(m_hNotifyWnd, WM_NOTIFY, (WPARAM)GetDlgCtrlID(), (LPARAM)&notify);
        // The receiver's changes are taken over except for the rectangle, which must stay relative
        // to the tool's window.
        RECT rcKeep = m_current.rect;
        m_current = copy;
        m_current.rect = rcKeep;
    }
    // Tested after the notification, so an owner can supply the text at the last moment for a tool
    // that has none.
    if (!m_current.hIcon && m_current.strText.IsEmpty())
        return;

    CDC dcMeasure;
    dcMeasure.CreateCompatibleDC(nullptr);
    SIZE szText = {0, 0};
    // The last argument asks for measuring alone; DrawTip repeats the call with FALSE to draw. The
    // size is kept because DrawTip aligns the text with it.
    ParseTipMarkup(&szText, &dcMeasure, 0, 0, 0, 0, m_current.strText, TRUE);
    m_szContent = szText;
    m_szIcon = IconSize(m_current.hIcon);

    const DWORD dwStyles = m_current.dwStyles;
    SIZE size;
    // With text of 100 by 20, an icon of 16 by 16, margins of 12 and a pointer height of 16, the
    // width is 100 + 16 + 12 + 24 = 152 and the height 20 + 16 + 24 = 60.
    size.cx = szText.cx + m_szIcon.cx + (szText.cx ? m_sizes[ODTIP_SZ_MARGIN_CX] : 0);
    size.cy = m_current.hIcon ? (szText.cy > m_szIcon.cy ? szText.cy : m_szIcon.cy) : szText.cy;
    size.cx += 2 * m_sizes[ODTIP_SZ_MARGIN_CX];
    // The pointer's height is reserved even if the style shows no pointer; BuildRegions and
    // DrawTip take it off under the same rule, so the three must change together.
    size.cy += m_sizes[ODTIP_SZ_POINTER_HEIGHT] + 2 * m_sizes[ODTIP_SZ_MARGIN_CY];
    if (dwStyles & ODTIP_SHOW_SHADOW) {
        size.cx += m_sizes[ODTIP_SZ_SHADOW_CX];
        size.cy += m_sizes[ODTIP_SZ_SHADOW_CY];
    }
    // The picture has to exist before the window is shown and painted. The range must match the
    // one in PaintBackground.
    if (m_current.nEffect >= 7 && m_current.nEffect <= 15)
        PrepareDither(size.cx, size.cy);
    PlaceWindow(ptScreen, size);
}

void CODTooltip::PlaceWindow(POINT pt, SIZE size)
{
    HDC hScreen = ::GetDC(nullptr);
    const int nScreenCx = GetDeviceCaps(hScreen, HORZRES);
    const int nScreenCy = GetDeviceCaps(hScreen, VERTRES);
    ::ReleaseDC(nullptr, hScreen);
    const int nOffset = m_sizes[ODTIP_SZ_POINTER_OFFSET];
    // The notified owner may have changed the direction; the mask brings it back to 0 to 3.
    int nDirection = m_current.nDirection & 3;
    CRect rect;

    // Sets the horizontal edges and reports whether they fit. With a screen width of 1920, x =
    // 1900, an offset of 12 and a width of 200, direction 3 gives 1888 to 2088 and fails;
    // direction 2 gives 1712 to 1912 and fits.
    auto FitHorizontal = [&](int nDir) {
        if (nDir == 0 || nDir == 2) {
            rect.right = pt.x + nOffset > nScreenCx ? nScreenCx : pt.x + nOffset;
            rect.left = rect.right - size.cx;
        } else {
            rect.left = pt.x < nOffset ? 0 : pt.x - nOffset;
            rect.right = rect.left + size.cx;
        }
        return rect.left >= 0 && rect.right <= nScreenCx;
    };
    auto FitVertical = [&](int nDir) {
        if (nDir == 0 || nDir == 1) {
            rect.bottom = pt.y > nScreenCy ? nScreenCy : pt.y;
            rect.top = rect.bottom - size.cy;
        } else {
            rect.top = pt.y < 0 ? 0 : pt.y;
            rect.bottom = rect.top + size.cy;
        }
        return rect.top >= 0 && rect.bottom <= nScreenCy;
    };
    if (!FitHorizontal(nDirection)) {
        // Flipping bit 0 swaps left and right, flipping bit 1 below swaps above and below, so the
        // two corrections do not disturb each other. The second attempt is used even if it does
        // not fit either.
        nDirection ^= 1;
        FitHorizontal(nDirection);
    }
    if (!FitVertical(nDirection)) {
        nDirection ^= 2;
        FitVertical(nDirection);
    }
    if ((m_current.dwStyles & ODTIP_SHOW_SHADOW) && (nDirection == 0 || nDirection == 2))
        rect.OffsetRect(m_sizes[ODTIP_SZ_SHADOW_CX], m_sizes[ODTIP_SZ_SHADOW_CY]);
    // Stored before the regions are built, because BuildRegions and later DrawTip take the final
    // direction from here.
    m_nShownDirection = nDirection;

    POINT ptTip = {pt.x - rect.left, pt.y - rect.top};
    BuildRegions(size, ptTip);
    // SetWindowRgn hands its region over to the system, so a separate one is combined for it and
    // the two members stay available for painting. CombineRgn needs an existing region as its
    // target, hence the empty one.
    HRGN hWindowRgn = ::CreateRectRgn(0, 0, 0, 0);
    if (m_current.dwStyles & ODTIP_SHOW_SHADOW)
        ::CombineRgn(hWindowRgn, (HRGN)m_rgnBody.GetSafeHandle(), (HRGN)m_rgnShadow.GetSafeHandle(), RGN_OR);
    else
        ::CombineRgn(hWindowRgn, (HRGN)m_rgnBody.GetSafeHandle(), nullptr, RGN_COPY);
    ::SetWindowRgn(m_hWnd, hWindowRgn, FALSE);
    ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, size.cx + 2, size.cy + 2,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOCOPYBITS);
}

void CODTooltip::BuildRegions(SIZE size, POINT ptTip)
{
    const DWORD dwStyles = m_current.dwStyles;
    const int nDirection = m_nShownDirection;
    CRect body(0, 0, size.cx, size.cy);
    if (dwStyles & ODTIP_SHOW_SHADOW) {
        body.right -= m_sizes[ODTIP_SZ_SHADOW_CX];
        body.bottom -= m_sizes[ODTIP_SZ_SHADOW_CY];
    }
    // The strip for the pointer lies between the body and the point: at the bottom when the tip is
    // above it, at the top when it is below.
    if (nDirection == 0 || nDirection == 1)
        body.bottom -= m_sizes[ODTIP_SZ_POINTER_HEIGHT];
    else
        body.top += m_sizes[ODTIP_SZ_POINTER_HEIGHT];

    m_rgnBody.DeleteObject();
    m_rgnShadow.DeleteObject();
    // A region excludes its right and bottom edges, so one is added to each.
    if (dwStyles & ODTIP_ROUNDED)
        m_rgnBody.CreateRoundRectRgn(body.left, body.top, body.right + 1, body.bottom + 1, m_sizes[ODTIP_SZ_ROUNDED_CX],
                                     m_sizes[ODTIP_SZ_ROUNDED_CY]);
    else
        m_rgnBody.CreateRectRgn(body.left, body.top, body.right + 1, body.bottom + 1);

    if (dwStyles & ODTIP_SHOW_POINTER) {
        // The triangle's base lies on the body edge facing the point and its tip on the point
        // itself. In direction 3 with an offset of 12 and a width of 12, the base runs from 12 to
        // 24.
        int nEdge = (nDirection == 0 || nDirection == 1) ? body.bottom : body.top;
        int x1, x2;
        if (nDirection == 0 || nDirection == 2) {
            x1 = body.right - m_sizes[ODTIP_SZ_POINTER_OFFSET];
            x2 = x1 - m_sizes[ODTIP_SZ_POINTER_WIDTH];
        } else {
            x1 = body.left + m_sizes[ODTIP_SZ_POINTER_OFFSET];
            x2 = x1 + m_sizes[ODTIP_SZ_POINTER_WIDTH];
        }
        POINT triangle[3] = {{ptTip.x, ptTip.y}, {x1, nEdge}, {x2, nEdge}};
        CRgn rgnPointer;
        if (rgnPointer.CreatePolygonRgn(triangle, 3, ALTERNATE))
            m_rgnBody.CombineRgn(&m_rgnBody, &rgnPointer, RGN_OR);
    }
    if (dwStyles & ODTIP_SHOW_SHADOW) {
        // CopyRgn writes into an existing region, so an empty one is created first. The shadow is
        // the finished body, pointer included, moved by the shadow size.
        m_rgnShadow.CreateRectRgn(0, 0, 0, 0);
        m_rgnShadow.CopyRgn(&m_rgnBody);
        m_rgnShadow.OffsetRgn(m_sizes[ODTIP_SZ_SHADOW_CX], m_sizes[ODTIP_SZ_SHADOW_CY]);
    }
}

// Painting.

BOOL CODTooltip::OnEraseBkgnd(CDC*)
{
    // Nothing is erased here because OnPaint draws the whole tip in memory first, which avoids
    // flicker.
    return FALSE;
}

void CODTooltip::OnPaint()
{
    // Created before any return, since it validates the window; otherwise WM_PAINT would be sent
    // again without end.
    CPaintDC dc(this);
    if (IsTool(m_nPendingTool) || m_nPendingTool == ODTIP_AD_HOC) {
        // The step from pending to shown, which RelayEvent relies on to recognise that the tip for
        // a tool is already up.
        m_nShownTool = m_nPendingTool;
        m_nPendingTool = -1;
    } else if (!IsTool(m_nShownTool) && m_nShownTool != ODTIP_AD_HOC) {
        return;
    }
    if (!IsWindowVisible())
        return;
    CRect rect;
    GetClientRect(&rect);
    rect.right -= 1;
    rect.bottom -= 1;
    CODMemDC memDC;
    if (!memDC.Begin(&dc, rect))
        return;
    DrawTip(&memDC, rect);
    memDC.End(TRUE);
}

void CODTooltip::DrawTip(CDC* pDC, CRect rect)
{
    const DWORD dwStyles = m_current.dwStyles;
    pDC->SetBkMode(TRANSPARENT);
    if (dwStyles & ODTIP_SHOW_SHADOW) {
        CBrush brShadow(m_colors[ODTIP_COLOR_SHADOW]);
        // R2_MASKPEN combines the brush with the pixels below by a bitwise AND, so the shadow can
        // only darken them.
        int nOldRop = pDC->SetROP2(R2_MASKPEN);
        // FillRgn ignores the mix mode; a brush-filled path through PaintRgn honours it.
        CBrush* pOldBrush = pDC->SelectObject(&brShadow);
        ::PaintRgn(pDC->m_hDC, (HRGN)m_rgnShadow.GetSafeHandle());
        pDC->SelectObject(pOldBrush);
        pDC->SetROP2(nOldRop);
        rect.right -= m_sizes[ODTIP_SZ_SHADOW_CX];
        rect.bottom -= m_sizes[ODTIP_SZ_SHADOW_CY];
    }
    // Keeps background, icon and text inside the body and its pointer. The shadow lies partly
    // outside and therefore had to be drawn before; the clip is lifted again at the end.
    pDC->SelectClipRgn(&m_rgnBody);
    PaintBackground(pDC, rect);
    CBrush brBorder(m_colors[ODTIP_COLOR_BORDER]);
    pDC->FrameRgn(&m_rgnBody, &brBorder, m_sizes[ODTIP_SZ_BORDER_CX], m_sizes[ODTIP_SZ_BORDER_CY]);

    // The same deduction as in BuildRegions, so that the content stays clear of the pointer's
    // strip.
    if (m_nShownDirection == 0 || m_nShownDirection == 1)
        rect.bottom -= m_sizes[ODTIP_SZ_POINTER_HEIGHT];
    else
        rect.top += m_sizes[ODTIP_SZ_POINTER_HEIGHT];
    rect.DeflateRect(m_sizes[ODTIP_SZ_MARGIN_CX], m_sizes[ODTIP_SZ_MARGIN_CY]);

    CRect rcText = rect;
    if (m_current.hIcon) {
        int y = rect.top;
        // If both icon styles are set, centring wins; for the text below, the bottom style wins.
        if (dwStyles & ODTIP_ICON_VCENTER)
            y = rect.top + (rect.Height() - m_szIcon.cy) / 2;
        else if (dwStyles & ODTIP_ICON_BOTTOM)
            y = rect.bottom - m_szIcon.cy;
        pDC->DrawState(CPoint(rect.left, y), CSize(m_szIcon), m_current.hIcon, DSS_NORMAL);
        // The gap between icon and text is added only if there is text, as in the width computed
        // by DisplayAt.
        rcText.left = rect.left + m_szIcon.cx + (m_szContent.cx ? m_sizes[ODTIP_SZ_MARGIN_CX] : 0);
    }
    if (dwStyles & ODTIP_TEXT_BOTTOM)
        rcText.top = rcText.bottom - m_szContent.cy;
    else if (dwStyles & ODTIP_TEXT_VCENTER)
        rcText.top = rcText.top + (rcText.Height() - m_szContent.cy) / 2;
    pDC->SetTextColor(m_colors[ODTIP_COLOR_FG]);
    SIZE szDrawn;
    ParseTipMarkup(&szDrawn, pDC, rcText.left, rcText.top, rcText.right, rcText.bottom, m_current.strText, FALSE);
    pDC->SelectClipRgn(nullptr);
}

void CODTooltip::PaintBackground(CDC* pDC, const CRect& rect)
{
    const int nEffect = m_current.nEffect;
    // A bitmap takes precedence over the drawn effects; the effect number then merely selects the
    // drawing mode: 16 gives 1, 18 gives 3 and the rest 0.
    if (m_current.hBkBitmap) {
        CRect rc = rect;
        ODDrawBitmap(pDC, &rc, m_current.hBkBitmap, nEffect == 16 ? 1 : nEffect == 18 ? 3 : 0);
        return;
    }
    const COLORREF crBegin = m_colors[ODTIP_COLOR_BK_BEGIN];
    const COLORREF crMid = m_colors[ODTIP_COLOR_BK_MID];
    const COLORREF crEnd = m_colors[ODTIP_COLOR_BK_END];
    // The two halves of effects 3 to 6 meet at this coordinate, so there is neither gap nor
    // overlap.
    const int nMidX = rect.left + rect.Width() / 2;
    const int nMidY = rect.top + rect.Height() / 2;
    switch (nEffect) {
    case 1:
        FillGradient(pDC, rect, rect.left, rect.right, crBegin, crEnd, FALSE);
        break;
    case 2:
        FillGradient(pDC, rect, rect.top, rect.bottom, crBegin, crEnd, TRUE);
        break;
    case 3:
        FillGradient(pDC, rect, rect.left, nMidX, crBegin, crEnd, FALSE);
        FillGradient(pDC, rect, nMidX, rect.right, crEnd, crBegin, FALSE);
        break;
    case 4:
        FillGradient(pDC, rect, rect.top, nMidY, crBegin, crEnd, TRUE);
        FillGradient(pDC, rect, nMidY, rect.bottom, crEnd, crBegin, TRUE);
        break;
    case 5:
        FillGradient(pDC, rect, rect.left, nMidX, crBegin, crMid, FALSE);
        FillGradient(pDC, rect, nMidX, rect.right, crMid, crEnd, FALSE);
        break;
    case 6:
        FillGradient(pDC, rect, rect.top, nMidY, crBegin, crMid, TRUE);
        FillGradient(pDC, rect, nMidY, rect.bottom, crMid, crEnd, TRUE);
        break;
    default:
        // If PrepareDither could not create its pictures there are no bits to draw, and the plain
        // fill takes over.
        if (nEffect >= 7 && nEffect <= 15 && m_dibArea.GetBits())
            m_dibArea.Draw(pDC->m_hDC, 0, 0);
        else
            pDC->FillSolidRect(&rect, crBegin);
        break;
    }
}

void CODTooltip::PrepareDither(int cx, int cy)
{
    // Width and height are divisors further down, so they are raised to at least 1.
    const int w = cx < 1 ? 1 : cx;
    const int h = cy < 1 ? 1 : cy;
    const int g = m_current.nGranularity;
    const int nEffect = m_current.nEffect;
    if (!m_dibRow.Create(w, 1, 8) || !m_dibColumn.Create(1, h, 8) || !m_dibArea.Create(w, h, 8)) {
        theLog.WriteLine("[CODTooltip::PrepareDither] the pictures were not created");
        m_dibArea.Clear();
        return;
    }
    // The ramp runs from the end colour (0) over the mid colour (128) to the begin colour (255).
    const COLORREF crEnd = m_current.crEnd, crMid = m_current.crMid, crBegin = m_current.crBegin;
    // Linear between a and b in whole numbers: from 0 to 200, step 64 of 128 gives 100.
    auto Ramp = [](int a, int b, int i, int n) { return (BYTE)(a + (b - a) * i / n); };
    for (int i = 0; i < 256; ++i) {
        BYTE r, gr, b;
        if (i < 128) {
            r = Ramp(GetRValue(crEnd), GetRValue(crMid), i, 128);
            gr = Ramp(GetGValue(crEnd), GetGValue(crMid), i, 128);
            b = Ramp(GetBValue(crEnd), GetBValue(crMid), i, 128);
        } else {
            // Divided by 127 rather than 128, so that index 255 reaches the begin colour exactly,
            // while index 128 is exactly the mid colour.
            r = Ramp(GetRValue(crMid), GetRValue(crBegin), i - 128, 127);
            gr = Ramp(GetGValue(crMid), GetGValue(crBegin), i - 128, 127);
            b = Ramp(GetBValue(crMid), GetBValue(crBegin), i - 128, 127);
        }
        m_dibRow.SetPaletteColor(i, r, gr, b);
        m_dibColumn.SetPaletteColor(i, r, gr, b);
        m_dibArea.SetPaletteColor(i, r, gr, b);
    }
    for (int x = 0; x < w; ++x)
        m_dibRow.GetBits()[x] = (BYTE)((x & 1) ? 255 : 0);
    for (int y = 0; y < h; ++y)
        m_dibColumn.GetBits()[y * m_dibColumn.GetStride()] = (BYTE)((y & 1) ? 255 : 0);

    BYTE* pBits = m_dibArea.GetBits();
    const int nStride = m_dibArea.GetStride();
    // Scales a random number to about 0 to 2 * g. For g = 2, D is 8191 and the quotient 0 to 4,
    // which Noise shifts to -2 to 2. The lower bound of 1 prevents a division by zero for a very
    // large g.
    const int D = g == 0 ? 32767 : 32767 / (2 * g) > 0 ? 32767 / (2 * g) : 1;
    auto Noise = [&]() { return Rand15() / D - g; };
    // Flat around zero and steep at the ends: 64 gives 16, 127 gives 125. This keeps a broad
    // middle in the mid colour.
    auto Cube = [](int t) { return t * t * t / 16384; };
    auto Pixel = [&](int x, int r) -> BYTE& { return pBits[r * nStride + x]; };

    if (nEffect == 15) {
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x)
                Pixel(x, r) = 0;
        // The quotients are approximate and may pass the edge: for w = 200 the divisor is 163 and
        // the largest result 201. The bounds test in SetTop catches this.
        const int nDivW = 32767 / w > 0 ? 32767 / w : 1;
        const int nDivH = 32767 / h > 0 ? 32767 / h : 1;
        const int nMin = w < h ? w : h;
        const int nDivMin = 32767 / nMin > 0 ? 32767 / nMin : 1;
        for (int nStreak = 0; nStreak < 200; ++nStreak) {
            int a = Rand15() / nDivW;
            int b = Rand15() / nDivH;
            int L = (Rand15() / nDivMin) / 2;
            // 32767 / 819 is 40, so a streak's value lies between 0 and 40.
            BYTE v = (BYTE)(Rand15() / 819);
            for (int i = 0; i < L; ++i) {
                // y counts from the top here.
                auto SetTop = [&](int x, int yTop) {
                    if (x >= 0 && x < w && yTop >= 0 && yTop < h)
                        Pixel(x, h - 1 - yTop) = v;
                };
                if (a - i > 0 && b + i < h)
                    SetTop(a - i, b + i);
                if (a + i < w && b - i > 0)
                    SetTop(w - a + i, b - i);
            }
        }
        // Leaves room for the streak values and the noise, so the sum fits a byte. For g = 2, q is
        // 105, and 40 + 105 + 105 + 4 = 254 is an upper bound.
        const int q = (255 - 2 * g - 40) / 2;
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x)
                Pixel(x, r) = (BYTE)(Pixel(x, r) + q * (w - x) / w + r * q / h + Rand15() / D);
        return;
    }

    for (int r = 0; r < h; ++r) {
        for (int x = 0; x < w; ++x) {
            // tx falls from 128 at the left edge to about -127 at the right; tr rises from -127 in
            // the bottom row to near 128 in the top one.
            const int tx = (w - x) * 255 / w - 127;
            const int tr = r * 255 / h - 127;
            int nIndex = 0;
            switch (nEffect) {
            case 7:
                nIndex = 128 + Noise();
                break;
            case 8: {
                // The two ramps share the range, with g kept free at either end for the noise. For
                // g = 2, a is 125 and the sum stays between 2 and 252.
                int a = (255 - 2 * g) / 2;
                nIndex = g + a * (w - x) / w + a * r / h + Noise();
                break;
            }
            case 9:
                nIndex = g + r * (255 - 2 * g) / h + Noise();
                break;
            case 10:
                nIndex = g + (w - x) * (255 - 2 * g) / w + Noise();
                break;
            case 11:
                nIndex = 128 + Cube(tr) * (128 - g) / 128 + Noise();
                break;
            case 12:
                nIndex = 128 + Cube(tx) * (128 - g) / 128 + Noise();
                break;
            case 13: {
                int v = 128 + (Cube(tx) + Cube(tr)) * (128 - g) / 128;
                // The two cubes can add up beyond the range: 128 + 125 = 253 scales to 249 for g =
                // 2 and gives 377, which is cut to 253. The margin of g is for the noise added
                // next.
                if (v < g)
                    v = g;
                if (v > 255 - g)
                    v = 255 - g;
                nIndex = v + Noise();
                break;
            }
            case 14:
                // The factor is 128 - 2 * g instead of 128 - g, because this effect gets a second
                // helping of noise in the pass below.
                nIndex = 128 + Cube(tr) * (64 - g) * 2 / 128 + Noise();
                break;
            default:
                break;
            }
            Pixel(x, r) = (BYTE)nIndex;
        }
    }
    if (nEffect == 14) {
        // k is the greatest width of the two side fields: a sixth of the picture, but at most 16.
        const int k = w / 6 < 16 ? w / 6 : 16;
        const int nQuarter = h * h / 4;
        // k is zero for a width below 6 and nQuarter for a height of 1; both are divisors below.
        if (k > 0 && nQuarter > 0) {
            for (int r = 0; r < h; ++r) {
                // A parabola over the rows, k * (r - h / 2)^2 / nQuarter, makes the side fields
                // widest at half height and closes them at the ends. For w = 120 and h = 40, k is
                // 16, s is 44 in row 20 and 60 in row 0.
                int s = ((r * k - k * (h / 2)) * (r - h / 2)) / nQuarter - k + w / 2;
                for (int x = 0; x < w; ++x) {
                    int d = x - w / 2;
                    // In row 20 of that example the right field begins after x = 104 and falls
                    // towards g, the end colour; the left one covers x below 16 and starts at 255
                    // - g, near the begin colour.
                    if (d > s)
                        Pixel(x, r) = (BYTE)(128 * (w - x) / k + g);
                    else if (d + s < 0)
                        Pixel(x, r) = (BYTE)((255 - g) - 128 * x / k);
                    Pixel(x, r) = (BYTE)(Pixel(x, r) + Noise());
                }
            }
        }
    }
}

void CODTooltip::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    HideTip();
}

void CODTooltip::OnDestroy()
{
    KillTimer(kTimerShow);
    KillTimer(kTimerAutoPop);
    // Runs while the window handle is still valid, since hiding needs it, and releases the
    // pictures of an ad-hoc tip.
    Pop();
    CWnd::OnDestroy();
}
