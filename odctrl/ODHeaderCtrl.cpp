/*
 * Paints a header control itself and adds column records, its own drag reordering, width fitting
 * and tooltips. WindowProc is the entry point: it keeps m_columns in step with the control's items
 * by index, while display order is looked up separately through OrderOf and OrderToIndex. A press
 * stores the hit, the column, a copy of its item and a copy of its record, and later moves and the
 * release work from those copies. Theme values live in statics shared by the controls, and a
 * control draws with the copies that ApplyImages makes. Code that resizes columns has to respect
 * m_bTracking and m_bFitting, which hold back refitting while widths are already changing.
 */
#include "ODHeaderCtrl.h"

#include <algorithm>
#include <cstring>

#include "BmpReader.h"
#include "LogFile.h"
#include "ODCtrl.h"
#include "ODDrawHelpers.h"
#include "ODHeaderDragWnd.h"
#include "ODHeaderDropWnd.h"
#include "ODMemDC.h"

namespace {
// One id serves the tooltips of all columns: OnToolHitTest hands it out, and WM_NOTIFY recognises
// the text request by it and then finds the column from the cursor.
const UINT kTipToolId = 0xFF37ED5D;
}

// COLORREF holds red in the lowest byte, so 0x00AFC8D4 is red D4, green C8 and blue AF. Changing
// these statics does not alter a control that exists already until ApplyImages runs for it.
COLORREF CODHeaderCtrl::s_crText = 0x00AFC8D4;
COLORREF CODHeaderCtrl::s_crDividerLight = 0x00598096;
COLORREF CODHeaderCtrl::s_crDividerDark = 0x0000020A;
// Id 0 stands for no image: ApplyImages then passes a null bitmap, which clears the picture.
int CODHeaderCtrl::s_nHeaderImageId = 0;
int CODHeaderCtrl::s_nLeftShadowImageId = 0;

IMPLEMENT_DYNCREATE(CODHeaderCtrl, CHeaderCtrl)

CODHeaderCtrl::CODHeaderCtrl()
    : m_bDoubleBuffer(TRUE), m_nPartMargin(6), m_sizeImage(0, 0), m_sizeArrow(8, 8), m_bExtendLayout(FALSE),
      m_nNoDropCursorId(0), m_hDropTarget(nullptr), m_rcDropTarget(0, 0, 0, 0), m_bFitColumns(FALSE),
      m_bFitting(FALSE), m_nSortColumn(-1), m_bSortAscending(FALSE), m_hit(), m_nHitOrder(-1), m_bHitResizable(TRUE),
      m_pressedItem(), m_szPressedText(), m_nPressedColumn(-1), m_bButtonDown(FALSE), m_bDragging(FALSE),
      m_bTracking(FALSE), m_nDownFlags(0), m_ptDown(0, 0), m_nDropIndex(-1), m_nDropMode(-1), m_crDrop(0x000000FF),
      m_pDragWnd(nullptr), m_pDropWnd(nullptr), m_crArrowLight(0x00598096), m_crArrowDark(0x0000020A),
      m_crBk(GetSysColor(COLOR_BTNFACE)), m_crText(s_crText), m_crDividerLight(s_crDividerLight),
      m_crDividerDark(s_crDividerDark), m_logFont(), m_nFixedHeight(-1), m_nBkMode(0), m_bShowSortArrow(TRUE)
{
    // Gives text drawing and measuring a usable font before any WM_SETFONT arrives.
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(m_logFont), &m_logFont);
    // The zeroed structure would name column 0 as hit, so -1 has to be set explicitly to mean no
    // column.
    m_hit.iItem = -1;
}

CODHeaderCtrl::~CODHeaderCtrl()
{
    // The helper windows are ended through DestroyWindow, never with delete, once they have a
    // window handle. EndDrag and OnSetHotDivider keep to the same split.
    if (m_pDropWnd && m_pDropWnd->GetSafeHwnd())
        m_pDropWnd->DestroyWindow();
    if (m_pDragWnd && m_pDragWnd->GetSafeHwnd())
        m_pDragWnd->DestroyWindow();
}

// Refreshes the shared statics and nothing else. A control shows the new values after ApplyTheme
// has copied them and loaded the images again.
void CODHeaderCtrl::LoadThemeSettings()
{
    s_crText = ODCtrlGetThemeColor("ODHeaderCtrl", "ColorText", s_crText);
    s_crDividerLight = ODCtrlGetThemeColor("ODHeaderCtrl", "ColorDividerLight", s_crDividerLight);
    s_crDividerDark = ODCtrlGetThemeColor("ODHeaderCtrl", "ColorDividerDark", s_crDividerDark);
    s_nHeaderImageId = ODCtrlGetThemeInt("ODHeaderCtrl", "HeaderImageID", s_nHeaderImageId);
    s_nLeftShadowImageId = ODCtrlGetThemeInt("ODHeaderCtrl", "LeftShadowImageID", s_nLeftShadowImageId);
}

// Replaces the control's text and divider colours, including any set through SetTextColor or
// SetDividerColors. The bitmaps are loaded for this call alone, so ownership passes on with
// bDelete TRUE. No repaint is requested here. The mode is 3 at creation and 2 after a theme
// change.
void CODHeaderCtrl::ApplyImages(int nMode)
{
    m_crText = s_crText;
    m_crDividerLight = s_crDividerLight;
    m_crDividerDark = s_crDividerDark;
    SetBkImage(TRUE, s_nHeaderImageId ? ODCtrlLoadThemeImage(s_nHeaderImageId, "QVImage") : nullptr, nMode, FALSE);
    SetLeftShadowImage(TRUE, s_nLeftShadowImageId ? ODCtrlLoadThemeImage(s_nLeftShadowImageId, "QVImage") : nullptr,
                       FALSE);
}

void CODHeaderCtrl::ApplyTheme()
{
    ApplyImages(2);
}

void CODHeaderCtrl::Repaint()
{
    // Setters may run before the window exists; they then just store their value, and the first
    // paint picks it up.
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

// Options and records.

BOOL CODHeaderCtrl::SetOption(int nCode, INT_PTR nValue)
{
    // A known code returns TRUE and repaints, even where its case had nothing to do; an unknown
    // one returns FALSE and changes nothing.
    switch (nCode) {
    case 1: m_nPartMargin = (int)nValue; break;
    // Width sits in the low word and height in the high word: 0x000A0008 gives an arrow 8 wide and
    // 10 high.
    case 2: m_sizeArrow = CSize(LOWORD(nValue), HIWORD(nValue)); break;
    case 3: m_bExtendLayout = (BOOL)nValue; break;
    case 4: m_nNoDropCursorId = (int)nValue; break;
    case 5: m_hDropTarget = (HWND)nValue; break;
    // Tooltips can be switched only on an existing window; before creation the request is not
    // remembered.
    case 6:
        if (GetSafeHwnd())
            EnableToolTips((BOOL)nValue);
        break;
    case 7:
        // Switching this on refits all columns at once, while switching it off leaves the widths
        // as they are.
        m_bFitColumns = (BOOL)nValue;
        if (m_bFitColumns)
            FitColumns(-1);
        break;
    default:
        return FALSE;
    }
    Repaint();
    return TRUE;
}

// The pointer leads into m_columns, so inserting or deleting a column can invalidate it. Take a
// copy if it must last longer, as OnButtonDown does.
ODHEADERCOLUMN* CODHeaderCtrl::Record(int nColumn)
{
    return (nColumn >= 0 && nColumn < (int)m_columns.size()) ? &m_columns[nColumn] : nullptr;
}

BOOL CODHeaderCtrl::GetColumnInfo(int nColumn, ODHEADERCOLUMN* pInfo) const
{
    if (nColumn < 0 || nColumn >= (int)m_columns.size() || !pInfo)
        return FALSE;
    *pInfo = m_columns[nColumn];
    // A fixed column reports its present width as both limits. This changes the caller's copy
    // alone; the stored record keeps its own limits.
    if ((pInfo->flags & ODHC_FIXEDWIDTH) && GetSafeHwnd()) {
        HDITEMA item = {HDI_WIDTH};
        GetItem(nColumn, &item);
        pInfo->minWidth = pInfo->maxWidth = item.cxy;
    }
    return TRUE;
}

BOOL CODHeaderCtrl::SetColumnInfo(int nColumn, const ODHEADERCOLUMN* pInfo)
{
    ODHEADERCOLUMN* pRecord = Record(nColumn);
    if (!pRecord || !pInfo || !GetSafeHwnd()) {
        theLog.WriteLine("[CODHeaderCtrl::SetColumnInfo] no column %d", nColumn);
        return FALSE;
    }
    // Room for 80 characters and the terminator. A longer title is measured, and also painted, by
    // its first 80 characters.
    char szText[81] = "";
    HDITEMA item = {HDI_WIDTH | HDI_FORMAT | HDI_TEXT | HDI_BITMAP};
    item.pszText = szText;
    item.cchTextMax = sizeof(szText);
    GetItem(nColumn, &item);
    int nWidth = item.cxy;
    // The automatic width is one margin plus every part present, each followed by a margin. With
    // margin 6, a 40 pixel text gives 6 + 40 + 6 = 52, and room for an 8 pixel arrow makes it 66.
    // The record's minimum and maximum are not applied to this result.
    if (pInfo->flags & ODHC_AUTOWIDTH) {
        nWidth = m_nPartMargin;
        if (item.fmt & HDF_IMAGE)
            nWidth += m_sizeImage.cx + m_nPartMargin;
        if ((item.fmt & HDF_BITMAP) && item.hbm) {
            BITMAP bm = {};
            GetObjectA(item.hbm, sizeof(bm), &bm);
            nWidth += bm.bmWidth + m_nPartMargin;
        }
        if (pInfo->flags & ODHC_ARROWROOM)
            nWidth += m_sizeArrow.cx + m_nPartMargin;
        if ((item.fmt & HDF_STRING) && szText[0]) {
            // The text is measured in the font that painting uses, since the window's DC does not
            // come with it selected.
            CClientDC dc(this);
            CFont font;
            SelectDrawingFont(&dc, font);
            nWidth += dc.GetTextExtent(szText, (int)strlen(szText)).cx + m_nPartMargin;
        }
    } else {
        // std::clamp requires its lower bound not to exceed the upper one, so a maximum below the
        // minimum is raised to the minimum.
        nWidth = std::clamp(nWidth, pInfo->minWidth, std::max(pInfo->minWidth, MaxOf(*pInfo)));
    }
    *pRecord = *pInfo;
    // The record is stored before the width is set, because SetItem makes the control notify its
    // parent, and a handler asking for the column then gets the new record.
    if (nWidth != item.cxy) {
        HDITEMA set = {HDI_WIDTH};
        set.cxy = nWidth;
        SetItem(nColumn, &set);
    }
    return TRUE;
}

// Unlike SetColumnInfo, this replaces the record without measuring, clamping or changing the
// column's width, and it works without a window.
BOOL CODHeaderCtrl::SetColumnRecord(int nColumn, const ODHEADERCOLUMN& record)
{
    ODHEADERCOLUMN* pRecord = Record(nColumn);
    if (!pRecord)
        return FALSE;
    *pRecord = record;
    return TRUE;
}

UINT CODHeaderCtrl::GetColumnFlags(int nColumn) const
{
    return (nColumn >= 0 && nColumn < (int)m_columns.size()) ? m_columns[nColumn].flags : 0;
}

// Stores the bits alone: setting ODHC_AUTOWIDTH here does not resize the column, as SetColumnInfo
// would.
BOOL CODHeaderCtrl::SetColumnFlags(int nColumn, UINT nFlags)
{
    ODHEADERCOLUMN* pRecord = Record(nColumn);
    if (!pRecord)
        return FALSE;
    pRecord->flags = nFlags;
    return TRUE;
}

// An unknown column also yields 0, so a caller cannot tell it from a column whose data is 0.
int CODHeaderCtrl::GetColumnData(int nColumn) const
{
    return (nColumn >= 0 && nColumn < (int)m_columns.size()) ? m_columns[nColumn].nData : 0;
}

// Takes the column's index, not its display position, so the mark follows the column when it is
// dragged elsewhere. An index matching no column, such as -1, shows no arrow.
void CODHeaderCtrl::SetSortColumn(int nColumn, BOOL bAscending)
{
    m_nSortColumn = nColumn;
    m_bSortAscending = bAscending;
    Repaint();
}

int CODHeaderCtrl::GetSortColumn(int* pbAscending) const
{
    if (pbAscending)
        *pbAscending = m_bSortAscending;
    return m_nSortColumn;
}

void CODHeaderCtrl::SetShowSortArrow(BOOL bShow, BOOL bRedraw)
{
    m_bShowSortArrow = bShow;
    if (bRedraw)
        Repaint();
}

int CODHeaderCtrl::GetHeight() const
{
    // A fixed height counts before it has been laid out; otherwise the window is measured, and
    // without a window the result is 0.
    if (m_nFixedHeight > 0)
        return m_nFixedHeight;
    CRect rc(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetWindowRect(&rc);
    return rc.Height();
}

// Has no immediate effect on the window: the value is used at the next HDM_LAYOUT. Zero or less
// gives the height back to the common control.
void CODHeaderCtrl::SetHeight(int nHeight)
{
    m_nFixedHeight = nHeight;
}

CWnd* CODHeaderCtrl::GetDropMarker() const
{
    return m_pDropWnd;
}

void CODHeaderCtrl::SetDropMarkerColor(COLORREF color)
{
    // The colour can be changed only while a marker window exists. Once stored, it outlives that
    // window and is used for the next marker.
    if (!m_pDropWnd)
        return;
    m_crDrop = color;
    m_pDropWnd->SetColor(color);
}

COLORREF CODHeaderCtrl::GetDropMarkerColor() const
{
    return m_pDropWnd ? m_crDrop : (COLORREF)-1;
}

// Images and colours.

BOOL CODHeaderCtrl::SetBkImage(BOOL bDelete, HBITMAP hBitmap, int nMode, BOOL bRedraw)
{
    // The old picture goes first, so a null bitmap is the way to clear the background; painting
    // then falls back to m_crBk.
    m_bkImage.Destroy();
    BOOL bCopied = hBitmap && m_bkImage.CreateFromBitmap(hBitmap);
    m_nBkMode = nMode;
    // With bDelete the bitmap is consumed whether or not the copy succeeded, so the caller must
    // not use it again. Without bDelete the caller still owns it.
    if (bDelete && hBitmap)
        DeleteObject(hBitmap);
    if (bRedraw)
        Repaint();
    return bCopied;
}

BOOL CODHeaderCtrl::SetBkImageFromResource(UINT nId, int nMode, BOOL bRedraw)
{
    // If loading fails the handle is null, and SetBkImage then removes the present background and
    // returns FALSE.
    HBITMAP hBitmap = (HBITMAP)LoadImageA(ODGetResourceHandle(), MAKEINTRESOURCEA(nId), IMAGE_BITMAP, 0, 0, 0);
    return SetBkImage(TRUE, hBitmap, nMode, bRedraw);
}

BOOL CODHeaderCtrl::SetBkImageFromCustomResource(UINT nId, int nMode, LPCSTR pszTypeName, int nTypeIndex,
                                                 UINT nFlags, BOOL bRedraw)
{
    // An explicit type name wins; nTypeIndex is looked up only when the name is null. If neither
    // gives a type, the background is cleared.
    LPCSTR pszType = pszTypeName ? pszTypeName : ODGetResTypeName(nTypeIndex);
    HBITMAP hBitmap =
        pszType ? LoadBitmapFromResOrFile(ODGetResourceHandle(), MAKEINTRESOURCEA(nId), pszType, nFlags) : nullptr;
    return SetBkImage(TRUE, hBitmap, nMode, bRedraw);
}

BOOL CODHeaderCtrl::SetBkImageFromFile(LPCSTR pszPath, int nMode, BOOL bRedraw)
{
    HBITMAP hBitmap = pszPath ? LoadBitmapFromResOrFile(nullptr, pszPath, nullptr, 0) : nullptr;
    return SetBkImage(TRUE, hBitmap, nMode, bRedraw);
}

// Follows the same ownership rule as SetBkImage. There is no mode, since the shadow is drawn at
// the top left corner.
BOOL CODHeaderCtrl::SetLeftShadowImage(BOOL bDelete, HBITMAP hBitmap, BOOL bRedraw)
{
    m_leftShadow.Destroy();
    BOOL bCopied = hBitmap && m_leftShadow.CreateFromBitmap(hBitmap);
    if (bDelete && hBitmap)
        DeleteObject(hBitmap);
    if (bRedraw)
        Repaint();
    return bCopied;
}

COLORREF CODHeaderCtrl::SetTextColor(COLORREF color, BOOL bRedraw)
{
    COLORREF old = m_crText;
    m_crText = color;
    if (bRedraw)
        Repaint();
    return old;
}

// CLR_NONE for either colour makes OnPaintHeader leave out that line.
void CODHeaderCtrl::SetDividerColors(COLORREF crDark, COLORREF crLight, BOOL bRedraw)
{
    m_crDividerDark = crDark;
    m_crDividerLight = crLight;
    if (bRedraw)
        Repaint();
}

// Painting.

void CODHeaderCtrl::SelectDrawingFont(CDC* pDC, CFont& font) const
{
    // The caller owns the font object, which must come in without a font attached and has to live
    // as long as text is drawn or measured through pDC.
    font.CreateFontIndirect(&m_logFont);
    pDC->SelectObject(&font);
}

void CODHeaderCtrl::DrawBackground(CDC* pDC, const CRect& rc)
{
    if (!m_bkImage.IsEmpty()) {
        // A bitmap matching the target DC is made for this paint and must be deleted here, or each
        // repaint would leak a GDI object.
        HBITMAP hBitmap = m_bkImage.CreateBitmap(pDC->GetSafeHdc());
        CRect rcDraw = rc;
        ODDrawBitmap(pDC, &rcDraw, hBitmap, m_nBkMode);
        if (hBitmap)
            DeleteObject(hBitmap);
    } else {
        pDC->FillSolidRect(&rc, m_crBk);
    }
}

// OnPaintHeader calls this for columns with HDF_OWNERDRAW. Being empty, it leaves them with
// background and dividers alone unless a derived class draws them.
void CODHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
}

// Parts are placed in a fixed order, each cutting its piece off rc: arrow, image, bitmap, then
// text in what remains. A part that does not fit is left out and takes no room.
void CODHeaderCtrl::DrawColumn(CDC* pDC, RECT* pRect, int nColumn, HDITEMA* pItem, BOOL bSorted, BOOL bAscending)
{
    if (!pDC || !pRect || !pItem)
        return;
    (void)nColumn;
    pDC->SetBkMode(TRANSPARENT);
    CRect rc = *pRect;
    rc.DeflateRect(m_nPartMargin, 0);
    // The arrow takes the right end first so that the text leaves it room.
    CRect rcArrow(0, 0, 0, 0);
    // With margin 6 and an 8 pixel arrow, a rectangle from 0 to 100 is first cut to 6..94; the
    // arrow takes 86..94 and the other parts end at 80.
    if (bSorted && m_bShowSortArrow && rc.Width() >= m_sizeArrow.cx) {
        int nTop = rc.top + (rc.Height() - m_sizeArrow.cy) / 2;
        rcArrow = CRect(rc.right - m_sizeArrow.cx, nTop, rc.right, nTop + m_sizeArrow.cy);
        rc.right = rcArrow.left - m_nPartMargin;
    }
    // The alignment affects the text alone; the image stays at the left, and the bitmap follows
    // its own right-hand flag.
    int nAlign = pItem->fmt & HDF_JUSTIFYMASK;
    CImageList* pImages = GetSafeHwnd() ? GetImageList() : nullptr;
    if ((pItem->fmt & HDF_IMAGE) && pImages && pImages->GetSafeHandle() && rc.Width() >= m_sizeImage.cx) {
        int nTop = rc.top + (rc.Height() - m_sizeImage.cy) / 2;
        ImageList_Draw(pImages->GetSafeHandle(), pItem->iImage, pDC->GetSafeHdc(), rc.left, nTop, ILD_TRANSPARENT);
        rc.left += m_sizeImage.cx + m_nPartMargin;
    }
    if ((pItem->fmt & HDF_BITMAP) && pItem->hbm) {
        BITMAP bm = {};
        GetObjectA(pItem->hbm, sizeof(bm), &bm);
        // A bitmap wider than the room left is skipped as a whole, while one that is too tall has
        // its rows cut to the height of the rectangle.
        if (bm.bmWidth <= rc.Width()) {
            CDC mem;
            mem.CreateCompatibleDC(pDC);
            HGDIOBJ hOld = SelectObject(mem.GetSafeHdc(), pItem->hbm);
            int x = (pItem->fmt & HDF_BITMAP_ON_RIGHT) ? rc.right - bm.bmWidth : rc.left;
            int nTop = rc.top + (rc.Height() - bm.bmHeight) / 2;
            pDC->BitBlt(x, nTop, bm.bmWidth, std::min<int>(bm.bmHeight, rc.Height()), &mem, 0, 0, SRCCOPY);
            // The bitmap belongs to the header item and can be selected into just one DC at a
            // time, so it has to be released before the memory DC goes away.
            SelectObject(mem.GetSafeHdc(), hOld);
            if (pItem->fmt & HDF_BITMAP_ON_RIGHT)
                rc.right -= bm.bmWidth + m_nPartMargin;
            else
                rc.left += bm.bmWidth + m_nPartMargin;
        }
    }
    if ((pItem->fmt & HDF_STRING) && pItem->pszText && rc.Width() > 0) {
        // DT_VCENTER works only together with DT_SINGLELINE. The ellipsis marks text that is too
        // long for the remaining width.
        UINT nFormat = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER |
                       (nAlign == HDF_RIGHT ? DT_RIGHT : nAlign == HDF_CENTER ? DT_CENTER : DT_LEFT);
        pDC->DrawText(pItem->pszText, -1, &rc, nFormat);
    }
    // The rectangle is still empty if the column is not sorted, arrows are switched off or there
    // was no room.
    if (!rcArrow.IsRectEmpty()) {
        CPen penLight(PS_SOLID, 1, m_crArrowLight);
        CPen penDark(PS_SOLID, 1, m_crArrowDark);
        CPen* pOld = pDC->SelectObject(&penLight);
        int xMid = rcArrow.left + rcArrow.Width() / 2;
        if (bAscending) {
            // Tip at the top: light right side and base, dark left side.
            pDC->MoveTo(xMid, rcArrow.top);
            pDC->LineTo(rcArrow.right, rcArrow.bottom);
            pDC->LineTo(rcArrow.left, rcArrow.bottom);
            // LineTo leaves the current position at its end, so changing the pen here continues
            // the outline from the lower left corner without a gap.
            pDC->SelectObject(&penDark);
            pDC->LineTo(xMid, rcArrow.top);
        } else {
            pDC->MoveTo(rcArrow.right, rcArrow.top);
            pDC->LineTo(xMid, rcArrow.bottom);
            pDC->SelectObject(&penDark);
            pDC->LineTo(rcArrow.left, rcArrow.top);
            pDC->LineTo(rcArrow.right, rcArrow.top);
        }
        // The pens are locals, so the old one must be back in the DC before they are destroyed.
        pDC->SelectObject(pOld);
    }
}

void CODHeaderCtrl::OnPaintHeader()
{
    // CPaintDC also validates the update region; without it Windows would keep sending WM_PAINT.
    CPaintDC paint(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CODMemDC mem;
    // If the buffer cannot be set up, the same drawing goes straight to the window, possibly with
    // flicker.
    CDC* pDC = (m_bDoubleBuffer && mem.Begin(&paint, rcClient)) ? static_cast<CDC*>(&mem) : &paint;
    DrawBackground(pDC, rcClient);
    // Comes after the background, which would cover it, and before the columns, so their text lies
    // on top.
    if (!m_leftShadow.IsEmpty())
        m_leftShadow.Draw(pDC->GetSafeHdc(), nullptr, 0, 0);
    CFont font;
    SelectDrawingFont(pDC, font);
    pDC->SetBkColor(m_crBk);
    pDC->SetTextColor(m_crText);
    CRect rcPaint = paint.m_ps.rcPaint;
    if (rcPaint.IsRectEmpty())
        rcPaint = rcClient;
    int nCount = GetItemCount();
    for (int nOrder = 0; nOrder < nCount; ++nOrder) {
        // The loop runs in display order, but records, the sort column and GetItemRect all go by
        // index, hence the conversion.
        int nColumn = OrderToIndex(nOrder);
        char szText[81] = "";
        HDITEMA item = {HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE};
        item.pszText = szText;
        item.cchTextMax = sizeof(szText);
        GetItem(nColumn, &item);
        CRect rc;
        GetItemRect(nColumn, &rc);
        CRect rcMeet;
        // Columns outside the area to be painted are skipped, along with their dividers.
        if (!rcMeet.IntersectRect(&rc, &rcPaint))
            continue;
        if (item.fmt & HDF_OWNERDRAW) {
            DRAWITEMSTRUCT dis = {ODT_HEADER, (UINT)GetDlgCtrlID(), (UINT)nColumn, ODA_DRAWENTIRE, 0, m_hWnd,
                                  pDC->GetSafeHdc(), rc, 0};
            DrawItem(&dis);
        } else {
            CRect rcColumn = rc;
            // This shift and the inset in DrawColumn add up: with margin 6 a column at 100..200 is
            // passed as 94..194 and its contents get 100..188. They start at the column's left
            // edge and keep two margins free at the right.
            rcColumn.OffsetRect(-m_nPartMargin, 0);
            DrawColumn(pDC, &rcColumn, nColumn, &item, nColumn == m_nSortColumn, m_bSortAscending);
        }
        // The dark line is the column's last pixel and the light one the first pixel of its right
        // neighbour. Columns do not fill their own background, so the neighbour's drawing does not
        // wipe out the light line. Both stop 2 pixels short of top and bottom.
        if (m_crDividerDark != CLR_NONE)
            pDC->FillSolidRect(rc.right - 1, rc.top + 2, 1, rc.Height() - 4, m_crDividerDark);
        if (m_crDividerLight != CLR_NONE)
            pDC->FillSolidRect(rc.right, rc.top + 2, 1, rc.Height() - 4, m_crDividerLight);
    }
    if (pDC == &mem)
        mem.End(TRUE);
}

// Hit testing and the cursor.

int CODHeaderCtrl::OrderOf(int nColumn) const
{
    // Turns an index into a display position by asking the control, which knows the current order;
    // -1 for no column or a failed query.
    HDITEMA item = {HDI_ORDER};
    return (nColumn >= 0 && GetItem(nColumn, &item)) ? item.iOrder : -1;
}

void CODHeaderCtrl::HitTestAt(CPoint ptClient)
{
    // The result stays in m_hit, m_nHitOrder and m_bHitResizable for the cursor and button
    // messages that follow.
    m_hit = HDHITTESTINFO();
    m_hit.pt = ptClient;
    m_hit.iItem = -1;
    ::SendMessageA(m_hWnd, HDM_HITTEST, 0, (LPARAM)&m_hit);
    m_nHitOrder = OrderOf(m_hit.iItem);
    // With no column hit the flags are 0, so this is TRUE; callers therefore test the column and
    // the divider flags as well.
    m_bHitResizable = !(GetColumnFlags(m_hit.iItem) & ODHC_FIXEDWIDTH);
}

// The insertion index (display order) for a point over a column; -1 when no column is there.
int CODHeaderCtrl::InsertionIndexAt(CPoint ptClient)
{
    // A local structure is used so that asking for a drop position does not disturb m_hit.
    HDHITTESTINFO hit = {};
    hit.pt = ptClient;
    int nColumn = (int)::SendMessageA(m_hWnd, HDM_HITTEST, 0, (LPARAM)&hit);
    if (nColumn < 0 || hit.iItem < 0 || (hit.flags & (HHT_NOWHERE | HHT_TOLEFT | HHT_TORIGHT | HHT_ABOVE | HHT_BELOW)))
        return -1;
    CRect rc;
    GetItemRect(hit.iItem, &rc);
    // The right half of a column means the place behind it. For the column at position 2 spanning
    // 100..160, x = 130 gives 2 and x = 131 gives 3.
    return OrderOf(hit.iItem) + (ptClient.x > rc.left + rc.Width() / 2 ? 1 : 0);
}

LRESULT CODHeaderCtrl::OnSetHotDivider(BOOL bByPoint, LPARAM lValue)
{
    // The point arrives in screen coordinates packed into words; the casts to short keep negative
    // values, which occur on monitors left of or above the main one.
    if (bByPoint) {
        CPoint pt((short)LOWORD(lValue), (short)HIWORD(lValue));
        ScreenToClient(&pt);
        m_nDropIndex = InsertionIndexAt(pt);
    } else {
        m_nDropIndex = (int)lValue;
    }
    int nCount = GetItemCount();
    // An index equal to the count is valid and means behind the last column. Anything outside the
    // range, usually -1, takes the marker away.
    if (m_nDropIndex < 0 || m_nDropIndex > nCount) {
        if (m_pDropWnd) {
            m_pDropWnd->DestroyWindow();
            m_pDropWnd = nullptr;
        }
        return m_nDropIndex;
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    if (!m_pDropWnd) {
        m_pDropWnd = new CODHeaderDropWnd(m_crDrop);
        // No window exists after a failed Create, so the object is freed with delete. The index is
        // still returned, and the drop works without a marker.
        if (!m_pDropWnd->Create(rcClient.Height())) {
            delete m_pDropWnd;
            m_pDropWnd = nullptr;
            return m_nDropIndex;
        }
    }
    CRect rc;
    int x;
    // No column has this position, so the marker goes to the right edge of the last one instead of
    // a left edge.
    if (m_nDropIndex == nCount) {
        GetItemRect(OrderToIndex(nCount - 1), &rc);
        x = rc.right;
    } else {
        GetItemRect(OrderToIndex(m_nDropIndex), &rc);
        x = rc.left - 1;
    }
    CPoint pt(x, rcClient.top + rcClient.Height() / 2);
    ClientToScreen(&pt);
    int nHeight = m_pDropWnd->GetMarkerHeight();
    ::SetWindowPos(m_pDropWnd->GetSafeHwnd(), HWND_TOP, pt.x - 6, pt.y - nHeight / 2, 0, 0,
                             SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return m_nDropIndex;
}

// Describes the pressed column from the copy made at button down. The parent's answer is returned;
// without a parent it is 0, which callers read as no objection.
LRESULT CODHeaderCtrl::NotifyParent(UINT nCode)
{
    NMHEADERA nm = {};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = GetDlgCtrlID();
    nm.hdr.code = nCode;
    nm.iItem = m_nPressedColumn;
    nm.iButton = 1;
    nm.pitem = &m_pressedItem;
    HWND hParent = ::GetParent(m_hWnd);
    return hParent ? ::SendMessageA(hParent, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm) : 0;
}

// The mouse.

void CODHeaderCtrl::OnButtonDown(UINT nFlags, CPoint point)
{
    m_nDownFlags = nFlags;
    // Kept as the starting point from which OnMouseMoveHeader measures whether a drag has begun.
    m_ptDown = point;
    HitTestAt(point);
    m_nPressedColumn = m_hit.iItem;
    if (m_nPressedColumn < 0)
        return;
    m_pressedItem = HDITEMA();
    m_pressedItem.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE | HDI_LPARAM | HDI_ORDER;
    // The text buffer is a member because m_pressedItem is still passed to the parent and the drag
    // window after this method has returned.
    m_pressedItem.pszText = m_szPressedText;
    m_pressedItem.cchTextMax = sizeof(m_szPressedText);
    m_szPressedText[0] = 0;
    GetItem(m_nPressedColumn, &m_pressedItem);
    // A copy, not a pointer, since m_columns may move in memory while the button is held down.
    m_pressedRecord = Record(m_nPressedColumn) ? *Record(m_nPressedColumn) : ODHEADERCOLUMN();
    if (m_hit.flags & HHT_ONHEADER) {
        CRect rc;
        GetItemRect(m_nPressedColumn, &rc);
        InvalidateRect(&rc, TRUE);
        m_bButtonDown = TRUE;
    } else if (m_hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
        m_bButtonDown = TRUE;
        CRect rc;
        GetItemRect(m_nPressedColumn, &rc);
        int nMin = m_pressedRecord.minWidth;
        int nMax = MaxOf(m_pressedRecord);
        if (m_bFitColumns) {
            // The columns to the right give up width only down to their minimums.
            int nSpare = 0;
            for (int nOrder = OrderOf(m_nPressedColumn) + 1; nOrder < GetItemCount(); ++nOrder) {
                int nColumn = OrderToIndex(nOrder);
                HDITEMA item = {HDI_WIDTH};
                GetItem(nColumn, &item);
                nSpare += std::max(item.cxy - (Record(nColumn) ? Record(nColumn)->minWidth : 0), 0);
            }
            // If the column is 100 wide and its right neighbours are 80 and 60 with minimums 50
            // and 60, the spare width is 30 + 0, so it may grow to 130 at most.
            nMax = std::min(nMax, rc.Width() + nSpare);
        }
        // Sizing itself is left to the common control; the limits work by confining the cursor.
        // With the left edge at 200, minimum 30 and maximum 130, it can move from 230 to 330. The
        // extra 1 is needed because a clip rectangle excludes its right edge.
        CRect rcClip(rc.left + nMin, 0, rc.left + std::max(nMin, nMax) + 1, 0);
        CRect rcWindow;
        GetWindowRect(&rcWindow);
        rcClip.OffsetRect(rcWindow.left, 0);
        rcClip.top = rcWindow.top;
        rcClip.bottom = rcWindow.bottom;
        ClipCursor(&rcClip);
        // Keeps HDM_LAYOUT from refitting and WM_MOUSEMOVE from starting a column drag until the
        // button is released or the mode is cancelled.
        m_bTracking = TRUE;
    }
}

void CODHeaderCtrl::OnMouseMoveHeader(UINT, CPoint point)
{
    // The part up to SetCapture runs once per drag, as soon as the cursor leaves the small box
    // around the pressed point; later moves go straight to the tracking below.
    if (!m_bDragging) {
        if (!(GetStyle() & HDS_DRAGDROP))
            return;
        CRect rcBox(m_ptDown, m_ptDown);
        rcBox.InflateRect(GetSystemMetrics(SM_CXDRAG), GetSystemMetrics(SM_CYDRAG));
        if (rcBox.PtInRect(point))
            return;
        // A nonzero answer from the parent leaves out the picture window alone; dragging and the
        // drop marker carry on.
        if (!NotifyParent(HDN_BEGINDRAG)) {
            CRect rc;
            GetItemRect(m_nPressedColumn, &rc);
            ClientToScreen(&rc);
            m_pDragWnd = new CODHeaderDragWnd;
            if (!m_pDragWnd->Create(rc.left, rc.top, rc.right, rc.bottom, this, m_nPressedColumn, &m_pressedItem)) {
                delete m_pDragWnd;
                m_pDragWnd = nullptr;
            }
        }
        // The target's rectangle is taken once, at the start of the drag, so a target moved later
        // is still tested at its old place. A hidden target, or one in a hidden parent, leaves it
        // empty and is never hit.
        m_rcDropTarget.SetRectEmpty();
        if (m_hDropTarget && ::IsWindowVisible(m_hDropTarget) &&
            (!::GetParent(m_hDropTarget) || ::IsWindowVisible(::GetParent(m_hDropTarget))))
            ::GetWindowRect(m_hDropTarget, &m_rcDropTarget);
        // Without capture, moves and the release outside the header would go to other windows and
        // the drag would not end.
        SetCapture();
        m_bDragging = TRUE;
    }
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    if (m_pDragWnd && m_pDragWnd->GetSafeHwnd()) {
        CRect rc;
        m_pDragWnd->GetWindowRect(&rc);
        ::SetWindowPos(m_pDragWnd->GetSafeHwnd(), HWND_TOPMOST, ptScreen.x - rc.Width() / 2, ptScreen.y - rc.Height() / 2, 0, 0,
                                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    int nIndex = InsertionIndexAt(point);
    LPCSTR pszCursor = IDC_ARROW;
    HCURSOR hCursor = nullptr;
    // The order of the tests decides the mode: 0 over a column, 2 elsewhere for a column flagged
    // ODHC_NODRAG, 1 over the drop target, -1 anywhere else. A flagged column therefore never
    // reaches the target.
    if (nIndex >= 0) {
        m_nDropMode = 0;
    } else if (m_pressedRecord.flags & ODHC_NODRAG) {
        m_nDropMode = 2;
        pszCursor = IDC_NO;
    } else if (m_rcDropTarget.PtInRect(ptScreen)) {
        m_nDropMode = 1;
    } else {
        m_nDropMode = -1;
        pszCursor = IDC_NO;
        if (m_nNoDropCursorId)
            hCursor = AfxGetResourceHandle() ? LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nNoDropCursorId))
                                             : nullptr;
    }
    SetCursor(hCursor ? hCursor : LoadCursorA(nullptr, pszCursor));
    int nOrder = m_pressedItem.iOrder;
    // Dropping right before or right behind itself moves nothing: for a column at position 2, the
    // indexes 2 and 3 become -1, so no marker is shown.
    if (nIndex == nOrder || nIndex == nOrder + 1)
        nIndex = -1;
    // Only a change is passed on, which avoids placing the marker again on every move.
    // OnSetHotDivider also stores the index that EndDrag uses.
    if (nIndex != m_nDropIndex)
        OnSetHotDivider(FALSE, nIndex);
}

void CODHeaderCtrl::EndDrag(BOOL bReorder)
{
    // The reordering must come before the clean-up below, which resets m_nDropIndex to -1.
    if (bReorder && m_nDropIndex >= 0 && m_nDropIndex <= GetItemCount()) {
        int nCount = GetItemCount();
        std::vector<int> order(nCount);
        GetOrderArray(order.data(), nCount);
        int nFrom = m_pressedItem.iOrder;
        if (nFrom >= 0 && nFrom < nCount) {
            // Taking the column out moves those behind it down by one. In the order 0, 1, 2, 3,
            // dragging position 1 to drop index 3 gives nTo = 2 and the result 0, 2, 1, 3.
            int nTo = m_nDropIndex > nFrom ? m_nDropIndex - 1 : m_nDropIndex;
            int nMoved = order[nFrom];
            order.erase(order.begin() + nFrom);
            order.insert(order.begin() + nTo, nMoved);
            SetOrderArray(nCount, order.data());
        }
    }
    if (m_pDragWnd) {
        if (m_pDragWnd->GetSafeHwnd())
            m_pDragWnd->DestroyWindow();
        else
            delete m_pDragWnd;
        m_pDragWnd = nullptr;
    }
    // Capture is given back only if this window still holds it, so another window's capture is
    // left alone.
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
    m_bDragging = FALSE;
    OnSetHotDivider(FALSE, -1);
    Invalidate(TRUE);
}

void CODHeaderCtrl::OnButtonUp(UINT, CPoint)
{
    m_bButtonDown = FALSE;
    if (m_nPressedColumn < 0)
        return;
    // The cursor is freed here, but m_bTracking stays set: WindowProc needs it until the common
    // control has finished its sizing.
    if (m_bTracking) {
        ClipCursor(nullptr);
    } else if (!m_bDragging) {
        CRect rc;
        GetItemRect(m_nPressedColumn, &rc);
        InvalidateRect(&rc, TRUE);
    } else {
        // A nonzero answer from the parent keeps the old order; the drag is cleaned up either way.
        BOOL bKeep = NotifyParent(HDN_ENDDRAG) != 0;
        EndDrag(!bKeep);
    }
}

// Fitting.

void CODHeaderCtrl::FitColumns(int nColumn)
{
    // The flag turns away a call that comes in while the SetItem calls at the end are changing
    // widths.
    if (!GetSafeHwnd() || m_bFitting)
        return;
    int nCount = GetItemCount();
    if (nCount <= 0)
        return;
    int nOrderFrom = nColumn >= 0 ? OrderOf(nColumn) : -1;
    // Normally the columns right of nColumn are fitted and nColumn keeps its width. The last one
    // has none to its right, so all columns are fitted instead.
    if (nOrderFrom == nCount - 1)
        nColumn = nOrderFrom = -1;
    struct Fit
    {
        int nColumn, nWidth, nMin, nMax;
    };
    std::vector<Fit> fits;
    int nSum = 0, nSumMin = 0;
    for (int nOrder = nOrderFrom + 1; nOrder < nCount; ++nOrder) {
        int nIndex = OrderToIndex(nOrder);
        HDITEMA item = {HDI_WIDTH};
        GetItem(nIndex, &item);
        const ODHEADERCOLUMN* pRecord = Record(nIndex);
        Fit fit = {nIndex, item.cxy, pRecord ? pRecord->minWidth : 0, pRecord ? MaxOf(*pRecord) : 16384};
        // Keeps the bounds valid for std::clamp when a record's maximum is below its minimum.
        fit.nMax = std::max(fit.nMax, fit.nMin);
        nSum += fit.nWidth;
        nSumMin += fit.nMin;
        fits.push_back(fit);
    }
    CWnd* pParent = GetParent();
    if (!pParent || fits.empty())
        return;
    CRect rcParent;
    pParent->GetClientRect(&rcParent);
    int nRoom = rcParent.Width();
    if (nRoom < 1)
        return;
    // The columns cannot shrink below their minimums, so a narrower parent is treated as if it
    // were that wide and the header runs past its edge.
    nRoom = std::max(nRoom, nSumMin);
    if (nColumn >= 0) {
        CRect rc;
        GetItemRect(nColumn, &rc);
        nRoom -= rc.right;
    }
    // Columns that are all 0 wide would otherwise cause a division by zero.
    if (nSum < 1)
        nSum = 1;
    int nNewSum = 0;
    for (Fit& fit : fits) {
        // Shares the room in proportion to the present widths: 100 and 200 in a room of 450 become
        // 150 and 300. The long long product cannot overflow where an int might.
        fit.nWidth = std::clamp((int)((long long)fit.nWidth * nRoom / nSum), fit.nMin, fit.nMax);
        nNewSum += fit.nWidth;
    }
    // One pixel at a time until the sum meets the room or no column can move any more.
    for (BOOL bMoved = TRUE; nNewSum != nRoom && bMoved;) {
        // Clears up what rounding and limits left over: three columns of 100 in a room of 301 stay
        // at 100 each, and the first then gets the missing pixel. A full round without a change
        // means all are at their limits, which ends the loop.
        bMoved = FALSE;
        for (Fit& fit : fits) {
            if (nNewSum < nRoom && fit.nWidth < fit.nMax) {
                ++fit.nWidth;
                ++nNewSum;
                bMoved = TRUE;
            } else if (nNewSum > nRoom && fit.nWidth > fit.nMin) {
                --fit.nWidth;
                --nNewSum;
                bMoved = TRUE;
            }
            if (nNewSum == nRoom)
                break;
        }
    }
    // Widths are written only after the calculation is complete, so the control is not asked for
    // rectangles halfway through.
    m_bFitting = TRUE;
    for (const Fit& fit : fits) {
        HDITEMA item = {HDI_WIDTH};
        item.cxy = fit.nWidth;
        SetItem(fit.nColumn, &item);
    }
    m_bFitting = FALSE;
}

// Tooltips.

INT_PTR CODHeaderCtrl::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // A tool that the base class finds takes precedence over the column tips.
    INT_PTR nHit = CHeaderCtrl::OnToolHitTest(point, pTI);
    if (nHit != -1)
        return nHit;
    HDHITTESTINFO hit = {};
    hit.pt = point;
    ::SendMessageA(m_hWnd, HDM_HITTEST, 0, (LPARAM)&hit);
    if (hit.iItem < 0 || !pTI)
        return -1;
    pTI->cbSize = 44;
    pTI->uFlags = 0x40000000;
    pTI->hwnd = m_hWnd;
    pTI->uId = kTipToolId;
    GetItemRect(hit.iItem, &pTI->rect);
    // No text is given here; the tooltip asks for it with TTN_NEEDTEXT, which the WM_NOTIFY branch
    // of WindowProc answers from the column's record.
    pTI->lpszText = LPSTR_TEXTCALLBACKA;
    return kTipToolId;
}

// Messages.

LRESULT CODHeaderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Supplies two steps, reloading the shared statics and applying them to this control. Messages
    // that WindowProc answers without calling the base class do not get here.
    ODOnThemeChange(this, message, &LoadThemeSettings, [this] { ApplyTheme(); });
    return CHeaderCtrl::DefWindowProc(message, wParam, lParam);
}

LRESULT CODHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        LRESULT lResult = CHeaderCtrl::WindowProc(message, wParam, lParam);
        // Images and window properties are set only once the base class has created the control;
        // -1 means that creation failed.
        if (lResult != -1) {
            ApplyImages(3);
            ODSetWindowProperties(m_hWnd, "ODHeaderCtrl", ODCLASS_HEADERCTRL);
        }
        return lResult;
    }
    case HDM_INSERTITEMA:
    case HDM_INSERTITEMW: {
        // The record goes in before the control inserts its item, so it exists for messages sent
        // during the insertion. A position past the end is clamped to the end, and a failed
        // insertion takes the record out again.
        int nAt = std::clamp((int)wParam, 0, (int)m_columns.size());
        m_columns.insert(m_columns.begin() + nAt, ODHEADERCOLUMN());
        LRESULT lResult = CHeaderCtrl::WindowProc(message, wParam, lParam);
        if (lResult < 0)
            m_columns.erase(m_columns.begin() + nAt);
        else if ((int)lResult != nAt && (int)lResult < (int)m_columns.size())
            std::rotate(m_columns.begin() + std::min<int>(nAt, (int)lResult),
                        m_columns.begin() + std::min<int>(nAt, (int)lResult) + (nAt < lResult ? 1 : 0),
                        m_columns.begin() + std::max<int>(nAt, (int)lResult) + (nAt < lResult ? 1 : 0));
        return lResult;
    }
    case HDM_DELETEITEM: {
        LRESULT lResult = CHeaderCtrl::WindowProc(message, wParam, lParam);
        // The record is removed only if the control really deleted the item, as the two lists must
        // keep the same indexes.
        if (lResult && (int)wParam >= 0 && (int)wParam < (int)m_columns.size())
            m_columns.erase(m_columns.begin() + (int)wParam);
        return lResult;
    }
    case HDM_SETIMAGELIST: {
        // Both stay 0 when the list is removed or empty, so images then add nothing but their
        // margin to widths.
        int cx = 0, cy = 0;
        if (lParam && ImageList_GetImageCount((HIMAGELIST)lParam) > 0)
            ImageList_GetIconSize((HIMAGELIST)lParam, &cx, &cy);
        m_sizeImage = CSize(cx, cy);
        break;
    }
    case HDM_SETHOTDIVIDER:
        // The control's own hot divider is replaced completely, as the base class never sees this
        // message.
        return OnSetHotDivider((BOOL)wParam, lParam);
    case HDM_LAYOUT: {
        HDLAYOUT* pLayout = reinterpret_cast<HDLAYOUT*>(lParam);
        // Must happen before the base class computes the layout from this rectangle, while the
        // fixed height below has to wait until that result is there to be overwritten.
        if (m_bExtendLayout && pLayout && pLayout->prc)
            pLayout->prc->right += 2 * GetSystemMetrics(SM_CXVSCROLL);
        LRESULT lResult = CHeaderCtrl::WindowProc(message, wParam, lParam);
        if (m_nFixedHeight > 0 && pLayout && pLayout->pwpos)
            pLayout->pwpos->cy = m_nFixedHeight;
        // Fitting during a divider drag would move the columns under the user's hand; WM_LBUTTONUP
        // makes up for it.
        if (m_bFitColumns && !m_bTracking)
            FitColumns(-1);
        return lResult;
    }
    case WM_NOTIFY: {
        NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
        if (pHdr && (pHdr->code == TTN_NEEDTEXTA || pHdr->code == TTN_NEEDTEXTW) && pHdr->idFrom == kTipToolId) {
            // The request carries no position and the id is shared, so the column is found from
            // the current cursor position.
            CPoint pt;
            GetCursorPos(&pt);
            ScreenToClient(&pt);
            HDHITTESTINFO hit = {};
            hit.pt = pt;
            ::SendMessageA(m_hWnd, HDM_HITTEST, 0, (LPARAM)&hit);
            const ODHEADERCOLUMN* pRecord = Record(hit.iItem);
            if (pRecord && !pRecord->tipText.IsEmpty()) {
                if (pHdr->code == TTN_NEEDTEXTA) {
                    auto* pInfo = reinterpret_cast<NMTTDISPINFOA*>(lParam);
                    // The tooltip gets a pointer into the record, not a copy, so the string must
                    // stay unchanged while the tooltip uses it.
                    pInfo->lpszText = const_cast<LPSTR>((LPCSTR)pRecord->tipText);
                } else {
                    auto* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
                    MultiByteToWideChar(CP_ACP, 0, pRecord->tipText, -1, pInfo->szText, 80);
                    pInfo->lpszText = pInfo->szText;
                }
                return TRUE;
            }
            return FALSE;
        }
        break;
    }
    case WM_NCHITTEST: {
        LRESULT lResult = CHeaderCtrl::WindowProc(message, wParam, lParam);
        CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
        ScreenToClient(&pt);
        // Windows sends this before the cursor and mouse messages, so WM_SETCURSOR can rely on
        // m_hit for the current position.
        HitTestAt(pt);
        return lResult;
    }
    case WM_SETCURSOR:
        // The divider of a fixed-width column shows the plain arrow, where the common control
        // would show its sizing cursor.
        if (m_hit.iItem >= 0 && (m_hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) && !m_bHitResizable) {
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN: {
        CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
        OnButtonDown((UINT)wParam, pt);
        // Holding the message back from the control keeps it from starting to size a fixed column.
        if (m_nPressedColumn >= 0 && (m_hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) && !m_bHitResizable)
            return 0;
        if (m_nPressedColumn >= 0 && (m_hit.flags & HHT_ONHEADER) && (GetStyle() & HDS_DRAGDROP))
            return 0;  // our own drag takes the place of the common control's
        break;
    }
    case WM_LBUTTONDBLCLK: {
        CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
        HitTestAt(pt);
        // A double-click on a fixed column's divider is swallowed, so the control does not report
        // it to the parent.
        if (m_hit.iItem >= 0 && (m_hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) && !m_bHitResizable)
            return 0;
        break;
    }
    case WM_MOUSEMOVE:
        // While a divider is being tracked, moves go on to the common control, which does the
        // sizing.
        if (m_bButtonDown && !m_bTracking && m_nPressedColumn >= 0 && (wParam & MK_LBUTTON)) {
            OnMouseMoveHeader((UINT)wParam, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            return 0;
        }
        break;
    case WM_LBUTTONUP: {
        BOOL bWasTracking = m_bTracking;
        OnButtonUp((UINT)wParam, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
        LRESULT lResult = CHeaderCtrl::WindowProc(message, wParam, lParam);
        // Runs after the control has set the final width: the sized column keeps it and those to
        // its right share the rest. The flag is cleared last, so a layout during the release does
        // not refit everything.
        if (bWasTracking && m_bFitColumns)
            FitColumns(m_nPressedColumn);
        m_bTracking = FALSE;
        return lResult;
    }
    case WM_CANCELMODE: {
        LRESULT lResult = CHeaderCtrl::WindowProc(message, wParam, lParam);
        // If a dialog or another window interrupts the drag, the cursor must be set free and the
        // columns keep their old order.
        if (m_bTracking)
            ClipCursor(nullptr);
        if (m_bDragging)
            EndDrag(FALSE);
        m_bButtonDown = m_bTracking = FALSE;
        return lResult;
    }
    case WM_PAINT:
        OnPaintHeader();
        return 0;
    case WM_ERASEBKGND:
        // Claims that the background is erased, which avoids flicker; OnPaintHeader covers the
        // whole client area itself.
        return 1;
    case WM_SYSCOLORCHANGE:
        m_crArrowLight = 0x00598096;
        m_crArrowDark = 0x0000020A;
        // The system colour is read again because the copy made in the constructor would be out of
        // date.
        m_crBk = GetSysColor(COLOR_BTNFACE);
        break;
    case WM_SETFONT:
        // The description is copied, not the handle, so drawing does not depend on how long the
        // sender keeps its font. A null font leaves the present one in use.
        if (wParam)
            GetObjectA((HFONT)wParam, sizeof(m_logFont), &m_logFont);
        break;
    default:
        break;
    }
    return CHeaderCtrl::WindowProc(message, wParam, lParam);
}
