// The cell tip of the owner-draw list: a borderless popup that shows the whole text of a cell too
// narrow for it, exactly over the cell, fading in where layered windows are offered.
#pragma once

#include <afxwin.h>

class CODListTipCtrl : public CWnd
{
public:
    CODListTipCtrl();
    ~CODListTipCtrl() override;

    BOOL Create(CWnd* pOwner);
    // The cell in the owner's client coordinates; FALSE (and hidden) when the text fits, the cell is
    // empty or the same as last time, or no window has the focus.
    BOOL Show(RECT rcCell, LPCSTR pszText, CFont* pFont);
    void Hide();
    BOOL IsLayered() const { return m_bLayered; }
    int GetAlpha() const { return m_nAlpha; }
    // The owner's text margin on each side of the text.
    void SetMargin(int nMargin) { m_nMargin = nMargin; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pOwner;
    BOOL m_bLayered;
    int m_nAlpha;
    CRect m_rcHit;
    CRect m_rcLast;
    CString m_strText;
    HFONT m_hFont;
    int m_nMargin;
    UINT m_nDoubleClickTime;
};
