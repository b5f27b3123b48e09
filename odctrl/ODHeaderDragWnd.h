// The floating picture of a header column while it is dragged.
#pragma once

#include <afxwin.h>

// Declares a popup that keeps its own copy of the column's item and text but only a pointer to the
// header, which has to outlive the painting done through it.
class CODHeaderCtrl;

class CODHeaderDragWnd : public CWnd
{
public:
    CODHeaderDragWnd();
    virtual void DrawDragColumn(CDC* pDC);
    virtual BOOL Create(int nLeft, int nTop, int nRight, int nBottom, CODHeaderCtrl* pHeader, int nColumn,
                        const HDITEMA* pItem);

protected:
    void PostNcDestroy() override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    CODHeaderCtrl* m_pHeader;
    int m_nColumn;
    HDITEMA m_item;
    char m_szText[81];
};
