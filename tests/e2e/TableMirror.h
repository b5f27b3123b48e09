// What the player's seat knows of the game, followed from beside the window: a client-mode board of
// the rules library fed with a copy of every message the table sends the seat (the table host's tap,
// on its own thread), read by the test player's thread. It answers in the view's terms: the hand in
// the order the table view shows it, and the cards a move would take.
#pragma once

#include <winsock2.h>

#include "BoardLibrary.h"
#include "board/BoardState.h"

#include <deque>
#include <vector>

class CTableMirror
{
public:
    CTableMirror(const CBoardLibrary& library, int nSeat, DWORD dwUserID, const char* pszName);
    ~CTableMirror();

    // The table host's tap: keeps the seat's messages (any thread).
    static void Tap(void* pContext, int nSeat, const BYTE* pBytes, size_t nBytes);
    // Feeds what the tap kept to the board (the player's thread); the number of messages.
    int Drain();

    const BoardStateBlock* State() const { return m_pState; }
    int GamesOver() const { return m_nGamesOver; }
    // The own hand as the table view lays it out, left to right.
    std::vector<int> HandInViewOrder();
    // The cards of the own move in the take-out phase (the library's automatic choice).
    std::vector<int> ChoosePlay();
    // nCount cards to pay (the highest the rules let go, no point cards).
    std::vector<int> ChoosePay(int nCount);
    // nCount cards to lay into the bottom (the lowest plain cards).
    std::vector<int> ChooseBottom(int nCount);

private:
    static int WINAPI OnBoard(BoardCallbackRecord* pRecord);

    const CBoardLibrary& m_library;
    int m_nSeat;
    HQVBOARD m_hBoard = nullptr;
    const BoardStateBlock* m_pState = nullptr;
    CRITICAL_SECTION m_lock;
    std::deque<std::vector<BYTE>> m_inbox;
    int m_nGamesOver = 0;
};
