// ReadHand. See HandReader.h.
#include "HandReader.h"

#include "WindowProbe.h"

#include <algorithm>

namespace {

// The card faces of the card library: small and large cards.
const SIZE kCardSizes[] = {{71, 96}, {87, 120}};

BOOL IsWhite(DWORD w)
{
    return ((w >> 16) & 0xFF) >= 230 && ((w >> 8) & 0xFF) >= 230 && (w & 0xFF) >= 230;
}

}  // namespace

POINT HandGeometry::CardPoint(int nIndex) const
{
    int nWidth = nIndex == nCount - 1 ? nCardWidth : nStep;
    return POINT{nLeft + nIndex * nStep + std::min(nWidth, nCardWidth) / 2, nBottom - nCardHeight / 3};
}

BOOL ReadHand(HWND hView, int nCount, HandGeometry& hand)
{
    RECT rcClient = {};
    if (nCount <= 0 || !GetClientRect(hView, &rcClient))
        return FALSE;
    POINT ptOrigin = {0, 0};
    ClientToScreen(hView, &ptOrigin);
    RECT rcScreen = {ptOrigin.x, ptOrigin.y, ptOrigin.x + rcClient.right, ptOrigin.y + rcClient.bottom};
    e2e::Pixels pixels;
    if (!e2e::CaptureScreen(rcScreen, pixels))
        return FALSE;
    // The hand's row: from the bottom up, the first row with a long white run (card faces side by side).
    for (int y = pixels.nHeight - 1; y >= pixels.nHeight / 2; y--) {
        int nFirst = -1, nLast = -1;
        for (int x = 0; x < pixels.nWidth; x++)
            if (IsWhite(pixels.At(x, y))) {
                if (nFirst < 0)
                    nFirst = x;
                nLast = x;
            }
        if (nFirst < 0 || nLast - nFirst + 1 < 60)
            continue;
        // Overlapped cards show their white strips side by side, broken only by their borders; the
        // last card, whole, may show its corner index.
        int nGaps = 0, nPrevious = nFirst;
        for (int x = nFirst + 1; x < nLast - 100; x++)
            if (IsWhite(pixels.At(x, y))) {
                nGaps += x - nPrevious > 3 ? 1 : 0;
                nPrevious = x;
            }
        if (nGaps != 0 || (nLast - 100 > nFirst && nLast - 100 - nPrevious > 3))
            continue;
        // The card's height at the last card, whose face is whole.
        int nColumn = nLast - 1, nTop = y;
        while (nTop > 0 && IsWhite(pixels.At(nColumn, nTop - 1)))
            nTop--;
        int nHeight = y - nTop + 1;
        for (const SIZE& card : kCardSizes) {
            if (std::abs(nHeight - card.cy) > 8)
                continue;
            int nWidth = nLast - nFirst + 1;
            int nStep = nCount > 1 ? (nWidth - card.cx + (nCount - 1) / 2) / (nCount - 1) : 0;
            if (nWidth < card.cx - 4 || (nCount > 1 && nStep <= 0))
                continue;
            hand.nLeft = nFirst;
            hand.nRight = nLast;
            hand.nBottom = y;
            hand.nCardWidth = card.cx;
            hand.nCardHeight = card.cy;
            hand.nStep = nStep;
            hand.nCount = nCount;
            return std::abs((nCount - 1) * nStep + card.cx - nWidth) <= 4;
        }
    }
    return FALSE;
}
