/*
 * Turns keys and focus changes in the open list into a close of the combo. A choice by key goes to
 * the owner as a WM_COMMAND, other list events as the WM_NOTIFY they came in, and the owner
 * decides what they mean. SetDroppedState gets TRUE as its second argument only on the cancel
 * path.
 */
#include "ODComboLC.h"

#include <new>

#include "LogFile.h"
#include "ODComboBase.h"
#include "ODListCtrl.h"
#include "SBContainerWnd.h"

IMPLEMENT_DYNCREATE(CODComboLC, CODComboDropWnd)

BEGIN_MESSAGE_MAP(CODComboLC, CODComboDropWnd)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CODComboLC::CODComboLC() : m_pList(nullptr)
{
}

CODComboLC::~CODComboLC()
{
    delete m_pList;
}

CWnd* CODComboLC::CreateList(const RECT& rect, CSBContainerWnd* pContainer)
{
    m_pList = new (std::nothrow) CODListCtrl;
    // When Create fails, m_pList stays set: HasList then refuses another OnCreate, and the
    // destructor frees the object.
    if (!m_pList || !m_pList->Create(WS_CHILD | WS_VISIBLE | ODLVS_SINGLESEL | ODLVS_SHOWSELALWAYS, rect, pContainer, 0))
        return nullptr;
    return m_pList;
}

void CODComboLC::OnKillFocus(CWnd* pNewWnd)
{
    if (IsContainerBar(pNewWnd))
        return;
    if (pNewWnd && m_pList && pNewWnd->GetSafeHwnd() &&
        (pNewWnd == m_pList || ::IsChild(m_hWnd, pNewWnd->GetSafeHwnd()))) {
        if (pNewWnd == m_pList)
            m_pList->SetFocus();
        return;
    }
    CODComboDropWnd::OnKillFocus(pNewWnd);
    // A null pNewWnd also ends here. CODComboList sends WM_KILLFOCUS by hand to reach this cancel
    // when the list itself loses the focus.
    if (m_pOwner)
        Cancel();
}

BOOL CODComboLC::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    BOOL bResult = CODComboDropWnd::OnNotify(wParam, lParam, pResult);
    CWnd* pTarget = (m_pOwner && m_pList) ? static_cast<CWnd*>(m_pOwner) : GetParent();
    // lParam goes on unchanged, so hwndFrom still names the list, which is what
    // CODComboList::OnNotify tests.
    if (pTarget && pTarget->GetSafeHwnd())
        pTarget->SendMessage(WM_NOTIFY, wParam, lParam);
    return bResult;
}

BOOL CODComboLC::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
        UINT nKey = (UINT)pMsg->wParam;
        BOOL bAlt = pMsg->message == WM_SYSKEYDOWN;
        // Alt+F4 matches too, and so closes just the list. Plain arrows pass on to the list
        // control.
        if (nKey == VK_RETURN || nKey == VK_F4 || (bAlt && (nKey == VK_UP || nKey == VK_DOWN))) {
            // The choice goes to the combo as a command; the key ends here, so that the list control
            // does not report the same Enter as a second choice and a dialog does not take it as OK.
            if (m_pOwner) {
                // Sent before SetDroppedState, because CODComboList::OnCommand announces the row
                // only while the combo is dropped.
                if (m_pList)
                    m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(m_pList->GetDlgCtrlID(), ODCOMBOLC_ENTER),
                                          (LPARAM)m_pList->GetSafeHwnd());
                m_pOwner->SetDroppedState(FALSE, FALSE);
            }
            ShowWindow(SW_HIDE);
            return TRUE;
        }
        if (nKey == VK_ESCAPE) {
            Cancel();
            return TRUE;
        }
    }
    return CODComboDropWnd::PreTranslateMessage(pMsg);
}
