// A view that holds one owner-draw list inside a scroll-bar container, so that the list scrolls with
// the library's themed bars. The view itself draws nothing.
#pragma once

#include <afxwin.h>

#include "ODListCtrl.h"
#include "SBContainerWnd.h"

class CODListView : public CView
{
    DECLARE_DYNCREATE(CODListView)
public:
    CODListView();
    ~CODListView() override;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    // A derived view may supply another list; the view then builds no children of its own.
    virtual CODListCtrl* GetListCtrl() { return &m_list; }
    CSBContainerWnd* GetContainer() { return &m_container; }

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    CSBContainerWnd m_container;
    CODListCtrl m_list;
    DWORD m_dwListStyle;
    BOOL m_bInitialized;
};
