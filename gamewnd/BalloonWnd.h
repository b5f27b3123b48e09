// CBalloonWnd: a short text in a speech balloon next to a point of its owner window: a rounded body
// with a pointed tail towards the point, half transparent (layered), hiding itself after a while.
#pragma once

#include <afxwin.h>

class CBalloonWnd : public CWnd
{
public:
    // Alignment of the body relative to the (x, y) given to Show.
    enum
    {
        ALIGN_LEFT_TOP = 0,     // body's top-left corner at (x, y)
        ALIGN_RIGHT_TOP = 1,    // body to the left of x
        ALIGN_LEFT_BOTTOM = 2,  // body above y
        ALIGN_RIGHT_BOTTOM = 3, // body to the left of x and above y
    };
    enum
    {
        TIMER_HIDE = 1,
        TIMER_RETRY = 2,
    };

    CBalloonWnd();
    virtual ~CBalloonWnd();

    BOOL Create(CWnd* pOwner);
    void Show(LPCSTR pszText, int x, int y, int nAnchorX, int nAnchorY, int nAlign);
    void Hide();
    // Re-places a shown balloon for new position values (the text stays).
    void MoveTo(int x, int y, int nAnchorX, int nAnchorY, int nAlign);

    BOOL SetAlpha(int nPercent);
    void SetFrame(COLORREF crFrame, int nWidth);
    BOOL SetMaxSize(int nWidth, int nHeight);
    void SetFont(const LOGFONTA* pFont);
    BOOL SelectStoredFont(int nIndex);
    void SetStoredFont(int nIndex, const LOGFONTA* pFont);
    void SetColors(COLORREF crFill, COLORREF crText)
    {
        m_crFill = crFill;
        m_crText = crText;
    }
    void SetDisplayTime(int nMilliseconds) { m_nDisplayTime = nMilliseconds; }
    void SetSingleLine(BOOL bSingleLine) { m_bSingleLine = bSingleLine; }
    void SetCloseOnClick(BOOL bClose) { m_bCloseOnClick = bClose; }
    void SetShadow(int dx, int dy, int nDarkPercent)
    {
        m_nShadowX = dx;
        m_nShadowY = dy;
        m_nShadowDark = nDarkPercent;
    }

    BOOL IsShown() const { return m_bShown; }
    int GetAlpha() const { return m_nAlpha; }
    int GetTailPosition() const { return m_nTailPos; }
    const CString& GetText() const { return m_strText; }
    // The body and text rectangles in window coordinates.
    CRect GetBodyRect() const { return m_rcBody; }
    CRect GetTextRect() const { return m_rcText; }
    // Draws the balloon as WM_PAINT does, into any device context.
    void PaintBalloon(CDC* pDC);

protected:
    // The colour a wrapped line is drawn in: the text colour unless a derived balloon says otherwise.
    virtual COLORREF LineColor(const CString& strLine, COLORREF crText) const { return crText; }

    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void ApplyAlpha();
    BOOL BuildShape(CDC* pDC);
    void PlaceWindow();
    void ForwardClick(UINT nMessage, UINT nFlags, CPoint point);
    void DrawWrapped(CDC* pDC);

    BOOL m_bCloseOnClick;
    BOOL m_bShown;
    int m_nAlpha;
    CWnd* m_pOwner;
    CFont m_font;
    LOGFONTA m_lfStored[2];
    COLORREF m_crFill;
    COLORREF m_crFrame;
    int m_nFrameWidth;
    COLORREF m_crText;
    int m_nMaxWidth;
    int m_nMaxHeight;
    int m_nMinWidth;
    int m_nMinHeight;
    int m_nTailWidth;
    int m_nTailLength;
    int m_nCornerX;
    int m_nCornerY;
    int m_nDisplayTime;
    int m_nShadowX;
    int m_nShadowY;
    int m_nShadowDark;
    BOOL m_bSingleLine;
    int m_nLineSpacing;

    CString m_strText;
    int m_nX, m_nY, m_nAnchorX, m_nAnchorY, m_nAlign;
    int m_nTailPos;
    CPoint m_ptOrigin;          // window's top-left in the owner's client coordinates
    CSize m_szWindow;
    CRect m_rcBody;
    CRect m_rcText;
    CRgn m_rgnBalloon;
    CRgn m_rgnShadow;
};
