// The colour a test player shows, as a person at the table would: the big joker at a series start
// while nobody has shown, else three jokers of a kind above the last show, else the level cards of
// the suit it holds most of when they are more than the last show's. Shared by the bots of the
// in-process table and of the table host's clients.
#pragma once

#include "board/BoardState.h"
#include "client/BoardActions.h"

// FALSE when the player would show nothing now; else the event the game client sends for it (a
// card click or a colour button, with the hand count as the view holds it).
bool ChooseShow(const BoardStateBlock& state, const int* pHand, int nHand, BoardEventCall& call);
