/*
 * Lays two buttons over an up-down control and keeps a copy of its range, position and limit
 * state. ReadState fills that copy when the control is attached and after a range or buddy
 * message; OnChildNotify then moves the position with each step notice. A button click returns as
 * a command and is replayed to the up-down control as a mouse press, so the control itself still
 * does the stepping and sends the notices.
 */
#include "ODSpinCtrl.h"

namespace {

HHOOK s_hEditHook = nullptr;

// Spins with an edit buddy share one hook for the process; it only passes the messages on.
LRESULT CALLBACK EditHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(s_hEditHook, nCode, wParam, lParam);
}

}  // namespace

CODSpinCtrl::CODSpinCtrl()
    : m_hBuddy(nullptr), m_bOwnHandling(TRUE), m_bBuddyEdit(FALSE), m_nAlign(0), m_nMin(0), m_nMax(100), m_nPos(0),
      m_nLimit(ODSPIN_AT_MIN)
{
}

CODSpinCtrl::~CODSpinCtrl()
{
}

BOOL CODSpinCtrl::IsEditHookInstalled()
{
    return s_hEditHook != nullptr;
}

CODButton* CODSpinCtrl::GetButton(int nIndex)
{
    return nIndex == 0 || nIndex == 1 ? &m_buttons[nIndex] : nullptr;
}

void CODSpinCtrl::PreSubclassWindow()
{
    CSpinButtonCtrl::PreSubclassWindow();
    m_buttons[0].Create("<", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 100);
    m_buttons[1].Create(">", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 101);
    PlaceButtons();
    ReadState();
}

// The second half takes an odd pixel: a width of 17 is split into 0 to 8 and 8 to 17.
void CODSpinCtrl::PlaceButtons()
{
    if (!m_buttons[0].GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    CRect first = rc, second = rc;
    if (GetStyle() & UDS_HORZ) {
        first.right = second.left = rc.left + rc.Width() / 2;
    } else {
        first.bottom = second.top = rc.top + rc.Height() / 2;
    }
    m_buttons[0].MoveWindow(&first);
    m_buttons[1].MoveWindow(&second);
}

// The minimum is tested first, so a range of one value, such as 5 to 5, gives ODSPIN_AT_MIN.
void CODSpinCtrl::UpdateLimit()
{
    m_nLimit = m_nPos <= m_nMin ? ODSPIN_AT_MIN : (m_nPos >= m_nMax ? ODSPIN_AT_MAX : ODSPIN_BETWEEN);
}

void CODSpinCtrl::ReadState()
{
    m_hBuddy = (HWND)::SendMessageA(m_hWnd, UDM_GETBUDDY, 0, 0);
    const DWORD dwStyle = GetStyle();
    m_bOwnHandling = (dwStyle & UDS_WRAP) == 0;
    m_nAlign = (dwStyle & UDS_ALIGNRIGHT) ? 1 : ((dwStyle & UDS_ALIGNLEFT) ? 2 : 0);
    int nLower = 0, nUpper = 0;
    ::SendMessageA(m_hWnd, UDM_GETRANGE32, (WPARAM)&nLower, (LPARAM)&nUpper);
    // An up-down control may have its lower limit above its upper one. The copy is kept in order,
    // 100 to 0 becoming 0 to 100, because the clamping relies on it.
    m_nMin = nLower < nUpper ? nLower : nUpper;
    m_nMax = nLower < nUpper ? nUpper : nLower;
    int nPos = (int)(short)LOWORD(::SendMessageA(m_hWnd, UDM_GETPOS, 0, 0));
    m_nPos = nPos < m_nMin ? m_nMin : (nPos > m_nMax ? m_nMax : nPos);
    UpdateLimit();
    m_bBuddyEdit = FALSE;
    if (m_hBuddy) {
        char szClass[16] = "";
        GetClassNameA(m_hBuddy, szClass, sizeof(szClass));
        m_bBuddyEdit = lstrcmpiA(szClass, "Edit") == 0;
        if (m_bBuddyEdit && !s_hEditHook)
            s_hEditHook = SetWindowsHookExA(WH_CALLWNDPROC, EditHookProc, nullptr, GetCurrentThreadId());
    }
}

LRESULT CODSpinCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The control handles the message first, so that ReadState finds the new range or buddy.
    LRESULT lResult = CSpinButtonCtrl::WindowProc(message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        PlaceButtons();
        break;
    case UDM_SETRANGE:
    case UDM_SETRANGE32:
        ReadState();
        break;
    case UDM_SETBUDDY:
        ReadState();
        if (m_hBuddy)
            ::SetWindowPos(m_hWnd, m_hBuddy, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
    default:
        break;
    }
    return lResult;
}

BOOL CODSpinCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == UDN_DELTAPOS) {
        NMUPDOWN* pNotify = (NMUPDOWN*)lParam;
        // The notice arrives before the control moves, hence the addition: at 95 in 0 to 100, a
        // delta of 10 gives 100 and ODSPIN_AT_MAX.
        int nNew = m_nPos + pNotify->iDelta;
        m_nPos = nNew < m_nMin ? m_nMin : (nNew > m_nMax ? m_nMax : nNew);
        UpdateLimit();
        Invalidate();
        return FALSE;  // the parent sees the notice too
    }
    return CSpinButtonCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CODSpinCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nId = LOWORD(wParam);
    if ((nId == 100 || nId == 101) && HIWORD(wParam) == BN_CLICKED) {
        // A click on a half presses the up-down control where the cursor is.
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(&pt);
        // Press and release go in as a pair; after a press alone the control would keep the mouse
        // captured and repeat its step.
        CSpinButtonCtrl::WindowProc(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        CSpinButtonCtrl::WindowProc(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        return TRUE;
    }
    return CSpinButtonCtrl::OnCommand(wParam, lParam);
}
