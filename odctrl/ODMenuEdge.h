// A decorative band along one edge of the themed pop-up menu: a gradient, an optional picture,
// decoration pictures at fixed places and a moving text.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "ODGradient.h"
#include "ODImage.h"
#include "ODTxtMov.h"

struct ODMenuDecoration
{
    CODImage* pImage;
    RECT* pRect;  // relative to the band's top-left corner
};

class CODMenuEdge
{
public:
    CODMenuEdge();
    virtual ~CODMenuEdge();

    CODMenuEdge(const CODMenuEdge&) = delete;
    CODMenuEdge& operator=(const CODMenuEdge&) = delete;

    int GetThickness() const { return m_nThickness; }
    int SetThickness(int nThickness);
    // The band takes over the image and the rectangle (both from new).
    void AddDecoration(CODImage* pImage, RECT* pRect);
    int GetDecorationCount() const { return (int)m_decorations.GetSize(); }
    void Paint(CDC* pDC, const RECT* pBand);

    CArray<ODMenuDecoration*, ODMenuDecoration*> m_decorations;
    COLORREF m_crStart;
    COLORREF m_crEnd;
    int m_nThickness;
    CODImage m_image;
    CODGradient m_gradient;
    CODTxtMov m_text;
};
