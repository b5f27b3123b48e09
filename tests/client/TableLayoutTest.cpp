// The hand's step and the areas of the hand and the bottom cards.
#include "QuonGTest.h"
#include "TableLayout.h"

// With the same step of 19 going in, 45 cards come out at 18 and 50 at 14: the more cards, the
// closer they lie.
TEST(TableLayout, HandStepFollowsTheHandOnLargeScreens)
{
    EXPECT_EQ(HandStep(50, 19, true, false, false), 14);
    EXPECT_EQ(HandStep(45, 19, true, false, false), 18);
    EXPECT_EQ(HandStep(39, 12, true, false, false), 19);
    EXPECT_EQ(HandStep(50, 19, true, true, false), 19);    // the big layout keeps its step
    EXPECT_EQ(HandStep(50, 12, false, false, true), 12);   // small screens too
}

TEST(TableLayout, HandAndBottomAreas)
{
    RECT client = {0, 0, 1000, 700};
    SIZE card = {71, 96};
    RECT hand = HandArea(client, 25, 18, card, 15, false, 600);
    // 25 cards show 24 steps of 18 and one whole card of 71, 503 in all.
    EXPECT_EQ(hand.right - hand.left, 24 * 18 + 71);
    EXPECT_EQ(hand.bottom, 595);
    // The card's 96 plus 15 of room for a raised card.
    EXPECT_EQ(hand.bottom - hand.top, 111);
    EXPECT_EQ(hand.left, (1000 - 330) / 2 - (24 * 18 + 71) / 2 + 108);
    // 40 cards need 39 * 18 + 71 = 773, more than the 618 available, so the left edge is fixed
    // instead of centred.
    RECT wide = HandArea(client, 40, 18, card, 15, false, 600);   // 773 > 1000 - 382
    EXPECT_EQ(wide.left, 120);
    RECT big = HandArea(client, 25, 19, card, 15, true, 600);
    EXPECT_EQ(big.bottom, 572);
    EXPECT_EQ(big.left, (1000 - 422) / 2 - (24 * 19 + 71) / 2 + 155);

    RECT bottom = BottomArea(client, 8, 20, card);
    EXPECT_EQ(bottom.right - bottom.left, 7 * 20 + 71);
    EXPECT_EQ(bottom.left, (778 - 211) / 2);
    EXPECT_EQ(bottom.top, (700 - 96) / 2 - 20);
}
