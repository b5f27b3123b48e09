// In-place editing of the list's cells (started by a click on the focused cell or by typing, ended by
// the editor's report) and the cell tips shown while the mouse moves over cut-off texts.
#include "ODListCtrl.h"

#include <cstring>

#include "LogFile.h"
#include "ODListEdit.h"

namespace {
const UINT kEditorId = 1;
}  // namespace

// nItem is a data index, where -1 means the fixed top row and is accepted only with ODLVS_TOPROW,
// and -2 means no cell. nHow tells what started the edit: the typed character from OnChar, or 1
// from a click. It goes to the parent in value1 and to StartWithKey. TRUE means an editor is now
// open, either the list's own or the parent's.
BOOL CODListCtrl::BeginEdit(int nItem, int nCol, UINT nHow)
{
    if (nItem == -2 || nItem < -1 || nItem >= GetItemCount() || nCol < 0 || nCol >= (int)m_columns.size() ||
        !IsColumnShown(nCol) || (nItem == -1 && !(m_dwStyle & ODLVS_TOPROW)))
        return FALSE;
    char szText[256] = "";
    ODLVITEM cell;
    cell.mask = ODLVIF_TEXT;
    cell.iItem = nItem;
    cell.iSubItem = nCol;
    cell.pszText = szText;
    cell.cchTextMax = sizeof(szText);
    // The mask is read back after the call, because GetItem sets in it what the cell really holds.
    // A check cell is refused, and a cell without text starts with an empty editor.
    if (!GetItem(&cell) || (cell.mask & ODLVIF_CHECK))
        return FALSE;
    if (!(cell.mask & ODLVIF_TEXT))
        szText[0] = 0;
    // An earlier edit must end before m_nEditItem and m_nEditCol are overwritten below. OnNotify
    // reads them to know where the old text belongs, so a later call would store it in the new
    // cell. Scrolling also comes before GetItemRect, since it moves the cell.
    EndActiveEdit();
    if (nItem >= 0)
        EnsureVisible(DataToDisplay(nItem));
    CRect rcCell, rcText;
    if (!GetItemRect(nItem, nCol, ODLVP_CELL, &rcCell) || !GetItemRect(nItem, nCol, ODLVP_TEXT, &rcText))
        return FALSE;
    m_nEditItem = nItem;
    m_nEditCol = nCol;
    NMODLVBEGINEDIT begin = {};
    begin.nm.item = nItem;
    begin.nm.subItem = nCol;
    begin.nm.value1 = nHow;
    begin.rcCell = rcCell;
    begin.pszText = szText;
    if (SendNotify(&begin.nm, ODLVN_BEGINEDIT)) {
        // The parent edits with a window of its own, or refuses the edit.
        m_hEditor = ::IsWindow(begin.hwndEditor) ? begin.hwndEditor : nullptr;
        if (!m_hEditor)
            m_nEditItem = -2, m_nEditCol = -1;
        return m_hEditor != nullptr;
    }
    CODListEdit* pEdit = new CODListEdit(nItem, nCol, FALSE);
    if (!pEdit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rcText, this, kEditorId)) {
        theLog.WriteLine("[CODListCtrl::BeginEdit] the editor could not be created");
        if (!pEdit->GetSafeHwnd())
            delete pEdit;
        m_nEditItem = -2;
        m_nEditCol = -1;
        return FALSE;
    }
    // The handle is stored before SetFocus. The list then loses the focus to its own child, which
    // OnKillFocus ignores, so the list still counts as focused. StartWithKey comes last, when
    // font, text and focus are in place.
    m_hEditor = pEdit->m_hWnd;
    pEdit->SendMessage(WM_SETFONT, (WPARAM)m_font.GetSafeHandle(), FALSE);
    pEdit->SetWindowText(szText);
    pEdit->SetFocus();
    pEdit->StartWithKey(nHow);
    Invalidate(FALSE);
    return TRUE;
}

void CODListCtrl::EndEdit(int nItem, int nCol, LPCSTR pszText, UINT nKey)
{
    // Reached from OnNotify when the parent answered the report with zero. Escape or a null text
    // leaves the cell as it was, while an empty string is stored.
    if (nKey != VK_ESCAPE && pszText)
        SetItemText(nItem, nCol, pszText);
}

void CODListCtrl::EndActiveEdit()
{
    if (!m_hEditor)
        return;
    // The handle is kept because the editor's report makes OnNotify clear m_hEditor. If both are
    // still equal afterwards, no report came and the fields are cleared here.
    HWND hEditor = m_hEditor;
    if (CODListEdit* pEdit = dynamic_cast<CODListEdit*>(CWnd::FromHandlePermanent(hEditor))) {
        pEdit->EndEdit();  // reports back through OnNotify, which stores the text
    }
    if (m_hEditor == hEditor) {
        // A parent's own editor: the list only forgets it.
        m_hEditor = nullptr;
        m_nEditItem = -2;
        m_nEditCol = -1;
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CODListCtrl::FollowEditedCell()
{
    // The top row (-1) is left out, as it does not scroll with the rows.
    if (!m_hEditor || m_nEditItem < 0 || m_nEditCol < 0 || !GetSafeHwnd())
        return;
    // A parent's own editor is placed by the parent.
    CODListEdit* pEdit = dynamic_cast<CODListEdit*>(CWnd::FromHandlePermanent(m_hEditor));
    if (!pEdit)
        return;
    int nPos = DataToDisplay(m_nEditItem);
    CRect rcText;
    if (nPos < m_nTopIndex || !IsPositionInView(nPos) || !GetItemRect(m_nEditItem, m_nEditCol, ODLVP_TEXT, &rcText)) {
        // The cell left the view: the edit ends as when the list is scrolled.
        if (::GetFocus() == m_hEditor)
            SetFocus();
        EndActiveEdit();
        return;
    }
    CRect rcEditor;
    pEdit->GetWindowRect(&rcEditor);
    ScreenToClient(&rcEditor);
    if (rcEditor != rcText)
        pEdit->MoveWindow(&rcText);
}

void CODListCtrl::DropActiveEdit()
{
    HWND hEditor = m_hEditor;
    m_hEditor = nullptr;
    m_nEditItem = -2;
    m_nEditCol = -1;
    if (!hEditor)
        return;
    // The editor's report no longer names the active editor, so nothing is stored; a parent's own
    // editor is only forgotten, as when an edit ends.
    if (CODListEdit* pEdit = dynamic_cast<CODListEdit*>(CWnd::FromHandlePermanent(hEditor))) {
        pEdit->ShowWindow(SW_HIDE);
        if (::GetFocus() == hEditor)
            SetFocus();
        pEdit->EndEdit();
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CODListCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // m_nFocusItem is a display position, so it is turned into a data index for BeginEdit. The top
    // row can be edited by typing even without ODLVS_CELLFOCUS. m_bTypeToEdit comes from the
    // preceding OnKeyDown, which keeps Space and Escape from opening an editor.
    BOOL bCellFocused = m_nFocusCol >= 0 && (m_nFocusItem == -1 || (m_dwStyle & ODLVS_CELLFOCUS));
    if (m_bTypeToEdit && bCellFocused && !m_hEditor) {
        int nItem = m_nFocusItem == -1 ? -1 : DisplayToData(m_nFocusItem);
        if (BeginEdit(nItem, m_nFocusCol, nChar))
            return;
    }
    CWnd::OnChar(nChar, nRepCnt, nFlags);
}

void CODListCtrl::OnCellTip(int, int, const CRect& rcText)
{
    // The tip window is made on first use. OnMouseMove must have set m_nTipItem and m_nTipCol
    // before, since the text is read through them.
    if (!m_tip.GetSafeHwnd()) {
        if (!m_tip.Create(this))
            return;
        m_tip.SetMargin(m_nCellMargin);
    }
    char szText[256] = "";
    GetItemText(m_nTipItem, m_nTipCol, szText, sizeof(szText));
    BOOL bBold = (GetItemStateByData(m_nTipItem) & ODLVIS_BOLD) != 0;
    m_tip.Show(rcText, szText, bBold && m_fontBold.GetSafeHandle() ? &m_fontBold : &m_font);
}

void CODListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    if (!(m_dwStyle & ODLVS_CELLTIPS))
        return;
    int nCol = -1;
    // Without the focus, or with a mouse button held, the position counts as no cell, which also
    // hides a tip that is showing.
    int nPos = (::GetFocus() == m_hWnd && !(nFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))
                   ? HitTest(point, &nCol)
                   : -2;
    int nItem = nPos == -1 ? -1 : DisplayToData(nPos);
    if (nPos == -2 || nCol < 0) {
        nItem = -2;
        nCol = -1;
    }
    // Measuring happens once per cell entered, not on each mouse move.
    if (nItem == m_nTipItem && nCol == m_nTipCol)
        return;
    m_nTipItem = nItem;
    m_nTipCol = nCol;
    CRect rcText;
    ODLVITEM cell;
    char szText[256] = "";
    cell.mask = ODLVIF_TEXT;
    cell.iItem = nItem;
    cell.iSubItem = nCol;
    cell.pszText = szText;
    cell.cchTextMax = sizeof(szText);
    if (nItem != -2 && GetItem(&cell) && (cell.mask & ODLVIF_TEXT) && szText[0] &&
        GetItemRect(nItem, nCol, ODLVP_TEXT, &rcText)) {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject((cell.state & ODLVIS_BOLD) && m_fontBold.GetSafeHandle() ? &m_fontBold : &m_font);
        CSize size = dc.GetTextExtent(szText, (int)strlen(szText));
        dc.SelectObject(pOld);
        // A text of 120 pixels in a 100 pixel rectangle gets a tip; one of exactly 100 fits and
        // gets none. The bold font is chosen above because bold text is wider.
        if (size.cx > rcText.Width()) {
            OnCellTip(nItem, nCol, rcText);
            return;
        }
    }
    if (m_tip.GetSafeHwnd())
        m_tip.Hide();
}
