// Rows of the list: storage, the virtual row cache, display order, selection and focus, finding,
// sorting and the text export.
#include "ODListCtrl.h"

#include <algorithm>
#include <cstring>

#include "LogFile.h"

#include "ODWildcard.h"

// Row access.

int CODListCtrl::GetItemCount() const
{
    // A virtual list has no stored rows: its size is the number last given to SetItemCount.
    return IsVirtual() ? m_nVirtualCount : (int)m_rows.size();
}

// Index -1 addresses the separate top row, so a missing row has to come back as null. The pointer
// goes stale once RemoveRow or DeleteAllItems frees the row.
CODListRow* CODListCtrl::StoredRow(int nItem)
{
    if (nItem == -1)
        return &m_topRow;
    return (nItem >= 0 && nItem < (int)m_rows.size()) ? m_rows[nItem] : nullptr;
}

// The cache is direct-mapped: a row can live in one slot only, its index modulo 128. Rows 2 and
// 130 share slot 2, and nKey tells which of them is there now.
CODListRow* CODListCtrl::CacheLookup(int nItem)
{
    if (nItem == -1)
        return m_bTopCached ? &m_topRow : nullptr;
    // The second modulo keeps the slot within 0 to 127 even for a negative index, as % keeps the
    // sign of its left operand.
    CacheEntry& entry = m_cache[((nItem % 128) + 128) % 128];
    return entry.nKey == nItem ? &entry.row : nullptr;
}

// Taking a slot evicts whatever row held it, so a record pointer obtained earlier for row 2
// describes row 130 once that one is allocated.
CODListRow* CODListCtrl::CacheAllocate(int nItem)
{
    if (nItem == -1) {
        m_bTopCached = TRUE;
        return &m_topRow;
    }
    CacheEntry& entry = m_cache[((nItem % 128) + 128) % 128];
    entry.nKey = nItem;
    // A fresh record keeps the evicted row's cells and state from showing up under the new index.
    entry.row = CODListRow();
    return &entry.row;
}

// Takes a row index, -1 for the top row or -2 for the whole cache. Key -2 marks a free slot, since
// no lookup asks for that index.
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
        // The slot may belong to another row by now: invalidating row 2 must not drop row 130.
        if (entry.nKey == nItem)
            entry.nKey = -2;
    }
}

// The one way to a row for both modes. Column -1 asks for the row-wide fields alone. In virtual
// mode this can send a message to the parent, so callers must expect its handler to run in the
// middle of their work.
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
        // A cached row is enough when no cell is asked for; otherwise GetCell must also succeed
        // for that column. If it fails, the request below fills the one cell and keeps the others
        // already cached.
        if (nCol < 0 || pRow->cells.GetCell(nCol, &f[0], &f[1], &f[2], &f[3], nullptr, &nMax))
            return pRow;
    } else {
        pRow = CacheAllocate(nItem);
        // The cells need the column count before RequestRowData can store into them.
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
    // The parent may write into this buffer or point pszText at a string of its own; both are
    // handled after the call.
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
    // Copied after the text bit is added, so that the header carries the final mask.
    request.nm.value1 = item.mask;
    SendNotify(&request.nm, ODLVN_GETROWDATA);
    if (nCol >= 0 && nCol < (int)m_columns.size()) {
        // Guards the string reads below against a parent that filled all 256 bytes and left no
        // terminator.
        szText[sizeof(szText) - 1] = 0;
        // The text bit was set in the request, so a parent that leaves the item alone yields an
        // empty string here; clearing the bit or the pointer yields no text.
        LPCSTR pszText = (item.mask & ODLVIF_TEXT) && item.pszText ? item.pszText : nullptr;
        char szCut[256] = "";
        if (pszText)
            CODRowString::CopyCut(szCut, sizeof(szCut), pszText);
        // In each of the four number fields -1 stands for not set, which GetItem later turns into
        // a missing mask bit.
        pRow->cells.SetCell(nCol, (item.mask & ODLVIF_IMAGE) ? item.image : -1,
                            (item.mask & ODLVIF_OVERLAY) ? item.overlay : -1,
                            (item.mask & ODLVIF_CHECK) ? item.check : -1, (item.mask & ODLVIF_COLOR) ? item.colour : -1,
                            pszText ? szCut : nullptr);
    }
    // These row-wide fields are replaced on each request, even one made for a single cell, so the
    // parent's answer has to carry them every time.
    pRow->background = (item.mask & ODLVIF_BACKGROUND) ? item.background : -1;
    pRow->extraHeight = (item.mask & ODLVIF_EXTRAHEIGHT) ? item.extraHeight : 0;
    pRow->state = (item.mask & ODLVIF_STATE) ? item.state : 0;
    pRow->indent = (item.mask & ODLVIF_INDENT) ? item.indent : -1;
}

// Returns the parent's answer, or 0 when nothing was sent. SelectItem reads 0 as consent, so a
// masked-out notification never blocks a change.
LRESULT CODListCtrl::SendNotify(NMODLISTCTRL* pNotify, int nCode)
{
    // Codes count down from -2048: that one maps to bit 0, -2050 to bit 2 and -2079 to bit 31.
    // Codes outside this span have no mask bit and are sent regardless.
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
    // SendMessage returns after the parent has handled the notification, so pNotify may sit on the
    // caller's stack, and the rows may have changed by the time this returns.
    return pParent->SendMessage(WM_NOTIFY, pNotify->hdr.idFrom, (LPARAM)pNotify);
}

// pF must have room for four ints, in the order of the kField indexes.
BOOL CODListCtrl::ReadCell(int nItem, int nCol, int* pF, char* pszText, int* pnTextMax)
{
    CODListRow* pRow = GetRowRecord(nItem, nCol, 0);
    if (!pRow)
        return FALSE;
    return pRow->cells.GetCell(nCol, &pF[0], &pF[1], &pF[2], &pF[3], pszText, pnTextMax);
}

// The mask works both ways: on entry it says what is wanted, on return which fields hold a value.
// A caller that reuses the item must set the mask again.
BOOL CODListCtrl::GetItem(ODLVITEM* pItem)
{
    // Item -1, the top row, passes this test, while the column must be a real one.
    if (!pItem || pItem->iItem < -1 || pItem->iItem >= GetItemCount() || pItem->iSubItem < 0 ||
        pItem->iSubItem >= (int)m_columns.size())
        return FALSE;
    CODListRow* pRow = GetRowRecord(pItem->iItem, pItem->iSubItem, pItem->mask);
    if (!pRow)
        return FALSE;
    BOOL bWantText = (pItem->mask & ODLVIF_TEXT) && pItem->pszText;
    int f[4] = {-1, -1, -1, -1};
    // Goes in as the buffer's size and comes back negative when the cell has no text, which is how
    // no text is told from an empty one.
    int nMax = bWantText ? pItem->cchTextMax : 0;
    char szDummy[2];
    pRow->cells.GetCell(pItem->iSubItem, &f[0], &f[1], &f[2], &f[3], bWantText ? pItem->pszText : szDummy,
                        bWantText ? &nMax : &nMax);
    // State and data have no value that means not set, so they are reported on each success.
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
    // Without text the caller's buffer is still emptied, provided it has room for the terminator.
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

// Changes the fields named in the mask and keeps the rest. SetCell takes a cell as a whole, so the
// present values are read first and the new ones laid over them.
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
        // The text bit with a null pointer removes the text; an empty string stores an empty text.
        bHasText = pItem->pszText != nullptr;
        if (bHasText)
            CODRowString::CopyCut(szText, sizeof(szText), pItem->pszText);  // 255 bytes at most
    }
    if (nMask & ODLVIF_COLOR)
        f[kFieldColour] = pItem->colour;
    if (nMask & ODLVIF_IMAGE)
        f[kFieldImage] = pItem->image;
    if (nMask & ODLVIF_CHECK)
        f[kFieldCheck] = pItem->check;
    if (nMask & ODLVIF_OVERLAY)
        f[kFieldOverlay] = pItem->overlay;
    // The cell goes first because it can be refused: on failure none of the row-wide fields below
    // has been touched yet.
    if (!pRow->cells.SetCell(pItem->iSubItem, f[0], f[1], f[2], f[3], bHasText ? szText : nullptr))
        return FALSE;
    if (nMask & ODLVIF_BACKGROUND)
        pRow->background = pItem->background;
    if (nMask & ODLVIF_EXTRAHEIGHT)
        pRow->extraHeight = pItem->extraHeight;
    if (nMask & ODLVIF_INDENT)
        pRow->indent = pItem->indent;
    if (nMask & ODLVIF_STATE) {
        // These four bits mirror things kept elsewhere, such as m_selected and the focus position.
        // Writing them here would put the row out of step, so the old values stay and the other
        // bits are taken over.
        const UINT nKeep = ODLVIS_FOCUSED | ODLVIS_SELECTED | ODLVIS_CHILDREN | ODLVIS_EXPANDED;
        pRow->state = (pRow->state & nKeep) | (pItem->state & ~nKeep);
    }
    if (nMask & ODLVIF_DATA)
        pRow->data = pItem->data;
    RepaintRow(pItem->iItem);
    return TRUE;
}

// Returns the length in bytes. When the cell cannot be read the result is 0 and the buffer is not
// written, so callers should empty it beforehand, as the CString overload does.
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

// Shared by the single-field setters. Any nField other than kFieldImage is written as the check
// value. Dropping const from the text is harmless, as SetItem only reads it.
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

// The result -1 covers both a cell without an image and a cell that does not exist.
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

// A row that does not exist also gives 0, so 0 cannot tell missing data from a missing row.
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

// Takes a display position, unlike GetItemStateByData. A bad position becomes -2 in DisplayToData,
// for which GetRowRecord finds no row, so the state reads 0.
UINT CODListCtrl::GetItemState(int nPos, UINT nMask)
{
    CODListRow* pRow = GetRowRecord(nPos == -1 ? -1 : DisplayToData(nPos), -1, ODLVIF_STATE);
    return pRow ? (pRow->state & nMask) : 0;
}

// Writes the row's bits without touching m_selected. To change the selected bit use
// SetItemStateByData, which keeps the list in step.
BOOL CODListCtrl::SetItemState(int nPos, UINT nState, UINT nMask)
{
    int nItem = nPos == -1 ? -1 : DisplayToData(nPos);
    CODListRow* pRow = GetRowRecord(nItem, -1, ODLVIF_STATE);
    if (!pRow || (nItem != -1 && nItem < 0))
        return FALSE;
    // Bits outside nMask survive: state 5 with nState 2 and nMask 3 gives 6.
    pRow->state = (pRow->state & ~nMask) | (nState & nMask);
    RepaintRow(nItem);
    return TRUE;
}

UINT CODListCtrl::GetItemStateByData(int nItem)
{
    CODListRow* pRow = GetRowRecord(nItem, -1, ODLVIF_STATE);
    return pRow ? pRow->state : 0;
}

// Keeps m_selected, a list of data indexes in order of selection, free of duplicates. The top row,
// -1, is never listed.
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

// The list is updated even for a row that has no display position. SetItemState then gets -1 from
// DataToDisplay.
BOOL CODListCtrl::SetItemStateByData(int nItem, UINT nState, UINT nMask)
{
    if (nItem < -1 || nItem >= GetItemCount())
        return FALSE;
    TrackSelection(nItem, nState, nMask);
    return SetItemState(nItem == -1 ? -1 : DataToDisplay(nItem), nState, nMask);
}

void CODListCtrl::RepaintRow(int nItem)
{
    // A row out of view (or not in the display order) leaves the screen as it is.
    if (!GetSafeHwnd())
        return;
    // An index of -1 skips this test and repaints the whole control, which the order-changing
    // methods rely on.
    if (nItem >= 0 && !IsPositionInView(DataToDisplay(nItem)))
        return;
    Invalidate(FALSE);
}

// Adds up row heights from the first visible row. With a row area from 0 to 100 and rows 40 high,
// position 2 starts at 80 and counts as in view, while position 3 starts at 120 and does not.
BOOL CODListCtrl::IsPositionInView(int nPos)
{
    if (nPos < 0)
        return FALSE;
    if (nPos < m_nTopIndex)
        return TRUE;  // rows above the view move the rows in it
    int y = m_rcRows.top;
    for (int i = m_nTopIndex; i < nPos; ++i) {
        y += RowHeightAt(i);
        if (y >= m_rcRows.bottom)
            return FALSE;
    }
    return TRUE;
}

void CODListCtrl::RowsChanged(int nPos)
{
    // Rows came or went at display position nPos: the header and the columns stay, the bars follow.
    if (!GetSafeHwnd())
        return;
    // The bars are updated even when the row is out of view, because the total length changed
    // either way.
    UpdateScrollBars(TRUE);
    if (nPos < 0 || IsPositionInView(nPos))
        Invalidate(FALSE);
    FollowEditedCell();
}

// Returns the new row's data index, or -2 on refusal. Data indexes and display positions are both
// held in several places, and each holder must be shifted here; a new member that stores either
// kind needs the same in RemoveRow.
int CODListCtrl::InsertItem(const ODLVITEM* pItem)
{
    if (IsVirtual() || (m_dwStyle & ODLVS_TREEONLY) || !pItem)
        return -2;
    // An index past the end appends: 99 in a list of three rows becomes 3.
    int nItem = std::clamp(pItem->iItem, 0, (int)m_rows.size());
    // A row inserted before another takes that row's place in the display order; an appended row
    // goes to the end.
    int nPos = nItem < (int)m_rows.size() ? DataToDisplay(nItem) : -1;
    // The row at that index may have no display position; the new one then goes to the end of the
    // display order.
    if (nPos < 0)
        nPos = (int)m_display.size();
    BOOL bAppend = nItem == (int)m_rows.size() && nPos == (int)m_display.size();
    CODListRow* pRow = new CODListRow;
    pRow->cells.Init((int)m_columns.size());
    m_rows.insert(m_rows.begin() + nItem, pRow);
    // Storage indexes at or after the new row move on by one, wherever they are referred to.
    if (nItem + 1 < (int)m_rows.size()) {
        // Done before the new entry goes in, or that entry would be shifted too. Inserting at 1
        // into the order 2, 0, 1 gives 3, 0, 2, and the new row at position 2 makes it 3, 0, 1, 2.
        for (int& n : m_display)
            if (n >= nItem)
                ++n;
        RenumberNodes(nItem);
    }
    m_display.insert(m_display.begin() + nPos, nItem);
    // An append at both ends moves no other row, so one more entry keeps the reverse table valid.
    // Filling a list row by row thus avoids a full rebuild each time.
    if (bAppend && !m_bReverseStale)
        m_reverse.push_back(nPos);
    else
        m_bReverseStale = TRUE;
    for (int& n : m_selected)
        if (n >= nItem)
            ++n;
    // Display positions at or after the new row move on too.
    if (m_nFocusItem >= nPos)
        ++m_nFocusItem;
    if (m_nAnchor >= nPos)
        ++m_nAnchor;
    // The edited cell is remembered by data index, so it is compared with nItem and not with nPos
    // like the focus and the anchor.
    if (m_nEditItem >= nItem)
        ++m_nEditItem;
    // A copy, because the caller's item is const and may hold an index that was clamped above.
    ODLVITEM item = *pItem;
    item.iItem = nItem;
    if (item.iSubItem >= 0 && item.iSubItem < (int)m_columns.size() && !SetItem(&item)) {
        // A text the row cannot hold: no row is left behind.
        theLog.WriteLine("[CODListCtrl::InsertItem] the row's text was refused");
        // Takes back the index shifts made above. No delete notification goes out, as the parent
        // never learned of the row.
        RemoveRow(nItem);
        return -2;
    }
    RowsChanged(nPos);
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

// Notifies the parent before the row goes and repaints afterwards; RemoveRow does the bookkeeping
// in between.
BOOL CODListCtrl::DeleteItem(int nItem)
{
    if (IsVirtual() || nItem < 0 || nItem >= (int)m_rows.size())
        return FALSE;
    // A tree node's children go first, each announced.
    if (CODListNode* pNode = m_rows[nItem]->node) {
        // Each pass deletes the first child, whose own children go by recursion, and unlinking it
        // makes the next sibling the first.
        while (pNode->pFirstChild)
            DeleteItem(pNode->pFirstChild->nItem);
        // Deleting children stored before this row moved it to a lower index, so the index is read
        // again from the node.
        nItem = pNode->nItem;
    }
    CODListNode* pNode = m_rows[nItem]->node;
    // Sent while the row still exists, so the parent can look it up and let go of what its data
    // refers to.
    AnnounceDelete(nItem);
    if (nItem >= (int)m_rows.size() || m_rows[nItem]->node != pNode)
        return FALSE;  // the parent changed the rows while told
    // An edit of the row has nowhere left to store its text.
    if (m_nEditItem == nItem)
        DropActiveEdit();
    int nPos = RemoveRow(nItem);
    RowsChanged(nPos);
    return TRUE;
}

void CODListCtrl::AnnounceDelete(int nItem)
{
    NMODLISTCTRL nm = {};
    nm.node = m_rows[nItem]->node;
    nm.item = nItem;
    nm.subItem = -1;
    nm.value2 = (INT_PTR)m_rows[nItem]->data;
    SendNotify(&nm, ODLVN_DELETEITEM);
}

// Frees the row and its node, closes the gap in every index and returns the display position it
// had, or -1. It neither notifies nor repaints: that is left to the caller.
int CODListCtrl::RemoveRow(int nItem)
{
    // Looked up before anything is erased, since the reverse table describes the rows as they are
    // now.
    int nPos = DataToDisplay(nItem);
    if (CODListNode* pNode = m_rows[nItem]->node) {
        UnlinkNode(pNode);
        delete pNode;
    }
    delete m_rows[nItem];
    m_rows.erase(m_rows.begin() + nItem);
    // The row is already gone from m_rows, so its old index equals the new size just when it was
    // the last.
    BOOL bLast = nItem == (int)m_rows.size();
    if (nPos >= 0)
        m_display.erase(m_display.begin() + nPos);
    if (!bLast) {
        RenumberNodes(nItem);
        // Deleting row 1 from the order 2, 0, 1 leaves 2, 0, which becomes 1, 0 here.
        for (int& n : m_display)
            if (n > nItem)
                --n;
    }
    // The last row at the last position leaves the other rows' places as they were.
    if (bLast && !m_bReverseStale && (nPos < 0 || nPos == (int)m_display.size()))
        m_reverse.pop_back();
    else
        m_bReverseStale = TRUE;
    // The deleted row must leave the list before the others shift, or the next row would take over
    // its index and appear selected.
    m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), nItem), m_selected.end());
    for (int& n : m_selected)
        if (n > nItem)
            --n;
    if (m_nEditItem > nItem)
        --m_nEditItem;
    // Display positions after the deleted row move back by one; a focus on the deleted row stays at
    // its position (the next row), within the rows left.
    auto shift = [&](int& nAt) {
        // With position 2 deleted, a focus at 5 moves to 4 and a focus at 2 stays. If just two
        // rows are left it drops to 1, and with none left to -1.
        if (nPos >= 0 && nAt > nPos)
            --nAt;
        if (nAt >= (int)m_rows.size())
            nAt = (int)m_rows.size() - 1;
    };
    shift(m_nFocusItem);
    shift(m_nAnchor);
    return nPos;
}

BOOL CODListCtrl::DeleteAllItems()
{
    if (IsVirtual())
        return FALSE;
    // Dropped before the rows go, as the edit refers to a row by its index.
    if (m_nEditItem >= 0)
        DropActiveEdit();
    // Every row is announced, the last first; then all go together.
    for (int nItem = (int)m_rows.size() - 1; nItem >= 0; --nItem)
        if (nItem < (int)m_rows.size())
            AnnounceDelete(nItem);
    // Nodes are freed along with their rows without being unlinked one by one, since the whole
    // tree disappears.
    for (CODListRow* pRow : m_rows) {
        delete pRow->node;
        delete pRow;
    }
    m_rows.clear();
    m_display.clear();
    m_reverse.clear();
    // An empty table matches an empty list, so later appends can extend it straight away.
    m_bReverseStale = FALSE;
    m_selected.clear();
    // The root is a member and outlives the nodes; its child pointer would otherwise lead to freed
    // memory.
    m_treeRoot.pFirstChild = nullptr;
    m_nFocusItem = -1;
    m_nAnchor = -1;
    m_nTopIndex = 0;
    RowsChanged(-1);
    return TRUE;
}

// For virtual lists only. Cached rows below the new count are kept, so a parent whose contents
// changed must also invalidate the cache.
BOOL CODListCtrl::SetItemCount(int nCount)
{
    if (!IsVirtual() || nCount < 0)
        return FALSE;
    m_nVirtualCount = nCount;
    // A count of 0 leaves the focus at -1, meaning none.
    if (m_nFocusItem >= nCount)
        m_nFocusItem = nCount - 1;
    m_selected.erase(std::remove_if(m_selected.begin(), m_selected.end(), [nCount](int n) { return n >= nCount; }),
                     m_selected.end());
    if (m_nEditItem >= nCount)
        DropActiveEdit();
    // Rows past the new end would otherwise come back with old contents if the list grew again.
    for (CacheEntry& entry : m_cache)
        if (entry.nKey >= nCount)
            entry.nKey = -2;
    RecalcLayout();
    return TRUE;
}

// Display order.

void CODListCtrl::RebuildReverse()
{
    // Rows missing from the display order keep -1. Four rows shown as 2, 0, 3 give the table 1,
    // -1, 0, 2.
    m_reverse.assign(m_rows.size(), -1);
    for (int i = 0; i < (int)m_display.size(); ++i)
        if (m_display[i] >= 0 && m_display[i] < (int)m_reverse.size())
            m_reverse[m_display[i]] = i;
    m_bReverseStale = FALSE;
}

int CODListCtrl::DataToDisplay(int nItem)
{
    if (IsVirtual())
        return (nItem >= 0 && nItem < m_nVirtualCount) ? nItem : -1;
    // The table is rebuilt on first use after a change, so a run of changes costs one pass. Code
    // that alters m_display must set the stale flag or this returns old positions.
    if (m_bReverseStale)
        RebuildReverse();
    return (nItem >= 0 && nItem < (int)m_reverse.size()) ? m_reverse[nItem] : -1;
}

// A bad position gives -2 because -1 already names the top row.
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
    // Only the display order changes. The row keeps its data index, so m_selected and the edited
    // item stay right without an update.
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
    // The count equals the number of rows, so in-range entries without a repeat must name each row
    // once. For three rows 2, 0, 1 passes and 0, 0, 1 fails. The old order stays in place on
    // failure.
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

// Writes display positions, not data indexes, in ascending order and at most nMax of them.
int CODListCtrl::GetSelectedItems(int* pItems, int nMax)
{
    int n = 0;
    for (int nPos = GetNextSelected(-1); nPos >= 0 && n < nMax; nPos = GetNextSelected(nPos))
        if (pItems)
            pItems[n++] = nPos;
    return n;
}

// Works on display positions. nFrom becomes the focus and nTo is the other end of the range, in
// either direction; nTo is clamped, while a bad nFrom cancels the call.
void CODListCtrl::SelectItem(int nFrom, int nTo, BOOL bSelect, BOOL bKeepOthers, BOOL bToggle, BOOL bNotify)
{
    int nCount = GetItemCount();
    if (nFrom < 0 || nFrom >= nCount)
        return;
    nTo = std::clamp(nTo, 0, nCount - 1);
    int nLo = std::min(nFrom, nTo), nHi = std::max(nFrom, nTo);
    auto change = [&](int nPos, UINT nState) {
        int nItem = DisplayToData(nPos);
        // A row already in the wanted state sends no notifications.
        if ((GetItemStateByData(nItem) & ODLVIS_SELECTED) == nState)
            return;
        NMODLISTCTRL nm = {};
        nm.item = nItem;
        nm.subItem = -1;
        nm.value1 = nState;
        // A nonzero answer from the parent vetoes the change for this row alone; the loop goes on
        // with the others.
        if (bNotify && SendNotify(&nm, ODLVN_SELCHANGING))
            return;
        SetItemStateByData(nItem, nState, ODLVIS_SELECTED);
        if (bNotify)
            SendNotify(&nm, ODLVN_SELCHANGED);
    };
    if ((m_dwStyle & ODLVS_SINGLESEL) || !bKeepOthers) {
        // With multiple selection, rows inside the range are skipped here, so those staying
        // selected are not switched off and on again with needless notifications.
        for (int nPos = 0; nPos < nCount; ++nPos)
            if (((m_dwStyle & ODLVS_SINGLESEL) || nPos < nLo || nPos > nHi))
                change(nPos, 0);
    }
    if (m_dwStyle & ODLVS_SINGLESEL)
        nLo = nHi = nFrom;
    for (int nPos = nLo; nPos <= nHi; ++nPos) {
        // Read for each row, so a toggle over a mixed range flips every row separately.
        UINT nOld = GetItemState(nPos, ODLVIS_SELECTED);
        change(nPos, bToggle ? (nOld ^ ODLVIS_SELECTED) : (bSelect ? ODLVIS_SELECTED : 0));
    }
    // The flag is cleared on the old row before the focus moves, so that two rows do not carry it
    // at once.
    if (m_nFocusItem >= 0 && m_nFocusItem < nCount)
        SetItemState(m_nFocusItem, 0, ODLVIS_FOCUSED);
    m_nFocusItem = nFrom;
    SetItemState(nFrom, ODLVIS_FOCUSED, ODLVIS_FOCUSED);
}

void CODListCtrl::InvertSelection()
{
    int nCount = GetItemCount();
    for (int nPos = 0; nPos < nCount; ++nPos) {
        // Positions past the end of the display order give -2, which SetItemStateByData refuses.
        // Rows that are not shown, such as those in a closed branch, thus stay as they are.
        int nItem = DisplayToData(nPos);
        SetItemStateByData(nItem, GetItemStateByData(nItem) ^ ODLVIS_SELECTED, ODLVIS_SELECTED);
    }
}

void CODListCtrl::SelectAll()
{
    // Starting from an empty selection, the inversion selects each displayed row. No notifications
    // are sent for either step.
    DeselectAll();
    InvertSelection();
}

void CODListCtrl::DeselectAll()
{
    // The loop runs over a copy because GetRowRecord can call the parent in virtual mode, and a
    // handler that changes the selection would upset iteration over m_selected.
    std::vector<int> listed = m_selected;
    for (int nItem : listed) {
        if (CODListRow* pRow = GetRowRecord(nItem, -1, ODLVIF_STATE))
            pRow->state &= ~ODLVIS_SELECTED;
        RepaintRow(nItem);
    }
    m_selected.clear();
}

// Adds to the present selection; positions out of range are passed over.
void CODListCtrl::SelectItems(const int* pPositions, int nCount)
{
    for (int i = 0; pPositions && i < nCount; ++i) {
        int nItem = DisplayToData(pPositions[i]);
        if (nItem >= 0)
            SetItemStateByData(nItem, ODLVIS_SELECTED, ODLVIS_SELECTED);
    }
}

// Walks data indexes, so rows outside the display order are searched too. Returns the number of
// matches, including rows that were selected before.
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
        // Selects by an upper limit, compared as signed: for rows with data 5, 10 and 15, a value
        // of 10 selects the first two.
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

// Position -1 removes the focus. Arguments are checked before anything changes, so a refusal
// leaves the old focus in place.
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
    // Without cell focus the column argument is checked but not stored.
    if (m_dwStyle & ODLVS_CELLFOCUS)
        m_nFocusCol = nCol;
    return TRUE;
}

// Searches by data index, beginning with the row next to nStart: -1 reaches row 0 going forward,
// and the row count reaches the last row going backward.
int CODListCtrl::FindItem(const ODLVFINDINFO* pFind, int nCol, int nStart)
{
    if (IsVirtual())
        return 0;
    int nCount = (int)m_rows.size();
    if (!pFind || nCount == 0 || nCol < 0 || nCol >= (int)m_columns.size())
        return -2;
    BOOL bBack = (pFind->flags & ODLVFI_BACKWARD) != 0;
    BOOL bWrap = (pFind->flags & ODLVFI_WRAP) != 0;
    int nStep = bBack ? -1 : 1;
    int nItem = nStart;
    for (int nVisited = 0; nVisited < nCount; ++nVisited) {
        nItem += nStep;
        if (nItem < 0 || nItem >= nCount) {
            if (!bWrap)
                return -2;
            nItem = bBack ? nCount - 1 : 0;
        }
        // With wrapping the start row ends the search untested: from 1 in four rows the order is
        // 2, 3, 0. In a list of one row the start row is itself the first visited and does get
        // tested.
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
        // The conditions add up: a row must meet each one flagged. With no flags the first row
        // visited matches.
        BOOL bMatch = TRUE;
        if (pFind->flags & (ODLVFI_TEXT | ODLVFI_PARTIAL)) {
            LPCSTR pszFind = pFind->pszText ? pFind->pszText : "";
            // A partial search compares the beginning of the text only, so an empty search text
            // matches every row.
            if (pFind->flags & ODLVFI_PARTIAL)
                bMatch = strncmp(szText, pszFind, strlen(pszFind)) == 0;
            else
                bMatch = strcmp(szText, pszFind) == 0;
        }
        if ((pFind->flags & ODLVFI_IMAGE) && item.image != pFind->image)
            bMatch = FALSE;
        if ((pFind->flags & ODLVFI_CHECK) && item.check != pFind->check)
            bMatch = FALSE;
        if ((pFind->flags & ODLVFI_DATA) && item.data != pFind->data)
            bMatch = FALSE;
        if (bMatch)
            return nItem;
    }
    return -2;
}

// Sorting.

int CODListCtrl::CompareItems(int nRowA, int nCol, int nRowB)
{
    // A compare function set by the application replaces the built-in order completely and gets
    // data indexes, with the column third.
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
    // GetItem cleared the bit for a cell without text; the null pointer passes that on to
    // CompareItemRecords.
    if (!(a.mask & ODLVIF_TEXT))
        a.pszText = nullptr;
    if (!(b.mask & ODLVIF_TEXT))
        b.pszText = nullptr;
    return CompareItemRecords(&a, &b);
}

// Text decides if either side has some, and a cell without text then sorts first. With none on
// both sides the check values decide, and failing those the images.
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

// Sorts the data indexes in m_display and leaves the rows where they are stored. Rows that compare
// equal may change their order.
void CODListCtrl::QuickSort(int nCol, int nLo, int nHi, BOOL bAscending)
{
    while (nLo < nHi) {
        // Held as a data index, not a position, so it names the same row after swaps. Taking the
        // middle splits an already sorted list evenly.
        int nPivot = m_display[(nLo + nHi) / 2];
        int nLeft = nLo, nRight = nHi;
        while (nLeft <= nRight) {
            // Both scans stop at the ends of the range: a compare function that never answers "equal"
            // (or answers at random) still ends the sort.
            auto order = [&](int nItem) {
                int n = CompareItems(nItem, nCol, nPivot);
                n = n < 0 ? -1 : n > 0 ? 1 : 0;
                return bAscending ? n : -n;
            };
            while (nLeft < nHi && order(m_display[nLeft]) < 0)
                ++nLeft;
            while (nRight > nLo && order(m_display[nRight]) > 0)
                --nRight;
            // Both ends move inward after a swap, even between equal rows, so each pass makes
            // progress and the outer loop ends.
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
    // In a tree, children are sorted under their own parent, and the display order is then built
    // anew from the nodes.
    if (IsTree() && m_treeRoot.pFirstChild) {
        SortChildren(&m_treeRoot, nCol, bAscending);
        RebuildTreeDisplay();
        RepaintRow(-1);
        FollowEditedCell();
        return TRUE;
    }
    // Positions lose their meaning during the sort, so focus and anchor are held as data indexes
    // and turned back afterwards.
    int nFocusData = DisplayToData(m_nFocusItem);
    int nAnchorData = DisplayToData(m_nAnchor);
    if (m_display.size() > 1)
        QuickSort(nCol, 0, (int)m_display.size() - 1, bAscending);
    // Must come before the DataToDisplay calls below, or they would answer from the order before
    // the sort.
    m_bReverseStale = TRUE;
    if (nAnchorData >= 0)
        m_nAnchor = DataToDisplay(nAnchorData);
    if (nFocusData >= 0) {
        m_nFocusItem = DataToDisplay(nFocusData);
        EnsureVisible(m_nFocusItem);
    }
    RepaintRow(-1);
    FollowEditedCell();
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
            // Level 1 gets no indent, so a row at level 3 gets two indent strings before its
            // marker.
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
                // A separator inside the text would read as an extra column.
                strText.Replace(s_chExportSeparator, ' ');
                strLine += strText;
            } else if (item.image >= 0) {
                strLine.AppendFormat("%d", item.image);
            } else if (item.check >= 0) {
                strLine.AppendFormat("%d", item.check);
            }
        }
        // The last shown column ends the line; with no columns shown the result is empty and has
        // no line end.
        strLine += (nPos + 1 < nShown) ? s_chExportSeparator : '\n';
    }
    return strLine;
}

BOOL CODListCtrl::CopyToClipboard()
{
    std::vector<std::pair<int, int>> rows;  // display position, data index
    // m_selected is in order of selection, so pairing with the position and sorting puts the lines
    // in the order seen on screen.
    for (int nItem : m_selected)
        rows.push_back({DataToDisplay(nItem), nItem});
    std::sort(rows.begin(), rows.end());
    CString strAll;
    // The text is complete before the clipboard is opened, so messages to the parent do not run
    // while it is held.
    for (const auto& row : rows)
        strAll += FormatRowText(row.second);
    if (!::OpenClipboard(GetSafeHwnd()))
        return FALSE;
    ::EmptyClipboard();
    BOOL bDone = FALSE;
    // With nothing selected the clipboard has already been emptied, and the result is FALSE.
    if (!rows.empty()) {
        // SetClipboardData needs movable memory, and CF_TEXT needs the terminating zero, hence the
        // extra byte.
        HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE, strAll.GetLength() + 1);
        if (char* p = hMem ? (char*)GlobalLock(hMem) : nullptr) {
            memcpy(p, (LPCSTR)strAll, strAll.GetLength() + 1);
            GlobalUnlock(hMem);
            // On success the system owns the memory and it must not be freed here; after a failure
            // it is still ours.
            bDone = ::SetClipboardData(CF_TEXT, hMem) != nullptr;
            if (!bDone)
                GlobalFree(hMem);
        }
    }
    ::CloseClipboard();
    return bDone;
}

