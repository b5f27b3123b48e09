/*
 * Puts a rectangle's edges in order in place, or returns a copy with all four edges scaled by a
 * fraction.
 */
#include "AfxGeometry.h"

void CRect::NormalizeRect()
{
    if (left > right) {
        int t = left;
        left = right;
        right = t;
    }
    if (top > bottom) {
        int t = top;
        top = bottom;
        bottom = t;
    }
}

CRect CRect::MulDiv(int nMultiplier, int nDivisor) const
{
    // Each edge rounds on its own, so a size depends on position: halving 0..3 gives width 2,
    // halving 1..4 gives width 1.
    return CRect(::MulDiv(left, nMultiplier, nDivisor), ::MulDiv(top, nMultiplier, nDivisor),
                 ::MulDiv(right, nMultiplier, nDivisor), ::MulDiv(bottom, nMultiplier, nDivisor));
}
