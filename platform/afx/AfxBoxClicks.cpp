#include "AfxBoxClicks.h"

namespace {

struct ClosedBox
{
    RECT rc;
    DWORD dwClosed;
    bool bActive;
};
thread_local ClosedBox t_box = {};

bool IsButtonMessage(UINT nMessage)
{
    return (nMessage >= WM_LBUTTONDOWN && nMessage <= WM_MBUTTONDBLCLK) ||
           (nMessage >= WM_NCLBUTTONDOWN && nMessage <= WM_NCMBUTTONDBLCLK);
}

bool IsPress(UINT nMessage)
{
    switch (nMessage) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

}  // namespace

void AfxRememberClosedBox(const RECT& rcBox, DWORD dwClosedTick)
{
    t_box.rc = rcBox;
    t_box.dwClosed = dwClosedTick;
    t_box.bActive = true;
}

void AfxForgetClosedBox()
{
    t_box.bActive = false;
}

BOOL AfxIsClickForClosedBox(const MSG* pMsg)
{
    if (!t_box.bActive || pMsg == nullptr || !IsButtonMessage(pMsg->message))
        return FALSE;
    // The queue is in time order: from the first click made after the box went, none is for it.
    if ((LONG)(pMsg->time - t_box.dwClosed) >= 0) {
        t_box.bActive = false;
        return FALSE;
    }
    // For one of the box's own windows, gone now.
    if (pMsg->hwnd != nullptr && !::IsWindow(pMsg->hwnd))
        return TRUE;
    // Client messages carry client coordinates, non-client ones screen coordinates.
    POINT pt = {(short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam)};
    if (pMsg->message >= WM_MOUSEFIRST && pMsg->hwnd != nullptr)
        ::ClientToScreen(pMsg->hwnd, &pt);
    if (::PtInRect(&t_box.rc, pt))
        return TRUE;
    if (IsPress(pMsg->message))
        t_box.bActive = false;
    return FALSE;
}
