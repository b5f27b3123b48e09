// Where the table draws the own hand and the bottom cards.
#pragma once

#include <windows.h>

// The step between hand cards: with large cards on a normal screen and without the big layout it
// follows the hand size (14 from 50 cards, 19 below 40, else 18); otherwise the layout's step.
int HandStep(int nCount, int nLayoutStep, bool bLargeCard, bool bBigLayout, bool bSmallScreen);
// The own hand: (count - 1) steps and a card wide, a card and the raise high. In the big layout it
// is centred on the table part and ends 28 pixels above the own seat area's top; otherwise it ends
// 5 pixels above it, centred when it fits into the client width less 382, else from x 120.
RECT HandArea(const RECT& client, int nCount, int nStep, SIZE card, int nRaise, bool bBigLayout, int nSeatTop);
// The bottom cards: centred in the client area less 222 pixels on the right, vertically centred and
// raised by 20 pixels.
RECT BottomArea(const RECT& client, int nCount, int nStep, SIZE card);
