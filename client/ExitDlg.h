// The exit confirmation: asks whether to leave the table (the game goes on under trusteeship) and
// closes by itself as Cancel when its count-down runs out.
#pragma once

#include "Countdown.h"
#include "QVBitmapButton2.h"
#include "QVDialog.h"

class CExitDlg : public CQVDialog
{
public:
    enum { TIMER_COUNTDOWN = 1, DEFAULT_SECONDS = 10 };

    // nSeconds <= 0 counts from 10.
    CExitDlg(int nSeconds, CWnd* pParent = nullptr);

    // The seconds shown: from the clock, never 0 while the dialog counts.
    int GetSecondsLeft() const { return m_countdown.SecondsLeft(); }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void ShowSeconds();

    CQVBitmapButton2 m_btnOK;
    CQVBitmapButton2 m_btnCancel;
    int m_nSeconds;
    CCountdown m_countdown;
};
