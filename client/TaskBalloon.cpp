// The daily-task balloon. See TaskBalloon.h.
#include "TaskBalloon.h"

BEGIN_MESSAGE_MAP(CTaskBalloon, CBalloonWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CTaskBalloon::CTaskBalloon()
{
    SetColors(kBody, 0);
}

// A further call before the timer fires replaces the kept text and place and restarts the 300 ms,
// because SetTimer with the same id replaces the running timer. Without a window nothing is kept.
void CTaskBalloon::ShowDelayed(LPCSTR pszText, int x, int y, int nAnchorX, int nAnchorY, int nAlign)
{
    if (GetSafeHwnd() == nullptr)
        return;
    m_strPending = pszText != nullptr ? pszText : "";
    m_nPendingX = x;
    m_nPendingY = y;
    m_nPendingAnchorX = nAnchorX;
    m_nPendingAnchorY = nAnchorY;
    m_nPendingAlign = nAlign;
    m_bShowPending = TRUE;
    SetTimer(TIMER_DELAYED_SHOW, kShowDelay, nullptr);
}

void CTaskBalloon::HideBalloon()
{
    // KillTimer does not remove a WM_TIMER already in the queue; the cleared flag makes OnTimer
    // ignore such a late one.
    m_bShowPending = FALSE;
    if (GetSafeHwnd() != nullptr)
        KillTimer(TIMER_DELAYED_SHOW);
    Hide();
}

void CTaskBalloon::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_DELAYED_SHOW) {
        CBalloonWnd::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until it is killed, and the balloon is to be shown once per request.
    KillTimer(TIMER_DELAYED_SHOW);
    if (!m_bShowPending)
        return;
    m_bShowPending = FALSE;
    CString strText = m_strPending;
    Show(strText, m_nPendingX, m_nPendingY, m_nPendingAnchorX, m_nPendingAnchorY, m_nPendingAlign);
}

// COLORREF holds its bytes as 0x00BBGGRR, so 0x2727FF is red 255 with green and blue 39. The whole
// line must match; an extra blank is enough to keep crText.
COLORREF CTaskBalloon::StateLineColor(const CString& strLine, COLORREF crText)
{
    if (strLine.CompareNoCase("状态：已完成") == 0)
        return 0x2727FF;
    if (strLine.CompareNoCase("状态：进行中") == 0)
        return 0x00F0FF;
    if (strLine.CompareNoCase("状态：未开始") == 0)
        return 0x66FF00;
    return crText;
}

COLORREF CTaskBalloon::LineColor(const CString& strLine, COLORREF crText) const
{
    return StateLineColor(strLine, crText);
}
