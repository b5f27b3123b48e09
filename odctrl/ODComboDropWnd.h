// What the two combo drop-downs share: a hidden pop-up that hosts a scroll-bar container with the
// combo's list inside, sizes the container with itself, passes the wheel on to it, and knows the
// combo it serves. The list itself is made by the derived class.
#pragma once

#include <afxwin.h>

#include "ODNcMgrWnd.h"

class CODComboBase;
class CSBContainerWnd;

class CODComboDropWnd : public CODNcMgrWnd
{
    DECLARE_DYNAMIC(CODComboDropWnd)
public:
    CODComboDropWnd();
    ~CODComboDropWnd() override;

    CODComboDropWnd(const CODComboDropWnd&) = delete;
    CODComboDropWnd& operator=(const CODComboDropWnd&) = delete;

    void SetOwner(CODComboBase* pOwner) { m_pOwner = pOwner; }
    CODComboBase* GetOwner() const { return m_pOwner; }
    CSBContainerWnd* GetContainer() const { return m_pContainer; }

protected:
    // Creates the list in the container's client area; null when it fails.
    virtual CWnd* CreateList(const RECT& rect, CSBContainerWnd* pContainer) = 0;
    virtual BOOL HasList() const = 0;
    BOOL IsContainerBar(CWnd* pWnd) const;
    // Hides the drop-down and closes the combo as a cancel.
    void Cancel();

    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()

    CSBContainerWnd* m_pContainer;
    CODComboBase* m_pOwner;
};
