// CTableBot: a seat the table plays itself, as a present player: a client-mode board of the rules
// library is given every message the table sends the seat, and on the seat's turn it acts as a
// player who lets the server choose (client/BoardActions). Its requests are queued for the table
// host, which hands them to the server board as the seat's own messages. So the seats the table
// owns are never absent: a person who leaves his seat to the table (trusteeship) is played by the
// server against them.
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
    // A message the table sends the seat: queued, handled by Run.
    void Post(const void* pMessage, size_t nBytes);
    // Hands the queued messages to the board and acts on the seat's turn; the requests it makes
    // wait in TakeRequests.
    void Run();
    // The requests made since the last call, oldest first.
    std::vector<std::vector<BYTE>> TakeRequests();
    BOOL HasWork() const { return !m_incoming.empty(); }

private:
    static int WINAPI OnBoard(BoardCallbackRecord* pRecord);
    int OnBoardCallback(const BoardCallbackRecord& record);
    void Act();
    INT_PTR Event(int nCode, INT_PTR p1 = 0, INT_PTR p2 = 0, INT_PTR p3 = 0);
    INT_PTR Event(const BoardEventCall& call) { return Event(call.nCode, call.p1, call.p2, call.p3); }

    const CBoardLibrary& m_library;
    HQVBOARD m_hBoard = nullptr;
    int m_nSeat = -1;
    const BoardStateBlock* m_pState = nullptr;
    BOOL m_bOwnTurn = FALSE;
    BOOL m_bWantReady = FALSE;
    std::deque<std::vector<BYTE>> m_incoming;
    std::vector<std::vector<BYTE>> m_requests;
};
