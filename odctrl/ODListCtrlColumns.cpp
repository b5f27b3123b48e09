// Columns of the list: model records, the header items that show them, widths and the column
// state kept in the application profile.
#include "ODListCtrl.h"

#include <algorithm>
#include <cstring>

#include "LogFile.h"
#include "ODColumnListBox.h"

// Columns.

int CODListCtrl::ClampColumnWidth(int nWidth)
{
    return std::clamp(nWidth, 0, kMaxColumnWidth);
}

void CODListCtrl::SetColumnChooser(CODColumnListBox* pChooser)
{
    m_pChooser = pChooser;
    if (pChooser) {
        pChooser->SetList(this);
        pChooser->Refill();
    }
}

void CODListCtrl::SetFirstColumnExtra(int nPixels)
{
    // The old extra has to come off while m_nFirstColumnExtra still holds the value that was
    // added; changing the field first would subtract the wrong amount. A negative argument counts
    // as 0, which leaves the column at its own width.
    TakeFirstColumnExtraOff();
    m_nFirstColumnExtra = std::max(nPixels, 0);
    PutFirstColumnExtraOn();
    RecalcLayout();
}

void CODListCtrl::TakeFirstColumnExtraOff()
{
    int nIndex = m_nExtraIndex;
    // Clearing the index before anything else makes a second call do nothing, so nested CExtraOff
    // objects cannot subtract the extra twice.
    m_nExtraIndex = -1;
    if (nIndex < 0 || !m_header.GetSafeHwnd() || nIndex >= m_header.GetItemCount())
        return;
    HDITEMA item = {HDI_WIDTH};
    m_header.GetItem(nIndex, &item);
    // The column's own width again, at least 20 pixels when nothing would be left.
    item.cxy -= m_nFirstColumnExtra;
    // With an extra of 30, an item 130 wide goes back to 100, while one narrowed to 25 would give
    // -5 and becomes 20 instead.
    if (item.cxy <= 0)
        item.cxy = 20;
    m_header.SetItem(nIndex, &item);
}

void CODListCtrl::PutFirstColumnExtraOn()
{
    // An index that is already set means the extra is on, so a repeated call does not add it
    // twice.
    if (m_nExtraIndex >= 0 || m_nFirstColumnExtra <= 0 || !m_header.GetSafeHwnd() || m_header.GetItemCount() == 0)
        return;
    // The carrier is looked up anew each time, because showing, hiding or reordering columns may
    // have put another item at display position 0.
    int nIndex = m_header.OrderToIndex(0);
    HDITEMA item = {HDI_WIDTH};
    if (!m_header.GetItem(nIndex, &item))
        return;
    m_nExtraIndex = nIndex;
    item.cxy += m_nFirstColumnExtra;
    m_header.SetItem(nIndex, &item);
}

void CODListCtrl::RefillChooser()
{
    if (m_pChooser)
        m_pChooser->Refill();
}

// Maps a model column to its header item by searching the lParam values, where each item keeps its
// model column. The result is a header index, not a display position; -1 means the column is
// hidden or the header has no window yet.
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
    // Every item is checked, since items stand in the order in which they were shown and their
    // lParam values need not ascend.
    for (int i = 0; i < nCount; ++i) {
        HDITEMA item = {HDI_LPARAM};
        if (m_header.GetItem(i, &item) && (int)item.lParam >= nFrom) {
            item.lParam += nDelta;
            m_header.SetItem(i, &item);
        }
    }
}

// Adds a column to the model only; it stays hidden until ShowColumn gives it a header item. An
// index out of range is moved to the nearest end, and the index really used is returned.
int CODListCtrl::InsertColumn(int nCol, const ODLVCOLUMN& column, BOOL bUpdateChooser)
{
    nCol = std::clamp(nCol, 0, (int)m_columns.size());
    ODLVCOLUMN record = column;
    record.width = record.width < 0 ? m_nDefaultColumnWidth : ClampColumnWidth(record.width);
    m_columns.insert(m_columns.begin() + nCol, record);
    // Header items refer to columns by number, so those at or after the new one move up: inserting
    // at 1 turns the lParam values 0, 1, 2 into 0, 2, 3.
    RenumberHeaderItems(nCol, 1);
    // The value -1 (no column) stays as it is, because nCol is at least 0 here.
    if (m_nEditCol >= nCol)
        ++m_nEditCol;
    if (m_nFocusCol >= nCol)
        ++m_nFocusCol;
    // Every row, the fixed top row included, must keep one cell per model column, so each gets an
    // empty cell at the same index.
    m_topRow.cells.InsertCell(nCol, -1, -1, -1, -1, nullptr);
    for (CODListRow* pRow : m_rows)
        pRow->cells.InsertCell(nCol, -1, -1, -1, -1, nullptr);
    // Cached rows still have their cells laid out for the old column numbers.
    CacheInvalidate(-2);
    if (bUpdateChooser)
        RefillChooser();
    return nCol;
}

BOOL CODListCtrl::GetColumn(int nCol, ODLVCOLUMN* pColumn) const
{
    if (nCol < 0 || nCol >= (int)m_columns.size() || !pColumn)
        return FALSE;
    *pColumn = m_columns[nCol];
    return TRUE;
}

BOOL CODListCtrl::SetColumn(int nCol, const ODLVCOLUMN& column, BOOL bUpdateChooser)
{
    // Declared before the first return, so that its destructor puts the extra back on every way
    // out. The header item can then be given the column's own width below.
    CExtraOff extraOff(this);
    if (nCol < 0 || nCol >= (int)m_columns.size())
        return FALSE;
    m_columns[nCol] = column;
    m_columns[nCol].width = column.width < 0 ? m_nDefaultColumnWidth : ClampColumnWidth(column.width);
    int nIndex = HeaderIndexOf(nCol);
    if (nIndex >= 0) {
        HDITEMA item = {HDI_WIDTH | HDI_FORMAT | HDI_TEXT};
        item.cxy = m_columns[nCol].width;
        // The low 16 bits of the flags are the header format; ShowColumn passes the next 8 bits to
        // the header's column record.
        item.fmt = (int)(m_columns[nCol].flags & 0xFFFF) | HDF_STRING;
        item.pszText = const_cast<LPSTR>((LPCSTR)m_columns[nCol].title);
        m_header.SetItem(nIndex, &item);
    }
    if (bUpdateChooser)
        RefillChooser();
    RecalcLayout();
    return TRUE;
}

BOOL CODListCtrl::DeleteColumn(int nCol)
{
    CExtraOff extraOff(this);
    if (nCol < 0 || nCol >= (int)m_columns.size())
        return FALSE;
    // An edit of the column has nowhere left to store its text; one of a later column moves along.
    if (m_nEditCol == nCol)
        DropActiveEdit();
    // Hiding has to come before the erase: HideColumn finds the header item by the old number and
    // writes the width into m_columns[nCol].
    HideColumn(nCol);
    m_columns.erase(m_columns.begin() + nCol);
    if (m_nEditCol > nCol)
        --m_nEditCol;
    m_topRow.cells.DeleteCell(nCol);
    for (CODListRow* pRow : m_rows)
        pRow->cells.DeleteCell(nCol);
    // The deleted column's own item is gone by now, so only later columns move down: after
    // deleting 1, the lParam values 0, 2, 3 become 0, 1, 2.
    RenumberHeaderItems(nCol + 1, -1);
    if (m_nFocusCol > nCol)
        --m_nFocusCol;
    CacheInvalidate(-2);
    RefillChooser();
    RecalcLayout();
    return TRUE;
}

void CODListCtrl::DeleteAllColumns()
{
    while (!m_columns.empty())
        DeleteColumn(0);
}

// Creates the header item for a hidden column and returns the display position it got, or -1 if
// the column does not exist, is already shown or cannot be inserted.
int CODListCtrl::ShowColumn(int nCol, int nOrder)
{
    CExtraOff extraOff(this);
    if (nCol < 0 || nCol >= (int)m_columns.size() || IsColumnShown(nCol) || !m_header.GetSafeHwnd())
        return -1;
    const ODLVCOLUMN& column = m_columns[nCol];
    HDITEMA item = {HDI_WIDTH | HDI_FORMAT | HDI_TEXT | HDI_LPARAM};
    item.cxy = column.width;
    item.fmt = (int)(column.flags & 0xFFFF) | HDF_STRING;
    item.pszText = const_cast<LPSTR>((LPCSTR)column.title);
    item.lParam = nCol;
    if (column.flags & ODLVCF_HEADERIMAGE) {
        item.mask |= HDI_IMAGE;
        item.iImage = column.image;
    }
    int nCount = m_header.GetItemCount();
    nOrder = std::clamp(nOrder, 0, nCount);
    // Appending keeps the indexes of the existing items unchanged; only the order array decides
    // where the column appears.
    int nIndex = m_header.InsertItem(nCount, &item);
    if (nIndex < 0)
        return -1;
    // The new item goes to the display position asked for.
    std::vector<int> order(nCount + 1);
    m_header.GetOrderArray(order.data(), nCount + 1);
    // With items in the order 2, 0, 1 and nOrder 1, the new item 3 is taken from wherever the
    // header placed it and put second, giving 2, 3, 0, 1.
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
    RefillChooser();
    RecalcLayout();
    return nOrder;
}

BOOL CODListCtrl::HideColumn(int nCol)
{
    CExtraOff extraOff(this);
    int nIndex = HeaderIndexOf(nCol);
    if (nIndex < 0)
        return FALSE;
    // The edit ends as confirmed while the column is still shown, so its text is not lost.
    // DeleteColumn drops the edit beforehand instead.
    if (m_nEditCol == nCol)
        EndActiveEdit();
    HDITEMA item = {HDI_WIDTH};
    m_header.GetItem(nIndex, &item);
    // The width the item has now, perhaps changed in the header, is kept in the record so that
    // ShowColumn can restore it. The extra is off at this point and does not get saved with it.
    m_columns[nCol].width = item.cxy;
    BOOL bDeleted = m_header.DeleteItem(nIndex);
    if (bDeleted)
        m_nTotalWidth -= item.cxy;
    if (m_nFocusCol == nCol)
        m_nFocusCol = -1;
    RefillChooser();
    RecalcLayout();
    return bDeleted;
}

void CODListCtrl::HideAllColumns()
{
    // Going by model number is unaffected by header indexes shifting as items disappear; columns
    // already hidden are simply refused.
    for (int nCol = 0; nCol < (int)m_columns.size(); ++nCol)
        HideColumn(nCol);
}

int CODListCtrl::GetColumnWidth(int nCol) const
{
    if (nCol < 0 || nCol >= (int)m_columns.size())
        return 0;
    int nIndex = HeaderIndexOf(nCol);
    // A hidden column has only its record. For a shown one the header item is the authority, as
    // its width can differ from the record.
    if (nIndex < 0)
        return m_columns[nCol].width;
    HDITEMA item = {HDI_WIDTH};
    m_header.GetItem(nIndex, &item);
    return item.cxy - (nIndex == m_nExtraIndex ? m_nFirstColumnExtra : 0);
}

BOOL CODListCtrl::SetColumnWidth(int nCol, int nWidth)
{
    CExtraOff extraOff(this);
    if (nCol < 0 || nCol >= (int)m_columns.size())
        return FALSE;
    nWidth = ClampColumnWidth(nWidth);
    // The old width must be read before the record is overwritten. It matters only for a shown
    // column, since hidden ones are not part of m_nTotalWidth.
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
    // A hidden column gets the position just past the last shown one, so callers must not take the
    // result as proof that the column is visible.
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


// Measures with the screen's device context and the list's fonts. A cell that cannot be read has
// width 0, and text counts only as far as it fits the 256-byte buffer.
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
    // The mask is tested again after GetItem, which reports in it what the cell has. With margin
    // 4, image 16, check 13 and text 50 the sum is 4 + 20 + 17 + 54 = 95.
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
    // Each indent level takes one row height: indent 2 with rows 18 high adds 36 pixels.
    if (bIndent && ModelToDisplay(nCol) == 0 && item.indent >= 0)
        nWidth += item.indent * m_nRowHeight;
    return nWidth;
}

// Takes a header item index, not a model column. Only stored rows are measured, so virtual and
// empty lists keep their widths.
void CODListCtrl::AutoSizeColumn(int nHeaderItem)
{
    CExtraOff extraOff(this);
    if (m_rows.empty() || IsVirtual() || !m_header.GetSafeHwnd())
        return;
    HDITEMA item = {HDI_LPARAM};
    if (!m_header.GetItem(nHeaderItem, &item))
        return;
    int nCol = (int)item.lParam;
    int nWidest = 0;
    for (int nItem = 0; nItem < (int)m_rows.size(); ++nItem)
        nWidest = std::max(nWidest, GetCellContentWidth(nItem, nCol, TRUE));
    nWidest = ClampColumnWidth(nWidest);
    HDITEMA set = {HDI_WIDTH};
    set.cxy = nWidest;
    m_header.SetItem(nHeaderItem, &set);
    // The column record follows the header.
    m_nTotalWidth += nWidest - m_columns[nCol].width;
    m_columns[nCol].width = nWidest;
}


// Column state in the application profile.

CString CODListCtrl::FormatColumnState()
{
    int nShown = GetShownColumnCount();
    CString strState;
    // Three columns of widths 100, 80 and 60, with column 2 shown first and column 0 second, give
    // "(3,2) 100 80 60 2 0".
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
        // Parsing starts at p + 1 to step over the separator. In "(3,2) 100" the bracket is
        // skipped to read 3, the comma to read 2, and the closing bracket to read 100, where
        // strtol itself passes the space.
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
    // A state saved for another number of columns is refused, and so is one without shown columns.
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
    for (int nCol = 0; nCol < (int)nColumns; ++nCol) {
        // A damaged width leaves the column as the program made it.
        if (widths[nCol] < 0 || widths[nCol] > kMaxColumnWidth) {
            theLog.WriteLine("[CODListCtrl::ApplyColumnState] width %ld of column %d refused", widths[nCol], nCol);
            continue;
        }
        // Widths go in before the columns are shown, because ShowColumn creates the header item
        // from the width in the record.
        SetColumnWidth(nCol, (int)widths[nCol]);
    }
    for (int nPos = 0; nPos < (int)nShown; ++nPos) {
        if (shown[nPos] < 0 || shown[nPos] >= nColumns) {
            theLog.WriteLine("[CODListCtrl::ApplyColumnState] column %ld does not exist", shown[nPos]);
            continue;
        }
        // ShowColumn refuses a column that is already shown and leaves it in place, so the saved
        // order takes full effect only if the columns were hidden beforehand. After a skipped
        // entry the position is limited to the number of items present.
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
    // A missing entry reads as an empty string, which ApplyColumnState refuses, so the columns
    // stay as they are and the result is FALSE.
    return ApplyColumnState(pApp->GetProfileString(pszSection, pszEntry));
}

