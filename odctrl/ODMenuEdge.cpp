/*
 * Draws one band in layers from back to front: gradient, picture, decorations, then text. Paint
 * fills whatever rectangle it is given; the thickness is only stored here. Decorations belong to
 * the band from AddDecoration until its destructor.
 */
#include "ODMenuEdge.h"

CODMenuEdge::CODMenuEdge() : m_crStart(0xFF0000), m_crEnd(0xFF0000), m_nThickness(20)
{
    m_decorations.SetSize(0, 10);
    m_gradient.SetColors(0xFF0000, 0xFF0000);
}

CODMenuEdge::~CODMenuEdge()
{
    // The picture and rectangle go first, because their pointers are lost once the record is
    // deleted.
    for (int i = 0; i < m_decorations.GetSize(); ++i) {
        delete m_decorations[i]->pImage;
        delete m_decorations[i]->pRect;
        delete m_decorations[i];
    }
    m_decorations.RemoveAll();
}

int CODMenuEdge::SetThickness(int nThickness)
{
    int nOld = m_nThickness;
    m_nThickness = nThickness;
    return nOld;
}

void CODMenuEdge::AddDecoration(CODImage* pImage, RECT* pRect)
{
    m_decorations.Add(new ODMenuDecoration{pImage, pRect});
}

void CODMenuEdge::Paint(CDC* pDC, const RECT* pBand)
{
    if (!pDC || !pBand)
        return;
    CRect band(*pBand);
    m_gradient.Draw(pDC, band, 0, -1, 0);
    if (!m_image.IsEmpty())
        m_image.Draw(pDC, &band, 0);
    for (int i = 0; i < m_decorations.GetSize(); ++i) {
        ODMenuDecoration* pDecoration = m_decorations[i];
        if (!pDecoration->pImage || !pDecoration->pRect || pDecoration->pImage->IsEmpty())
            continue;
        CRect rc(*pDecoration->pRect);
        // Only the copy is shifted: a stored left of 5 in a band starting at 100 draws at 105.
        rc.OffsetRect(band.left, band.top);
        pDecoration->pImage->Draw(pDC, &rc, 0);
    }
    m_text.Draw(pDC, &band);
}
