// Where the table view shows the own hand, read from the screen: the hand is a row of overlapping
// cards with white faces at the bottom of the table, left-aligned, one step apart, the last card
// whole. Given the number of cards the seat holds, the reader finds the row, its ends and the step.
#pragma once

#include <windows.h>

struct HandGeometry
{
    int nLeft = 0;      // client coordinates of the view
    int nRight = 0;     // last white column
    int nBottom = 0;    // last white row of the unraised cards
    int nCardWidth = 0;
    int nCardHeight = 0;
    int nStep = 0;
    int nCount = 0;
    // The middle of card i's visible strip, in the view's client coordinates.
    POINT CardPoint(int nIndex) const;
};

// FALSE when the screen shows no hand of nCount cards in the view.
BOOL ReadHand(HWND hView, int nCount, HandGeometry& hand);
