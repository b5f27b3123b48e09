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
// 222-pixel right-hand panel) and on the client's height.
RECT TableArea(SIZE client, SIZE table);
// The felt of the table pictures (assets/gen/scene_pictures.py): 32 pixels inside the picture's top
// and sides and 40 pixels above its bottom, the front edge.
RECT FeltArea(const RECT& rcTable);
// The drawn size of the table pictures when none is loaded.
const SIZE kSmallTableSize = {440, 350};
const SIZE kBigTableSize = {560, 420};
// A played card on the table (the card library's small set) and the step between the cards of a
// played row.
const SIZE kTrickCard = {54, 72};
const int kTrickStep = 15;
