// CRoundAnchorWnd: the small round pop-up that marks the anchor point of middle-button scrolling: a
// 32 x 32 circle with the anchor cursor in it, topmost, holding the mouse capture until a key or a
// mouse button ends the mode; then it destroys itself and clears its owner's pointer to it.
#pragma once

#include <afxwin.h>

class CRoundAnchorWnd : public CWnd
{
public:
    enum { TIMER_ANCHOR = 0xE000 };

    // The anchor point in the owner's client coordinates.
    explicit CRoundAnchorWnd(POINT ptAnchor);
    ~CRoundAnchorWnd() override;

    BOOL SetAnchorCursor(UINT nCursorId);
    // ppOwnerPointer: the owner's pointer to this object, through which it is deleted and then cleared
    // when the mode ends (null: the object deletes itself).
    BOOL Create(CWnd* pOwner, CRoundAnchorWnd** ppOwnerPointer = nullptr);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    BOOL IsQuitting() const { return m_bQuit; }
    CRect GetDragRect() const { return m_rcDrag; }
    CPoint GetAnchor() const { return m_ptAnchor; }

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    CRect m_rcDrag;
    CPoint m_ptAnchor;
    BOOL m_bQuit;
    UINT m_nCursorId;
    HCURSOR m_hCursor;
    CRoundAnchorWnd** m_ppOwnerPointer;
};
