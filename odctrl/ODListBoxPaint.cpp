// The list box's row geometry, visibility and painting.
#include "ODListBox.h"

#include <algorithm>

#include "ODImageStrip.h"
#include "ODMemDC.h"

// Content coordinates, not scrolled. With variable heights the rows above are summed, so the cost
// grows with the index; fixed heights need one multiplication.
int CODListBox::RowTop(int nIndex) const
{
    if (!IsVariable())
        return nIndex * m_nItemHeight;
    int y = 0;
    for (int i = 0; i < nIndex && i < GetCount(); ++i)
        y += m_items[i]->height;
    return y;
}

// The rectangle is in content coordinates: callers either add the scroll position to their point,
// as ItemFromPoint does, or compare with ViewRect. A horizontal extent replaces the client width
// even where it is narrower.
BOOL CODListBox::GetItemRect(int nIndex, RECT* pRect) const
{
    if (!pRect || !IsValid(nIndex))
        return FALSE;
    CRect rcClient(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&rcClient);
    pRect->left = rcClient.left;
    pRect->top = rcClient.top + RowTop(nIndex);
    pRect->right = m_nHorzExtent > 0 ? rcClient.left + m_nHorzExtent : rcClient.right;
    pRect->bottom = pRect->top + RowHeight(nIndex);
    return TRUE;
}

CRect CODListBox::ViewRect() const
{
    CRect rc(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&rc);
    rc.OffsetRect(GetDeviceScrollPosition());
    return rc;
}

BOOL CODListBox::IsPartlyVisible(int nIndex) const
{
    CRect rcRow;
    if (!GetItemRect(nIndex, &rcRow))
        return FALSE;
    CRect rcView = ViewRect();
    // Rows that merely touch the edge do not count: a row from 20 to 40 is out of view when the
    // view starts at 40.
    return rcRow.top < rcView.bottom && rcRow.bottom > rcView.top && rcRow.left < rcView.right &&
           rcRow.right > rcView.left;
}

// Finds some row in view by halving, then walks back to the first one. With 100 rows of 16 pixels
// and a view from 160 to 320, the middles 49 and 24 lie below, 12 is a hit, and the walk ends at
// 10, since row 9 ends exactly at 160. The result, -1 if no row shows, is also kept in
// m_nTopIndex.
int CODListBox::GetTopIndex()
{
    int nCount = GetCount();
    int nTop = -1;
    if (nCount < 3) {
        for (int i = 0; i < nCount && nTop < 0; ++i)
            if (IsPartlyVisible(i))
                nTop = i;
    } else {
        CRect rcView = ViewRect();
        int lo = 0, hi = nCount - 1, nHit = -1;
        while (nHit < 0) {
            int mid = (lo + hi) / 2;
            int nRowTop = RowTop(mid);
            int nRowBottom = nRowTop + RowHeight(mid);
            if (nRowTop < rcView.bottom && nRowBottom > rcView.top)
                nHit = mid;
            else if (nRowTop < rcView.bottom)
                lo = mid;
            else
                hi = mid;
            // The bounds are set to mid itself, so the range stops shrinking at two rows: lo 0 and
            // hi 1 give mid 0 again and again. The loop must end here.
            if (hi - lo <= 1 && nHit < 0) {
                // The last two candidates, in order.
                for (int i = lo; i <= hi && nHit < 0; ++i) {
                    int t = RowTop(i);
                    if (t < rcView.bottom && t + RowHeight(i) > rcView.top)
                        nHit = i;
                }
                break;
            }
        }
        if (nHit >= 0) {
            while (nHit > 0) {
                int t = RowTop(nHit - 1);
                if (!(t < rcView.bottom && t + RowHeight(nHit - 1) > rcView.top))
                    break;
                --nHit;
            }
            nTop = nHit;
        } else if (IsPartlyVisible(0)) {
            nTop = 0;
        } else if (IsPartlyVisible(nCount - 1)) {
            nTop = nCount - 1;
        }
    }
    m_nTopIndex = nTop;
    return nTop;
}

// Returns 0 when done and -1 for a bad index or without a window.
int CODListBox::SetTopIndex(int nIndex)
{
    if (!IsValid(nIndex) || !GetSafeHwnd())
        return -1;
    // A list without its vertical bar does not scroll; a hidden pop-up's bar is still switched on.
    int y = BarEnabled(1) ? RowTop(nIndex) : 0;
    ScrollToPosition(CPoint(GetDeviceScrollPosition().x, y));
    Repaint(FALSE);
    return 0;
}

// Takes client coordinates and adds the scroll position before searching. Rows include their top
// and exclude their bottom: with rows of 16 pixels, y 15 is row 0 and y 16 is row 1. Returns -1
// off the rows.
int CODListBox::ItemFromPoint(int x, int y) const
{
    CPoint pt(x, y);
    pt += GetDeviceScrollPosition();
    int nCount = GetCount();
    auto contains = [&](int i) {
        CRect rc;
        return GetItemRect(i, &rc) && pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
    };
    if (nCount <= 2) {
        for (int i = 0; i < nCount; ++i)
            if (contains(i))
                return i;
        return -1;
    }
    int lo = 0, hi = nCount - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int nTop = RowTop(mid);
        // The height alone settles the row; contains then turns down a point beside it, such as
        // one beyond the horizontal extent.
        if (pt.y >= nTop && pt.y < nTop + RowHeight(mid))
            return contains(mid) ? mid : -1;
        if (pt.y >= nTop + RowHeight(mid))
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    if (contains(0))
        return 0;
    if (contains(nCount - 1))
        return nCount - 1;
    return -1;
}

// Painting.

BOOL CODListBox::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so that Windows does not fill it before the painting and
    // cause flicker.
    return TRUE;
}

void CODListBox::OnPaint()
{
    // Must come before the redraw test: it validates the update region, without which WM_PAINT
    // would keep arriving while redraw is off.
    CPaintDC dc(this);
    if (!GetRedraw())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    // Painted off screen, then copied: rows never flicker while the list scrolls.
    CODMemDC memDC;
    // The size is kept at 1 by 1 or more, so an empty client area still gives a usable bitmap.
    if (memDC.Begin(&dc, CRect(0, 0, std::max<int>(rcClient.Width(), 1), std::max<int>(rcClient.Height(), 1)))) {
        CPoint ptScroll = GetDeviceScrollPosition();
        // Moves the content origin up and left: with a scroll position of 160, the row at content
        // y 160 lands on y 0. The origin is put back before End copies the picture.
        memDC.SetViewportOrg(-ptScroll.x, -ptScroll.y);
        OnDraw(&memDC);
        memDC.SetViewportOrg(0, 0);
        memDC.End(TRUE);
        return;
    }
    // Without the off-screen bitmap the rows are drawn straight to the window.
    CPoint ptScroll = GetDeviceScrollPosition();
    dc.SetViewportOrg(-ptScroll.x, -ptScroll.y);
    OnDraw(&dc);
}

void CODListBox::OnDraw(CDC* pDC)
{
    if (!pDC || !GetSafeHwnd() || !GetRedraw())
        return;
    if (IsOwnerDraw())
        PaintOwnerDraw(pDC);
    else
        PaintRows(pDC);
}

// Calls DrawItem first with ODA_DRAWENTIRE for the whole view, then with ODA_SELECT for each row
// in view. An override must tell the two apart by itemAction, since the first call carries itemID
// 0, just like row 0.
void CODListBox::PaintOwnerDraw(CDC* pDC)
{
    COLORREF crOldText = pDC->GetTextColor();
    CRect rcView = ViewRect();
    if (m_nHorzExtent > 0)
        rcView.right = rcView.left + m_nHorzExtent;
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = (UINT)GetDlgCtrlID();
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = m_hWnd;
    dis.hDC = pDC->GetSafeHdc();
    dis.rcItem = rcView;
    DrawItem(&dis);
    int nTop = GetTopIndex();
    // A top index of -1 skips the loop, and the first row out of view ends it.
    for (int i = std::max(nTop, 0); nTop >= 0 && i < GetCount() && IsPartlyVisible(i); ++i) {
        DRAWITEMSTRUCT row = {};
        row.CtlType = ODT_LISTBOX;
        row.CtlID = (UINT)GetDlgCtrlID();
        row.itemID = (UINT)i;
        row.itemAction = ODA_SELECT;
        row.itemState = (m_items[i]->state & ODLBIS_SELECTED) ? ODS_SELECTED : 0;
        if (i == m_nHotIndex)
            row.itemState |= ODS_HOTLIGHT;
        row.hwndItem = m_hWnd;
        row.hDC = pDC->GetSafeHdc();
        GetItemRect(i, &row.rcItem);
        row.itemData = m_items[i]->data;
        DrawItem(&row);
    }
    pDC->SetTextColor(crOldText);
}

void CODListBox::PaintRows(CDC* pDC)
{
    CRect rcView = ViewRect();
    if (m_nHorzExtent > 0)
        rcView.right = std::max<LONG>(rcView.right, m_nHorzExtent);
    // CLR_NONE means no fill. The order matters: the fill comes first, then the background image,
    // then the rows on top.
    if (m_colors[0] != CLR_NONE)
        pDC->FillSolidRect(&rcView, m_colors[0]);
    DrawBkImage(pDC, &rcView);

    CFont font;
    CFont* pOldFont = nullptr;
    if (font.CreateFontIndirect(&m_logFont))
        pOldFont = pDC->SelectObject(&font);
    COLORREF crOldText = pDC->GetTextColor();
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    int nTop = GetTopIndex();
    for (int i = std::max(nTop, 0); nTop >= 0 && i < GetCount() && IsPartlyVisible(i); ++i) {
        const ODLBITEM& item = *m_items[i];
        CRect rcRow;
        GetItemRect(i, &rcRow);
        CRect rcText = rcRow;
        rcText.left += m_nIndent;
        if ((item.mask & ODLBIF_IMAGE) && m_pImageStrip) {
            // The strip image follows the selected state, while the text colours below follow the
            // hot row.
            m_pImageStrip->Draw(pDC, item.image, rcText.left, rcRow.top,
                                (item.state & ODLBIS_SELECTED) ? ODSTRIP_FOCUSED : 0);
            // With an indent of 4 and images 16 wide the text starts at 20. With imagePos 1 it
            // starts at 4, over the image, and its fill is left out so that the image stays
            // visible.
            if (item.imagePos != 1)
                rcText.left += m_pImageStrip->GetImageSize().cx;
        }
        if (!(item.mask & ODLBIF_TEXT))
            continue;
        BOOL bHot = i == m_nHotIndex;
        COLORREF crFill = bHot ? m_colors[1] : m_colors[0];
        if (crFill != CLR_NONE && item.imagePos != 1)
            pDC->FillSolidRect(&rcText, crFill);
        pDC->SetTextColor(bHot ? m_colors[3] : m_colors[2]);
        if (item.text)
            pDC->DrawText(item.text, -1, &rcText, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    }
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(crOldText);
    // The local font must be out of the DC before its destructor deletes it.
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}
