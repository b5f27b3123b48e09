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

// The room's table picture (its drawn size): centred on the table part (the client less the
// 222-pixel right-hand panel) and on the client's height, raised as far as needed to end above
// yBelow (the pop-up line over the button row) but never above yAbove (the foot of the seat at the
// top with its name plate).
RECT TableArea(SIZE client, SIZE table, int yAbove, int yBelow);
// The felt of the table pictures (assets/gen/scene_pictures.py): 32 pixels inside the picture's top
// and sides and 40 pixels above its bottom, the front edge.
RECT FeltArea(const RECT& rcTable);
// The right-hand panel's pictures (assets/gen/scene_pictures.py), 210 wide, 6 pixels from the
// client's right edge: the top one (182 high, from y 13) with the information title's plate at
// 60-150 x 0-26 of it; the middle tiles from 13 below it to 20 above the foot (62 high), which ends
// 7 pixels above the panel's lower edge; a 4-pixel frame left and right.
const int kRightPanelWidth = 210;
RECT InfoTitleArea(SIZE client);
RECT RightPanelMiddle(SIZE client, int nPanelEdge);
// The panel's lower edge: 136 pixels above the bottom, or, with the big table, the bottom while the
// own hand (rcHand) is narrower than the client less 382 and 176 above it while wider; a hand that
// reaches under the panel beside the small table has the panel end just above it.
int RightPanelEdge(SIZE client, bool bBigTable, const RECT& rcHand);
// The drawn size of the room's logo when none is loaded.
const SIZE kLogoSize = {154, 54};
// The drawn size of the table pictures when none is loaded.
const SIZE kSmallTableSize = {440, 350};
const SIZE kBigTableSize = {560, 420};
// A played card on the table (the card library's small set) and the step between the cards of a
// played row.
const SIZE kTrickCard = {54, 72};
const int kTrickStep = 15;
// The captured point cards (played-card size): rows inside the panel's middle part under the task
// panel (from yTop), 16 pixels apart within a row, as many to a row as the middle's width holds
// inside a 6-pixel margin; the rows 30 pixels apart, closer where that many rows would run past the
// middle's foot.
struct CapturedRows
{
    POINT ptStart;
    int nPerRow;
    int nRowStep;
};
CapturedRows CapturedRowsIn(const RECT& rcMiddle, int yTop, int nCount);
const int kCapturedStep = 16;
// The top left corner of the i-th captured card.
POINT CapturedCardAt(const CapturedRows& rows, int i);
