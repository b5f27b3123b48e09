// A player's actions as events of the client board: the one place that says which event and which
// arguments each action sends. The table view drives its board through these, and the rules
// library's whole-game tests drive their client boards through the same functions, so the two
// cannot read the arguments differently. Needs nothing but <windows.h>: the tests compile it next
// to the board without the client, the client without the board.
#pragma once

#include <windows.h>

#include <cstdint>

// Events the client sends to its board.
const int BEV_MESSAGE = 1;
const int BEV_OWN_PLAYER = 4104;
const int BEV_CARD_RECORD = 10001;
const int BEV_WEIGHT = 10002;
const int BEV_COPY_HAND = 10003;
const int BEV_DEAL_ACK = 10010;
const int BEV_SHOW = 10011;
const int BEV_PICK = 10012;
const int BEV_MAY_PAY = 10013;
const int BEV_PAY = 10014;
const int BEV_LAY_BOTTOM = 10015;
const int BEV_SET_JOKER = 10016;
const int BEV_CHECK_PLAY = 10017;
const int BEV_TAKE_OUT = 10018;
const int BEV_READY = 10020;
const int BEV_TRUSTEE = 10021;
const int BEV_WATCH = 10022;
const int BEV_RESET = 10025;
const int BEV_TRICK_PAUSE = 10026;

// Counts of the set-joker event that are no exchange.
const int kJokerCountNone = 0;          // no joker to set, or the player sets none
const int kJokerCountServerChooses = -1;
const int kJokerCountDecline = -2;

// The colour buttons in their order on the table: spade, heart, club, diamond, joker.
const int kShowButtons = 5;

// One event with its three arguments.
struct BoardEventCall
{
    int nCode;
    INT_PTR p1;
    INT_PTR p2;
    INT_PTR p3;
};

// Deal acknowledgement: the cards received (-1: everything sent so far).
BoardEventCall DealAckCall(int nCount);
// Shows a colour: a level card's suit (0-3) or a joker (52, 53), with the hand count as the view
// holds it; the board counts the matching cards itself.
BoardEventCall ShowColourCall(int nColour, int nHandCount);
// The colour of a colour button (0 spade .. 4 joker); -1 for any other index.
int ShowButtonColour(int nButton);
// No colour shown (the show's time-out, or the board's own answer to a decided show).
BoardEventCall PassShowCall();
// Picks a bottom card by index (-1: the library picks).
BoardEventCall PickCall(int nIndex);
// Pay (nKind 1) or pay back (2): nCount cards, or -1 to let the library choose.
BoardEventCall PayCall(int nKind, int nCount, const int32_t* pCards);
// Lays the bottom: nCount cards, or -1 to let the library choose. bOwnChoice: the player chose
// (the button), else the table acts for the player (time-out, a dry bottom).
BoardEventCall LayBottomCall(int nCount, const int32_t* pCards, bool bOwnChoice);
// Set joker: an exchange of nCount hand jokers for nCount bottom cards, or one of the counts above.
BoardEventCall SetJokerCall(int nCount, const int32_t* pBottomCards = nullptr, const int32_t* pHandCards = nullptr);
// Plays nCount cards, or -1 to let the library play; bOwnChoice as for the bottom.
BoardEventCall TakeOutCall(int nCount, const int32_t* pCards, bool bOwnChoice);
// Ready for the next game, with the seat's permission to watch it.
BoardEventCall ReadyCall(int nPermitWatch);
// The permission to watch changed during the game.
BoardEventCall WatchPermitCall(bool bPermit);
// Trusteeship: 1 on, 0 off (the player's button), 2 on by the turn's time-out.
BoardEventCall TrusteeCall(int nValue);

// The move of a player who leaves every choice to the server, on his turn in nStage (the board's
// schedule; nSetJokerKind its set-joker kind, 2: asked to decide): no colour shown, the first
// bottom card picked, the server's choice of cards to pay, lay or play, no joker set. FALSE in a
// stage that asks no move of the seat.
BOOL ServerChoiceCall(int nStage, int nSetJokerKind, BoardEventCall& call);
