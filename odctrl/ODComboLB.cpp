#include "ODComboLB.h"

#include <new>

#include "LogFile.h"
#include "ODComboBase.h"
#include "ODListBox.h"
#include "SBContainerWnd.h"

IMPLEMENT_DYNCREATE(CODComboLB, CODComboDropWnd)

BEGIN_MESSAGE_MAP(CODComboLB, CODComboDropWnd)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CODComboLB::CODComboLB() : m_pList(nullptr)
{
}

CODComboLB::~CODComboLB()
{
    delete m_pList;
}

CWnd* CODComboLB::CreateList(const RECT& rect, CSBContainerWnd* pContainer)
{
    m_pList = new (std::nothrow) CODListBox;
    if (!m_pList || !m_pList->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, rect, pContainer, 0))
        return nullptr;
    return m_pList;
}

void CODComboLB::OnKillFocus(CWnd* pNewWnd)
{
    // A click on the container's scroll bars keeps the list open.
    if (IsContainerBar(pNewWnd)) {
        SetFocus();
        return;
    }
    CODComboDropWnd::OnKillFocus(pNewWnd);
    // The focus moving into the list (a click on a row) is no loss: the click makes the choice.
    if (pNewWnd && pNewWnd->GetSafeHwnd() && ::IsChild(m_hWnd, pNewWnd->GetSafeHwnd()))
        return;
    if (m_pOwner)
        Cancel();
}

void CODComboLB::Choose()
{
    if (m_pOwner && m_pList) {
        int nHot = m_pList->GetHotIndex();
        if (m_pList->GetCurSel() < 0 && nHot >= 0 && nHot < m_pList->GetCount()) {
            // Selected quietly: the one notification of this choice follows.
            BOOL bNotify = m_pList->SetNotify(FALSE);
            m_pList->SetCurSel(nHot);
            m_pList->SetNotify(bNotify);
        }
        m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(m_pList->GetDlgCtrlID(), LBN_SELCHANGE),
                              (LPARAM)m_pList->GetSafeHwnd());
        m_pOwner->SetDroppedState(FALSE, FALSE);
    }
    ShowWindow(SW_HIDE);
}

BOOL CODComboLB::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (!m_pOwner || !m_pList) {
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_COMMAND, wParam, lParam);
        return CODComboDropWnd::OnCommand(wParam, lParam);
    }
    if ((HWND)lParam == m_pList->GetSafeHwnd()) {
        UINT nCode = HIWORD(wParam);
        if (nCode == LBN_SELCHANGE) {
            m_pOwner->SendMessage(WM_COMMAND, wParam, lParam);
            m_pOwner->SetDroppedState(FALSE, FALSE);
            ShowWindow(SW_HIDE);
            return TRUE;
        }
        if (nCode == LBN_DBLCLK) {
            m_pOwner->SendMessage(WM_COMMAND, wParam, lParam);
            m_pOwner->SetDroppedState(FALSE, FALSE);
            ShowWindow(SW_HIDE);
        }
    }
    return CODComboDropWnd::OnCommand(wParam, lParam);
}

BOOL CODComboLB::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
        UINT nKey = (UINT)pMsg->wParam;
        BOOL bAlt = pMsg->message == WM_SYSKEYDOWN;
        if (nKey == VK_RETURN || nKey == VK_F4 || (bAlt && (nKey == VK_UP || nKey == VK_DOWN))) {
            // Enter, F4 and Alt+arrow close the list with the highlighted row. The key ends here: passed
            // on, a dialog around the combo would take Enter (or Escape below) as its own OK or Cancel.
            Choose();
            return TRUE;
        }
        if (nKey == VK_ESCAPE) {
            Cancel();
            return TRUE;
        }
        if (!bAlt && (nKey == VK_UP || nKey == VK_DOWN) && m_pOwner && m_pList) {
            BOOL bNotify = m_pList->SetNotify(FALSE);
            m_pList->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
            m_pList->SetNotify(bNotify);
            if (m_pList->GetCurSel() >= 0)
                m_pOwner->TakeChoiceText();
            // Handled here: dispatched as well, a list with the focus would move twice.
            return TRUE;
        }
    }
    return CODComboDropWnd::PreTranslateMessage(pMsg);
}
