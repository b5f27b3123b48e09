// The referee's set-joker round: after the bottom is laid every seat, in turn from the banker + 1,
// may put jokers of its hand into the bottom, taking one bottom card that is not a joker for each.
//
// The prompt of a seat is kind 1 (may set; the bottom stays hidden) or, when the laid bottom is open,
// kind 2 with the bottom cards (decide now). A seat holding jokers answers a kind-1 prompt with kind 2
// to ask to set: it then gets a kind-2 prompt of its own with the bottom cards (shown to that seat
// only while the bottom is hidden), flag 1 and, as count, the most jokers it may set. A kind-2
// prompt with flag 0 tells that the seat has nothing to set.
//
// The exchange rule:
//   - kind 1 (no joker to set) and kind 2 (decline) carry no cards and pass the turn, except the
//     kind-2 request above;
//   - kind 3 sets n jokers: the n hand cards are jokers of the hand, big jokers first (as many big
//     jokers as the hand holds, up to n), and the n bottom cards are different cards of the bottom
//     that are not jokers; a bottom card of -1 lets the server take the next such card (a seat that
//     does not see the bottom names none);
//   - n is at most the smaller of the hand's jokers and the bottom's cards that are not jokers;
//   - n = -1 lets the server set as many as that allows.
// The round ends after every seat was asked once, or earlier when the bottom holds only jokers.
#include "QuonBoard.h"

#include <algorithm>

namespace {

constexpr int kSetJokerDecideTime = 10;   // s to decide when the open bottom is shown

bool IsPointOrJoker(int nCard)
{
    return IsJoker(nCard) || CardPoints(nCard) > 0;
}

constexpr int kSetJokerMayFlag = 1;   // prompt flag of kind 2: the seat may set jokers

}  // namespace

void CQuonBoard::EnterSetJoker()
{
    m_nSetJokerAsked = 0;
    AskNextSetJoker();
}

void CQuonBoard::AskNextSetJoker()
{
    const int nBottom = std::clamp<int>(m_state.nBottomCount, 0, kBottomSlots);
    bool bAnyPlain = false;
    bool bPointsOnly = true;
    for (int i = 0; i < nBottom; i++) {
        bAnyPlain = bAnyPlain || !IsJoker(m_state.anBottom[i]);
        bPointsOnly = bPointsOnly && IsPointOrJoker(m_state.anBottom[i]);
    }
    if (m_nSetJokerAsked >= kSeatCount || !bAnyPlain) {
        SetSchedule(kScheduleTakeOut);
        return;
    }
    const int nSeat = (m_state.nBanker + 1 + m_nSetJokerAsked) % kSeatCount;
    // An open bottom of jokers and point cards is shown with the prompt, which asks for a decision.
    if (m_bBottomOpen && bPointsOnly) {
        SendSetJokerOffer(nSeat, kSetJokerDecideTime);
        return;
    }
    MsgSetJokerInfo prompt = {};
    prompt.nSeat = nSeat;
    prompt.nKind = 1;
    prompt.nWait = m_nSetJokerAsked == 0 ? m_settings.m_nSetJokerTime : m_settings.m_nQuerySetJokerTime;
    m_state.nSetJokerCount = 0;
    m_state.nSetJokerKind = prompt.nKind;
    SetActiveSeat(nSeat, prompt.nWait);
    GameMsgBuffer out;
    if (BuildSetJokerInfo(prompt, out))
        BroadcastAndSave(out);
}

int CQuonBoard::MaxSetJokerCount(int nSeat) const
{
    int anHand[kHandSlots];
    const int nHand = SeatHandCodes(nSeat, anHand);
    int nHandJokers = 0;
    for (int i = 0; i < nHand; i++)
        nHandJokers += IsJoker(anHand[i]);
    const int nBottom = std::clamp<int>(m_state.nBottomCount, 0, kBottomSlots);
    int nBottomPlain = 0;
    for (int i = 0; i < nBottom; i++)
        nBottomPlain += !IsJoker(m_state.anBottom[i]);
    return std::min(nHandJokers, nBottomPlain);
}

void CQuonBoard::SendSetJokerOffer(int nSeat, int nWait)
{
    const int nMax = MaxSetJokerCount(nSeat);
    MsgSetJokerInfo offer = {};
    offer.nSeat = nSeat;
    offer.nKind = 2;
    offer.nWait = nWait;
    offer.nFlag = nMax > 0 ? kSetJokerMayFlag : 0;
    offer.nCount = nMax;
    offer.nBottomCount = std::clamp<int>(m_state.nBottomCount, 0, kBottomSlots);
    for (int i = 0; i < offer.nBottomCount; i++)
        offer.anBottom[i] = m_state.anBottom[i];
    m_state.nSetJokerCount = nMax;
    m_state.nSetJokerKind = offer.nKind;
    SetActiveSeat(nSeat, nWait);
    GameMsgBuffer out;
    if (!BuildSetJokerInfo(offer, out))
        return;
    if (m_bBottomOpen) {
        BroadcastAndSave(out);
        return;
    }
    // A hidden bottom goes to the asking seat (and its onlookers when it lets them watch) only.
    MsgSetJokerInfo masked = offer;
    masked.nBottomCount = 0;
    GameMsgBuffer maskedOut;
    if (!BuildSetJokerInfo(masked, maskedOut))
        return;
    SaveHistory(maskedOut.data());
    for (int i = 0; i < kSeatCount; i++) {
        SendToPlayer((i == nSeat ? out : maskedOut).data(), i);
        SendToOnlookers((i == nSeat && m_state.anWatchPermit[i] != 0 ? out : maskedOut).data(), i);
    }
}

int CQuonBoard::OnServerMsgSetJoker(const GameMsgView& msg)
{
    MsgSetJokerRequest req;
    if (!ParseSetJokerRequest(msg, req)) {
        int nCount = msg.cbBody >= 12 ? reinterpret_cast<const int32_t*>(msg.pBody)[2] : -1;
        Log("CQuonBoard::OnServerMsgSetJoker,seat=%d,setjokercount=%d,length=%d", FirstBodyWord(msg), nCount,
            (int)msg.cbBody);
        return 0;
    }
    int nResult = 0;
    if (!MayAct("CQuonBoard::OnServerMsgSetJoker", req.nSeat, kScheduleSetJoker, kScheduleSetJoker, nResult))
        return nResult;
    const int nSeat = req.nSeat;
    const bool bPass = req.nKind == kSetJokerNone || req.nKind == kSetJokerDecline;
    if ((bPass && req.nCount != 0) || (!bPass && req.nKind != kSetJokerSet) ||
        (req.nKind == kSetJokerSet && (req.nCount == 0 || req.nCount < -1))) {
        Log("CQuonBoard::OnServerMsgSetJoker,seat=%d,type=%d,setjokercount=%d", nSeat, req.nKind, req.nCount);
        return 0;
    }
    if (req.nKind == kSetJokerDecline && m_state.nSetJokerKind == 1 && MaxSetJokerCount(nSeat) > 0) {
        // The seat asks to set: it sees the bottom and decides.
        SendSetJokerOffer(nSeat, m_settings.m_nSetJokerTime);
        return 1;
    }
    if (bPass) {
        m_nSetJokerAsked++;
        AskNextSetJoker();
        return 1;
    }

    // What the hand and the bottom allow.
    int anHand[kHandSlots];
    const int nHand = SeatHandCodes(nSeat, anHand);
    int nHandBig = 0;
    int nHandJokers = 0;
    for (int i = 0; i < nHand; i++) {
        nHandJokers += IsJoker(anHand[i]);
        nHandBig += CardFace(anHand[i]) == kBigJoker;
    }
    const int nBottom = std::clamp<int>(m_state.nBottomCount, 0, kBottomSlots);
    int nBottomPlain = 0;
    for (int i = 0; i < nBottom; i++)
        nBottomPlain += !IsJoker(m_state.anBottom[i]);
    const int nMax = std::min(nHandJokers, nBottomPlain);
    if (nHandJokers == 0) {
        if (req.nCount == -1)
            Log("CQuonBoard::OnServerMsgSetJoker,seat=%d,type=%d,no joker", nSeat, req.nKind);
        else
            Log("CQuonBoard::OnServerMsgSetJoker,seat=%d,no joker!", nSeat);
        return 0;
    }
    if (nMax == 0) {
        Log("CQuonBoard::OnServerMsgSetJoker,not setjoker,nMaxSetJokerCount=%d", nMax);
        return 0;
    }
    if (req.nCount > nMax) {
        Log("CQuonBoard::OnServerMsgSetJoker,seat=%d,setjokercount=%d,maxsetjokercount=%d", nSeat, req.nCount, nMax);
        return 0;
    }

    const int nCount = req.nCount == -1 ? nMax : req.nCount;
    int anJokers[kBottomSlots];
    int anTaken[kBottomSlots];
    if (req.nCount == -1) {
        // Big jokers first, then small ones.
        int n = 0;
        for (int nFace : {kBigJoker, kSmallJoker}) {
            for (int i = 0; i < nHand && n < nCount; i++) {
                if (CardFace(anHand[i]) == nFace)
                    anJokers[n++] = anHand[i];
            }
        }
        for (int i = 0; i < nCount; i++)
            anTaken[i] = kCardNone;
    } else {
        std::copy(req.anHandCards, req.anHandCards + nCount, anJokers);
        std::copy(req.anBottomCards, req.anBottomCards + nCount, anTaken);
        if (!HandHoldsCards(anHand, nHand, anJokers, nCount)) {
            Log("CQuonBoard::OnServerMsgSetJoker,hand no such card!");
            return 0;
        }
        int nBig = 0;
        int nSmall = 0;
        for (int i = 0; i < nCount; i++) {
            nBig += CardFace(anJokers[i]) == kBigJoker;
            nSmall += CardFace(anJokers[i]) == kSmallJoker;
        }
        if (nBig + nSmall != nCount) {
            Log("CQuonBoard::OnServerMsgSetJoker,count=%d,BJcount=%d,LJcount=%d", nCount, nBig, nSmall);
            return 0;
        }
        if (nBig != std::min(nCount, nHandBig)) {
            Log("CQuonBoard::OnServerMsgSetJoker,BJcount=%d,HandBJcount=%d", nBig, nHandBig);
            return 0;
        }
    }

    // Each named bottom card must be a different card of the bottom that is not a joker; -1 takes
    // the next one not named.
    int anSlot[kBottomSlots];
    bool abUsed[kBottomSlots] = {};
    for (int i = 0; i < nCount; i++) {
        anSlot[i] = -1;
        if (anTaken[i] == kCardNone)
            continue;
        for (int j = 0; j < nBottom && anSlot[i] < 0; j++) {
            if (!abUsed[j] && m_state.anBottom[j] == anTaken[i] && !IsJoker(anTaken[i])) {
                anSlot[i] = j;
                abUsed[j] = true;
            }
        }
        if (anSlot[i] < 0) {
            Log("CQuonBoard::OnServerMsgSetJoker,bottom no such card!");
            return 0;
        }
    }
    for (int i = 0; i < nCount; i++) {
        for (int j = 0; j < nBottom && anSlot[i] < 0; j++) {
            if (!abUsed[j] && !IsJoker(m_state.anBottom[j])) {
                anSlot[i] = j;
                abUsed[j] = true;
            }
        }
        anTaken[i] = m_state.anBottom[anSlot[i]];
    }

    // The exchange: the jokers go into the bottom, the bottom cards into the hand.
    RemoveFromSeatHand(nSeat, anJokers, nCount);
    AppendToSeatHand(nSeat, anTaken, nCount);
    for (int i = 0; i < nCount; i++)
        m_state.anBottom[anSlot[i]] = anJokers[i];
    for (int i = 0; i < kTrickSlots; i++)
        m_state.anTrick[nSeat][i] = i < nCount ? anJokers[i] : kCardNone;
    m_state.anTrickCount[nSeat] = nCount;
    m_state.nSetJokerCount = nCount;
    m_state.nSetJokerKind = kSetJokerSet;
    m_nSetJokerAsked++;

    bool bAnyPlain = false;
    for (int i = 0; i < nBottom; i++)
        bAnyPlain = bAnyPlain || !IsJoker(m_state.anBottom[i]);
    MsgSetJokerInfo result = {};
    result.nSeat = nSeat;
    result.nKind = kSetJokerSet;
    result.nFlag = (m_nSetJokerAsked < kSeatCount && bAnyPlain) ? 2 : 0;
    result.nCount = nCount;
    std::copy(anJokers, anJokers + nCount, result.anHandCards);
    std::copy(anTaken, anTaken + nCount, result.anBottomCards);
    GameMsgBuffer out;
    if (BuildSetJokerInfo(result, out))
        BroadcastAndSave(out);
    AskNextSetJoker();
    return 1;
}
