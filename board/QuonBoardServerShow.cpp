// The referee's show and pick: a seat shows level cards or jokers to claim the trump (phases 1 and
// 2), and when nobody did, the seats pick face-down bottom cards until the banker and the trump are
// decided (phase 3).
#include "QuonBoard.h"

#include <algorithm>

namespace {

// The card a show names: the level card of the suit shown, or the joker shown; -1 for another suit.
int ShownCard(int nSuitShown, int nLevel)
{
    if (nSuitShown == kSmallJoker || nSuitShown == kBigJoker)
        return nSuitShown;
    if (nSuitShown >= 0 && nSuitShown < kSuits)
        return CardIdFromSuitRank(nSuitShown, nLevel);
    return kCardNone;
}

// Rank for the pick's lowest card: the rank index, jokers above every rank.
int PickRank(int nCard)
{
    return IsJoker(nCard) ? kRanks + CardFace(nCard) : CardRankOf(nCard);
}

}  // namespace

// ---- Show ---------------------------------------------------------------------------------------

void CQuonBoard::EnterShow()
{
    for (BOOL& bPassed : m_abShowPassed)
        bPassed = FALSE;
    SetActiveSeat(-1, m_state.nShowWaitTime);
    MsgShowInfo prompt = {};
    prompt.nSeat = -1;
    prompt.nCount = m_state.nShowCounted;
    prompt.nMatching = m_state.nShowCount;
    prompt.nSuitShown = m_state.nShowSuit;
    prompt.nSuitChosen = m_state.nTrump;
    prompt.nWait = m_state.nShowWaitTime;
    GameMsgBuffer out;
    if (BuildShowInfo(prompt, out))
        BroadcastAndSave(out);
}

int CQuonBoard::OnServerMsgShowColor(const GameMsgView& msg)
{
    MsgShowRequest req;
    if (!ParseShowRequest(msg, req)) {
        Log("CQuonBoard::OnServerMsgShowColor,length=%u", (unsigned)msg.cbBody);
        return 0;
    }
    int nResult = 0;
    if (!MayAct("CQuonBoard::OnServerMsgShowColor", req.nSeat, kScheduleDeal, kScheduleShow, nResult))
        return nResult;
    const int nSeat = req.nSeat;

    if (req.nCount == -1) {
        // A pass; once every present seat has passed the show is over.
        m_abShowPassed[nSeat] = TRUE;
        if (m_state.nSchedule != kScheduleShow)
            return 1;
        for (int i = 0; i < kSeatCount; i++) {
            if (IsSeatPresent(i) && !m_abShowPassed[i])
                return 1;
        }
        SetSchedule(kSchedulePick);
        return 1;
    }

    // Word 1 is the shower's hand count, word 2 the matching cards it shows.
    if (req.nCount < 0 || req.nCount > m_nDealt) {
        Log("CQuonBoard::OnServerMsgShowColor,seat=%d,cardcount=%d but dealcount=%d", nSeat, req.nCount, m_nDealt);
        return 0;
    }
    const bool bJokers = req.nSuitShown == kSmallJoker || req.nSuitShown == kBigJoker;
    const bool bSeriesStart = m_state.nSeriesStart != 0;
    // Three jokers name the trump suit; a series start turns it up from the deck instead.
    if (req.nSuitChosen < -1 || req.nSuitChosen >= kSuits || (bJokers && !bSeriesStart && req.nSuitChosen < 0)) {
        Log("CQuonBoard::OnServerMsgShowColor,seat=%d,cardcount=%d,maincolor=%d", nSeat, req.nCount, req.nSuitChosen);
        return 0;
    }
    const int nShown = req.nMatching;
    int anHand[kHandSlots];
    int nHand = SeatHandCodes(nSeat, anHand);
    int nCard = ShownCard(req.nSuitShown, m_state.nLevel);
    int nHeld = 0;
    for (int i = 0; i < nHand && nCard != kCardNone; i++)
        nHeld += IsSameFace(anHand[i], nCard);
    if (nCard == kCardNone || nShown < 1 || nShown > nHeld) {
        Log("CQuonBoard::OnServerMsgShowColor,seat=%d,showcolor=%d,level=%d,cardonshow=%d,showcount=%d but count=%d",
            nSeat, req.nSuitShown, m_state.nLevel, nCard, nShown, nHeld);
        return 0;
    }

    // A show must beat the last one.
    const bool bLastJokers = m_state.nShowSuit == kSmallJoker || m_state.nShowSuit == kBigJoker;
    bool bBeats;
    if (bSeriesStart)
        bBeats = req.nSuitShown == kBigJoker && m_state.nShowSeat < 0;
    else if (bJokers)
        bBeats = nShown == 3 && (!bLastJokers || req.nSuitShown > m_state.nShowSuit);
    else
        bBeats = !bLastJokers && nShown > m_state.nShowCount;
    if (!bBeats) {
        Log("CQuonBoard::OnServerMsgShowColor,seat=%d,showcolor=%d,showcount=%d,but last showcolor=%d,showcount=%d",
            nSeat, req.nSuitShown, nShown, m_state.nShowSuit, m_state.nShowCount);
        return 0;
    }

    // The block keeps the cards shown (1504) and the hand count they were shown at (1516), as the
    // client boards keep them from the result.
    m_state.nShowSeat = nSeat;
    m_state.nShowCount = nShown;
    m_state.nShowSuit = req.nSuitShown;
    m_state.nShowCounted = req.nCount;
    bool bDecided = false;
    if (bSeriesStart) {
        // The shower is the banker; the shower's part of the deck is turned up to the first card
        // that is not a joker, and its suit is the trump.
        m_state.nBanker = nSeat;
        m_bBigJokerShown = TRUE;
        int nTurned = 0;
        int nTrump = kCardNone;
        for (int i = 0; i < m_state.nDealPerSeat && nTurned < kShowSlots; i++) {
            int nTurnedCard = m_anDeck[nSeat * m_state.nDealPerSeat + i];
            m_state.anShowTurned[nTurned++] = nTurnedCard;
            if (!IsJoker(nTurnedCard)) {
                nTrump = CardSuitOf(nTurnedCard);
                break;
            }
        }
        m_state.nShowTurnedCount = nTurned;
        m_state.nTrump = nTrump;
        bDecided = true;
    } else {
        m_state.nTrump = bJokers ? req.nSuitChosen : req.nSuitShown;
        bDecided = req.nSuitShown == kBigJoker;
    }

    // Everybody answers the new show again; nothing beats a decided one, so it asks for no wait.
    for (int i = 0; i < kSeatCount; i++)
        m_abShowPassed[i] = i == nSeat;
    int nWait = bDecided ? 0 : m_state.nShowWaitTime;
    SetActiveSeat(-1, nWait);

    MsgShowInfo info = {};
    info.nSeat = nSeat;
    info.nCount = req.nCount;
    info.nMatching = req.nMatching;
    info.nSuitShown = req.nSuitShown;
    info.nSuitChosen = m_state.nTrump;
    info.nWait = nWait;
    info.nTurnedCount = bSeriesStart ? m_state.nShowTurnedCount : 0;
    for (int i = 0; i < info.nTurnedCount; i++)
        info.anTurned[i] = m_state.anShowTurned[i];
    GameMsgBuffer out;
    if (BuildShowInfo(info, out))
        BroadcastAndSave(out);
    return 1;
}

// ---- Pick ---------------------------------------------------------------------------------------

void CQuonBoard::EnterPick()
{
    m_nPickCounter = 0;
    int nSeat = m_state.nBanker >= 0 ? m_state.nBanker : 0;
    SetActiveSeat(nSeat, m_settings.m_nPickWaitTime);
    MsgPickInfo prompt = {nSeat, 0, m_settings.m_nPickWaitTime, kCardNone, kCardNone};
    GameMsgBuffer out;
    if (BuildPickInfo(prompt, out))
        BroadcastAndSave(out);
}

void CQuonBoard::AppendToTrickSlot(int nSeat, int nCard)
{
    int& nCount = m_state.anTrickCount[nSeat];
    if (nCount >= 0 && nCount < kTrickSlots)
        m_state.anTrick[nSeat][nCount++] = nCard;
}

void CQuonBoard::DecidePick(int nSeat, int nSuit)
{
    m_state.nBanker = nSeat;
    m_state.nTrump = nSuit;
    if (m_state.nShowSeat < 0)
        m_state.nShowCount = 1;
    m_state.nShowSeat = nSeat;
    m_state.nShowSuit = nSuit;
    SetSchedule(kSchedulePay);
}

int CQuonBoard::OnServerMsgPickCard(const GameMsgView& msg)
{
    MsgSeatValue req;
    if (!ParseSeatValueRequest(MSG_C_PICK, msg, req)) {
        Log("CQuonBoard::OnServerMsgPickCard,length=%u", (unsigned)msg.cbBody);
        return 0;
    }
    int nResult = 0;
    if (!MayAct("CQuonBoard::OnServerMsgPickCard", req.nSeat, kSchedulePick, kSchedulePick, nResult))
        return nResult;
    const int nSeat = req.nSeat;
    const int nBottom = std::clamp<int>(m_state.nBottomCount, 0, kBottomSlots);

    // An index outside the bottom or already picked becomes the first card not picked yet.
    int nIndex = req.nValue;
    if (nIndex < 0 || nIndex >= nBottom || (m_dwBottomShown & (1u << nIndex))) {
        nIndex = -1;
        for (int i = 0; i < nBottom && nIndex < 0; i++) {
            if (!(m_dwBottomShown & (1u << i)))
                nIndex = i;
        }
    }
    if (nIndex < 0) {
        Log("CQuonBoard::OnServerMsgPickCard,seat=%d,index=%d,no card left", nSeat, req.nValue);
        return 0;
    }
    const int nCard = m_state.anBottom[nIndex];
    m_dwBottomShown |= 1u << nIndex;
    AppendToTrickSlot(nSeat, nCard);
    m_anLastPick[nSeat] = nCard;

    MsgPickInfo info = {nSeat, m_nPickCounter, 0, nIndex, nCard};
    GameMsgBuffer out;
    if (BuildPickInfo(info, out))
        BroadcastAndSave(out);

    if (m_state.nBanker >= 0) {
        // The banker picks until a card that is not a joker names the trump.
        if (!IsJoker(nCard)) {
            DecidePick(m_state.nBanker, CardSuitOf(nCard));
            return 1;
        }
    } else if (CardRankOf(nCard) == kRankThree) {
        DecidePick(nSeat, CardSuitOf(nCard));
        return 1;
    } else if ((m_nPickCounter + 1) % kSeatCount == 0) {
        // After every round of picks the lowest last pick decides, unless it is a joker.
        int nLowest = -1;
        for (int i = 0; i < kSeatCount; i++) {
            if (m_anLastPick[i] != kCardNone &&
                (nLowest < 0 || PickRank(m_anLastPick[i]) < PickRank(m_anLastPick[nLowest])))
                nLowest = i;
        }
        if (nLowest >= 0 && !IsJoker(m_anLastPick[nLowest])) {
            DecidePick(nLowest, CardSuitOf(m_anLastPick[nLowest]));
            return 1;
        }
    }

    m_nPickCounter++;
    int nNext = m_state.nBanker >= 0 ? m_state.nBanker : (nSeat + 1) % kSeatCount;
    SetActiveSeat(nNext, m_settings.m_nPickWaitTime);
    MsgPickInfo prompt = {nNext, m_nPickCounter, m_settings.m_nPickWaitTime, kCardNone, kCardNone};
    GameMsgBuffer promptOut;
    if (BuildPickInfo(prompt, promptOut))
        BroadcastAndSave(promptOut);
    return 1;
}
