// The drop-down of the combo box with a list control: it hosts a one-column list control, relays the
// list control's notifications to the combo, and closes on Enter, Escape and focus loss.
#pragma once

#include <afxwin.h>

#include "ODComboDropWnd.h"

class CODListCtrl;

// The command code that a choice by Enter sends to the combo.
const UINT ODCOMBOLC_ENTER = 0xF7FC;

class CODComboLC : public CODComboDropWnd
{
    DECLARE_DYNCREATE(CODComboLC)
public:
    CODComboLC();
    ~CODComboLC() override;

    CODListCtrl* GetList() const { return m_pList; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CWnd* CreateList(const RECT& rect, CSBContainerWnd* pContainer) override;
    BOOL HasList() const override { return m_pList != nullptr; }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    CODListCtrl* m_pList;
};
