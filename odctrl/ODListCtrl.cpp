#include "ODListCtrl.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "LogFile.h"
#include "ODCtrl.h"
#include "ODWildcard.h"
#include "SBContainerWnd.h"

namespace {
const char kClassName[] = "ODListCtrl";
const int kFieldImage = 0, kFieldOverlay = 1, kFieldCheck = 2, kFieldColour = 3;
}  // namespace

char CODListCtrl::s_chExportSeparator = '\t';
COLORREF CODListCtrl::s_colors[ODLC_COUNT] = {
    GetSysColor(COLOR_WINDOW),    GetSysColor(COLOR_HIGHLIGHT),     GetSysColor(COLOR_BTNFACE),
    GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_WINDOWTEXT),
    GetSysColor(COLOR_BTNFACE),   GetSysColor(COLOR_BTNFACE),       GetSysColor(COLOR_3DLIGHT),
    GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT),  GetSysColor(COLOR_3DDKSHADOW),
    RGB(0, 0, 0)};
CString CODListCtrl::s_strExportIndent = "  ";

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
    ON_MESSAGE(LVM_FINDITEMA, OnFindItem)
    ON_MESSAGE(LVM_GETITEMTEXTA, OnGetItemText)
    ON_MESSAGE(LVM_SETITEMTEXTA, OnSetItemText)
END_MESSAGE_MAP()

CODListCtrl::CODListCtrl()
    : m_dwStyle(0), m_bReverseStale(TRUE), m_nVirtualCount(0), m_nFocusItem(-1), m_nFocusCol(-1), m_nAnchor(-1),
      m_nRowHeight(10), m_nDefaultColumnWidth(200), m_pfnCompare(nullptr), m_lParamCompare(0), m_nTotalWidth(0),
      m_nCellMargin(6), m_sizeCheck(8, 8), m_nGridPenStyle(PS_SOLID), m_strHeaderTip("Sort by: %s"),
      m_dwNotifyMask(0xFFFFFFFF), m_bCache(TRUE), m_bRowExtraHeight(TRUE), m_bHorzScroll(TRUE), m_nCheckFrameStyle(0),
      m_nImageMode(0), m_crOption13(0xFFFFFF), m_bTopCached(FALSE), m_bInCreate(FALSE), m_logFont(),
      m_hImages(nullptr), m_hImages2(nullptr), m_sizeImage(0, 0), m_sizeImage2(0, 0), m_bTreeLines(FALSE),
      m_nFirstColumnExtra(0), m_rcRows(0, 0, 0, 0), m_rcTopRow(0, 0, 0, 0), m_nTopIndex(0), m_nScrollX(0),
      m_nCellColumn(-1), m_bCellSelected(FALSE), m_bCellFocused(FALSE), m_nCellRowState(0),
      m_nWheelLines(3), m_bFocused(FALSE), m_bTypeToEdit(FALSE), m_nFramePenStyle(PS_DOT), m_nFramePenWidth(1)
{
    RegisterWndClass();
    CODRowString::BuildEmptyCell();
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(m_logFont), &m_logFont);
    m_font.CreateFontIndirect(&m_logFont);
    ResetThemeColors();
    m_nWheelLines = GetWheelScrollLines();
}

CODListCtrl::~CODListCtrl()
{
    for (CODListRow* pRow : m_rows)
        delete pRow;
}

void CODListCtrl::RegisterWndClass()
{
    WNDCLASSA wc = {};
    if (GetClassInfoA(AfxGetInstanceHandle(), kClassName, &wc))
        return;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)5;
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc))
        AfxThrowResourceException();
}

BOOL CODListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID)
{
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
    if (m_header.GetSafeHwnd())
        return TRUE;
    ODSetWindowProperties(m_hWnd, "ODListCtrl", ODCLASS_LISTCTRL);
    if (!m_header.Create(0xC3 | WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 0)) {
        theLog.WriteLine("[CODListCtrl::InitControl] the header could not be created");
        return FALSE;
    }
    CWnd* pParent = GetParent();
    HFONT hFont = pParent ? (HFONT)pParent->SendMessage(WM_GETFONT) : nullptr;
    if (hFont) {
        ::SendMessageA(m_hWnd, WM_SETFONT, (WPARAM)hFont, FALSE);
        m_header.SendMessage(WM_SETFONT, (WPARAM)hFont, FALSE);
    }
    m_dwStyle = GetStyle() & 0xFFFF;
    ResetThemeColors();
    if (m_dwStyle & ODLVS_HGRID)
        ++m_nRowHeight;
    RecalcLayout();
    return TRUE;
}

// Options.

BOOL CODListCtrl::SetOption(int nCode, DWORD_PTR dwValue)
{
    switch (nCode) {
    case 1: m_nCellMargin = (int)dwValue; break;
    case 2: m_sizeCheck = CSize(LOWORD(dwValue), HIWORD(dwValue)); break;
    case 3: m_strEmptyText = dwValue ? (LPCSTR)dwValue : ""; break;
    case 4:
        if (dwValue > 2)
            return FALSE;
        m_nGridPenStyle = dwValue == 0 ? PS_DOT : dwValue == 1 ? PS_DASH : PS_SOLID;
        break;
    case 5: m_strHeaderTip = dwValue ? (LPCSTR)dwValue : ""; break;
    case 6: m_dwNotifyMask = (DWORD)dwValue; break;
    case 7: m_bCache = dwValue != 0; break;
    case 8: CODRowString::SetSeparator((char)dwValue); break;
    case 9: m_bRowExtraHeight = dwValue != 0; break;
    case 10: m_bHorzScroll = dwValue != 0; break;
    case 11:
        if (dwValue > 2)
            return FALSE;
        m_nCheckFrameStyle = (int)dwValue;
        break;
    case 12: m_nImageMode = (int)(dwValue & 3); break;
    case 13: m_crOption13 = (COLORREF)dwValue; break;
    case 14: s_chExportSeparator = (char)dwValue; break;
    case 15: s_strExportIndent = dwValue ? (LPCSTR)dwValue : ""; break;
    default: return FALSE;
    }
    RecalcLayout();
    return TRUE;
}

DWORD CODListCtrl::GetOption(int nCode) const
{
    switch (nCode) {
    case 1: return m_nCellMargin;
    case 2: return MAKELONG(m_sizeCheck.cx, m_sizeCheck.cy);
    case 4: return m_nGridPenStyle;
    case 6: return m_dwNotifyMask;
    case 7: return m_bCache;
    case 8: return (BYTE)CODRowString::GetSeparator();
    case 9: return m_bRowExtraHeight;
    case 10: return m_bHorzScroll;
    case 11: return m_nCheckFrameStyle;
    case 12: return m_nImageMode;
    case 13: return m_crOption13;
    case 14: return (BYTE)s_chExportSeparator;
    default: return 0;
    }
}

BOOL CODListCtrl::ModifyListStyle(DWORD dwRemove, DWORD dwAdd)
{
    DWORD dwOld = m_dwStyle;
    if (GetSafeHwnd())
        ModifyStyle(dwRemove & 0xFFFF, dwAdd & 0xFFFF);
    m_dwStyle = (m_dwStyle & ~dwRemove & 0xFFFF) | (dwAdd & 0xFFFF);
    if ((dwOld & ODLVS_HGRID) && !(m_dwStyle & ODLVS_HGRID))
        --m_nRowHeight;
    else if (!(dwOld & ODLVS_HGRID) && (m_dwStyle & ODLVS_HGRID))
        ++m_nRowHeight;
    if (!(m_dwStyle & ODLVS_CELLFOCUS))
        m_nFocusCol = -1;
    RecalcLayout();
    return TRUE;
}

int CODListCtrl::InsertColor(int nIndex, COLORREF color)
{
    nIndex = std::clamp(nIndex, 0, (int)m_colors.size());
    m_colors.insert(m_colors.begin() + nIndex, color);
    return nIndex;
}

BOOL CODListCtrl::DeleteColor(int nIndex)
{
    if (nIndex < 0 || nIndex >= (int)m_colors.size())
        return FALSE;
    m_colors.erase(m_colors.begin() + nIndex);
    return TRUE;
}

COLORREF CODListCtrl::GetColor(int nIndex) const
{
    return (nIndex >= 0 && nIndex < (int)m_colors.size()) ? m_colors[nIndex] : CLR_NONE;
}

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
    if (!GetSafeHwnd() || !m_header.GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    WINDOWPOS wp = {};
    HDLAYOUT layout = {&rc, &wp};
    int nHeight = 0;
    CRect rcLayout = rc;
    layout.prc = &rcLayout;
    if (!(m_dwStyle & ODLVS_NOHEADER) && m_header.Layout(&layout))
        nHeight = wp.cy;
    m_header.MoveWindow(-m_nScrollX, 0, std::max(rc.Width(), m_nTotalWidth) + m_nScrollX, nHeight, TRUE);
    int nTop = rc.top + nHeight;
    m_rcTopRow.SetRectEmpty();
    if (m_dwStyle & ODLVS_TOPROW) {
        m_rcTopRow = CRect(rc.left, nTop, rc.right, nTop + m_nRowHeight + 2 * GetSystemMetrics(SM_CYFIXEDFRAME));
        nTop = m_rcTopRow.bottom;
    }
    m_rcRows = CRect(rc.left, std::min<LONG>(nTop, rc.bottom), rc.right, rc.bottom);
    UpdateScrollBars();
    Invalidate(TRUE);
}

void CODListCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CODListCtrl::OnDestroy()
{
    DeleteAllItems();
    CWnd::OnDestroy();
}

// Columns.

int CODListCtrl::HeaderIndexOf(int nCol) const
{
    if (!m_header.GetSafeHwnd() || nCol < 0)
        return -1;
    int nCount = m_header.GetItemCount();
    for (int i = 0; i < nCount; ++i) {
        HDITEMA item = {HDI_LPARAM};
        if (m_header.GetItem(i, &item) && (int)item.lParam == nCol)
            return i;
    }
    return -1;
}

void CODListCtrl::RenumberHeaderItems(int nFrom, int nDelta)
{
    if (!m_header.GetSafeHwnd())
        return;
    int nCount = m_header.GetItemCount();
    for (int i = 0; i < nCount; ++i) {
        HDITEMA item = {HDI_LPARAM};
        if (m_header.GetItem(i, &item) && (int)item.lParam >= nFrom) {
            item.lParam += nDelta;
            m_header.SetItem(i, &item);
        }
    }
}

int CODListCtrl::InsertColumn(int nCol, const ODLVCOLUMN& column, BOOL)
{
    nCol = std::clamp(nCol, 0, (int)m_columns.size());
    ODLVCOLUMN record = column;
    if (record.width < 0)
        record.width = m_nDefaultColumnWidth;
    m_columns.insert(m_columns.begin() + nCol, record);
    RenumberHeaderItems(nCol, 1);
    m_topRow.cells.InsertCell(nCol, -1, -1, -1, -1, nullptr);
    for (CODListRow* pRow : m_rows)
        pRow->cells.InsertCell(nCol, -1, -1, -1, -1, nullptr);
    CacheInvalidate(-2);
    return nCol;
}

BOOL CODListCtrl::GetColumn(int nCol, ODLVCOLUMN* pColumn) const
{
    if (nCol < 0 || nCol >= (int)m_columns.size() || !pColumn)
        return FALSE;
    *pColumn = m_columns[nCol];
    return TRUE;
}

BOOL CODListCtrl::SetColumn(int nCol, const ODLVCOLUMN& column, BOOL)
{
    if (nCol < 0 || nCol >= (int)m_columns.size())
        return FALSE;
    m_columns[nCol] = column;
    if (m_columns[nCol].width < 0)
        m_columns[nCol].width = m_nDefaultColumnWidth;
    int nIndex = HeaderIndexOf(nCol);
    if (nIndex >= 0) {
        HDITEMA item = {HDI_WIDTH | HDI_FORMAT | HDI_TEXT};
        item.cxy = m_columns[nCol].width;
        item.fmt = (int)(m_columns[nCol].flags & 0xFFFF) | HDF_STRING;
        item.pszText = const_cast<LPSTR>((LPCSTR)m_columns[nCol].title);
        m_header.SetItem(nIndex, &item);
    }
    RecalcLayout();
    return TRUE;
}

BOOL CODListCtrl::DeleteColumn(int nCol)
{
    if (nCol < 0 || nCol >= (int)m_columns.size())
        return FALSE;
    HideColumn(nCol);
    m_columns.erase(m_columns.begin() + nCol);
    m_topRow.cells.DeleteCell(nCol);
    for (CODListRow* pRow : m_rows)
        pRow->cells.DeleteCell(nCol);
    RenumberHeaderItems(nCol + 1, -1);
    if (m_nFocusCol >= (int)m_columns.size())
        m_nFocusCol = -1;
    CacheInvalidate(-2);
    RecalcLayout();
    return TRUE;
}

void CODListCtrl::DeleteAllColumns()
{
    while (!m_columns.empty())
        DeleteColumn(0);
}

int CODListCtrl::ShowColumn(int nCol, int nOrder)
{
    if (nCol < 0 || nCol >= (int)m_columns.size() || IsColumnShown(nCol) || !m_header.GetSafeHwnd())
        return -1;
    const ODLVCOLUMN& column = m_columns[nCol];
    HDITEMA item = {HDI_WIDTH | HDI_FORMAT | HDI_TEXT | HDI_LPARAM};
    item.cxy = column.width;
    item.fmt = (int)(column.flags & 0xFFFF) | HDF_STRING;
    item.pszText = const_cast<LPSTR>((LPCSTR)column.title);
    item.lParam = nCol;
    if (column.flags & 0x0800) {
        item.mask |= HDI_IMAGE;
        item.iImage = column.image;
    }
    int nCount = m_header.GetItemCount();
    nOrder = std::clamp(nOrder, 0, nCount);
    int nIndex = m_header.InsertItem(nCount, &item);
    if (nIndex < 0)
        return -1;
    // The new item goes to the display position asked for.
    std::vector<int> order(nCount + 1);
    m_header.GetOrderArray(order.data(), nCount + 1);
    order.erase(std::find(order.begin(), order.end(), nIndex));
    order.insert(order.begin() + nOrder, nIndex);
    m_header.SetOrderArray(nCount + 1, order.data());
    ODHEADERCOLUMN record;
    record.flags = (column.flags >> 16) & 0xFF;
    record.minWidth = column.minWidth;
    record.maxWidth = column.maxWidth;
    if (column.flags & ODLVCF_SORTABLE)
        record.tipText.Format(m_strHeaderTip, (LPCSTR)column.title);
    m_header.SetColumnRecord(nIndex, record);
    m_nTotalWidth += column.width;
    RecalcLayout();
    return nOrder;
}

BOOL CODListCtrl::HideColumn(int nCol)
{
    int nIndex = HeaderIndexOf(nCol);
    if (nIndex < 0)
        return FALSE;
    HDITEMA item = {HDI_WIDTH};
    m_header.GetItem(nIndex, &item);
    m_columns[nCol].width = item.cxy;
    BOOL bDeleted = m_header.DeleteItem(nIndex);
    if (bDeleted)
        m_nTotalWidth -= item.cxy;
    if (m_nFocusCol == nCol)
        m_nFocusCol = -1;
    RecalcLayout();
    return bDeleted;
}

void CODListCtrl::HideAllColumns()
{
    for (int nCol = 0; nCol < (int)m_columns.size(); ++nCol)
        HideColumn(nCol);
}

int CODListCtrl::GetColumnWidth(int nCol) const
{
    if (nCol < 0 || nCol >= (int)m_columns.size())
        return 0;
    int nIndex = HeaderIndexOf(nCol);
    if (nIndex < 0)
        return m_columns[nCol].width;
    HDITEMA item = {HDI_WIDTH};
    m_header.GetItem(nIndex, &item);
    return item.cxy;
}

BOOL CODListCtrl::SetColumnWidth(int nCol, int nWidth)
{
    if (nCol < 0 || nCol >= (int)m_columns.size())
        return FALSE;
    int nOld = GetColumnWidth(nCol);
    m_columns[nCol].width = nWidth;
    int nIndex = HeaderIndexOf(nCol);
    if (nIndex >= 0) {
        HDITEMA item = {HDI_WIDTH};
        item.cxy = nWidth;
        m_header.SetItem(nIndex, &item);
        m_nTotalWidth += nWidth - nOld;
    }
    RecalcLayout();
    return TRUE;
}

int CODListCtrl::GetShownColumnCount() const
{
    return m_header.GetSafeHwnd() ? m_header.GetItemCount() : 0;
}

int CODListCtrl::ModelToDisplay(int nCol) const
{
    int nIndex = HeaderIndexOf(nCol);
    if (nIndex < 0)
        return GetShownColumnCount();
    HDITEMA item = {HDI_ORDER};
    m_header.GetItem(nIndex, &item);
    return item.iOrder;
}

int CODListCtrl::DisplayToModel(int nPos) const
{
    if (nPos < 0 || nPos >= GetShownColumnCount())
        return -1;
    HDITEMA item = {HDI_LPARAM};
    if (!m_header.GetItem(m_header.OrderToIndex(nPos), &item))
        return -1;
    return (int)item.lParam;
}

// Row access.

int CODListCtrl::GetItemCount() const
{
    return IsVirtual() ? m_nVirtualCount : (int)m_rows.size();
}

CODListRow* CODListCtrl::StoredRow(int nItem)
{
    if (nItem == -1)
        return &m_topRow;
    return (nItem >= 0 && nItem < (int)m_rows.size()) ? m_rows[nItem] : nullptr;
}

CODListRow* CODListCtrl::CacheLookup(int nItem)
{
    if (nItem == -1)
        return m_bTopCached ? &m_topRow : nullptr;
    CacheEntry& entry = m_cache[((nItem % 128) + 128) % 128];
    return entry.nKey == nItem ? &entry.row : nullptr;
}

CODListRow* CODListCtrl::CacheAllocate(int nItem)
{
    if (nItem == -1) {
        m_bTopCached = TRUE;
        return &m_topRow;
    }
    CacheEntry& entry = m_cache[((nItem % 128) + 128) % 128];
    entry.nKey = nItem;
    entry.row = CODListRow();
    return &entry.row;
}

void CODListCtrl::CacheInvalidate(int nItem)
{
    if (nItem == -2) {
        for (CacheEntry& entry : m_cache)
            entry.nKey = -2;
        m_bTopCached = FALSE;
    } else if (nItem == -1) {
        m_bTopCached = FALSE;
    } else {
        CacheEntry& entry = m_cache[((nItem % 128) + 128) % 128];
        if (entry.nKey == nItem)
            entry.nKey = -2;
    }
}

CODListRow* CODListCtrl::GetRowRecord(int nItem, int nCol, UINT nMask)
{
    if (!IsVirtual())
        return StoredRow(nItem);
    if (nItem < -1 || nItem >= m_nVirtualCount)
        return nullptr;
    CODListRow* pRow = m_bCache ? CacheLookup(nItem) : nullptr;
    if (pRow) {
        int f[4];
        int nMax = 0;
        if (nCol < 0 || pRow->cells.GetCell(nCol, &f[0], &f[1], &f[2], &f[3], nullptr, &nMax))
            return pRow;
    } else {
        pRow = CacheAllocate(nItem);
        pRow->cells.Init((int)m_columns.size());
    }
    RequestRowData(pRow, nItem, nCol, nMask);
    if (!m_bCache)
        CacheInvalidate(nItem);  // the record stays readable until the next request
    return pRow;
}

void CODListCtrl::RequestRowData(CODListRow* pRow, int nItem, int nCol, UINT nMask)
{
    // The item carries what is asked; the parent fills fields and leaves the mask bits of what it
    // filled. Fields it leaves alone read as not set.
    NMODLVROWDATA request = {};
    char szText[256] = "";
    request.nm.item = nItem;
    request.nm.subItem = nCol;
    ODLVITEM& item = request.item;
    item.iItem = nItem;
    item.iSubItem = nCol;
    item.mask = nMask;
    if (nCol >= 0) {
        item.mask |= ODLVIF_TEXT;
        item.pszText = szText;
        item.cchTextMax = sizeof(szText);
    }
    request.nm.value1 = item.mask;
    SendNotify(&request.nm, ODLVN_GETROWDATA);
    if (nCol >= 0 && nCol < (int)m_columns.size()) {
        szText[sizeof(szText) - 1] = 0;
        LPCSTR pszText = (item.mask & ODLVIF_TEXT) && item.pszText ? item.pszText : nullptr;
        char szCut[256] = "";
        if (pszText)
            lstrcpynA(szCut, pszText, sizeof(szCut));
        pRow->cells.SetCell(nCol, (item.mask & ODLVIF_IMAGE) ? item.image : -1,
                            (item.mask & ODLVIF_OVERLAY) ? item.overlay : -1,
                            (item.mask & ODLVIF_CHECK) ? item.check : -1, (item.mask & ODLVIF_COLOR) ? item.colour : -1,
                            pszText ? szCut : nullptr);
    }
    pRow->background = (item.mask & ODLVIF_BACKGROUND) ? item.background : -1;
    pRow->extraHeight = (item.mask & ODLVIF_EXTRAHEIGHT) ? item.extraHeight : 0;
    pRow->state = (item.mask & ODLVIF_STATE) ? item.state : 0;
    pRow->indent = (item.mask & ODLVIF_INDENT) ? item.indent : -1;
}

LRESULT CODListCtrl::SendNotify(NMODLISTCTRL* pNotify, int nCode)
{
    int nBit = -(nCode + 2048);
    if (nBit >= 0 && nBit < 32 && !(m_dwNotifyMask & (1u << nBit)))
        return 0;
    if (!GetSafeHwnd() || !pNotify)
        return 0;
    CWnd* pParent = GetParent();
    if (!pParent)
        return 0;
    pNotify->hdr.hwndFrom = m_hWnd;
    pNotify->hdr.idFrom = GetDlgCtrlID();
    pNotify->hdr.code = (UINT)nCode;
    return pParent->SendMessage(WM_NOTIFY, pNotify->hdr.idFrom, (LPARAM)pNotify);
}

BOOL CODListCtrl::ReadCell(int nItem, int nCol, int* pF, char* pszText, int* pnTextMax)
{
    CODListRow* pRow = GetRowRecord(nItem, nCol, 0);
    if (!pRow)
        return FALSE;
    return pRow->cells.GetCell(nCol, &pF[0], &pF[1], &pF[2], &pF[3], pszText, pnTextMax);
}

BOOL CODListCtrl::GetItem(ODLVITEM* pItem)
{
    if (!pItem || pItem->iItem < -1 || pItem->iItem >= GetItemCount() || pItem->iSubItem < 0 ||
        pItem->iSubItem >= (int)m_columns.size())
        return FALSE;
    CODListRow* pRow = GetRowRecord(pItem->iItem, pItem->iSubItem, pItem->mask);
    if (!pRow)
        return FALSE;
    BOOL bWantText = (pItem->mask & ODLVIF_TEXT) && pItem->pszText;
    int f[4] = {-1, -1, -1, -1};
    int nMax = bWantText ? pItem->cchTextMax : 0;
    char szDummy[2];
    pRow->cells.GetCell(pItem->iSubItem, &f[0], &f[1], &f[2], &f[3], bWantText ? pItem->pszText : szDummy,
                        bWantText ? &nMax : &nMax);
    UINT nMask = ODLVIF_STATE | ODLVIF_DATA;
    pItem->image = f[kFieldImage];
    pItem->overlay = f[kFieldOverlay];
    pItem->check = f[kFieldCheck];
    pItem->colour = f[kFieldColour];
    pItem->background = pRow->background;
    pItem->extraHeight = pRow->extraHeight;
    pItem->indent = pRow->indent;
    pItem->state = pRow->state;
    pItem->data = pRow->data;
    if (pRow->background >= 0)
        nMask |= ODLVIF_BACKGROUND;
    if (pRow->extraHeight != 0)
        nMask |= ODLVIF_EXTRAHEIGHT;
    if (pRow->indent >= 0)
        nMask |= ODLVIF_INDENT;
    if (bWantText && nMax >= 0)
        nMask |= ODLVIF_TEXT;
    else if (bWantText && pItem->cchTextMax > 0)
        pItem->pszText[0] = 0;
    if (f[kFieldImage] >= 0)
        nMask |= ODLVIF_IMAGE;
    if (f[kFieldOverlay] >= 0)
        nMask |= ODLVIF_OVERLAY;
    if (f[kFieldCheck] >= 0)
        nMask |= ODLVIF_CHECK;
    if (f[kFieldColour] >= 0)
        nMask |= ODLVIF_COLOR;
    pItem->mask = nMask;
    return TRUE;
}

BOOL CODListCtrl::SetItem(ODLVITEM* pItem)
{
    if (IsVirtual() || !pItem || pItem->iSubItem < 0 || pItem->iSubItem >= (int)m_columns.size())
        return FALSE;
    CODListRow* pRow = StoredRow(pItem->iItem);
    if (!pRow)
        return FALSE;
    int f[4] = {-1, -1, -1, -1};
    char szText[256] = "";
    int nMax = sizeof(szText);
    pRow->cells.GetCell(pItem->iSubItem, &f[0], &f[1], &f[2], &f[3], szText, &nMax);
    BOOL bHasText = nMax >= 0;
    UINT nMask = pItem->mask;
    if (nMask & ODLVIF_TEXT) {
        bHasText = pItem->pszText != nullptr;
        if (bHasText)
            lstrcpynA(szText, pItem->pszText, 256);  // cut to 255 bytes
    }
    if (nMask & ODLVIF_COLOR)
        f[kFieldColour] = pItem->colour;
    if (nMask & ODLVIF_IMAGE)
        f[kFieldImage] = pItem->image;
    if (nMask & ODLVIF_CHECK)
        f[kFieldCheck] = pItem->check;
    if (nMask & ODLVIF_OVERLAY)
        f[kFieldOverlay] = pItem->overlay;
    if (!pRow->cells.SetCell(pItem->iSubItem, f[0], f[1], f[2], f[3], bHasText ? szText : nullptr))
        return FALSE;
    if (nMask & ODLVIF_BACKGROUND)
        pRow->background = pItem->background;
    if (nMask & ODLVIF_EXTRAHEIGHT)
        pRow->extraHeight = pItem->extraHeight;
    if (nMask & ODLVIF_INDENT)
        pRow->indent = pItem->indent;
    if (nMask & ODLVIF_STATE) {
        const UINT nKeep = ODLVIS_FOCUSED | ODLVIS_SELECTED | ODLVIS_CHILDREN | ODLVIS_EXPANDED;
        pRow->state = (pRow->state & nKeep) | (pItem->state & ~nKeep);
    }
    if (nMask & ODLVIF_DATA)
        pRow->data = pItem->data;
    RepaintRow(pItem->iItem);
    return TRUE;
}

int CODListCtrl::GetItemText(int nItem, int nCol, LPSTR pszText, int nMax)
{
    ODLVITEM item;
    item.mask = ODLVIF_TEXT;
    item.iItem = nItem;
    item.iSubItem = nCol;
    item.pszText = pszText;
    item.cchTextMax = nMax;
    if (!pszText || nMax < 1 || !GetItem(&item))
        return 0;
    if (!(item.mask & ODLVIF_TEXT))
        pszText[0] = 0;
    return (int)strlen(pszText);
}

CString CODListCtrl::GetItemText(int nItem, int nCol)
{
    char szText[256] = "";
    GetItemText(nItem, nCol, szText, sizeof(szText));
    return szText;
}

BOOL CODListCtrl::WriteCellField(int nItem, int nCol, int nField, int nValue, LPCSTR pszText, BOOL bText)
{
    ODLVITEM item;
    item.iItem = nItem;
    item.iSubItem = nCol;
    if (bText) {
        item.mask = ODLVIF_TEXT;
        item.pszText = const_cast<LPSTR>(pszText);
    } else if (nField == kFieldImage) {
        item.mask = ODLVIF_IMAGE;
        item.image = nValue;
    } else {
        item.mask = ODLVIF_CHECK;
        item.check = nValue;
    }
    return SetItem(&item);
}

BOOL CODListCtrl::SetItemText(int nItem, int nCol, LPCSTR pszText)
{
    return WriteCellField(nItem, nCol, 0, 0, pszText, TRUE);
}

int CODListCtrl::GetItemImage(int nItem, int nCol)
{
    ODLVITEM item;
    item.iItem = nItem;
    item.iSubItem = nCol;
    return GetItem(&item) ? item.image : -1;
}

BOOL CODListCtrl::SetItemImage(int nItem, int nCol, int nImage)
{
    return WriteCellField(nItem, nCol, kFieldImage, nImage, nullptr, FALSE);
}

int CODListCtrl::GetItemCheck(int nItem, int nCol)
{
    ODLVITEM item;
    item.iItem = nItem;
    item.iSubItem = nCol;
    return GetItem(&item) ? item.check : -1;
}

BOOL CODListCtrl::SetItemCheck(int nItem, int nCol, int nCheck)
{
    return WriteCellField(nItem, nCol, kFieldCheck, nCheck, nullptr, FALSE);
}

DWORD_PTR CODListCtrl::GetItemData(int nItem)
{
    CODListRow* pRow = GetRowRecord(nItem, -1, ODLVIF_DATA);
    return pRow ? pRow->data : 0;
}

BOOL CODListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    CODListRow* pRow = IsVirtual() ? nullptr : StoredRow(nItem);
    if (!pRow)
        return FALSE;
    pRow->data = dwData;
    return TRUE;
}

UINT CODListCtrl::GetItemState(int nPos, UINT nMask)
{
    CODListRow* pRow = GetRowRecord(nPos == -1 ? -1 : DisplayToData(nPos), -1, ODLVIF_STATE);
    return pRow ? (pRow->state & nMask) : 0;
}

BOOL CODListCtrl::SetItemState(int nPos, UINT nState, UINT nMask)
{
    int nItem = nPos == -1 ? -1 : DisplayToData(nPos);
    CODListRow* pRow = GetRowRecord(nItem, -1, ODLVIF_STATE);
    if (!pRow || (nItem != -1 && nItem < 0))
        return FALSE;
    pRow->state = (pRow->state & ~nMask) | (nState & nMask);
    RepaintRow(nItem);
    return TRUE;
}

UINT CODListCtrl::GetItemStateByData(int nItem)
{
    CODListRow* pRow = GetRowRecord(nItem, -1, ODLVIF_STATE);
    return pRow ? pRow->state : 0;
}

void CODListCtrl::TrackSelection(int nItem, UINT nState, UINT nMask)
{
    if (!(nMask & ODLVIS_SELECTED) || nItem < 0)
        return;
    auto it = std::find(m_selected.begin(), m_selected.end(), nItem);
    if (nState & ODLVIS_SELECTED) {
        if (it == m_selected.end())
            m_selected.push_back(nItem);
    } else if (it != m_selected.end()) {
        m_selected.erase(it);
    }
}

BOOL CODListCtrl::SetItemStateByData(int nItem, UINT nState, UINT nMask)
{
    if (nItem < -1 || nItem >= GetItemCount())
        return FALSE;
    TrackSelection(nItem, nState, nMask);
    return SetItemState(nItem == -1 ? -1 : DataToDisplay(nItem), nState, nMask);
}

void CODListCtrl::RepaintRow(int)
{
    // Painting the list area is the painter's; a changed row repaints the list for now.
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

int CODListCtrl::InsertItem(const ODLVITEM* pItem)
{
    if (IsVirtual() || (m_dwStyle & ODLVS_TREEONLY) || !pItem)
        return -2;
    int nItem = std::clamp(pItem->iItem, 0, (int)m_rows.size());
    CODListRow* pRow = new CODListRow;
    pRow->cells.Init((int)m_columns.size());
    m_rows.insert(m_rows.begin() + nItem, pRow);
    // Storage indexes at or after the new row move on by one, wherever they are referred to.
    for (int& n : m_display)
        if (n >= nItem)
            ++n;
    m_display.push_back(nItem);
    for (int& n : m_selected)
        if (n >= nItem)
            ++n;
    m_bReverseStale = TRUE;
    ODLVITEM item = *pItem;
    item.iItem = nItem;
    if (item.iSubItem >= 0 && item.iSubItem < (int)m_columns.size())
        SetItem(&item);
    return nItem;
}

int CODListCtrl::InsertItem(LPCSTR pszText, int nImage, int nCheck, int nColour)
{
    ODLVITEM item;
    item.mask = ODLVIF_TEXT | ODLVIF_IMAGE | ODLVIF_CHECK | ODLVIF_COLOR;
    item.iItem = GetItemCount();
    item.iSubItem = 0;
    item.pszText = const_cast<LPSTR>(pszText);
    item.image = nImage;
    item.check = nCheck;
    item.colour = nColour;
    return InsertItem(&item);
}

BOOL CODListCtrl::DeleteItem(int nItem)
{
    if (IsVirtual() || nItem < 0 || nItem >= (int)m_rows.size())
        return FALSE;
    NMODLISTCTRL nm = {};
    nm.item = nItem;
    nm.subItem = -1;
    nm.value2 = (INT_PTR)m_rows[nItem]->data;
    SendNotify(&nm, ODLVN_DELETEITEM);
    int nPos = DataToDisplay(nItem);
    delete m_rows[nItem];
    m_rows.erase(m_rows.begin() + nItem);
    if (nPos >= 0)
        m_display.erase(m_display.begin() + nPos);
    for (int& n : m_display)
        if (n > nItem)
            --n;
    m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), nItem), m_selected.end());
    for (int& n : m_selected)
        if (n > nItem)
            --n;
    if (m_nFocusItem >= (int)m_rows.size() || (nPos >= 0 && m_nFocusItem == nPos))
        m_nFocusItem = m_rows.empty() ? -1 : std::min(m_nFocusItem, (int)m_rows.size() - 1);
    m_bReverseStale = TRUE;
    RecalcLayout();
    return TRUE;
}

BOOL CODListCtrl::DeleteAllItems()
{
    if (IsVirtual())
        return FALSE;
    while (!m_rows.empty())
        DeleteItem((int)m_rows.size() - 1);
    m_nFocusItem = -1;
    m_nAnchor = -1;
    return TRUE;
}

BOOL CODListCtrl::SetItemCount(int nCount)
{
    if (!IsVirtual() || nCount < 0)
        return FALSE;
    m_nVirtualCount = nCount;
    if (m_nFocusItem >= nCount)
        m_nFocusItem = nCount - 1;
    m_selected.erase(std::remove_if(m_selected.begin(), m_selected.end(), [nCount](int n) { return n >= nCount; }),
                     m_selected.end());
    for (CacheEntry& entry : m_cache)
        if (entry.nKey >= nCount)
            entry.nKey = -2;
    RecalcLayout();
    return TRUE;
}

// Display order.

void CODListCtrl::RebuildReverse()
{
    m_reverse.clear();
    for (int i = 0; i < (int)m_display.size(); ++i)
        m_reverse[m_display[i]] = i;
    m_bReverseStale = FALSE;
}

int CODListCtrl::DataToDisplay(int nItem)
{
    if (IsVirtual())
        return (nItem >= 0 && nItem < m_nVirtualCount) ? nItem : -1;
    if (m_bReverseStale)
        RebuildReverse();
    auto it = m_reverse.find(nItem);
    return it == m_reverse.end() ? -1 : it->second;
}

int CODListCtrl::DisplayToData(int nPos) const
{
    if (IsVirtual())
        return (nPos >= 0 && nPos < m_nVirtualCount) ? nPos : -2;
    return (nPos >= 0 && nPos < (int)m_display.size()) ? m_display[nPos] : -2;
}

BOOL CODListCtrl::MoveItemUp(int nPos)
{
    if (IsVirtual() || nPos <= 0 || nPos >= (int)m_display.size())
        return FALSE;
    std::swap(m_display[nPos], m_display[nPos - 1]);
    if (m_nFocusItem == nPos)
        m_nFocusItem = nPos - 1;
    m_bReverseStale = TRUE;
    RepaintRow(-1);
    return TRUE;
}

BOOL CODListCtrl::MoveItemDown(int nPos)
{
    if (IsVirtual() || nPos < 0 || nPos + 1 >= (int)m_display.size())
        return FALSE;
    std::swap(m_display[nPos], m_display[nPos + 1]);
    if (m_nFocusItem == nPos)
        m_nFocusItem = nPos + 1;
    m_bReverseStale = TRUE;
    RepaintRow(-1);
    return TRUE;
}

BOOL CODListCtrl::SetDisplayOrder(const int* pOrder, int nCount)
{
    if (IsVirtual() || !pOrder || nCount != (int)m_rows.size())
        return FALSE;
    // Every data index exactly once.
    std::vector<char> seen(nCount, 0);
    for (int i = 0; i < nCount; ++i) {
        if (pOrder[i] < 0 || pOrder[i] >= nCount || seen[pOrder[i]]) {
            theLog.WriteLine("[CODListCtrl::SetDisplayOrder] not an order of the rows");
            return FALSE;
        }
        seen[pOrder[i]] = 1;
    }
    m_display.assign(pOrder, pOrder + nCount);
    m_bReverseStale = TRUE;
    RepaintRow(-1);
    return TRUE;
}

// Selection and focus.

int CODListCtrl::GetNextSelected(int nAfter)
{
    int nCount = GetItemCount();
    for (int nPos = std::max(nAfter + 1, 0); nPos < nCount; ++nPos)
        if (GetItemState(nPos, ODLVIS_SELECTED))
            return nPos;
    return -2;
}

int CODListCtrl::GetSelectedItems(int* pItems, int nMax)
{
    int n = 0;
    for (int nPos = GetNextSelected(-1); nPos >= 0 && n < nMax; nPos = GetNextSelected(nPos))
        if (pItems)
            pItems[n++] = nPos;
    return n;
}

void CODListCtrl::SelectItem(int nFrom, int nTo, BOOL bSelect, BOOL bKeepOthers, BOOL bToggle, BOOL bNotify)
{
    int nCount = GetItemCount();
    if (nFrom < 0 || nFrom >= nCount)
        return;
    nTo = std::clamp(nTo, 0, nCount - 1);
    int nLo = std::min(nFrom, nTo), nHi = std::max(nFrom, nTo);
    auto change = [&](int nPos, UINT nState) {
        int nItem = DisplayToData(nPos);
        if ((GetItemStateByData(nItem) & ODLVIS_SELECTED) == nState)
            return;
        NMODLISTCTRL nm = {};
        nm.item = nItem;
        nm.subItem = -1;
        nm.value1 = nState;
        if (bNotify && SendNotify(&nm, ODLVN_SELCHANGING))
            return;
        SetItemStateByData(nItem, nState, ODLVIS_SELECTED);
        if (bNotify)
            SendNotify(&nm, ODLVN_SELCHANGED);
    };
    if ((m_dwStyle & ODLVS_SINGLESEL) || !bKeepOthers) {
        for (int nPos = 0; nPos < nCount; ++nPos)
            if (((m_dwStyle & ODLVS_SINGLESEL) || nPos < nLo || nPos > nHi))
                change(nPos, 0);
    }
    if (m_dwStyle & ODLVS_SINGLESEL)
        nLo = nHi = nFrom;
    for (int nPos = nLo; nPos <= nHi; ++nPos) {
        UINT nOld = GetItemState(nPos, ODLVIS_SELECTED);
        change(nPos, bToggle ? (nOld ^ ODLVIS_SELECTED) : (bSelect ? ODLVIS_SELECTED : 0));
    }
    if (m_nFocusItem >= 0 && m_nFocusItem < nCount)
        SetItemState(m_nFocusItem, 0, ODLVIS_FOCUSED);
    m_nFocusItem = nFrom;
    SetItemState(nFrom, ODLVIS_FOCUSED, ODLVIS_FOCUSED);
}

void CODListCtrl::InvertSelection()
{
    int nCount = GetItemCount();
    for (int nPos = 0; nPos < nCount; ++nPos) {
        int nItem = DisplayToData(nPos);
        SetItemStateByData(nItem, GetItemStateByData(nItem) ^ ODLVIS_SELECTED, ODLVIS_SELECTED);
    }
}

void CODListCtrl::SelectAll()
{
    DeselectAll();
    InvertSelection();
}

void CODListCtrl::DeselectAll()
{
    std::vector<int> listed = m_selected;
    for (int nItem : listed) {
        if (CODListRow* pRow = GetRowRecord(nItem, -1, ODLVIF_STATE))
            pRow->state &= ~ODLVIS_SELECTED;
        RepaintRow(nItem);
    }
    m_selected.clear();
}

void CODListCtrl::SelectItems(const int* pPositions, int nCount)
{
    for (int i = 0; pPositions && i < nCount; ++i) {
        int nItem = DisplayToData(pPositions[i]);
        if (nItem >= 0)
            SetItemStateByData(nItem, ODLVIS_SELECTED, ODLVIS_SELECTED);
    }
}

int CODListCtrl::FindAndSelect(LPCSTR pszPattern, int nCol, BOOL bKeep)
{
    if (!pszPattern || nCol < 0 || nCol >= (int)m_columns.size())
        return 0;
    if (!bKeep)
        DeselectAll();
    int nFound = 0;
    for (int nItem = 0; nItem < GetItemCount(); ++nItem) {
        if (WildcardMatch(GetItemText(nItem, nCol), pszPattern)) {
            SetItemStateByData(nItem, ODLVIS_SELECTED, ODLVIS_SELECTED);
            ++nFound;
        }
    }
    return nFound;
}

int CODListCtrl::SelectByData(int, INT_PTR nValue, BOOL bKeep)
{
    if (!bKeep)
        DeselectAll();
    int nFound = 0;
    for (int nItem = 0; nItem < GetItemCount(); ++nItem) {
        if ((INT_PTR)GetItemData(nItem) <= nValue) {
            SetItemStateByData(nItem, ODLVIS_SELECTED, ODLVIS_SELECTED);
            ++nFound;
        }
    }
    return nFound;
}

int CODListCtrl::GetFocusItem(int* pnCol) const
{
    if (pnCol)
        *pnCol = m_nFocusCol;
    return m_nFocusItem;
}

BOOL CODListCtrl::SetFocusItem(int nPos, int nCol)
{
    if (nPos < -1 || nPos >= GetItemCount() || nCol < -1 || nCol >= (int)m_columns.size())
        return FALSE;
    if (nCol >= 0 && (m_columns[nCol].flags & ODLVCF_NOFOCUS))
        return FALSE;
    if (m_nFocusItem >= 0 && m_nFocusItem < GetItemCount())
        SetItemState(m_nFocusItem, 0, ODLVIS_FOCUSED);
    m_nFocusItem = nPos;
    if (nPos >= 0)
        SetItemState(nPos, ODLVIS_FOCUSED, ODLVIS_FOCUSED);
    if (m_dwStyle & ODLVS_CELLFOCUS)
        m_nFocusCol = nCol;
    return TRUE;
}

int CODListCtrl::FindItem(const ODLVFINDINFO* pFind, int nCol, int nStart)
{
    if (IsVirtual())
        return 0;
    int nCount = (int)m_rows.size();
    if (!pFind || nCount == 0 || nCol < 0 || nCol >= (int)m_columns.size())
        return -2;
    BOOL bBack = (pFind->flags & 0x200) != 0;
    BOOL bWrap = (pFind->flags & 0x100) != 0;
    int nStep = bBack ? -1 : 1;
    int nItem = nStart;
    for (int nVisited = 0; nVisited < nCount; ++nVisited) {
        nItem += nStep;
        if (nItem < 0 || nItem >= nCount) {
            if (!bWrap)
                return -2;
            nItem = bBack ? nCount - 1 : 0;
        }
        if (bWrap && nItem == nStart && nVisited > 0)
            break;
        ODLVITEM item;
        char szText[256] = "";
        item.mask = ODLVIF_TEXT;
        item.iItem = nItem;
        item.iSubItem = nCol;
        item.pszText = szText;
        item.cchTextMax = sizeof(szText);
        GetItem(&item);
        BOOL bMatch = TRUE;
        if (pFind->flags & 0x03) {
            LPCSTR pszFind = pFind->pszText ? pFind->pszText : "";
            if (pFind->flags & 0x02)
                bMatch = strncmp(szText, pszFind, strlen(pszFind)) == 0;
            else
                bMatch = strcmp(szText, pszFind) == 0;
        }
        if ((pFind->flags & 0x04) && item.image != pFind->image)
            bMatch = FALSE;
        if ((pFind->flags & 0x08) && item.check != pFind->check)
            bMatch = FALSE;
        if ((pFind->flags & 0x10) && item.data != pFind->data)
            bMatch = FALSE;
        if (bMatch)
            return nItem;
    }
    return -2;
}

// Sorting.

int CODListCtrl::CompareItems(int nRowA, int nCol, int nRowB)
{
    if (m_pfnCompare)
        return m_pfnCompare(nRowA, nRowB, nCol, m_lParamCompare);
    ODLVITEM a, b;
    char szA[256] = "", szB[256] = "";
    a.mask = b.mask = ODLVIF_TEXT;
    a.iItem = nRowA;
    b.iItem = nRowB;
    a.iSubItem = b.iSubItem = nCol;
    a.pszText = szA;
    b.pszText = szB;
    a.cchTextMax = b.cchTextMax = sizeof(szA);
    GetItem(&a);
    GetItem(&b);
    if (!(a.mask & ODLVIF_TEXT))
        a.pszText = nullptr;
    if (!(b.mask & ODLVIF_TEXT))
        b.pszText = nullptr;
    return CompareItemRecords(&a, &b);
}

int CODListCtrl::CompareItemRecords(const ODLVITEM* pA, const ODLVITEM* pB)
{
    LPCSTR pszA = (pA->pszText && pA->pszText[0]) ? pA->pszText : nullptr;
    LPCSTR pszB = (pB->pszText && pB->pszText[0]) ? pB->pszText : nullptr;
    int n;
    if (pszA || pszB)
        n = strcmp(pszA ? pszA : "", pszB ? pszB : "");  // byte-wise, as unsigned bytes: multibyte order
    else if (pA->check >= 0 || pB->check >= 0)
        n = pA->check - pB->check;
    else
        n = pA->image - pB->image;
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

void CODListCtrl::QuickSort(int nCol, int nLo, int nHi, BOOL bAscending)
{
    while (nLo < nHi) {
        int nPivot = m_display[(nLo + nHi) / 2];
        int nLeft = nLo, nRight = nHi;
        while (nLeft <= nRight) {
            if (bAscending) {
                while (CompareItems(m_display[nLeft], nCol, nPivot) < 0)
                    ++nLeft;
                while (CompareItems(m_display[nRight], nCol, nPivot) > 0)
                    --nRight;
            } else {
                while (CompareItems(m_display[nLeft], nCol, nPivot) > 0)
                    ++nLeft;
                while (CompareItems(m_display[nRight], nCol, nPivot) < 0)
                    --nRight;
            }
            if (nLeft <= nRight) {
                if (nLeft != nRight)
                    std::swap(m_display[nLeft], m_display[nRight]);
                ++nLeft;
                --nRight;
            }
        }
        // Recurse on the smaller part, loop on the larger: the depth stays logarithmic.
        if (nRight - nLo < nHi - nLeft) {
            if (nLo < nRight)
                QuickSort(nCol, nLo, nRight, bAscending);
            nLo = nLeft;
        } else {
            if (nLeft < nHi)
                QuickSort(nCol, nLeft, nHi, bAscending);
            nHi = nRight;
        }
    }
}

BOOL CODListCtrl::SortItems(int nCol, BOOL bAscending)
{
    if (IsVirtual() || !IsColumnShown(nCol))
        return FALSE;
    m_header.SetSortColumn(HeaderIndexOf(nCol), bAscending);
    int nFocusData = DisplayToData(m_nFocusItem);
    if (m_display.size() > 1)
        QuickSort(nCol, 0, (int)m_display.size() - 1, bAscending);
    m_bReverseStale = TRUE;
    if (nFocusData >= 0)
        m_nFocusItem = DataToDisplay(nFocusData);
    RepaintRow(-1);
    return TRUE;
}

// Export.

CString CODListCtrl::FormatRowText(int nItem)
{
    CString strLine;
    int nShown = GetShownColumnCount();
    CODListRow* pRow = GetRowRecord(nItem, -1, ODLVIF_INDENT | ODLVIF_STATE);
    for (int nPos = 0; nPos < nShown; ++nPos) {
        int nCol = DisplayToModel(nPos);
        if (nPos == 0 && (m_dwStyle & (ODLVS_TREE | ODLVS_TREEONLY)) && pRow && pRow->indent >= 0) {
            for (int i = 1; i < pRow->indent; ++i)
                strLine += s_strExportIndent;
            strLine += (pRow->state & ODLVIS_CHILDREN) ? '-' : ' ';
        }
        ODLVITEM item;
        char szText[256] = "";
        item.mask = ODLVIF_TEXT;
        item.iItem = nItem;
        item.iSubItem = nCol;
        item.pszText = szText;
        item.cchTextMax = sizeof(szText);
        if (GetItem(&item)) {
            if (item.mask & ODLVIF_TEXT) {
                CString strText = szText;
                strText.Replace(s_chExportSeparator, ' ');
                strLine += strText;
            } else if (item.image >= 0) {
                strLine.AppendFormat("%d", item.image);
            } else if (item.check >= 0) {
                strLine.AppendFormat("%d", item.check);
            }
        }
        strLine += (nPos + 1 < nShown) ? s_chExportSeparator : '\n';
    }
    return strLine;
}

BOOL CODListCtrl::CopyToClipboard()
{
    std::vector<std::pair<int, int>> rows;  // display position, data index
    for (int nItem : m_selected)
        rows.push_back({DataToDisplay(nItem), nItem});
    std::sort(rows.begin(), rows.end());
    CString strAll;
    for (const auto& row : rows)
        strAll += FormatRowText(row.second);
    if (!::OpenClipboard(GetSafeHwnd()))
        return FALSE;
    ::EmptyClipboard();
    BOOL bDone = FALSE;
    if (!rows.empty()) {
        HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE, strAll.GetLength() + 1);
        if (char* p = hMem ? (char*)GlobalLock(hMem) : nullptr) {
            memcpy(p, (LPCSTR)strAll, strAll.GetLength() + 1);
            GlobalUnlock(hMem);
            bDone = ::SetClipboardData(CF_TEXT, hMem) != nullptr;
            if (!bDone)
                GlobalFree(hMem);
        }
    }
    ::CloseClipboard();
    return bDone;
}

// Fonts, images and sizes.

LRESULT CODListCtrl::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    HFONT hFont = (HFONT)wParam;
    if (!hFont || !GetObjectA(hFont, sizeof(m_logFont), &m_logFont))
        return 0;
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
    m_nRowHeight = tm.tmHeight + tm.tmExternalLeading + 2 + ((m_dwStyle & ODLVS_HGRID) ? 1 : 0);
    if (m_hImages)
        m_nRowHeight = std::max<int>(m_nRowHeight, m_sizeImage.cy + 1);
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
    m_hImages = pFirst ? pFirst->GetSafeHandle() : nullptr;
    m_hImages2 = pSecond ? pSecond->GetSafeHandle() : nullptr;
    if (m_header.GetSafeHwnd())
        m_header.SendMessage(HDM_SETIMAGELIST, 0, (LPARAM)m_hImages);
    int cx = 0, cy = 0;
    m_sizeImage = (m_hImages && ImageList_GetIconSize(m_hImages, &cx, &cy)) ? CSize(cx, cy) : CSize(0, 0);
    m_sizeImage2 = (m_hImages2 && ImageList_GetIconSize(m_hImages2, &cx, &cy)) ? CSize(cx, cy) : CSize(0, 0);
    m_nRowHeight = std::max<int>(m_nRowHeight, std::max(m_sizeImage.cy, m_sizeImage2.cy) + 1);
    RecalcLayout();
    return TRUE;
}

int CODListCtrl::GetStringWidth(LPCSTR pszText) const
{
    if (!pszText)
        return 0;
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
    return tm.tmAveCharWidth * nCount;
}

void CODListCtrl::SetTreeLines(BOOL bOn)
{
    bOn = bOn != FALSE;
    if (bOn == m_bTreeLines)
        return;
    m_bTreeLines = bOn;
    if (GetSafeHwnd() && IsWindowVisible())
        Invalidate(TRUE);
}

int CODListCtrl::GetCellContentWidth(int nItem, int nCol, BOOL bIndent)
{
    ODLVITEM item;
    char szText[256] = "";
    item.mask = ODLVIF_TEXT;
    item.iItem = nItem;
    item.iSubItem = nCol;
    item.pszText = szText;
    item.cchTextMax = sizeof(szText);
    if (!GetItem(&item))
        return 0;
    int nWidth = m_nCellMargin;
    if (item.mask & ODLVIF_IMAGE)
        nWidth += m_sizeImage.cx + m_nCellMargin;
    if (item.mask & ODLVIF_CHECK)
        nWidth += GetCheckWidth() + m_nCellMargin;
    if (item.mask & ODLVIF_TEXT) {
        HDC hdc = ::GetDC(nullptr);
        CFont& font = ((item.state & ODLVIS_BOLD) && m_fontBold.GetSafeHandle()) ? m_fontBold : m_font;
        HGDIOBJ hOld = SelectObject(hdc, font.GetSafeHandle());
        SIZE size = {};
        GetTextExtentPoint32A(hdc, szText, (int)strlen(szText), &size);
        SelectObject(hdc, hOld);
        ::ReleaseDC(nullptr, hdc);
        nWidth += m_nCellMargin + size.cx;
    }
    if (bIndent && ModelToDisplay(nCol) == 0 && item.indent >= 0)
        nWidth += item.indent * m_nRowHeight;
    return nWidth;
}

void CODListCtrl::AutoSizeColumn(int nHeaderItem)
{
    if (m_rows.empty() || IsVirtual() || !m_header.GetSafeHwnd())
        return;
    HDITEMA item = {HDI_LPARAM};
    if (!m_header.GetItem(nHeaderItem, &item))
        return;
    int nCol = (int)item.lParam;
    int nWidest = 0;
    for (int nItem = 0; nItem < (int)m_rows.size(); ++nItem)
        nWidest = std::max(nWidest, GetCellContentWidth(nItem, nCol, TRUE));
    HDITEMA set = {HDI_WIDTH};
    set.cxy = nWidest;
    m_header.SetItem(nHeaderItem, &set);
    // The column record follows the header.
    m_nTotalWidth += nWidest - m_columns[nCol].width;
    m_columns[nCol].width = nWidest;
}

// Geometry.

int CODListCtrl::RowHeightAt(int nPos)
{
    int nHeight = m_nRowHeight;
    if (m_bRowExtraHeight) {
        if (CODListRow* pRow = GetRowRecord(DisplayToData(nPos), -1, ODLVIF_EXTRAHEIGHT))
            nHeight += pRow->extraHeight;
    }
    return nHeight;
}

void CODListCtrl::SetTopIndex(int nPos)
{
    m_nTopIndex = std::clamp(nPos, 0, std::max(GetItemCount() - 1, 0));
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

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
    // Move the top down until the row ends inside the rows area.
    for (;;) {
        int y = m_rcRows.top;
        for (int i = m_nTopIndex; i <= nPos; ++i)
            y += RowHeightAt(i);
        if (y <= m_rcRows.bottom || m_nTopIndex >= nPos)
            break;
        ++m_nTopIndex;
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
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

BOOL CODListCtrl::ItemRect(int nItem, int nCol, int nPart, CRect* pRect, BOOL bFromFirstRow)
{
    if (!pRect)
        return FALSE;
    int nColPos = nCol < 0 ? -1 : ModelToDisplay(nCol);
    if (nCol >= 0 && nColPos >= GetShownColumnCount())
        return FALSE;
    if (nPart == 4)
        nColPos = 0;
    if (nColPos == -1 && nPart != 0)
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
            for (int i = nTop; i < nPos; ++i)
                y += RowHeightAt(i);
        } else {
            if (!bFromFirstRow)
                return FALSE;
        }
        if (bFromFirstRow) {
            // Counted from the first row, then placed relative to the rows in view.
            y = m_rcRows.top;
            for (int i = 0; i < nPos; ++i)
                y += RowHeightAt(i);
            for (int i = 0; i < m_nTopIndex; ++i)
                y -= RowHeightAt(i);
        } else if (y >= m_rcRows.bottom) {
            return FALSE;
        }
        rc = CRect(m_rcRows.left, y, m_rcRows.right, y + m_nRowHeight);
    }
    rc.OffsetRect(-m_nScrollX, 0);
    if (nColPos == -1) {
        *pRect = rc;
        return TRUE;
    }
    int nLeft = rc.left;
    for (int i = 0; i < nColPos; ++i) {
        HDITEMA item = {HDI_WIDTH};
        m_header.GetItem(m_header.OrderToIndex(i), &item);
        nLeft += item.cxy;
    }
    int nModel = DisplayToModel(nColPos);
    HDITEMA item = {HDI_WIDTH};
    m_header.GetItem(m_header.OrderToIndex(nColPos), &item);
    int nRight = nPart == 4 ? rc.left + m_nTotalWidth : nLeft + item.cxy;
    rc.left = nLeft;
    rc.right = nRight;
    ODLVITEM cell;
    cell.iItem = nItem;
    cell.iSubItem = nModel;
    if (!GetItem(&cell))
        return FALSE;
    if (nPart >= 1 && nPart <= 4 && nColPos == 0 && cell.indent >= 0) {
        rc.left += cell.indent * m_nRowHeight;
        if (rc.left > rc.right)
            return FALSE;
    }
    BOOL bImage = (cell.mask & ODLVIF_IMAGE) != 0;
    BOOL bCheck = (cell.mask & ODLVIF_CHECK) != 0;
    switch (nPart) {
    case 0:
        break;
    case 1:
        if (!bImage)
            return FALSE;
        rc.left += m_nCellMargin;
        rc.right = rc.left + m_sizeImage.cx;
        if (rc.right > nRight - m_nCellMargin)
            return FALSE;
        break;
    case 2:
        if (!bCheck)
            return FALSE;
        rc.left += m_nCellMargin + (bImage ? m_sizeImage.cx + m_nCellMargin : 0);
        rc.right = rc.left + GetCheckWidth();
        if (rc.right > nRight - m_nCellMargin)
            return FALSE;
        break;
    case 3:
    case 4:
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
        if (!GetItemRect(nItem, nCol, 0, &rc) || !rc.PtInRect(point))
            continue;
        if (pnCol)
            *pnCol = nCol;
        if (pnPart) {
            *pnPart = 0;
            for (int nPart = 1; nPart <= 3; ++nPart) {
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

// Colours.

void CODListCtrl::LoadThemeSettings()
{
    static const char* const s_apszKeys[ODLC_COUNT - 1] = {
        "ColorBackground", "ColorBkSelected", "ColorBkSelectedNoFocus", "ColorText", "ColorTextSelected",
        "ColorTextSelectedNoFocus", "ColorGrid", "Color3DFace", "Color3DLight", "Color3DShadow", "Color3DHilight",
        "Color3DDarkShadow"};
    for (int i = 0; i < ODLC_COUNT - 1; ++i)
        s_colors[i] = ODCtrlGetThemeColor("ODListCtrl", s_apszKeys[i], s_colors[i]);
}

void CODListCtrl::ResetThemeColors()
{
    for (int i = 0; i < ODLC_COUNT; ++i) {
        m_crRoles[i] = s_colors[i];
        m_bRoleSet[i] = FALSE;
    }
}

COLORREF CODListCtrl::SetRoleColor(int nRole, COLORREF color)
{
    if (nRole < 0 || nRole >= ODLC_COUNT)
        return CLR_NONE;
    COLORREF old = m_crRoles[nRole];
    m_crRoles[nRole] = color;
    m_bRoleSet[nRole] = TRUE;
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return old;
}

// Painting.

BOOL CODListCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CODListCtrl::OnPaint()
{
    CPaintDC paint(this);
    if (!IsWindowVisible() || IsIconic())
        return;
    CRect rcUpdate = paint.m_ps.rcPaint;
    CRect rcHeader(0, 0, 0, 0);
    if (m_header.GetSafeHwnd() && m_header.IsWindowVisible()) {
        m_header.GetWindowRect(&rcHeader);
        ScreenToClient(&rcHeader);
        paint.ExcludeClipRect(&rcHeader);
    }
    if (rcUpdate.IsRectEmpty())
        return;
    // One off-screen bitmap of the update rectangle, one copy to the screen.
    CDC mem;
    CBitmap bitmap;
    if (!mem.CreateCompatibleDC(&paint) || !bitmap.CreateCompatibleBitmap(&paint, rcUpdate.Width(), rcUpdate.Height())) {
        DrawList(&paint);
        return;
    }
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.SetViewportOrg(-rcUpdate.left, -rcUpdate.top);
    DrawList(&mem);
    mem.SetViewportOrg(0, 0);
    paint.BitBlt(rcUpdate.left, rcUpdate.top, rcUpdate.Width(), rcUpdate.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
}

void CODListCtrl::DrawBackground(CDC* pDC, const CRect& rc, COLORREF color)
{
    pDC->FillSolidRect(&rc, color);
}

void CODListCtrl::DrawList(CDC* pDC)
{
    if (!pDC || !GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    BOOL bEnabled = IsWindowEnabled();
    COLORREF crBack = bEnabled ? m_crRoles[ODLC_BACKGROUND] : m_crRoles[ODLC_3DFACE];
    CRect rcArea(rcClient.left, m_rcTopRow.IsRectEmpty() ? m_rcRows.top : m_rcTopRow.top, rcClient.right,
                 rcClient.bottom);
    DrawBackground(pDC, rcArea, crBack);
    HGDIOBJ hOldFont = pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    if (!m_rcTopRow.IsRectEmpty()) {
        pDC->FillSolidRect(&m_rcTopRow, crBack);
        pDC->Draw3dRect(&m_rcTopRow, m_crRoles[ODLC_3DHILIGHT], m_crRoles[ODLC_3DDKSHADOW]);
        ODLVITEM row;
        row.iItem = -1;
        row.iSubItem = 0;
        if (!m_columns.empty() && GetItem(&row)) {
            CRect rcRow(m_rcTopRow.left - m_nScrollX, m_rcTopRow.top + GetSystemMetrics(SM_CYFIXEDFRAME),
                        m_rcTopRow.right, m_rcTopRow.top + GetSystemMetrics(SM_CYFIXEDFRAME) + m_nRowHeight);
            DrawItem(pDC, rcRow, -1, row, FALSE);
        }
    }
    int nCount = GetItemCount();
    if (nCount == 0) {
        if (!m_strEmptyText.IsEmpty()) {
            CRect rc(m_rcRows.left, m_rcRows.top + 2, m_rcRows.left + std::min<int>(m_nTotalWidth, rcClient.Width()),
                     m_rcRows.top + 2 + m_nRowHeight);
            pDC->SetTextColor(m_crRoles[ODLC_TEXT]);
            pDC->DrawText(m_strEmptyText, -1, &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
        }
        pDC->SelectObject(hOldFont);
        return;
    }
    CPen gridPen(m_nGridPenStyle, 1, m_crRoles[ODLC_GRID]);
    int y = m_rcRows.top;
    int nGridRight = m_rcRows.left - m_nScrollX + m_nTotalWidth;
    BOOL bFocus = ::GetFocus() == m_hWnd;
    for (int nPos = m_nTopIndex; nPos < nCount && y < rcClient.bottom; ++nPos) {
        int nItem = DisplayToData(nPos);
        ODLVITEM row;
        row.iItem = nItem;
        row.iSubItem = 0;
        if (m_columns.empty() || !GetItem(&row))
            break;
        int nHeight = m_nRowHeight + (m_bRowExtraHeight ? row.extraHeight : 0);
        CRect rcRow(m_rcRows.left - m_nScrollX, y, m_rcRows.right, y + m_nRowHeight);
        DrawItem(pDC, rcRow, nPos, row, (nPos & 1) != 0);
        if (m_dwStyle & ODLVS_HGRID) {
            CPen* pOld = pDC->SelectObject(&gridPen);
            pDC->MoveTo(rcRow.left, rcRow.bottom - 1);
            pDC->LineTo(nGridRight, rcRow.bottom - 1);
            pDC->SelectObject(pOld);
        }
        if (bFocus && nPos == m_nFocusItem && m_nFocusCol < 0) {
            CRect rcFocus(rcRow.left, rcRow.top, std::min<int>(nGridRight, rcRow.right), rcRow.bottom);
            if (m_dwStyle & (ODLVS_HGRID | ODLVS_VGRID))
                rcFocus.DeflateRect(1, 0, 1, 1);
            pDC->SetTextColor(m_crRoles[ODLC_TEXT]);
            pDC->SetBkColor(m_crRoles[ODLC_BACKGROUND]);
            pDC->DrawFocusRect(&rcFocus);
        }
        y += nHeight;
    }
    if ((m_dwStyle & ODLVS_HGRID) && (m_dwStyle & ODLVS_CUSTOMDRAW) && m_nRowHeight > 0) {
        CPen* pOld = pDC->SelectObject(&gridPen);
        for (int yLine = y + m_nRowHeight - 1; yLine < rcClient.bottom; yLine += m_nRowHeight) {
            pDC->MoveTo(m_rcRows.left - m_nScrollX, yLine);
            pDC->LineTo(nGridRight, yLine);
        }
        pDC->SelectObject(pOld);
    }
    if (m_dwStyle & ODLVS_VGRID) {
        CPen* pOld = pDC->SelectObject(&gridPen);
        int x = m_rcRows.left - m_nScrollX;
        for (int i = 0; i < GetShownColumnCount(); ++i) {
            HDITEMA item = {HDI_WIDTH};
            m_header.GetItem(m_header.OrderToIndex(i), &item);
            x += item.cxy;
            pDC->MoveTo(x - 1, m_rcRows.top);
            pDC->LineTo(x - 1, rcClient.bottom);
        }
        pDC->SelectObject(pOld);
    }
    pDC->SelectObject(hOldFont);
}

void CODListCtrl::DrawItem(CDC* pDC, const CRect& rcRow, int nPos, const ODLVITEM& row, BOOL)
{
    BOOL bFocus = ::GetFocus() == m_hWnd;
    BOOL bSelected = (row.state & ODLVIS_SELECTED) != 0;
    BOOL bShowSelected = bSelected && (bFocus || (m_dwStyle & ODLVS_SHOWSELALWAYS));
    COLORREF crBack = IsWindowEnabled() ? m_crRoles[ODLC_BACKGROUND] : m_crRoles[ODLC_3DFACE];
    if (row.background >= 0 && row.background < (int)m_colors.size())
        crBack = m_colors[row.background];
    if (bShowSelected)
        crBack = bFocus ? m_crRoles[ODLC_BKSELECTED] : m_crRoles[ODLC_BKSELECTEDNOFOCUS];
    pDC->FillSolidRect(&rcRow, crBack);
    CFont bold;
    CFont* pOldFont = nullptr;
    if (row.state & ODLVIS_BOLD) {
        LOGFONTA lf = m_logFont;
        lf.lfWeight = FW_BOLD;
        bold.CreateFontIndirect(&lf);
        pOldFont = pDC->SelectObject(&bold);
    }
    int x = rcRow.left;
    for (int i = 0; i < GetShownColumnCount(); ++i) {
        HDITEMA hdi = {HDI_WIDTH};
        m_header.GetItem(m_header.OrderToIndex(i), &hdi);
        int nCol = DisplayToModel(i);
        CRect rcCell(x, rcRow.top, x + hdi.cxy, rcRow.bottom);
        x += hdi.cxy;
        ODLVITEM cell;
        char szText[256] = "";
        cell.mask = ODLVIF_TEXT;
        cell.iItem = row.iItem;
        cell.iSubItem = nCol;
        cell.pszText = szText;
        cell.cchTextMax = sizeof(szText);
        if (!GetItem(&cell))
            continue;
        BOOL bCellFocused = nPos == m_nFocusItem && nCol == m_nFocusCol && (nPos == -1 || (m_dwStyle & ODLVS_CELLFOCUS));
        COLORREF crText = m_crRoles[ODLC_TEXT];
        BOOL bOwnColour = cell.colour >= 0 && cell.colour < (int)m_colors.size();
        if (bOwnColour)
            crText = m_colors[cell.colour];
        if (bShowSelected && !(bOwnColour && (m_dwStyle & ODLVS_KEEPCELLCOLOR)))
            crText = bFocus ? m_crRoles[ODLC_TEXTSELECTED] : m_crRoles[ODLC_TEXTSELECTEDNOFOCUS];
        if (bCellFocused) {
            pDC->FillSolidRect(&rcCell, m_crRoles[ODLC_BACKGROUND]);
            crText = m_crRoles[ODLC_TEXT];
        }
        if (i == 0 && row.indent >= 0) {
            CRect rcIndent(rcCell.left, rcCell.top, rcCell.left + row.indent * m_nRowHeight, rcCell.bottom);
            if (row.state & (ODLVIS_CHILDREN | ODLVIS_EXPANDED)) {
                CRect rcButton(rcIndent.right - m_nRowHeight, rcIndent.top, rcIndent.right, rcIndent.bottom);
                DrawTreeButton(pDC, rcButton, (row.state & ODLVIS_EXPANDED) != 0);
            }
            rcCell.left = std::min(rcIndent.right, rcCell.right);
        }
        pDC->SetTextColor(crText);
        m_nCellColumn = nCol;
        m_bCellSelected = bSelected;
        m_bCellFocused = (row.state & ODLVIS_FOCUSED) != 0;
        m_nCellRowState = row.state;
        CRect rcContent = rcCell;
        rcContent.left += m_nCellMargin;
        if (!rcContent.IsRectEmpty())
            DrawCellContent(pDC, rcContent, cell);
        if (bCellFocused && bFocus) {
            pDC->SetTextColor(m_crRoles[ODLC_TEXT]);
            pDC->SetBkColor(m_crRoles[ODLC_BACKGROUND]);
            DrawFrameRect(pDC, rcCell, m_nFramePenStyle, RGB(0, 0, 0), m_nFramePenWidth);
        }
    }
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

int CODListCtrl::DrawCellContent(CDC* pDC, const CRect& rc, const ODLVITEM& cell)
{
    if ((m_nCellRowState & ODLVIS_PARENTDRAW) || (m_dwStyle & ODLVS_CUSTOMDRAW)) {
        struct
        {
            NMODLISTCTRL nm;
            HDC hdc;
            RECT rc;
            ODLVITEM item;
        } draw = {};
        draw.nm.item = cell.iItem;
        draw.nm.subItem = cell.iSubItem;
        draw.hdc = pDC->GetSafeHdc();
        draw.rc = rc;
        draw.item = cell;
        SendNotify(&draw.nm, -2063);
        return rc.Width();
    }
    CRect rcRest = rc;
    int nImage = DrawCellImage(pDC, rcRest, cell);
    if ((cell.mask & ODLVIF_IMAGE) && nImage == 0)
        return 0;
    if (nImage > 0)
        rcRest.left += nImage + m_nCellMargin;
    int nCheck = DrawCellCheck(pDC, rcRest, cell);
    if ((cell.mask & ODLVIF_CHECK) && nCheck == 0)
        return rc.Width() - rcRest.Width();
    if (nCheck > 0)
        rcRest.left += nCheck + m_nCellMargin;
    int nText = DrawCellText(pDC, rcRest, cell);
    return rcRest.left - rc.left + nText;
}

int CODListCtrl::DrawCellImage(CDC* pDC, const CRect& rc, const ODLVITEM& cell)
{
    UINT nColFlags = (m_nCellColumn >= 0 && m_nCellColumn < (int)m_columns.size()) ? m_columns[m_nCellColumn].flags : 0;
    if (!(cell.mask & ODLVIF_IMAGE) || cell.image < 0)
        return (nColFlags & ODLVCF_IMAGEROOM) ? m_sizeImage.cx : 0;
    if (!m_hImages || rc.Width() < m_sizeImage.cx)
        return 0;
    UINT nStyle = ILD_TRANSPARENT;
    switch (m_nImageMode) {
    case 1: nStyle |= m_bCellSelected ? ILD_BLEND50 : 0; break;
    case 2: nStyle |= m_bCellFocused ? ILD_BLEND25 : 0; break;
    case 3: nStyle |= m_bCellSelected ? ILD_BLEND50 : m_bCellFocused ? ILD_BLEND25 : 0; break;
    default: nStyle |= (m_nCellRowState & 0x100) ? ILD_BLEND50 : (m_nCellRowState & 0x80) ? ILD_BLEND25 : 0; break;
    }
    int y = rc.top + rc.Height() / 2 - m_sizeImage.cy / 2 + 1;
    ImageList_Draw(m_hImages, cell.image, pDC->GetSafeHdc(), rc.left, y, nStyle);
    if ((cell.mask & ODLVIF_OVERLAY) && cell.overlay >= 0)
        ImageList_Draw(m_hImages, cell.overlay, pDC->GetSafeHdc(), rc.left, y, nStyle);
    return m_sizeImage.cx;
}

int CODListCtrl::DrawCellCheck(CDC* pDC, const CRect& rc, const ODLVITEM& cell)
{
    UINT nColFlags = (m_nCellColumn >= 0 && m_nCellColumn < (int)m_columns.size()) ? m_columns[m_nCellColumn].flags : 0;
    int nWidth = GetCheckWidth();
    if (!(cell.mask & ODLVIF_CHECK) || cell.check < 0)
        return (nColFlags & ODLVCF_CHECKROOM) ? nWidth : 0;
    if (rc.Width() < nWidth)
        return 0;
    if (m_hImages2) {
        int y = rc.top + (rc.Height() - m_sizeImage2.cy) / 2;
        ImageList_Draw(m_hImages2, cell.check, pDC->GetSafeHdc(), rc.left, y, ILD_TRANSPARENT);
        return nWidth;
    }
    int nTop = rc.top + (rc.Height() - m_sizeCheck.cy) / 2;
    CRect rcBox(rc.left, nTop, rc.left + m_sizeCheck.cx, nTop + m_sizeCheck.cy);
    int nState = cell.check & 7;
    UINT nType = (nState >= 4 ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | ((nState & 1) ? DFCS_CHECKED : 0);
    nType |= m_nCheckFrameStyle == 0 ? DFCS_FLAT : m_nCheckFrameStyle == 1 ? DFCS_MONO : 0;
    pDC->DrawFrameControl(&rcBox, DFC_BUTTON, nType);
    if (nState & 2) {
        CPen red(PS_SOLID, 2, RGB(255, 0, 0));
        CPen* pOld = pDC->SelectObject(&red);
        CRect rcCross = rcBox;
        rcCross.DeflateRect(1, 1);
        pDC->MoveTo(rcCross.left, rcCross.top);
        pDC->LineTo(rcCross.right, rcCross.bottom);
        pDC->MoveTo(rcCross.right, rcCross.top);
        pDC->LineTo(rcCross.left, rcCross.bottom);
        pDC->SelectObject(pOld);
    }
    return nWidth;
}

int CODListCtrl::DrawCellText(CDC* pDC, const CRect& rc, const ODLVITEM& cell)
{
    if (!(cell.mask & ODLVIF_TEXT) || !cell.pszText || rc.IsRectEmpty())
        return 0;
    UINT nColFlags = (m_nCellColumn >= 0 && m_nCellColumn < (int)m_columns.size()) ? m_columns[m_nCellColumn].flags : 0;
    UINT nAlign = (nColFlags & 3) == 1 ? DT_RIGHT : (nColFlags & 3) == 2 ? DT_CENTER : DT_LEFT;
    CRect rcText = rc;
    pDC->DrawText(cell.pszText, -1, &rcText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | nAlign);
    CSize size = pDC->GetTextExtent(cell.pszText, (int)strlen(cell.pszText));
    return std::clamp<int>(size.cx, 0, rc.Width());
}

int CODListCtrl::DrawTreeButton(CDC* pDC, const CRect& rc, BOOL bExpanded)
{
    CPoint mid = rc.CenterPoint();
    CRect rcBox(mid.x - 4, mid.y - 4, mid.x + 5, mid.y + 5);
    pDC->FillSolidRect(&rcBox, m_crRoles[ODLC_3DSHADOW]);
    CRect rcInside = rcBox;
    rcInside.DeflateRect(1, 1);
    pDC->FillSolidRect(&rcInside, m_crRoles[ODLC_BACKGROUND]);
    pDC->FillSolidRect(mid.x - 2, mid.y, 5, 1, m_crRoles[ODLC_TEXT]);
    if (!bExpanded)
        pDC->FillSolidRect(mid.x, mid.y - 2, 1, 5, m_crRoles[ODLC_TEXT]);
    return rc.Width();
}

// Input.

int CODListCtrl::GetWheelScrollLines()
{
    UINT nLines = 3;
    if (!SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0))
        nLines = 3;
    return nLines == WHEEL_PAGESCROLL ? -1 : (int)nLines;
}

void CODListCtrl::OnSettingChange(UINT, LPCSTR)
{
    m_nWheelLines = GetWheelScrollLines();
}

void CODListCtrl::SetBarInfo(int nBar, int nMax, int nPage, int nPos)
{
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, nMax, (UINT)std::max(nPage, 0), nPos, 0};
    BOOL bShow = nMax >= 0 && nMax + 1 > nPage;
    CWnd* pParent = GetParent();
    CSBContainerWnd* pContainer =
        CODNcMgrWnd::IsSBContainerWnd(pParent) ? dynamic_cast<CSBContainerWnd*>(pParent) : nullptr;
    if (pContainer) {
        pContainer->SetScrollInfo(nBar, &si, TRUE);
        if (pContainer->IsBarVisible(nBar) != bShow)
            pContainer->ShowScrollBar(nBar, bShow);
        return;
    }
    int nSb = nBar == 0 ? SB_HORZ : SB_VERT;
    ::SetScrollInfo(m_hWnd, nSb, &si, TRUE);
    ::ShowScrollBar(m_hWnd, nSb, bShow);
}

void CODListCtrl::UpdateScrollBars()
{
    if (!GetSafeHwnd())
        return;
    int nCount = GetItemCount();
    int nPerPage = std::max(GetCountPerPage(), 1);
    m_nTopIndex = std::clamp(m_nTopIndex, 0, std::max(nCount - nPerPage, 0));
    SetBarInfo(1, nCount - 1, nPerPage, m_nTopIndex);
    CRect rc;
    GetClientRect(&rc);
    m_nScrollX = std::clamp(m_nScrollX, 0, std::max(m_nTotalWidth - rc.Width(), 0));
    if (m_bHorzScroll)
        SetBarInfo(0, m_nTotalWidth - 1, rc.Width(), m_nScrollX);
    else
        SetBarInfo(0, -1, 0, 0);
}

void CODListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    int nCount = GetItemCount();
    int nPerPage = std::max(GetCountPerPage(), 1);
    int nTop = m_nTopIndex;
    switch (nSBCode) {
    case SB_LINEUP: --nTop; break;
    case SB_LINEDOWN: ++nTop; break;
    case SB_PAGEUP: nTop -= nPerPage; break;
    case SB_PAGEDOWN: nTop += nPerPage; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: nTop = (int)nPos; break;
    case SB_TOP: nTop = 0; break;
    case SB_BOTTOM: nTop = nCount; break;
    default: return;
    }
    m_nTopIndex = std::clamp(nTop, 0, std::max(nCount - nPerPage, 0));
    UpdateScrollBars();
    Invalidate(FALSE);
}

void CODListCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    CRect rc;
    GetClientRect(&rc);
    int x = m_nScrollX;
    switch (nSBCode) {
    case SB_LINELEFT: x -= rc.Width() / 8; break;
    case SB_LINERIGHT: x += rc.Width() / 8; break;
    case SB_PAGELEFT: x -= rc.Width(); break;
    case SB_PAGERIGHT: x += rc.Width(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = (int)nPos; break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = m_nTotalWidth; break;
    default: return;
    }
    m_nScrollX = std::clamp(x, 0, std::max(m_nTotalWidth - rc.Width(), 0));
    RecalcLayout();
}

BOOL CODListCtrl::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (m_nWheelLines < 0) {
        for (int n = std::abs((int)zDelta) / WHEEL_DELTA; n > 0; --n)
            SendMessage(WM_VSCROLL, zDelta > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
    } else {
        int nLines = std::abs((int)zDelta) * m_nWheelLines / WHEEL_DELTA;
        for (int n = 0; n < nLines; ++n)
            SendMessage(WM_VSCROLL, zDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    }
    return TRUE;
}

LRESULT CODListCtrl::SendMouseNotify(int nCode, UINT nFlags, CPoint point, int nPos, int nCol, UINT nPart)
{
    NMODLISTCTRL nm = {};
    nm.keys = nFlags;
    nm.x = point.x;
    nm.y = point.y;
    nm.part = nPart;
    nm.item = nPos < -1 ? -2 : (nPos == -1 ? -1 : DisplayToData(nPos));
    nm.subItem = nCol;
    return SendNotify(&nm, nCode);
}

void CODListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    int nCol = -1, nPart = -1;
    int nPos = HitTest(point, &nCol, &nPart);
    if ((m_dwStyle & ODLVS_CELLFOCUS) && nCol >= 0 && !(m_columns[nCol].flags & ODLVCF_NOFOCUS))
        m_nFocusCol = nCol;
    else
        m_nFocusCol = -1;
    BOOL bShift = (nFlags & MK_SHIFT) != 0, bControl = (nFlags & MK_CONTROL) != 0;
    if (nPos < 0) {
        std::vector<int> listed = m_selected;
        for (int nItem : listed) {
            NMODLISTCTRL nm = {};
            nm.item = nItem;
            nm.subItem = -1;
            if (SendNotify(&nm, ODLVN_SELCHANGING))
                continue;
            SetItemStateByData(nItem, 0, ODLVIS_SELECTED);
            SendNotify(&nm, ODLVN_SELCHANGED);
        }
    } else {
        int nAnchor = (m_nAnchor >= 0 && m_nAnchor < GetItemCount()) ? m_nAnchor : nPos;
        if (bShift && !bControl) {
            SelectItem(nPos, nAnchor, TRUE, FALSE, FALSE, TRUE);
        } else if (bControl && !bShift) {
            SelectItem(nPos, nPos, TRUE, TRUE, TRUE, TRUE);
            m_nAnchor = nPos;
        } else if (bShift && bControl) {
            SelectItem(nPos, nAnchor, TRUE, TRUE, FALSE, TRUE);
            m_nAnchor = nPos;
        } else {
            SelectItem(nPos, nPos, TRUE, FALSE, FALSE, TRUE);
            m_nAnchor = nPos;
        }
    }
    if (SendMouseNotify(-2049, nFlags, point, nPos, nCol, (UINT)nPart))
        Default();
    Invalidate(FALSE);
}

void CODListCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    int nCol = -1, nPart = -1;
    int nPos = HitTest(point, &nCol, &nPart);
    if (nPos >= 0 && !(nFlags & (MK_SHIFT | MK_CONTROL)) && !(GetItemStateByData(DisplayToData(nPos)) & ODLVIS_SELECTED)) {
        SelectItem(nPos, nPos, TRUE, FALSE, FALSE, TRUE);
        m_nAnchor = nPos;
    }
    if (SendMouseNotify(-2061, nFlags, point, nPos, nCol, (UINT)nPart))
        Default();
}

void CODListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    int nCol = -1, nPart = -1;
    int nPos = HitTest(point, &nCol, &nPart);
    if (SendMouseNotify(-2050, nFlags, point, nPos, nCol, (UINT)nPart))
        Default();
}

UINT CODListCtrl::OnGetDlgCode()
{
    return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CODListCtrl::MoveFocusByKey(int nPos, BOOL bShift, BOOL bControl)
{
    int nCount = GetItemCount();
    if (nCount == 0)
        return;
    nPos = std::clamp(nPos, 0, nCount - 1);
    if (bShift) {
        int nAnchor = (m_nAnchor >= 0 && m_nAnchor < nCount) ? m_nAnchor : nPos;
        SelectItem(nPos, nAnchor, TRUE, FALSE, FALSE, TRUE);
    } else if (bControl) {
        SetFocusItem(nPos, m_nFocusCol);
    } else {
        SelectItem(nPos, nPos, TRUE, FALSE, FALSE, TRUE);
        m_nAnchor = nPos;
    }
    EnsureVisible(nPos);
    UpdateScrollBars();
    Invalidate(FALSE);
}

void CODListCtrl::OnKeyDown(UINT nChar, UINT, UINT nFlags)
{
    m_bTypeToEdit = FALSE;
    NMODLISTCTRL nm = {};
    nm.keys = nChar;
    nm.part = nFlags;
    nm.item = m_nFocusItem;
    nm.subItem = m_nFocusCol;
    nm.value2 = (INT_PTR)GetItemData(DisplayToData(m_nFocusItem));
    if (SendNotify(&nm, -2059))
        return;
    BOOL bShift = GetKeyState(VK_SHIFT) < 0, bControl = GetKeyState(VK_CONTROL) < 0;
    int nPerPage = std::max(GetCountPerPage(), 1);
    int nFocus = m_nFocusItem;
    switch (nChar) {
    case VK_UP: MoveFocusByKey(nFocus < 0 ? 0 : nFocus - 1, bShift, bControl); break;
    case VK_DOWN: MoveFocusByKey(nFocus + 1, bShift, bControl); break;
    case VK_PRIOR:
        SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
        MoveFocusByKey(std::max(nFocus, 0) - nPerPage, bShift, bControl);
        break;
    case VK_NEXT:
        SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        MoveFocusByKey(nFocus + nPerPage, bShift, bControl);
        break;
    case VK_HOME:
        SendMessage(WM_VSCROLL, SB_TOP, 0);
        MoveFocusByKey(0, bShift, bControl);
        break;
    case VK_END:
        SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
        MoveFocusByKey(GetItemCount() - 1, bShift, bControl);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (m_dwStyle & ODLVS_CELLFOCUS) {
            int nStep = nChar == VK_LEFT ? -1 : 1;
            for (int nPos = ModelToDisplay(m_nFocusCol) + nStep; nPos >= 0 && nPos < GetShownColumnCount();
                 nPos += nStep) {
                int nCol = DisplayToModel(nPos);
                if (!(m_columns[nCol].flags & ODLVCF_NOFOCUS)) {
                    m_nFocusCol = nCol;
                    Invalidate(FALSE);
                    break;
                }
            }
        } else {
            SendMessage(WM_HSCROLL, nChar == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
        }
        break;
    case VK_SPACE:
        if (nFocus >= 0 && nFocus < GetItemCount())
            SelectItem(nFocus, nFocus, TRUE, TRUE, TRUE, TRUE);
        break;
    case VK_ESCAPE: break;
    default:
        if (!bControl)
            m_bTypeToEdit = TRUE;
        break;
    }
}

void CODListCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    m_bFocused = TRUE;
    Invalidate(FALSE);
}

void CODListCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    if (pNewWnd && ::IsChild(m_hWnd, pNewWnd->GetSafeHwnd()))
        return;
    m_bFocused = FALSE;
    NMODLISTCTRL nm = {};
    nm.item = m_nFocusItem;
    nm.subItem = -1;
    nm.value2 = (INT_PTR)(pNewWnd ? pNewWnd->GetSafeHwnd() : nullptr);
    SendNotify(&nm, -2067);
    Invalidate(FALSE);
}

BOOL CODListCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this && nHitTest == HTCLIENT) {
        ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CODListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    if (!pHdr || pHdr->hwndFrom != m_header.GetSafeHwnd())
        return CWnd::OnNotify(wParam, lParam, pResult);
    NMHEADERA* pHeader = reinterpret_cast<NMHEADERA*>(lParam);
    auto modelOf = [&](int nIndex) {
        HDITEMA item = {HDI_LPARAM};
        return m_header.GetItem(nIndex, &item) ? (int)item.lParam : -1;
    };
    switch (pHdr->code) {
    case HDN_ITEMCLICKA:
    case HDN_ITEMCLICKW: {
        int nCol = modelOf(pHeader->iItem);
        NMODLISTCTRL nm = {};
        nm.item = nCol;  // the short record: the model column
        nm.subItem = nCol;
        if (SendNotify(&nm, -2053) || (m_dwStyle & (ODLVS_NOSORTHEADER | ODLVS_VIRTUAL)) || nCol < 0)
            break;
        int bAscending = 0;
        int nSorted = m_header.GetSortColumn(&bAscending);
        SortItems(nCol, !(nSorted == pHeader->iItem && bAscending));
        break;
    }
    case HDN_ITEMCHANGEDA:
    case HDN_ITEMCHANGEDW: {
        int nCol = modelOf(pHeader->iItem);
        if (nCol < 0 || nCol >= (int)m_columns.size())
            break;
        HDITEMA item = {HDI_WIDTH | HDI_FORMAT};
        m_header.GetItem(pHeader->iItem, &item);
        m_nTotalWidth += item.cxy - m_columns[nCol].width;
        m_columns[nCol].width = item.cxy;
        m_columns[nCol].flags = (m_columns[nCol].flags & ~3u) | (item.fmt & 3);
        RecalcLayout();
        NMODLISTCTRL nm = {};
        nm.item = -2;
        nm.subItem = nCol;
        SendNotify(&nm, -2054);
        break;
    }
    case HDN_DIVIDERDBLCLICKA:
    case HDN_DIVIDERDBLCLICKW: {
        int nCol = modelOf(pHeader->iItem);
        NMODLISTCTRL nm = {};
        nm.item = nCol;
        nm.subItem = nCol;
        if (SendNotify(&nm, -2060) || IsVirtual() || nCol < 0 || (m_columns[nCol].flags & ODLVCF_NOAUTOSIZE) ||
            m_rows.empty())
            break;
        int nWidest = 0;
        for (int nItem = 0; nItem < (int)m_rows.size(); ++nItem)
            nWidest = std::max(nWidest, GetCellContentWidth(nItem, nCol, FALSE));
        HDITEMA set = {HDI_WIDTH};
        set.cxy = nWidest;
        m_header.SetItem(pHeader->iItem, &set);
        break;
    }
    default:
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
    if (pResult)
        *pResult = 0;
    return TRUE;
}

// Column state in the application profile.

CString CODListCtrl::FormatColumnState()
{
    int nShown = GetShownColumnCount();
    CString strState;
    strState.Format("(%d,%d)", (int)m_columns.size(), nShown);
    for (int nCol = 0; nCol < (int)m_columns.size(); ++nCol)
        strState.AppendFormat(" %d", GetColumnWidth(nCol));
    for (int nPos = 0; nPos < nShown; ++nPos)
        strState.AppendFormat(" %d", DisplayToModel(nPos));
    return strState;
}

BOOL CODListCtrl::ApplyColumnState(LPCSTR pszState)
{
    if (!pszState || !pszState[0])
        return FALSE;
    // Every number is read one character after the previous one ended, whatever that character is.
    const char* p = pszState;
    auto next = [&p](long* pValue) {
        if (!*p)
            return FALSE;
        char* pEnd = nullptr;
        *pValue = strtol(p + 1, &pEnd, 10);
        if (pEnd == p + 1)
            return FALSE;
        p = pEnd;
        return TRUE;
    };
    long nColumns = 0, nShown = 0;
    if (!next(&nColumns) || !next(&nShown))
        return FALSE;
    if (nColumns != (long)m_columns.size() || nShown <= 0 || nShown > nColumns)
        return FALSE;
    // Read everything first: a short or damaged string changes nothing.
    std::vector<long> widths(nColumns), shown(nShown);
    for (long& n : widths)
        if (!next(&n))
            return FALSE;
    for (long& n : shown)
        if (!next(&n))
            return FALSE;
    for (int nCol = 0; nCol < (int)nColumns; ++nCol)
        SetColumnWidth(nCol, (int)widths[nCol]);
    for (int nPos = 0; nPos < (int)nShown; ++nPos) {
        if (shown[nPos] < 0 || shown[nPos] >= nColumns) {
            theLog.WriteLine("[CODListCtrl::ApplyColumnState] column %ld does not exist", shown[nPos]);
            continue;
        }
        ShowColumn((int)shown[nPos], nPos);
    }
    RecalcLayout();
    return TRUE;
}

BOOL CODListCtrl::SaveColumnState(LPCSTR pszSection, LPCSTR pszEntry)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp) {
        theLog.WriteLine("[CODListCtrl::SaveColumnState] no application object");
        return FALSE;
    }
    return pApp->WriteProfileString(pszSection, pszEntry, FormatColumnState());
}

BOOL CODListCtrl::LoadColumnState(LPCSTR pszSection, LPCSTR pszEntry)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return FALSE;
    return ApplyColumnState(pApp->GetProfileString(pszSection, pszEntry));
}

// Theme and list-view messages.

namespace {
// SetThemeColor's index to the colour role.
const int kThemeIndexRole[9] = {-1,
                                CODListCtrl::ODLC_BACKGROUND,
                                CODListCtrl::ODLC_BKSELECTED,
                                CODListCtrl::ODLC_BKSELECTEDNOFOCUS,
                                CODListCtrl::ODLC_TEXT,
                                CODListCtrl::ODLC_TEXTSELECTED,
                                CODListCtrl::ODLC_TEXTSELECTEDNOFOCUS,
                                CODListCtrl::ODLC_GRID,
                                CODListCtrl::ODLC_TREELINES};
}  // namespace

COLORREF CODListCtrl::SetThemeColor(int nIndex, COLORREF color, BOOL bRedraw)
{
    if (nIndex < 1 || nIndex > 8)
        return (COLORREF)nIndex;
    COLORREF& target = m_crRoles[kThemeIndexRole[nIndex]];
    COLORREF old = target;
    target = color;
    if (old != color && bRedraw && GetSafeHwnd())
        Invalidate(FALSE);
    return old;
}

COLORREF CODListCtrl::GetThemeColor(int nIndex) const
{
    return (nIndex >= 1 && nIndex <= 8) ? m_crRoles[kThemeIndexRole[nIndex]] : (COLORREF)-1;
}

void CODListCtrl::LoadThemeColors()
{
    for (int i = 0; i < ODLC_COUNT; ++i)
        if (!m_bRoleSet[i])
            m_crRoles[i] = s_colors[i];
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

LRESULT CODListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ChangeThemeMsg) {
        LoadThemeSettings();
        LoadThemeColors();
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CODListCtrl::SetHeaderDragDrop(BOOL bOn)
{
    if (m_header.GetSafeHwnd())
        m_header.ModifyStyle(bOn ? 0 : HDS_DRAGDROP, bOn ? HDS_DRAGDROP : 0);
}

void CODListCtrl::SetFramePen(int nStyle, int nWidth)
{
    m_nFramePenStyle = nStyle;
    m_nFramePenWidth = nWidth;
}

void CODListCtrl::DrawFrameRect(CDC* pDC, const CRect& rc, int nStyle, COLORREF color, int nWidth)
{
    if (!pDC || nStyle == PS_NULL || color == (COLORREF)-1)
        return;
    CPen pen(nStyle, nWidth, color);
    CPen* pOldPen = pDC->SelectObject(&pen);
    HGDIOBJ hOldBrush = SelectObject(pDC->GetSafeHdc(), GetStockObject(NULL_BRUSH));
    pDC->Rectangle(&rc);
    SelectObject(pDC->GetSafeHdc(), hOldBrush);
    pDC->SelectObject(pOldPen);
}

LRESULT CODListCtrl::OnFindItem(WPARAM wParam, LPARAM lParam)
{
    const LVFINDINFOA* pInfo = reinterpret_cast<const LVFINDINFOA*>(lParam);
    if (!pInfo)
        return -1;
    ODLVFINDINFO find;
    if (pInfo->flags & LVFI_STRING)
        find.flags |= 0x01;
    if (pInfo->flags & LVFI_PARTIAL)
        find.flags |= 0x02;
    if (pInfo->flags & LVFI_PARAM)
        find.flags |= 0x10;
    if (pInfo->flags & LVFI_WRAP)
        find.flags |= 0x100;
    find.pszText = pInfo->psz;
    find.data = (DWORD_PTR)pInfo->lParam;
    int nFound = FindItem(&find, 0, (int)wParam);
    return nFound < 0 ? -1 : nFound;
}

LRESULT CODListCtrl::OnGetItemText(WPARAM wParam, LPARAM lParam)
{
    LVITEMA* pItem = reinterpret_cast<LVITEMA*>(lParam);
    if (!pItem || !pItem->pszText || (int)wParam < 0 || pItem->iSubItem < 0 || pItem->cchTextMax < 1)
        return 0;
    return GetItemText((int)wParam, pItem->iSubItem, pItem->pszText, pItem->cchTextMax);
}

LRESULT CODListCtrl::OnSetItemText(WPARAM wParam, LPARAM lParam)
{
    const LVITEMA* pItem = reinterpret_cast<const LVITEMA*>(lParam);
    if (!pItem || !pItem->pszText || (int)wParam < 0 || pItem->iSubItem < 0)
        return 0;
    return SetItemText((int)wParam, pItem->iSubItem, pItem->pszText);
}
