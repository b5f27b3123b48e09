// CSuitDlg: the suit chooser that the board asks for (notification 10005): four suit buttons over the
// four-suit picture, a tooltip per button, and an eight-second count-down after which it closes as
// cancelled.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "CoolButton.h"
#include "Countdown.h"
#include "QVBitmap.h"
#include "QVBitmapButton2.h"
#include "QVDialog.h"
#include "QuonDialogsRes.h"

class CSuitDlg : public CQVDialog
{
public:
    enum { IDD = IDD_QUON_SUIT };
    static const int kCountDown = 8;

    explicit CSuitDlg(CWnd* pParent = nullptr);

    // The chosen suit (3 spade, 2 heart, 1 club, 0 diamond), -1 without a choice.
    int GetSuit() const;
    int GetSelectedId() const { return m_nSelected; }
    // The seconds shown: from the clock, never 0 while the dialog counts.
    int GetSecondsLeft() const { return m_countdown.SecondsLeft(); }
    // The suit a button stands for, -1 for another id.
    static int SuitOfButton(int nId);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnAfterSkinPaint(CDC* pDC) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void ShowCount();
    void DrawSuitPicture(CDC* pDC);

    CQVBitmapButton2 m_aButtons[4];
    CCoolButton m_btnOK;
    CCoolButton m_btnCancel;
    CToolTipCtrl m_tooltip;
    CQVBitmap m_picture;
    int m_nSelected = 0;
    CCountdown m_countdown;
};
