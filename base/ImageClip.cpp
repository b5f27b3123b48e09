/*
 * Cuts a source rectangle and its destination to their bounds, with ClipPlacement carrying source
 * cuts over to the destination and ClipBlitRects carrying destination cuts back, so that the two
 * stay paired pixel for pixel; ClipRectWithin cuts a single rectangle on its own.
 */
#include "ImageClip.h"

bool ClipPlacement(const RECT& rcSource, int nSourceWidth, int nSourceHeight, int x, int y, int nDestWidth,
                   int nDestHeight, RECT* pS1, RECT* pD, RECT* pD1)
{
    const RECT& S = rcSource;
    RECT D = {x, y, x + (S.right - S.left), y + (S.bottom - S.top)};
    const RECT source = {0, 0, nSourceWidth, nSourceHeight};
    const RECT dest = {0, 0, nDestWidth, nDestHeight};
    if (!IntersectRect(pS1, &S, &source) || !IntersectRect(pD1, &D, &dest))
        return false;
    // With S = (-10, 0, 40, 50) on a 100 x 100 source and x = 5, S1.left is 0, so D.left moves
    // from 5 to 15.
    D.left += pS1->left - S.left;
    D.top += pS1->top - S.top;
    D.right += pS1->right - S.right;
    D.bottom += pS1->bottom - S.bottom;
    *pD = D;
    return IntersectRect(pD1, &D, &dest) != FALSE;
}

bool ClipBlitRects(const RECT& rcSource, int nSourceWidth, int nSourceHeight, int x, int y, int nDestWidth,
                   int nDestHeight, const RECT* pClip, RECT* pSource2, POINT* pDest)
{
    RECT S1, D, D1;
    if (!ClipPlacement(rcSource, nSourceWidth, nSourceHeight, x, y, nDestWidth, nDestHeight, &S1, &D, &D1))
        return false;
    if (pClip != nullptr && !IsRectEmpty(pClip)) {
        RECT D2;
        if (!IntersectRect(&D2, &D1, pClip))
            return false;
        D1 = D2;
    }
    // In that case, with a destination 30 wide, D1 spans 15 to 30 while D.right is 55, so S1.right
    // drops by 25 to 15: 15 columns on both sides.
    S1.left += D1.left - D.left;
    S1.top += D1.top - D.top;
    S1.right += D1.right - D.right;
    S1.bottom += D1.bottom - D.bottom;
    const RECT source = {0, 0, nSourceWidth, nSourceHeight};
    if (!IntersectRect(pSource2, &S1, &source))
        return false;
    pDest->x = D1.left;
    pDest->y = D1.top;
    return true;
}

RECT ClipRectWithin(const RECT* pRect, int nWidth, int nHeight)
{
    RECT rc = {0, 0, 0, 0};
    if (pRect == nullptr)
        return rc;
    rc.left = pRect->left < 0 ? 0 : pRect->left;
    rc.top = pRect->top < 0 ? 0 : pRect->top;
    rc.right = pRect->right > nWidth ? nWidth : pRect->right;
    rc.bottom = pRect->bottom > nHeight ? nHeight : pRect->bottom;
    // A rectangle wholly left of the image, say -20 to -5, arrives here as 0 to -5.
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        SetRectEmpty(&rc);
    return rc;
}
