// The referee's play: the banker leads the first trick, each seat follows in turn, the winner of a
// trick leads the next, and the points of a trick won by the side opposing the banker are counted.
// A leader that holds only trump-class cards while nobody else holds one may lead any cards (the
// free lead), up to a trick slot's 24 at a time. When the hands are empty the round ends with the
// bottom.
#include "QuonBoard.h"

#include <algorithm>

namespace {

bool IsSeat(int nSeat)
{
    return nSeat >= 0 && nSeat < kSeatCount;
}

}  // namespace

void CQuonBoard::EnterTakeOut()
{
    ClearTricks();
    m_nTrickPosition = 0;
    m_bFreeLead = FALSE;
    m_state.nTrickLeader = m_state.nBanker;
    if (!IsSeat(m_state.nBanker)) {
        Log("CQuonBoard::EnterTakeOut,banker=%d", m_state.nBanker);
        return;
    }
    PromptTakeOut(m_state.nBanker);
}

void CQuonBoard::PromptTakeOut(int nSeat)
{
    const int nWait = m_settings.m_nTakeOutTime;
    SetActiveSeat(nSeat, nWait);
    // In the prompt the points word carries the free-lead flag (for a lead) and the pause word the wait.
    MsgTakeOutInfo prompt = {nSeat, m_nTrickPosition, -1, m_nTrickPosition == 0 && m_bFreeLead ? 1 : 0, nWait, {}};
    GameMsgBuffer out;
    if (BuildTakeOutInfo(prompt, out))
        BroadcastAndSave(out);
}

int CQuonBoard::OnServerMsgTakeOut(const GameMsgView& msg)
{
    MsgTakeOutRequest req;
    if (!ParseTakeOutRequest(msg, req)) {
        int nCount = msg.cbBody >= 12 ? reinterpret_cast<const int32_t*>(msg.pBody)[2] : -1;
        Log("CQuonBoard::OnServerMsgTakeOut,seat=%d,count=%d,length=%d", FirstBodyWord(msg), nCount, (int)msg.cbBody);
        return 0;
    }
    int nResult = 0;
    if (!MayAct("CQuonBoard::OnServerMsgTakeOut", req.nSeat, kScheduleTakeOut, kScheduleTakeOut, nResult))
        return nResult;
    const int nSeat = req.nSeat;
    if (req.nPosition != m_nTrickPosition) {
        // A play meant for another moment of the trick (sent twice, or late): ignored.
        Log("CQuonBoard::OnServerMsgTakeOut,seat=%d,position=%d,but position=%d", nSeat, req.nPosition,
            m_nTrickPosition);
        return 1;
    }
    const bool bLead = m_nTrickPosition == 0;
    const int nLeader = m_state.nTrickLeader;
    const int nLeadCount = bLead ? 0 : m_state.anTrickCount[nLeader];
    if (req.nCount != -1) {
        if (bLead && !m_bFreeLead && (req.nCount < 1 || req.nCount > 3)) {
            Log("CQuonBoard::OnServerMsgTakeOut,seat=%d,count=%d", nSeat, req.nCount);
            return 0;
        }
        if (!bLead && req.nCount != nLeadCount) {
            Log("CQuonBoard::OnServerMsgTakeOut,seat=%d,count=%d,first=%d,firstcount=%d", nSeat, req.nCount, nLeader,
                nLeadCount);
            return 0;
        }
    }

    int anHand[kHandSlots];
    const int nHand = SeatHandCodes(nSeat, anHand);
    int anCards[kTrickSlots];
    int nCount = req.nCount;
    if (req.nCount == -1 || IsSeatAbsent(nSeat)) {
        nCount = ChooseAutoPlay(anHand, nHand, bLead ? nullptr : m_state.anTrick[nLeader], nLeadCount,
                                m_state.nTrump, m_state.nLevel, anCards);
        if (nCount < 1) {
            Log("CQuonBoard::OnServerMsgTakeOut,seat=%d,no card to play", nSeat);
            return 0;
        }
    } else {
        std::copy(req.anCards, req.anCards + nCount, anCards);
        if (!HandHoldsCards(anHand, nHand, anCards, nCount)) {
            Log("CQuonBoard::OnServerMsgTakeOut,seat=%d,no such card!", nSeat);
            return 0;
        }
        int nReason = bLead ? IsValidFirstTakeOut(anCards, nCount, m_bFreeLead != FALSE)
                            : IsValidLaterTakeOut(anCards, nCount, m_state.anTrick[nLeader], nLeadCount, anHand, nHand);
        if (nReason != kTakeOutValid) {
            Log(bLead ? "CQuonBoard::OnServerMsgTakeOut,seat=%d,not valid first takeout=%d"
                      : "CQuonBoard::OnServerMsgTakeOut,seat=%d,not valid later takeout=%d",
                nSeat, nReason);
            return 0;
        }
    }

    // The play goes into the seat's slot; the fourth one closes the trick.
    for (int i = 0; i < kTrickSlots; i++)
        m_state.anTrick[nSeat][i] = i < nCount ? anCards[i] : kCardNone;
    m_state.anTrickCount[nSeat] = nCount;
    if (bLead)
        m_state.nTrickLeader = nSeat;
    const bool bCloses = m_nTrickPosition == kSeatCount - 1;
    int nWinner = -1;
    int nPoints = 0;
    if (bCloses) {
        const int* apPlays[kSeatCount];
        for (int i = 0; i < kSeatCount; i++)
            apPlays[i] = m_state.anTrick[i];
        const int nLead = m_state.nTrickLeader;
        nWinner = FindTrickWinner(apPlays, nLead, m_state.anTrickCount[nLead], m_state.nTrump, m_state.nLevel);
        if (nWinner % 2 != m_state.nBanker % 2) {
            for (int i = 0; i < kSeatCount; i++) {
                nPoints += SumCardPoints(m_state.anTrick[i], m_state.anTrickCount[i]);
                m_state.nCapturedCount = AppendPointCards(m_state.anTrick[i], m_state.anTrickCount[i],
                                                          m_state.anCaptured, m_state.nCapturedCount, kCapturedSlots);
            }
            m_state.nTrickPoints += nPoints;
            m_state.nOpposingTotal += nPoints;
        }
    }
    MsgTakeOutInfo info = {nSeat, m_nTrickPosition, nCount, nPoints, bCloses ? m_settings.m_nRoundTakeOutTime : 0, {}};
    std::copy(anCards, anCards + nCount, info.anCards);
    GameMsgBuffer out;
    if (BuildTakeOutInfo(info, out))
        BroadcastAndSave(out);
    RemoveFromSeatHand(nSeat, anCards, nCount);

    if (!bCloses) {
        m_nTrickPosition++;
        PromptTakeOut((nSeat + 1) % kSeatCount);
        return 1;
    }
    if (m_anSeatHandCount[nSeat] == 0) {
        m_bLastTrickBanker = nWinner % 2 == m_state.nBanker % 2 ? TRUE : FALSE;
        SetSchedule(kScheduleRoundEnd);
        return 1;
    }
    if (nWinner == m_state.nTrickLeader && !m_bFreeLead) {
        // A leader that won its own lead may play out freely when only it holds trump-class cards.
        bool bFree = true;
        for (int i = 0; i < kSeatCount && bFree; i++) {
            for (int j = 0; j < m_anSeatHandCount[i] && bFree; j++) {
                bool bTrump = IsTrumpClass(m_aSeatHand[i][j].nCard, m_state.nTrump, m_state.nLevel);
                bFree = i == nWinner ? bTrump : !bTrump;
            }
        }
        m_bFreeLead = bFree ? TRUE : FALSE;
    }
    ClearTricks();
    m_nTrickPosition = 0;
    m_state.nTrickLeader = nWinner;
    PromptTakeOut(nWinner);
    return 1;
}

void CQuonBoard::EnterRoundEnd()
{
    BoardStateBlock& s = m_state;
    const int nBottom = std::clamp<int>(s.nBottomCount, 0, kBottomSlots);
    SetActiveSeat(-1, 0);
    const int nPoints = SumCardPoints(s.anBottom, nBottom);
    for (int32_t& nCard : s.anBottomPoints)
        nCard = kCardNone;
    s.nBottomPointCount = AppendPointCards(s.anBottom, nBottom, s.anBottomPoints, 0, kShowSlots);
    // The bottom counts for the opposing side unless the banker's side took the last trick or the
    // bottom is dry; a bottom that does not count goes out with the multiplier 0.
    const bool bCounts = !m_bLastTrickBanker && s.nDryBottom == 0;
    s.nBottomCardPoints = nPoints;
    s.nBottomMultiplier = bCounts ? s.nBottomMultiplier : 0;
    s.nBottomScore = nPoints * s.nBottomMultiplier;
    s.nOpposingTotal += s.nBottomScore;
    m_bBottomOpen = TRUE;

    MsgRoundEnd info = {nBottom, nPoints, s.nBottomMultiplier, m_settings.m_nShowBottomCardTime, {}};
    std::copy(s.anBottom, s.anBottom + nBottom, info.anCards);
    GameMsgBuffer out;
    if (BuildRoundEnd(info, out))
        BroadcastAndSave(out);
    SetSchedule(kScheduleGameOver);
}
