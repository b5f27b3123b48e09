// The referee's pay: after the trump is known the PayPlayer gives its highest cards to the
// PayBackPlayer (the banker of a continued series) and gets as many back of the receiver's choice.
// When the PayPlayer holds all the big jokers the banker pays instead and the PayPlayer pays back;
// when its partner holds them nobody pays.
#include "QuonBoard.h"

#include <algorithm>
#include <climits>

namespace {

bool IsSeat(int nSeat)
{
    return nSeat >= 0 && nSeat < kSeatCount;
}

}  // namespace

// ---- Helpers shared by the later phases ---------------------------------------------------------

void CQuonBoard::ClearTricks()
{
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        for (int32_t& nCard : m_state.anTrick[nSeat])
            nCard = kCardNone;
        m_state.anTrickCount[nSeat] = 0;
    }
}

bool CQuonBoard::SeatHolds(int nSeat, const int* pCards, int nCount) const
{
    int anHand[kHandSlots];
    int nHand = SeatHandCodes(nSeat, anHand);
    return HandHoldsCards(anHand, nHand, pCards, nCount);
}

int CQuonBoard::ChooseSeatCards(int nSeat, int nCount, int nVariant, bool bHighest, int* pOut) const
{
    CardRecord aSorted[kHandSlots];
    const int nHand = m_anSeatHandCount[nSeat];
    std::copy(m_aSeatHand[nSeat], m_aSeatHand[nSeat] + nHand, aSorted);
    SortCardRecords(aSorted, nHand, nVariant, m_state.nTrump, m_state.nLevel);
    nCount = std::min(nCount, nHand);
    for (int i = 0; i < nCount; i++)
        pOut[i] = aSorted[bHighest ? i : nHand - nCount + i].nCard;
    return nCount;
}

void CQuonBoard::RemoveFromSeatHand(int nSeat, const int* pCards, int nCount)
{
    RemoveCardRecords(m_aSeatHand[nSeat], m_anSeatHandCount[nSeat], pCards, nCount);
    for (int i = m_anSeatHandCount[nSeat]; i < kHandSlots; i++)
        MakeCardRecord(kCardNone, m_aSeatHand[nSeat][i]);
}

// ---- Pay ----------------------------------------------------------------------------------------

int CQuonBoard::PayingSeat(int nKind) const
{
    // Kind 1 pays, kind 2 pays back; the big-joker rule swaps the two roles.
    bool bPayPlayerPays = (nKind == 1) == (m_nPayKind == 0);
    return bPayPlayerPays ? m_state.nPayPlayer : m_state.nPayBackPlayer;
}

void CQuonBoard::EnterPay()
{
    BoardStateBlock& s = m_state;
    ClearTricks();
    m_nPayKind = 0;
    if (s.nPayCardCount != 0 && (!IsSeat(s.nPayPlayer) || !IsSeat(s.nPayBackPlayer) || s.nPayPlayer == s.nPayBackPlayer ||
                                 s.nPayCardCount < 0 || s.nPayCardCount > kTrickSlots)) {
        // Nobody can pay with such seats or such a count: the game goes on without pay.
        Log("CQuonBoard::EnterPay,payplayer=%d,paybackplayer=%d,paycardcount=%d", s.nPayPlayer, s.nPayBackPlayer,
            s.nPayCardCount);
        s.nPayCardCount = 0;
    }

    int nHolder = -1;
    if (s.nPayCardCount > 0) {
        // Which seat holds every big joker of the decks?
        for (int nSeat = 0; nSeat < kSeatCount && nHolder < 0; nSeat++) {
            int nBig = 0;
            for (int i = 0; i < m_anSeatHandCount[nSeat]; i++)
                nBig += CardFace(m_aSeatHand[nSeat][i].nCard) == kBigJoker;
            if (nBig == s.nDecks)
                nHolder = nSeat;
        }
        if (nHolder == s.nPayPlayer)
            m_nPayKind = 1;
        else if (nHolder == (s.nPayPlayer + 2) % kSeatCount)
            m_nPayKind = 2;
        if (m_nPayKind != 0) {
            // The table sees the three big jokers in the holder's slot.
            for (int i = 0; i < 3; i++)
                s.anTrick[nHolder][i] = kBigJoker + i * kCardsPerDeck;
            s.anTrickCount[nHolder] = 3;
        }
    }

    // A show gives the players time to look at the pay; a pick came with its own pauses.
    bool bShown = s.nShowSeat >= 0 && m_dwBottomShown == 0;
    MsgPayInfo info = {};
    info.nBanker = s.nBanker;
    info.nShowSeat = s.nShowSeat;
    info.nSuitShown = s.nShowSuit;
    info.nShownCount = s.nShowCount;
    info.nTrump = s.nTrump;
    info.nPayPlayer = s.nPayPlayer;
    info.nPayBackPlayer = s.nPayBackPlayer;
    info.nPayCardCount = s.nPayCardCount;
    info.nKind = m_nPayKind;
    info.nWait = (bShown || m_nPayKind == 2) ? m_settings.m_nPayTime : 0;
    GameMsgBuffer out;
    if (BuildPayInfo(info, out))
        BroadcastAndSave(out);

    if (s.nPayCardCount == 0 || m_nPayKind == 2) {
        SetSchedule(kScheduleBottom);
        return;
    }
    int nPayer = PayingSeat(1);
    SetActiveSeat(nPayer, m_settings.m_nPayTime);
    MsgPayResult prompt = {nPayer, 1, -1, m_settings.m_nPayTime, {}};
    GameMsgBuffer promptOut;
    if (BuildPayResult(prompt, promptOut))
        BroadcastAndSave(promptOut);
}

void CQuonBoard::EnterPayBack()
{
    int nPayer = PayingSeat(2);
    SetActiveSeat(nPayer, m_settings.m_nPayBackTime);
    MsgPayResult prompt = {nPayer, 2, -1, m_settings.m_nPayBackTime, {}};
    GameMsgBuffer out;
    if (BuildPayResult(prompt, out))
        BroadcastAndSave(out);
}

int CQuonBoard::OnServerMsgPay(const GameMsgView& msg)
{
    MsgPayRequest req;
    if (!ParsePayRequest(msg, req)) {
        int nCount = msg.cbBody >= 8 ? reinterpret_cast<const int32_t*>(msg.pBody)[1] : -1;
        Log("CQuonBoard::OnServerMsgPay,seat=%d,count=%d,length=%d", FirstBodyWord(msg), nCount, (int)msg.cbBody);
        return 0;
    }
    int nResult = 0;
    if (!MayAct("CQuonBoard::OnServerMsgPay", req.nSeat, kSchedulePay, kSchedulePayBack, nResult))
        return nResult;
    const int nSeat = req.nSeat;
    const int nKind = m_state.nSchedule == kSchedulePay ? 1 : 2;
    const int nPayCount = m_state.nPayCardCount;
    if (req.nCount != -1 && req.nCount != nPayCount) {
        Log("CQuonBoard::OnServerMsgPay,seat=%d,count=%d", nSeat, req.nCount);
        return 0;
    }

    int anCards[kTrickSlots];
    int nCount = nPayCount;
    if (req.nCount == -1) {
        // Paying gives the top cards by variant 2 (point cards weigh least there); paying back the
        // lowest by variant 1 (point cards weigh most).
        nCount = nKind == 1 ? ChooseSeatCards(nSeat, nPayCount, 2, true, anCards)
                            : ChooseSeatCards(nSeat, nPayCount, 1, false, anCards);
    } else {
        std::copy(req.anCards, req.anCards + nCount, anCards);
        if (!SeatHolds(nSeat, anCards, nCount)) {
            Log("CQuonBoard::OnServerMsgPay,seat=%d,no such card!", nSeat);
            return 0;
        }
        if (nKind == 1) {
            // No card kept may outweigh a card paid (variant 2).
            int nLowestPaid = INT_MAX;
            for (int i = 0; i < nCount; i++)
                nLowestPaid = std::min(nLowestPaid, OrderWeight(anCards[i], 2, m_state.nTrump, m_state.nLevel));
            int anKept[kHandSlots];
            int nKept = SeatHandCodes(nSeat, anKept);
            RemoveCards(anKept, nKept, anCards, nCount);
            for (int i = 0; i < nKept; i++) {
                if (OrderWeight(anKept[i], 2, m_state.nTrump, m_state.nLevel) > nLowestPaid) {
                    Log("CQuonBoard::OnServerMsgPay,seat=%d,card=%d is not paid but higher", nSeat, anKept[i]);
                    return 0;
                }
            }
        }
    }

    // The PayBackPlayer gives to the PayPlayer, anybody else to the PayBackPlayer.
    int nReceiver = nSeat == m_state.nPayBackPlayer ? m_state.nPayPlayer : m_state.nPayBackPlayer;
    if (m_anSeatHandCount[nReceiver] + nCount > kHandSlots) {
        Log("CQuonBoard::OnServerMsgPay,seat=%d,receiver=%d,handcount=%d,count=%d", nSeat, nReceiver,
            m_anSeatHandCount[nReceiver], nCount);
        return 0;
    }
    RemoveFromSeatHand(nSeat, anCards, nCount);
    AppendToSeatHand(nReceiver, anCards, nCount);
    for (int i = 0; i < kTrickSlots; i++)
        m_state.anTrick[nSeat][i] = i < nCount ? anCards[i] : kCardNone;
    m_state.anTrickCount[nSeat] = nCount;

    // The wait word of a result: 2 when the pay back follows, 0 after it.
    MsgPayResult result = {nSeat, nKind, nCount, nKind == 1 ? 2 : 0, {}};
    std::copy(anCards, anCards + nCount, result.anCards);
    GameMsgBuffer out;
    if (BuildPayResult(result, out))
        BroadcastAndSave(out);
    SetSchedule(nKind == 1 ? kSchedulePayBack : kScheduleBottom);
    return 1;
}
