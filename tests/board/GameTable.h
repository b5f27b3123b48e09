// A whole table in-process: one server board and four client boards wired through their callbacks
// (no sockets). Messages travel through one queue in the order they were handed over; once the queue
// is empty the bots of the seats act, one action at a time. After every action and the messages it
// caused the table checks its invariants and records what went wrong in m_faults.
//
// Two kinds of bots: one that always lets the server choose (count -1 wherever the protocol allows)
// and one that picks its own plays, shows colours and checks its plays with the client board's
// queries first. Every bot drives its client board exactly as the game client does: each action
// becomes its events through client/BoardActions. Onlookers of a seat may join; their boards must
// take every message and hold the seat's cards exactly when the seat permits watching.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/QuonBoard.h"
#include "client/BoardActions.h"

enum class BotKind
{
    ServerChooses,
    OwnChoice,
    None,   // a seat the server plays for (trustee): its client only listens
};

class CTableServer : public CQuonBoard
{
public:
    using CQuonBoard::m_aSeatHand;
    using CQuonBoard::m_anSeatHandCount;
    using CQuonBoard::m_bFreeLead;
    using CQuonBoard::m_bBottomOpen;
    using CQuonBoard::SeatHandCodes;
};

class CTableClient : public CQuonBoard
{
public:
    using CQuonBoard::m_nTrickPosition;
    using CQuonBoard::m_bFreeLead;
    using CQuonBoard::m_bOwnHasJoker;
    using CQuonBoard::m_nOwnSeat;
    using CQuonBoard::m_bOnlooker;
};

class CGameTable
{
public:
    // The server reads QVQuonService.ini from strFolder and shuffles from the seed.
    CGameTable(const std::string& strFolder, DWORD dwSeed, const BotKind aBots[kSeatCount], bool bCheck = true);
    ~CGameTable();

    CGameTable(const CGameTable&) = delete;
    CGameTable& operator=(const CGameTable&) = delete;

    // Plays until nGames more games are over (each one acknowledged) or the match is over.
    // FALSE when the table stopped with nobody able to act.
    bool PlayGames(int nGames);
    // Plays until the server enters the phase; FALSE as above.
    bool PlayUntilPhase(int nPhase);

    // Puts a seat into trusteeship (event 4106): the server plays for it, its bot stops.
    void SetTrustee(int nSeat);

    // Every client imports the board as the server exports it for its seat (a table option set
    // after the clients joined reaches them so).
    void Rejoin();

    // Delivers what is queued; used after events the harness raises itself.
    void Drain();

    // An onlooker of the seat joins: its client board takes the board as exported for it.
    void AddOnlooker(int nSeat);
    // The seat's player changes the permission to watch (event 10022), as the settings dialog does.
    void ChangePermit(int nSeat, bool bPermit);
    // A seat's client board does what its player did.
    INT_PTR Act(int nSeat, const BoardEventCall& call);

    CTableServer m_server;
    CTableClient m_aClient[kSeatCount];
    BotKind m_aBot[kSeatCount];
    int m_anPermit[kSeatCount] = {};            // the watch permit each player says ready with

    struct Onlooker
    {
        int nSeat;
        CTableClient board;
    };
    std::vector<std::unique_ptr<Onlooker>> m_onlookers;

    // What the table saw.
    std::vector<std::string> m_faults;          // broken invariants (empty: all held)
    std::vector<int> m_phases;                  // the server's phases, each change once
    std::vector<GameOverBody> m_gameOvers;      // every game-over body sent
    std::vector<int> m_continueWords;           // 0x8002F002 words
    std::vector<MsgPayInfo> m_payInfos;
    std::vector<MsgPayResult> m_pays;           // pay results (n >= 0)
    std::vector<MsgBottomInfo> m_bottoms;       // as the game record has them
    std::vector<MsgSetJokerInfo> m_setJokers;   // exchange results
    std::vector<MsgRoundEnd> m_roundEnds;
    std::vector<MsgShowInfo> m_shows;           // show results (seat >= 0)
    int m_nOnlookerMessages = 0;                // messages the onlookers' boards took
    int m_nFreeLeadPrompts = 0;                 // leads prompted with the free-lead flag
    int m_nLongestLead = 0;
    int m_nGameOverAcks = 0;                    // callbacks 9
    int m_nFinalBlocks = 0;                     // callbacks 26
    int m_nFactorQueries = 0;                   // callbacks 10018
    int m_nInvalidBotPlays = 0;                 // plays the client's query refused although chosen as valid
    std::vector<std::string> m_log;             // the last log lines of every board

private:
    struct Packet
    {
        int nTarget;                 // -1 the server, 0-3 a client, kSeatCount + k onlooker k
        int nFrom;                   // the sending seat for the server
        std::vector<BYTE> bytes;
    };

    bool PlayUntil(const std::function<bool(const BoardStateBlock&)>& done);
    static int WINAPI ServerCallback(BoardCallbackRecord* pRecord);
    static int WINAPI ClientCallback(BoardCallbackRecord* pRecord);
    void Queue(int nTarget, int nFrom, const void* pMsg, bool bFromServer);
    void QueueToOnlookers(int nSeat, const void* pMsg);
    void CheckOnlookers();
    void OnServerMessageSent(const BYTE* pMsg);
    void Deliver(const Packet& packet);
    void RecordPhase();
    bool BotAct(int nSeat);
    void CheckInvariants();
    void Fault(const std::string& strWhat);

    bool ActShow(int nSeat, const BoardStateBlock& s);
    bool ActPay(int nSeat, const BoardStateBlock& s);
    bool ActBottom(int nSeat, const BoardStateBlock& s);
    bool ActSetJoker(int nSeat, const BoardStateBlock& s);
    bool ActTakeOut(int nSeat, const BoardStateBlock& s);
    std::vector<int> OwnHand(int nSeat) const;

    struct ClientLink
    {
        CGameTable* pTable;
        int nSeat;
        int nOnlooker;              // -1 a player, else the onlooker's index
    };

    std::deque<Packet> m_queue;
    ClientLink m_aLink[kSeatCount];
    std::deque<ClientLink> m_onlookerLinks;
    bool m_bCheck;
    int m_anDelivered[kSeatCount] = {};
    int m_anActedAt[kSeatCount] = {-1, -1, -1, -1};
    std::vector<int> m_played;                  // every card played this game
    int m_anTrick[kSeatCount][kTrickSlots] = {};
    int m_anTrickCount[kSeatCount] = {};
    int m_nTrickLeader = -1;
    int m_nExpectedLeader = -1;                 // the winner of the last closed trick
    int m_nTrickPointsSeen = 0;                 // points counted by the table for the opposing side
    int m_nBottomScoreSeen = 0;
    int m_anTotalBefore[kSeatCount] = {};
};
