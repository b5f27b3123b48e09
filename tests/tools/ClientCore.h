// A headless client of the table host: its own game channel (no windows shown, no message boxes),
// a client-mode board of Quon_Board.dll, and a bot that shows colours as a player would and lets
// the server choose every other play, each action sent as the game client sends it
// (client/BoardActions). It
// checks, after every message, what a client can check of the referee on its own: the own hand
// agrees with the block and holds each card once, the phases run in order, and over a whole game
// every card is played or lies in the bottom exactly once.
#pragma once

#include "QVGameChannel.h"  // WinSock first

#include "BoardLibrary.h"
#include "board/BoardState.h"
#include "board/GameMessages.h"
#include "client/BoardActions.h"
#include "client/TableMember.h"

#include <map>
#include <string>
#include <vector>

class CClientCore
{
public:
    CClientCore(const CBoardLibrary& library, const std::string& strName, int nSeat);
    ~CClientCore();

    // Connects (directly or through the proxy the registry names), enters, creates the board.
    BOOL Join(UINT nPort);
    // Drops the connection without a word, as a lost line does; the board goes with it.
    void Drop();

    // Games to play before the bot stops answering ready.
    int m_nGamesToPlay = 1;
    // Raises the games to play by n and, between games, says ready at once.
    void PlayMore(int nGames);
    // Asks the table to play for this seat (on) or to give it back (off); TRUE when sent.
    BOOL RequestTrustee(BOOL bOn);
    // While set, the bot makes no move of its own.
    BOOL m_bIdle = FALSE;
    // While set, the deal is not acknowledged (as a window still laying it out); AckDeal does it.
    BOOL m_bHoldDealAck = FALSE;
    void AckDeal();
    // Whether the bot shows colours, and the watch permit it says ready with.
    BOOL m_bShowColours = TRUE;
    int m_nPermitWatch = 0;
    // Shows the bot made, and show results the server gave for its seat.
    int GetShowsSent() const { return m_nShowsSent; }
    int GetShowsAccepted() const { return m_nShowsAccepted; }
    // Every show result seen (seat >= 0), in order.
    const std::vector<MsgShowInfo>& GetShows() const { return m_shows; }
    // The level each game over was played at (the block's level when its game over came).
    const std::vector<int>& GetGameLevels() const { return m_gameLevels; }

    BOOL IsClosed() const { return m_bClosed; }
    int GetGamesOver() const { return m_nGamesOver; }
    int GetSeat() const { return m_nSeat; }
    // The own record's nickname in the enter reply.
    const std::string& GetNickname() const { return m_strNickname; }
    // Each seat's account and nickname as the table named them: the enter reply's records, then
    // the member messages.
    const std::map<int, std::pair<std::string, std::string>>& GetMembers() const { return m_members; }
    const BoardStateBlock* GetState() const { return m_pState; }
    // Whether this client saw every play of the last game (it never left it).
    BOOL SawWholeGame() const { return m_bSawWholeGame; }
    const std::vector<std::string>& GetFaults() const { return m_faults; }
    const std::vector<BYTE>& GetLastGameOver() const { return m_lastGameOver; }
    const std::vector<int>& GetPlays() const { return m_plays; }
    // The cards dealt to the own seat in the current game.
    const std::vector<int>& GetDealt() const { return m_dealt; }
    // Milliseconds from each of the bot's requests to the next message from the server.
    const std::vector<double>& GetRoundTrips() const { return m_roundTrips; }
    CQVGameChannel& Channel() { return m_channel; }

private:
    static void OnChannel(void* pContext, INT_PTR nArgument, DWORD dwKind);
    static int WINAPI OnBoard(BoardCallbackRecord* pRecord);
    int OnBoardCallback(const BoardCallbackRecord& record);
    void OnServerMessage(const CGameFrame& frame);
    void KeepMember(const ChannelPlayerRecord& record);
    std::map<int, std::pair<std::string, std::string>> m_members;
    void RunBot();
    void Act(int nPhase);
    void ShowColour();
    void CheckInvariants(DWORD dwId);
    void Fault(const char* pszFormat, ...);
    INT_PTR Event(int nCode, INT_PTR p1 = 0, INT_PTR p2 = 0, INT_PTR p3 = 0);
    INT_PTR Event(const BoardEventCall& call) { return Event(call.nCode, call.p1, call.p2, call.p3); }

    const CBoardLibrary& m_library;
    std::string m_strName;
    int m_nSeat;
    CQVGameChannel m_channel;
    HQVBOARD m_hBoard = nullptr;
    DWORD m_dwUserID = 0;
    std::string m_strNickname;
    const BoardStateBlock* m_pState = nullptr;
    BOOL m_bClosed = FALSE;
    BOOL m_bOwnTurn = FALSE;       // the message just handled made the own seat active
    BOOL m_bWantReady = FALSE;
    int m_nGamesOver = 0;
    int m_nLastPhase = 0;
    BOOL m_bSawWholeGame = FALSE;
    std::vector<int> m_plays;      // every card played in the current game, then the bottom
    std::vector<int> m_dealt;
    std::vector<BYTE> m_lastGameOver;
    std::vector<std::string> m_faults;
    LARGE_INTEGER m_sent = {};
    std::vector<double> m_roundTrips;
    BOOL m_bShowPending = FALSE;   // a show sent, no show result since
    int m_nShowsSent = 0;
    int m_nShowsAccepted = 0;
    std::vector<MsgShowInfo> m_shows;
    std::vector<int> m_gameLevels;
};

