// A frame around one hosted child that takes the place of the child's system scroll bars: an owner-drawn
// horizontal bar along the bottom and a vertical one on the right (or left) side, the rest of the
// client area for the child. The bars' scroll messages and the wheel go to the child, the child's
// commands and notifications go on to the container's parent, and the box where the bars meet is
// painted as a size grip.
#pragma once

#include <afxwin.h>

#include "ODNcMgrWnd.h"
#include "ODScrollBarCtrl.h"

class CSBContainerWnd : public CODNcMgrWnd, public CODScrollBarHost
{
    DECLARE_DYNCREATE(CSBContainerWnd)
public:
    CSBContainerWnd();
    ~CSBContainerWnd() override;

    // Class values of the theme section "SBContainer", read with the current values as defaults.
    static void LoadThemeSettings();
    static int s_nScrollSize;
    static int s_nScrollImageId;
    static int s_nMinSliderSize;

    // Creates the window of class "MFCSBContainerWnd" and then the bars; FALSE when either fails.
    BOOL Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle);

    // 0 the horizontal bar, 1 the vertical bar, anything else none.
    CWnd* GetScrollBar(int nBar) override;
    virtual void DrawCorner(CDC* pDC, RECT* pRect);

    // The window the bars scroll; set by the hosting class. Lays the child out when it is set.
    void SetHostedWnd(CWnd* pChild);
    CWnd* GetHostedWnd() const { return m_pChild; }

    // Per-bar operations (bar 0 or 1; 3 = both where it makes sense). A bad bar does nothing and
    // returns 0.
    int GetScrollPos(int nBar);
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, int* pnMin, int* pnMax);
    void SetScrollRange(int nBar, int nMin, int nMax, BOOL bRedraw = TRUE);
    BOOL SetScrollInfo(int nBar, SCROLLINFO* pInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, SCROLLINFO* pInfo, UINT nMask = SIF_ALL);
    int GetScrollLimit(int nBar);
    void ShowScrollBar(int nBar, BOOL bShow = TRUE);
    BOOL IsBarVisible(int nBar);
    void SetSkinBitmap(int nBar, HBITMAP hBitmap, BOOL bDelete);
    void LoadSkinBitmap(int nBar, UINT nId);
    void LoadSkinImage(int nBar, UINT nId, LPCSTR pszTypeName, int nTypeIndex, UINT nFlags);
    void LoadSkinFile(int nBar, LPCSTR pszPath);
    void SetPartSizes(int nBar, int nArrowWidth, int nArrowHeight, int nThumbWidth, int nThumbHeight);
    // Vertical bar width and horizontal bar height, also each bar's thickness.
    void SetScrollSize(int nVertWidth, int nHorzHeight);
    void SetMinThumbSize(int nHorz, int nVert);
    // The room the layout gives the bars, then a new layout.
    void SetBarSizes(int nVertWidth, int nHorzHeight);
    // cx: the vertical bar's width, cy: the horizontal bar's height.
    void GetBarSizes(CSize& size) const { size = CSize(m_nVertWidth, m_nHorzHeight); }
    void SetBarsRedraw(BOOL bRedraw);
    void ApplyTheme();
    BOOL IsScrollBarRight() const;
    // Places the visible bars and gives the rest of the client area to the hosted child.
    void RecalcLayout();

protected:
    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnPaint();
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()

private:
    static void RegisterWndClass();
    BOOL CreateBars();
    void ApplyClassValues();
    CODScrollBarCtrl* Bar(int nBar);
    BOOL HasChild() const;
    CRect CornerRect();

    CODScrollBarCtrl m_bars[2];
    CWnd* m_pChild;
    int m_nVertWidth;
    int m_nHorzHeight;
    int m_nVertThickness;
    int m_nHorzThickness;
    int m_nLastCx;
    int m_nLastCy;
    BOOL m_bCreatedByCreate;
    BOOL m_bInWheel;
};
