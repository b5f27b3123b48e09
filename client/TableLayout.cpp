// Hand and bottom-card areas. See TableLayout.h.
#include "TableLayout.h"

int HandStep(int nCount, int nLayoutStep, bool bLargeCard, bool bBigLayout, bool bSmallScreen)
{
    if (!bLargeCard || bBigLayout || bSmallScreen)
        return nLayoutStep;
    if (nCount >= 50)
        return 14;
    return nCount < 40 ? 19 : 18;
}

RECT HandArea(const RECT& client, int nCount, int nStep, SIZE card, int nRaise, bool bBigLayout, int nSeatTop)
{
    int nClientWidth = client.right - client.left;
    int nWidth = (nCount > 0 ? nCount - 1 : 0) * nStep + card.cx;
    int nHeight = card.cy + nRaise;
    int nX, nBottom;
    if (bBigLayout) {
        nX = (nClientWidth - 422) / 2 - nWidth / 2 + 155;
        nBottom = nSeatTop - 28;
    } else {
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

RECT TableArea(SIZE client, SIZE table)
{
    int x = (client.cx - 222) / 2 - table.cx / 2;
    int y = (client.cy - table.cy) / 2;
    return {x, y, x + table.cx, y + table.cy};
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
