/*
 * Runs a combo box on a one-column list control. Callers give row positions as shown, while the
 * list stores its rows by data index, so item access converts with DisplayToData and results come
 * back through DataToDisplay. User choices arrive as list notifications or as the drop-down's
 * Enter command and meet in AnnounceRow, which fills the field and sends CBN_SELCHANGE once for a
 * row reported several times in a row. SetCurSel and SelectString update the list and the field
 * themselves.
 */
#include "ODComboList.h"

#include <algorithm>

#include "ODCtrl.h"
#include "ODListCtrl.h"
#include "SBContainerWnd.h"

ODComboTheme CODComboList::s_theme = {GetSysColor(COLOR_WINDOW), 0, 0};

IMPLEMENT_DYNAMIC(CODComboList, CODComboBase)

CODComboList::CODComboList() : m_strColumnTitle("Column0"), m_nNotifiedItem(-2)
{
    RegisterComboClass("ODComboList");
    m_crBk = s_theme.crBk;
    m_dropDown.SetOwner(this);
}

CODComboList::~CODComboList()
{
    // The window and its parts go while this object is whole; the drop-down is a pop-up of the
    // parent and goes with the combo.
    if (GetSafeHwnd())
        DestroyWindow();
    if (m_dropDown.GetSafeHwnd())
        m_dropDown.DestroyWindow();
}

void CODComboList::OnDropDownCreated()
{
    CODListCtrl* pList = List();
    if (!pList || !pList->GetSafeHwnd())
        return;
    // Rows need a column to hold their text; GetLBText reads it back from column 0.
    ODLVCOLUMN column;
    column.flags = 0x4000;
    column.width = -1;
    column.title = m_strColumnTitle;
    pList->InsertColumn(0, column);
    pList->ShowColumn(0, 0);
}

// Items.

int CODComboList::GetLBText(int nIndex, CString& strText)
{
    strText.Empty();
    CODListCtrl* pList = List();
    if (!pList || nIndex < 0 || nIndex >= pList->GetItemCount())
        return -1;
    strText = pList->GetItemText(pList->DisplayToData(nIndex), 0);
    // A row with empty text gives 0, so callers must test for a negative result, not for zero.
    return strText.GetLength();
}

int CODComboList::AddString(LPCSTR pszText)
{
    // -1 fails the range test in InsertString, which then appends.
    return InsertString(-1, pszText);
}

int CODComboList::InsertString(int nIndex, LPCSTR pszText)
{
    CODListCtrl* pList = List();
    if (!pList)
        return CB_ERR;
    // Like every other item operation, the index is a position in the list as shown; the row that
    // holds that position now moves down by one.
    ODLVITEM item;
    item.mask = ODLVIF_TEXT | ODLVIF_IMAGE | ODLVIF_CHECK | ODLVIF_COLOR;
    // With five rows, position 2 becomes the data index of the third row shown, while -1, 5 or 9
    // all become 5, the end of the data.
    item.iItem = (nIndex >= 0 && nIndex < pList->GetItemCount()) ? pList->DisplayToData(nIndex) : pList->GetItemCount();
    item.iSubItem = 0;
    item.pszText = const_cast<LPSTR>(pszText);
    int nItem = pList->InsertItem(&item);
    // InsertItem answers with a data index; the caller needs the position where the row now shows.
    return nItem < 0 ? CB_ERR : pList->DataToDisplay(nItem);
}

int CODComboList::DeleteString(int nIndex)
{
    CODListCtrl* pList = List();
    if (!pList || nIndex < 0 || nIndex >= pList->GetItemCount() || !pList->DeleteItem(pList->DisplayToData(nIndex)))
        return -1;
    // The rows left, as CB_DELETESTRING reports them: 0 after the last row goes, so only -1 is a
    // failure.
    return pList->GetItemCount();
}

int CODComboList::GetCount()
{
    return List() ? List()->GetItemCount() : 0;
}

int CODComboList::GetCurSel()
{
    // The current row is the one with the list's focus, not its selection, which is why SetCurSel
    // and SelectString set both.
    return List() ? List()->GetFocusItem() : -1;
}

int CODComboList::SetCurSel(int nIndex)
{
    CODListCtrl* pList = List();
    if (!pList)
        return -1;
    pList->SetFocusItem(nIndex, 0);
    // An index such as -1 still reaches SetFocusItem and ShowItemInField, but there is no row to
    // select.
    if (nIndex >= 0 && nIndex < pList->GetItemCount())
        pList->SelectItem(nIndex, nIndex, TRUE, FALSE, FALSE, FALSE);
    ShowItemInField(nIndex);
    return nIndex;
}

int CODComboList::SetItemData(int nIndex, DWORD_PTR dwData)
{
    CODListCtrl* pList = List();
    if (!pList || nIndex < 0 || nIndex >= pList->GetItemCount())
        return -1;
    pList->SetItemData(pList->DisplayToData(nIndex), dwData);
    return 0;
}

DWORD_PTR CODComboList::GetItemData(int nIndex)
{
    CODListCtrl* pList = List();
    // The 0 for a bad index looks the same as a stored 0.
    if (!pList || nIndex < 0 || nIndex >= pList->GetItemCount())
        return 0;
    return pList->GetItemData(pList->DisplayToData(nIndex));
}

int CODComboList::FindStringExact(int nStart, LPCSTR pszText)
{
    if (!List() || !pszText)
        return -1;
    CString strText;
    // The search begins after nStart and does not wrap: with five rows, 2 tries rows 3 and 4, and
    // -1 tries all. The comparison is case-sensitive.
    for (int i = std::max(nStart + 1, 0); i < GetCount(); ++i)
        if (GetLBText(i, strText) >= 0 && strText == pszText)
            return i;
    return -1;
}

int CODComboList::SelectString(int nStart, LPCSTR pszText)
{
    int nIndex = FindStringExact(nStart, pszText);
    if (nIndex < 0)
        return -1;
    // A match proves that the list exists, so List() needs no test here.
    List()->SetFocusItem(nIndex, 0);
    List()->SelectItem(nIndex, nIndex, TRUE, FALSE, FALSE, FALSE);
    SetEditTextAndRedraw(pszText);
    SendNotify(CBN_SELCHANGE);
    return nIndex;
}

void CODComboList::ResetContent()
{
    if (List())
        List()->DeleteAllItems();
}

int CODComboList::GetItemHeight(int nIndex)
{
    if (nIndex < 0)
        return m_nFieldHeight;
    // The list control has one height for its rows, so nIndex plays no part.
    return List() ? List()->GetRowHeight() : 0;
}

int CODComboList::SetItemHeight(int nIndex, int nHeight)
{
    if (nIndex < 0)
        return CODComboBase::SetItemHeight(nIndex, nHeight);
    if (!List() || nHeight <= 0)
        return -1;
    List()->SetRowHeight(nHeight);
    return 0;
}

int CODComboList::GetTopIndex()
{
    return List() ? List()->GetTopIndex() : -1;
}

int CODComboList::SetTopIndex(int nIndex)
{
    if (!List())
        return -1;
    if (nIndex >= 0 && nIndex < List()->GetItemCount())
        List()->EnsureVisible(nIndex);
    // An index out of range scrolls nothing and still returns 0.
    return 0;
}

// Choices.

void CODComboList::AnnounceRow(int nPos)
{
    // The member starts at -2, which differs from the -1 of "no row", so even a first announcement
    // without a row goes out.
    if (nPos == m_nNotifiedItem)
        return;
    // Stored before the notification, so a handler that leads back here with the same row stops at
    // the test above.
    m_nNotifiedItem = nPos;
    CString strText;
    if (nPos >= 0 && GetLBText(nPos, strText) >= 0) {
        m_edit.SetWindowText(strText);
        if (IsDropDownList())
            Invalidate(TRUE);
    }
    // Sent after the field has its text, so the parent's handler finds the new choice there. With
    // no row, the field keeps its text and the notification still goes out.
    SendNotify(CBN_SELCHANGE);
}

void CODComboList::Choose()
{
    // After a click has closed the list, a double-click notification that follows does nothing.
    if (!m_bDropped)
        return;
    AnnounceRow(GetCurSel());
    SetDroppedState(FALSE, FALSE);
    m_dropDown.ShowWindow(SW_HIDE);
}

BOOL CODComboList::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Enter in the open list, relayed by the drop-down before it closes.
    if (HIWORD(wParam) == ODCOMBOLC_ENTER && List() && (HWND)lParam == List()->GetSafeHwnd()) {
        if (m_bDropped)
            AnnounceRow(GetCurSel());
        return TRUE;
    }
    return CODComboBase::OnCommand(wParam, lParam);
}

BOOL CODComboList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    BOOL bResult = CODComboBase::OnNotify(wParam, lParam, pResult);
    // Only hdr may be read until the sender is known to be the list; other controls can send a
    // shorter structure.
    auto* pNm = reinterpret_cast<NMODLISTCTRL*>(lParam);
    CODListCtrl* pList = List();
    if (!pNm || !pList || pNm->hdr.hwndFrom != pList->GetSafeHwnd()) {
        if (CWnd* pParent = GetParent(); pParent && pNm)
            pParent->SendMessage(WM_NOTIFY, wParam, lParam);
        return bResult;
    }
    switch ((int)pNm->hdr.code) {
    case ODLVN_KILLFOCUS: {
        HWND hNew = (HWND)pNm->value2;
        CSBContainerWnd* pContainer = m_dropDown.GetContainer();
        CWnd* pBar0 = pContainer ? pContainer->GetScrollBar(0) : nullptr;
        CWnd* pBar1 = pContainer ? pContainer->GetScrollBar(1) : nullptr;
        if (hNew && ((pBar0 && hNew == pBar0->GetSafeHwnd()) || (pBar1 && hNew == pBar1->GetSafeHwnd()))) {
            // The drop-down then holds the focus, so its own OnKillFocus sees the next loss.
            m_dropDown.SetFocus();
        } else if (hNew != m_dropDown.GetSafeHwnd() && !(hNew && ::IsChild(m_dropDown.GetSafeHwnd(), hNew))) {
            // Closes the list as a cancel. The focus goes to the field only when no other window took
            // it: a click on another control keeps that control's focus.
            m_dropDown.SendMessage(WM_KILLFOCUS, (WPARAM)hNew, 0);
            if (!hNew && m_edit.GetSafeHwnd())
                m_edit.SetFocus();
        }
        break;
    }
    case ODLVN_LBUTTONDOWN:
    case ODLVN_DBLCLK:
        Choose();
        break;
    case ODLVN_KEYDOWN:
        // Other keys move the selection, which is announced when it changes.
        if (pNm->keys == VK_RETURN)
            Choose();
        break;
    // The item is a data index and AnnounceRow takes a position. Deselected rows are passed over,
    // as are changes made while the list is closed, such as those by SetCurSel.
    case ODLVN_SELCHANGED:
        // The row that became selected.
        if ((pNm->value1 & ODLVIS_SELECTED) && m_bDropped)
            AnnounceRow(pList->DataToDisplay(pNm->item));
        break;
    default:
        // The codes handled above stop here; the parent learns of a choice through CBN_SELCHANGE
        // instead.
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_NOTIFY, wParam, lParam);
        break;
    }
    return bResult;
}
