// Painting of the list: background, fixed top row, rows cell by cell, grid lines and focus marks.
#include "ODListCtrl.h"

#include <algorithm>
#include <cstring>

#include "LogFile.h"
#include "ODMemDC.h"

// Painting.

BOOL CODListCtrl::OnEraseBkgnd(CDC*)
{
    // TRUE tells Windows the background is dealt with. OnPaint fills it inside the off-screen
    // bitmap, so a separate erase would just flicker.
    return TRUE;
}

void CODListCtrl::OnPaint()
{
    // Constructed before the early return below, because BeginPaint validates the update region.
    // Returning without it would bring WM_PAINT back again and again.
    CPaintDC paint(this);
    if (!IsWindowVisible() || IsIconic())
        return;
    // This copy does not shrink when the header and editor are excluded below. The bitmap may
    // cover their area, and the clip region of the paint DC keeps the copy off those windows.
    CRect rcUpdate = paint.m_ps.rcPaint;
    CRect rcHeader(0, 0, 0, 0);
    if (m_header.GetSafeHwnd() && m_header.IsWindowVisible()) {
        m_header.GetWindowRect(&rcHeader);
        ScreenToClient(&rcHeader);
        paint.ExcludeClipRect(&rcHeader);
    }
    if (m_hEditor && ::IsWindowVisible(m_hEditor)) {
        CRect rcEditor;
        ::GetWindowRect(m_hEditor, &rcEditor);
        ScreenToClient(&rcEditor);
        paint.ExcludeClipRect(&rcEditor);
    }
    if (rcUpdate.IsRectEmpty())
        return;
    // One off-screen bitmap of the update rectangle, one copy to the screen.
    CODMemDC mem;
    // Without a bitmap the list is drawn straight to the screen. DrawList works in client
    // coordinates, so it needs no change for that.
    if (!mem.Begin(&paint, rcUpdate)) {
        DrawList(&paint);
        return;
    }
    // On a palette device the list's palette is realised for the copy.
    HPALETTE hOldPalette = nullptr, hOldMemPalette = nullptr;
    if (m_palette.GetSafeHandle() && (paint.GetDeviceCaps(RASTERCAPS) & RC_PALETTE)) {
        hOldPalette = ::SelectPalette(paint.GetSafeHdc(), (HPALETTE)m_palette.GetSafeHandle(), FALSE);
        ::RealizePalette(paint.GetSafeHdc());
        hOldMemPalette = ::SelectPalette(mem.GetSafeHdc(), (HPALETTE)m_palette.GetSafeHandle(), FALSE);
    }
    // The bitmap's first pixel stands for the corner of the update rectangle. With rcUpdate
    // starting at (40, 100), client point (40, 100) lands on bitmap pixel (0, 0). The origin goes
    // back to zero before End makes the copy.
    mem.SetViewportOrg(-rcUpdate.left, -rcUpdate.top);
    DrawList(&mem);
    mem.SetViewportOrg(0, 0);
    // The bitmap's DC gives the palette back before End, while the paint DC keeps it selected
    // until the copy is done.
    if (hOldMemPalette)
        ::SelectPalette(mem.GetSafeHdc(), hOldMemPalette, FALSE);
    mem.End(TRUE);
    if (hOldPalette)
        ::SelectPalette(paint.GetSafeHdc(), hOldPalette, FALSE);
}


// Paints in layers, later ones over earlier ones: background, fixed top row, rows, grid lines,
// tree lines. OnPaint passes either the off-screen bitmap or the paint DC.
void CODListCtrl::DrawList(CDC* pDC)
{
    if (!pDC || !GetSafeHwnd())
        return;
    // The extra follows the first displayed column (a header drag may have moved it).
    if (m_nFirstColumnExtra > 0 && GetShownColumnCount() > 0 && m_nExtraIndex != m_header.OrderToIndex(0)) {
        TakeFirstColumnExtraOff();
        PutFirstColumnExtraOn();
        // The layout must be settled before the rectangles and the total width are read below, or
        // one painting would mix old and new column positions.
        RecalcLayout();
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    BOOL bEnabled = IsWindowEnabled();
    COLORREF crBack = bEnabled ? m_crRoles[ODLC_BACKGROUND] : m_crRoles[ODLC_3DFACE];
    // Starts at the fixed top row if there is one, otherwise at the rows. The header strip above
    // is left alone.
    CRect rcArea(rcClient.left, m_rcTopRow.IsRectEmpty() ? m_rcRows.top : m_rcTopRow.top, rcClient.right,
                 rcClient.bottom);
    DrawBackground(pDC, rcArea, crBack);
    HGDIOBJ hOldFont = pDC->SelectObject(&m_font);
    // Text must not fill its own box, or it would cover row colours and the background picture.
    pDC->SetBkMode(TRANSPARENT);
    if (!m_rcTopRow.IsRectEmpty()) {
        pDC->FillSolidRect(&m_rcTopRow, crBack);
        pDC->Draw3dRect(&m_rcTopRow, m_crRoles[ODLC_3DHILIGHT], m_crRoles[ODLC_3DDKSHADOW]);
        ODLVITEM row;
        // Item -1 addresses the fixed top row, and position -1 tells DrawItem the same. The row is
        // inset by the frame height so that the 3D edge stays visible.
        row.iItem = -1;
        row.iSubItem = 0;
        if (!m_columns.empty() && GetItem(&row)) {
            CRect rcRow(m_rcTopRow.left - m_nScrollX, m_rcTopRow.top + GetSystemMetrics(SM_CYFIXEDFRAME),
                        m_rcTopRow.right, m_rcTopRow.top + GetSystemMetrics(SM_CYFIXEDFRAME) + m_nRowHeight);
            DrawItem(pDC, rcRow, -1, row, FALSE);
        }
    }
    int nCount = GetItemCount();
    if (nCount == 0) {
        if (!m_strEmptyText.IsEmpty()) {
            CRect rc(m_rcRows.left, m_rcRows.top + 2, m_rcRows.left + std::min<int>(m_nTotalWidth, rcClient.Width()),
                     m_rcRows.top + 2 + m_nRowHeight);
            pDC->SetTextColor(m_crRoles[ODLC_TEXT]);
            pDC->DrawText(m_strEmptyText, -1, &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
        }
        pDC->SelectObject(hOldFont);
        return;
    }
    // One pen serves the three grid loops. Each use puts the old pen back, so gridPen is not
    // selected in the DC when it is destroyed.
    CPen gridPen(m_nGridPenStyle, 1, m_crRoles[ODLC_GRID]);
    int y = m_rcRows.top;
    // Right end of the last column in client coordinates: rows starting at 0, scrolled by 50, with
    // columns 400 wide in total, end at 350.
    int nGridRight = m_rcRows.left - m_nScrollX + m_nTotalWidth;
    BOOL bFocus = ::GetFocus() == m_hWnd && !m_hEditor;
    // nPos counts displayed rows and DisplayToData turns it into the data index, so focus and
    // paint order use nPos while GetItem needs nItem. A row cut off by the client bottom is still
    // drawn, since the test looks at its top edge.
    for (int nPos = m_nTopIndex; nPos < nCount && y < rcClient.bottom; ++nPos) {
        int nItem = DisplayToData(nPos);
        ODLVITEM row;
        row.iItem = nItem;
        row.iSubItem = 0;
        if (m_columns.empty() || !GetItem(&row))
            break;
        // With a row height of 18 and an extra height of 40, the cells take 18 pixels, the parent
        // gets the 40 below them, and y advances by 58.
        int nHeight = m_nRowHeight + (m_bRowExtraHeight ? row.extraHeight : 0);
        CRect rcRow(m_rcRows.left - m_nScrollX, y, m_rcRows.right, y + m_nRowHeight);
        DrawItem(pDC, rcRow, nPos, row, (nPos & 1) != 0);
        if (nHeight > m_nRowHeight) {
            // The row's extra height below its cells is the parent's to draw.
            NMODLVCUSTOMDRAW draw = {};
            draw.nm.item = nItem;
            // Column -1 sets this notification apart from the one DrawCellContent sends for a
            // cell.
            draw.nm.subItem = -1;
            draw.hdc = pDC->GetSafeHdc();
            draw.rc = CRect(rcRow.left, rcRow.bottom, rcRow.right, rcRow.bottom + nHeight - m_nRowHeight);
            draw.item = row;
            SendNotify(&draw.nm, ODLVN_CUSTOMDRAW);
        }
        if (m_dwStyle & ODLVS_HGRID) {
            CPen* pOld = pDC->SelectObject(&gridPen);
            // The line lies on the last pixel row of the cells, so it runs above the extra height,
            // not below it.
            pDC->MoveTo(rcRow.left, rcRow.bottom - 1);
            pDC->LineTo(nGridRight, rcRow.bottom - 1);
            pDC->SelectObject(pOld);
        }
        // The row is outlined only when no column has the focus. Otherwise DrawItem may frame the
        // focused cell instead.
        if (bFocus && nPos == m_nFocusItem && m_nFocusCol < 0) {
            CRect rcFocus(rcRow.left, rcRow.top, std::min<int>(nGridRight, rcRow.right), rcRow.bottom);
            // Leaves out the pixels at the right and bottom that belong to the grid lines.
            if (m_dwStyle & (ODLVS_HGRID | ODLVS_VGRID))
                rcFocus.DeflateRect(1, 0, 1, 1);
            pDC->SetTextColor(m_crRoles[ODLC_TEXT]);
            pDC->SetBkColor(m_crRoles[ODLC_BACKGROUND]);
            pDC->DrawFocusRect(&rcFocus);
        }
        y += nHeight;
    }
    // Continues the horizontal grid below the last row down to the client bottom. With y at 100
    // and rows of 20, lines fall on 119, 139 and so on. The height test also keeps the loop from
    // standing still on a step of 0.
    if ((m_dwStyle & ODLVS_HGRID) && (m_dwStyle & ODLVS_CUSTOMDRAW) && m_nRowHeight > 0) {
        CPen* pOld = pDC->SelectObject(&gridPen);
        for (int yLine = y + m_nRowHeight - 1; yLine < rcClient.bottom; yLine += m_nRowHeight) {
            pDC->MoveTo(m_rcRows.left - m_nScrollX, yLine);
            pDC->LineTo(nGridRight, yLine);
        }
        pDC->SelectObject(pOld);
    }
    if (m_dwStyle & ODLVS_VGRID) {
        CPen* pOld = pDC->SelectObject(&gridPen);
        int x = m_rcRows.left - m_nScrollX;
        for (int i = 0; i < GetShownColumnCount(); ++i) {
            HDITEMA item = {HDI_WIDTH};
            m_header.GetItem(m_header.OrderToIndex(i), &item);
            // Widths are summed in display order and the line takes the last pixel of its column:
            // widths 100 and 60, unscrolled from 0, give lines at 99 and 159.
            x += item.cxy;
            pDC->MoveTo(x - 1, m_rcRows.top);
            pDC->LineTo(x - 1, rcClient.bottom);
        }
        pDC->SelectObject(pOld);
    }
    DrawTreeLines(pDC);
    pDC->SelectObject(hOldFont);
}

// Fills the row, then walks the shown columns from left to right. It also draws the fixed top row,
// for which nPos is -1. Fill colours are settled by rank: window state, then the row's own colour,
// then a visible selection.
void CODListCtrl::DrawItem(CDC* pDC, const CRect& rcRow, int nPos, const ODLVITEM& row, BOOL)
{
    BOOL bFocus = ::GetFocus() == m_hWnd;
    BOOL bSelected = (row.state & ODLVIS_SELECTED) != 0;
    BOOL bShowSelected = bSelected && (bFocus || (m_dwStyle & ODLVS_SHOWSELALWAYS));
    COLORREF crBack = IsWindowEnabled() ? m_crRoles[ODLC_BACKGROUND] : m_crRoles[ODLC_3DFACE];
    BOOL bPlain = TRUE;
    // An index outside the colour table counts as no colour of its own, so the row stays plain.
    if (row.background >= 0 && row.background < (int)m_colors.size()) {
        crBack = m_colors[row.background];
        bPlain = FALSE;
    }
    if (bShowSelected) {
        crBack = bFocus ? m_crRoles[ODLC_BKSELECTED] : m_crRoles[ODLC_BKSELECTEDNOFOCUS];
        bPlain = FALSE;
    }
    // Over a background picture a plain row lets the picture show; the fixed top row is always filled.
    if (!bPlain || m_bkImage.IsEmpty() || nPos == -1)
        pDC->FillSolidRect(&rcRow, crBack);
    // Declared outside the block so that the font lives until the old one is selected again after
    // the last cell.
    CFont bold;
    CFont* pOldFont = nullptr;
    if (row.state & ODLVIS_BOLD) {
        LOGFONTA lf = m_logFont;
        lf.lfWeight = FW_BOLD;
        bold.CreateFontIndirect(&lf);
        pOldFont = pDC->SelectObject(&bold);
    }
    int x = rcRow.left;
    for (int i = 0; i < GetShownColumnCount(); ++i) {
        HDITEMA hdi = {HDI_WIDTH};
        m_header.GetItem(m_header.OrderToIndex(i), &hdi);
        // Two different mappings: OrderToIndex gives the header's index for the width,
        // DisplayToModel the column number for the data.
        int nCol = DisplayToModel(i);
        CRect rcCell(x, rcRow.top, x + hdi.cxy, rcRow.bottom);
        // Advanced before GetItem can fail, so that a skipped cell leaves a gap and the following
        // columns stay under their headers.
        x += hdi.cxy;
        ODLVITEM cell;
        char szText[256] = "";
        cell.mask = ODLVIF_TEXT;
        cell.iItem = row.iItem;
        cell.iSubItem = nCol;
        cell.pszText = szText;
        cell.cchTextMax = sizeof(szText);
        if (!GetItem(&cell))
            continue;
        // In the fixed top row a focused cell is marked without further condition; other rows need
        // ODLVS_CELLFOCUS.
        BOOL bCellFocused = nPos == m_nFocusItem && nCol == m_nFocusCol && (nPos == -1 || (m_dwStyle & ODLVS_CELLFOCUS));
        COLORREF crText = m_crRoles[ODLC_TEXT];
        BOOL bOwnColour = cell.colour >= 0 && cell.colour < (int)m_colors.size();
        if (bOwnColour)
            crText = m_colors[cell.colour];
        if (bShowSelected && !(bOwnColour && (m_dwStyle & ODLVS_KEEPCELLCOLOR)))
            crText = bFocus ? m_crRoles[ODLC_TEXTSELECTED] : m_crRoles[ODLC_TEXTSELECTEDNOFOCUS];
        // The focused cell stands out from a selected row by going back to the normal background
        // and text colours.
        if (bCellFocused) {
            pDC->FillSolidRect(&rcCell, m_crRoles[ODLC_BACKGROUND]);
            crText = m_crRoles[ODLC_TEXT];
        }
        if (i == 0 && row.indent >= 0) {
            // An indent of 2 with rows 18 high takes 36 pixels. The button sits in the last
            // square, 18 to 36, and the content starts at 36.
            CRect rcIndent(rcCell.left, rcCell.top, rcCell.left + row.indent * m_nRowHeight, rcCell.bottom);
            if (row.state & (ODLVIS_CHILDREN | ODLVIS_EXPANDED)) {
                CRect rcButton(rcIndent.right - m_nRowHeight, rcIndent.top, rcIndent.right, rcIndent.bottom);
                DrawTreeButton(pDC, rcButton, (row.state & ODLVIS_EXPANDED) != 0);
            }
            // In a narrow column the content rectangle becomes empty rather than inverted, and
            // drawing is skipped below.
            rcCell.left = std::min(rcIndent.right, rcCell.right);
        }
        pDC->SetTextColor(crText);
        // DrawCellContent and the methods it calls read these members instead of parameters, so
        // they must be set for this cell before the call.
        m_nCellColumn = nCol;
        m_bCellSelected = bSelected;
        m_bCellFocused = (row.state & ODLVIS_FOCUSED) != 0;
        m_nCellRowState = row.state;
        // The margin on both sides: the content ends where the cell's text area ends (GetItemRect).
        CRect rcContent = rcCell;
        rcContent.DeflateRect(m_nCellMargin, 0);
        if (!rcContent.IsRectEmpty())
            DrawCellContent(pDC, rcContent, cell);
        // Drawn after the content so that the frame lies on top, and left out while the editor is
        // open.
        if (bCellFocused && bFocus && !m_hEditor) {
            pDC->SetTextColor(m_crRoles[ODLC_TEXT]);
            pDC->SetBkColor(m_crRoles[ODLC_BACKGROUND]);
            DrawFrameRect(pDC, rcCell, m_nFramePenStyle, RGB(0, 0, 0), m_nFramePenWidth);
        }
    }
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

// Lays out image, check and text from left to right and returns the width used. Each part reports
// its width, and the next starts after it plus one margin: an image of 16, a margin of 4 and text
// of 50 return 70.
int CODListCtrl::DrawCellContent(CDC* pDC, const CRect& rc, const ODLVITEM& cell)
{
    // The parent draws the whole cell, so its full width counts as used.
    if ((m_nCellRowState & ODLVIS_PARENTDRAW) || (m_dwStyle & ODLVS_CUSTOMDRAW)) {
        NMODLVCUSTOMDRAW draw = {};
        draw.nm.item = cell.iItem;
        draw.nm.subItem = cell.iSubItem;
        draw.hdc = pDC->GetSafeHdc();
        draw.rc = rc;
        draw.item = cell;
        SendNotify(&draw.nm, ODLVN_CUSTOMDRAW);
        return rc.Width();
    }
    CRect rcRest = rc;
    int nImage = DrawCellImage(pDC, rcRest, cell);
    if ((cell.mask & ODLVIF_IMAGE) && nImage == 0)
        return 0;
    if (nImage > 0)
        rcRest.left += nImage + m_nCellMargin;
    int nCheck = DrawCellCheck(pDC, rcRest, cell);
    // A check that finds no room ends the cell here, and the width returned covers just what the
    // image took.
    if ((cell.mask & ODLVIF_CHECK) && nCheck == 0)
        return rc.Width() - rcRest.Width();
    if (nCheck > 0)
        rcRest.left += nCheck + m_nCellMargin;
    int nText = DrawCellText(pDC, rcRest, cell);
    return rcRest.left - rc.left + nText;
}

int CODListCtrl::DrawCellImage(CDC* pDC, const CRect& rc, const ODLVITEM& cell)
{
    UINT nColFlags = (m_nCellColumn >= 0 && m_nCellColumn < (int)m_columns.size()) ? m_columns[m_nCellColumn].flags : 0;
    // The column can reserve the image's width for cells without one, which keeps their text in
    // line with the others.
    if (!(cell.mask & ODLVIF_IMAGE) || cell.image < 0)
        return (nColFlags & ODLVCF_IMAGEROOM) ? m_sizeImage.cx : 0;
    if (!m_bImages || rc.Width() < m_sizeImage.cx)
        return 0;
    UINT nFlags = ODSTRIP_TRANSPARENT;
    BOOL bFocusedRow = (m_nCellRowState & ODLVIS_FOCUSED) != 0;
    // The mode decides which row states mark the image. Selection sets ODSTRIP_FOCUSED and focus
    // sets ODSTRIP_SELECTED in each mode; in mode 3 selection wins over focus.
    switch (m_nImageMode) {
    case 1: nFlags |= m_bCellSelected ? ODSTRIP_FOCUSED : 0; break;
    case 2: nFlags |= bFocusedRow ? ODSTRIP_SELECTED : 0; break;
    case 3: nFlags |= m_bCellSelected ? ODSTRIP_FOCUSED : bFocusedRow ? ODSTRIP_SELECTED : 0; break;
    default:
        nFlags |= ((m_nCellRowState & ODLVIS_MARKFOCUS) ? ODSTRIP_SELECTED : 0) |
                  ((m_nCellRowState & ODLVIS_MARKSELECT) ? ODSTRIP_FOCUSED : 0);
        break;
    }
    // One pixel below the middle: a 16-pixel image in a row of 20 starts 3 pixels down.
    int y = rc.top + rc.Height() / 2 - m_sizeImage.cy / 2 + 1;
    m_images.Draw(pDC, cell.image, rc.left, y, nFlags);
    if ((cell.mask & ODLVIF_OVERLAY) && cell.overlay >= 0)
        m_images.Draw(pDC, cell.overlay, rc.left, y, nFlags);
    return m_sizeImage.cx;
}

int CODListCtrl::DrawCellCheck(CDC* pDC, const CRect& rc, const ODLVITEM& cell)
{
    UINT nColFlags = (m_nCellColumn >= 0 && m_nCellColumn < (int)m_columns.size()) ? m_columns[m_nCellColumn].flags : 0;
    int nWidth = GetCheckWidth();
    if (!(cell.mask & ODLVIF_CHECK) || cell.check < 0)
        return (nColFlags & ODLVCF_CHECKROOM) ? nWidth : 0;
    if (rc.Width() < nWidth)
        return 0;
    // With a second image strip the check value is the picture's index, used unmasked.
    if (m_bImages2) {
        int y = rc.top + (rc.Height() - m_sizeImage2.cy) / 2;
        m_images2.Draw(pDC, cell.check, rc.left, y, ODSTRIP_TRANSPARENT);
        return nWidth;
    }
    int nTop = rc.top + (rc.Height() - m_sizeCheck.cy) / 2;
    CRect rcBox(rc.left, nTop, rc.left + m_sizeCheck.cx, nTop + m_sizeCheck.cy);
    // Bit 0 means checked, bit 1 adds a red cross, and 4 or more turns the box into a radio
    // button. So 3 is a checked box with a cross and 5 a checked radio button.
    int nState = cell.check & 7;
    UINT nType = (nState >= 4 ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | ((nState & 1) ? DFCS_CHECKED : 0);
    nType |= m_nCheckFrameStyle == 0 ? DFCS_FLAT : m_nCheckFrameStyle == 1 ? DFCS_MONO : 0;
    pDC->DrawFrameControl(&rcBox, DFC_BUTTON, nType);
    if (nState & 2) {
        CPen red(PS_SOLID, 2, RGB(255, 0, 0));
        CPen* pOld = pDC->SelectObject(&red);
        CRect rcCross = rcBox;
        rcCross.DeflateRect(1, 1);
        pDC->MoveTo(rcCross.left, rcCross.top);
        pDC->LineTo(rcCross.right, rcCross.bottom);
        pDC->MoveTo(rcCross.right, rcCross.top);
        pDC->LineTo(rcCross.left, rcCross.bottom);
        pDC->SelectObject(pOld);
    }
    return nWidth;
}

int CODListCtrl::DrawCellText(CDC* pDC, const CRect& rc, const ODLVITEM& cell)
{
    if (!(cell.mask & ODLVIF_TEXT) || !cell.pszText || rc.IsRectEmpty())
        return 0;
    UINT nColFlags = (m_nCellColumn >= 0 && m_nCellColumn < (int)m_columns.size()) ? m_columns[m_nCellColumn].flags : 0;
    // The low two bits of the column flags hold the alignment: 1 is right, 2 is centre, and other
    // values fall back to left.
    UINT nAlign = (nColFlags & 3) == 1 ? DT_RIGHT : (nColFlags & 3) == 2 ? DT_CENTER : DT_LEFT;
    CRect rcText = rc;
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
    pDC->DrawText(cell.pszText, -1, &rcText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | nAlign);
    CSize size = pDC->GetTextExtent(cell.pszText, (int)strlen(cell.pszText));
    // The extent is that of the uncut text, so it is limited to the room there was: 180 measured
    // in 120 counts as 120. The empty check above keeps the upper limit positive.
    return std::clamp<int>(size.cx, 0, rc.Width());
}

// The box is 9 pixels wide and high, an odd size, so that the bars have an exact middle. With the
// centre at 50 it covers 46 to 54 and the horizontal bar 48 to 52. The vertical bar turns minus
// into plus for a collapsed row.
int CODListCtrl::DrawTreeButton(CDC* pDC, const CRect& rc, BOOL bExpanded)
{
    CPoint mid = rc.CenterPoint();
    CRect rcBox(mid.x - 4, mid.y - 4, mid.x + 5, mid.y + 5);
    pDC->FillSolidRect(&rcBox, m_crRoles[ODLC_3DSHADOW]);
    CRect rcInside = rcBox;
    rcInside.DeflateRect(1, 1);
    pDC->FillSolidRect(&rcInside, m_crRoles[ODLC_BACKGROUND]);
    pDC->FillSolidRect(mid.x - 2, mid.y, 5, 1, m_crRoles[ODLC_TEXT]);
    if (!bExpanded)
        pDC->FillSolidRect(mid.x, mid.y - 2, 1, 5, m_crRoles[ODLC_TEXT]);
    return rc.Width();
}

