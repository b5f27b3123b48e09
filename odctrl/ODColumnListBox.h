// The column chooser of a list control: a drag list box that lists the list's hidden columns by
// title (item data: the model column); a title dragged onto the list's header shows that column at
// the divider it is dropped on.
#pragma once

#include <afxwin.h>

class CODListCtrl;
class CODHeaderDragWnd;

class CODColumnListBox : public CDragListBox
{
public:
    CODColumnListBox();
    ~CODColumnListBox() override;

    // Empties the box and keeps the list; FALSE for none.
    BOOL SetList(CODListCtrl* pList);
    CODListCtrl* GetList() const { return m_pList; }
    // The hidden columns that IncludeColumn accepts, in model order.
    void Refill();
    virtual BOOL IncludeColumn(int nCol);
    virtual BOOL IsColumnLocked(int nCol);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL BeginDrag(CPoint pt) override;
    void CancelDrag(CPoint pt) override;
    UINT Dragging(CPoint pt) override;
    void Dropped(int nSrcIndex, CPoint pt) override;
    int GetDragColumn() const { return m_nDragColumn; }

protected:
    void PreSubclassWindow() override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    void EndDragging();

    CODListCtrl* m_pList;
    int m_nDragColumn;
    CODHeaderDragWnd* m_pDragWnd;
    int m_nDivider;
    CSize m_sizeDrag;
    CRect m_rcBox;
    CRect m_rcHeader;
    CString m_strTitle;
};
