// CQuonBoard: set-up, dispatch of events and messages, seats and trustee bookkeeping, and the play
// checks shared by both sides. Export and import are in BoardExport.cpp.
#include "QuonBoard.h"

#include <string.h>

namespace {

// The registered sides, one per mode. Function-local so that registration from other files'
// static initialisers finds it constructed.
CQuonBoard::Side* SideSlot(int nMode)
{
    // Both mode values index this two-entry array, so they must be 0 and 1. An entry nobody has
    // registered is still returned, with its tables and hooks empty, which is why callers test
    // those as well as the pointer.
    static CQuonBoard::Side s_aSides[2] = {};
    if (nMode != kBoardModeServer && nMode != kBoardModeClient)
        return nullptr;
    return &s_aSides[nMode];
}

bool IsServerRequest(DWORD dwCode)
{
    // MSG_C_TRUSTEE is left out, so OnMessage does not pass it to the side's table; it is handled
    // only if the base class takes it.
    switch (dwCode) {
    case MSG_C_WATCH:
    case MSG_C_READY:
    case MSG_C_GAME_OVER_ACK:
    case MSG_C_DEAL_ACK:
    case MSG_C_SHOW:
    case MSG_C_PICK:
    case MSG_C_PAY:
    case MSG_C_BOTTOM:
    case MSG_C_SET_JOKER:
    case MSG_C_TAKE_OUT:
        return true;
    default:
        return false;
    }
}

bool IsClientGameMessage(DWORD dwCode)
{
    // The two ranges hold exactly the server's game codes: 0x8002F002 to 0x8002F005 and 0x8002F00A
    // to 0x8002F012. The gap between them, 0x8002F006 to 0x8002F009, is refused, and the room and
    // board codes fall outside both.
    return (dwCode >= MSG_S_CONTINUE && dwCode <= MSG_S_GAME_OVER) ||
           (dwCode >= MSG_S_DEAL && dwCode <= MSG_S_ROUND_END);
}

bool IsSeat(int nSeat)
{
    return nSeat >= 0 && nSeat < kSeatCount;
}

}  // namespace

// ---- Sides --------------------------------------------------------------------------------------

BOOL CQuonBoard::RegisterSide(int nMode, const Side& side)
{
    Side* pSlot = SideSlot(nMode);
    if (pSlot == nullptr)
        return FALSE;
    *pSlot = side;
    return TRUE;
}

const CQuonBoard::Side* CQuonBoard::GetSide(int nMode)
{
    return SideSlot(nMode);
}

// ---- Life cycle ---------------------------------------------------------------------------------

CQuonBoard::CQuonBoard()
{
    ResetStateBlock(m_state);
    for (auto& hand : m_aSeatHand) {
        for (CardRecord& rec : hand)
            MakeCardRecord(kCardNone, rec);
    }
    for (CardRecord& rec : m_aOwnHand)
        MakeCardRecord(kCardNone, rec);
}

CQuonBoard::~CQuonBoard() = default;

int CQuonBoard::Init(int nMode, PFNQVBOARDCALLBACK pfnCallback, INT_PTR lpParam, const BoardEnvBlock* pEnv)
{
    if (nMode != kBoardModeServer && nMode != kBoardModeClient)
        return 0;
    // The base class must be set up first: ResetGame picks the side by m_nMode and looks up the
    // player of each seat.
    if (!CBoardClient::Init(nMode, pfnCallback, lpParam, pEnv)) {
        Log("call CBoardClient::OnInitialUpdate() failed!");
        return 0;
    }
    ResetGame();
    return 1;
}

void CQuonBoard::ResetGame()
{
    ResetStateBlock(m_state);
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        for (CardRecord& rec : m_aSeatHand[nSeat])
            MakeCardRecord(kCardNone, rec);
        m_anSeatHandCount[nSeat] = 0;
    }
    for (CardRecord& rec : m_aOwnHand)
        MakeCardRecord(kCardNone, rec);
    m_nOwnHandCount = 0;
    m_bBottomOpen = FALSE;
    m_dwBottomShown = 0;
    m_bFreeLead = FALSE;
    m_nTrickPosition = 0;
    m_bTrickClosed = FALSE;
    m_nRefusedAfterClose = 0;
    // The seat records live in the state block, so they are filled again after its reset. Flags
    // set only in the seat copy are lost here, because OnSeatChanged takes the whole record from
    // the player lookup.
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++)
        OnSeatChanged(nSeat);

    // The side's hook runs last, so it starts from cleared hands and trick fields and from current
    // seat records.
    const Side* pSide = GetSide(m_nMode);
    if (pSide != nullptr && pSide->pfnOnReset != nullptr)
        (this->*pSide->pfnOnReset)();
}

// ---- Events -------------------------------------------------------------------------------------

INT_PTR CQuonBoard::OnEvent(int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    m_nEventDepth++;
    INT_PTR nResult = DispatchEvent(nCode, p1, p2, p3);
    // The count drops before the test. An event raised from a callback takes it from 1 to 2 and
    // back to 1, so only the return of the outer event brings it to 0.
    m_nEventDepth--;
    // The server plays for the absent seats that this event made the ones to act, once the host's
    // outermost event is done (a query from inside a callback plays for nobody).
    if (IsServer() && m_nEventDepth == 0)
        RunPendingAutoPlay();
    return nResult;
}

INT_PTR CQuonBoard::DispatchEvent(int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    // The base class has first claim on an event: any result other than kEventNotHandled is final,
    // and neither the switch nor the side's table then sees the code.
    INT_PTR nResult = CBoardClient::OnEvent(nCode, p1, p2, p3);
    if (nResult != kEventNotHandled)
        return nResult;

    switch (nCode) {
    case QVBE_CARD_RECORD:
        return OnEventCardRecord(p1, p2, p3);
    case QVBE_CARD_WEIGHT:
        return OnEventCardWeight(p1, p2, p3);
    case QVBE_FULL_RESET:
        ResetGame();
        return kEventHandled;
    case QVBE_TRICK_PAUSE:
        // On the server this returns at once, so a command entry for this code in the server's
        // table would not be reached.
        if (!IsClient())
            return kEventNotHandled;
        SetTrickPause(reinterpret_cast<PFNTRICKPAUSE>(p3));
        return kEventHandled;
    default:
        break;
    }

    const Side* pSide = GetSide(m_nMode);
    if (pSide == nullptr || pSide->pCommands == nullptr)
        return kEventNotHandled;
    // The first entry with this code and a handler wins; an entry without a handler is passed over
    // and the search goes on.
    for (size_t i = 0; i < pSide->nCommands; i++) {
        if (pSide->pCommands[i].nEvent == nCode && pSide->pCommands[i].pfnHandler != nullptr)
            return (this->*pSide->pCommands[i].pfnHandler)(p1, p2, p3);
    }
    return kEventNotHandled;
}

INT_PTR CQuonBoard::OnEventCardRecord(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    auto* pRecord = reinterpret_cast<CardRecord*>(p3);
    if (pRecord == nullptr) {
        Log("CQuonBoard::OnEvent(%d),no record", (int)QVBE_CARD_RECORD);
        return kEventFailed;
    }
    // p1 gives the direction. Zero turns the card id in p2 into the record at p3; anything else
    // turns the record's suit and rank into an id, written through p2 as a pointer.
    if (p1 == 0) {
        MakeCardRecord(static_cast<int>(p2), *pRecord);
        return kEventHandled;
    }
    auto* pCode = reinterpret_cast<int32_t*>(p2);
    if (pCode == nullptr) {
        Log("CQuonBoard::OnEvent(%d),no code", (int)QVBE_CARD_RECORD);
        return kEventFailed;
    }
    *pCode = CardIdFromSuitRank(pRecord->nSuit, pRecord->nRank);
    return kEventHandled;
}

INT_PTR CQuonBoard::OnEventCardWeight(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    auto* pRecord = reinterpret_cast<CardRecord*>(p3);
    if (pRecord == nullptr)
        return kEventFailed;
    // p2 packs the trump in the high 16 bits and the level in the low 16. For trump 2 and level 10
    // it is 0x0002000A; for no trump it is 0xFFFF000A, where the signed shift gives -1 and the
    // mask still gives 10.
    int32_t nPacked = static_cast<int32_t>(p2);
    int nTrump = nPacked >> 16;   // -1 (no trump) stays -1
    int nLevel = nPacked & 0xFFFF;
    int nWeight = OrderWeight(pRecord->nCard, static_cast<int>(p1), nTrump, nLevel);
    // A negative weight means failure, and the record keeps the weight it had.
    if (nWeight < 0)
        return kEventFailed;
    pRecord->nWeight = nWeight;
    return kEventHandled;
}

// ---- Messages -----------------------------------------------------------------------------------

int CQuonBoard::OnMessage(const GameMsgView& msg)
{
    int nResult = CBoardClient::OnMessage(msg);
    // m_bNotHandled is the real sign of whether a message was taken, as 0 is also returned on
    // refusal. It stays set on every early return below.
    if (!m_bNotHandled)
        return nResult;

    bool bOurs = IsServer() ? IsServerRequest(msg.dwCode) : IsClientGameMessage(msg.dwCode);
    if (!bOurs)
        return 0;
    // Each request starts with its seat. A body shorter than a word yields -1, which is no seat,
    // so the request stops here. A handler therefore runs only when the seat named in the body is
    // the sender's own.
    if (IsServer() && !ServerCheckValidSeat(FirstBodyWord(msg)))
        return 0;

    const Side* pSide = GetSide(m_nMode);
    if (pSide == nullptr || pSide->pMessages == nullptr)
        return 0;
    for (size_t i = 0; i < pSide->nMessages; i++) {
        if (pSide->pMessages[i].dwCode == msg.dwCode && pSide->pMessages[i].pfnHandler != nullptr) {
            // Cleared before the call, so a message counts as handled even when its handler
            // refuses the content.
            m_bNotHandled = FALSE;
            return (this->*pSide->pMessages[i].pfnHandler)(msg);
        }
    }
    return 0;
}

BOOL CQuonBoard::ServerCheckValidSeat(int nSeat)
{
    // Testing the range first keeps BoardPlayerInfoBySeat from logging the same bad seat a second
    // time. An empty seat also ends up null here.
    BoardPlayerInfo* pSeat = IsSeat(nSeat) ? BoardPlayerInfoBySeat(nSeat) : nullptr;
    if (pSeat == nullptr) {
        Log("ServerCheckValidSeat:seat=%d", nSeat);
        return FALSE;
    }
    // The seat number alone is not enough: the user id and the identify value must also match the
    // seat's current record, so a request from a former occupant of the seat fails.
    if (m_nSenderSeat != nSeat || m_dwSenderUserID != pSeat->dwUserID || m_bySenderIdentify != pSeat->byIdentify) {
        Log("ServerCheckValidSeat:seat(%d,%d),userid(%d,%d),identify(%d,%d)", nSeat, m_nSenderSeat,
            (int)pSeat->dwUserID, (int)m_dwSenderUserID, (int)pSeat->byIdentify, (int)m_bySenderIdentify);
        return FALSE;
    }
    return TRUE;
}

// ---- Seats, players and trustee -----------------------------------------------------------------

BoardPlayerInfo* CQuonBoard::BoardPlayerInfoBySeat(int nSeat)
{
    if (!IsSeat(nSeat)) {
        Log("BoardPlayerInfoBySeat(%d)", nSeat);
        return nullptr;
    }
    BoardPlayerInfo* pSeat = &m_state.aSeat[nSeat];
    // An empty name marks an empty seat. The pointer leads into m_state itself, so flag changes
    // made through it alter the board state directly.
    return pSeat->szName[0] != '\0' ? pSeat : nullptr;
}

void CQuonBoard::OnSeatChanged(int nSeat)
{
    if (!IsSeat(nSeat))
        return;
    // The record is copied, so later flag changes in m_state do not reach the player's own record.
    // Zeroing a seat without a player empties its name, which is what the other methods test.
    BoardPlayerInfo* pPlayer = FindPlayerAtSeat(nSeat);
    if (pPlayer != nullptr)
        m_state.aSeat[nSeat] = *pPlayer;
    else
        memset(&m_state.aSeat[nSeat], 0, sizeof(BoardPlayerInfo));
}

void CQuonBoard::OnReservedHook()
{
}

int CQuonBoard::GetPlayerList(int nCount, BoardPlayerInfo* pOut)
{
    // The caller provides room for nCount records, and nCount must not be negative. Empty seats,
    // and entries beyond kSeatCount, stay zeroed.
    memset(pOut, 0, sizeof(BoardPlayerInfo) * static_cast<size_t>(nCount));
    for (int nSeat = 0; nSeat < nCount && nSeat < kSeatCount; nSeat++) {
        if (m_state.aSeat[nSeat].szName[0] != '\0')
            pOut[nSeat] = m_state.aSeat[nSeat];
    }
    return 1;
}

int CQuonBoard::GetGameResult(int nCount, int32_t* pOut)
{
    const int32_t anResult[] = {m_state.nGamesPlayed, m_state.anSeatLevel[0], m_state.anSeatLevel[1],
                                m_state.anSeatLevel[2], m_state.anSeatLevel[3], m_state.nMatchOver};
    // A smaller nCount gets the first words only. Words past the sixth are not written, unlike
    // GetPlayerList, which clears its whole output.
    for (int i = 0; i < nCount && i < static_cast<int>(sizeof(anResult) / sizeof(anResult[0])); i++)
        pOut[i] = anResult[i];
    return 1;
}

int CQuonBoard::OnOfflineChanged(int nSeat, const char* pszName, BOOL bOn)
{
    BoardPlayerInfo* pSeat = BoardPlayerInfoBySeat(nSeat);
    if (pSeat == nullptr)
        return 0;
    if (bOn)
        pSeat->dwFlags |= kPlayerOffline;
    else
        pSeat->dwFlags &= ~kPlayerOffline;
    return 1;
}

int CQuonBoard::OnAbsentFlagSet(int nSeat, const char* pszName)
{
    BoardPlayerInfo* pSeat = BoardPlayerInfoBySeat(nSeat);
    if (pSeat == nullptr)
        return 0;
    // The mark is only ever set here; it goes when OnSeatChanged replaces the seat record.
    pSeat->dwFlags |= kPlayerAbsentMark;
    return 1;
}

bool CQuonBoard::IsSeatAbsent(int nSeat)
{
    if (!IsSeat(nSeat))
        return false;
    const BoardPlayerInfo& seat = m_state.aSeat[nSeat];
    // One bit of the mask is enough. An empty seat does not count as absent, so the all-absent
    // case in OnTrusteeChanged needs four named players.
    return seat.szName[0] != '\0' && (seat.dwFlags & kPlayerAbsentMask) != 0;
}

int CQuonBoard::OnTrusteeChanged(int nSeat, const char* pszName, BOOL bOn)
{
    BoardPlayerInfo* pSeat = BoardPlayerInfoBySeat(nSeat);
    if (pSeat == nullptr)
        return 0;
    // Switching off only clears the flag on the server; the side's hook is told only about seats
    // that become absent.
    if (!bOn) {
        pSeat->dwFlags &= ~kPlayerTrustee;
        if (IsClient())
            NotifyClientCallback(QVBN_TRUSTEE, nSeat, nullptr, 0);
        return 1;
    }

    // The flag is set before the count below, which reads the same dwFlags.
    pSeat->dwFlags |= kPlayerTrustee;
    if (IsClient()) {
        NotifyClientCallback(QVBN_TRUSTEE, nSeat, nullptr, 1);
        return 1;
    }
    int nAbsent = 0;
    for (int i = 0; i < kSeatCount; i++) {
        if (IsSeatAbsent(i))
            nAbsent++;
    }
    if (nAbsent == kSeatCount) {
        // Nobody is left to play against: the server plays for no seat.
        ReportPlayerState(nSeat, 0);
        return 1;
    }
    // At least one seat is still present or empty here, so the side learns of the absent seat and
    // can act for it.
    const Side* pSide = GetSide(m_nMode);
    if (pSide != nullptr && pSide->pfnOnSeatAbsent != nullptr)
        (this->*pSide->pfnOnSeatAbsent)(nSeat);
    return 1;
}

// ---- Play checks --------------------------------------------------------------------------------

int CQuonBoard::IsValidFirstTakeOut(const int* pCards, int nCount, bool bFreeLead)
{
    // CheckFirstTakeOut makes the decision; this method adds the log line and returns the reason
    // unchanged. bBadCount only selects the text.
    LeadCheck check = CheckFirstTakeOut(pCards, nCount, bFreeLead);
    if (check.nReason != kTakeOutValid) {
        if (check.bBadCount)
            Log("IsValidFirstTakeOut,count=%d", nCount);
        else
            Log("IsValidFirstTakeOut,not valid card type!");
    }
    return check.nReason;
}

int CQuonBoard::IsValidLaterTakeOut(const int* pPlayed, int nCount, const int* pLead, int nLeadCount,
                                    const int* pHand, int nHand)
{
    // Trump, level and the strict-follow setting come from the current state, so the same cards
    // can get a different answer once these change.
    FollowCheck check = CheckLaterTakeOut(pPlayed, nCount, pLead, nLeadCount, pHand, nHand, m_state.nTrump,
                                          m_state.nLevel, m_state.nStrictFollow != 0);
    switch (check.nReason) {
    case kTakeOutMustFollow:
        Log("CQuonBoard::IsValidLaterTakeOut,takeoutsamecolor=%d,takeout=%d,handsamecolor=%d", check.nPlayedFollow,
            nCount, check.nHandFollow);
        break;
    case kTakeOutHasPair:
        Log("CQuonBoard::IsValidLaterTakeOut,has double");
        break;
    case kTakeOutHasTriple:
        Log("CQuonBoard::IsValidLaterTakeOut,has triple");
        break;
    case kTakeOutSinglesWithPair:
        Log("CQuonBoard::IsValidLaterTakeOut,three single,but has double");
        break;
    // Other reasons, a valid play among them, are returned without a log line.
    default:
        break;
    }
    return check.nReason;
}

// ---- Own hand -----------------------------------------------------------------------------------

void CQuonBoard::RebuildOwnHand()
{
    // A count out of range gives an empty hand, not a clipped one, and m_state.nHandCount itself
    // is not corrected.
    int nCount = m_state.nHandCount;
    if (nCount < 0 || nCount > kHandSlots)
        nCount = 0;
    // All slots are rewritten, so cards of a longer earlier hand do not linger past the new count.
    // The records are derived from m_state.anHand and follow a change there only when this runs
    // again.
    for (int i = 0; i < kHandSlots; i++)
        MakeCardRecord(i < nCount ? m_state.anHand[i] : kCardNone, m_aOwnHand[i]);
    m_nOwnHandCount = nCount;
}
