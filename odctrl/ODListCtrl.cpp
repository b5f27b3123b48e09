/*
 * Implements a list window that stacks a header, an optional fixed top row and the scrolled rows.
 * Creation and subclassing both lead to InitControl, which makes the header and takes over the
 * parent's font and the window's style. Changes of options, style, font, images or size end in
 * RecalcLayout, which sets m_rcTopRow and m_rcRows; ItemRect and HitTest build on these, on
 * m_nTopIndex and on m_nScrollX. Rows have a data index and a display position, and columns a
 * model index and a display position, so callers must convert between them.
 */
#include "ODListCtrl.h"

#include "ODWndClass.h"
#include <algorithm>
#include <climits>
#include <cstring>

#include "LogFile.h"
#include "ODCtrl.h"

namespace {
const char kClassName[] = "ODListCtrl";
}  // namespace

char CODListCtrl::s_chExportSeparator = '\t';
// Filled once during static initialisation, so a later change of the system colours does not reach
// this table by itself.
COLORREF CODListCtrl::s_colors[ODLC_COUNT] = {
    GetSysColor(COLOR_WINDOW),    GetSysColor(COLOR_HIGHLIGHT),     GetSysColor(COLOR_BTNFACE),
    GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_WINDOWTEXT),
    GetSysColor(COLOR_BTNFACE),   GetSysColor(COLOR_BTNFACE),       GetSysColor(COLOR_3DLIGHT),
    GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT),  GetSysColor(COLOR_3DDKSHADOW),
    RGB(0, 0, 0)};
CString CODListCtrl::s_strExportIndent = "  ";

// A registered message has a value outside the WM_USER range and cannot clash with a control's own
// messages. It has to be a variable, because the message map stores its address.
const UINT CODListCtrl::s_nRedrawBarsMsg = RegisterWindowMessageA("ODListCtrl.RedrawBars");

IMPLEMENT_DYNCREATE(CODListCtrl, CWnd)

BEGIN_MESSAGE_MAP(CODListCtrl, CWnd)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_GETFONT, OnGetFont)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_WM_MOUSEWHEEL()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_SETCURSOR()
    ON_WM_SETTINGCHANGE()
    ON_WM_CHAR()
    ON_WM_MOUSEMOVE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_MESSAGE(WM_STYLECHANGED, OnStyleChanged)
    ON_REGISTERED_MESSAGE(s_nRedrawBarsMsg, OnRedrawBars)
    ON_MESSAGE(WM_QUERYNEWPALETTE, OnPaletteMessage)
    ON_MESSAGE(WM_PALETTECHANGED, OnPaletteMessage)
    ON_MESSAGE(LVM_FINDITEMA, OnFindItem)
    ON_MESSAGE(LVM_GETITEMTEXTA, OnGetItemText)
    ON_MESSAGE(LVM_SETITEMTEXTA, OnSetItemText)
END_MESSAGE_MAP()

CODListCtrl::CODListCtrl()
    : m_dwStyle(0), m_bReverseStale(TRUE), m_nVirtualCount(0), m_nFocusItem(-1), m_nFocusCol(-1), m_nAnchor(-1),
      m_nRowHeight(10), m_nDefaultColumnWidth(200), m_pfnCompare(nullptr), m_lParamCompare(0), m_pChooser(nullptr), m_nTotalWidth(0),
      m_nCellMargin(6), m_sizeCheck(8, 8), m_nGridPenStyle(PS_SOLID), m_strHeaderTip("Sort by: %s"),
      m_dwNotifyMask(0xFFFFFFFF), m_bCache(TRUE), m_bRowExtraHeight(TRUE), m_bHorzScroll(TRUE), m_nCheckFrameStyle(0),
      m_nImageMode(0), m_crOption13(0xFFFFFF), m_bTopCached(FALSE), m_bInCreate(FALSE), m_logFont(),
      m_bImages(FALSE), m_bImages2(FALSE), m_hHeaderImages(nullptr), m_sizeImage(0, 0), m_sizeImage2(0, 0), m_bTreeLines(FALSE),
      m_nFirstColumnExtra(0), m_nExtraIndex(-1), m_rcRows(0, 0, 0, 0), m_rcTopRow(0, 0, 0, 0), m_nTopIndex(0), m_nScrollX(0),
      m_nCellColumn(-1), m_bCellSelected(FALSE), m_bCellFocused(FALSE), m_nCellRowState(0),
      m_nWheelLines(3), m_bFocused(FALSE), m_bTypeToEdit(FALSE), m_hEditor(nullptr), m_nEditItem(-2), m_nEditCol(-1),
      m_nTipItem(-2), m_nTipCol(-1), m_nFramePenStyle(PS_DOT), m_nFramePenWidth(1), m_bBarsRedrawPosted(FALSE)
{
    // The class must be registered before CreateEx or a dialog template names it.
    RegisterWndClass();
    CODRowString::BuildEmptyCell();
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(m_logFont), &m_logFont);
    m_font.CreateFontIndirect(&m_logFont);
    ResetThemeColors();
    m_nWheelLines = GetWheelScrollLines();
}

// The list owns its row records and the node of each. Rows are normally gone after OnDestroy; this
// frees those still left.
CODListCtrl::~CODListCtrl()
{
    for (CODListRow* pRow : m_rows) {
        delete pRow->node;
        delete pRow;
    }
    if (m_hHeaderImages)
        ImageList_Destroy(m_hHeaderImages);
}

void CODListCtrl::RegisterWndClass()
{
    if (!ODRegisterWndClass(kClassName, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, (HBRUSH)5))
        AfxThrowResourceException();
}

BOOL CODListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID)
{
    // MFC calls PreSubclassWindow during CreateEx as well. The flag keeps it from initialising
    // there, so a failure comes back from Create as FALSE and not as an exception.
    m_bInCreate = TRUE;
    BOOL bCreated = CreateEx(0, kClassName, "", dwStyle, rect, pParent, nID);
    m_bInCreate = FALSE;
    if (!bCreated) {
        theLog.WriteLine("[CODListCtrl::Create] the window could not be created");
        return FALSE;
    }
    return InitControl();
}

void CODListCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // A list made by Create initialises itself after creation; one from a dialog item here.
    if (!m_bInCreate && !InitControl())
        AfxThrowMemoryException();
}

BOOL CODListCtrl::InitControl()
{
    // The header's window marks a list as initialised, and a second call does nothing.
    if (m_header.GetSafeHwnd())
        return TRUE;
    ODSetWindowProperties(m_hWnd, "ODListCtrl", ODCLASS_LISTCTRL);
    if (!m_header.Create(0xC3 | WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 0)) {
        theLog.WriteLine("[CODListCtrl::InitControl] the header could not be created");
        return FALSE;
    }
    CWnd* pParent = GetParent();
    HFONT hFont = pParent ? (HFONT)pParent->SendMessage(WM_GETFONT) : nullptr;
    // Without a font from the parent, the stock GUI font of the constructor stays in use.
    if (hFont) {
        ::SendMessageA(m_hWnd, WM_SETFONT, (WPARAM)hFont, FALSE);
        m_header.SendMessage(WM_SETFONT, (WPARAM)hFont, FALSE);
    }
    // The low word holds the control's own styles, the high word the general WS_ ones.
    m_dwStyle = GetStyle() & 0xFFFF;
    ResetThemeColors();
    LoadThemePictures();
    // The grid line needs one more pixel. OnSetFont adds that pixel too, but above it still ran
    // with m_dwStyle 0. Taking the style before sending the font would count the line twice.
    if (m_dwStyle & ODLVS_HGRID)
        ++m_nRowHeight;
    RecalcLayout();
    return TRUE;
}

// Options.

BOOL CODListCtrl::SetOption(int nCode, DWORD_PTR dwValue)
{
    // The code decides how dwValue is read: as a number, a flag, a size packed in two words or a
    // string pointer, where null stands for an empty text. An unknown code or a style above 2
    // returns FALSE before anything is changed or laid out.
    switch (nCode) {
    case ODLVO_MARGIN: m_nCellMargin = (int)dwValue; break;
    case ODLVO_CHECKSIZE: m_sizeCheck = CSize(LOWORD(dwValue), HIWORD(dwValue)); break;
    case ODLVO_EMPTYTEXT: m_strEmptyText = dwValue ? (LPCSTR)dwValue : ""; break;
    case ODLVO_GRIDSTYLE:
        if (dwValue > 2)
            return FALSE;
        m_nGridPenStyle = dwValue == 0 ? PS_DOT : dwValue == 1 ? PS_DASH : PS_SOLID;
        break;
    case ODLVO_HEADERTIP: m_strHeaderTip = dwValue ? (LPCSTR)dwValue : ""; break;
    case ODLVO_NOTIFYMASK: m_dwNotifyMask = (DWORD)dwValue; break;
    case ODLVO_ROWCACHE: m_bCache = dwValue != 0; break;
    // The separator belongs to CODRowString and not to this list, so a change reaches other lists
    // too. The export separator and indent below are static and shared in the same way.
    case ODLVO_SEPARATOR: CODRowString::SetSeparator((char)dwValue); break;
    case ODLVO_ROWEXTRAHEIGHT: m_bRowExtraHeight = dwValue != 0; break;
    case ODLVO_HSCROLL: m_bHorzScroll = dwValue != 0; break;
    case ODLVO_CHECKFRAME:
        if (dwValue > 2)
            return FALSE;
        m_nCheckFrameStyle = (int)dwValue;
        break;
    case ODLVO_IMAGEMODE: m_nImageMode = (int)(dwValue & 3); break;
    case ODLVO_COLOR: m_crOption13 = (COLORREF)dwValue; break;
    case ODLVO_EXPORTSEPARATOR: s_chExportSeparator = (char)dwValue; break;
    case ODLVO_EXPORTINDENT: s_strExportIndent = dwValue ? (LPCSTR)dwValue : ""; break;
    default: return FALSE;
    }
    RecalcLayout();
    return TRUE;
}

DWORD CODListCtrl::GetOption(int nCode) const
{
    switch (nCode) {
    case ODLVO_MARGIN: return m_nCellMargin;
    case ODLVO_CHECKSIZE: return MAKELONG(m_sizeCheck.cx, m_sizeCheck.cy);
    case ODLVO_GRIDSTYLE: return m_nGridPenStyle;
    case ODLVO_NOTIFYMASK: return m_dwNotifyMask;
    case ODLVO_ROWCACHE: return m_bCache;
    // The cast to BYTE keeps a character above 127 from being sign-extended: 0xA7 would otherwise
    // come back as 0xFFFFFFA7.
    case ODLVO_SEPARATOR: return (BYTE)CODRowString::GetSeparator();
    case ODLVO_ROWEXTRAHEIGHT: return m_bRowExtraHeight;
    case ODLVO_HSCROLL: return m_bHorzScroll;
    case ODLVO_CHECKFRAME: return m_nCheckFrameStyle;
    case ODLVO_IMAGEMODE: return m_nImageMode;
    case ODLVO_COLOR: return m_crOption13;
    case ODLVO_EXPORTSEPARATOR: return (BYTE)s_chExportSeparator;
    default: return 0;
    }
}

BOOL CODListCtrl::ModifyListStyle(DWORD dwRemove, DWORD dwAdd)
{
    EndActiveEdit();
    // Bits are removed first and added second, so a bit named in both arguments ends up set.
    DWORD dwNew = (m_dwStyle & ~dwRemove & 0xFFFF) | (dwAdd & 0xFFFF);
    // The window keeps the same style: the change comes back as WM_STYLECHANGED and is taken there.
    if (GetSafeHwnd())
        ModifyStyle(dwRemove & 0xFFFF, dwAdd & 0xFFFF);
    // With a window, WM_STYLECHANGED has usually applied the style by now and this call returns at
    // once. Without one, this is the only place that applies it.
    ApplyListStyle(dwNew);
    RecalcLayout();
    return TRUE;
}

// The comparison with the old style must stay, since the same change can arrive twice. The row
// height moves by one pixel only when ODLVS_HGRID really switches on or off.
void CODListCtrl::ApplyListStyle(DWORD dwStyle)
{
    DWORD dwOld = m_dwStyle;
    m_dwStyle = dwStyle & 0xFFFF;
    if (dwOld == m_dwStyle)
        return;
    EndActiveEdit();
    if ((dwOld & ODLVS_HGRID) && !(m_dwStyle & ODLVS_HGRID))
        --m_nRowHeight;
    else if (!(dwOld & ODLVS_HGRID) && (m_dwStyle & ODLVS_HGRID))
        ++m_nRowHeight;
    if (!(m_dwStyle & ODLVS_CELLFOCUS))
        m_nFocusCol = -1;
    RecalcLayout();
}

LRESULT CODListCtrl::OnStyleChanged(WPARAM wParam, LPARAM lParam)
{
    // A style changed through the window (ModifyStyle, SetWindowLong) is the list's style as well.
    const STYLESTRUCT* pStyles = reinterpret_cast<const STYLESTRUCT*>(lParam);
    // Before the header exists the message is passed over; InitControl reads the window's style
    // itself.
    if ((int)wParam == GWL_STYLE && pStyles && m_header.GetSafeHwnd())
        ApplyListStyle(pStyles->styleNew & 0xFFFF);
    return Default();
}

// The index is clamped, so -1 inserts at the front and one past the end appends; the return value
// is the place really used. Later entries move up by one, which makes an index remembered earlier
// point to the neighbouring colour.
int CODListCtrl::InsertColor(int nIndex, COLORREF color)
{
    nIndex = std::clamp(nIndex, 0, (int)m_colors.size());
    m_colors.insert(m_colors.begin() + nIndex, color);
    RebuildPalette();
    return nIndex;
}

// Later entries move down by one, so indexes remembered for them no longer fit.
BOOL CODListCtrl::DeleteColor(int nIndex)
{
    if (nIndex < 0 || nIndex >= (int)m_colors.size())
        return FALSE;
    m_colors.erase(m_colors.begin() + nIndex);
    RebuildPalette();
    return TRUE;
}

void CODListCtrl::DeleteAllColors()
{
    m_colors.clear();
    RebuildPalette();
}

COLORREF CODListCtrl::GetColor(int nIndex) const
{
    return (nIndex >= 0 && nIndex < (int)m_colors.size()) ? m_colors[nIndex] : CLR_NONE;
}

// A height of zero or less is ignored, but the layout is still redone.
void CODListCtrl::SetRowHeight(int nHeight)
{
    if (nHeight > 0)
        m_nRowHeight = nHeight;
    RecalcLayout();
}

void CODListCtrl::SetCompareFunction(PFNODLVCOMPARE pfn, LPARAM lParamUser)
{
    m_pfnCompare = pfn;
    m_lParamCompare = lParamUser;
}

void CODListCtrl::RecalcLayout()
{
    // Options and fonts may be set before the window or its header exists; InitControl does the
    // layout later.
    if (!GetSafeHwnd() || !m_header.GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    // The total width is the header's (kept within int, whatever widths the header was given).
    long long nTotal = 0;
    for (int i = 0; i < m_header.GetItemCount(); ++i) {
        HDITEMA item = {HDI_WIDTH};
        if (m_header.GetItem(i, &item))
            nTotal += std::max(item.cxy, 0);
    }
    // The cap at half of INT_MAX leaves room for the additions made to the width, such as the
    // scroll offset below.
    m_nTotalWidth = (int)std::min<long long>(nTotal, INT_MAX / 2);
    WINDOWPOS wp = {};
    HDLAYOUT layout = {&rc, &wp};
    int nHeight = 0;
    CRect rcLayout = rc;
    layout.prc = &rcLayout;
    // Without a shown header the height stays 0. The header window itself remains, because its
    // items still define the column widths.
    if (!(m_dwStyle & ODLVS_NOHEADER) && m_header.Layout(&layout))
        nHeight = wp.cy;
    // The header is moved left by the scroll offset and widened by the same amount, so its right
    // end still covers the client area: offset 50, client 300 and columns 200 give a left edge of
    // -50, a width of 350 and a right end at 300.
    m_header.MoveWindow(-m_nScrollX, 0, std::max(rc.Width(), m_nTotalWidth) + m_nScrollX, nHeight, TRUE);
    int nTop = rc.top + nHeight;
    m_rcTopRow.SetRectEmpty();
    if (m_dwStyle & ODLVS_TOPROW) {
        m_rcTopRow = CRect(rc.left, nTop, rc.right, nTop + m_nRowHeight + 2 * GetSystemMetrics(SM_CYFIXEDFRAME));
        nTop = m_rcTopRow.bottom;
    }
    // In a window lower than header and top row, the minimum keeps the rectangle from turning
    // upside down; it is merely empty.
    m_rcRows = CRect(rc.left, std::min<LONG>(nTop, rc.bottom), rc.right, rc.bottom);
    UpdateScrollBars();
    Invalidate(TRUE);
    FollowEditedCell();
}

void CODListCtrl::OnSize(UINT nType, int cx, int cy)
{
    // The open edit ends before its cell moves.
    EndActiveEdit();
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CODListCtrl::OnDestroy()
{
    // An editor still open goes with the list; its last report is not waited for.
    m_hEditor = nullptr;
    m_nEditItem = -2;
    m_nEditCol = -1;
    DeleteAllItems();
    CWnd::OnDestroy();
}


// Fonts, images and sizes.

LRESULT CODListCtrl::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    HFONT hFont = (HFONT)wParam;
    // A null or invalid handle leaves the present font and sizes in place.
    if (!hFont || !GetObjectA(hFont, sizeof(m_logFont), &m_logFont))
        return 0;
    // The list makes its own font from the description, so it does not depend on the sender's
    // handle. The old one must be deleted first, as a CFont that still holds a handle cannot take
    // another.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_logFont);
    LOGFONTA bold = m_logFont;
    bold.lfWeight = FW_BOLD;
    m_fontBold.DeleteObject();
    m_fontBold.CreateFontIndirect(&bold);
    HDC hdc = ::GetDC(m_hWnd);
    HGDIOBJ hOld = SelectObject(hdc, m_font.GetSafeHandle());
    TEXTMETRICA tm = {};
    GetTextMetricsA(hdc, &tm);
    SelectObject(hdc, hOld);
    ::ReleaseDC(m_hWnd, hdc);
    // A text height of 13 without leading gives 15, or 16 with the grid line. Images 16 high then
    // raise the row to 17.
    m_nRowHeight = tm.tmHeight + tm.tmExternalLeading + 2 + ((m_dwStyle & ODLVS_HGRID) ? 1 : 0);
    if (m_bImages)
        m_nRowHeight = std::max<int>(m_nRowHeight, m_sizeImage.cy + 1);
    // The check box follows the row height, so a size set through ODLVO_CHECKSIZE is replaced and
    // has to be set again after a font change.
    m_sizeCheck = CSize(m_nRowHeight - 2, m_nRowHeight - 2);
    RecalcLayout();
    if (LOWORD(lParam))
        Invalidate(TRUE);
    return 0;
}

LRESULT CODListCtrl::OnGetFont(WPARAM, LPARAM)
{
    return (LRESULT)m_font.GetSafeHandle();
}

BOOL CODListCtrl::SetImageList(CImageList* pFirst, CImageList* pSecond)
{
    HIMAGELIST hFirst = pFirst ? pFirst->GetSafeHandle() : nullptr;
    HIMAGELIST hSecond = pSecond ? pSecond->GetSafeHandle() : nullptr;
    // The images are copied into strips of the list's own; the header gets its own copy too.
    BOOL bDone = TRUE;
    m_bImages = hFirst != nullptr;
    m_bImages2 = hSecond != nullptr;
    if (!(hFirst ? m_images.CreateFromImageList(pFirst) : (m_images.DeleteImages(), TRUE)))
        bDone = FALSE;
    if (!(hSecond ? m_images2.CreateFromImageList(pSecond) : (m_images2.DeleteImages(), TRUE)))
        bDone = FALSE;
    if (!bDone)
        theLog.WriteLine("[CODListCtrl::SetImageList] the images could not be copied");
    // The old copy is destroyed only after the header has been given the new one, so the header
    // does not hold a dead handle in between.
    HIMAGELIST hOldHeader = m_hHeaderImages;
    m_hHeaderImages = hFirst ? ImageList_Duplicate(hFirst) : nullptr;
    if (m_header.GetSafeHwnd())
        m_header.SendMessage(HDM_SETIMAGELIST, 0, (LPARAM)m_hHeaderImages);
    if (hOldHeader)
        ImageList_Destroy(hOldHeader);
    int cx = 0, cy = 0;
    m_sizeImage = (hFirst && ImageList_GetIconSize(hFirst, &cx, &cy)) ? CSize(cx, cy) : CSize(0, 0);
    m_sizeImage2 = (hSecond && ImageList_GetIconSize(hSecond, &cx, &cy)) ? CSize(cx, cy) : CSize(0, 0);
    // Images can only raise the row height: 15 becomes 33 with images 32 high, and removing them
    // does not bring 15 back.
    m_nRowHeight = std::max<int>(m_nRowHeight, std::max(m_sizeImage.cy, m_sizeImage2.cy) + 1);
    RecalcLayout();
    return bDone;
}

int CODListCtrl::GetStringWidth(LPCSTR pszText) const
{
    if (!pszText)
        return 0;
    // The screen's DC is used, so the width can be asked before the window exists.
    HDC hdc = ::GetDC(nullptr);
    HGDIOBJ hOld = SelectObject(hdc, m_font.GetSafeHandle());
    SIZE size = {};
    GetTextExtentPoint32A(hdc, pszText, (int)strlen(pszText), &size);
    SelectObject(hdc, hOld);
    ::ReleaseDC(nullptr, hdc);
    return size.cx;
}

int CODListCtrl::GetCharsWidth(int nCount) const
{
    HDC hdc = ::GetDC(nullptr);
    HGDIOBJ hOld = SelectObject(hdc, m_font.GetSafeHandle());
    TEXTMETRICA tm = {};
    GetTextMetricsA(hdc, &tm);
    SelectObject(hdc, hOld);
    ::ReleaseDC(nullptr, hdc);
    // An estimate from the average character width: 10 characters at 6 pixels give 60, whatever
    // the real text needs.
    return tm.tmAveCharWidth * nCount;
}


// Geometry.

int CODListCtrl::RowHeightAt(int nPos)
{
    // Takes a display position; the extra height comes from the row's record, found by its data
    // index. A row without a record has the common height.
    int nHeight = m_nRowHeight;
    if (m_bRowExtraHeight) {
        if (CODListRow* pRow = GetRowRecord(DisplayToData(nPos), -1, ODLVIF_EXTRAHEIGHT))
            nHeight += pRow->extraHeight;
    }
    return nHeight;
}

void CODListCtrl::SetTopIndex(int nPos)
{
    // The inner maximum keeps the upper bound at 0 for an empty list, as std::clamp needs bounds
    // in order.
    m_nTopIndex = std::clamp(nPos, 0, std::max(GetItemCount() - 1, 0));
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Counts the rows that fit completely from the top index on. With an area of 100, rows of 20 and
// three rows left, 60 pixels are used and the empty 40 add two, giving 5.
int CODListCtrl::GetCountPerPage()
{
    int nCount = 0;
    int y = m_rcRows.top;
    for (int nPos = m_nTopIndex; nPos < GetItemCount(); ++nPos) {
        y += RowHeightAt(nPos);
        if (y > m_rcRows.bottom)
            break;
        ++nCount;
    }
    // An empty tail of the page still counts in common rows.
    if (m_nTopIndex + nCount >= GetItemCount() && y < m_rcRows.bottom && m_nRowHeight > 0)
        nCount += (m_rcRows.bottom - y) / m_nRowHeight;
    return nCount;
}

BOOL CODListCtrl::EnsureVisible(int nPos)
{
    if (nPos < 0 || nPos >= GetItemCount())
        return FALSE;
    if (nPos < m_nTopIndex) {
        SetTopIndex(nPos);
        return TRUE;
    }
    // The highest top (not above the present one) from which the row still ends inside the rows
    // area: walked up from the row, one page at most.
    int nTop = nPos;
    int nHeight = RowHeightAt(nPos);
    // With an area of 100, rows of 20, top 0 and row 7 wanted, rows 6 to 3 fill the area and row 2
    // would make 120, so the top becomes 3. If the row is already in full view, the walk reaches
    // the present top and nothing changes. A row higher than the area becomes the top itself.
    while (nTop > m_nTopIndex) {
        int h = RowHeightAt(nTop - 1);
        if (nHeight + h > m_rcRows.Height())
            break;
        nHeight += h;
        --nTop;
    }
    if (nTop != m_nTopIndex) {
        m_nTopIndex = nTop;
        UpdateScrollBars(TRUE);  // the bar is painted with the rows
        if (GetSafeHwnd())
            Invalidate(FALSE);
    }
    return TRUE;
}

BOOL CODListCtrl::GetItemRect(int nItem, int nCol, int nPart, CRect* pRect)
{
    return ItemRect(nItem, nCol, nPart, pRect, FALSE);
}

BOOL CODListCtrl::GetItemRectFromFirstRow(int nItem, int nCol, int nPart, CRect* pRect)
{
    return ItemRect(nItem, nCol, nPart, pRect, TRUE);
}

// Gives the client rectangle of a part of a cell. nItem is a data index, or -1 for the top row; a
// negative nCol asks for the whole row and works with ODLVP_CELL only. FALSE means that the cell
// lacks the part, that the part does not fit, or, without bFromFirstRow, that the row is not in
// view.
BOOL CODListCtrl::ItemRect(int nItem, int nCol, int nPart, CRect* pRect, BOOL bFromFirstRow)
{
    if (!pRect)
        return FALSE;
    int nColPos = nCol < 0 ? -1 : ModelToDisplay(nCol);
    if (nCol >= 0 && nColPos >= GetShownColumnCount())
        return FALSE;
    // Text to the end starts in the first shown column, whichever column was asked for.
    if (nPart == ODLVP_TEXTTOEND)
        nColPos = 0;
    if (nColPos == -1 && nPart != ODLVP_CELL)
        return FALSE;
    CRect rc;
    if (nItem == -1) {
        if (m_rcTopRow.IsRectEmpty())
            return FALSE;
        rc = m_rcTopRow;
    } else {
        int nPos = DataToDisplay(nItem);
        if (nPos < 0)
            return FALSE;
        int nTop = bFromFirstRow ? 0 : m_nTopIndex;
        int y = m_rcRows.top;
        if (nPos >= nTop) {
            // For a row in view the sum stops at the lower edge, so at most one page of rows is
            // measured.
            for (int i = nTop; i < nPos && (bFromFirstRow || y < m_rcRows.bottom); ++i)
                y += RowHeightAt(i);
        } else {
            if (!bFromFirstRow)
                return FALSE;
        }
        if (bFromFirstRow) {
            // Counted from the first row, then placed relative to the rows in view.
            y = m_rcRows.top;
            // The rows above the wanted one are added and those above the top index taken off.
            // With rows of 20, top 5 and position 2 this is 40 minus 100, so the row lies 60
            // pixels above the rows area. The cost grows with the position in the list.
            for (int i = 0; i < nPos; ++i)
                y += RowHeightAt(i);
            for (int i = 0; i < m_nTopIndex; ++i)
                y -= RowHeightAt(i);
        } else if (y >= m_rcRows.bottom) {
            return FALSE;
        }
        // The extra height of the row is not part of the rectangle; it only pushes down the rows
        // that follow.
        rc = CRect(m_rcRows.left, y, m_rcRows.right, y + m_nRowHeight);
    }
    // The top row stays in place vertically but scrolls sideways with the columns.
    rc.OffsetRect(-m_nScrollX, 0);
    if (nColPos == -1) {
        *pRect = rc;
        return TRUE;
    }
    int nLeft = rc.left;
    // Widths are added in the order shown, not in the order of the header's item indexes.
    for (int i = 0; i < nColPos; ++i) {
        HDITEMA item = {HDI_WIDTH};
        m_header.GetItem(m_header.OrderToIndex(i), &item);
        nLeft += item.cxy;
    }
    int nModel = DisplayToModel(nColPos);
    HDITEMA item = {HDI_WIDTH};
    m_header.GetItem(m_header.OrderToIndex(nColPos), &item);
    int nRight = nPart == ODLVP_TEXTTOEND ? rc.left + m_nTotalWidth : nLeft + item.cxy;
    rc.left = nLeft;
    rc.right = nRight;
    ODLVITEM cell;
    cell.iItem = nItem;
    cell.iSubItem = nModel;
    if (!GetItem(&cell))
        return FALSE;
    // Only the first shown column is indented, by one row height per level: level 2 with rows of
    // 16 moves the parts 32 pixels to the right. ODLVP_CELL keeps the full cell.
    if (nPart >= ODLVP_IMAGE && nPart <= ODLVP_TEXTTOEND && nColPos == 0 && cell.indent >= 0) {
        rc.left += cell.indent * m_nRowHeight;
        if (rc.left > rc.right)
            return FALSE;
    }
    BOOL bImage = (cell.mask & ODLVIF_IMAGE) != 0;
    BOOL bCheck = (cell.mask & ODLVIF_CHECK) != 0;
    switch (nPart) {
    case ODLVP_CELL:
        break;
    case ODLVP_IMAGE:
        if (!bImage)
            return FALSE;
        rc.left += m_nCellMargin;
        rc.right = rc.left + m_sizeImage.cx;
        // An image that would be cut off is reported as absent. With margin 6 and an image 16
        // wide, a column of 28 just has room, and one of 27 has not.
        if (rc.right > nRight - m_nCellMargin)
            return FALSE;
        break;
    case ODLVP_CHECK:
        if (!bCheck)
            return FALSE;
        rc.left += m_nCellMargin + (bImage ? m_sizeImage.cx + m_nCellMargin : 0);
        rc.right = rc.left + GetCheckWidth();
        if (rc.right > nRight - m_nCellMargin)
            return FALSE;
        break;
    case ODLVP_TEXT:
    case ODLVP_TEXTTOEND:
        // Image, check box and text follow each other, each with a margin before it. With margin
        // 6, an image of 16 and a check box of 14, the text starts 48 pixels into the cell.
        rc.left += m_nCellMargin + (bImage ? m_sizeImage.cx + m_nCellMargin : 0) +
                   (bCheck ? GetCheckWidth() + m_nCellMargin : 0);
        rc.right = nRight - m_nCellMargin;
        if (rc.left > rc.right)
            return FALSE;
        break;
    default:
        return FALSE;
    }
    *pRect = rc;
    return TRUE;
}

// Returns a display position, not a data index: -1 is the top row and -2 means no row. The column
// handed out is a model index, and it stays -1 for a point on a row but beside its columns.
int CODListCtrl::HitTest(CPoint point, int* pnCol, int* pnPart)
{
    if (pnCol)
        *pnCol = -1;
    if (pnPart)
        *pnPart = -1;
    int nPos = -2;
    if (m_rcTopRow.PtInRect(point)) {
        nPos = -1;
    } else if (m_rcRows.PtInRect(point)) {
        int y = m_rcRows.top;
        for (int i = m_nTopIndex; i < GetItemCount() && y <= point.y; ++i) {
            int h = RowHeightAt(i);
            // The extra height below a row belongs to no row: with a height of 20 and 10 extra, a
            // point 25 pixels down gives -2.
            if (point.y < y + m_nRowHeight) {
                nPos = i;
                break;
            }
            y += h;
        }
    }
    if (nPos == -2)
        return -2;
    int nItem = nPos == -1 ? -1 : DisplayToData(nPos);
    for (int i = 0; i < GetShownColumnCount(); ++i) {
        int nCol = DisplayToModel(i);
        CRect rc;
        if (!GetItemRect(nItem, nCol, ODLVP_CELL, &rc) || !rc.PtInRect(point))
            continue;
        if (pnCol)
            *pnCol = nCol;
        if (pnPart) {
            *pnPart = ODLVP_CELL;
            // The smaller parts are tried in turn; a point in a margin or the indent remains
            // ODLVP_CELL.
            for (int nPart = ODLVP_IMAGE; nPart <= ODLVP_TEXT; ++nPart) {
                CRect rcPart;
                if (GetItemRect(nItem, nCol, nPart, &rcPart) && rcPart.PtInRect(point)) {
                    *pnPart = nPart;
                    break;
                }
            }
        }
        break;
    }
    return nPos;
}

