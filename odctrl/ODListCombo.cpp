/*
 * Ends an in-place edit: an end key sends the focus to the parent, the lost focus comes back as
 * the reflected CBN_KILLFOCUS, and EndEdit reports cell and key before posting WM_CLOSE.
 */
#include "ODListCombo.h"

#include "ODListEdit.h"

BEGIN_MESSAGE_MAP(CODListCombo, CComboBox)
    ON_CONTROL_REFLECT(CBN_KILLFOCUS, OnKillFocusReflect)
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CODListCombo::CODListCombo(int nRow, int nCol) : m_bEnded(FALSE), m_nRow(nRow), m_nCol(nCol), m_nEndKey(VK_RETURN)
{
}

// The object must come from new, as it goes with its window.
void CODListCombo::PostNcDestroy()
{
    delete this;
}

void CODListCombo::StartWithKey(UINT nKey)
{
    if ((GetStyle() & CBS_DROPDOWN) && nKey != 1 && nKey != VK_RETURN)
        PostMessage(WM_CHAR, nKey, 0);
}

BOOL CODListCombo::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && CODListEdit::IsEndKey((UINT)pMsg->wParam)) {
        m_nEndKey = (UINT)pMsg->wParam;
        if (CWnd* pParent = GetParent())
            pParent->SetFocus();
        return TRUE;
    }
    if (pMsg->message == WM_SYSCHAR)
        return TRUE;
    return CComboBox::PreTranslateMessage(pMsg);
}

UINT CODListCombo::OnGetDlgCode()
{
    return DLGC_WANTALLKEYS;
}

void CODListCombo::OnKillFocusReflect()
{
    EndEdit();
}

void CODListCombo::EndEdit()
{
    if (m_bEnded || !GetSafeHwnd())
        return;
    // Set before the report, so that a focus change caused by the report cannot send a second one.
    m_bEnded = TRUE;
    CODListEdit::SendEndRecord(this, m_nRow, m_nCol, m_nEndKey);
    PostMessage(WM_CLOSE);
}
