// Automatic play: the server acts for a seat whose player is offline, in trusteeship or marked
// absent. Each action is the request the player could have sent, fed through the normal handler.
#include "QuonBoard.h"

namespace {

bool IsSeat(int nSeat)
{
    return nSeat >= 0 && nSeat < kSeatCount;
}

// Phases in which any seat may act.
bool IsOpenPhase(int nSchedule)
{
    return nSchedule <= kScheduleShow || nSchedule == kScheduleRoundEnd;
}

}  // namespace

void CQuonBoard::MarkAutoPlay(int nSeat)
{
    int nAbsent = 0;
    DWORD dwAbsent = 0;
    for (int i = 0; i < kSeatCount; i++) {
        if (IsSeatAbsent(i)) {
            nAbsent++;
            dwAbsent |= 1u << i;
        }
    }
    // With every seat absent nobody is left to play against: the server plays for nobody.
    if (nAbsent == 0 || nAbsent == kSeatCount)
        return;
    if (IsSeat(nSeat))
        m_dwAutoPending |= dwAbsent & (1u << nSeat);
    else if (nSeat == -1 && IsOpenPhase(m_state.nSchedule))
        m_dwAutoPending |= dwAbsent;
}

void CQuonBoard::OnServerSeatAbsent(int nSeat)
{
    if (IsSeatToActNow(nSeat))
        MarkAutoPlay(nSeat);
}

bool CQuonBoard::IsSeatToActNow(int nSeat) const
{
    if (!IsSeat(nSeat) || m_state.nSchedule == kScheduleGameOver)
        return false;
    return IsOpenPhase(m_state.nSchedule) || nSeat == m_state.nActiveSeat;
}

void CQuonBoard::RunPendingAutoPlay()
{
    if (m_bInAutoPlay)
        return;
    m_bInAutoPlay = TRUE;
    // Each pass plays for one seat; what that play makes active is marked and played in turn.
    while (m_dwAutoPending != 0) {
        int nSeat = 0;
        while (!(m_dwAutoPending & (1u << nSeat)))
            nSeat++;
        m_dwAutoPending &= ~(1u << nSeat);
        if (IsSeatAbsent(nSeat) && IsSeatToActNow(nSeat))
            AutoPlay(nSeat);
    }
    m_bInAutoPlay = FALSE;
}

int CQuonBoard::FeedAsSeat(int nSeat, const GameMsgBuffer& msg)
{
    GameMsgView view;
    if (!ReadGameMsgView(msg.data(), view))
        return 0;
    const BoardPlayerInfo& seat = m_state.aSeat[nSeat];
    DWORD dwUserID = m_dwSenderUserID;
    BYTE byIdentify = m_bySenderIdentify;
    int nSender = m_nSenderSeat;
    m_dwSenderUserID = seat.dwUserID;
    m_bySenderIdentify = seat.byIdentify;
    m_nSenderSeat = nSeat;
    int nResult = OnMessage(view);
    m_dwSenderUserID = dwUserID;
    m_bySenderIdentify = byIdentify;
    m_nSenderSeat = nSender;
    return nResult;
}

void CQuonBoard::AutoPlay(int nSeat)
{
    GameMsgBuffer msg;
    bool bBuilt = false;
    switch (m_state.nSchedule) {
    case kScheduleReset: {
        // While the match goes on the seat gets ready; when it is over only a seat whose side pays
        // enough, with both neighbours present, plays on.
        bool bPlayOn = m_state.nMatchOver == 0;
        if (!bPlayOn) {
            bool bPaySide = IsSeat(m_state.nPayPlayer) && nSeat % 2 == m_state.nPayPlayer % 2;
            bPlayOn = m_state.nOption4 >= 1 && m_state.nPayCardCount >= m_state.nOption4 && bPaySide &&
                      IsSeatPresent((nSeat + 1) % kSeatCount) && IsSeatPresent((nSeat + 3) % kSeatCount);
        }
        SendContinueWord(bPlayOn ? 1 : 0);
        if (!bPlayOn) {
            ReportPlayerState(nSeat, 0);
            return;
        }
        bBuilt = BuildSeatValueRequest(MSG_C_READY, {nSeat, m_state.anWatchPermit[nSeat]}, msg);
        break;
    }
    case kScheduleDeal:
        bBuilt = BuildSeatValueRequest(MSG_C_DEAL_ACK, {nSeat, -1}, msg);
        break;
    case kScheduleShow:
        bBuilt = BuildShowRequest({nSeat, -1, m_state.nShowCount, m_state.nShowSuit, m_state.nTrump}, msg);
        break;
    case kSchedulePick:
        bBuilt = BuildSeatValueRequest(MSG_C_PICK, {nSeat, -1}, msg);
        break;
    case kSchedulePay:
    case kSchedulePayBack:
        bBuilt = BuildPayRequest({nSeat, -1, {}}, msg);
        break;
    case kScheduleBottom:
        bBuilt = BuildBottomRequest({nSeat, -1, {}}, msg);
        break;
    case kScheduleSetJoker:
        if (m_state.nSetJokerKind != 1 && m_state.nSetJokerKind != 2) {
            Log("AutoPlay,QV_SCHEDULE_SET_JOKER");
            return;
        }
        // Kind 1: nothing to set; kind 2: decline the decision.
        bBuilt = BuildSetJokerRequest(
            {nSeat, m_state.nSetJokerKind == 1 ? kSetJokerNone : kSetJokerDecline, 0, {}, {}}, msg);
        break;
    case kScheduleTakeOut:
        bBuilt = BuildTakeOutRequest({nSeat, m_nTrickPosition, -1, {}}, msg);
        break;
    default:
        return;
    }
    if (!bBuilt || FeedAsSeat(nSeat, msg) == 0)
        Log("AutoPlay,seat=%d,schedule=%d,refused", nSeat, m_state.nSchedule);
}
