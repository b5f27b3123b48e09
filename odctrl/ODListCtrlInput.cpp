// Input of the list: scroll bars, wheel, mouse, keys, focus and the header's notifications.
#include "ODListCtrl.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "LogFile.h"
#include "SBContainerWnd.h"

// Input.

int CODListCtrl::GetWheelScrollLines()
{
    UINT nLines = 3;
    if (!SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0))
        nLines = 3;
    // -1 stands for one page per wheel notch, which OnMouseWheel tests as a negative value. If the
    // system setting cannot be read, three lines are used.
    return nLines == WHEEL_PAGESCROLL ? -1 : (int)nLines;
}

void CODListCtrl::OnSettingChange(UINT, LPCSTR)
{
    m_nWheelLines = GetWheelScrollLines();
}

CSBContainerWnd* CODListCtrl::Container() const
{
    // When the parent is a CSBContainerWnd, the scroll bars belong to it and not to this window.
    // The bar functions below ask here on each call and fall back to the window's own bars on
    // null.
    CWnd* pParent = GetParent();
    return CODNcMgrWnd::IsSBContainerWnd(pParent) ? dynamic_cast<CSBContainerWnd*>(pParent) : nullptr;
}

BOOL CODListCtrl::IsBarShown(int nBar) const
{
    if (CSBContainerWnd* pContainer = Container())
        return pContainer->IsBarVisible(nBar);
    return (GetStyle() & (nBar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

BOOL CODListCtrl::SetScrollInfo(int nBar, LPSCROLLINFO pInfo, BOOL bRedraw)
{
    if (!pInfo || (nBar != SB_HORZ && nBar != SB_VERT) || !GetSafeHwnd())
        return FALSE;
    if (CSBContainerWnd* pContainer = Container())
        return pContainer->SetScrollInfo(nBar, pInfo, bRedraw);
    ::SetScrollInfo(m_hWnd, nBar, pInfo, bRedraw);
    // The API returns the thumb position, where 0 is an ordinary value, so its result cannot serve
    // as success or failure.
    return TRUE;
}

BOOL CODListCtrl::GetScrollInfo(int nBar, LPSCROLLINFO pInfo, UINT nMask)
{
    if (!pInfo || (nBar != SB_HORZ && nBar != SB_VERT) || !GetSafeHwnd())
        return FALSE;
    // Size and mask are filled in here, so what the caller put in them is overwritten.
    pInfo->cbSize = sizeof(SCROLLINFO);
    pInfo->fMask = nMask;
    if (CSBContainerWnd* pContainer = Container())
        return pContainer->GetScrollInfo(nBar, pInfo, nMask);
    return ::GetScrollInfo(m_hWnd, nBar, pInfo);
}

void CODListCtrl::ShowScrollBar(UINT nBar, BOOL bShow)
{
    if (!GetSafeHwnd())
        return;
    if (CSBContainerWnd* pContainer = Container()) {
        for (int n : {SB_HORZ, SB_VERT})
            if ((nBar == SB_BOTH || (int)nBar == n) && pContainer->IsBarVisible(n) != bShow)
                pContainer->ShowScrollBar(n, bShow);
    } else {
        ::ShowScrollBar(m_hWnd, nBar, bShow);
    }
    // The header is laid over the rows' area: it is painted again over a bar that came.
    if (bShow && (nBar == SB_VERT || nBar == SB_BOTH) && m_header.GetSafeHwnd())
        m_header.Invalidate(TRUE);
}

void CODListCtrl::SetBarInfo(int nBar, int nMax, int nPage, int nPos, BOOL bRedrawLater)
{
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, nMax, (UINT)std::max(nPage, 0), nPos, 0};
    // nMax is the last position, not the count. With 100 rows and a page of 20, nMax is 99 and 100
    // > 20 shows the bar; with 20 rows, 20 > 20 is false and hides it. An empty list passes -1 and
    // gets no bar.
    BOOL bShow = nMax >= 0 && nMax + 1 > nPage;
    // Only what changed goes to the bar: rows added one by one change the range and nothing else.
    SCROLLINFO old = {sizeof(old), SIF_RANGE | SIF_PAGE | SIF_POS};
    // Read before the range is set, because setting a range can itself make a bar appear. The last
    // branch needs the old state to notice that and repaint the header.
    BOOL bWasShown = IsBarShown(nBar);
    if (!GetScrollInfo(nBar, &old, SIF_RANGE | SIF_PAGE | SIF_POS) || old.nMin != si.nMin || old.nMax != si.nMax ||
        old.nPage != si.nPage || old.nPos != si.nPos) {
        SetScrollInfo(nBar, &si, !bRedrawLater);
        // One posted message serves many changes: while m_bBarsRedrawPosted is set, further calls
        // post nothing. If PostMessage fails the flag stays FALSE, and the next change tries
        // again.
        if (bRedrawLater && !m_bBarsRedrawPosted)
            m_bBarsRedrawPosted = PostMessage(s_nRedrawBarsMsg);
    }
    if (IsBarShown(nBar) != bShow)
        ShowScrollBar(nBar, bShow);
    else if (bShow && !bWasShown && nBar == SB_VERT && m_header.GetSafeHwnd())
        m_header.Invalidate(TRUE);  // the bar came with its range
}

LRESULT CODListCtrl::OnRedrawBars(WPARAM, LPARAM)
{
    // Cleared first, so that a change after this point can post a new message.
    m_bBarsRedrawPosted = FALSE;
    if (CSBContainerWnd* pContainer = Container()) {
        for (int nBar : {SB_HORZ, SB_VERT})
            if (CWnd* pBar = pContainer->GetScrollBar(nBar); pBar && pBar->GetSafeHwnd())
                pBar->Invalidate(FALSE);
    } else {
        // The window's own bars lie in the non-client frame, which an ordinary Invalidate would
        // not repaint.
        RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
    }
    return 0;
}

void CODListCtrl::UpdateScrollBars(BOOL bRedrawLater)
{
    if (!GetSafeHwnd())
        return;
    int nCount = GetItemCount();
    int nPerPage = std::max(GetCountPerPage(), 1);
    // The top row may not go past the last full page. With 100 rows and 20 per page the limit is
    // 80; if rows are removed until 50 remain, a top index of 80 falls back to 30. Fewer rows than
    // a page give 0. The page is at least 1 even in a very low window.
    m_nTopIndex = std::clamp(m_nTopIndex, 0, std::max(nCount - nPerPage, 0));
    SetBarInfo(1, nCount - 1, nPerPage, m_nTopIndex, bRedrawLater);
    CRect rc;
    GetClientRect(&rc);
    m_nScrollX = std::clamp(m_nScrollX, 0, std::max(m_nTotalWidth - rc.Width(), 0));
    if (m_bHorzScroll)
        SetBarInfo(0, m_nTotalWidth - 1, rc.Width(), m_nScrollX, bRedrawLater);
    else
        SetBarInfo(0, -1, 0, 0, bRedrawLater);
}

void CODListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    // The edit ends before anything moves, since the editor is a child window at fixed pixels and
    // its cell is about to shift. This happens for every scroll code, even those that then return
    // without scrolling.
    EndActiveEdit();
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
    // Deliberately past the end, as the clamp below brings it back to the last full page. The page
    // and line steps rely on the same clamp.
    case SB_BOTTOM: nTop = nCount; break;
    default: return;
    }
    m_nTopIndex = std::clamp(nTop, 0, std::max(nCount - nPerPage, 0));
    UpdateScrollBars();
    Invalidate(FALSE);
}

void CODListCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    EndActiveEdit();
    CRect rc;
    GetClientRect(&rc);
    int x = m_nScrollX;
    switch (nSBCode) {
    // A line step is an eighth of the view: 100 pixels in a view 800 wide.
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

void CODListCtrl::EnsureColumnVisible(int nCol)
{
    int nPos = ModelToDisplay(nCol);
    // A column whose display position lies at or past the shown count is not on screen, so there
    // is nothing to scroll to.
    if (nCol < 0 || nPos >= GetShownColumnCount())
        return;
    int nLeft = 0;
    for (int i = 0; i < nPos; ++i) {
        // Widths come from the header in display order and not from m_columns, whose widths leave
        // out the first column's extra.
        HDITEMA item = {HDI_WIDTH};
        m_header.GetItem(m_header.OrderToIndex(i), &item);
        nLeft += item.cxy;
    }
    HDITEMA item = {HDI_WIDTH};
    m_header.GetItem(m_header.OrderToIndex(nPos), &item);
    int nRight = nLeft + item.cxy;
    CRect rc;
    GetClientRect(&rc);
    // The right edge into view, then the left edge (a column wider than the view shows its start).
    int x = m_nScrollX;
    // In a view 300 wide, a column from 350 to 450 gives x = 150. One from 100 to 500 first gives
    // 200, then its left edge pulls x back to 100.
    if (nRight - x > rc.Width())
        x = nRight - rc.Width();
    if (nLeft < x)
        x = nLeft;
    x = std::clamp(x, 0, std::max(m_nTotalWidth - rc.Width(), 0));
    if (x != m_nScrollX) {
        m_nScrollX = x;
        RecalcLayout();
    }
}

BOOL CODListCtrl::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Both branches send WM_VSCROLL, so OnVScroll does the clamping and ends an active edit. A
    // delta of 240 with three lines per notch sends 240 * 3 / 120 = 6 line steps; in page mode it
    // sends two pages.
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
    // HitTest gives display positions, while the parent gets data indexes. The top row stays -1,
    // and anything below it becomes -2, no item.
    nm.item = nPos < -1 ? -2 : (nPos == -1 ? -1 : DisplayToData(nPos));
    nm.subItem = nCol;
    return SendNotify(&nm, nCode);
}

void CODListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    int nCol = -1, nPart = -1;
    int nPos = HitTest(point, &nCol, &nPart);
    // Kept before the click changes the focus. An edit starts only if the clicked cell already had
    // the focus, so the first click focuses and the next one edits.
    int nFocusBefore = m_nFocusItem, nFocusColBefore = m_nFocusCol;
    // A click on a tree row's button expands or collapses it and does nothing else.
    if (nPos >= 0 && HitTreeButton(nPos, point)) {
        ToggleByMouse(nPos, TRUE);
        return;
    }
    if ((m_dwStyle & ODLVS_CELLFOCUS) && nCol >= 0 && !(m_columns[nCol].flags & ODLVCF_NOFOCUS))
        m_nFocusCol = nCol;
    else
        m_nFocusCol = -1;
    BOOL bShift = (nFlags & MK_SHIFT) != 0, bControl = (nFlags & MK_CONTROL) != 0;
    BOOL bEdit = FALSE;
    if (nPos == -1) {
        // The fixed top row takes the focus; the selection stays.
        if (m_nFocusItem >= 0 && m_nFocusItem < GetItemCount())
            SetItemState(m_nFocusItem, 0, ODLVIS_FOCUSED);
        m_nFocusItem = -1;
        bEdit = !bShift && !bControl && nCol >= 0 && nFocusBefore == -1 && nCol == nFocusColBefore;
    } else if (nPos < 0) {
        // A copy, because deselecting a row can change m_selected during the loop. The parent may
        // answer ODLVN_SELCHANGING with nonzero to keep a row selected, and then no
        // ODLVN_SELCHANGED follows for it.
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
        // An anchor that no longer names a row is replaced by the clicked one. Shift alone leaves
        // m_nAnchor in place, so later Shift clicks extend from the same row; the other clicks
        // move it.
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
            // A click on the cell that had the focus edits it.
            bEdit = nCol >= 0 && nPos == nFocusBefore && nCol == nFocusColBefore && (m_dwStyle & ODLVS_CELLFOCUS);
        }
    }
    // BeginEdit takes a data index, but nPos is a display position, with -1 passed on unchanged
    // for the top row.
    if (bEdit)
        BeginEdit(nPos == -1 ? -1 : DisplayToData(nPos), nCol, 1);
    // A nonzero answer lets the default handling run as well.
    if (SendMouseNotify(ODLVN_LBUTTONDOWN, nFlags, point, nPos, nCol, (UINT)nPart))
        Default();
    Invalidate(FALSE);
}

void CODListCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    int nCol = -1, nPart = -1;
    int nPos = HitTest(point, &nCol, &nPart);
    // A right click on a selected row leaves the whole selection alone; on an unselected row it
    // selects that row by itself, unless Shift or Control is held.
    if (nPos >= 0 && !(nFlags & (MK_SHIFT | MK_CONTROL)) && !(GetItemStateByData(DisplayToData(nPos)) & ODLVIS_SELECTED)) {
        SelectItem(nPos, nPos, TRUE, FALSE, FALSE, TRUE);
        m_nAnchor = nPos;
    }
    if (SendMouseNotify(ODLVN_RBUTTONDOWN, nFlags, point, nPos, nCol, (UINT)nPart))
        Default();
}

void CODListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    int nCol = -1, nPart = -1;
    int nPos = HitTest(point, &nCol, &nPart);
    // A nonzero answer hands the click to the default handling, and the tree row is then not
    // toggled.
    if (SendMouseNotify(ODLVN_DBLCLK, nFlags, point, nPos, nCol, (UINT)nPart)) {
        Default();
        return;
    }
    if (nPos >= 0)
        ToggleByMouse(nPos, FALSE);
}

UINT CODListCtrl::OnGetDlgCode()
{
    // In a dialog, keys such as Tab, Enter and the arrows thus reach OnKeyDown instead of moving
    // between controls.
    return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CODListCtrl::MoveFocusByKey(int nPos, BOOL bShift, BOOL bControl)
{
    int nCount = GetItemCount();
    if (nCount == 0)
        return;
    // Callers may pass positions outside the list, such as -1 or one past the end, and rely on
    // this clamp.
    nPos = std::clamp(nPos, 0, nCount - 1);
    // Shift selects between anchor and target and keeps the anchor, Control moves the focus
    // without selecting, and a plain key selects the target and makes it the new anchor. With the
    // anchor at 3, Shift+Down from 5 selects 3 to 6.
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
    // Reset for each key, and set again only in the default branch. A key that the parent handles
    // with a nonzero answer, or that the list uses itself, therefore starts no edit when its
    // character reaches OnChar.
    m_bTypeToEdit = FALSE;
    NMODLISTCTRL nm = {};
    nm.keys = nChar;
    nm.part = nFlags;
    nm.item = m_nFocusItem;
    nm.subItem = m_nFocusCol;
    nm.value2 = (INT_PTR)GetItemData(DisplayToData(m_nFocusItem));
    if (SendNotify(&nm, ODLVN_KEYDOWN))
        return;
    BOOL bShift = GetKeyState(VK_SHIFT) < 0, bControl = GetKeyState(VK_CONTROL) < 0;
    int nPerPage = std::max(GetCountPerPage(), 1);
    int nFocus = m_nFocusItem;
    switch (nChar) {
    case VK_UP: MoveFocusByKey(nFocus < 0 ? 0 : nFocus - 1, bShift, bControl); break;
    case VK_DOWN: MoveFocusByKey(nFocus + 1, bShift, bControl); break;
    case VK_PRIOR:
        SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
        // nFocus was read before the scroll, so the move counts from the old focus: from 50 with
        // 20 rows per page to 30. Without a focused row the result is negative and is clamped to
        // the first row.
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
        // Outside a tree, or with no node at the focus, the arrows move the cell focus, or scroll
        // sideways if the list has no cell focus.
        if (CODListNode* pNode = IsTree() ? GetItemNode(DisplayToData(nFocus)) : nullptr) {
            // Left collapses or goes to the parent; Right expands or goes to the first child.
            BOOL bExpanded = (GetItemStateByData(pNode->nItem) & ODLVIS_EXPANDED) != 0;
            CODListNode* pTo = nullptr;
            if (nChar == VK_LEFT) {
                if (bExpanded)
                    Expand(pNode, ODLVE_COLLAPSE);
                else
                    pTo = GetNextNode(pNode, ODLVGN_PARENT);
            } else if (pNode->pFirstChild) {
                if (!bExpanded)
                    Expand(pNode, ODLVE_EXPAND);
                else
                    pTo = pNode->pFirstChild;
            }
            if (pTo)
                MoveFocusByKey(DataToDisplay(pTo->nItem), bShift, bControl);
            Invalidate(FALSE);
        } else if (m_dwStyle & ODLVS_CELLFOCUS) {
            int nStep = nChar == VK_LEFT ? -1 : 1;
            // Columns marked ODLVCF_NOFOCUS are stepped over. If none that can take the focus is
            // left on that side, the focus stays where it is.
            for (int nPos = ModelToDisplay(m_nFocusCol) + nStep; nPos >= 0 && nPos < GetShownColumnCount();
                 nPos += nStep) {
                int nCol = DisplayToModel(nPos);
                if (!(m_columns[nCol].flags & ODLVCF_NOFOCUS)) {
                    m_nFocusCol = nCol;
                    EnsureColumnVisible(nCol);
                    Invalidate(FALSE);
                    break;
                }
            }
        } else {
            SendMessage(WM_HSCROLL, nChar == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
        }
        break;
    case VK_SPACE:
        // The same call as for a Control click, applied to the focused row.
        if (nFocus >= 0 && nFocus < GetItemCount())
            SelectItem(nFocus, nFocus, TRUE, TRUE, TRUE, TRUE);
        break;
    case VK_ESCAPE: break;
    default:
        // Control combinations are commands, not text, so they open no editor.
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
    // Focus going to a child, such as the cell editor, does not count as leaving: the list stays
    // drawn as focused and the parent gets no ODLVN_KILLFOCUS.
    if (pNewWnd && ::IsChild(m_hWnd, pNewWnd->GetSafeHwnd()))
        return;
    m_bFocused = FALSE;
    NMODLISTCTRL nm = {};
    nm.item = m_nFocusItem;
    nm.subItem = -1;
    nm.value2 = (INT_PTR)(pNewWnd ? pNewWnd->GetSafeHwnd() : nullptr);
    SendNotify(&nm, ODLVN_KILLFOCUS);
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
    if (pHdr && m_hEditor && pHdr->hwndFrom == m_hEditor && (int)pHdr->code == ODLVN_ENDEDIT) {
        // The editor's report goes on to the parent, who may drop the edit; else the text is stored.
        NMODLVENDEDIT record = *reinterpret_cast<NMODLVENDEDIT*>(lParam);
        // The cell is copied and the fields are cleared before the editor is hidden and the parent
        // is told. A further report from the same editor then no longer matches m_hEditor and
        // cannot store the text twice.
        int nItem = m_nEditItem, nCol = m_nEditCol;
        m_hEditor = nullptr;
        m_nEditItem = -2;
        m_nEditCol = -1;
        ::ShowWindow(record.hwndEditor, SW_HIDE);
        record.nm.item = nItem;
        record.nm.subItem = nCol;
        if (!SendNotify(&record.nm, ODLVN_ENDEDIT))
            EndEdit(nItem, nCol, record.pszText, record.nKey);
        Invalidate(FALSE);
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    if (!pHdr || pHdr->hwndFrom != m_header.GetSafeHwnd())
        return CWnd::OnNotify(wParam, lParam, pResult);
    NMHEADERA* pHeader = reinterpret_cast<NMHEADERA*>(lParam);
    // Header items are numbered by the header's own index. The model column is kept in the item's
    // lParam, and -1 means the item could not be read.
    auto modelOf = [&](int nIndex) {
        HDITEMA item = {HDI_LPARAM};
        return m_header.GetItem(nIndex, &item) ? (int)item.lParam : -1;
    };
    switch (pHdr->code) {
    case HDN_ITEMCLICKA:
    case HDN_ITEMCLICKW:
    case HDN_DIVIDERDBLCLICKA:
    case HDN_DIVIDERDBLCLICKW:
    case HDN_BEGINDRAG:
        // Sorting, resizing to content or dragging a column would move the cell under the editor,
        // so its text is stored first.
        EndActiveEdit();
        break;
    default:
        break;
    }
    switch (pHdr->code) {
    case HDN_ITEMCLICKA:
    case HDN_ITEMCLICKW: {
        int nCol = modelOf(pHeader->iItem);
        NMODLISTCTRL nm = {};
        nm.keys = (UINT)nCol;  // the short record: the model column after the header
        nm.item = nCol;
        nm.subItem = nCol;
        if (SendNotify(&nm, ODLVN_COLUMNCLICK) || (m_dwStyle & (ODLVS_NOSORTHEADER | ODLVS_VIRTUAL)) || nCol < 0)
            break;
        int bAscending = 0;
        int nSorted = m_header.GetSortColumn(&bAscending);
        // A click on the column already sorted ascending sorts it descending; any other click
        // sorts ascending. The sort column is compared with the header index, while SortItems
        // takes the model column.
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
        // The record keeps the column's own width, without the first column's extra.
        if (pHeader->iItem == m_nExtraIndex)
            item.cxy -= m_nFirstColumnExtra;
        int nWidth = ClampColumnWidth(item.cxy);
        if (nWidth != item.cxy) {
            // A header item dragged below the extra, or past the widest column: the header follows.
            HDITEMA fix = {HDI_WIDTH};
            fix.cxy = nWidth + (pHeader->iItem == m_nExtraIndex ? m_nFirstColumnExtra : 0);
            // This sends the same notification again from inside the call. The inner pass finds a
            // width that needs no clamping and records it, so the difference added to
            // m_nTotalWidth below is then 0 and nothing is counted twice.
            m_header.SetItem(pHeader->iItem, &fix);
            item.cxy = nWidth;
        }
        m_nTotalWidth += item.cxy - m_columns[nCol].width;
        m_columns[nCol].width = item.cxy;
        // The low two bits hold the text alignment and are taken from the header's format; the
        // other flags stay.
        m_columns[nCol].flags = (m_columns[nCol].flags & ~3u) | (item.fmt & 3);
        RecalcLayout();
        NMODLISTCTRL nm = {};
        nm.item = -2;
        nm.subItem = nCol;
        SendNotify(&nm, ODLVN_COLUMNCHANGED);
        break;
    }
    case HDN_DIVIDERDBLCLICKA:
    case HDN_DIVIDERDBLCLICKW: {
        int nCol = modelOf(pHeader->iItem);
        NMODLISTCTRL nm = {};
        nm.keys = (UINT)nCol;  // the short record
        nm.item = nCol;
        nm.subItem = nCol;
        if (SendNotify(&nm, ODLVN_DIVIDERDBLCLK) || IsVirtual() || nCol < 0 || (m_columns[nCol].flags & ODLVCF_NOAUTOSIZE) ||
            m_rows.empty())
            break;
        CExtraOff extraOff(this);
        int nWidest = 0;
        for (int nItem = 0; nItem < (int)m_rows.size(); ++nItem)
            nWidest = std::max(nWidest, GetCellContentWidth(nItem, nCol, FALSE));
        HDITEMA set = {HDI_WIDTH};
        set.cxy = nWidest;
        // Only the header is set here. Its HDN_ITEMCHANGED notification then clamps the width,
        // records it and renews the layout.
        m_header.SetItem(pHeader->iItem, &set);
        break;
    }
    case HDN_ENDDRAG: {
        // A column dropped off the header is hidden (style 0x0100); the header then keeps its order.
        Invalidate(FALSE);
        // Leaving with result 0 lets the header carry out the reordering itself.
        if (!(m_dwStyle & ODLVS_HIDEDRAGGED) || m_header.GetDropMode() != -1)
            break;
        HideColumn(modelOf(pHeader->iItem));
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    case HDN_BEGINDRAG:
        break;
    default:
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
    if (pResult)
        *pResult = 0;
    return TRUE;
}

// The non-client border: with WS_BORDER a sunken edge all round.

void CODListCtrl::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    CWnd::OnNcCalcSize(bCalcValidRects, lpncsp);
    if (GetStyle() & WS_BORDER) {
        int cx = GetSystemMetrics(SM_CXEDGE), cy = GetSystemMetrics(SM_CYEDGE);
        // The default already took one pixel for the plain border.
        int cxBorder = GetSystemMetrics(SM_CXBORDER), cyBorder = GetSystemMetrics(SM_CYBORDER);
        ::InflateRect(&lpncsp->rgrc[0], -(cx - cxBorder), -(cy - cyBorder));
    }
}

void CODListCtrl::OnNcPaint()
{
    Default();
    if (!(GetStyle() & WS_BORDER))
        return;
    CWindowDC dc(this);
    CRect rc;
    GetWindowRect(&rc);
    // A window DC has its origin at the window's top left corner, so the screen rectangle is moved
    // to 0,0 before drawing.
    rc.OffsetRect(-rc.left, -rc.top);
    dc.DrawEdge(&rc, EDGE_SUNKEN, BF_RECT);
}

LRESULT CODListCtrl::OnPaletteMessage(WPARAM wParam, LPARAM)
{
    // Another window's palette change, or the list's turn to realise its own: repaint.
    if ((HWND)wParam != m_hWnd)
        Invalidate(FALSE);
    // The list realises no palette here, which FALSE reports. Its own handle in wParam is skipped
    // above, so a change made by itself causes no repaint.
    return FALSE;
}
