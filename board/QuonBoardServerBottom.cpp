// The referee's bottom: the banker takes the bottom cards and lays as many back. A dry bottom (no
// card outside the trump class) is not taken: the banker only confirms it. A laid bottom of nothing
// but jokers and point cards is open to the whole table.
#include "QuonBoard.h"

#include <algorithm>

namespace {

bool IsSeat(int nSeat)
{
    return nSeat >= 0 && nSeat < kSeatCount;
}

constexpr int kDryBottomWait = 30;   // s the banker has to confirm a dry bottom

}  // namespace

// Announces the bottom in both stages: EnterBottom calls it with bit 1 when the banker is to act,
// OnServerMsgBottomCard with bit 2 once the banker is done. m_bBottomOpen decides who sees the
// card codes, so it must be settled before the call.
void CQuonBoard::SendBottomInfo(DWORD dwKind, int nWait)
{
    MsgBottomInfo info = {};
    info.nBanker = m_state.nBanker;
    info.dwKind = dwKind;
    info.nCount = std::clamp<int>(m_state.nBottomCount, 0, kBottomSlots);
    info.nWait = nWait;
    for (int i = 0; i < info.nCount; i++)
        info.anCards[i] = m_state.anBottom[i];
    GameMsgBuffer out;
    if (!BuildBottomInfo(info, out))
        return;
    // The history gets the unmasked message, even when the table is about to receive a masked one.
    SaveHistory(out.data());
    if (m_bBottomOpen) {
        SendToAll(out.data());
        return;
    }
    // The copy keeps nCount, so the other seats learn how many cards lie there but not which.
    MsgBottomInfo masked = info;
    for (int i = 0; i < masked.nCount; i++)
        masked.anCards[i] = kCardNone;
    GameMsgBuffer maskedOut;
    if (!BuildBottomInfo(masked, maskedOut))
        return;
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        bool bBanker = nSeat == m_state.nBanker;
        SendToPlayer((bBanker ? out : maskedOut).data(), nSeat);
        // Onlookers of the banker see the cards only if that seat's watch permit is set; those of
        // other seats get the masked copy.
        SendToOnlookers((bBanker && m_state.anWatchPermit[nSeat] != 0 ? out : maskedOut).data(), nSeat);
    }
}

void CQuonBoard::EnterBottom()
{
    ClearTricks();
    const int nBanker = m_state.nBanker;
    const int nBottom = std::clamp<int>(m_state.nBottomCount, 0, kBottomSlots);
    if (!IsSeat(nBanker)) {
        Log("CQuonBoard::EnterBottom,banker=%d", nBanker);
        return;
    }
    // One card outside the trump class is enough to clear this; a bottom of zero cards skips the
    // loop and counts as dry.
    bool bDry = true;
    for (int i = 0; i < nBottom; i++)
        bDry = bDry && IsTrumpClass(m_state.anBottom[i], m_state.nTrump, m_state.nLevel);
    m_state.nDryBottom = bDry ? 1 : 0;
    // The banker's hand now holds nBottom extra cards until OnServerMsgBottomCard removes the same
    // number.
    if (!bDry)
        AppendToSeatHand(nBanker, m_state.anBottom, nBottom);
    int nWait = bDry ? kDryBottomWait : m_settings.m_nBottomCardTime;
    SetActiveSeat(nBanker, nWait);
    SendBottomInfo(1 | (bDry ? kBottomKindDry : 0), nWait);
}

// Returns 1 when the bottom is accepted, 0 when refused, or MayAct's own result. All checks come
// before the first change, so a refused request leaves hand and bottom as they were.
int CQuonBoard::OnServerMsgBottomCard(const GameMsgView& msg)
{
    MsgBottomRequest req;
    if (!ParseBottomRequest(msg, req)) {
        // Parsing failed, so the count is read raw for the log, and only if the body holds three
        // 4-byte values.
        int nCount = msg.cbBody >= 12 ? reinterpret_cast<const int32_t*>(msg.pBody)[2] : -1;
        Log("CQuonBoard::OnServerMsgBottomCard,seat=%d,bottomcardcount=%d,length=%d", FirstBodyWord(msg), nCount,
            (int)msg.cbBody);
        return 0;
    }
    const int nSeat = req.nSeat;
    if (m_state.nSchedule == kScheduleBottom && nSeat != m_state.nBanker) {
        Log("CQuonBoard::OnServerMsgBottomCard,seat=%d,but banker=%d", nSeat, m_state.nBanker);
        return 0;
    }
    int nResult = 0;
    if (!MayAct("CQuonBoard::OnServerMsgBottomCard", nSeat, kScheduleBottom, kScheduleBottom, nResult))
        return nResult;
    const bool bDry = m_state.nDryBottom != 0;
    const int nBottom = std::clamp<int>(m_state.nBottomCount, 0, kBottomSlots);
    // A count of 0 or -1 passes as the confirmation; automatic play sends -1.
    if (bDry && req.nCount > 0) {
        Log("CQuonBoard::OnServerMsgBottomCard,seat=%d,bottomcardcount=%d,but dry", nSeat, req.nCount);
        return 0;
    }
    // With nBottom 4, a request for 3 is refused, while 4 or -1 goes on.
    if (!bDry && req.nCount != -1 && req.nCount != nBottom) {
        Log("CQuonBoard::OnServerMsgBottomCard,seat=%d,bottomcardcount=%d,but bottomcardcount=%d", nSeat, req.nCount,
            nBottom);
        return 0;
    }

    if (!bDry) {
        int anCards[kBottomSlots];
        if (req.nCount == -1) {
            // The server lays the lowest cards by variant 1, which keeps the point cards.
            if (ChooseSeatCards(nSeat, nBottom, 1, false, anCards) != nBottom) {
                Log("CQuonBoard::OnServerMsgBottomCard,seat=%d,handcount=%d", nSeat, m_anSeatHandCount[nSeat]);
                return 0;
            }
        } else {
            std::copy(req.anCards, req.anCards + nBottom, anCards);
            // The hand already includes the cards taken up, so the banker may lay the same ones
            // back.
            if (!SeatHolds(nSeat, anCards, nBottom)) {
                Log("CQuonBoard::OnServerMsgBottomCard,seat=%d,no such card!", nSeat);
                return 0;
            }
        }
        RemoveFromSeatHand(nSeat, anCards, nBottom);
        bool bOpen = true;
        // Runs over all slots so that those past nBottom are reset to kCardNone; only laid cards
        // count towards bOpen.
        for (int i = 0; i < kBottomSlots; i++) {
            m_state.anBottom[i] = i < nBottom ? anCards[i] : kCardNone;
            if (i < nBottom)
                bOpen = bOpen && (IsJoker(anCards[i]) || CardPoints(anCards[i]) > 0);
        }
        m_bBottomOpen = bOpen ? TRUE : FALSE;
    }
    SendBottomInfo(2 | (bDry ? kBottomKindDry : 0), 0);
    // The set-joker round reads anBottom and m_bBottomOpen, so the phase changes only after both
    // are final.
    SetSchedule(kScheduleSetJoker);
    return 1;
}
