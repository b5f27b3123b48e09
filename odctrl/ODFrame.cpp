/*
 * Draws a window edge in two layers, flat colour strips first and images over them, and can also
 * give the shape of those images as a region. Drawing and region building both take the image
 * places from ImagePlaces and set the same draw modes, so the two work from one layout.
 */
#include "ODFrame.h"

// The system colours are read once here; a later change of the system scheme does not reach the
// frame unless SetColor is called.
CODFrame::CODFrame() : m_bFlag(TRUE), m_rcBorder(2, 2, 2, 2)
{
    m_crColors[0] = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_crColors[1] = GetSysColor(COLOR_BTNFACE);
    m_crColors[2] = GetSysColor(COLOR_BTNSHADOW);
    m_crColors[3] = GetSysColor(COLOR_3DDKSHADOW);
}

CODFrame::~CODFrame()
{
}

void CODFrame::SetBorderWidths(RECT* pOld, const RECT* pWidths)
{
    // The old widths go out before the new ones are read, so pOld and pWidths must not be the same
    // rectangle: the old widths would be stored again.
    if (pOld)
        *pOld = m_rcBorder;
    if (pWidths)
        m_rcBorder = *pWidths;
}

void CODFrame::GetBorderWidths(RECT* pOut) const
{
    if (pOut)
        *pOut = m_rcBorder;
}

COLORREF CODFrame::SetColor(COLORREF color, int nIndex)
{
    if (nIndex < 0 || nIndex > 3)
        return 0xFFFFFFFF;
    COLORREF old = m_crColors[nIndex];
    m_crColors[nIndex] = color;
    return old;
}

COLORREF CODFrame::GetColor(int nIndex) const
{
    return (nIndex < 0 || nIndex > 3) ? 0xFFFFFFFF : m_crColors[nIndex];
}

// Edges span the full side, corner areas included, while corner images keep their own size. With
// rc running from 0 to 100 and a right image 4 wide, the right edge covers 96 to 100.
void CODFrame::ImagePlaces(const CRect& rc, CODImage* apImages[8], CRect arcPlaces[8])
{
    CODImage* images[8] = {&m_imgLeft,     &m_imgRight,      &m_imgTop,          &m_imgBottom,
                           &m_imgLeftTop, &m_imgRightTop,   &m_imgLeftBottom, &m_imgRightBottom};
    for (int i = 0; i < 8; ++i)
        apImages[i] = images[i];
    CSize left = m_imgLeft.GetFrameSize(), right = m_imgRight.GetFrameSize();
    CSize top = m_imgTop.GetFrameSize(), bottom = m_imgBottom.GetFrameSize();
    arcPlaces[0] = CRect(rc.left, rc.top, rc.left + left.cx, rc.bottom);
    arcPlaces[1] = CRect(rc.right - right.cx, rc.top, rc.right, rc.bottom);
    arcPlaces[2] = CRect(rc.left, rc.top, rc.right, rc.top + top.cy);
    arcPlaces[3] = CRect(rc.left, rc.bottom - bottom.cy, rc.right, rc.bottom);
    CSize lt = m_imgLeftTop.GetFrameSize(), rt = m_imgRightTop.GetFrameSize();
    CSize lb = m_imgLeftBottom.GetFrameSize(), rb = m_imgRightBottom.GetFrameSize();
    arcPlaces[4] = CRect(CPoint(rc.left, rc.top), lt);
    arcPlaces[5] = CRect(CPoint(rc.right - rt.cx, rc.top), rt);
    arcPlaces[6] = CRect(CPoint(rc.left, rc.bottom - lb.cy), lb);
    arcPlaces[7] = CRect(CPoint(rc.right - rb.cx, rc.bottom - rb.cy), rb);
}

BOOL CODFrame::DrawFrame(CDC* pDC, RECT* pRect, int nState)
{
    if (!pDC || !pRect)
        return FALSE;
    if (m_rcBorder.left == 0 && m_rcBorder.top == 0 && m_rcBorder.right == 0 && m_rcBorder.bottom == 0)
        return FALSE;
    CRect rc(*pRect);
    pDC->FillSolidRect(rc.left, rc.top, m_rcBorder.left, rc.Height(), m_crColors[0]);
    pDC->FillSolidRect(rc.right - m_rcBorder.right, rc.top, m_rcBorder.right, rc.Height(), m_crColors[0]);
    pDC->FillSolidRect(rc.left, rc.top, rc.Width(), m_rcBorder.top, m_crColors[0]);
    pDC->FillSolidRect(rc.left, rc.bottom - m_rcBorder.bottom, rc.Width(), m_rcBorder.bottom, m_crColors[0]);

    CODImage* apImages[8];
    CRect arcPlaces[8];
    ImagePlaces(rc, apImages, arcPlaces);
    BOOL bResult = FALSE;
    // The order matters: the corners have indexes 4 to 7 and are drawn last, over the ends of the
    // edges.
    for (int i = 0; i < 8; ++i) {
        // Edges are tiled along their sides, corners drawn at their natural size.
        int nOldMode = apImages[i]->SetDrawMode(i < 4 ? ODDRAW_TILE : ODDRAW_NATURAL);
        bResult = apImages[i]->Draw(pDC, &arcPlaces[i], 0);
        apImages[i]->SetDrawMode(nOldMode);
    }
    return bResult;
}

// The caller owns the returned region and must free it with DeleteObject. When all images are
// empty the result is an empty region, not null; a null pRect gives null.
HRGN CODFrame::UniteRegions(RECT* pRect, BOOL bClip)
{
    if (!pRect)
        return nullptr;
    CODImage* apImages[8];
    CRect arcPlaces[8];
    ImagePlaces(CRect(*pRect), apImages, arcPlaces);
    // CombineRgn needs an existing region as its target, so the union starts as an empty one.
    HRGN hUnion = CreateRectRgn(0, 0, 0, 0);
    for (int i = 0; i < 8; ++i) {
        if (apImages[i]->IsEmpty())
            continue;
        int nOldMode = apImages[i]->SetDrawMode(i < 4 ? ODDRAW_TILE : ODDRAW_NATURAL);
        HRGN hPart = bClip ? apImages[i]->GetClipRegion(&arcPlaces[i], 0) : apImages[i]->GetRegion(&arcPlaces[i], 0);
        apImages[i]->SetDrawMode(nOldMode);
        if (hPart) {
            CombineRgn(hUnion, hUnion, hPart, RGN_OR);
            DeleteObject(hPart);
        }
    }
    return hUnion;
}

HRGN CODFrame::GetFrameRegion(RECT* pRect)
{
    return UniteRegions(pRect, FALSE);
}

HRGN CODFrame::GetFrameClipRegion(RECT* pRect)
{
    return UniteRegions(pRect, TRUE);
}
