// CHyperLink: a static control that paints its own text, finds web addresses in it (an anchor tag
// <A href="..."> ... </a> or a bare word beginning "http://" or "www."), draws them in the link colour,
// shows a hand cursor over them and opens them with the shell when clicked.
#pragma once

#include <afxwin.h>

class CHyperLink : public CStatic
{
public:
    // A link as painted: its rectangle in client coordinates and its address as written.
    struct LinkRecord
    {
        RECT rect;
        char szAddress[256];
    };

    CHyperLink();
    ~CHyperLink() override;

    void SetTextColor(COLORREF cr) { m_crText = cr; }
    void SetLinkColor(COLORREF cr) { m_crLink = cr; }
    int GetLinkCount() const { return m_nLinks; }
    const LinkRecord* GetLink(int nIndex) const;
    BOOL IsHot() const { return m_bHot; }

    // Paints the window text into the DC (the control's WM_PAINT uses it); the first paint records
    // the links.
    void PaintText(CDC* pDC, int nWidth);

protected:
    // Opens the address with the shell.
    virtual void OpenLink(LPCSTR pszAddress);

    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void AddLink(const RECT& rect, const char* pszAddress, int nLength);
    void HandBackCursor();
    HCURSOR LoadHandCursor() const;

    COLORREF m_crText;
    COLORREF m_crLink;
    BOOL m_bCollectLinks;
    int m_nLinks;
    LinkRecord* m_pLinks;
    HCURSOR m_hHandCursor;
    HCURSOR m_hSavedCursor;
    HFONT m_hParentFont;
    BOOL m_bHot;
    LinkRecord m_hotLink;
};
