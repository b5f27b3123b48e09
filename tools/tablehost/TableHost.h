// CTableHost: one table of the game server, run by Quon_Board.dll in server mode behind a
// listening socket on 127.0.0.1. A test tool: it speaks the game channel to real clients and
// leaves the rules to the library.
//
// What it does for the table:
//   - enter request 512: seats the player (the seat asked for, else the first free one; a known
//     account name takes its seat back), answers 0x80000200 with the seated players (a record's
//     last word is the player's UserID on the board) and sends the board export to the joiner;
//     each player already at the table is told of a newly seated one by the member message;
//   - once the configured number of clients has joined, each empty seat is given to the table and
//     played by a CTableBot as a present player, so a person in trusteeship is played for by the
//     library and the game goes on (with TableBots=0 the seat is put in trusteeship instead);
//   - game requests go to the board with event 1; the board's messages go out by seat or name;
//   - trustee request 539 and quit request 538 of a player, leave 514/515 and a lost connection
//     (the seat goes offline and into trusteeship) are given to the board and announced to the
//     table (0x8000021B, 0x8000021A, 553); a player who comes back gets 554 and the board;
//   - a chat line 0x2111 of a player goes to the other players at the table with the sender's seat
//     and name (TableHostChat.cpp);
//   - the table keeps its players' pace: a move the rules library makes for an absent seat goes out
//     BotDelay ms after the move before it, as the table's own seats take their time, and whatever
//     the table sends after it waits its turn; a person who is absent but still connected lays out
//     the deal on the screen, and the table's seats acknowledge the deal only once he has (or once
//     the time of a move has passed);
//   - with [Tasks] Offer=1, a joining client gets the notice senders, the daily-task offer and its
//     progress; a goal it reports (0x2F017) is answered with a prize state and the summary, the last
//     goal also with the end of the tasks.
// Everything runs on the thread that calls Run; Stop may be called from any thread.
#pragma once

#include <winsock2.h>

#include "BoardLibrary.h"
#include "ChannelMessages.h"
#include "TableBot.h"
#include "FrameReassembler.h"
#include "TableSettings.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

// The words that tell one announced move from another (TableHost.cpp).
struct MoveKey
{
    DWORD dwId = 0;
    int32_t anWords[4] = {};
    bool operator==(const MoveKey& other) const = default;
};

class CTableHost
{
public:
    CTableHost();
    ~CTableHost();

    // Loads the library from pszLibraryFolder, writes the service file and makes the ini's folder
    // the current folder (the library reads its service settings there), creates the server board,
    // passes the options and listens. FALSE, with a log line, when any step fails.
    BOOL Open(const CTableSettings& settings, LPCSTR pszLibraryFolder);
    // Serves until Stop; returns when the listener is closed.
    void Run();
    void Stop();
    void Close();

    UINT GetPort() const { return m_nPort; }
    // What may wait to go out to one connection (paced or not yet taken by its socket) before its
    // client, who does not read, is given up.
    static constexpr size_t kMaxWaitingBytes = 4 * 1024 * 1024;
    // A copy of every message the table sends a seat's player, for tests that follow a game from
    // beside a client; called on the thread of Run. Set before Run.
    using SeatTap = void (*)(void* pContext, int nSeat, const BYTE* pBytes, size_t nBytes);
    void SetSeatTap(SeatTap pfnTap, void* pContext)
    {
        m_pfnTap = pfnTap;
        m_pTapContext = pContext;
    }
    // For tests of a client's entry: frames sent to each entering client before its enter reply (a
    // server that greets the player with a box), and a copy of every frame a client sends, called on
    // the thread of Run with the client's seat (-1 before it has entered). Set before Run.
    void SetEntryGreeting(std::vector<CGameFrame> frames) { m_greeting = std::move(frames); }
    using ClientTap = void (*)(void* pContext, int nSeat, const CGameFrame& frame);
    void SetClientTap(ClientTap pfnTap, void* pContext)
    {
        m_pfnClientTap = pfnTap;
        m_pClientTapContext = pContext;
    }
    // Games the board reported over and acknowledged (callback 9).
    LONG GetGamesOver() const { return m_nGamesOver; }
    LONG GetGamesStarted() const { return m_nGamesStarted; }

private:
    struct Connection
    {
        SOCKET hSocket = INVALID_SOCKET;
        HANDLE hEvent = nullptr;  // set by the socket's network events (auto-reset)
        CFrameReassembler reassembler;
        int nSeat = -1;          // -1 until it has entered
        BOOL bDead = FALSE;      // to be dropped (read or send failed, or it left)
        // Due bytes the socket has not taken yet: written when it can take them (its event covers
        // FD_WRITE), never waited for.
        std::vector<BYTE> outgoing;
        size_t nPacedBytes = 0;  // bytes of m_paced still to come for this connection
    };

    struct Seat
    {
        std::string strName;     // empty: nobody sits here
        DWORD dwUserID = 0;
        Connection* pConnection = nullptr;
        BOOL bTableOwned = FALSE;   // given to the table because no client took it
        std::unique_ptr<CTableBot> pBot;   // plays a seat the table owns, as a present player
    };

    static int WINAPI BoardCallback(BoardCallbackRecord* pRecord);
    int OnBoardCallback(const BoardCallbackRecord& record);

    void AcceptClient();
    void CloseConnection(Connection& connection);
    // FALSE when the connection is to be dropped.
    BOOL ReadClient(Connection& connection);
    BOOL HandleFrame(Connection& connection, CGameFrame& frame);
    BOOL OnEnter(Connection& connection, const CGameFrame& frame);
    void OnTrusteeRequest(Connection& connection, const CGameFrame& frame);
    void OnTrusteeQuit(Connection& connection);
    void OfferTasks(Connection& connection);
    void OnTaskReport(Connection& connection, const CGameFrame& frame);
    void OnChatLine(Connection& connection, const CGameFrame& frame);
    // The player of the connection has gone (left or lost): offline, trusteeship, a notice.
    void OnPlayerGone(Connection& connection);
    void DropConnection(Connection& connection);
    // The table takes every seat still empty (its own players, each with its bot), then, once the
    // last client has its enter reply, every player is sent the board.
    // pJoiner: the client whose entry fills the table (its enter reply names everyone).
    void SeatTablePlayers(const Connection* pJoiner);
    void StartTablePlayers();
    // The nickname the table knows for an account ([Nicknames] of the ini), else the account name.
    std::string Nickname(const std::string& strAccount) const;
    // The seat's player as the enter reply and the member message name him.
    ChannelPlayerRecord PlayerRecord(int nSeat) const;
    // Lets the table's own seats handle what they were sent and hands their moves to the board,
    // for a few rounds or until none has anything left.
    void RunBots();
    // ms the loop may wait for the connections before a table's seat has something to do
    // (INFINITE: nothing is due).
    DWORD BotsWait() const;
    static constexpr int kBotRoundsPerTurn = 64;
    // bAnswer: the answer to the person's own request, sent at once (SendNow).
    void SetTrustee(int nSeat, BOOL bOn, bool bAnswer = false);

    // ---- Pacing ----
    // A move of the seat (-1: of nobody) begins: what it makes the table send goes out after what
    // was sent before.
    void BeginMove(int nSeat);
    // A message of the board on its way out: a move of an absent seat starts a paced move.
    void PaceBoardMessage(int nSeat, const BYTE* pMessage, size_t nBytes);
    // Hands what is due to the connections and the table's seats.
    void ReleaseDue();
    // ms until the next paced message is due (INFINITE: none waits).
    DWORD TimeToRelease(DWORD dwNow) const;
    // The deal of a connected but absent seat is still being laid out (within the move time-out).
    BOOL IsDealAwaited(DWORD dwNow);
    struct Paced
    {
        DWORD dwDue;
        Connection* pConnection;  // to a connection, or
        int nBotSeat;             // to the table's seat (-1 none)
        int nTapSeat;             // the connection's seat when it was queued (for the tap)
        std::vector<BYTE> bytes;
    };
    std::deque<Paced> m_paced;
    DWORD m_dwMoveDue = 0;        // when the messages of the move being made go out
    DWORD m_dwLastDue = 0;        // the latest due time queued
    int m_nMover = -1;
    MoveKey m_lastMove;           // the move of m_nMover being sent
    BOOL m_abAbsent[kSeatCount] = {};
    // The deal as each seat was sent it and acknowledged it; when the last batch went out.
    int m_anDealt[kSeatCount] = {};
    int m_anDealAcked[kSeatCount] = {};
    DWORD m_dwDealSent = 0;
    // Deal acknowledgements of the table's seats held while a person's deal is laid out.
    std::vector<std::pair<int, std::vector<BYTE>>> m_heldAcks;
    // Seats the player on the board and tells the clients at the table, but pJoiner, of him.
    void SeatPlayer(int nSeat, const std::string& strName, const Connection* pJoiner = nullptr);
    void SendBoardExport(int nSeat);

    // Queues the bytes for the connection at the pace; Flush writes what is due as far as the socket
    // takes it, so each client gets the messages of one turn of the loop in one write (FlushAll:
    // every connection). A connection whose waiting bytes would pass kMaxWaitingBytes (a client
    // that does not read) is given up: FALSE.
    BOOL SendTo(Connection* pConnection, const void* pBytes, size_t nBytes);
    void Flush(Connection& connection);
    void FlushAll();
    // An answer to a person (a chat line, a trusteeship notice): due at once, never behind the
    // moves paced for an absent seat.
    BOOL SendNow(Connection* pConnection, const void* pBytes, size_t nBytes);
    BOOL HasRoom(Connection& connection, size_t nBytes);
    BOOL SendTo(Connection* pConnection, const CGameFrame& frame)
    {
        return SendTo(pConnection, frame.GetData(), frame.GetSize());
    }
    void SendToSeat(int nSeat, const void* pBytes, size_t nBytes);
    // Queues the bytes for the table's seat (its bot).
    void PostToBot(int nSeat, const void* pBytes, size_t nBytes);
    // To every seat: the table's seats at the pace, the connections at the pace or, bNow, at once.
    void SendToAll(const void* pBytes, size_t nBytes, const Connection* pExcept = nullptr, bool bNow = false);
    int FindSeatByName(const char* pszName) const;
    int JoinedClients() const;

    CBoardLibrary m_library;
    HQVBOARD m_hBoard = nullptr;
    CTableSettings m_settings;
    SOCKET m_hListener = INVALID_SOCKET;
    // The loop's one wait covers this event (a client knocks at the listener, or Stop) and each
    // connection's event; the first event looked at turns round, so that no client waits behind
    // a busy one.
    HANDLE m_hWake = nullptr;
    size_t m_nFirstWatched = 0;
    UINT m_nPort = 0;
    volatile LONG m_nStop = 0;
    volatile LONG m_nGamesOver = 0;
    volatile LONG m_nGamesStarted = 0;
    BOOL m_bSeatsFilled = FALSE;
    // UserIDs the table hands out; a returning player keeps his.
    static constexpr DWORD kFirstUserID = 1001;
    DWORD m_dwNextUserID = kFirstUserID;
    std::vector<std::unique_ptr<Connection>> m_connections;
    Seat m_aSeats[kSeatCount];
    SeatTap m_pfnTap = nullptr;
    void* m_pTapContext = nullptr;
    std::vector<CGameFrame> m_greeting;
    ClientTap m_pfnClientTap = nullptr;
    void* m_pClientTapContext = nullptr;
};
