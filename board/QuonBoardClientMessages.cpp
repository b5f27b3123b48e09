// The client board: what each server message does to the table (the state block and the own hand)
// and the notification that tells the host. Every message is parsed and checked whole before
// anything changes; a refused message logs one line, changes nothing and yields 0.
#include "QuonBoard.h"

#include <string.h>

namespace {

bool IsSeat(int nSeat)
{
    return nSeat >= 0 && nSeat < kSeatCount;
}

bool IsSeatOrNone(int nSeat)
{
    return nSeat == -1 || IsSeat(nSeat);
}

// Sanity bounds of the point words: three decks hold 300 points.
const int kMaxPoints = kMaxDecks * 100;
// Together with kMaxPoints this bounds the product formed in OnClientMsgRoundEnd: by the figure
// above, 300 points times 1000 is 300000, far inside a 32-bit int.
const int kMaxMultiplier = 1000;

// Fills a slot list with the cards and -1 behind them.
void SetCards(int32_t* pSlot, int nSlots, const int32_t* pCards, int nCount)
{
    // Every slot is written, so nothing of an earlier, longer list stays behind. With nCount 0 the
    // pointer is never read, which is why lists are cleared by passing nullptr; a count above
    // nSlots is cut to nSlots.
    for (int i = 0; i < nSlots; i++)
        pSlot[i] = i < nCount ? pCards[i] : kCardNone;
}

// Takes the cards out of a hand (the last card moves into each gap); a hidden hand gives a
// placeholder for a card it cannot show. False when a card is missing.
bool TakeCards(int32_t* pHand, int& nHand, const int32_t* pCards, int nCount, bool bHidden)
{
    // Each card found is removed at once, so a code listed twice needs two slots. A failure
    // halfway leaves the earlier cards already gone from pHand and nHand, which is why
    // ClientHandHolds and ClientTakeFromHand both work on a copy.
    for (int i = 0; i < nCount; i++) {
        int nAt = -1;
        for (int j = 0; j < nHand && nAt < 0 && IsCardCode(pCards[i]); j++) {
            if (pHand[j] == pCards[i])
                nAt = j;
        }
        // Runs only while the exact search has found nothing. It lets the board of an onlooker
        // without a permit follow a play: one unknown card leaves for each card named, and the
        // count stays right.
        for (int j = 0; j < nHand && nAt < 0 && bHidden; j++) {
            if (pHand[j] == kCardNone)
                nAt = j;
        }
        if (nAt < 0)
            return false;
        // Example: the hand 5, 9, 12 giving up 5 becomes 12, 9 with nHand 2. The order is not
        // kept, so an index into the hand is no longer good after a take. The last card is copied
        // onto itself and then blanked.
        pHand[nAt] = pHand[nHand - 1];
        pHand[--nHand] = kCardNone;
    }
    return true;
}

// Empties every seat's slot of the trick.
void ClearSlots(BoardStateBlock& state)
{
    // Cards and counts must be cleared together: OnClientMsgPick appends at anTrickCount, so a
    // stale count would put a picked card behind blanks or make the slot look full.
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        SetCards(state.anTrick[nSeat], kTrickSlots, nullptr, 0);
        state.anTrickCount[nSeat] = 0;
    }
}

int Refuse(CQuonBoard& board, const char* pszFunction, const GameMsgView& msg)
{
    board.Log("%s,message refused,length=%d", pszFunction, (int)msg.cbBody);
    return 0;
}

}  // namespace

// ---- What every handler shares ------------------------------------------------------------------

void CQuonBoard::ClientEnterPhase(int nPhase)
{
    // The state is written before the notification goes out, so a host that looks at the phase in
    // its callback finds the new one. ClientSetActiveSeat keeps the same order.
    m_state.nSchedule = nPhase;
    NotifyClientCallback(QVBN_SCHEDULE, nPhase, nullptr, 0);
}

void CQuonBoard::ClientSetActiveSeat(int nSeat)
{
    m_state.nActiveSeat = nSeat;
    NotifyClientCallback(QVBN_ACTIVE_SEAT, nSeat, nullptr, 0);
}

// Sends no notification of its own. The handlers that set both call this before
// ClientSetActiveSeat, so the new times are already in the state when the active seat is
// announced.
void CQuonBoard::ClientSetTimeout(int nSeconds)
{
    // A turn prompt fed back with pause -1 arrives here as -1 and becomes a wait of 0.
    if (nSeconds < 0)
        nSeconds = 0;
    m_state.nTimeoutTotal = nSeconds;
    m_state.nTimeoutLeft = nSeconds;
}

// Run by the own seat's ready and by the first deal batch, both of which call ClientEnterPhase
// afterwards. The banker, the seat levels, the total scores and the game counter outlast one game
// and are left alone.
void CQuonBoard::ClientClearCards()
{
    SetCards(m_state.anHand, kHandSlots, nullptr, 0);
    m_state.nHandCount = 0;
    RebuildOwnHand();
    ClearSlots(m_state);
    SetCards(m_state.anBottom, kBottomSlots, nullptr, 0);
    SetCards(m_state.anCaptured, kCapturedSlots, nullptr, 0);
    SetCards(m_state.anBottomPoints, kShowSlots, nullptr, 0);
    SetCards(m_state.anShowTurned, kShowSlots, nullptr, 0);
    m_state.nCapturedCount = 0;
    m_state.nBottomPointCount = 0;
    m_state.nShowTurnedCount = 0;
    // Seats and suits count from 0, so "none" has to be -1; a 0 would name seat 0 as the one that
    // showed and suit 0 as the trump.
    m_state.nShowSeat = -1;
    m_state.nShowCount = 0;
    m_state.nShowSuit = -1;
    m_state.nShowCounted = 0;
    m_state.nTrump = -1;
    m_state.nDryBottom = 0;
    m_state.nSetJokerCount = -1;
    m_state.nSetJokerKind = 0;
    m_state.nTrickLeader = -1;
    m_state.nTrickPoints = 0;
    m_state.nOpposingTotal = 0;
    m_state.nBottomScore = 0;
    m_state.nBottomCardPoints = 0;
    m_bFreeLead = FALSE;
    m_nTrickPosition = 0;
    m_bTrickClosed = FALSE;
    m_nRefusedAfterClose = 0;
    m_bOwnHasJoker = FALSE;
}

void CQuonBoard::OnClientReset()
{
    m_bOwnHasJoker = FALSE;
}

bool CQuonBoard::IsOwnHandHidden() const
{
    // An onlooker's m_nOwnSeat is the seat it watches, so the permit read is that seat's. A
    // player's own hand is not hidden, whatever its permit says. IsSeat guards the index and must
    // stand before it.
    return m_bOnlooker && IsSeat(m_nOwnSeat) && m_state.anWatchPermit[m_nOwnSeat] == 0;
}

bool CQuonBoard::ClientHandHolds(const int* pCards, int nCount) const
{
    // Asks the same question as ClientTakeFromHand without changing the hand, so handlers can
    // check a message before their first change. An empty list is held by every hand.
    if (nCount < 0 || nCount > m_state.nHandCount)
        return false;
    int32_t anHand[kHandSlots];
    memcpy(anHand, m_state.anHand, sizeof(anHand));
    int nHand = m_state.nHandCount;
    return TakeCards(anHand, nHand, pCards, nCount, IsOwnHandHidden());
}

BOOL CQuonBoard::ClientTakeFromHand(const int* pCards, int nCount)
{
    if (nCount < 0 || nCount > m_state.nHandCount)
        return FALSE;
    int32_t anHand[kHandSlots];
    memcpy(anHand, m_state.anHand, sizeof(anHand));
    int nHand = m_state.nHandCount;
    if (!TakeCards(anHand, nHand, pCards, nCount, IsOwnHandHidden()))
        return FALSE;
    // Reached only when every card was found; until here the work was done on the copy, so a FALSE
    // leaves both the hand and its count as they were.
    memcpy(m_state.anHand, anHand, sizeof(anHand));
    m_state.nHandCount = nHand;
    RebuildOwnHand();
    return TRUE;
}

BOOL CQuonBoard::ClientGiveToHand(const int* pCards, int nCount)
{
    // All or nothing: a list that does not fit whole is turned away before the first card is
    // stored.
    if (nCount < 0 || m_state.nHandCount + nCount > kHandSlots)
        return FALSE;
    // For a hidden hand the codes are dropped and only the count grows. TakeCards later matches
    // these placeholders when the cards are played.
    bool bHidden = IsOwnHandHidden();
    for (int i = 0; i < nCount; i++)
        m_state.anHand[m_state.nHandCount++] = bHidden ? kCardNone : pCards[i];
    RebuildOwnHand();
    return TRUE;
}

// ---- Server messages ----------------------------------------------------------------------------

int CQuonBoard::OnClientMsgContinue(const GameMsgView& msg)
{
    MsgContinue m;
    if (!ParseContinue(msg, m))
        return Refuse(*this, "CQuonBoard::OnClientMsgContinue", msg);
    // The server calls the same ReportContinue from SendContinueWord, so both sides report the
    // value in the same way.
    ReportContinue(m.nContinue);
    return 1;
}

int CQuonBoard::OnClientMsgWatch(const GameMsgView& msg)
{
    MsgWatchInfo m;
    if (!ParseWatchInfo(msg, m) || !IsSeat(m.nSeat))
        return Refuse(*this, "CQuonBoard::OnClientMsgWatch", msg);
    // Stored for every seat, not just the watched one. From here on IsOwnHandHidden answers by the
    // new permit, in step with the hand list that follows.
    m_state.anWatchPermit[m.nSeat] = m.nPermit;
    // An onlooker sees its seat's hand and the bottom as the seat's permit now allows.
    if (m_bOnlooker && m.nSeat == m_nOwnSeat) {
        // The hand is replaced, not merged: when a permit is withdrawn, the codes known so far
        // have to give way to the placeholders in the message.
        SetCards(m_state.anHand, kHandSlots, m.anHand, m.nHandCount);
        m_state.nHandCount = m.nHandCount;
        RebuildOwnHand();
        SetCards(m_state.anBottom, kBottomSlots, m.anBottom, m.nBottomCount);
    }
    NotifyClientCallback(QVBN_HAND, m.nSeat, nullptr, 0);
    return 1;
}

int CQuonBoard::OnClientMsgReady(const GameMsgView& msg)
{
    MsgReadyInfo m;
    if (!ParseReadyInfo(msg, m) || !IsSeat(m.nSeat) || !IsSeatOrNone(m.nBanker))
        return Refuse(*this, "CQuonBoard::OnClientMsgReady", msg);
    m_state.aSeat[m.nSeat].dwFlags |= kPlayerReady;
    m_state.anWatchPermit[m.nSeat] = m.nReady;
    if (m.nSeat == m_nOwnSeat) {
        // The own seat is ready: the next game begins from a clear table.
        ClientClearCards();
        // These values are set between the clearing and ClientEnterPhase, so the host finds the
        // next game's banker, number and levels when it is told of the reset.
        m_state.nBanker = m.nBanker;
        m_state.nGamesPlayed = m.nGameNumber;
        memcpy(m_state.anSeatLevel, m.anLevel, sizeof(m_state.anSeatLevel));
        ClientEnterPhase(kScheduleReset);
    }
    NotifyClientCallback(QVBN_READY, m.nSeat, nullptr, 0);
    return 1;
}

int CQuonBoard::OnClientMsgGameOver(const GameMsgView& msg)
{
    GameOverBody b;
    if (!ParseGameOver(msg, b))
        return Refuse(*this, "CQuonBoard::OnClientMsgGameOver", msg);
    m_state.nGamesPlayed = b.nGamesPlayed;
    m_state.nSeriesDone = b.nSeriesDone;
    m_state.nSeriesGames = b.nSeriesGames;
    m_state.nLevel = b.nNewLevel;
    memcpy(m_state.anSeatLevel, b.anLevel, sizeof(m_state.anSeatLevel));
    // 1 means the next game opens a series. OnClientMsgShow reads it to decide whether a shown big
    // joker makes the banker.
    m_state.nSeriesStart = b.nSeriesEnded ? 1 : 0;
    m_state.nPayPlayer = b.nNextPayPlayer;
    m_state.nPayBackPlayer = b.nNextPayBackPlayer;
    // Pay cards are owed only within a running series: its end, or a negative count, gives 0.
    m_state.nPayCardCount = (b.nSeriesEnded || b.nPayCount < 0) ? 0 : b.nPayCount;
    m_state.nBottomCardPoints = b.nBottomCardPoints;
    m_state.nTrickPoints = b.nTrickPoints;
    m_state.nBottomScore = b.nBottomScore;
    m_state.nBottomMultiplier = b.nBottomMultiplier;
    m_state.nOpposingTotal = b.nOpposingTotal;
    m_state.nMatchOver = b.nMatchOver;
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++)
        m_state.aSeat[nSeat].nTotalScore = b.anTotalScore[nSeat];
    ClientEnterPhase(kScheduleGameOver);
    NotifyClientCallback(QVBN_GAME_OVER, 0, const_cast<BYTE*>(msg.pMsg), 0);
    if (m_bOnlooker)
        return 1;

    if (b.nNextWait > 0 && IsSeat(m_nOwnSeat)) {
        ClientSetTimeout(b.nNextWait);
        ClientSetActiveSeat(m_nOwnSeat);
    }
    // Goes out at once, without waiting for the time set above to run down. Onlookers have already
    // returned and send no acknowledgement.
    ClientSendSeatValue(MSG_C_GAME_OVER_ACK, b.nGamesPlayed, "CQuonBoard::OnClientMsgGameOver");
    return 1;
}

int CQuonBoard::OnClientMsgDeal(const GameMsgView& msg)
{
    MsgDealBatch m;
    if (!ParseDealBatch(msg, m) || m.nSeat != m_nOwnSeat || m.nFirst < 0)
        return Refuse(*this, "CQuonBoard::OnClientMsgDeal", msg);
    bool bNewDeal = m.nFirst == 0;
    // A batch that starts at 0 throws the old hand away, so its room is measured from an empty
    // hand; otherwise the rest of a finished game would count against the new deal. Testing before
    // ClientClearCards keeps an oversized batch from wiping the table.
    if ((bNewDeal ? 0 : m_state.nHandCount) + m.nCount > kHandSlots)
        return Refuse(*this, "CQuonBoard::OnClientMsgDeal", msg);
    if (bNewDeal) {
        ClientClearCards();
        // Follows EnterDeal on the server, which drops the same flags when the deal begins.
        for (BoardPlayerInfo& seat : m_state.aSeat)
            seat.dwFlags &= ~kPlayerReady;
        ClientEnterPhase(kScheduleDeal);
    }
    ClientGiveToHand(m.anCards, m.nCount);
    if (m.nPerSeat > 0 && m.nPerSeat <= kHandSlots)
        m_state.nDealPerSeat = m.nPerSeat;
    m_state.nDealInterval = m.nInterval;
    m_state.nQueryLeft = m.nQueryLeft;
    return 1;
}

int CQuonBoard::OnClientMsgShow(const GameMsgView& msg)
{
    MsgShowInfo m;
    if (!ParseShowInfo(msg, m) || !IsSeatOrNone(m.nSeat))
        return Refuse(*this, "CQuonBoard::OnClientMsgShow", msg);
    // A real show puts its cards (word 5, the matching count) on the table; word 4 is -1 for a pass.
    bool bShow = IsSeat(m.nSeat) && m.nCount != -1 && m.nMatching > 0;
    bool bSuitOk = (m.nSuitShown >= 0 && m.nSuitShown < kSuits) || m.nSuitShown == kSmallJoker ||
                   m.nSuitShown == kBigJoker;
    // The limits apply to a real show only, because only then do these words serve as a slot count
    // and a trump; a pass is not held to them.
    if (bShow && (m.nMatching > kTrickSlots || !bSuitOk || m.nSuitChosen < -1 || m.nSuitChosen >= kSuits))
        return Refuse(*this, "CQuonBoard::OnClientMsgShow", msg);

    // Seat -1 stands for no player's show but for the opening of the phase.
    if (m.nSeat == -1)
        ClientEnterPhase(kScheduleShow);
    if (m.nWait > 0 && IsSeat(m_nOwnSeat)) {
        ClientSetTimeout(m.nWait);
        ClientSetActiveSeat(m_nOwnSeat);
    }
    if (bShow) {
        ClearSlots(m_state);
        m_state.nShowSeat = m.nSeat;
        m_state.nShowCount = m.nMatching;
        m_state.nShowCounted = m.nCount;
        m_state.nShowSuit = m.nSuitShown;
        if (m_state.nSeriesStart == 1 && m.nSuitShown == kBigJoker) {
            // The first big joker shown in a series makes the banker (the server takes no other show
            // then); the deck's cards turned up decide the trump.
            m_state.nBanker = m.nSeat;
            SetCards(m_state.anShowTurned, kShowSlots, m.anTurned, m.nTurnedCount);
            m_state.nShowTurnedCount = m.nTurnedCount;
        }
        // The trump comes from the first source that fits: the suit chosen in the message, then
        // the shown suit itself, then, for a joker, the first turned-up card of a plain suit. If a
        // joker was turned up first and a card of suit 2 second, the trump is 2. If nothing fits,
        // nTrump keeps its value.
        if (m.nSuitChosen >= 0) {
            m_state.nTrump = m.nSuitChosen;
        } else if (m.nSuitShown < kSuits) {
            m_state.nTrump = m.nSuitShown;
        } else {
            for (int i = 0; i < m_state.nShowTurnedCount; i++) {
                int nSuit = CardSuitOf(m_state.anShowTurned[i]);
                if (nSuit >= 0 && nSuit < kSuits) {
                    m_state.nTrump = nSuit;
                    break;
                }
            }
        }
        // The message tells the suit and how many cards match, so each slot gets the same code,
        // that suit at the current level.
        int nCard = CardIdFromSuitRank(m.nSuitShown, m_state.nLevel);
        for (int i = 0; i < m.nMatching; i++)
            m_state.anTrick[m.nSeat][i] = nCard;
        m_state.anTrickCount[m.nSeat] = m.nMatching;
    }
    NotifyClientCallback(QVBN_SHOW, m.nSeat, nullptr, 0);
    // No time left to answer: the own seat passes at once.
    if (bShow && m.nWait == 0 && !m_bOnlooker)
        OnClientEventShow(-1, 0, 0);
    return 1;
}

int CQuonBoard::OnClientMsgPick(const GameMsgView& msg)
{
    MsgPickInfo m;
    if (!ParsePickInfo(msg, m) || !IsSeat(m.nSeat) || m.nIndex < -1)
        return Refuse(*this, "CQuonBoard::OnClientMsgPick", msg);
    // Index -1 prompts the seat to pick; 0 and above reports the bottom card it picked.
    bool bPick = m.nIndex >= 0;
    // The index is written into anBottom and the card is appended to the seat's slot, so both must
    // have room before either changes. With 8 bottom cards the highest index accepted is 7.
    if (bPick && (m.nIndex >= kBottomSlots || m.nIndex >= m_state.nBottomCount ||
                  m_state.anTrickCount[m.nSeat] >= kTrickSlots))
        return Refuse(*this, "CQuonBoard::OnClientMsgPick", msg);

    if (bPick) {
        // The card is turned up in its place in the bottom and also laid in the seat's slot. After
        // that no seat is active until the next prompt.
        m_state.anBottom[m.nIndex] = m.nCard;
        m_state.anTrick[m.nSeat][m_state.anTrickCount[m.nSeat]++] = m.nCard;
        ClientSetActiveSeat(-1);
    } else {
        // Only the prompt with counter 0 clears the slots; later prompts leave the cards picked so
        // far on the table.
        if (m.nCounter == 0) {
            ClearSlots(m_state);
            ClientEnterPhase(kSchedulePick);
        }
        ClientSetTimeout(m.nWait);
        ClientSetActiveSeat(m.nSeat);
    }
    NotifyClientCallback(QVBN_PICK, m.nSeat, nullptr, bPick ? 1 : 0);
    return 1;
}

int CQuonBoard::OnClientMsgPayInfo(const GameMsgView& msg)
{
    MsgPayInfo m;
    if (!ParsePayInfo(msg, m) || !IsSeat(m.nBanker) || !IsSeatOrNone(m.nShowSeat) ||
        !IsSeatOrNone(m.nPayPlayer) || !IsSeatOrNone(m.nPayBackPlayer) || m.nTrump < -1 || m.nTrump >= kSuits ||
        m.nPayCardCount < 0 || m.nPayCardCount > kTrickSlots || m.nKind < 0 || m.nKind > 2 ||
        (m.nKind != 0 && !IsSeat(m.nPayPlayer)))
        return Refuse(*this, "CQuonBoard::OnClientMsgPayInfo", msg);
    m_state.nBanker = m.nBanker;
    m_state.nShowSeat = m.nShowSeat;
    m_state.nShowSuit = m.nSuitShown;
    m_state.nShowCount = m.nShownCount;
    m_state.nTrump = m.nTrump;
    m_state.nPayPlayer = m.nPayPlayer;
    m_state.nPayBackPlayer = m.nPayBackPlayer;
    m_state.nPayCardCount = m.nPayCardCount;
    ClearSlots(m_state);
    // At a table of four, PayPlayer 3 with kind 2 gives the holder (3 + 2) % 4 = 1. Kind 0 shows
    // nothing, so it alone is accepted without a PayPlayer.
    if (m.nKind != 0) {
        // The three big jokers are shown in the slot of the seat that holds them: the PayPlayer
        // (kind 1) or its partner (kind 2).
        int nHolder = m.nKind == 1 ? m.nPayPlayer : (m.nPayPlayer + 2) % kSeatCount;
        // The same card of the next deck lies kCardsPerDeck codes further on, so the three jokers
        // get three different codes.
        for (int i = 0; i < 3; i++)
            m_state.anTrick[nHolder][i] = kBigJoker + i * kCardsPerDeck;
        m_state.anTrickCount[nHolder] = 3;
    }
    NotifyClientCallback(QVBN_PAY_INFO, m.nWait, nullptr, static_cast<BYTE>(m.nKind));
    return 1;
}

int CQuonBoard::OnClientMsgPay(const GameMsgView& msg)
{
    MsgPayResult m;
    if (!ParsePayResult(msg, m) || !IsSeat(m.nSeat) || (m.nKind != 1 && m.nKind != 2))
        return Refuse(*this, "CQuonBoard::OnClientMsgPay", msg);

    // A count of -1 is the prompt, with the kind choosing between pay and pay back; otherwise the
    // message reports the cards that were paid.
    if (m.nCount == -1) {
        ClientEnterPhase(m.nKind == 1 ? kSchedulePay : kSchedulePayBack);
        ClientSetTimeout(m.nWait);
        ClientSetActiveSeat(m.nSeat);
    } else {
        // The seat gives the cards to the other one of the pair (the PayBackPlayer pays to the PayPlayer).
        int nReceiver = m.nSeat == m_state.nPayBackPlayer ? m_state.nPayPlayer : m_state.nPayBackPlayer;
        bool bOwnGives = m.nSeat == m_nOwnSeat;
        bool bOwnGets = IsSeat(nReceiver) && nReceiver == m_nOwnSeat && nReceiver != m.nSeat;
        // Both halves are tested before either hand changes, so the results of the take and the
        // give below need no check. On the board of a seat outside the pair neither flag is set,
        // and no card enters or leaves the hand.
        if ((bOwnGives && !ClientHandHolds(m.anCards, m.nCount)) ||
            (bOwnGets && m_state.nHandCount + m.nCount > kHandSlots))
            return Refuse(*this, "CQuonBoard::OnClientMsgPay", msg);
        SetCards(m_state.anTrick[m.nSeat], kTrickSlots, m.anCards, m.nCount);
        m_state.anTrickCount[m.nSeat] = m.nCount;
        if (bOwnGives)
            ClientTakeFromHand(m.anCards, m.nCount);
        if (bOwnGets)
            ClientGiveToHand(m.anCards, m.nCount);
        ClientSetTimeout(m.nWait);
    }
    NotifyClientCallback(QVBN_PAY, m.nKind, const_cast<BYTE*>(msg.pMsg), 0);
    return 1;
}

int CQuonBoard::OnClientMsgBottom(const GameMsgView& msg)
{
    MsgBottomInfo m;
    DWORD dwKind = 0;
    // dwKind stays 0 when parsing fails, so the one test below turns away a broken message and an
    // unknown kind alike. The dry flag rides on top of the kind and is masked out before the
    // comparison.
    if (ParseBottomInfo(msg, m))
        dwKind = m.dwKind & ~kBottomKindDry;
    if ((dwKind != 1 && dwKind != 2) || !IsSeat(m.nBanker))
        return Refuse(*this, "CQuonBoard::OnClientMsgBottom", msg);
    bool bDry = (m.dwKind & kBottomKindDry) != 0;
    // With the dry flag set, the hand is neither tested nor changed, even on the banker's own
    // board.
    bool bOwnBanker = m.nBanker == m_nOwnSeat && !bDry;
    if (bOwnBanker && dwKind == 1 && m_state.nHandCount + m.nCount > kHandSlots)
        return Refuse(*this, "CQuonBoard::OnClientMsgBottom", msg);
    if (bOwnBanker && dwKind == 2 && !ClientHandHolds(m.anCards, m.nCount))
        return Refuse(*this, "CQuonBoard::OnClientMsgBottom", msg);

    m_state.nBanker = m.nBanker;
    m_state.nDryBottom = bDry ? 1 : 0;
    SetCards(m_state.anBottom, kBottomSlots, m.anCards, m.nCount);
    ClientSetTimeout(m.nWait);
    if (dwKind == 1) {
        // The bottom goes to the banker, who lays as many cards back.
        ClientEnterPhase(kScheduleBottom);
        if (bOwnBanker)
            ClientGiveToHand(m.anCards, m.nCount);
        ClientSetActiveSeat(m.nBanker);
    } else if (bOwnBanker) {
        ClientTakeFromHand(m.anCards, m.nCount);
    }
    NotifyClientCallback(QVBN_BOTTOM, static_cast<int>(m.dwKind), const_cast<BYTE*>(msg.pMsg),
                         static_cast<BYTE>(m.nCount));
    return 1;
}

int CQuonBoard::OnClientMsgSetJoker(const GameMsgView& msg)
{
    MsgSetJokerInfo m;
    if (!ParseSetJokerInfo(msg, m) || !IsSeat(m.nSeat) || m.nKind < 1 || m.nKind > 3)
        return Refuse(*this, "CQuonBoard::OnClientMsgSetJoker", msg);
    bool bOwn = m.nSeat == m_nOwnSeat;
    if (m.nKind == 3 && bOwn && !ClientHandHolds(m.anHandCards, m.nCount))
        return Refuse(*this, "CQuonBoard::OnClientMsgSetJoker", msg);

    m_state.nSetJokerCount = m.nCount;
    m_state.nSetJokerKind = m.nKind;
    // An empty list means that the message says nothing about the bottom, not that the bottom is
    // empty, so the cards known so far stay.
    if (m.nBottomCount > 0)
        SetCards(m_state.anBottom, kBottomSlots, m.anBottom, m.nBottomCount);
    if (m.nKind != 3) {
        // A prompt: the first one of the game opens the set-joker phase.
        if (m_state.nSchedule < kScheduleSetJoker)
            ClientEnterPhase(kScheduleSetJoker);
        // The flag is worked out afresh, so a joker that has left the hand no longer counts. A
        // hidden hand's placeholders are no card codes and count as no joker.
        if (m.nKind == 1) {
            m_bOwnHasJoker = FALSE;
            for (int i = 0; i < m_state.nHandCount; i++)
                m_bOwnHasJoker |= IsCardCode(m_state.anHand[i]) && IsJoker(m_state.anHand[i]);
        }
        ClientSetTimeout(m.nWait);
        ClientSetActiveSeat(m.nSeat);
    } else {
        // The seat's jokers go into the bottom in place of the bottom cards it takes.
        for (int i = 0; i < m.nCount; i++) {
            // Entry i of both lists forms one exchange: a bottom of 7, 20, 31 with 20 swapped for
            // 53 becomes 7, 53, 31. The IsCardCode test keeps a card sent as kCardNone from
            // matching an empty slot.
            for (int j = 0; j < kBottomSlots; j++) {
                if (m_state.anBottom[j] == m.anBottomCards[i] && IsCardCode(m.anBottomCards[i])) {
                    m_state.anBottom[j] = m.anHandCards[i];
                    break;
                }
            }
        }
        if (bOwn) {
            // Taking first frees as many slots as the give needs, so the exchange also works with
            // a full hand.
            ClientTakeFromHand(m.anHandCards, m.nCount);
            ClientGiveToHand(m.anBottomCards, m.nCount);
        }
        SetCards(m_state.anTrick[m.nSeat], kTrickSlots, m.anHandCards, m.nCount);
        m_state.anTrickCount[m.nSeat] = m.nCount;
    }
    NotifyClientCallback(QVBN_SET_JOKER, m.nKind, const_cast<BYTE*>(msg.pMsg), static_cast<BYTE>(m.nFlag));
    return 1;
}

void CQuonBoard::OpenTrick()
{
    // Called for a lead prompt, for a play at position 0 and for a step back: the cases in which
    // plays count again after a trick end.
    m_bTrickClosed = FALSE;
    m_nRefusedAfterClose = 0;
}

int CQuonBoard::OnClientMsgTakeOut(const GameMsgView& msg)
{
    MsgTakeOutInfo m;
    if (!ParseTakeOutInfo(msg, m) || !IsSeat(m.nSeat) || m.nPosition < 0 || m.nPosition >= kSeatCount)
        return Refuse(*this, "CQuonBoard::OnClientMsgTakeOut", msg);
    bool bOwn = m.nSeat == m_nOwnSeat;
    BYTE* pMsg = const_cast<BYTE*>(msg.pMsg);

    if (m.nCount == -1) {
        // The turn prompt: the points word carries the free-lead flag, the pause word the wait time.
        // A prompt fed back with pause -1 (a step back) only names the seat again.
        if (m_state.nSchedule != kScheduleTakeOut)
            ClientEnterPhase(kScheduleTakeOut);
        // The finished trick has been left lying until this lead prompt sweeps it away. With pause
        // -1 the slots stay, because a step back still needs the cards in them.
        if (m.nPosition == 0 && m.nPause != -1) {
            ClearSlots(m_state);
            m_state.nTrickLeader = m.nSeat;
            m_bFreeLead = m.nPoints != 0;
            OpenTrick();
        }
        m_nTrickPosition = m.nPosition;
        ClientSetTimeout(m.nPause);
        ClientSetActiveSeat(m.nSeat);
        NotifyClientCallback(QVBN_TAKE_OUT, m.nSeat, pMsg, 0);
        return 1;
    }

    if (m.nPause == -1) {
        // The seat's play is taken back (a step back of the replay): its slot empties and the own
        // seat's cards return to the hand.
        if (bOwn && m_state.nHandCount + m.nCount > kHandSlots)
            return Refuse(*this, "CQuonBoard::OnClientMsgTakeOut", msg);
        SetCards(m_state.anTrick[m.nSeat], kTrickSlots, nullptr, 0);
        m_state.anTrickCount[m.nSeat] = 0;
        if (bOwn)
            ClientGiveToHand(m.anCards, m.nCount);
        // The play taken back may be the one that closed the trick; unless it is reopened, the
        // repeat at the last position would be refused. The position becomes that of the play
        // itself, since its seat is to play again.
        OpenTrick();
        m_nTrickPosition = m.nPosition;
        NotifyClientCallback(QVBN_TAKE_OUT, m.nSeat, pMsg, 1);
        return 1;
    }

    if (m.nCount == 0 || m.nPoints < 0 || m.nPoints > kMaxPoints || (bOwn && !ClientHandHolds(m.anCards, m.nCount)))
        return Refuse(*this, "CQuonBoard::OnClientMsgTakeOut", msg);
    // Position 0 is exempt because it leads the next trick, even when no prompt came before it.
    if (m_bTrickClosed && m.nPosition != 0) {
        // A play of a trick already closed (a repeated trick end): refused at once, logged once.
        if (m_nRefusedAfterClose++ == 0)
            Log("CQuonBoard::OnClientMsgTakeOut,play at position %d after the trick was closed,refused", m.nPosition);
        return 0;
    }
    if (m.nPosition == 0)
        OpenTrick();
    SetCards(m_state.anTrick[m.nSeat], kTrickSlots, m.anCards, m.nCount);
    m_state.anTrickCount[m.nSeat] = m.nCount;
    if (m.nPosition == 0)
        m_state.nTrickLeader = m.nSeat;
    if (bOwn)
        ClientTakeFromHand(m.anCards, m.nCount);
    // With four seats a play at position 1 makes the next position 2, and one at position 3 wraps
    // to 0 for the next lead.
    m_nTrickPosition = (m.nPosition + 1) % kSeatCount;
    NotifyClientCallback(QVBN_TAKE_OUT, m.nSeat, pMsg, 1);
    if (m.nPosition != kSeatCount - 1)
        return 1;

    // The trick is closed: let the table see it, then the points go to the side that won them.
    m_bTrickClosed = TRUE;
    // The pause is the host's to take and to bound (without a pause function there is none).
    if (m.nPause > 0 && m_pfnTrickPause != nullptr)
        m_pfnTrickPause(static_cast<DWORD>(m.nPause));
    // A trick without points adds no captured cards and no second notification. Seat -1 in that
    // notification tells it from the one above, which names the seat that played.
    if (m.nPoints > 0) {
        m_state.nTrickPoints += m.nPoints;
        m_state.nOpposingTotal += m.nPoints;
        // AppendPointCards returns the new count, which goes back in for the next seat, so the
        // captured cards form one unbroken run across seats and tricks.
        for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
            m_state.nCapturedCount = AppendPointCards(m_state.anTrick[nSeat], m_state.anTrickCount[nSeat],
                                                      m_state.anCaptured, m_state.nCapturedCount, kCapturedSlots);
        }
        NotifyClientCallback(QVBN_TAKE_OUT, -1, pMsg, 0);
    }
    return 1;
}

int CQuonBoard::OnClientMsgRoundEnd(const GameMsgView& msg)
{
    MsgRoundEnd m;
    if (!ParseRoundEnd(msg, m) || m.nPoints < 0 || m.nPoints > kMaxPoints || m.nMultiplier < 0 ||
        m.nMultiplier > kMaxMultiplier)
        return Refuse(*this, "CQuonBoard::OnClientMsgRoundEnd", msg);
    m_state.nBottomCardPoints = m.nPoints;
    m_state.nBottomMultiplier = m.nMultiplier;
    // Example: 20 points in the bottom with multiplier 4 give a bottom score of 80, and the same
    // 80 is added to the total gathered from the tricks.
    m_state.nBottomScore = m.nPoints * m.nMultiplier;
    m_state.nOpposingTotal += m.nPoints * m.nMultiplier;
    SetCards(m_state.anBottom, kBottomSlots, m.anCards, m.nCount);
    // Emptied and then filled from position 0, so the list holds the point cards of this bottom
    // alone, while anBottom keeps the cards without points too.
    SetCards(m_state.anBottomPoints, kShowSlots, nullptr, 0);
    m_state.nBottomPointCount = AppendPointCards(m.anCards, m.nCount, m_state.anBottomPoints, 0, kShowSlots);
    ClientEnterPhase(kScheduleRoundEnd);
    NotifyClientCallback(QVBN_ROUND_END, m.nDisplayTime, nullptr, 0);
    return 1;
}
