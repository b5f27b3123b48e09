// A system combo box placed by a list control over a cell to edit it in place: it remembers the cell
// and the key that ended the edit, reports the end to the list once (notification -2058) and closes
// and deletes itself.
#pragma once

#include <afxwin.h>

class CODListCombo : public CComboBox
{
public:
    CODListCombo(int nRow, int nCol);

    // With an edit part, a start by a character key types that character.
    void StartWithKey(UINT nKey);
    void EndEdit();
    UINT GetEndKey() const { return m_nEndKey; }
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PostNcDestroy() override;
    afx_msg void OnKillFocusReflect();
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bEnded;
    int m_nRow;
    int m_nCol;
    UINT m_nEndKey;
};
