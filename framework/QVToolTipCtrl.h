// CQVToolTipCtrl: the framework's tooltip control that stays active while a modal dialog runs (it
// refuses the framework's disable-modal notification).
#pragma once

#include <afxcmn.h>
#include <afxpriv.h>

#ifndef WM_DISABLEMODAL
#define WM_DISABLEMODAL 0x036C
#endif

class CQVToolTipCtrl : public CToolTipCtrl
{
    DECLARE_DYNAMIC(CQVToolTipCtrl)
protected:
    afx_msg LRESULT OnDisableModal(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
