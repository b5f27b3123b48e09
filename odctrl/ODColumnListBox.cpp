/*
 * Lists the hidden columns of a list control as button-like titles and lets the user drag one onto
 * the header to show it. Refill stores each title's column index as item data, and BeginDrag reads
 * it back into m_nDragColumn. From there Dragging moves the drag window and asks the header for a
 * divider, and Dropped hands column and divider to ShowColumn. Dropped and CancelDrag both go
 * through EndDragging, which clears the divider mark and the drag window but leaves the column to
 * its caller.
 */
#include "ODColumnListBox.h"

#include "LogFile.h"
#include "ODHeaderDragWnd.h"
#include "ODListCtrl.h"

BEGIN_MESSAGE_MAP(CODColumnListBox, CDragListBox)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODColumnListBox::CODColumnListBox()
    : m_pList(nullptr), m_nDragColumn(-1), m_pDragWnd(nullptr), m_nDivider(-1), m_sizeDrag(0, 0),
      m_rcBox(0, 0, 0, 0), m_rcHeader(0, 0, 0, 0)
{
}

CODColumnListBox::~CODColumnListBox()
{
    if (m_pDragWnd && m_pDragWnd->GetSafeHwnd())
        m_pDragWnd->DestroyWindow();
}

BOOL CODColumnListBox::SetList(CODListCtrl* pList)
{
    if (!pList)
        return FALSE;
    m_pList = pList;
    // Item data holds column indexes of the previous list, so the old entries must go. Refill has
    // to be called to fill the box from the new list.
    if (GetSafeHwnd())
        ResetContent();
    return TRUE;
}

BOOL CODColumnListBox::IncludeColumn(int)
{
    // The base class offers every hidden column; an override returning FALSE keeps a column out at
    // the next Refill.
    return TRUE;
}

BOOL CODColumnListBox::IsColumnLocked(int)
{
    return FALSE;
}

void CODColumnListBox::Refill()
{
    if (!GetSafeHwnd())
        return;
    ResetContent();
    if (!m_pList)
        return;
    for (int nCol = 0; nCol < m_pList->GetColumnCount(); ++nCol) {
        ODLVCOLUMN column;
        if (m_pList->IsColumnShown(nCol) || !IncludeColumn(nCol) || !m_pList->GetColumn(nCol, &column))
            continue;
        // The index that AddString returns is where the title went, which in a sorted box need not
        // be the end, so the column index is attached there.
        int nIndex = AddString(column.title);
        if (nIndex >= 0)
            SetItemData(nIndex, (DWORD_PTR)nCol);
    }
}

void CODColumnListBox::PreSubclassWindow()
{
    CDragListBox::PreSubclassWindow();
    SetItemHeight(0, GetItemHeight(0) + 2);
}

BOOL CODColumnListBox::OnEraseBkgnd(CDC* pDC)
{
    if (IsWindowEnabled())
        return CDragListBox::OnEraseBkgnd(pDC);
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_3DFACE));
    return TRUE;
}

void CODColumnListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc(lpDrawItemStruct->rcItem);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_WINDOW));
    // An empty box that gets the focus is drawn with item id -1: only the background is filled
    // then.
    if ((int)lpDrawItemStruct->itemID < 0)
        return;
    // Each title looks like a header button.
    pDC->DrawFrameControl(&rc, DFC_BUTTON, DFCS_BUTTONPUSH);
    CString strTitle;
    GetText((int)lpDrawItemStruct->itemID, strTitle);
    CRect rcText = rc;
    rcText.DeflateRect(4, 0);
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    if (IsWindowEnabled()) {
        pDC->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        pDC->DrawText(strTitle, -1, &rcText, nFormat);
    } else {
        // Disabled text looks engraved: a highlight copy one pixel right and down first, then the
        // shadow copy over it. The other order would cover the grey text.
        CRect rcRelief = rcText;
        rcRelief.OffsetRect(1, 1);
        pDC->SetTextColor(GetSysColor(COLOR_3DHILIGHT));
        pDC->DrawText(strTitle, -1, &rcRelief, nFormat);
        pDC->SetTextColor(GetSysColor(COLOR_BTNSHADOW));
        pDC->DrawText(strTitle, -1, &rcText, nFormat);
    }
    pDC->SetBkMode(nOldMode);
}

BOOL CODColumnListBox::BeginDrag(CPoint pt)
{
    if (!m_pList || GetCount() <= 0)
        return FALSE;
    int nIndex = ItemFromPt(pt, FALSE);
    if (nIndex < 0)
        return FALSE;
    m_nDragColumn = (int)GetItemData(nIndex);
    if (IsColumnLocked(m_nDragColumn)) {
        m_nDragColumn = -1;
        return FALSE;
    }
    GetText(nIndex, m_strTitle);
    CRect rcClient;
    GetClientRect(&rcClient);
    m_sizeDrag = CSize(rcClient.Width(), GetItemHeight(0));
    CPoint ptScreen = pt;
    ClientToScreen(&ptScreen);
    HDITEMA item = {HDI_TEXT | HDI_FORMAT};
    item.fmt = HDF_STRING | HDF_LEFT;
    item.pszText = const_cast<LPSTR>((LPCSTR)m_strTitle);
    m_pDragWnd = new CODHeaderDragWnd;
    // The window is centred on the cursor: at (300, 100) with a size of 120 by 18 it starts at
    // (240, 91).
    int nLeft = ptScreen.x - m_sizeDrag.cx / 2, nTop = ptScreen.y - m_sizeDrag.cy / 2;
    if (!m_pDragWnd->Create(nLeft, nTop, nLeft + m_sizeDrag.cx, nTop + m_sizeDrag.cy, m_pList->GetHeaderCtrl(),
                            m_nDragColumn, &item)) {
        // The drag goes on without its picture: Dragging and EndDragging check the pointer.
        theLog.WriteLine("[CODColumnListBox::BeginDrag] the drag window could not be created");
        if (!m_pDragWnd->GetSafeHwnd())
            delete m_pDragWnd;
        m_pDragWnd = nullptr;
    }
    GetWindowRect(&m_rcBox);
    m_pList->GetHeaderCtrl()->GetWindowRect(&m_rcHeader);
    m_nDivider = -1;
    return TRUE;
}

UINT CODColumnListBox::Dragging(CPoint pt)
{
    CPoint ptScreen = pt;
    ClientToScreen(&ptScreen);
    if (m_pDragWnd && m_pDragWnd->GetSafeHwnd())
        ::SetWindowPos(m_pDragWnd->GetSafeHwnd(), HWND_TOPMOST, ptScreen.x - m_sizeDrag.cx / 2,
                       ptScreen.y - m_sizeDrag.cy / 2, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (m_rcBox.PtInRect(ptScreen))
        return DL_MOVECURSOR;
    if (!m_pList || m_nDragColumn < 0)
        return DL_STOPCURSOR;
    m_nDivider = (int)m_pList->GetHeaderCtrl()->SendMessage(HDM_SETHOTDIVIDER, TRUE, MAKELPARAM(ptScreen.x, ptScreen.y));
    return m_rcHeader.PtInRect(ptScreen) ? DL_MOVECURSOR : DL_STOPCURSOR;
}

void CODColumnListBox::EndDragging()
{
    if (m_pList && m_pList->GetHeaderCtrl()->GetSafeHwnd())
        m_pList->GetHeaderCtrl()->SendMessage(HDM_SETHOTDIVIDER, FALSE, -1);
    if (m_pDragWnd) {
        if (m_pDragWnd->GetSafeHwnd())
            m_pDragWnd->DestroyWindow();  // deletes itself
        else
            delete m_pDragWnd;
        m_pDragWnd = nullptr;
    }
}

void CODColumnListBox::CancelDrag(CPoint)
{
    EndDragging();
    m_nDragColumn = -1;
}

void CODColumnListBox::Dropped(int, CPoint)
{
    // EndDragging leaves m_nDragColumn and m_nDivider alone, so both can still be used below; they
    // are reset only after ShowColumn.
    EndDragging();
    if (m_pList && m_nDragColumn >= 0) {
        // With no column shown there is no divider to choose, so the column goes to position 0.
        if (m_pList->GetShownColumnCount() == 0)
            m_pList->ShowColumn(m_nDragColumn, 0);
        else if (m_nDivider >= 0)
            m_pList->ShowColumn(m_nDragColumn, m_nDivider);
    }
    m_nDragColumn = -1;
    m_nDivider = -1;
}
