// Where the table view shows the own hand, read from the screen. The hand is a row of overlapping
// cards with white faces, one step apart; below the corner index of each visible strip the face is
// plain white, and the cards' left borders cut it into strips of one width. The reader looks for the
// row of the view with the longest run of such evenly spaced borders.
#pragma once

#include <windows.h>

#include <vector>

struct HandGeometry
{
    std::vector<int> edges;  // left border of each card, view client coordinates
    int nStep = 0;
    int nRow = 0;            // the row the borders were read on
    // A point inside card i's visible strip, in the view's client coordinates.
    POINT CardPoint(int nIndex) const;
};

// The longest run of cards the view shows (on the rows around nRow when it is not -1); FALSE when
// it shows fewer than nMinCards in a row.
BOOL FindHandRow(HWND hView, int nMinCards, HandGeometry& hand, int nRow = -1);

// A hand of exactly nCount cards (on the rows around nRow, where the hand was seen before, when it is
// not -1; a hand of one card is only found there); FALSE when the screen shows no such hand.
BOOL ReadHand(HWND hView, int nCount, HandGeometry& hand, int nRow = -1);
