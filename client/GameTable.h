// CGameTable: the game logic of the table view. It holds the view's game state (own hand and its
// marks, bottom-card records, last-round copy, pop-up text, game record, flags), turns the board's
// callbacks and schedule stages into what the window shows, and sends the player's actions to the
// board. Everything visible goes through CTableUi, so the logic runs the same in the window and in
// tests.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "BoardBinding.h"
#include "GameSettings.h"
#include "HistoryRecord.h"
#include "Random.h"
#include "ReplayHost.h"
#include "TableIds.h"
#include "TableUi.h"

const int kHandCapacity = 64;
const int kBottomRecords = 12;
const int kLastRoundWords = 96;
const int kGameOverRecordSize = 168;
const int kSeatTexts = 5;

class CGameTable : public CBoardCallbackHost
{
public:
    CGameTable(CBoardBinding& binding, CTableUi& ui);
    ~CGameTable() override;
    CGameTable(const CGameTable&) = delete;
    CGameTable& operator=(const CGameTable&) = delete;

    // Who the user is, set before the first server message.
    void SetOwnSeat(int nSeat) { m_nOwnSeat = nSeat; }
    int GetOwnSeat() const { return m_nOwnSeat; }
    bool m_bOnlooker = false;
    bool m_bReplay = false;        // the program runs as history viewer
    bool m_bLateEntry = false;     // joined a table with a game under way
    bool m_bNotRecording = false;  // the recorder is off until the next ready
    bool m_bFreeLeave = false;     // no game binds the player
    bool m_bAutoSave = false;      // "AutoSave": save at game over
    bool m_bSmallAvatars = true;   // the small avatar panels are chosen
    int m_nAvatarWidth = 104;      // avatar panel size
    int m_nAvatarHeight = 124;
    // The avatar panels' size: the one chosen for the screen before a game, the small one while a
    // game is laid out (from the deal on), so that a large screen's panels never stand over a full
    // hand in a window smaller than the screen.
    void UseAvatarSize(bool bGameUnderWay)
    {
        bool bSmall = m_bSmallAvatars || bGameUnderWay;
        m_nAvatarWidth = bSmall ? 104 : 154;
        m_nAvatarHeight = bSmall ? 124 : 194;
    }
    bool m_bReplayEnded = false;
    bool m_bTaskTimerOwner = false;  // this table started the task timer (6)
    GameSettings m_settings = {0, 1, 0, 0, 0, 0, 1, 0};

    // ---- Board callbacks and schedule ----
    int OnBoardCallback(const BoardNotice& notice) override;
    // What the view shows at a schedule stage; 1.
    int OnSchedule(int nStage);
    // The turn clock ran out: act for the own seat by stage.
    void OnTurnTimeout();

    // ---- Deal thread and timers ----
    // Lays the own cards out one by one as the deal arrives; runs on the deal thread. 0.
    int DoDealCard();
    // The pause between two dealt cards: the server's deal interval, cut to a pause for the eye.
    int DealInterval() const;
    // The deal under way ends (a new game, another replay, the view closing): its waits end at once
    // and it lays, acknowledges and reports nothing more. BeginDeal clears the request for a new deal.
    void EndDeal();
    void BeginDeal();
    bool IsDealEnding() const;
    // No deal thread could be started: each batch is laid at once when it has reached the board and
    // acknowledged (in a replay the replay goes on), until the next deal starts.
    void LayDealAtOnce();
    // Timer 1: the idle count and the ambient sounds of the minute.
    void OnIdleTick();
    // Timer 3: repaints at ticks 1, 3 and 5, then stops.
    void OnLateRepaintTick();
    // The ambient-sound seconds drawn for this minute (4, 8 and 4 slots, 0 empty).
    const int* AmbientList(int n) const { return m_aanAmbient[n]; }
    int m_nSecond = 0;     // second of the minute
    int m_nIdleCount = 0;  // seconds since the last idle notice
    int m_nIdleLimit = 0;  // the idle setting, read once per interval

    // ---- Hand ----
    // Own hand cleared (all bytes 0xFF, count 0).
    void ClearHand();
    // The library's copy of the visible own hand (event 10003).
    void CopyHand();
    // Re-weights every hand card (event 10002) and sorts by weight, highest first.
    void SortHand();
    int CountMarked() const;
    void MarkCards(const int32_t* pCards, int nCount);
    void ClearMarks();
    // Fills the bottom-card records from the block's bottom cards, each with its order weight.
    void BuildBottomRecords();
    // Enables the colour buttons that may be shown now (stages 1 and 2).
    void UpdateColourButtons();
    // The joker JOKER shows: 53 at a series start and for three big jokers, else 52.
    int JokerShowColour() const;
    // The show stage's prompt for a player: the request to show while he can make one, else none.
    void UpdateShowPrompt();
    // The order argument of event 10002: (trump, 3 when none) << 16 | level.
    INT_PTR OrderArgument() const;

    const CardRecord* Hand() const { return m_aHand; }
    CardRecord* Hand() { return m_aHand; }
    int HandCount() const { return m_nHand; }
    const CardRecord* Bottom() const { return m_aBottom; }
    const CString& PopupText() const { return m_strPopup; }
    const int32_t* LastRound() const { return m_anLastRound; }
    int LastRoundCount() const { return m_nLastRound; }
    const std::vector<BYTE>& GameOverRecord() const { return m_gameOver; }
    HistoryRecord& Record() { return *m_pRecord; }
    // The game that ended last, as 保存游戏 saves it: its record and the board's block at its end
    // (the next game may have begun meanwhile). Null before any game has ended.
    const HistoryRecord* EndedRecord() const { return m_endedBlock.empty() ? nullptr : m_pEndedRecord.get(); }
    const BYTE* EndedBlock() const { return m_endedBlock.empty() ? nullptr : m_endedBlock.data(); }
    // The game that ended last is still to be saved: set at its end, cleared once it is saved (or
    // found to hold nothing that can be saved). 保存游戏 stays while it is set.
    bool IsEndedGameUnsaved() const { return m_bEndedUnsaved; }
    void SetEndedGameSaved() { m_bEndedUnsaved = false; }
    const CString& SeatText(int n) const { return m_astrSeatText[n]; }
    void SetSeatText(int n, const CString& str)
    {
        if (n >= 0 && n < kSeatTexts)
            m_astrSeatText[n] = str;
    }

    // ---- Server messages ----
    // A message from the game channel by id: the first row of the message table with that id gets
    // it; an id without a row is dropped. False when dropped.
    bool DispatchMessage(DWORD dwId, const BYTE* pMsg);
    // Records, hands tasks and notice senders on, and passes the message to the board.
    void OnGameMessage(const BYTE* pMsg);
    // Skin data (584) and an advert (517) go on to the frame.
    void OnSkinMessage(const BYTE* pMsg);
    void OnAdvertMessage(const BYTE* pMsg);
    // Board event 1 with the message; the library's result.
    INT_PTR PassToBoard(const BYTE* pMsg);
    // The senders whose chat lines also run on the notice ticker (process-wide).
    static std::vector<CString>& NoticeSenders();

    // ---- Selection and commands ----
    // A left click: the hand card and the bottom card under the mouse (-1 none).
    void OnTableClick(int nHandIndex, int nBottomIndex);
    // A right click presses the stage's button when it is shown and enabled.
    void OnRightClick();
    // A game command (buttons 7002-7005, 7010-7017); false for any other id.
    bool OnGameCommand(int nId);
    // Takes a seat's played cards out of its replay hand.
    void RemoveFromReplayHand(int nSeat, const int32_t* pCards, int nCount);
    // Hand records of a rank and colour.
    static int CountCards(const CardRecord* pHand, int nCount, int nRank, int nColour);
    // The card under a point: tested from the last card to the first; every card but the last shows
    // a strip as wide as the step; a marked card is tested raised.
    static int HitTestCards(POINT pt, const CardRecord* pCards, int nCount, int nStep, SIZE card, RECT area,
                            int nRaise);
    // Seat order on the screen.
    bool IsNextSeat(int nSeat) const;
    int ScreenPosition(int nSeat) const;
    // The pop-up text when "TableTip" is on.
    CString GetPopupText() const { return m_settings.nTableTip ? m_strPopup : CString(); }
    ReplayDisplay* m_pReplayDisplay = nullptr;  // the replay's hands (history viewer)
    CardRecord* BottomRecords() { return m_aBottom; }

    // ---- Players ----
    // The seat's name as its plate leads with it ("" without a record).
    CString SeatName(int nSeat) const;
    // The own seat has no player record or is under trusteeship.
    bool IsOwnSeatAway() const;
    // The own hand holds a joker (one it could set into the bottom).
    bool HandHoldsJoker() const;

private:
    int OnImported(const BoardNotice& notice);
    void OnPay(const BoardNotice& notice);
    void OnBottom(const BoardNotice& notice);
    int OnSetJoker(const BoardNotice& notice);
    void OnTakeOut(const BoardNotice& notice);
    void OnGameOver(const BoardNotice& notice);
    // Waits a notice's wait word in seconds: 1-10 as given, above 10 ten.
    void WaitSeconds(int nSeconds);
    // Shows a button unless the user cannot act (replay, onlooker, own seat under trusteeship in a
    // game); hiding always happens.
    void ShowGameButton(int nId, bool bShow);
    void ShowColourButtons(bool bShow);
    bool OwnSeatTrustee() const;
    // What an answer given after a question was asked checks first: the decision is still the
    // player's (own seat active, present, not an onlooker), the joker decision of that kind, or the
    // play with the take-out button up.
    bool IsOwnTurn() const;
    bool IsOwnJokerDecision(int nKind) const;
    bool IsOwnPlayOpen() const;
    // 托管 pressed (and confirmed where it asks): the button waits and the request goes out.
    void EnterTrusteeship();
    // The own seat is ready for the next game: 保存游戏 goes unless the ended game is still unsaved.
    void HideSavedGameButton();
    CString FormatString(int nId, ...);
    void Send(const BoardEventCall& call) { m_binding.Event(call); }
    // One dealt card on the user-interface thread: the shown colour, the sound, the hand.
    void LayDealtCard(int32_t nCard, int nDealt, bool& bShownDone);
    // The cards of a colour shown during the deal, as far as nDealt cards have been laid.
    void TurnUpShownCards(int nDealt, bool& bShownDone);
    // The deal need not be laid card by card any more: the game went on past it, or further game
    // messages wait (user-interface thread).
    bool IsDealOvertaken();
    // The end of a deal: the shown colour turned up, the hand the board's, the deal acknowledged
    // while the table still waits for it (user-interface thread).
    void LayRestOfDeal(bool& bShownDone);
    void ToggleHandCard(int nIndex);
    void OnNoticeSenders(const BYTE* pMsg, size_t cbMsg);
    // Whether the joker order lets the hand card be marked or unmarked now; a refusal says why.
    bool JokerOrderAllows(int nIndex);
    // A click the rules refuse: a short box with the reason (none in a replay).
    void RefuseClick(int nStringId);
    std::vector<int32_t> MarkedCards() const;
    void DealAcknowledge(int nCount);
    // Runs fn on the user-interface thread unless the deal is ending by then.
    void CallUnlessDealEnds(const std::function<void()>& fn);
    // One dealt card into the hand (no sound, no flight); the hand is sorted by the caller.
    void AddDealtCard(int32_t nCard);

    CBoardBinding& m_binding;
    CTableUi& m_ui;
    int m_nOwnSeat = 0;
    CardRecord m_aHand[kHandCapacity];
    int m_nHand = 0;
    CardRecord m_aBottom[kBottomRecords];
    int32_t m_anLastRound[kLastRoundWords];
    int m_nLastRound = 0;
    CString m_strPopup;
    std::vector<BYTE> m_gameOver;
    CString m_astrSeatText[kSeatTexts];
    std::unique_ptr<HistoryRecord> m_pRecord;  // large: kept off the stack
    std::unique_ptr<HistoryRecord> m_pEndedRecord;
    std::vector<BYTE> m_endedBlock;
    bool m_bEndedUnsaved = false;
    // A game over came since the own seat was last made ready, a game was last dealt or a board
    // imported: a further one (a repeated message) ends no other game, so it neither takes the
    // record nor saves it again.
    bool m_bGameEnded = false;
    CRandom m_random;
    int m_aanAmbient[3][8] = {};
    int m_nLateTicks = 0;
    HANDLE m_hDealEnd = nullptr;  // set: the deal under way is to end
    bool m_bDealAtOnce = false;   // no deal thread: batches are laid as they arrive
};
