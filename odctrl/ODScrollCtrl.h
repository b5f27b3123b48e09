// A library window with the scrolling logic of a scroll view without being a view: a total size in a
// mapping mode, page and line sizes, scale-to-fit, scroll-bar upkeep, scrolling by scroll codes and by
// the wheel. Inside a scroll-bar container it drives the container's owner-drawn bars, elsewhere the
// window's own bars.
#pragma once

#include <afxwin.h>

#include "ODNcMgrWnd.h"

class CSBContainerWnd;

class CODScrollCtrl : public CODNcMgrWnd
{
    DECLARE_DYNCREATE(CODScrollCtrl)
public:
    CODScrollCtrl();
    ~CODScrollCtrl() override;

    static const SIZE sizeDefault;

    // Also switches the container's bars.
    void SetRedraw(BOOL bRedraw = TRUE) override;
    // The container's bar (0 horizontal, 1 vertical) when the parent is a scroll-bar container; else none.
    // (The owner-drawn bars are no CScrollBar: this is a sibling of CWnd's const form, not an override.)
    virtual CWnd* GetScrollBarCtrl(int nBar);
    using CWnd::GetScrollBarCtrl;
    virtual LPCSTR GetScrollClassName() const { return "ODScrollCtrl"; }
    // A tenth of the distance in each direction asked for.
    virtual CSize GetWheelScrollDistance(SIZE sizeDistance, BOOL bHorz, BOOL bVert);
    // Low byte of nScrollCode: the horizontal action, high byte the vertical one (0xFF none).
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    void SetScaleToFitSize(SIZE sizeTotal);
    void ScrollToPosition(POINT pt);
    void ScrollToDevicePosition(POINT ptDev);
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    CSize GetTotalSize() const { return m_totalLog; }
    void GetScrollBarSizes(CSize& sizeSb) const;
    // The client size with the room of visible bars added back; FALSE when it is empty.
    BOOL GetTrueClientSize(CSize& size, CSize& sizeSb) const;
    void GetScrollBarState(CSize sizeClient, CSize& needSb, CSize& sizeRange, CPoint& ptMove,
                           BOOL bInsideClient) const;
    void UpdateBars();
    void FillOutsideRect(CDC* pDC, CBrush* pBrush);
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);
    // Centring of contents smaller than the window; the offset at which they are drawn.
    void SetCenter(BOOL bCenter) { m_bCenter = bCenter; }
    CPoint GetCenterOffset() const;
    void SetScrollWindow(BOOL bScroll) { m_bScrollWindow = bScroll; }
    // The middle-button pan window, ended and deleted on the next wheel turn or with the control.
    void SetPanWindow(CWnd* pPan) { m_pPanWnd = pPan; }
    int GetMapMode() const { return m_nMapMode; }

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()
    // Whether the control's bar is switched on (its own or its container's), shown on screen or not.
    BOOL BarEnabled(int nBar) const;
    // While set, a change of a bar's range, page or position is drawn once the queued messages have
    // been handled, not at each change (contents that grow or shrink a step at a time).
    void SetBarsRedrawLater(BOOL bLater) { m_bBarsLater = bLater; }
    afx_msg LRESULT OnRedrawBars(WPARAM wParam, LPARAM lParam);

private:
    CSBContainerWnd* Container() const;
    int BarPos(int nBar) const;
    void SetBarPos(int nBar, int nPos);
    int BarLimit(int nBar) const;
    void ShowBar(int nBar, BOOL bShow);
    void SetBarInfo(int nBar, int nTotal, int nPage);
    // A changed bar is drawn now, or (bars redrawn later) once the queue is handled.
    BOOL RedrawBarNow();
    void EndPan();
    static const UINT s_nRedrawBarsMsg;

    BOOL m_bScrollWindow;
    CWnd* m_pPanWnd;
    int m_nMapMode;
    CSize m_totalLog;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;
    BOOL m_bCenter;
    BOOL m_bInsideUpdate;
    BOOL m_bBarsLater;
    BOOL m_bBarsRedrawPosted;
};
