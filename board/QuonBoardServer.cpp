// The referee of a server board: registration of its side, the schedule of phases, who may act,
// ready, the watch permit and the deal in batches. The show and the pick are in
// QuonBoardServerShow.cpp, settings and options in QuonBoardServerSettings.cpp.
#include "QuonBoard.h"

#include "Shuffle.h"

#include <algorithm>
#include <iterator>

#include <string.h>

namespace {

bool IsSeat(int nSeat)
{
    return nSeat >= 0 && nSeat < kSeatCount;
}

const CQuonBoard::MessageRoute s_aServerRoutes[] = {
    {MSG_C_WATCH, &CQuonBoard::OnServerMsgWatch},
    {MSG_C_READY, &CQuonBoard::OnServerMsgReady},
    {MSG_C_DEAL_ACK, &CQuonBoard::OnServerMsgDealCard},
    {MSG_C_SHOW, &CQuonBoard::OnServerMsgShowColor},
    {MSG_C_PICK, &CQuonBoard::OnServerMsgPickCard},
    {MSG_C_GAME_OVER_ACK, &CQuonBoard::OnServerMsgGameOverAck},
    {MSG_C_PAY, &CQuonBoard::OnServerMsgPay},
    {MSG_C_BOTTOM, &CQuonBoard::OnServerMsgBottomCard},
    {MSG_C_SET_JOKER, &CQuonBoard::OnServerMsgSetJoker},
    {MSG_C_TAKE_OUT, &CQuonBoard::OnServerMsgTakeOut},
};

// The score flags (10023) are the same on both sides; 10024 hands out the last game over.
const CQuonBoard::CommandRoute s_aServerCommands[] = {
    {10023, &CQuonBoard::OnServerEventScoreFlags},
    {10024, &CQuonBoard::OnServerEventLastGameOver},
};

// Runs during static initialisation, so the server side is registered without a call from
// elsewhere. The tables have static storage, so pointers to them stay valid while the program
// runs. The variable exists to give the call something to initialise.
const BOOL s_bServerRegistered = CQuonBoard::RegisterSide(
    kBoardModeServer, {s_aServerRoutes, std::size(s_aServerRoutes), s_aServerCommands, std::size(s_aServerCommands),
                       &CQuonBoard::OnServerReset, &CQuonBoard::OnServerSeatAbsent});

}  // namespace

// ---- Schedule -----------------------------------------------------------------------------------

void CQuonBoard::SetSchedule(int nSchedule)
{
    // A client board only records and announces the phase the server named. It skips nothing and
    // runs none of the Enter functions, which are the referee's work.
    if (IsClient()) {
        ClientEnterPhase(nSchedule);
        return;
    }
    if (nSchedule < kScheduleReset || nSchedule > kScheduleGameOver)
        nSchedule = kScheduleReset;
    // At most one lap: phase 0 is never skipped.
    while (IsScheduleSkipped(nSchedule))
        nSchedule = nSchedule == kScheduleGameOver ? kScheduleReset : nSchedule + 1;
    // Example: with the big joker shown and a valid trump set, a request for the show passes over
    // show and pick and lands on the first later phase that is not skipped. The phase is stored
    // before the switch, so the Enter functions already run under the new one.
    m_state.nSchedule = nSchedule;

    switch (nSchedule) {
    case kScheduleReset:
        // The game is cleared before the settings are read, so Read gets a state block without the
        // last game's cards. A non-null answer names a key that was not accepted; it is logged and
        // the phase goes on.
        ClearGame();
        if (const char* pszBadKey = m_settings.Read(m_szServiceFolder, m_state))
            Log("CQuonBoard::ReadServiceSettings,TestCard,%s is not a list of card codes", pszBadKey);
        // Any seat may get ready; the server readies the absent ones.
        SetActiveSeat(-1, 0);
        break;
    case kScheduleDeal:
        EnterDeal();
        break;
    case kScheduleShow:
        EnterShow();
        break;
    case kSchedulePick:
        EnterPick();
        break;
    case kSchedulePay:
        EnterPay();
        break;
    case kSchedulePayBack:
        EnterPayBack();
        break;
    case kScheduleBottom:
        EnterBottom();
        break;
    case kScheduleSetJoker:
        EnterSetJoker();
        break;
    case kScheduleTakeOut:
        EnterTakeOut();
        break;
    case kScheduleRoundEnd:
        EnterRoundEnd();
        break;
    case kScheduleGameOver:
        EnterGameOver();
        break;
    }
}

bool CQuonBoard::IsScheduleSkipped(int nSchedule) const
{
    // Each case asks whether there is anything left to do: a shown big joker ends the showing, a
    // valid trump needs no pick, no pay cards means no pay back, and a dry bottom has no joker
    // exchange. The reset phase falls to the default, which is what ends the loop in SetSchedule.
    switch (nSchedule) {
    case kScheduleShow:
        return m_bBigJokerShown != FALSE;
    case kSchedulePick:
        return m_state.nTrump >= 0 && m_state.nTrump < kSuits;
    case kSchedulePayBack:
        return m_state.nPayCardCount == 0;
    case kScheduleSetJoker:
        return m_state.nDryBottom != 0;
    default:
        return false;
    }
}

void CQuonBoard::SetActiveSeat(int nSeat, int nWaitSeconds)
{
    // The clock restarts in full with each call. Seat -1 means that no single seat is on turn.
    m_state.nActiveSeat = nSeat;
    m_state.nTimeoutTotal = nWaitSeconds;
    m_state.nTimeoutLeft = nWaitSeconds;
    if (IsServer())
        MarkAutoPlay(nSeat);
}

void CQuonBoard::OnServerReset()
{
    // A full reset forgets the match: the last game over and the multiplier already used.
    m_lastGameOver.clear();
    m_bLevelMultiplyUsed = FALSE;
    // ClearGame, which this call runs, leaves the two fields above alone because they outlast a
    // game, so they have to be emptied here.
    SetSchedule(kScheduleReset);
}

INT_PTR CQuonBoard::OnServerEventScoreFlags(INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    return OnClientEventScoreFlags(p1, p2, p3);
}

void CQuonBoard::ClearGame()
{
    // One game's fields as after a reset; the match, its counters, the seats, their levels, the
    // banker, the pay seats and the settings stay.
    BoardStateBlock fresh;
    // The fresh block supplies the "none" values, so this method follows ResetStateBlock without
    // repeating them. The fields are copied one by one because copying the whole block would also
    // wipe those that must stay.
    ResetStateBlock(fresh);
    BoardStateBlock& s = m_state;
    s.nCapturedCount = 0;
    s.nBottomPointCount = 0;
    s.nShowTurnedCount = 0;
    s.nHandCount = 0;
    memcpy(s.anHand, fresh.anHand, sizeof(s.anHand));
    memcpy(s.anTrick, fresh.anTrick, sizeof(s.anTrick));
    memcpy(s.anTrickCount, fresh.anTrickCount, sizeof(s.anTrickCount));
    memcpy(s.anBottom, fresh.anBottom, sizeof(s.anBottom));
    memcpy(s.anCaptured, fresh.anCaptured, sizeof(s.anCaptured));
    memcpy(s.anBottomPoints, fresh.anBottomPoints, sizeof(s.anBottomPoints));
    memcpy(s.anShowTurned, fresh.anShowTurned, sizeof(s.anShowTurned));
    s.nActiveSeat = fresh.nActiveSeat;
    s.nTimeoutTotal = 0;
    s.nTimeoutLeft = 0;
    s.nTrump = fresh.nTrump;
    s.nBottomCardPoints = 0;
    s.nShowSeat = fresh.nShowSeat;
    s.nShowCount = 0;
    s.nShowSuit = fresh.nShowSuit;
    s.nShowCounted = 0;
    s.nDryBottom = 0;
    s.nSetJokerCount = fresh.nSetJokerCount;
    s.nSetJokerKind = 0;
    s.nTrickLeader = fresh.nTrickLeader;
    s.nTrickPoints = 0;
    s.nOpposingTotal = 0;
    s.nBottomScore = 0;
    s.nBottomMultiplier = fresh.nBottomMultiplier;

    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        for (CardRecord& rec : m_aSeatHand[nSeat])
            MakeCardRecord(kCardNone, rec);
        m_anSeatHandCount[nSeat] = 0;
        m_anDealAck[nSeat] = 0;
        m_abShowPassed[nSeat] = FALSE;
        m_anLastPick[nSeat] = kCardNone;
    }
    m_bBottomOpen = FALSE;
    m_dwBottomShown = 0;
    m_bFreeLead = FALSE;
    m_nTrickPosition = 0;
    for (int& nCard : m_anDeck)
        nCard = kCardNone;
    m_nDealt = 0;
    m_bBigJokerShown = FALSE;
    m_nPickCounter = 0;
    m_nPayKind = 0;
    m_nSetJokerAsked = 0;
    m_bLastTrickBanker = FALSE;
}

// ---- Who may act --------------------------------------------------------------------------------

bool CQuonBoard::MayAct(const char* pszFunction, int nSeat, int nFirstPhase, int nLastPhase, int& nResult)
{
    int nPhase = m_state.nSchedule;
    bool bInPhase = nPhase >= nFirstPhase && nPhase <= nLastPhase;
    // Up to the show, and at the round end, the seats may answer in any order, so the active seat
    // is not compared.
    bool bAnySeat = nPhase <= kScheduleShow || nPhase == kScheduleRoundEnd;
    if (bInPhase && (bAnySeat || nSeat == m_state.nActiveSeat))
        return true;
    Log("%s,schedule=%d,activeplayer=%d,seat=%d", pszFunction, nPhase, m_state.nActiveSeat, nSeat);
    // Tells the two refusals apart: 1 for a message outside its phases, such as an answer that
    // comes after the table has moved on, and 0 for a seat out of turn. Handlers return this value
    // as their own; on success it is left untouched.
    nResult = bInPhase ? 0 : 1;
    return false;
}

bool CQuonBoard::IsSeatPresent(int nSeat)
{
    // An unnamed seat is an empty one. The deal waits neither for such a seat nor for a player who
    // is away.
    return IsSeat(nSeat) && m_state.aSeat[nSeat].szName[0] != '\0' && !IsSeatAbsent(nSeat);
}

// ---- Messages out -------------------------------------------------------------------------------

void CQuonBoard::BroadcastAndSave(const GameMsgBuffer& msg)
{
    SendToAll(msg.data());
    SaveHistory(msg.data());
}

void CQuonBoard::SendContinueWord(int nValue)
{
    GameMsgBuffer msg;
    // Goes to the whole table but, unlike BroadcastAndSave, not into the history. The server's own
    // report follows even when the message could not be built.
    if (BuildContinue({nValue}, msg))
        SendToAll(msg.data());
    ReportContinue(nValue);
}

// ---- Watch permit and ready ---------------------------------------------------------------------

int CQuonBoard::OnServerMsgWatch(const GameMsgView& msg)
{
    MsgSeatValue req;
    if (!ParseSeatValueRequest(MSG_C_WATCH, msg, req)) {
        Log("CQuonBoard::OnServerMsgWatch,length=%u", (unsigned)msg.cbBody);
        return 0;
    }
    int nSeat = req.nSeat;
    // Stored before the view is put together, so the visibility checks below run with the new
    // permit in place.
    m_state.anWatchPermit[nSeat] = req.nValue;

    // The seat's onlookers learn what they may now see of the hand and the bottom.
    MsgWatchInfo info = {};
    info.nSeat = nSeat;
    info.nPermit = req.nValue;
    info.nHandCount = m_anSeatHandCount[nSeat];
    bool bSeeHand = CanViewerSeeHand(nSeat, nSeat, 0);
    // The count is sent even when the cards are not, because an onlooker's board keeps one
    // placeholder for each hidden card and gives them up as cards are played.
    for (int i = 0; i < info.nHandCount; i++)
        info.anHand[i] = bSeeHand ? m_aSeatHand[nSeat][i].nCard : kCardNone;
    // Clamped because it bounds the writes into info.anBottom.
    info.nBottomCount = std::max(0, std::min<int>(m_state.nBottomCount, kBottomSlots));
    for (int i = 0; i < info.nBottomCount; i++)
        info.anBottom[i] = BottomCardForViewer(i, nSeat, 0);
    GameMsgBuffer out;
    if (BuildWatchInfo(info, out))
        SendToOnlookers(out.data(), nSeat);
    return 1;
}

int CQuonBoard::OnServerMsgReady(const GameMsgView& msg)
{
    MsgSeatValue req;
    if (!ParseSeatValueRequest(MSG_C_READY, msg, req)) {
        Log("CQuonBoard::OnServerMsgReady,length=%u", (unsigned)msg.cbBody);
        return 0;
    }
    int nResult = 0;
    if (!MayAct("CQuonBoard::OnServerMsgReady", req.nSeat, kScheduleReset, kScheduleReset, nResult))
        return nResult;
    BoardPlayerInfo& seat = m_state.aSeat[req.nSeat];
    // A repeated ready is answered as a success and does nothing more: the permit stays and no
    // second message goes out.
    if (seat.dwFlags & kPlayerReady)
        return 1;
    seat.dwFlags |= kPlayerReady;
    // The ready's value is the seat's watch permit, as every client board takes it from the answer.
    m_state.anWatchPermit[req.nSeat] = req.nValue;

    MsgReadyInfo info = {};
    info.nSeat = req.nSeat;
    info.nReady = req.nValue;
    info.nBanker = m_state.nBanker;
    for (int i = 0; i < kSeatCount; i++)
        info.anLevel[i] = m_state.anSeatLevel[i];
    info.nGameNumber = m_state.nGamesPlayed;
    GameMsgBuffer out;
    if (BuildReadyInfo(info, out))
        SendToAll(out.data());
    ReportPlayerState(req.nSeat, static_cast<BYTE>(seat.dwFlags));

    // An unnamed seat counts as not ready, so only the ready that completes the table gets past
    // this loop.
    for (int i = 0; i < kSeatCount; i++) {
        if (m_state.aSeat[i].szName[0] == '\0' || !(m_state.aSeat[i].dwFlags & kPlayerReady))
            return 1;
    }
    // The clients and the host hear of the start before the phase changes, because SetSchedule
    // sends the first cards before it returns.
    SendContinueWord(1);
    NotifyServerCallback(QVBCB_GAME_START);
    SetSchedule(kScheduleDeal);
    return 1;
}

// ---- Deal ---------------------------------------------------------------------------------------

BOOL CQuonBoard::ShuffleForDeal()
{
    int nCodes = m_state.nDecks * kCardsPerDeck;
    // Tested before the shuffle, so a set larger than kMaxDeckCards never reaches m_anDeck.
    if (m_state.nDecks < 1 || nCodes > kMaxDeckCards) {
        Log("Shuffle,set:%d,count:%d,but:%d", m_state.nDecks, nCodes, kMaxDeckCards);
        return FALSE;
    }
    DealShape shape = {m_state.nDecks, kSeatCount, m_state.nDealPerSeat, m_state.nBottomCount};
    const TestDeal* pTest = nullptr;
    if (m_settings.m_bTestCard) {
        // pTest stays null unless the listed cards fit the shape, so a refused list leads to an
        // ordinary shuffle and does not stop the game.
        TestDealCheck check = CheckTestDeal(m_settings.m_testDeal, shape);
        if (check.nFault == kTestDealValid)
            pTest = &m_settings.m_testDeal;
        else
            Log("Shuffle,TestCard refused,fault=%d,card=%d", (int)check.nFault, check.nCard);
    }
    // A seeded board starts from its fixed seed, otherwise a new one is made. The second attempt
    // below goes on with this same generator.
    CShuffleRandom random(m_bSeeded ? m_dwSeed : MakeShuffleSeed());
    if (ShuffleDeck(m_anDeck, shape, pTest, random))
        return TRUE;
    if (pTest != nullptr) {
        // The listed cards leave no acceptable bottom: deal without them.
        Log("Shuffle,TestCard refused,no acceptable bottom");
        if (ShuffleDeck(m_anDeck, shape, nullptr, random))
            return TRUE;
    }
    Log("Shuffle,set:%d,percount:%d,bottom:%d failed", m_state.nDecks, m_state.nDealPerSeat, m_state.nBottomCount);
    return FALSE;
}

void CQuonBoard::EnterDeal()
{
    // Unless the flags fall here, the next game's ready would be taken for a repeat by
    // OnServerMsgReady and could not start anything.
    for (BoardPlayerInfo& seat : m_state.aSeat)
        seat.dwFlags &= ~kPlayerReady;
    SetActiveSeat(-1, 0);
    if (!ShuffleForDeal())
        return;
    m_nDealt = 0;
    // OnServerMsgDealCard only ever raises these numbers, so a 25 left from the last game would
    // pass for an answer to cards not yet sent.
    for (int& nAck : m_anDealAck)
        nAck = 0;
    // The deck holds one block of cards per seat and then the bottom. With four seats at 25 cards
    // and a bottom of 8, the seats use entries 0 to 99 and the bottom 100 to 107.
    int nBottomStart = kSeatCount * m_state.nDealPerSeat;
    for (int i = 0; i < kBottomSlots; i++)
        m_state.anBottom[i] = i < m_state.nBottomCount ? m_anDeck[nBottomStart + i] : kCardNone;
    SendDealBatch();
}

void CQuonBoard::AppendToSeatHand(int nSeat, const int* pCards, int nCount)
{
    // Stops without a word when the hand is full, so the count cannot pass kHandSlots.
    for (int i = 0; i < nCount && m_anSeatHandCount[nSeat] < kHandSlots; i++)
        MakeCardRecord(pCards[i], m_aSeatHand[nSeat][m_anSeatHandCount[nSeat]++]);
}

int CQuonBoard::SeatHandCodes(int nSeat, int* pOut) const
{
    // pOut needs room for the seat's whole hand; the return value tells how much of it was filled.
    int nCount = m_anSeatHandCount[nSeat];
    for (int i = 0; i < nCount; i++)
        pOut[i] = m_aSeatHand[nSeat][i].nCard;
    return nCount;
}

void CQuonBoard::SendDealBatch()
{
    const int nPerSeat = m_state.nDealPerSeat;
    const int nFirst = m_nDealt;
    if (nFirst >= nPerSeat)
        return;
    int nCount = m_settings.m_nCardPerGroup;
    // Example: 25 cards in groups of 4 go out from 0, 4, 8 and so on to 20. At 24 only one is
    // left, less than a group, so the rest goes as a last batch with interval 0. A shown big joker
    // or a group size below 1 sends everything left in one go.
    bool bAllAtOnce = m_bBigJokerShown || nCount < 1 || nCount > nPerSeat - nFirst;
    if (bAllAtOnce)
        nCount = nPerSeat - nFirst;

    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        MsgDealBatch batch = {};
        batch.nSeat = nSeat;
        batch.nPerSeat = nPerSeat;
        batch.nFirst = nFirst;
        batch.nCount = nCount;
        batch.nInterval = bAllAtOnce ? 0 : m_state.nDealInterval;
        batch.nQueryLeft = m_state.nQueryLeft;
        // Each seat reads from its own block: with 25 cards per seat, seat 2 and a batch starting
        // at 4 begin at entry 54.
        for (int i = 0; i < nCount; i++)
            batch.anCards[i] = m_anDeck[nSeat * nPerSeat + nFirst + i];
        AppendToSeatHand(nSeat, batch.anCards, nCount);

        GameMsgBuffer out;
        if (!BuildDealBatch(batch, out))
            continue;
        // With the permit, the player and the onlookers share one message. Without it only the
        // player gets the codes; the onlookers get a batch of equal length filled with kCardNone,
        // so their boards count along.
        if (m_state.anWatchPermit[nSeat] != 0) {
            SendToSeat(out.data(), nSeat);
        } else {
            SendToPlayer(out.data(), nSeat);
            MsgDealBatch masked = batch;
            for (int i = 0; i < nCount; i++)
                masked.anCards[i] = kCardNone;
            GameMsgBuffer maskedOut;
            if (BuildDealBatch(masked, maskedOut))
                SendToOnlookers(maskedOut.data(), nSeat);
        }
        if (nSeat == 0)
            SaveHistory(out.data());
    }
    // Counts the cards per seat, not over all seats, which makes it comparable with the seats'
    // acknowledgements.
    m_nDealt = nFirst + nCount;
}

int CQuonBoard::OnServerMsgDealCard(const GameMsgView& msg)
{
    MsgSeatValue req;
    if (!ParseSeatValueRequest(MSG_C_DEAL_ACK, msg, req)) {
        Log("CQuonBoard::OnServerMsgDealCard,length=%u", (unsigned)msg.cbBody);
        return 0;
    }
    int nResult = 0;
    if (!MayAct("CQuonBoard::OnServerMsgDealCard", req.nSeat, kScheduleDeal, kScheduleDeal, nResult))
        return nResult;
    int nSeat = req.nSeat;
    // -1: everything sent so far has arrived.
    int nCount = req.nValue == -1 ? m_nDealt : req.nValue;
    if (nCount < 0 || nCount > m_nDealt) {
        Log("CQuonBoard::OnServerMsgDealCard,seat=%d,count=%d but dealcount=%d", nSeat, req.nValue, m_nDealt);
        return 0;
    }
    // An acknowledgement that arrives late with a smaller number must not undo a higher one.
    m_anDealAck[nSeat] = std::max(m_anDealAck[nSeat], nCount);

    // The show opens only when the last batch is out and every present seat has confirmed its full
    // hand, so here the slowest player is waited for.
    bool bAllDone = m_nDealt >= m_state.nDealPerSeat;
    for (int i = 0; i < kSeatCount; i++) {
        if (IsSeatPresent(i) && m_anDealAck[i] < m_state.nDealPerSeat)
            bAllDone = false;
    }
    if (bAllDone) {
        SetSchedule(kScheduleShow);
        return 1;
    }
    // The next batch waits until this seat and both its neighbours have the last one, or are
    // absent: the table deals at the pace of its players without waiting for the slowest.
    auto hasBatch = [&](int i) { return !IsSeatPresent(i) || m_anDealAck[i] >= m_nDealt; };
    // Example with four present seats and 8 cards out: if seats 0, 1 and 3 have confirmed 8 and
    // seat 2 only 4, the answer of seat 0 sends the next batch, while that of seat 1 does not,
    // since seat 2 is its neighbour. Sending raises m_nDealt, so further batches need new answers.
    if (m_anDealAck[nSeat] >= m_nDealt && hasBatch((nSeat + 1) % kSeatCount) &&
        hasBatch((nSeat + kSeatCount - 1) % kSeatCount))
        SendDealBatch();
    return 1;
}
