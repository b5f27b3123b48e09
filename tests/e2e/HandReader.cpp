// FindHandRow and ReadHand. See HandReader.h.
#include "HandReader.h"

#include "WindowProbe.h"

#include <algorithm>
#include <stdlib.h>

namespace {

BOOL IsWhite(DWORD w)
{
    return ((w >> 16) & 0xFF) >= 225 && ((w >> 8) & 0xFF) >= 225 && (w & 0xFF) >= 225;
}

// The longest run of evenly spaced card borders on one row: a border is a column that is not white
// followed by white.
std::vector<int> EvenBorders(const e2e::Pixels& pixels, int y, int* pnStep)
{
    std::vector<int> borders;
    for (int x = 1; x < pixels.nWidth - 2; x++)
        if (!IsWhite(pixels.At(x - 1, y)) && IsWhite(pixels.At(x, y)) && IsWhite(pixels.At(x + 1, y)))
            borders.push_back(x);
    std::vector<int> best;
    *pnStep = 0;
    for (size_t i = 0; i + 1 < borders.size(); i++) {
        int nStep = borders[i + 1] - borders[i];
        if (nStep < 6 || nStep > 60)
            continue;
        size_t j = i + 1;
        while (j + 1 < borders.size() && std::abs(borders[j + 1] - borders[j] - nStep) <= 1)
            j++;
        // Between two borders the strip is white all along (a card face, not a pattern).
        BOOL bWhite = TRUE;
        for (int x = borders[i]; x < borders[j] && bWhite; x++)
            bWhite = IsWhite(pixels.At(x, y)) || std::find(borders.begin(), borders.end(), x + 1) != borders.end() ||
                     std::find(borders.begin(), borders.end(), x + 2) != borders.end();
        // The last card of the run is whole: a card's width of white follows its border.
        int nWhole = 0;
        while (borders[j] + nWhole < pixels.nWidth && IsWhite(pixels.At(borders[j] + nWhole, y)))
            nWhole++;
        if (bWhite && nWhole >= 60 && j - i + 1 > best.size()) {
            best.assign(borders.begin() + i, borders.begin() + j + 1);
            *pnStep = nStep;
        }
    }
    return best;
}

// The screen's pixels of the view's client area.
BOOL CaptureView(HWND hView, e2e::Pixels& pixels)
{
    RECT rcClient = {};
    if (!GetClientRect(hView, &rcClient))
        return FALSE;
    POINT ptOrigin = {0, 0};
    ClientToScreen(hView, &ptOrigin);
    return e2e::CaptureScreen({ptOrigin.x, ptOrigin.y, ptOrigin.x + rcClient.right, ptOrigin.y + rcClient.bottom},
                              pixels);
}

}  // namespace

POINT HandGeometry::CardPoint(int nIndex) const
{
    return POINT{edges[nIndex] + nStep / 2, nRow};
}

BOOL FindHandRow(HWND hView, int nMinCards, HandGeometry& hand, int nRow)
{
    e2e::Pixels pixels;
    if (!CaptureView(hView, pixels))
        return FALSE;
    hand = HandGeometry();
    int nFrom = nRow >= 0 ? std::min(nRow + 6, pixels.nHeight - 1) : pixels.nHeight - 1;
    int nTo = nRow >= 0 ? std::max(nRow - 6, 0) : pixels.nHeight / 2;
    for (int y = nFrom; y >= nTo; y--) {
        int nStep = 0;
        std::vector<int> borders = EvenBorders(pixels, y, &nStep);
        if (borders.size() > hand.edges.size()) {
            hand.edges = borders;
            hand.nStep = nStep;
            hand.nRow = y;
        }
    }
    return (int)hand.edges.size() >= nMinCards;
}

BOOL ReadHand(HWND hView, int nCount, HandGeometry& hand, int nRow)
{
    if (nCount <= 0)
        return FALSE;
    if (nCount == 1) {
        // One card left, whole, on the hand's row: a border followed by a card's width of white.
        e2e::Pixels pixels;
        if (nRow < 0 || nRow >= 10000 || !CaptureView(hView, pixels) || nRow >= pixels.nHeight)
            return FALSE;
        for (int x = 1; x + 60 < pixels.nWidth; x++) {
            if (IsWhite(pixels.At(x - 1, nRow)))
                continue;
            int nWhite = 0;
            while (x + nWhite < pixels.nWidth && IsWhite(pixels.At(x + nWhite, nRow)))
                nWhite++;
            if (nWhite >= 60) {
                hand = HandGeometry();
                hand.edges = {x};
                hand.nStep = 40;
                hand.nRow = nRow;
                return TRUE;
            }
        }
        return FALSE;
    }
    // The last card is whole: its own right part may hold a border-like picture, so a hand shows
    // nCount or nCount + 1 evenly spaced borders.
    if (!FindHandRow(hView, nCount, hand, nRow) || (int)hand.edges.size() > nCount + 1)
        return FALSE;
    hand.edges.resize(nCount);
    return TRUE;
}
