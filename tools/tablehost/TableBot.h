// CTableBot: a seat the table plays itself, as a present player: a client-mode board of the rules
// library is given every message the table sends the seat, and on the seat's turn it acts as a
// player who lets the server choose (client/BoardActions). Its requests are queued for the table
// host, which hands them to the server board as the seat's own messages. So the seats the table
// owns are never absent: a person who leaves his seat to the table (trusteeship) is played by the
// server against them. A move waits the bot's delay after the message that asks for it, as a
// person takes a moment: a person in trusteeship then sees the game go on at a table's pace, and
// the host serves its connections between the moves.
#pragma once

#include "BoardLibrary.h"
#include "board/BoardState.h"
#include "client/BoardActions.h"

#include <deque>
#include <string>
#include <vector>

class CTableBot
{
public:
    explicit CTableBot(const CBoardLibrary& library);
    ~CTableBot();
    CTableBot(const CTableBot&) = delete;
    CTableBot& operator=(const CTableBot&) = delete;

    // Creates the client board for the seat and player; FALSE, with a log line, when it fails.
    BOOL Open(int nSeat, DWORD dwUserID, const std::string& strName);
    // The wait before each move, in ms (0: at once).
    void SetDelay(DWORD dwDelay) { m_dwDelay = dwDelay; }
    // A message the table sends the seat: queued, handled by Run.
    void Post(const void* pMessage, size_t nBytes);
    // Makes the waiting move when it is due, then hands the queued messages to the board until one
    // asks for a move (dwNow: GetTickCount). The requests it makes wait in TakeRequests.
    void Run(DWORD dwNow);
    // The requests made since the last call, oldest first.
    std::vector<std::vector<BYTE>> TakeRequests();
    // Something to do at dwNow: a message to handle or a move that is due.
    BOOL HasWork(DWORD dwNow) const;
    // ms from dwNow until the waiting move is due; INFINITE when no move waits.
    DWORD TimeToMove(DWORD dwNow) const;

private:
    static int WINAPI OnBoard(BoardCallbackRecord* pRecord);
    int OnBoardCallback(const BoardCallbackRecord& record);
    // The move the board's state asks of the seat after a message, if any; it waits m_dwDelay.
    void PlanMove(DWORD dwId, DWORD dwNow);
    void MakeMove();
    void Act();
    INT_PTR Event(int nCode, INT_PTR p1 = 0, INT_PTR p2 = 0, INT_PTR p3 = 0);
    INT_PTR Event(const BoardEventCall& call) { return Event(call.nCode, call.p1, call.p2, call.p3); }

    const CBoardLibrary& m_library;
    HQVBOARD m_hBoard = nullptr;
    int m_nSeat = -1;
    const BoardStateBlock* m_pState = nullptr;
    BOOL m_bOwnTurn = FALSE;
    BOOL m_bWantReady = FALSE;
    enum class Move { None, Ready, Act };
    Move m_move = Move::None;   // the waiting move
    DWORD m_dwMoveDue = 0;      // GetTickCount when it is made
    DWORD m_dwDelay = 0;
    std::deque<std::vector<BYTE>> m_incoming;
    std::vector<std::vector<BYTE>> m_requests;
};
