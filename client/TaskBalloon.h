// CTaskBalloon: the table's balloon for the daily-task texts. A CBalloonWnd with a light grey body
// that can be shown after a short delay (timer 20001) and draws the task states' lines in their
// colours: "状态：已完成" red, "状态：进行中" yellow, "状态：未开始" green.
#pragma once

#include "BalloonWnd.h"

class CTaskBalloon : public CBalloonWnd
{
public:
    static const UINT_PTR TIMER_DELAYED_SHOW = 20001;
    static const int kShowDelay = 300;
    static const COLORREF kBody = 0xDCDCDC;

    CTaskBalloon();

    // Keeps the text and the place and shows them when timer 20001 fires (300 ms).
    void ShowDelayed(LPCSTR pszText, int x, int y, int nAnchorX, int nAnchorY, int nAlign);
    // Hides the balloon and cancels a delayed show.
    void HideBalloon();
    BOOL IsShowPending() const { return m_bShowPending; }
    // The text kept for the delayed show (the shown text is GetText's).
    const CString& GetPendingText() const { return m_strPending; }

    // The colour of a line of the text: the three task states' own, else crText.
    static COLORREF StateLineColor(const CString& strLine, COLORREF crText);

protected:
    COLORREF LineColor(const CString& strLine, COLORREF crText) const override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bShowPending = FALSE;
    CString m_strPending;
    int m_nPendingX = 0, m_nPendingY = 0, m_nPendingAnchorX = 0, m_nPendingAnchorY = 0, m_nPendingAlign = 0;
};
