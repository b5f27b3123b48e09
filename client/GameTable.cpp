// CGameTable: board callbacks, schedule stages, turn time-out and the own hand. See GameTable.h.
#include "GameTable.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "BoardActions.h"
#include "DelayBounds.h"
#include "LogFile.h"

namespace {

// The index ties this table to kButtonColours: UpdateColourButtons tests button i against colour
// kButtonColours[i], so ID_BTN_SPADE at index 0 stands for colour 3. Reorder the two tables
// together.
const int kColourButtons[4] = {ID_BTN_SPADE, ID_BTN_HEART, ID_BTN_CLUB, ID_BTN_DIAMOND};
const int kButtonColours[4] = {3, 2, 1, 0};  // the colour each of those buttons shows
// A joker's record carries its code in both nRank and nSuit. The counting code compares both
// fields, since one field alone could match another card.
const int kSmallJokerCode = 52;
const int kBigJokerCode = 53;
// One seat's slot in the trick block is 96 bytes, that is 24 words of 4 bytes. Clamping a card
// count to this keeps a read for seat a out of the slot of seat a + 1.
const int kTrickWords = 24;

// Guards offsets computed from a seat number. The board words use -1 for "no seat", which would
// otherwise give an offset before the block.
bool IsSeat(int nSeat)
{
    return nSeat >= 0 && nSeat < 4;
}

}  // namespace

CGameTable::CGameTable(CBoardBinding& binding, CTableUi& ui)
    : m_binding(binding), m_ui(ui), m_pRecord(std::make_unique<HistoryRecord>()),
      m_pEndedRecord(std::make_unique<HistoryRecord>())
{
    // Filling with 0xFF makes an int32_t read as -1, the value used throughout for "no card". Zero
    // would not do, because it could be taken for a card.
    memset(m_aHand, 0xFF, sizeof(m_aHand));
    memset(m_aBottom, 0xFF, sizeof(m_aBottom));
    memset(m_anLastRound, 0xFF, sizeof(m_anLastRound));
    m_pRecord->Clear();
    // Manual-reset and initially unsignalled: once set, the event stays set until it is reset, so
    // a wait that begins after the signal still returns.
    m_hDealEnd = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // A failed creation is logged and the table lives on with a null handle, which is why the
    // destructor tests it before closing.
    if (m_hDealEnd == nullptr)
        theLog.WriteLine("[CGameTable::CGameTable] the deal's end event was not created");
}

CGameTable::~CGameTable()
{
    if (m_hDealEnd != nullptr)
        CloseHandle(m_hDealEnd);
}

// The arguments pass through C varargs, so nothing checks or converts them: they must match the
// placeholders of string nId in type and order, and callers cast a CString to LPCSTR.
CString CGameTable::FormatString(int nId, ...)
{
    CString strFormat = m_ui.String(nId);
    CString strText;
    va_list args;
    va_start(args, nId);
    strText.FormatV(strFormat, args);
    va_end(args);
    return strText;
}

CString CGameTable::SeatName(int nSeat) const
{
    return m_ui.PlateName(nSeat);
}

// A seat without a record counts as not in trusteeship here, whereas IsOwnSeatAway counts the same
// seat as away. Choose between the two by which answer is wanted when the record is missing.
bool CGameTable::OwnSeatTrustee() const
{
    const BoardPlayerInfo* pInfo = BoardStatePlayer(m_nOwnSeat);
    return pInfo != nullptr && (pInfo->dwFlags & kBoardPlayerTrustee) != 0;
}

// True for a missing record, an empty name or a seat in trusteeship. IsOwnTurn builds on it, so
// without a record no turn is taken to be the player's.
bool CGameTable::IsOwnSeatAway() const
{
    const BoardPlayerInfo* pInfo = BoardStatePlayer(m_nOwnSeat);
    return pInfo == nullptr || pInfo->szName[0] == '\0' || (pInfo->dwFlags & kBoardPlayerTrustee) != 0;
}

// Does not look at m_bReplay. The two delayed questions, in OnSetJoker and OnTakeOut, test that
// flag before they are asked.
bool CGameTable::IsOwnTurn() const
{
    return !m_bOnlooker && !IsOwnSeatAway() && BoardStateWord(kBlockActiveSeat, -1) == m_nOwnSeat;
}

// Used when a delayed answer arrives: the board may have moved on to another seat or another kind
// of decision while the question was open.
bool CGameTable::IsOwnJokerDecision(int nKind) const
{
    return IsOwnTurn() && BoardStateWord(kBlockJokerKind) == nKind;
}

// The button's visibility serves as the state of the play. OnTakeOut shows it when the own seat is
// asked and hides it when the play arrives, and a successful send of 0x2F011 hides it too, so a
// late answer cannot play twice.
bool CGameTable::IsOwnPlayOpen() const
{
    return IsOwnTurn() && m_ui.IsButtonShown(ID_BTN_TAKEOUT);
}

// The button is disabled before the request goes out, so a second click cannot send it again. The
// BCN_TRUSTEE notice for the own seat enables it with the new tip.
void CGameTable::EnterTrusteeship()
{
    m_ui.EnableButton(ID_BTN_TRUSTPLAY, false);
    Send(TrusteeCall(1));
}

// Hiding goes through unconditionally. Showing is silently refused in a replay, for an onlooker,
// and for an own seat in trusteeship while a game runs, so callers may ask without testing these
// cases themselves.
void CGameTable::ShowGameButton(int nId, bool bShow)
{
    if (bShow) {
        // The range test relies on the numeric order of the stages: a stage added between
        // STAGE_DEAL and STAGE_ROUND_END counts as in-game.
        int nStage = BoardStateWord(kBlockSchedule);
        bool bInGame = nStage >= STAGE_DEAL && nStage <= STAGE_ROUND_END;
        if (m_bReplay || m_bOnlooker || (bInGame && OwnSeatTrustee()))
            return;
    }
    m_ui.ShowButton(nId, bShow);
}

// An ended game that is still unsaved keeps its button, even when the next game starts.
void CGameTable::HideSavedGameButton()
{
    if (!m_bEndedUnsaved)
        m_ui.ShowButton(ID_BTN_SAVEGAME, false);
}

void CGameTable::ShowColourButtons(bool bShow)
{
    for (int nId : kColourButtons)
        ShowGameButton(nId, bShow);
    ShowGameButton(ID_BTN_JOKER, bShow);
}

// A count of zero or less returns at once, without the update.
void CGameTable::WaitSeconds(int nSeconds)
{
    if (nSeconds < 1)
        return;
    m_ui.UpdateNow();
    // The limit is divided by 1000 because BoundDelay is given seconds here. The conversion to
    // milliseconds follows the bounding, so a huge count from a message is not multiplied as it
    // came.
    m_ui.Wait(BoundDelay(nSeconds, kMaxPauseMs / 1000, "pause in seconds") * 1000);
}

// ---- Hand -----------------------------------------------------------------------------------------

void CGameTable::ClearHand()
{
    memset(m_aHand, 0xFF, sizeof(m_aHand));
    m_nHand = 0;
}

// The library fills a local buffer, and m_aHand changes only after the call and the count are
// accepted; on refusal the old hand stays. A successful copy drops all marks and brings the
// library's order, so callers follow it with SortHand.
void CGameTable::CopyHand()
{
    int nCount = 0;
    CardRecord aHand[kHandCapacity];
    memset(aHand, 0xFF, sizeof(aHand));
    if (m_binding.Event(BEV_COPY_HAND, 0, reinterpret_cast<INT_PTR>(&nCount), reinterpret_cast<INT_PTR>(aHand)) != 1)
        return;
    // The count is checked before it becomes a loop bound and m_nHand, by which the other hand
    // methods index m_aHand. A full hand of exactly kHandCapacity is accepted.
    if (nCount < 0 || nCount > kHandCapacity) {
        theLog.WriteLine("[CGameTable::CopyHand] count %d refused", nCount);
        return;
    }
    memcpy(m_aHand, aHand, sizeof(m_aHand));
    for (int i = 0; i < nCount; i++)
        m_aHand[i].nMark = 0;
    m_nHand = nCount;
}

// Packs the trump into the high 16 bits and the level into the low 16. Trump 2 with level 10 gives
// 0x2000A; with no trump yet (-1) the trump counts as 3, giving 0x3000A.
INT_PTR CGameTable::OrderArgument() const
{
    int32_t nTrump = BoardStateWord(kBlockTrump, -1);
    if (nTrump == -1)
        nTrump = 3;
    int32_t nLevel = BoardStateWord(kBlockLevel);
    return static_cast<INT_PTR>((static_cast<uint32_t>(nTrump) << 16) | (static_cast<uint32_t>(nLevel) & 0xFFFF));
}

// Weights are fetched anew on each call because they depend on the trump and level of the moment.
// The heaviest card comes first. The sort is stable, so cards of equal weight keep their order,
// and marks move with their records; indices held from before the call are no longer valid.
void CGameTable::SortHand()
{
    INT_PTR nOrder = OrderArgument();
    for (int i = 0; i < m_nHand; i++)
        m_binding.Event(BEV_WEIGHT, 0, nOrder, reinterpret_cast<INT_PTR>(&m_aHand[i]));
    std::stable_sort(m_aHand, m_aHand + m_nHand,
                     [](const CardRecord& a, const CardRecord& b) { return a.nWeight > b.nWeight; });
}

int CGameTable::CountMarked() const
{
    int nMarked = 0;
    for (int i = 0; i < m_nHand; i++)
        nMarked += m_aHand[i].nMark != 0 ? 1 : 0;
    return nMarked;
}

// Adds marks without clearing earlier ones, and marks each hand card whose code is listed, so two
// records with the same code are both marked. With nCount 0 the pointer is not read.
void CGameTable::MarkCards(const int32_t* pCards, int nCount)
{
    for (int i = 0; i < m_nHand; i++) {
        for (int j = 0; j < nCount; j++) {
            if (m_aHand[i].nCode == pCards[j]) {
                m_aHand[i].nMark = 1;
                break;
            }
        }
    }
    m_ui.LightRepaint();
}

void CGameTable::ClearMarks()
{
    for (int i = 0; i < m_nHand; i++)
        m_aHand[i].nMark = 0;
    m_ui.LightRepaint();
}

// Slot i belongs to the i-th bottom card. When the library refuses a card its slot stays filled
// with -1 and the later cards keep their places. Marks set earlier are lost, so marking has to
// come after this call.
void CGameTable::BuildBottomRecords()
{
    memset(m_aBottom, 0xFF, sizeof(m_aBottom));
    // The count comes from the board block; clamping it keeps the loop inside m_aBottom, and a
    // negative count leaves the bottom empty.
    int nCount = std::clamp(BoardStateWord(kBlockBottomCount), 0, kBottomRecords);
    INT_PTR nOrder = OrderArgument();
    for (int i = 0; i < nCount; i++) {
        int32_t nCard = BoardStateWord(kBlockBottom + 4 * i, -1);
        CardRecord rec = {};
        if (m_binding.Event(BEV_CARD_RECORD, 0, nCard, reinterpret_cast<INT_PTR>(&rec)) != 1)
            continue;
        m_binding.Event(BEV_WEIGHT, 1, nOrder, reinterpret_cast<INT_PTR>(&rec));
        rec.nMark = 0;
        m_aBottom[i] = rec;
    }
}

bool CGameTable::HandHoldsJoker() const
{
    for (int i = 0; i < m_nHand; i++) {
        int nCode = m_aHand[i].nRank;
        if (m_aHand[i].nSuit == nCode && (nCode == kSmallJokerCode || nCode == kBigJokerCode))
            return true;
    }
    return false;
}

// Reads the enabled state from the buttons themselves, so UpdateColourButtons must run first or
// the prompt follows the previous state.
void CGameTable::UpdateShowPrompt()
{
    // The prompt asks for a show only while the player has one to make: a colour button enabled.
    bool bAny = m_ui.IsButtonEnabled(ID_BTN_JOKER);
    for (int nId : kColourButtons)
        bAny = bAny || m_ui.IsButtonEnabled(nId);
    m_strPopup = bAny ? m_ui.String(6053) : CString();
}

// Must agree with the joker rule in UpdateColourButtons, which decides whether the button can be
// pressed at all. When neither joker qualifies, the small joker's colour is returned.
int CGameTable::JokerShowColour() const
{
    // The button's colour is the small joker's; the board turns it into the big one only for a hand
    // without small jokers. A series start is decided by a big joker alone, and three big jokers
    // beat a show of three small ones: the joker the hand can show counts.
    auto count = [this](int nCode) {
        int n = 0;
        for (int i = 0; i < m_nHand; i++)
            n += (m_aHand[i].nRank == nCode && m_aHand[i].nSuit == nCode) ? 1 : 0;
        return n;
    };
    int nSmall = ShowButtonColour(kShowButtons - 1);
    if (BoardStateWord(kBlockSeriesStart) != 0)
        return count(kBigJokerCode) > 0 ? kBigJokerCode : nSmall;
    // With no show yet the last card is -1 and passes. After a show of small jokers it is 52 and
    // fails, so a hand with three of each joker moves on to the big one.
    if (count(kSmallJokerCode) >= 3 && BoardStateWord(kBlockLastShowCard, -1) < kSmallJokerCode)
        return nSmall;
    return count(kBigJokerCode) >= 3 ? kBigJokerCode : nSmall;
}

// Entries 0 to 3 of abEnable belong to the colour buttons and entry 4 to the joker button. Outside
// the deal and show stages the buttons are left as they are.
void CGameTable::UpdateColourButtons()
{
    int nStage = BoardStateWord(kBlockSchedule);
    if (nStage != STAGE_DEAL && nStage != STAGE_SHOW)
        return;
    bool abEnable[5] = {};
    auto count = [this](int nRank, int nSuit) {
        int n = 0;
        for (int i = 0; i < m_nHand; i++)
            n += (m_aHand[i].nRank == nRank && m_aHand[i].nSuit == nSuit) ? 1 : 0;
        return n;
    };
    if (BoardStateWord(kBlockSeriesStart) != 0) {
        // At a series start one big joker is enough, but only while nobody has shown (last seat
        // -1). The four colour entries stay false.
        abEnable[4] = count(kBigJokerCode, kBigJokerCode) > 0 && BoardStateWord(kBlockLastShowSeat, -1) == -1;
    } else {
        int nLevel = BoardStateWord(kBlockLevel);
        int nShown = BoardStateWord(kBlockLastShowCount);
        // A new show needs strictly more level cards of one colour than the last one: after a show
        // of 1 the hand must hold 2, and with nothing shown one card will do.
        for (int i = 0; i < 4; i++)
            abEnable[i] = count(nLevel, kButtonColours[i]) > nShown;
        int nLastCard = BoardStateWord(kBlockLastShowCard, -1);
        // Three small jokers beat a last card below 52, and three big ones beat anything but big
        // jokers. With last card 52 only the big ones pass; with 53 neither does; with -1 both do.
        abEnable[4] = (count(kSmallJokerCode, kSmallJokerCode) >= 3 && nLastCard < kSmallJokerCode) ||
                      (count(kBigJokerCode, kBigJokerCode) >= 3 && nLastCard != kBigJokerCode);
    }
    bool bNewlyEnabled = false;
    for (int i = 0; i < 5; i++) {
        int nId = i < 4 ? kColourButtons[i] : ID_BTN_JOKER;
        // The old state has to be read before EnableButton overwrites it. The sound is thus played
        // when a button turns from disabled to enabled, not on each recalculation.
        if (abEnable[i] && !m_ui.IsButtonEnabled(nId))
            bNewlyEnabled = true;
        m_ui.EnableButton(nId, abEnable[i]);
    }
    if (bNewlyEnabled)
        m_ui.PlaySeatSound(SND_COLOUR_BUTTON, m_nOwnSeat);
}

// ---- Board callbacks ------------------------------------------------------------------------------

int CGameTable::OnBoardCallback(const BoardNotice& notice)
{
    // The meaning of nValue depends on the code: a seat for BCN_READY and BCN_SHOW, a stage for
    // BCN_SCHEDULE, a wait in milliseconds for BCN_PAY_INFO and BCN_ROUND_PAUSE. A return of 0
    // tells the caller that the code is unknown or that an import failed.
    const int a = notice.nValue;
    const int f = notice.byFlag;
    switch (notice.dwCode) {
    case BCB_SEND: {
        // An onlooker's board never reaches the server, nor does a replayed game's (there is none).
        if (m_bOnlooker || m_bReplay || notice.message.empty())
            return 1;
        // The buttons below are hidden only after a successful send. When the send fails they
        // stay, so the player can still act.
        if (!m_ui.SendToServer(notice.message.data(), notice.message.size()))
            return 1;
        // The first word of the message tells which action went out, and the button for that
        // action disappears without waiting for an answer. Other messages hide nothing.
        switch (static_cast<DWORD>(notice.MessageWord(0))) {
        case 0x2F004:
            m_ui.ShowButton(ID_BTN_START, false);
            HideSavedGameButton();
            break;
        case 0x2F00E:
            m_ui.ShowButton(ID_BTN_PAY, false);
            m_ui.ShowButton(ID_BTN_PAY_BACK, false);
            break;
        case 0x2F00F:
            m_ui.ShowButton(ID_BTN_SET_BOTTOM_CARD, false);
            break;
        case 0x2F010:
            m_ui.ShowButton(ID_BTN_FINISH_SET_JOKER, false);
            break;
        case 0x2F011:
            m_ui.ShowButton(ID_BTN_TAKEOUT, false);
            break;
        default:
            break;
        }
        return 1;
    }
    case BCB_LOG:
    case BCB_REFRESH:
        return 1;
    case BCB_PLAYER_STATE: {
        // The block is the library's; its seat record takes the new flags word as the library does.
        const BoardPlayerInfo* pInfo = BoardStatePlayer(a);
        // A seat without a record gets no flags and no OnSeatFlags call, only the repaint.
        if (pInfo != nullptr) {
            const_cast<BoardPlayerInfo*>(pInfo)->dwFlags = notice.dwFlagWord;
            m_ui.OnSeatFlags(a, notice.dwFlagWord);
        }
        m_ui.Repaint();
        return 1;
    }
    case BCB_CONTINUE:
        m_bFreeLeave = (a == 0);
        return 1;
    case BCN_IMPORTED:
        return OnImported(notice);
    case BCN_SCHEDULE:
        return OnSchedule(a);
    case BCN_HAND:
        if (m_bOnlooker) {
            CopyHand();
            SortHand();
        }
        return 1;
    case BCN_READY:
        m_ui.PlaySeatSound(SND_READY, a);
        // Another seat's readiness changes nothing the table draws: only the own seat's is repainted
        // (its hand, prompt and buttons change), not the whole room once for each seat that is ready.
        if (a == m_nOwnSeat) {
            m_ui.ShowButton(ID_BTN_START, false);
            HideSavedGameButton();
            m_strPopup = m_ui.String(6051);
            ClearHand();
            // Clearing the running record does not touch a finished game that is still unsaved,
            // because OnGameOver copied it to m_pEndedRecord.
            m_pRecord->Clear();
            m_bNotRecording = false;
            m_bGameEnded = false;
            m_ui.Repaint();
        }
        return 1;
    case BCN_SUIT_CHOICE: {
        int nSuit = m_ui.ChooseSuit();
        // With no choice (-1) the caller's memory is left as it was. Otherwise pData must have
        // room for four bytes; memcpy writes them without demanding any alignment.
        if (nSuit != -1 && notice.pData != nullptr) {
            int32_t nWord = nSuit;
            memcpy(notice.pData, &nWord, sizeof(nWord));
        }
        return 1;
    }
    case BCN_SHOW:
        m_ui.PlaySeatSound(SND_SHOW, a);
        // The order matters: the prompt reads the button states set here. The hand is sorted again
        // afterwards because a show can change the trump and with it the weights.
        UpdateColourButtons();
        if (!m_bOnlooker && !m_bReplay && BoardStateWord(kBlockSchedule) == STAGE_SHOW)
            UpdateShowPrompt();
        SortHand();
        m_ui.LightRepaint();
        m_ui.Repaint();
        return 1;
    case BCN_PICK:
        if (f == 1) {
            m_ui.PlaySeatSound(SND_PICK, a);
        } else if (f == 0) {
            m_strPopup = m_ui.String(!m_bOnlooker && !m_bReplay && a == m_nOwnSeat ? 6082 : 6054);
        }
        m_ui.Repaint();
        return 1;
    case BCN_PAY_INFO: {
        ShowColourButtons(false);
        if (int nWait = BoundDelay(a, kMaxWaitMs, "pay-information wait"); nWait > 0)
            m_ui.Wait(nWait);
        SortHand();
        m_ui.LightRepaint();
        CString strText;
        if (f == 1) {
            // The name is kept in a variable because string 6065 uses it twice. The temporary from
            // the other SeatName call lives until the end of the full statement, so its pointer is
            // valid during the call.
            CString strBack = SeatName(BoardStateWord(kBlockPayBackPlayer, -1));
            strText = FormatString(6065, (LPCSTR)strBack, (LPCSTR)SeatName(BoardStateWord(kBlockPayPlayer, -1)),
                                   (LPCSTR)strBack, BoardStateWord(kBlockPayCount));
        } else if (f == 2) {
            strText = FormatString(6066, (LPCSTR)SeatName(BoardStateWord(kBlockPayPlayer, -1)));
        }
        // A flag other than 1 or 2 leaves the text empty and shows no notice. A replay shows none
        // either, so it is not held up.
        if (!strText.IsEmpty() && !m_bReplay)
            m_ui.Notice(strText, MB_OK);
        return 1;
    }
    case BCN_PAY:
        OnPay(notice);
        return 1;
    case BCN_BOTTOM:
        OnBottom(notice);
        return 1;
    case BCN_SET_JOKER:
        return OnSetJoker(notice);
    case BCN_TAKE_OUT:
        OnTakeOut(notice);
        return 1;
    case BCN_ROUND_PAUSE:
        // The repaint is requested before the wait, so that the finished round can be seen during
        // the pause.
        m_ui.LightRepaint();
        if (int nWait = BoundDelay(a, kMaxWaitMs, "round-end display time"); nWait > 0)
            m_ui.Wait(nWait);
        return 1;
    case BCN_GAME_OVER:
        OnGameOver(notice);
        return 1;
    case BCN_TRUSTEE:
        if (a == m_nOwnSeat && !m_bOnlooker) {
            m_ui.EnableButton(ID_BTN_TRUSTPLAY, true);
            m_ui.SetButtonTip(ID_BTN_TRUSTPLAY, f == 1 ? 6010 : 6009);
        }
        return 1;
    case BCN_ACTIVE_SEAT:
        if (!m_bOnlooker && a == m_nOwnSeat && !m_ui.IsForeground())
            m_ui.FlashMainWindow();
        // The clock needs an active seat and at least 4 in both the total and the remaining time.
        // A total of 20 with 3 left stops the clock instead.
        if (BoardStateWord(kBlockTimeTotal) >= 4 && BoardStateWord(kBlockTimeLeft) >= 4 && a != -1)
            m_ui.StartTurnClock(BoardStateWord(kBlockTimeTotal));
        else
            m_ui.StopTurnClock();
        return 1;
    default:
        return 0;
    }
}

// Sets the table up from a whole board, possibly in mid-game. If the avatars cannot be placed it
// returns 0 before buttons, hand, schedule and timers are touched, but m_bGameEnded has been
// cleared by then.
int CGameTable::OnImported(const BoardNotice& notice)
{
    // A new board: a game over that comes now ends the game it shows.
    m_bGameEnded = false;
    if (m_bLateEntry)
        m_bNotRecording = true;
    int nStage = BoardStateWord(kBlockSchedule);
    if (m_bOnlooker || m_bLateEntry)
        UseAvatarSize(nStage > 0);
    if (!m_ui.PlaceAvatars(m_nAvatarWidth, m_nAvatarHeight))
        return 0;
    if (!m_bReplay) {
        for (int nId : {ID_BTN_TRUSTPLAY, ID_BTN_LAST_ROUND, ID_BTN_BOTTOM_CARD, ID_BTN_READHIS})
            m_ui.ShowButton(nId, true);
        if (!m_bOnlooker)
            m_ui.EnableButton(ID_BTN_TRUSTPLAY, true);
        m_ui.EnableButton(ID_BTN_READHIS, true);
        // The last trick and the bottom have something to show only once the tricks are played.
        m_ui.EnableButton(ID_BTN_LAST_ROUND, nStage == STAGE_TAKE_OUT);
        m_ui.EnableButton(ID_BTN_BOTTOM_CARD, nStage == STAGE_TAKE_OUT);
    }
    if (nStage >= 1 && nStage <= 9)
        m_bFreeLeave = false;
    if (nStage != 0 && nStage != 1) {
        // The hand must be in place before OnSchedule below, since the show stage sorts it and
        // derives the colour buttons and the prompt from it.
        CopyHand();
        SortHand();
    }
    // Runs the stage as if it had just begun, which brings prompt and buttons into line with a
    // board imported in the middle of a game.
    OnSchedule(nStage);
    m_ui.StartTimer(TIMER_IDLE, 1000);
    if (m_bLateEntry || m_bOnlooker)
        m_ui.StartTimer(TIMER_LATE_REPAINT, 5000);
    m_ui.StartTableAnimation();
    // Started with the time left rather than the total, because part of the turn may have passed
    // when the board arrives.
    if (BoardStateWord(kBlockActiveSeat, -1) != -1 && BoardStateWord(kBlockTimeTotal) >= 4 && !m_bReplay)
        m_ui.StartTurnClock(BoardStateWord(kBlockTimeLeft));
    m_ui.SetupChat();
    // Every imported board names the table's players as they sit now: the chat's member list
    // takes them (a player who sat down after this window's chat was set up included).
    m_ui.SendPlayerNamesToChat();
    m_ui.Repaint();
    (void)notice;
    return 1;
}

// Handles both halves of the exchange: nValue 1 is the payment and 2 the return. Word 5 is -1 for
// a request; otherwise it is the number of cards moved, listed from word 7.
void CGameTable::OnPay(const BoardNotice& notice)
{
    const int a = notice.nValue;
    const int nPayPlayer = BoardStateWord(kBlockPayPlayer, -1);
    const int nPayBack = BoardStateWord(kBlockPayBackPlayer, -1);
    if (notice.MessageWord(5) == -1) {
        // The server asks the own seat to pay: preselect what the rules allow.
        if (!m_bOnlooker && a == 1 && m_nOwnSeat == nPayPlayer) {
            for (int i = 0; i < m_nHand; i++)
                m_aHand[i].nMark = 0;
            int nPayCount = BoardStateWord(kBlockPayCount);
            // The library is asked card by card and sees the marks made so far. With a pay count
            // of 2 and cards 0 and 3 allowed, both are marked and card 4 is not asked about. Old
            // marks are cleared first, as they would count towards the limit.
            for (int i = 0; i < m_nHand && CountMarked() < nPayCount; i++) {
                if (m_aHand[i].nMark != 0)
                    continue;
                if (m_binding.Event(BEV_MAY_PAY, m_aHand[i].nCode, m_nHand, reinterpret_cast<INT_PTR>(m_aHand)) == 1)
                    m_aHand[i].nMark = 1;
            }
            m_ui.EnableButton(ID_BTN_PAY, true);
            m_ui.LightRepaint();
        }
        return;
    }
    if (a == 1)
        m_ui.PlaySeatSound(SND_PAY, nPayPlayer);
    else
        m_ui.PlaySeatSound(SND_PAY_BACK, nPayBack);
    if (m_nOwnSeat == nPayPlayer || m_nOwnSeat == nPayBack) {
        CopyHand();
        // The payer sees which cards came back. CopyHand clears marks, so marking follows it; the
        // later SortHand moves the marks along with the cards.
        if (a == 2 && m_nOwnSeat == nPayPlayer && !m_bOnlooker) {
            // The count comes from the message and is clamped before it drives the loop. A
            // negative one gives an empty list, and MarkCards then marks nothing.
            int nCount = std::clamp(notice.MessageWord(5), 0, kHandCapacity);
            std::vector<int32_t> cards;
            for (int i = 0; i < nCount; i++)
                cards.push_back(notice.MessageWord(7 + i, -1));
            MarkCards(cards.data(), static_cast<int>(cards.size()));
        }
        SortHand();
    }
    m_ui.LightRepaint();
    WaitSeconds(notice.MessageWord(6));
}

void CGameTable::OnBottom(const BoardNotice& notice)
{
    // The value is a bit field: the top bit says that the bottom is dry and the low four bits give
    // the kind. So 0x80000001 is kind 1 with a dry bottom, and 2 is kind 2 without.
    const DWORD dwKind = static_cast<DWORD>(notice.nValue);
    const bool bDry = (dwKind & 0x80000000u) != 0;
    const int nKind = static_cast<int>(dwKind & 15);
    const int nBanker = BoardStateWord(kBlockBanker, -1);
    const bool bOwnBanker = m_nOwnSeat == nBanker;
    const int nTotal = BoardStateWord(kBlockTimeTotal);
    // Here the banker has no cards to choose: after the notice the own seat answers by itself with
    // count -1 and no card list, the same call that OnTurnTimeout sends.
    if (nKind == 1 && bDry) {
        m_ui.LightRepaint();
        m_ui.Notice(FormatString(BoardStateWord(kBlockGameKind) == 1 ? 6057 : 6083, nTotal), MB_OK);
        if (bOwnBanker && !m_bOnlooker)
            Send(LayBottomCall(-1, nullptr, false));
    } else if (nKind == 1) {
        m_ui.StartTurnClock(nTotal);
        if (bOwnBanker) {
            // ShowGameButton may refuse this, in a replay or in trusteeship. The button starts
            // disabled, as being asked does not yet mean that cards are chosen.
            ShowGameButton(ID_BTN_SET_BOTTOM_CARD, true);
            m_ui.EnableButton(ID_BTN_SET_BOTTOM_CARD, false);
        }
    } else if (nKind == 2) {
        m_ui.StopTurnClock();
        if (!bDry) {
            m_ui.PlaySeatSound(SND_BOTTOM, nBanker);
            if (bOwnBanker)
                m_ui.ShowButton(ID_BTN_SET_BOTTOM_CARD, false);
        }
        ClearMarks();
    }
    if (bOwnBanker) {
        // The hand with the bottom (or without the cards laid) is laid out and shown at once: a
        // click goes to the card the player sees.
        CopyHand();
        SortHand();
        m_ui.Repaint();
    }
}

// Kinds 1 and 2 ask the active seat for a decision and kind 3 brings the result. With flag 0, kind
// 2 allows no further setting and is answered at once; with flag 1, kind 1 is put as a yes/no
// question.
int CGameTable::OnSetJoker(const BoardNotice& notice)
{
    const int nKind = notice.nValue;
    const int f = notice.byFlag;
    const int nActive = BoardStateWord(kBlockActiveSeat, -1);
    const bool bOwnTurn = nActive == m_nOwnSeat && !m_bOnlooker;
    const int nTotal = BoardStateWord(kBlockTimeTotal);
    // Rebuilding clears the marks in the bottom, so it has to precede the marking under kind 3.
    // For kind 1 the records built at STAGE_SET_JOKER are kept.
    if (nKind != 1)
        BuildBottomRecords();
    if (nKind == 2 && f == 0) {
        // The last decision: nothing more may be set.
        m_ui.StopTurnClock();
        m_ui.LightRepaint();
        m_ui.Notice(m_ui.String(6061), MB_OK);
        if (bOwnTurn)
            Send(SetJokerCall(kJokerCountNone));
        m_ui.Repaint();
        return 1;
    }
    if (nKind == 1 || nKind == 2) {
        if (bOwnTurn) {
            if (nKind == 1 && f == 1) {
                if (!IsOwnSeatAway() && !m_bReplay) {
                    // Asked once the message is handled; the answer counts only while the decision
                    // is still the player's.
                    m_ui.AskLater(m_ui.String(6099), MB_YESNO | MB_DEFBUTTON2, nTotal, [this](int nAnswer) {
                        if (!IsOwnJokerDecision(1))
                            return;
                        m_ui.StopTurnClock();
                        // Only IDYES sends kJokerCountDecline. MB_DEFBUTTON2 makes No the default
                        // button, so a hasty Enter sends kJokerCountNone.
                        Send(SetJokerCall(nAnswer == IDYES ? kJokerCountDecline : kJokerCountNone));
                    });
                }
                return 1;
            }
            if (nKind == 1 && !HandHoldsJoker()) {
                // Nothing to set: no prompt, no button and no clock; the turn passes at once.
                m_ui.StopTurnClock();
                m_ui.ShowButton(ID_BTN_FINISH_SET_JOKER, false);
                m_strPopup.Empty();
                if (!IsOwnSeatAway() && !m_bReplay)
                    Send(SetJokerCall(kJokerCountNone));
                m_ui.Repaint();
                return 1;
            }
            // The viewer names the seat, as for any other seat: it asks nothing of the player.
            if (m_bReplay)
                m_strPopup = FormatString(6059, (LPCSTR)SeatName(nActive));
            else if (nKind == 1)
                m_strPopup = m_ui.String(6058);
            else
                m_strPopup = m_ui.String(6060);
            if (nKind != 1)
                ClearMarks();
            ShowGameButton(ID_BTN_FINISH_SET_JOKER, true);
            // A joker click that asked to set disabled the button; the decision needs it again.
            m_ui.EnableButton(ID_BTN_FINISH_SET_JOKER, true);
        } else {
            m_strPopup = FormatString(6059, (LPCSTR)SeatName(nActive));
            m_ui.ShowButton(ID_BTN_FINISH_SET_JOKER, false);
        }
    } else {
        m_ui.ShowButton(ID_BTN_FINISH_SET_JOKER, false);
    }
    if (nKind == 3) {
        // The result: the hand cards that went into the bottom are marked there.
        const int nSeat = notice.MessageWord(3, -1);
        if (nSeat == m_nOwnSeat) {
            CopyHand();
            SortHand();
        }
        m_ui.PlaySeatSound(SND_BOTTOM, nSeat);
        // Word 7 counts the exchanged cards and word 8 the bottom cards. The lists start at word
        // 9, bottom first: with 6 bottom and 2 exchanged cards, the exchanged ones are words 15
        // and 16.
        const int nExchanged = std::clamp(notice.MessageWord(7), 0, kBottomRecords);
        const int nBottomCards = std::clamp(notice.MessageWord(8), 0, kBottomRecords);
        for (int i = 0; i < nExchanged; i++) {
            int32_t nCard = notice.MessageWord(9 + nBottomCards + i, -1);
            for (CardRecord& rec : m_aBottom) {
                // Empty slots hold -1, and a missing message word also reads as -1; the second
                // test keeps the two from matching.
                if (rec.nCode == nCard && nCard != -1) {
                    rec.nMark = 1;
                    break;
                }
            }
        }
        m_ui.LightRepaint();
        WaitSeconds(notice.MessageWord(5));
    }
    m_ui.Repaint();
    return 1;
}

// Three cases: seat -1 collects the trick, a nonzero flag reports a play by seat a, and flag 0
// asks seat a to play.
void CGameTable::OnTakeOut(const BoardNotice& notice)
{
    const int a = notice.nValue;
    const int f = notice.byFlag;
    if (a == -1) {
        m_ui.AnimateTrickCollection();
        m_ui.LightRepaint();
        return;
    }
    if (f != 0) {
        m_ui.StopTurnClock();
        m_ui.PlaySeatSound(SND_PLAY, a);
        if (a == m_nOwnSeat) {
            CopyHand();
            SortHand();
            m_ui.ShowButton(ID_BTN_TAKEOUT, false);
        }
        // The replay has no server to send new hands, so the cards played are taken from the
        // seat's slot in the trick block. The third card of seat 1 is at offset 96 + 8 = 104.
        if (m_bReplay && IsSeat(a)) {
            int nPlayed = std::clamp(BoardStateWord(kBlockTrickCounts + 4 * a), 0, kTrickWords);
            std::vector<int32_t> cards;
            for (int i = 0; i < nPlayed; i++)
                cards.push_back(BoardStateWord(kBlockTricks + 96 * a + 4 * i, -1));
            RemoveFromReplayHand(a, cards.data(), nPlayed);
        }
        // The trick is copied out of the block, so later changes to the block do not alter the
        // last round kept here.
        if (notice.MessageWord(4) == 3) {
            for (int i = 0; i < kLastRoundWords; i++)
                m_anLastRound[i] = BoardStateWord(kBlockTricks + 4 * i, -1);
            m_nLastRound = BoardStateWord(kBlockTrickCounts);
        }
    } else if (a == m_nOwnSeat && !m_bOnlooker) {
        ShowGameButton(ID_BTN_TAKEOUT, true);
        // Cards may have been marked before the turn came, so the button follows the marks instead
        // of starting disabled.
        m_ui.EnableButton(ID_BTN_TAKEOUT, CountMarked() > 0);
        int nLeader = BoardStateWord(kBlockLastPlaySeat, -1);
        // Without a valid seat the count is -1, which no hand size equals, so only the single-card
        // test can then apply. If the last play had 3 cards and 3 are held, the whole hand must
        // go.
        int nLeaderCount = IsSeat(nLeader) ? BoardStateWord(kBlockTrickCounts + 4 * nLeader) : -1;
        if (m_nHand == 1 || m_nHand == nLeaderCount) {
            // The only possible play: the library picks the cards.
            Send(TakeOutCall(-1, nullptr, false));
        } else if (notice.MessageWord(4) == 0 && notice.MessageWord(6) == 1 && !IsOwnSeatAway() && !m_bReplay) {
            // Asked once the message is handled; the hand goes out only while this play is still
            // the player's and the hand is the one asked about.
            const int nHandAsked = m_nHand;
            m_ui.AskLater(m_ui.String(6104), MB_YESNO, 10, [this, nHandAsked](int nAnswer) {
                if (nAnswer != IDYES || !IsOwnPlayOpen() || m_nHand != nHandAsked)
                    return;
                // The codes are collected when the answer comes, not when the question is put, so
                // they are those of the hand as it is then.
                std::vector<int32_t> cards;
                for (int i = 0; i < m_nHand; i++)
                    cards.push_back(m_aHand[i].nCode);
                Send(TakeOutCall(m_nHand, cards.data(), false));
            });
        }
    }
    m_ui.LightRepaint();
}

// A second game over before the next game replaces m_gameOver and plays the sound again, but does
// not copy the record, offer the save button or save a second time.
void CGameTable::OnGameOver(const BoardNotice& notice)
{
    // Places the button 40 to the right of where an item 222 wide would be centred: a client width
    // of 1000 gives 389 + 40 = 429.
    m_ui.MoveStartButton((m_ui.ClientWidth() - 222) / 2 + 40);
    int nNextBanker = notice.MessageWord(39, -1);
    // Seats of equal parity are partners, 0 with 2 and 1 with 3. Own seat 1 with next banker 3
    // plays the winning sound; a missing word gives -1 and the losing one.
    bool bSameSide = nNextBanker >= 0 && (nNextBanker % 2) == (m_nOwnSeat % 2);
    m_ui.PlaySeatSound(bSameSide ? SND_WON : SND_LOST, m_nOwnSeat);
    m_gameOver = notice.message;
    // The old value has to be taken before the flag is set on the next line, or each game over
    // would look like a repeated one.
    const bool bRepeated = m_bGameEnded;
    m_bGameEnded = true;
    if (!m_bReplay && !m_bOnlooker && !bRepeated) {
        // The record is complete with the game-over message: kept for 保存游戏 while the next game
        // is recorded.
        *m_pEndedRecord = *m_pRecord;
        // The state is copied byte for byte, so the board can go on to the next game without
        // changing what will be saved.
        if (const BYTE* pBlock = GetBoardState())
            m_endedBlock.assign(pBlock, pBlock + kStateBlockSize);
        m_bEndedUnsaved = true;
    }
    m_ui.SendPlayerNamesToChat();
    m_ui.Repaint();
    if (m_bReplay) {
        m_ui.ShowButton(ID_BTN_PAUSE, false);
        m_ui.EnableButton(ID_BTN_PAUSE, false);
        m_ui.ShowButton(ID_BTN_PLAY, true);
        m_ui.EnableButton(ID_BTN_PLAY, true);
        m_ui.EnableButton(ID_BTN_NEXT, false);
        m_bReplayEnded = true;
        return;
    }
    if (m_bOnlooker)
        return;
    // The timer is stopped only if this table started it at STAGE_DEAL; m_bTaskTimerOwner records
    // that.
    if (m_bTaskTimerOwner) {
        m_ui.StopTimer(TIMER_TASK);
        m_bTaskTimerOwner = false;
    }
    ShowGameButton(ID_BTN_START, true);
    if (bRepeated) {
        theLog.WriteLine("[CGameTable::OnGameOver] a further game over before the next game: the ended game stays as it was");
        return;
    }
    const BoardPlayerInfo* pOwn = BoardStatePlayer(m_nOwnSeat);
    if (pOwn != nullptr && pOwn->szName[0] != '\0' && (pOwn->dwFlags & kBoardPlayerTrustee) == 0) {
        m_ui.ShowButton(ID_BTN_SAVEGAME, true);
        m_ui.EnableButton(ID_BTN_SAVEGAME, false);
    }
    // With auto-save the button stays disabled and the game is saved here. Otherwise the button is
    // enabled and the player decides.
    if (!m_bAutoSave)
        m_ui.EnableButton(ID_BTN_SAVEGAME, true);
    else
        m_ui.SaveGame();
}

// ---- Schedule -------------------------------------------------------------------------------------

int CGameTable::OnSchedule(int nStage)
{
    const bool bPlayer = !m_bOnlooker && !m_bReplay;
    switch (nStage) {
    case STAGE_RESET: {
        const BoardPlayerInfo* pOwn = BoardStatePlayer(m_nOwnSeat);
        // The start button is offered unless the own seat is already ready. A missing record
        // counts as not ready.
        if (bPlayer && (pOwn == nullptr || (pOwn->dwFlags & kBoardPlayerReady) == 0)) {
            ShowGameButton(ID_BTN_START, true);
            m_strPopup = m_ui.String(6050);
        }
        for (CString& str : m_astrSeatText)
            str.Empty();
        break;
    }
    case STAGE_DEAL:
        // A new game is dealt: the next game over is its own, whether or not the own seat's ready
        // notice came before.
        m_bGameEnded = false;
        if (!m_bOnlooker && !m_bReplay && m_ui.IsTaskPanelRunning()) {
            m_ui.StartTimer(TIMER_TASK, 1000);
            m_bTaskTimerOwner = true;
        }
        m_strPopup = BoardStateWord(kBlockSeriesStart) != 0 ? m_ui.String(6052) : CString();
        m_ui.ShowButton(ID_BTN_START, false);
        HideSavedGameButton();
        // The view ends a deal still under way (a game that ended while it was laid) first.
        m_bDealAtOnce = false;
        if (!m_ui.StartDealThread()) {
            // Laid as each batch has reached the board (PassToBoard).
            theLog.WriteLine("[CGameTable::OnSchedule] the deal is laid without its thread");
            m_bDealAtOnce = true;
        }
        if (bPlayer) {
            // Goes through ShowGameButton, so a seat in trusteeship gets no colour buttons. Which
            // of them can be pressed is decided by UpdateColourButtons.
            ShowColourButtons(true);
            m_ui.EnableButton(ID_BTN_TRUSTPLAY, true);
        }
        break;
    case STAGE_SHOW:
        // The show prompt asks the player to show: the viewer has nobody to ask.
        m_strPopup = m_bReplay ? CString() : m_ui.String(6053);
        SortHand();
        if (bPlayer) {
            ShowColourButtons(true);
            // The enabled states must be set after the sort and before UpdateShowPrompt, which
            // replaces the prompt chosen above with an empty one when the hand has nothing to
            // show.
            UpdateColourButtons();
            UpdateShowPrompt();
        }
        break;
    case STAGE_PICK:
        if (!m_bOnlooker)
            ShowColourButtons(false);
        // Removes the previous game's bottom cards, so they cannot appear before the new ones are
        // known.
        memset(m_aBottom, 0xFF, sizeof(m_aBottom));
        break;
    case STAGE_PAY: {
        int nPayPlayer = BoardStateWord(kBlockPayPlayer, -1);
        int nPayBack = BoardStateWord(kBlockPayBackPlayer, -1);
        // The payer gets the button and a prompt with the receiver's name and the number of cards.
        // Anyone else, including onlookers and the replay, gets a text naming both seats.
        if (m_nOwnSeat == nPayPlayer && !m_bOnlooker && !m_bReplay) {
            ShowGameButton(ID_BTN_PAY, true);
            m_strPopup = FormatString(6069, (LPCSTR)SeatName(nPayBack), BoardStateWord(kBlockPayCount));
        } else {
            m_strPopup = FormatString(6067, (LPCSTR)SeatName(nPayPlayer), (LPCSTR)SeatName(nPayBack));
        }
        break;
    }
    case STAGE_PAY_BACK: {
        int nPayPlayer = BoardStateWord(kBlockPayPlayer, -1);
        int nPayBack = BoardStateWord(kBlockPayBackPlayer, -1);
        // The mirror of STAGE_PAY: the seat that pays back is asked, and the names change places
        // in both prompts.
        if (m_nOwnSeat == nPayBack && !m_bOnlooker && !m_bReplay) {
            ShowGameButton(ID_BTN_PAY_BACK, true);
            m_strPopup = FormatString(6070, (LPCSTR)SeatName(nPayPlayer), BoardStateWord(kBlockPayCount));
        } else {
            m_strPopup = FormatString(6068, (LPCSTR)SeatName(nPayBack), (LPCSTR)SeatName(nPayPlayer));
        }
        break;
    }
    case STAGE_BOTTOM: {
        m_ui.ShowButton(ID_BTN_PAY, false);
        m_ui.ShowButton(ID_BTN_PAY_BACK, false);
        bool bNoJokerStage = BoardStateWord(kBlockDryBottom) != 0;
        int nBanker = BoardStateWord(kBlockBanker, -1);
        if (m_nOwnSeat == nBanker && !m_bOnlooker && !m_bReplay)
            m_strPopup = bNoJokerStage ? CString() : m_ui.String(6056);
        else
            m_strPopup = bNoJokerStage ? CString() : FormatString(6055, (LPCSTR)SeatName(nBanker));
        break;
    }
    case STAGE_SET_JOKER:
        m_strPopup.Empty();
        // OnSetJoker does not rebuild the records for kind 1, so the first decision relies on
        // those made here.
        BuildBottomRecords();
        break;
    case STAGE_TAKE_OUT:
        m_ui.EnableButton(ID_BTN_LAST_ROUND, true);
        m_ui.EnableButton(ID_BTN_BOTTOM_CARD, true);
        // Resetting the cards together with their count keeps the previous game's last trick from
        // being shown once the button is enabled.
        memset(m_anLastRound, 0xFF, sizeof(m_anLastRound));
        m_nLastRound = 0;
        m_ui.ShowButton(ID_BTN_FINISH_SET_JOKER, false);
        m_strPopup.Empty();
        break;
    case STAGE_ROUND_END:
        m_ui.EnableButton(ID_BTN_LAST_ROUND, false);
        m_ui.EnableButton(ID_BTN_BOTTOM_CARD, false);
        m_ui.EnableButton(ID_BTN_TRUSTPLAY, false);
        memset(m_anLastRound, 0xFF, sizeof(m_anLastRound));
        m_nLastRound = 0;
        break;
    default:
        break;
    }
    m_ui.Repaint();
    return 1;
}

// Answers for a player whose time has run out. It acts only in a live game while the own seat is
// active. Where a stage has a button of its own it is disabled before sending, so a late click
// cannot add a second answer.
void CGameTable::OnTurnTimeout()
{
    if (m_bOnlooker || m_bReplay || BoardStateWord(kBlockActiveSeat, -1) != m_nOwnSeat)
        return;
    switch (BoardStateWord(kBlockSchedule)) {
    case STAGE_SHOW:
        Send(PassShowCall());
        break;
    case STAGE_PICK:
        // Here and in the calls below, -1 with no card list means that the player chose nothing.
        Send(PickCall(-1));
        break;
    case STAGE_PAY:
        m_ui.EnableButton(ID_BTN_PAY, false);
        Send(PayCall(1, -1, nullptr));
        break;
    case STAGE_PAY_BACK:
        m_ui.EnableButton(ID_BTN_PAY_BACK, false);
        Send(PayCall(2, -1, nullptr));
        break;
    case STAGE_BOTTOM:
        m_ui.EnableButton(ID_BTN_SET_BOTTOM_CARD, false);
        Send(LayBottomCall(-1, nullptr, false));
        break;
    case STAGE_SET_JOKER: {
        m_ui.EnableButton(ID_BTN_FINISH_SET_JOKER, false);
        // The default depends on the decision: kind 1 sets no joker, while kind 2 leaves the
        // choice to the server. Other kinds send nothing.
        int nKind = BoardStateWord(kBlockJokerKind);
        if (nKind == 1)
            Send(SetJokerCall(kJokerCountNone));
        else if (nKind == 2)
            Send(SetJokerCall(kJokerCountServerChooses));
        break;
    }
    case STAGE_TAKE_OUT:
        m_ui.EnableButton(ID_BTN_TAKEOUT, false);
        // A missed play goes out as a trustee call with 2 and not as a play; EnterTrusteeship, the
        // player's own request, uses 1.
        Send(TrusteeCall(2));
        break;
    case STAGE_GAME_OVER:
        // Posted as a command, so the start takes the same path as a click on the button and runs
        // after this handler has returned.
        m_ui.PostCommand(ID_BTN_START);
        break;
    default:
        break;
    }
}
