// CQuonBoard: the game board of one table. It owns the state block and the hands, dispatches the
// game messages and commands of its mode, checks plays with the card rules, exports the board for
// a viewer and imports it on the client.
//
// The two sides of the game live in files of their own and hand their entry points over through
// RegisterSide at load time:
//   - the referee (server mode) registers the handlers of the client requests 0x2F003-0x2F011, its
//     commands, what it does after a reset (phase 0 with the service settings) and how it plays for
//     a seat that has just become absent;
//   - the client board (client mode) registers the handlers of the server messages 0x8002F002-
//     0x8002F012 and the commands 10003-10024.
// A message or command whose side registered no handler is not handled (result 0). A side's file
// declares its handlers as members below and registers them once, e.g.
//
//     static const CQuonBoard::MessageRoute s_aRoutes[] = {
//         {MSG_C_TAKE_OUT, &CQuonBoard::OnServerMsgTakeOut}, ...};
//     static const BOOL s_bRegistered = CQuonBoard::RegisterSide(kBoardModeServer,
//         {s_aRoutes, std::size(s_aRoutes), s_aCommands, std::size(s_aCommands),
//          &CQuonBoard::OnServerReset, &CQuonBoard::OnServerSeatAbsent});
//
// Server requests reach their handler only after ServerCheckValidSeat has accepted the sender.
#pragma once

#include "BoardClient.h"
#include "BoardState.h"
#include "CardRules.h"
#include "ServiceSettings.h"

#include <stddef.h>

class CQuonBoard : public CBoardClient
{
public:
    // ---- Side registration ----
    typedef int (CQuonBoard::*MessageHandler)(const GameMsgView& msg);
    typedef INT_PTR (CQuonBoard::*CommandHandler)(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    typedef void (CQuonBoard::*ResetHandler)();
    typedef void (CQuonBoard::*SeatHandler)(int nSeat);

    struct MessageRoute
    {
        DWORD dwCode;
        MessageHandler pfnHandler;
    };

    struct CommandRoute
    {
        int nEvent;
        CommandHandler pfnHandler;
    };

    struct Side
    {
        const MessageRoute* pMessages;   // game messages of this mode
        size_t nMessages;
        const CommandRoute* pCommands;   // events 10003-10024 of this mode
        size_t nCommands;
        ResetHandler pfnOnReset;         // after the state is reset (Init and event 10025), or null
        SeatHandler pfnOnSeatAbsent;     // server: a seat just became absent (trustee on), or null
    };

    // Called once per mode from the side's own file (a static initialiser). The tables must live
    // as long as the library. FALSE for an unknown mode.
    static BOOL RegisterSide(int nMode, const Side& side);
    static const Side* GetSide(int nMode);

    CQuonBoard();
    ~CQuonBoard() override;

    // ---- Virtual operations ----
    int Init(int nMode, PFNQVBOARDCALLBACK pfnCallback, INT_PTR lpParam, const BoardEnvBlock* pEnv) override;
    INT_PTR OnEvent(int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3) override;
    int OnMessage(const GameMsgView& msg) override;
    int OnExportHook(CBoardBuffer& msg) override;
    int OnImportHook(const void* pBuffer) override;
    int ImportBoardData(CBoardBuffer& buffer) override;
    int ExportBoardData(CBoardBuffer& buffer, int nMinusOne, int n255, int nViewerSeat, DWORD dwViewerFlags) override;
    int GetPlayerList(int nCount, BoardPlayerInfo* pOut) override;
    int GetGameResult(int nCount, int32_t* pOut) override;
    void OnSeatChanged(int nSeat) override;
    void OnReservedHook() override;
    int OnOfflineChanged(int nSeat, const char* pszName, BOOL bOn) override;
    int OnTrusteeChanged(int nSeat, const char* pszName, BOOL bOn) override;
    int OnAbsentFlagSet(int nSeat, const char* pszName) override;
    BoardPlayerInfo* BoardPlayerInfoBySeat(int nSeat) override;

    // ---- Shared by both sides ----
    // Clears the game (the state block as after a reset, hands, flags), seats the table's players
    // again and lets the side do its part.
    void ResetGame();

    // The play checks with their log lines; they return the reason word (0 valid).
    int IsValidFirstTakeOut(const int* pCards, int nCount, bool bFreeLead);
    int IsValidLaterTakeOut(const int* pPlayed, int nCount, const int* pLead, int nLeadCount, const int* pHand,
                            int nHand);

    // Server: the request names the sender's own seat, which holds a player. TRUE when it does.
    BOOL ServerCheckValidSeat(int nSeat);

    // Is the seat occupied and absent (offline, trustee or absent-marked)?
    bool IsSeatAbsent(int nSeat);

    // The bottom card in slot nSlot as the viewer may see it (-1 when hidden from the viewer).
    int BottomCardForViewer(int nSlot, int nViewerSeat, DWORD dwViewerFlags) const;
    // May the viewer see seat nSeat's hand?
    bool CanViewerSeeHand(int nSeat, int nViewerSeat, DWORD dwViewerFlags) const;

    // Own hand of the client, rebuilt from the block's hand.
    void RebuildOwnHand();

    const BoardStateBlock& GetState() const { return m_state; }
    BoardStateBlock& State() { return m_state; }

protected:
    INT_PTR OnEventCardRecord(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnEventCardWeight(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    // After an import: the shower's trick slot shows the shown cards while the show is on.
    void FillShowCards();
    // After an import: the client's trick position and marks as the imported block has them.
    void ResetTrickFromState();

    BoardStateBlock m_state;

    // Server: each seat's hand and what the masking of an export needs beyond the block.
    CardRecord m_aSeatHand[kSeatCount][kHandSlots];
    int m_anSeatHandCount[kSeatCount] = {};
    BOOL m_bBottomOpen = FALSE;      // the laid bottom is open to everybody
    DWORD m_dwBottomShown = 0;       // bit i: bottom slot i was turned up for everybody (a pick)
    BOOL m_bFreeLead = FALSE;        // the leader may play out the whole hand
    int m_nTrickPosition = 0;        // 0-3 within the current trick
    // Client: the last play closed its trick; until the next trick begins only its first play (or a
    // prompt, or a step back) is taken. Plays refused meanwhile are logged once.
    BOOL m_bTrickClosed = FALSE;
    int m_nRefusedAfterClose = 0;

    // Client: the own hand as records.
    CardRecord m_aOwnHand[kHandSlots];
    int m_nOwnHandCount = 0;

    // ---- Referee ----
    // The server's dealer and referee: settings and options, the schedule, ready, the deal, the
    // show and the pick (QuonBoardServer*.cpp).
public:
    // The folder of QVQuonService.ini (null or empty: the current folder). Read at every reset.
    void SetServiceFolder(const char* pszFolder);
    // Every later shuffle starts its generator from this seed instead of the clocks.
    void SetShuffleSeed(DWORD dwSeed);
    const CServiceSettings& GetServiceSettings() const { return m_settings; }

    // Options of event 4099: index 0-10, larger ones ignored.
    int SetOption(int nIndex, int nValue) override;

    // Enters phase n. The client only records it and notifies the host (10002); the server moves on
    // past the phases it skips and does what each phase does on entry.
    void SetSchedule(int nSchedule);
    // The seat to act (-1: any) and its time-out in seconds, as the state block publishes them.
    void SetActiveSeat(int nSeat, int nWaitSeconds);

    // Entry points registered for server mode.
    void OnServerReset();
    int OnServerMsgWatch(const GameMsgView& msg);
    int OnServerMsgReady(const GameMsgView& msg);
    int OnServerMsgDealCard(const GameMsgView& msg);
    int OnServerMsgShowColor(const GameMsgView& msg);
    int OnServerMsgPickCard(const GameMsgView& msg);
    int OnServerMsgPay(const GameMsgView& msg);
    int OnServerMsgBottomCard(const GameMsgView& msg);
    int OnServerMsgSetJoker(const GameMsgView& msg);
    int OnServerMsgTakeOut(const GameMsgView& msg);
    int OnServerMsgGameOverAck(const GameMsgView& msg);
    // Event 10023 (score mode and level cap), as on the client.
    INT_PTR OnServerEventScoreFlags(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    // Event 10024: the last game-over message for a seat that has not started the next game.
    INT_PTR OnServerEventLastGameOver(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    // A seat just became absent (trustee on): when it is the one to act now, the server plays for it.
    void OnServerSeatAbsent(int nSeat);

    // The game-over body of the game just played; updates levels, banker, pay seats, scores and
    // the match counters on the way (the counters are updated before the body is filled).
    void FillGameOver(GameOverBody& body);

protected:

    // May the seat act in the current phase (nFirstPhase-nLastPhase)? In phases 0, 1, 2 and 9
    // any seat may, in 3-8 only the active seat. When not, nResult is what the message yields: a
    // message for another phase is ignored (1), one from a seat out of turn refused (0); both log
    // "<function>,schedule=%d,activeplayer=%d,seat=%d".
    bool MayAct(const char* pszFunction, int nSeat, int nFirstPhase, int nLastPhase, int& nResult);
    bool IsSeatPresent(int nSeat);
    bool IsScheduleSkipped(int nSchedule) const;
    // Per-game state cleared on entering phase 0 (the match, seats and levels stay).
    void ClearGame();
    void EnterDeal();
    void EnterShow();
    void EnterPick();
    BOOL ShuffleForDeal();
    void SendDealBatch();
    void SendContinueWord(int nValue);
    // Broadcasts a phase or result message and adds it to the game record.
    void BroadcastAndSave(const GameMsgBuffer& msg);
    // The seat's hand as codes; returns the count.
    int SeatHandCodes(int nSeat, int* pOut) const;
    void AppendToSeatHand(int nSeat, const int* pCards, int nCount);
    void AppendToTrickSlot(int nSeat, int nCard);
    // A decided pick: the seat becomes the banker with the suit as trump, then phase 4.
    void DecidePick(int nSeat, int nSuit);

    CServiceSettings m_settings;
    char m_szServiceFolder[MAX_PATH] = {};
    BOOL m_bSeeded = FALSE;                     // SetShuffleSeed was called
    DWORD m_dwSeed = 0;

    // Options 6-10 (scoring); options 0-5 live in the state block.
    int m_nOptLevelMultiplyAt = 0;              // 6: level index at which positive stakes are multiplied
    int m_nOptLevelMultiplier = 1;              // 7
    int m_nOptMultiplyFromGame = 0;             // 8
    int m_nOptPositiveMultiplier = 1;           // 9
    int m_nOptOtherMultiplier = 1;              // 10

    int m_anDeck[kMaxDeckCards] = {};           // the shuffled deck: each seat's part, then the bottom
    int m_nDealt = 0;                           // cards per seat sent so far
    int m_anDealAck[kSeatCount] = {};           // cards each seat acknowledged
    BOOL m_bBigJokerShown = FALSE;              // the rest of the deal goes out at once
    BOOL m_abShowPassed[kSeatCount] = {};
    int m_nPickCounter = 0;
    int m_anLastPick[kSeatCount] = {kCardNone, kCardNone, kCardNone, kCardNone};  // last picked card

    // Pay, bottom, set joker, play and scoring (QuonBoardServerPay.cpp ... QuonBoardServerScore.cpp).
    void ClearTricks();
    void EnterPay();
    void EnterPayBack();
    // The seat that pays in the pay (kind 1) or pay-back (kind 2) phase.
    int PayingSeat(int nKind) const;
    void EnterBottom();
    // 0x8002F00F: the banker gets the cards, every other seat one masked copy (all get the cards
    // once the bottom is open); the game record keeps the cards.
    void SendBottomInfo(DWORD dwKind, int nWait);
    void EnterSetJoker();
    // Asks the next seat of the set-joker round, or starts the play when the round is over.
    void AskNextSetJoker();
    int MaxSetJokerCount(int nSeat) const;
    void SendSetJokerOffer(int nSeat, int nWait);
    void EnterTakeOut();
    void PromptTakeOut(int nSeat);
    void EnterRoundEnd();
    void EnterGameOver();
    void RemoveFromSeatHand(int nSeat, const int* pCards, int nCount);
    // The seat's nCount highest (bHighest) or lowest cards by the order weight of the variant.
    int ChooseSeatCards(int nSeat, int nCount, int nVariant, bool bHighest, int* pOut) const;
    bool SeatHolds(int nSeat, const int* pCards, int nCount) const;

    int m_nPayKind = 0;                         // 0 normal, 1 the PayPlayer holds the big jokers, 2 its partner
    int m_nSetJokerAsked = 0;                   // seats asked in the set-joker round
    BOOL m_bLastTrickBanker = FALSE;            // the banker's side won the last trick
    BOOL m_bLevelMultiplyUsed = FALSE;          // option 6's multiplier was applied in this series
    GameMsgBuffer m_lastGameOver;               // the last 0x8002F005 sent

    // Automatic play (QuonBoardServerAuto.cpp). SetActiveSeat marks an absent seat that is to act;
    // the server plays for it once the event that made it active is done, so every message goes
    // out in order and a table of absent seats plays on without nesting.
    void MarkAutoPlay(int nSeat);
    void RunPendingAutoPlay();
    bool IsSeatToActNow(int nSeat) const;
    void AutoPlay(int nSeat);
    // Feeds a request through the message handlers as if the seat's player had sent it.
    int FeedAsSeat(int nSeat, const GameMsgBuffer& msg);
    INT_PTR DispatchEvent(int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3);

    DWORD m_dwAutoPending = 0;                  // bit i: seat i waits for the server to play for it
    BOOL m_bInAutoPlay = FALSE;
    int m_nEventDepth = 0;                      // events of the host in progress (callbacks may query)

    // ---- Client board ----
    // The table as the client sees it: server messages, the host's commands and the notifications
    // (QuonBoardClientMessages.cpp, QuonBoardClientCommands.cpp).
public:
    // The pause after a closing trick is the host's: its function runs on the caller's thread with
    // the server's pause as it came (the host bounds it). Without one the board does not pause.
    typedef VOID(WINAPI* PFNTRICKPAUSE)(DWORD dwMilliseconds);
    void SetTrickPause(PFNTRICKPAUSE pfnPause) { m_pfnTrickPause = pfnPause; }
    // Registers the client side's routes (once, at load time).
    static BOOL RegisterClientSide();

protected:
    int OnClientMsgContinue(const GameMsgView& msg);
    int OnClientMsgWatch(const GameMsgView& msg);
    int OnClientMsgReady(const GameMsgView& msg);
    int OnClientMsgGameOver(const GameMsgView& msg);
    int OnClientMsgDeal(const GameMsgView& msg);
    int OnClientMsgShow(const GameMsgView& msg);
    int OnClientMsgPick(const GameMsgView& msg);
    int OnClientMsgPayInfo(const GameMsgView& msg);
    int OnClientMsgPay(const GameMsgView& msg);
    int OnClientMsgBottom(const GameMsgView& msg);
    int OnClientMsgSetJoker(const GameMsgView& msg);
    int OnClientMsgTakeOut(const GameMsgView& msg);
    // A new trick begins (or a play is taken back): plays are taken again.
    void OpenTrick();
    int OnClientMsgRoundEnd(const GameMsgView& msg);

    INT_PTR OnClientEventGetHand(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnClientEventDealAck(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnClientEventShow(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnClientEventPick(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnClientEventMayPay(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnClientEventPay(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnClientEventBottom(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnClientEventSetJoker(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnClientEventCheckPlay(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnClientEventTakeOut(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnClientEventReady(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnClientEventTrustee(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnClientEventWatch(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnClientEventScoreFlags(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    INT_PTR OnClientEventLastGameOver(INT_PTR p1, INT_PTR p2, INT_PTR p3);
    void OnClientReset();

    // The phase, the active seat and the time-out as the client publishes them (10002, 10016).
    void ClientEnterPhase(int nPhase);
    void ClientSetActiveSeat(int nSeat);
    void ClientSetTimeout(int nSeconds);
    // The card fields of one game, cleared when the next one begins.
    void ClientClearCards();
    // Is the own hand a row of placeholders (an onlooker whose seat does not permit watching)?
    bool IsOwnHandHidden() const;
    // The own hand without / with the cards. Checked first and committed only when every card
    // fits; a hidden hand gives and takes placeholders. FALSE (nothing changed) otherwise.
    BOOL ClientTakeFromHand(const int* pCards, int nCount);
    BOOL ClientGiveToHand(const int* pCards, int nCount);
    // Could the own hand give up every card (each code once)? A hidden hand gives placeholders.
    bool ClientHandHolds(const int* pCards, int nCount) const;
    // Hands a built request to the server (callback 8): 1, or -1 when it could not be built.
    INT_PTR ClientSend(bool bBuilt, const GameMsgBuffer& msg, const char* pszFunction);
    // The own seat for a request, or -1 with a log line.
    int ClientOwnSeat(const char* pszFunction);
    // Sends a two-word request {own seat, value}.
    INT_PTR ClientSendSeatValue(DWORD dwCode, INT_PTR nValue, const char* pszFunction);
    // Is it the own seat's turn in one of the phases? A log line when not.
    bool ClientIsOwnTurn(const char* pszFunction, int nFirstPhase, int nLastPhase);
    // A request's cards: -1 (the server chooses) or 0..nCapacity cards that the own hand holds.
    bool ClientCardsValid(const char* pszFunction, int nCount, const int* pCards, int nCapacity);

    BOOL m_bOwnHasJoker = FALSE;                // the last set-joker prompt found a joker in the own hand
    DWORD m_dwScoreFlags = 0;                   // event 10023: 1 score mode, 2 level cap
    PFNTRICKPAUSE m_pfnTrickPause = nullptr;
    // ---- end of client board ----
};
