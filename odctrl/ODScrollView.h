// A view that scrolls with owner-drawn bars: it hosts one scroll-bar container with one scrolling
// control inside, and forwards the scroll operations to that control.
#pragma once

#include <afxwin.h>

#include "ODScrollCtrl.h"
#include "SBContainerWnd.h"

// Hands each scroll call straight to the control, so callers can treat the view as the scroller.
// The two member objects exist from construction, but their windows only from OnInitialUpdate on.
class CODScrollView : public CView
{
    DECLARE_DYNCREATE(CODScrollView)
public:
    CODScrollView();
    ~CODScrollView() override;

    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // The forwarding methods below use m_ctrl directly, so an override that returns another
    // control does not redirect them.
    virtual CODScrollCtrl* GetScrollCtrl() { return &m_ctrl; }
    CSBContainerWnd* GetContainer() { return &m_container; }

    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = CODScrollCtrl::sizeDefault,
                        const SIZE& sizeLine = CODScrollCtrl::sizeDefault)
    {
        m_ctrl.SetScrollSizes(nMapMode, sizeTotal, sizePage, sizeLine);
    }
    void SetScaleToFitSize(SIZE sizeTotal) { m_ctrl.SetScaleToFitSize(sizeTotal); }
    void ScrollToPosition(POINT pt) { m_ctrl.ScrollToPosition(pt); }
    CPoint GetScrollPosition() const { return m_ctrl.GetScrollPosition(); }
    CPoint GetDeviceScrollPosition() const { return m_ctrl.GetDeviceScrollPosition(); }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
    {
        m_ctrl.GetDeviceScrollSizes(nMapMode, sizeTotal, sizePage, sizeLine);
    }
    CSize GetTotalSize() const { return m_ctrl.GetTotalSize(); }
    void FillOutsideRect(CDC* pDC, CBrush* pBrush) { m_ctrl.FillOutsideRect(pDC, pBrush); }
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE) { m_ctrl.ResizeParentToFit(bShrinkOnly); }
    void UpdateBars() { m_ctrl.UpdateBars(); }

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // Declared before m_ctrl: members are destroyed in reverse order, so the container object
    // outlives the control it hosts.
    CSBContainerWnd m_container;
    CODScrollCtrl m_ctrl;
    // Low-word styles from PreCreateWindow, to which OnInitialUpdate adds the child, visible and
    // tab-stop bits before creating the control.
    DWORD m_dwCtrlStyle;
};
