// A window edge drawn from four fill strips, four edge images (tiled along their sides) and four
// corner images.
#pragma once

#include <afxwin.h>

#include "ODImage.h"

class CODFrame
{
public:
    CODFrame();
    virtual ~CODFrame();

    // Fills the border strips with colour 0, then draws the edges and the corners (state 0). The
    // last image draw's result; 0 when every border width is 0.
    virtual BOOL DrawFrame(CDC* pDC, RECT* pRect, int nState);

    // Replaces the four widths (left, top, right, bottom); the old ones into pOld.
    void SetBorderWidths(RECT* pOld, const RECT* pWidths);
    void GetBorderWidths(RECT* pOut) const;
    // The old colour, or -1 for an index outside 0-3.
    COLORREF SetColor(COLORREF color, int nIndex);
    COLORREF GetColor(int nIndex) const;

    // The union of the eight images' regions (or see-through parts) at their places.
    HRGN GetFrameRegion(RECT* pRect);
    HRGN GetFrameClipRegion(RECT* pRect);

    CODImage m_imgLeft;
    CODImage m_imgRight;
    CODImage m_imgTop;
    CODImage m_imgBottom;
    CODImage m_imgLeftTop;
    CODImage m_imgRightTop;
    CODImage m_imgLeftBottom;
    CODImage m_imgRightBottom;

private:
    // The eight places of the images, in member order.
    void ImagePlaces(const CRect& rc, CODImage* apImages[8], CRect arcPlaces[8]);
    HRGN UniteRegions(RECT* pRect, BOOL bClip);

    COLORREF m_crColors[4];
    BOOL m_bFlag;
    CRect m_rcBorder;
};
