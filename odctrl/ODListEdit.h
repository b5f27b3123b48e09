// The list control's own in-place cell editor: a system edit box over the cell, with an optional
// square browse button ("...") at its right. It remembers the cell and the key that ended the edit,
// reports the end to the list once (notification -2058) and closes and deletes itself.
#pragma once

#include <afxwin.h>

#include "ODListTypes.h"

class CODListEdit : public CEdit
{
public:
    CODListEdit(int nRow, int nCol, BOOL bBrowse);

    // How the edit starts, given the key that opened it (1 for a start without a key).
    void StartWithKey(UINT nKey);
    // Reports the end once: WM_NOTIFY with the end record to the owner (else the parent), then
    // WM_CLOSE posted to itself.
    void EndEdit();
    BOOL HasBrowseButton() const { return m_bBrowse; }
    UINT GetEndKey() const { return m_nEndKey; }
    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nCol; }
    CButton* GetBrowseButton() { return &m_browse; }
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The end record of an editor (both editors of the list send it), sent to hOwner.
    static void SendEndRecord(CWnd* pEditor, int nRow, int nCol, UINT nKey);
    // Tab, Enter and Escape end the edit: the key is kept and the focus goes to the parent.
    static BOOL IsEndKey(UINT nKey) { return nKey == VK_TAB || nKey == VK_RETURN || nKey == VK_ESCAPE; }

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void PostNcDestroy() override;
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    // The cell separator cannot be stored in a cell: it is refused as it is typed or pasted (with a
    // beep), a trail byte of a double-byte character that equals it is not.
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    void AskBrowseValue();

    BOOL m_bEnded;
    BYTE m_nLead;  // the lead byte of a double-byte character typed, until its trail byte comes
    int m_nRow;
    int m_nCol;
    BOOL m_bBrowse;
    CButton m_browse;
    UINT m_nEndKey;
};
