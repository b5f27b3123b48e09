// The list box's mouse, keyboard and scroll messages.
#include "ODListBox.h"

#include "ODScrollBarCtrl.h"

namespace {

// The position the thumb is dragged to, read from the bar itself (the message's position is 16 bits).
UINT BarTrackPos(CWnd* pBar, UINT nPos)
{
    // A null bar, a bar of another class or a failed query falls back to the message's own
    // position.
    auto* pOdBar = dynamic_cast<CODScrollBarCtrl*>(pBar);
    SCROLLINFO si = {sizeof(si), SIF_TRACKPOS};
    if (pOdBar && pOdBar->GetScrollInfo(&si, SIF_TRACKPOS))
        return (UINT)si.nTrackPos;
    return nPos;
}

}  // namespace

// The row under the pointer becomes hot and selected at once, without a notification to the
// parent. Off the rows the hot index turns -1 while the last selection stays. Moves within one row
// stop early, so they cost no repaint.
void CODListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    CODScrollCtrl::OnMouseMove(nFlags, point);
    int nHot = ItemFromPoint(point.x, point.y);
    if (nHot == m_nHotIndex)
        return;
    m_nHotIndex = nHot;
    if (IsValid(nHot)) {
        ClearSelection();
        m_items[nHot]->state |= ODLBIS_SELECTED;
    }
    Repaint(FALSE);
}

// Takes the selection rules from the style. LBS_MULTIPLESEL toggles the row; LBS_EXTENDEDSEL
// toggles with Ctrl, selects a range with Shift and otherwise selects one row; without either
// style the row replaces the selection. A click off the rows changes nothing and notifies nobody.
void CODListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    CODScrollCtrl::OnLButtonDown(nFlags, point);
    SetFocus();
    int nItem = ItemFromPoint(point.x, point.y);
    if (!IsValid(nItem)) {
        Repaint(FALSE);
        return;
    }
    DWORD dwStyle = GetStyle();
    if (dwStyle & LBS_MULTIPLESEL) {
        m_items[nItem]->state ^= ODLBIS_SELECTED;
    } else if (dwStyle & LBS_EXTENDEDSEL) {
        if (GetAsyncKeyState(VK_CONTROL) < 0 || (nFlags & MK_CONTROL)) {
            m_items[nItem]->state ^= ODLBIS_SELECTED;
            m_nAnchorIndex = nItem;
        } else {
            ClearSelection();
            if (GetAsyncKeyState(VK_SHIFT) < 0 || (nFlags & MK_SHIFT)) {
                // The range runs from the anchor, or from row 0 while none is set. The anchor is
                // not moved: with anchor 5, Shift on row 2 selects 2 to 5, and Shift on row 8
                // afterwards selects 5 to 8.
                int nFrom = m_nAnchorIndex < 0 ? 0 : m_nAnchorIndex;
                int nLo = nFrom < nItem ? nFrom : nItem;
                int nHi = nFrom < nItem ? nItem : nFrom;
                for (int i = nLo; i <= nHi && i < GetCount(); ++i)
                    m_items[i]->state |= ODLBIS_SELECTED;
            } else {
                m_items[nItem]->state |= ODLBIS_SELECTED;
                m_nAnchorIndex = nItem;
            }
        }
    } else {
        ClearSelection();
        m_items[nItem]->state |= ODLBIS_SELECTED;
    }
    // The states are already changed, so a handler in the parent reads the new selection.
    Notify(ODLBN_LBUTTONDOWN);
    Notify(LBN_SELCHANGE);
    Repaint(FALSE);
}

void CODListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    Notify(LBN_DBLCLK);
    CODScrollCtrl::OnLButtonDblClk(nFlags, point);
}

// Up and Down wrap around: with three rows, Down on row 2 gives 3 and so row 0, and Up on row 0
// gives -1 and so row 2. Other keys leave the list as it is.
void CODListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CODScrollCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
    int nCount = GetCount();
    if (nCount == 0)
        return;
    int nCur = GetCurSel();
    int nNew = nCur;
    if (nChar == VK_UP)
        nNew = nCur - 1;
    else if (nChar == VK_DOWN)
        nNew = nCur + 1;
    else
        return;
    ClearSelection();
    if (nNew < 0)
        nNew = nCount - 1;
    else if (nNew >= nCount)
        nNew = 0;
    m_nHotIndex = nNew;
    m_items[nNew]->state |= ODLBIS_SELECTED;
    // Scrolls only if the new row is out of view: to the top for the first row, to the row's own
    // top for the last, otherwise by two row heights in the key's direction.
    if (!IsPartlyVisible(nNew)) {
        CPoint pt = GetDeviceScrollPosition();
        if (nNew == 0)
            pt.y = 0;
        else if (nNew == nCount - 1)
            pt.y = RowTop(nNew);
        else
            pt.y += (nChar == VK_DOWN ? 2 : -2) * RowHeight(nNew);
        ScrollToPosition(pt);
    }
    // In a list of one row the wrap ends on the same row, and no change is reported.
    if (nNew != nCur)
        Notify(LBN_SELCHANGE);
    Repaint(FALSE);
}

void CODListBox::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (nSBCode == SB_THUMBTRACK) {
        nPos = BarTrackPos(GetScrollBarCtrl(0), nPos);
    }
    CODScrollCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
    Repaint(FALSE);
}

void CODListBox::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (nSBCode == SB_THUMBTRACK) {
        nPos = BarTrackPos(GetScrollBarCtrl(1), nPos);
    }
    CODScrollCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
    Repaint(FALSE);
}

UINT CODListBox::OnGetDlgCode()
{
    // Without this flag a dialog would use the arrow keys to move between its controls, and
    // OnKeyDown would not see them.
    return CODScrollCtrl::OnGetDlgCode() | DLGC_WANTARROWS;
}
