// The colour a test player shows. See ShowChoice.h.
#include "ShowChoice.h"

#include <initializer_list>

#include "board/CardRules.h"

bool ChooseShow(const BoardStateBlock& s, const int* pHand, int nHand, BoardEventCall& call)
{
    auto count = [&](int nSuit, int nRank) { return CountFace(pHand, nHand, nSuit, nRank); };
    const bool bLastJokers = s.nShowSuit == kSmallJoker || s.nShowSuit == kBigJoker;
    if (s.nSeriesStart != 0) {
        if (s.nShowSeat >= 0 || count(kBigJoker, kBigJoker) == 0)
            return false;
        // The joker button when the hand holds no small joker (the board then shows the big one),
        // else a click on the big joker.
        int nColour = count(kSmallJoker, kSmallJoker) == 0 ? ShowButtonColour(kShowButtons - 1) : kBigJoker;
        call = ShowColourCall(nColour, nHand);
        return true;
    }
    // Three jokers of a kind above the last show: a click on one of them (the suit chooser follows).
    for (int nJoker : {kBigJoker, kSmallJoker}) {
        if (count(nJoker, nJoker) >= 3 && (!bLastJokers || nJoker > s.nShowSuit)) {
            call = ShowColourCall(nJoker, nHand);
            return true;
        }
    }
    if (bLastJokers)
        return false;
    // More level cards of one suit than the last show: that colour's button.
    for (int nBest = s.nDecks; nBest > s.nShowCount && nBest > 0; nBest--) {
        for (int nButton = 0; nButton < kShowButtons - 1; nButton++) {
            int nSuit = ShowButtonColour(nButton);
            if (count(nSuit, s.nLevel) == nBest) {
                call = ShowColourCall(nSuit, nHand);
                return true;
            }
        }
    }
    return false;
}
