// The client board: the host's commands (each becomes one request to the server through callback
// 8, after the checks that keep a request the server would refuse from being sent) and queries,
// and the registration of the client side with CQuonBoard.
#include "QuonBoard.h"

#include <string.h>

#include <iterator>

namespace {

// Commands and queries of the client host.
enum ClientEvent : int
{
    // A code takes effect through its row in the command table of RegisterClientSide; one without
    // a row there is answered as not handled (0). The comments name just the parameters that a
    // handler reads.
    kEventGetHand = 10003,      // p2 int* count out, p3 CardRecord[64] out
    kEventDealAck = 10010,      // p2 cards received (-1: the whole deal)
    kEventShow = 10011,         // p1 suit shown (0-3, 52, 53) or -1 to pass, p2 count
    kEventPick = 10012,         // p2 index
    kEventMayPay = 10013,       // p1 card, p2 count, p3 hand records
    kEventPay = 10014,          // p2 count (-1: the server chooses), p3 cards
    kEventBottom = 10015,       // p2 count (-1: the server chooses), p3 cards
    kEventSetJoker = 10016,     // p1 bottom cards, p2 count (-1 server chooses, -2 decline, 0 none), p3 hand cards
    kEventCheckPlay = 10017,    // p1 int* reason out, p2 count, p3 cards
    kEventTakeOut = 10018,      // p2 count (-1: the server chooses), p3 cards
    kEventReady = 10020,        // p2 value (watch permit)
    kEventTrustee = 10021,      // p2 on / off
    kEventWatch = 10022,        // p2 watch permit
    kEventScoreFlags = 10023,   // p1 1 score mode or 2 level cap, p2 on / off
    kEventLastGameOver = 10024, // the server's last game over; none on a client
};

// Every seat from the state or the base class passes through here before it indexes a per-seat
// array or goes into a request, since -1 is a normal value for "no seat" or "any seat".
bool IsSeat(int nSeat)
{
    return nSeat >= 0 && nSeat < kSeatCount;
}

}  // namespace

// ---- Shared by the commands ---------------------------------------------------------------------

int CQuonBoard::ClientOwnSeat(const char* pszFunction)
{
    if (IsSeat(m_nOwnSeat))
        return m_nOwnSeat;
    Log("%s,no own seat (%d)", pszFunction, m_nOwnSeat);
    return -1;
}

// The phase range is inclusive, so a command of a single phase passes the same constant twice. An
// active seat of -1 (any) does not count as the own turn, because the own seat has to be a valid
// index first.
bool CQuonBoard::ClientIsOwnTurn(const char* pszFunction, int nFirstPhase, int nLastPhase)
{
    if (IsSeat(m_nOwnSeat) && m_state.nSchedule >= nFirstPhase && m_state.nSchedule <= nLastPhase &&
        m_state.nActiveSeat == m_nOwnSeat)
        return true;
    Log("%s,schedule=%d,activeplayer=%d,seat=%d", pszFunction, m_state.nSchedule, m_state.nActiveSeat, m_nOwnSeat);
    return false;
}

// The capacity must be the size of the card array in the caller's request: this bound is what
// keeps the caller's memcpy inside it. The count is checked before ClientHandHolds so that the
// hand test never reads from a null or overlong list.
bool CQuonBoard::ClientCardsValid(const char* pszFunction, int nCount, const int* pCards, int nCapacity)
{
    // Accepted without a look at pCards, which may be null here. Callers therefore copy cards only
    // when the count is above 0.
    if (nCount == -1)
        return true;
    if (nCount < 0 || nCount > nCapacity || (nCount > 0 && pCards == nullptr)) {
        Log("%s,count=%d", pszFunction, nCount);
        return false;
    }
    // A count of 0 also gets here, possibly with a null pointer; commands that need at least one
    // card refuse 0 themselves.
    if (!ClientHandHolds(pCards, nCount)) {
        Log("%s,no such card!", pszFunction);
        return false;
    }
    return true;
}

// Callers build the message inside the argument list. That works in any evaluation order because
// msg is a reference: its bytes are read only in the body, after the build has finished.
// kEventHandled means the request was handed over, not that the server accepted it; its answer
// arrives later as a server message.
INT_PTR CQuonBoard::ClientSend(bool bBuilt, const GameMsgBuffer& msg, const char* pszFunction)
{
    if (!bBuilt) {
        Log("%s,message not built", pszFunction);
        return kEventFailed;
    }
    SendToServer(msg.data());
    return kEventHandled;
}

// Common path of the deal acknowledgement, pick, ready and watch commands. The value is narrowed
// to 32 bits and not checked here, so a limit on it belongs in the calling command.
INT_PTR CQuonBoard::ClientSendSeatValue(DWORD dwCode, INT_PTR nValue, const char* pszFunction)
{
    int nSeat = ClientOwnSeat(pszFunction);
    if (nSeat < 0)
        return kEventFailed;
    GameMsgBuffer msg;
    MsgSeatValue req = {nSeat, static_cast<int32_t>(nValue)};
    return ClientSend(BuildSeatValueRequest(dwCode, req, msg), msg, pszFunction);
}

// ---- Queries ------------------------------------------------------------------------------------

INT_PTR CQuonBoard::OnClientEventGetHand(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    auto* pCount = reinterpret_cast<int32_t*>(p2);
    auto* pRecords = reinterpret_cast<CardRecord*>(p3);
    if (pCount == nullptr || pRecords == nullptr) {
        Log("CQuonBoard::OnClientEventGetHand,count=0x%p,records=0x%p", (void*)pCount, (void*)pRecords);
        return kEventFailed;
    }
    // The whole array is copied whatever the count is, so the host's buffer needs room for
    // kHandSlots records even for an empty hand. Only the first *pCount of them belong to the
    // hand.
    memcpy(pRecords, m_aOwnHand, sizeof(m_aOwnHand));
    *pCount = m_nOwnHandCount;
    return kEventHandled;
}

// Judges the records the host passes in, not the own hand, so the host can mark cards it has
// already chosen and ask again. kEventFailed means either "may not go" or bad arguments; only bad
// arguments are logged.
INT_PTR CQuonBoard::OnClientEventMayPay(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    // A card may go when no other unmarked card of the hand ranks above it (variant-2 order).
    int nCard = static_cast<int>(p1);
    int nCount = static_cast<int>(p2);
    const auto* pHand = reinterpret_cast<const CardRecord*>(p3);
    if (pHand == nullptr || nCount < 0 || nCount > kHandSlots || !IsCardCode(nCard)) {
        Log("CQuonBoard::OnClientEventMayPay,card=%d,count=%d", nCard, nCount);
        return kEventFailed;
    }
    int nWeight = OrderWeight(nCard, 2, m_state.nTrump, m_state.nLevel);
    // Only a strictly higher weight blocks the card: with a weight of 40, another card of 40 lets
    // it go and one of 41 does not. Marked records (nFlag not 0) are passed over, so once the
    // higher card is marked the next one becomes payable.
    for (int i = 0; i < nCount; i++) {
        if (pHand[i].nFlag == 0 && pHand[i].nCard != nCard &&
            OrderWeight(pHand[i].nCard, 2, m_state.nTrump, m_state.nLevel) > nWeight)
            return kEventFailed;
    }
    return kEventHandled;
}

// Tests a play without sending or changing anything. The reason is written whenever both pointers
// are usable; a null pointer returns kEventFailed with the reason left untouched, so a host cannot
// tell the two failures apart by the result alone.
INT_PTR CQuonBoard::OnClientEventCheckPlay(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    auto* pReason = reinterpret_cast<int32_t*>(p1);
    int nCount = static_cast<int>(p2);
    const auto* pCards = reinterpret_cast<const int*>(p3);
    if (pReason == nullptr || (nCount > 0 && pCards == nullptr)) {
        Log("CQuonBoard::OnClientEventCheckPlay,reason=0x%p,cards=0x%p", (void*)pReason, (void*)pCards);
        return kEventFailed;
    }
    int nLeader = m_state.nTrickLeader;
    // The own play counts as a lead when no leader is known, when the own seat leads, or when the
    // leader's slot is still empty. IsSeat comes first because the last test indexes by the
    // leader.
    bool bLead = !IsSeat(nLeader) || nLeader == m_nOwnSeat || m_state.anTrickCount[nLeader] <= 0;
    int nReason = kTakeOutValid;
    if (bLead) {
        // The count is bounded before the rules see the cards, so 0, a negative count or more than
        // kTrickSlots becomes kTakeOutBadLead without a call.
        nReason = nCount >= 1 && nCount <= kTrickSlots ? IsValidFirstTakeOut(pCards, nCount, m_bFreeLead != FALSE)
                                                       : static_cast<int>(kTakeOutBadLead);
        if (nReason != kTakeOutValid)
            Log("无效的首家出牌！");
    } else if (nCount != m_state.anTrickCount[nLeader]) {
        // A follower must match the leader's count: three cards on a lead of two end here. As the
        // leader's count is above 0 in this branch, an empty or negative play also ends here and
        // never reaches the later-play check.
        nReason = kTakeOutCountDiffers;
        Log("错误的出牌张数，首家:%d，出牌:%d，自己:%d", m_state.anTrickCount[nLeader], nCount, m_state.nHandCount);
    } else {
        nReason = IsValidLaterTakeOut(pCards, nCount, m_state.anTrick[nLeader], m_state.anTrickCount[nLeader],
                                      m_state.anHand, m_state.nHandCount);
        if (nReason != kTakeOutValid)
            Log("无效的后续出牌%d！", nReason);
    }
    *pReason = nReason;
    return nReason == kTakeOutValid ? kEventHandled : kEventFailed;
}

// p1 is itself the bit to change, so only 1 and 2 are accepted and a combined 3 is refused.
// Starting from 1, (2, on) gives 3 and then (1, off) leaves 2. The flags stay on the client; no
// request is sent.
INT_PTR CQuonBoard::OnClientEventScoreFlags(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    if (p1 != 1 && p1 != 2) {
        Log("CQuonBoard::OnClientEventScoreFlags,flag=%d", (int)p1);
        return kEventFailed;
    }
    if (p2 != 0)
        m_dwScoreFlags |= static_cast<DWORD>(p1);
    else
        m_dwScoreFlags &= ~static_cast<DWORD>(p1);
    return kEventHandled;
}

INT_PTR CQuonBoard::OnClientEventLastGameOver(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    // The command still has a route, so the host gets a failure instead of the "not handled" of an
    // unknown code.
    return kEventFailed;   // only the server keeps the last game over
}

// ---- Requests -----------------------------------------------------------------------------------

INT_PTR CQuonBoard::OnClientEventDealAck(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    return ClientSendSeatValue(MSG_C_DEAL_ACK, p2, "CQuonBoard::OnClientEventDealAck");
}

// Showing is not tied to the active seat: a seated player may do it throughout the deal and show
// phases. The number of matching cards is counted from the own hand, not taken from the host, and
// the second word of the request is -1 for a pass and p2 for a show.
INT_PTR CQuonBoard::OnClientEventShow(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    const char* pszFunction = "CQuonBoard::OnClientEventShow";
    int nSeat = ClientOwnSeat(pszFunction);
    if (nSeat < 0)
        return kEventFailed;
    if (m_state.nSchedule != kScheduleDeal && m_state.nSchedule != kScheduleShow) {
        Log("%s,schedule=%d", pszFunction, m_state.nSchedule);
        return kEventFailed;
    }
    // A pass repeats the last show and the trump.
    MsgShowRequest req = {nSeat, -1, m_state.nShowCount, m_state.nShowSuit, m_state.nTrump};
    int nSuit = static_cast<int>(p1);
    if (nSuit != -1) {
        bool bJoker = nSuit == kSmallJoker || nSuit == kBigJoker;
        if (!bJoker && (nSuit < 0 || nSuit >= kSuits)) {
            Log("%s,showcolor=%d", pszFunction, nSuit);
            return kEventFailed;
        }
        // A suit is shown with its cards of the current level: suit 2 at level 5 counts the cards
        // of suit 2 with face 5. A joker has no level, so its code serves as both suit and face.
        int nMatching = CountFace(m_state.anHand, m_state.nHandCount, nSuit, bJoker ? nSuit : m_state.nLevel);
        // Asking for the small joker without holding one falls back to the big joker. nSuit
        // changes with it, so the log line, the three-joker test and the request below all speak
        // of the big joker.
        if (nSuit == kSmallJoker && nMatching == 0) {
            nSuit = kBigJoker;
            nMatching = CountFace(m_state.anHand, m_state.nHandCount, kBigJoker, kBigJoker);
        }
        if (nMatching < 1) {
            Log("%s,showcolor=%d,level=%d,no card", pszFunction, nSuit, m_state.nLevel);
            return kEventFailed;
        }
        int nChosen = -1;
        // The count is of one kind of joker, so two small and one big do not open the choice. In
        // the other cases the chosen suit stays -1.
        if (bJoker && nMatching >= 3) {
            // Three jokers: the player names the trump suit, or cancels.
            int32_t nAnswer = -1;
            // The answer is read as soon as the callback returns, so the host has to ask its
            // player synchronously and must not keep the pointer to this local. An answer left at
            // -1 counts as cancelled.
            NotifyClientCallback(QVBN_CHOOSE_SUIT, nSeat, &nAnswer, 0);
            // Cancelling is no error: nothing is logged or sent, and kEventNotHandled lets the
            // host tell it from a refused show.
            if (nAnswer < 0)
                return kEventNotHandled;
            if (nAnswer >= kSuits) {
                Log("%s,maincolor=%d", pszFunction, (int)nAnswer);
                return kEventFailed;
            }
            nChosen = nAnswer;
        }
        req = {nSeat, static_cast<int32_t>(p2), nMatching, nSuit, nChosen};
    }
    GameMsgBuffer msg;
    return ClientSend(BuildShowRequest(req, msg), msg, pszFunction);
}

INT_PTR CQuonBoard::OnClientEventPick(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    const char* pszFunction = "CQuonBoard::OnClientEventPick";
    if (!ClientIsOwnTurn(pszFunction, kSchedulePick, kSchedulePick))
        return kEventFailed;
    return ClientSendSeatValue(MSG_C_PICK, p2, pszFunction);
}

// One command serves both the pay and the pay-back phase; the request carries no kind.
INT_PTR CQuonBoard::OnClientEventPay(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    const char* pszFunction = "CQuonBoard::OnClientEventPay";
    int nCount = static_cast<int>(p2);
    const auto* pCards = reinterpret_cast<const int*>(p3);
    if (!ClientIsOwnTurn(pszFunction, kSchedulePay, kSchedulePayBack) ||
        !ClientCardsValid(pszFunction, nCount, pCards, kTrickSlots))
        return kEventFailed;
    MsgPayRequest req = {m_nOwnSeat, nCount, {}};
    // The test is needed for -1 as well as for a null pointer: multiplied by a size, -1 would turn
    // into an enormous unsigned length. The slots not copied stay 0 from the initialiser.
    if (nCount > 0)
        memcpy(req.anCards, pCards, sizeof(int32_t) * nCount);
    GameMsgBuffer msg;
    return ClientSend(BuildPayRequest(req, msg), msg, pszFunction);
}

INT_PTR CQuonBoard::OnClientEventBottom(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    const char* pszFunction = "CQuonBoard::OnClientEventBottom";
    int nCount = static_cast<int>(p2);
    const auto* pCards = reinterpret_cast<const int*>(p3);
    // The right to lay the bottom goes by the banker, not by the active seat, which is why
    // ClientIsOwnTurn is not used here.
    if (!IsSeat(m_nOwnSeat) || m_state.nSchedule != kScheduleBottom || m_state.nBanker != m_nOwnSeat) {
        Log("%s,schedule=%d,banker=%d,seat=%d", pszFunction, m_state.nSchedule, m_state.nBanker, m_nOwnSeat);
        return kEventFailed;
    }
    if (!ClientCardsValid(pszFunction, nCount, pCards, kBottomSlots))
        return kEventFailed;
    MsgBottomRequest req = {m_nOwnSeat, nCount, {}};
    if (nCount > 0)
        memcpy(req.anCards, pCards, sizeof(int32_t) * nCount);
    GameMsgBuffer msg;
    return ClientSend(BuildBottomRequest(req, msg), msg, pszFunction);
}

INT_PTR CQuonBoard::OnClientEventSetJoker(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    const char* pszFunction = "CQuonBoard::OnClientEventSetJoker";
    int nCount = static_cast<int>(p2);
    const auto* pBottomCards = reinterpret_cast<const int*>(p1);
    const auto* pHandCards = reinterpret_cast<const int*>(p3);
    if (!ClientIsOwnTurn(pszFunction, kScheduleSetJoker, kScheduleSetJoker))
        return kEventFailed;
    // 0: no joker to set; -2: decline; -1: the server chooses; n: n jokers of the hand for n bottom cards.
    MsgSetJokerRequest req = {m_nOwnSeat, kSetJokerSet, nCount, {}, {}};
    // 0 and -2 differ only in the kind sent; the count goes out as 0 for both. A count of -1 skips
    // both branches and leaves as kSetJokerSet with -1 and zeroed card slots.
    if (nCount == 0 || nCount == -2) {
        req.nKind = nCount == 0 ? kSetJokerNone : kSetJokerDecline;
        req.nCount = 0;
    } else if (nCount != -1) {
        // Other negative counts, such as -3, are refused here. The one count bounds both copies
        // below, as the two lists have equal length. Only the jokers are looked up in the own
        // hand, since the bottom cards are not part of it.
        if (!ClientCardsValid(pszFunction, nCount, pHandCards, kBottomSlots))
            return kEventFailed;
        if (pBottomCards == nullptr) {
            Log("%s,count=%d,no bottom cards", pszFunction, nCount);
            return kEventFailed;
        }
        memcpy(req.anHandCards, pHandCards, sizeof(int32_t) * nCount);
        memcpy(req.anBottomCards, pBottomCards, sizeof(int32_t) * nCount);
    }
    GameMsgBuffer msg;
    return ClientSend(BuildSetJokerRequest(req, msg), msg, pszFunction);
}

INT_PTR CQuonBoard::OnClientEventTakeOut(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    const char* pszFunction = "CQuonBoard::OnClientEventTakeOut";
    int nCount = static_cast<int>(p2);
    const auto* pCards = reinterpret_cast<const int*>(p3);
    if (!ClientIsOwnTurn(pszFunction, kScheduleTakeOut, kScheduleTakeOut))
        return kEventFailed;
    // Refused here because ClientCardsValid lets 0 pass, while a play needs at least one card or
    // -1.
    if (nCount == 0) {
        Log("%s,count=%d", pszFunction, nCount);
        return kEventFailed;
    }
    if (!ClientCardsValid(pszFunction, nCount, pCards, kTrickSlots))
        return kEventFailed;
    // The trick position goes along with the cards. Whether they are a legal play is not tested
    // here; a host that wants to know beforehand asks with kEventCheckPlay.
    MsgTakeOutRequest req = {m_nOwnSeat, m_nTrickPosition, nCount, {}};
    if (nCount > 0)
        memcpy(req.anCards, pCards, sizeof(int32_t) * nCount);
    GameMsgBuffer msg;
    return ClientSend(BuildTakeOutRequest(req, msg), msg, pszFunction);
}

INT_PTR CQuonBoard::OnClientEventReady(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    return ClientSendSeatValue(MSG_C_READY, p2, "CQuonBoard::OnClientEventReady");
}

INT_PTR CQuonBoard::OnClientEventTrustee(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    const char* pszFunction = "CQuonBoard::OnClientEventTrustee";
    // This request identifies the player by name, not by seat, so it needs no own seat. Any
    // nonzero p2 is sent as 1.
    MsgTrusteeRequest req = {p2 != 0 ? 1 : 0, {}};
    // Copies the whole fixed-size field, terminator and padding included, so both buffers must
    // hold at least kPlayerNameSize bytes.
    memcpy(req.szName, m_szOwnName, kPlayerNameSize);
    GameMsgBuffer msg;
    return ClientSend(BuildTrusteeRequest(req, msg), msg, pszFunction);
}

INT_PTR CQuonBoard::OnClientEventWatch(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    return ClientSendSeatValue(MSG_C_WATCH, p2, "CQuonBoard::OnClientEventWatch");
}

// ---- Registration -------------------------------------------------------------------------------

BOOL CQuonBoard::RegisterClientSide()
{
    // Static because RegisterSide needs the tables to outlive this call. A server message without
    // a row here is ignored by the client.
    static const MessageRoute s_aRoutes[] = {
        {MSG_S_CONTINUE, &CQuonBoard::OnClientMsgContinue},
        {MSG_S_WATCH, &CQuonBoard::OnClientMsgWatch},
        {MSG_S_READY, &CQuonBoard::OnClientMsgReady},
        {MSG_S_GAME_OVER, &CQuonBoard::OnClientMsgGameOver},
        {MSG_S_DEAL, &CQuonBoard::OnClientMsgDeal},
        {MSG_S_SHOW, &CQuonBoard::OnClientMsgShow},
        {MSG_S_PICK, &CQuonBoard::OnClientMsgPick},
        {MSG_S_PAY_INFO, &CQuonBoard::OnClientMsgPayInfo},
        {MSG_S_PAY, &CQuonBoard::OnClientMsgPay},
        {MSG_S_BOTTOM, &CQuonBoard::OnClientMsgBottom},
        {MSG_S_SET_JOKER, &CQuonBoard::OnClientMsgSetJoker},
        {MSG_S_TAKE_OUT, &CQuonBoard::OnClientMsgTakeOut},
        {MSG_S_ROUND_END, &CQuonBoard::OnClientMsgRoundEnd},
    };
    static const CommandRoute s_aCommands[] = {
        {kEventGetHand, &CQuonBoard::OnClientEventGetHand},
        {kEventDealAck, &CQuonBoard::OnClientEventDealAck},
        {kEventShow, &CQuonBoard::OnClientEventShow},
        {kEventPick, &CQuonBoard::OnClientEventPick},
        {kEventMayPay, &CQuonBoard::OnClientEventMayPay},
        {kEventPay, &CQuonBoard::OnClientEventPay},
        {kEventBottom, &CQuonBoard::OnClientEventBottom},
        {kEventSetJoker, &CQuonBoard::OnClientEventSetJoker},
        {kEventCheckPlay, &CQuonBoard::OnClientEventCheckPlay},
        {kEventTakeOut, &CQuonBoard::OnClientEventTakeOut},
        {kEventReady, &CQuonBoard::OnClientEventReady},
        {kEventTrustee, &CQuonBoard::OnClientEventTrustee},
        {kEventWatch, &CQuonBoard::OnClientEventWatch},
        {kEventScoreFlags, &CQuonBoard::OnClientEventScoreFlags},
        {kEventLastGameOver, &CQuonBoard::OnClientEventLastGameOver},
    };
    // The last entry is null because the seat-absent hook is for the server only.
    Side side = {s_aRoutes, std::size(s_aRoutes), s_aCommands, std::size(s_aCommands), &CQuonBoard::OnClientReset,
                 nullptr};
    return RegisterSide(kBoardModeClient, side);
}

namespace {

// The variable exists for its initialiser, which registers the routes at load time, before a board
// can be set up in client mode. The order against static objects of other source files is not
// defined, so registration must not depend on them.
[[maybe_unused]] const BOOL s_bClientSideRegistered = CQuonBoard::RegisterClientSide();

}  // namespace
