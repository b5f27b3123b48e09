// Hand and bottom-card areas. See TableLayout.h.
#include "TableLayout.h"

#include <algorithm>

int HandStep(int nCount, int nLayoutStep, bool bLargeCard, bool bBigLayout, bool bSmallScreen)
{
    if (!bLargeCard || bBigLayout || bSmallScreen)
        return nLayoutStep;
    if (nCount >= 50)
        return 14;
    return nCount < 40 ? 19 : 18;
}

// Worked case for the small layout: a client 1024 wide from left 0, 20 cards at step 18 and a
// 71-pixel card give a width of 19 * 18 + 71 = 413. That is within 1024 - 382 = 642, so nX is 347
// - 206 + 108 = 249.
RECT HandArea(const RECT& client, int nCount, int nStep, SIZE card, int nRaise, bool bBigLayout, int nSeatTop)
{
    int nClientWidth = client.right - client.left;
    // A count of 0 still gives one card's width, so the area never becomes narrower than a card.
    int nWidth = (nCount > 0 ? nCount - 1 : 0) * nStep + card.cx;
    int nHeight = card.cy + nRaise;
    int nX, nBottom;
    if (bBigLayout) {
        nX = (nClientWidth - 422) / 2 - nWidth / 2 + 155;
        nBottom = nSeatTop - 28;
    } else {
        // The widest hand that is still centred starts at 134 and ends 248 pixels short of the
        // client's right edge, so a centred hand stays clear of the 222-pixel panel part that
        // RightPanelEdge tests. Only a wider hand, started at 120, can reach under it.
        nX = nWidth <= nClientWidth - 382 ? (nClientWidth - 330) / 2 - nWidth / 2 + 108 : 120;
        nBottom = nSeatTop - 5;
    }
    RECT rc = {client.left + nX, nBottom - nHeight, client.left + nX + nWidth, nBottom};
    return rc;
}

RECT BottomArea(const RECT& client, int nCount, int nStep, SIZE card)
{
    int nWidth = (nCount > 0 ? nCount - 1 : 0) * nStep + card.cx;
    int nTableWidth = client.right - client.left - 222;
    int nX = client.left + (nTableWidth - nWidth) / 2;
    int nY = client.top + (client.bottom - client.top - card.cy) / 2 - 20;
    RECT rc = {nX, nY, nX + nWidth, nY + card.cy};
    return rc;
}

RECT TableArea(SIZE client, SIZE table, int yAbove, int yBelow)
{
    int x = (client.cx - 222) / 2 - table.cx / 2;
    // The outer max lets yAbove win when both limits cannot be met: height 600, picture 350,
    // yAbove 120 and yBelow 420 give 125 centred, 70 after the min and 120 in the end, with the
    // foot at 470.
    int y = std::max(yAbove, std::min<int>((client.cy - table.cy) / 2, yBelow - table.cy));
    return {x, y, x + table.cx, y + table.cy};
}

RECT InfoTitleArea(SIZE client)
{
    int x = client.cx - 6 - kRightPanelWidth;
    return {x + 60, 13, x + 150, 13 + 26};
}

RECT RightPanelMiddle(SIZE client, int nPanelEdge)
{
    int x = client.cx - 6 - kRightPanelWidth;
    RECT rc = {x + 4, 13 + 182 + 13, x + kRightPanelWidth - 4, nPanelEdge - 7 - 62 - 20};
    // With a panel edge above 297 the foot would lie over the top at 208; the part then becomes
    // empty instead of inverted.
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    return rc;
}

int RightPanelEdge(SIZE client, bool bBigTable, const RECT& rcHand)
{
    if (bBigTable)
        return rcHand.right - rcHand.left > client.cx - 382 ? client.cy - 176 : client.cy;
    // A hand rectangle without height does not count as reaching under the panel.
    bool bUnder = rcHand.right > client.cx - 222 && rcHand.bottom > rcHand.top;
    // The panel's foot ends 7 pixels above its edge, so adding 7 puts the foot 4 pixels above the
    // hand: hand top 560 gives edge 563 and foot 556.
    return bUnder ? std::min<int>(client.cy - 136, rcHand.top - 4 + 7) : client.cy - 136;
}

CapturedRows CapturedRowsIn(const RECT& rcMiddle, int yTop, int nCount)
{
    const int kMargin = 6, kStep = kCapturedStep, kRowStep = 30;
    CapturedRows rows = {{rcMiddle.left + kMargin, yTop}, 1, kRowStep};
    // The first card needs its full width and each further one only a step. The panel's middle is
    // 202 wide, which leaves 202 - 12 - 54 = 136, so 136 / 16 + 1 = 9 cards go in a row.
    int nRoom = rcMiddle.right - rcMiddle.left - 2 * kMargin - kTrickCard.cx;
    if (nRoom > 0)
        rows.nPerRow = nRoom / kStep + 1;
    // Rounds up, and counts at least one row: 20 cards at 9 a row make (20 + 8) / 9 = 3 rows.
    int nRows = (std::max(nCount, 1) + rows.nPerRow - 1) / rows.nPerRow;
    int nHeight = rcMiddle.bottom - kMargin - yTop - kTrickCard.cy;
    // nHeight is how far the last row's top may lie below yTop. Three rows need 60; with only 50
    // the step becomes 25. It never falls below 12, even when nHeight is negative.
    if (nRows > 1 && (nRows - 1) * kRowStep > nHeight)
        rows.nRowStep = std::max(nHeight / (nRows - 1), 12);
    return rows;
}

RECT FeltArea(const RECT& rcTable)
{
    RECT rc = {rcTable.left + 32, rcTable.top + 32, rcTable.right - 32, rcTable.bottom - 40};
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    return rc;
}

POINT CapturedCardAt(const CapturedRows& rows, int i)
{
    // Guards the division and the remainder below against a zero row length.
    if (rows.nPerRow <= 0)
        return rows.ptStart;
    return {rows.ptStart.x + (i % rows.nPerRow) * kCapturedStep, rows.ptStart.y + (i / rows.nPerRow) * rows.nRowStep};
}
