/*
 * Shows a cell's full text in a popup placed over the cell. Show measures the text, places the
 * window and starts the fade; Hide removes it and opens a short period in which the next tip
 * appears without fading. Both phases share one timer, and m_nAlpha tells OnTimer which is
 * running. OnMouseMove hides the tip and passes the movement on to the window below.
 */
#include "ODListTipCtrl.h"

#include "ODWndClass.h"
#include <algorithm>

#include "LogFile.h"

namespace {

const char kClassName[] = "MFCODListTipCtrl";
const UINT_PTR kFadeTimer = 1;
const COLORREF kKey = 0xFF00FF;

typedef BOOL(WINAPI* PFNSETLAYERED)(HWND, COLORREF, BYTE, DWORD);
typedef BOOL(WINAPI* PFNUPDATELAYERED)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

// Bound once per process.
PFNUPDATELAYERED s_pfnUpdateLayered = nullptr;
PFNSETLAYERED s_pfnSetLayered = nullptr;
BOOL s_bBound = FALSE;

void BindLayeredFunctions()
{
    if (s_bBound)
        return;
    // Set before the lookup, so a failed one is not repeated. USER32 is only looked up, not
    // loaded, and needs no release.
    s_bBound = TRUE;
    HMODULE hUser = GetModuleHandleA("USER32.DLL");
    if (hUser) {
        s_pfnUpdateLayered = (PFNUPDATELAYERED)GetProcAddress(hUser, "UpdateLayeredWindow");
        s_pfnSetLayered = (PFNSETLAYERED)GetProcAddress(hUser, "SetLayeredWindowAttributes");
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CODListTipCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CODListTipCtrl::CODListTipCtrl()
    : m_pOwner(nullptr), m_bLayered(FALSE), m_nAlpha(0), m_rcHit(0, 0, 0, 0), m_rcLast(0, 0, 0, 0), m_hFont(nullptr),
      m_nMargin(6), m_nDoubleClickTime(GetDoubleClickTime())
{
    if (!ODRegisterWndClass(kClassName, CS_SAVEBITS, (HBRUSH)(COLOR_INFOBK + 1)))
        AfxThrowResourceException();
    BindLayeredFunctions();
    m_bLayered = s_pfnUpdateLayered != nullptr;
}

CODListTipCtrl::~CODListTipCtrl()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CODListTipCtrl::Create(CWnd* pOwner)
{
    m_pOwner = pOwner;
    if (!CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, "", WS_POPUP | WS_BORDER, CRect(0, 0, 0, 0),
                  pOwner, 0)) {
        theLog.WriteLine("[CODListTipCtrl::Create] the window could not be created");
        return FALSE;
    }
    return TRUE;
}

BOOL CODListTipCtrl::Show(RECT rcCellIn, LPCSTR pszText, CFont* pFont)
{
    CRect rcCell(rcCellIn);
    if (!GetSafeHwnd() || rcCell.IsRectEmpty() || !::GetFocus() || !pszText) {
        Hide();
        return FALSE;
    }
    // A repeated call for the same cell hides the tip. Hide also empties m_rcLast, so the call
    // after that can show it again.
    if (rcCell == m_rcLast) {
        Hide();
        return FALSE;
    }
    // Relative to the tip, not the screen: a 50 by 16 cell with margin 6 gives -7, -1, 57, 17.
    m_rcHit = CRect(-1, -1, rcCell.Width() + 1, rcCell.Height() + 1);
    m_rcHit.InflateRect(m_nMargin, 0);
    if (m_pOwner)
        m_pOwner->ClientToScreen(&rcCell);
    // Only the handle is kept and OnPaint uses it later, so the font must live as long as the tip
    // is shown.
    m_hFont = pFont ? (HFONT)pFont->GetSafeHandle() : (m_pOwner ? (HFONT)m_pOwner->SendMessage(WM_GETFONT) : nullptr);
    HDC hdc = ::GetDC(m_hWnd);
    HGDIOBJ hOld = m_hFont ? SelectObject(hdc, m_hFont) : nullptr;
    SIZE size = {};
    GetTextExtentPoint32A(hdc, pszText, (int)strlen(pszText), &size);
    if (hOld)
        SelectObject(hdc, hOld);
    ::ReleaseDC(m_hWnd, hdc);
    // Compares the bare text width with the cell: in a 50-pixel cell, 50 fits and 51 brings up the
    // tip.
    if (rcCell.left + size.cx <= rcCell.right) {
        Hide();
        return FALSE;
    }
    m_strText = pszText;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rcCell.left - m_nMargin, rcCell.top, size.cx + 2 * m_nMargin, rcCell.Height(),
                   SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    Invalidate(TRUE);
    UpdateWindow();
    if (m_bLayered && s_pfnSetLayered) {
        // From 0 the alpha grows by 10 per tick of 20 ms, reaching 255 at the 26th. At 255 the tip
        // is opaque at once.
        if (m_nAlpha < 255)
            SetTimer(kFadeTimer, 20, nullptr);
        s_pfnSetLayered(m_hWnd, kKey, (BYTE)m_nAlpha, LWA_ALPHA);
    }
    // Kept in the owner's client coordinates, since rcCell has been moved to the screen by now.
    m_rcLast = CRect(rcCellIn);
    return TRUE;
}

void CODListTipCtrl::Hide()
{
    if (!GetSafeHwnd())
        return;
    if (m_bLayered) {
        // For 100 ms the alpha stays at 255, so moving quickly to another cell shows its tip
        // without a fade. The same timer id replaces a fade still running.
        m_nAlpha = 255;
        SetTimer(kFadeTimer, 100, nullptr);
    }
    if (IsWindowVisible())
        ShowWindow(SW_HIDE);
    m_rcLast.SetRectEmpty();
}

void CODListTipCtrl::OnPaint()
{
    CPaintDC dc(this);
    HGDIOBJ hOld = m_hFont ? SelectObject(dc.GetSafeHdc(), m_hFont) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    dc.TextOut(m_nMargin - 1, 1, m_strText);
    if (hOld)
        SelectObject(dc.GetSafeHdc(), hOld);
}

void CODListTipCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kFadeTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    if (m_nAlpha < 255) {
        m_nAlpha = std::min(m_nAlpha + 10, 255);
        if (m_nAlpha == 255)
            KillTimer(kFadeTimer);
        if (s_pfnSetLayered)
            s_pfnSetLayered(m_hWnd, kKey, (BYTE)m_nAlpha, LWA_ALPHA);
    } else {
        // The period after Hide is over: the next tip starts from transparent again.
        m_nAlpha = 0;
        KillTimer(kFadeTimer);
    }
}

void CODListTipCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    // The tip can be wider than its cell, so the pointer may be on the tip and yet beyond the
    // cell.
    if (m_rcHit.PtInRect(point))
        return;
    // Hidden first, so that WindowFromPoint finds the window underneath.
    Hide();
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    HWND hTarget = ::WindowFromPoint(ptScreen);
    if (!hTarget || hTarget == m_hWnd)
        hTarget = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
    if (!hTarget)
        return;
    // The hit test decides the message's form: WM_MOUSEMOVE takes client coordinates,
    // WM_NCMOUSEMOVE the hit code and screen coordinates.
    LRESULT nHit = ::SendMessageA(hTarget, WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y));
    if (nHit == HTCLIENT) {
        CPoint ptClient = ptScreen;
        ::ScreenToClient(hTarget, &ptClient);
        ::PostMessageA(hTarget, WM_MOUSEMOVE, nFlags, MAKELPARAM(ptClient.x, ptClient.y));
    } else {
        ::PostMessageA(hTarget, WM_NCMOUSEMOVE, nHit, MAKELPARAM(ptScreen.x, ptScreen.y));
    }
}
