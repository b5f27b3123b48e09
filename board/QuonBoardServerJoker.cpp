// The referee's set-joker round: after the bottom is laid every seat, in turn from the banker + 1,
// may put jokers of its hand into the bottom, taking one bottom card that is not a joker for each.
//
// The exchange rule:
//   - kind 1 (no joker to set) and kind 2 (decline) carry no cards and pass the turn;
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
    const bool bShow = m_bBottomOpen && bPointsOnly;
    MsgSetJokerInfo prompt = {};
    prompt.nSeat = nSeat;
    prompt.nKind = bShow ? 2 : 1;
    prompt.nWait = bShow ? kSetJokerDecideTime
                         : (m_nSetJokerAsked == 0 ? m_settings.m_nSetJokerTime : m_settings.m_nQuerySetJokerTime);
    prompt.nBottomCount = bShow ? nBottom : 0;
    for (int i = 0; i < prompt.nBottomCount; i++)
        prompt.anBottom[i] = m_state.anBottom[i];
    m_state.nSetJokerCount = 0;
    m_state.nSetJokerKind = prompt.nKind;
    SetActiveSeat(nSeat, prompt.nWait);
    GameMsgBuffer out;
    if (BuildSetJokerInfo(prompt, out))
        BroadcastAndSave(out);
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
