// CSampleTable: one game of the rules library played in-process from a fixed deal, seen from seat 0
// as the game client sees it: a server-mode board referees, seats 1-3 are played by the library
// (trusteeship), and seat 0 is a client-mode board whose player lets the server choose every move.
// Every server message that reaches seat 0 goes through the client's recorder (HistoryRecord) before
// the client board reads it, as the table view records a live game; at the game's end the record
// is written as a history file.
#pragma once

#include "BoardLibrary.h"
#include "HistoryRecord.h"
#include "board/BoardState.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

struct BoardEventCall;

class CSampleTable
{
public:
    CSampleTable();
    ~CSampleTable();
    CSampleTable(const CSampleTable&) = delete;
    CSampleTable& operator=(const CSampleTable&) = delete;

    // Writes the referee's settings (no waits, the fixed deal) into pszWorkFolder, which becomes
    // the current folder, loads the library from pszLibraryFolder and seats the four players.
    // FALSE, with a log line, when a step fails.
    // strDeal replaces the fixed deal's lines when it is given.
    BOOL Open(LPCSTR pszLibraryFolder, LPCSTR pszWorkFolder, const std::string& strDeal = std::string());
    // Plays until the game is over. FALSE when the table stops before (nobody can act).
    BOOL PlayGame();
    // Writes the recorded game as a history file.
    BOOL Save(LPCSTR pszPath) const;

    const HistoryRecord& GetRecord() const { return *m_pRecord; }
    int GetGamesOver() const { return m_nGamesOver; }

    // The fixed deal: "SeatCard0" .. "SeatCard3" and "BottomCard" lines of the referee's settings.
    static std::string FixedDealSettings();

private:
    struct Message
    {
        BOOL bToServer;
        std::vector<BYTE> bytes;
    };

    static int WINAPI ServerCallback(BoardCallbackRecord* pRecord);
    static int WINAPI ClientCallback(BoardCallbackRecord* pRecord);
    int OnServer(const BoardCallbackRecord& record);
    int OnClient(const BoardCallbackRecord& record);
    void Queue(BOOL bToServer, const void* pMessage);
    void Deliver(const Message& message);
    void Act();
    INT_PTR Event(const BoardEventCall& call);

    CBoardLibrary m_library;
    HQVBOARD m_hServer = nullptr;
    HQVBOARD m_hClient = nullptr;
    const BoardStateBlock* m_pState = nullptr;
    std::unique_ptr<HistoryRecord> m_pRecord;
    std::deque<Message> m_queue;
    std::string m_astrNames[kSeatCount];
    DWORD m_dwOwnUserID = 0;
    BOOL m_bOwnTurn = FALSE;
    BOOL m_bReadySent = FALSE;
    int m_nGamesOver = 0;
};
