// The drop-down of the owner-draw combo box: it hosts the combo's list box and turns the list's
// clicks, keys and focus changes into the combo's choice, cancel and close.
#pragma once

#include <afxwin.h>

#include "ODComboDropWnd.h"

class CODListBox;

class CODComboLB : public CODComboDropWnd
{
    DECLARE_DYNCREATE(CODComboLB)
public:
    CODComboLB();
    ~CODComboLB() override;

    CODListBox* GetList() const { return m_pList; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CWnd* CreateList(const RECT& rect, CSBContainerWnd* pContainer) override;
    BOOL HasList() const override { return m_pList != nullptr; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    // Enter: the highlighted row when nothing is selected, then the choice and the close.
    void Choose();

    CODListBox* m_pList;
};
