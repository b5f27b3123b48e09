/*
 * Plays whole games in one process between a server board and a client board per seat, with
 * optional onlooker boards. The boards' callbacks only copy outgoing messages into one queue;
 * draining it hands each message to its receiver, which may queue further ones. Simple bots read
 * nothing but their own client's state and act through that client, so every move takes the full
 * path from client to server and back. Meanwhile a tally built from the server's messages and a
 * comparison of all boards collect faults in a list and do not stop the game. Boards are compared
 * only when the queue is empty, since until then clients lag behind the server.
 */
#include "GameTable.h"

#include "ShowChoice.h"

#include <string.h>

#include <algorithm>
#include <set>

namespace {

// Upper bound on the steps of one PlayUntil call, so a game that never ends becomes a fault and
// not a hang. A step holds at most one bot action.
constexpr int kMaxSteps = 200000;
constexpr size_t kLogLines = 200;

// Given to the client boards as their trick pause, so that the games run without waiting.
VOID WINAPI NoPause(DWORD)
{
}

DWORD MsgCode(const void* pMsg)
{
    DWORD dwCode;
    memcpy(&dwCode, pMsg, sizeof(dwCode));
    return dwCode;
}

// Adds seat and phase to a fault text. A seat of -1 is passed where the fault concerns no single
// seat.
std::string Describe(const char* pszWhat, int nSeat, int nPhase)
{
    return std::string(pszWhat) + " (seat " + std::to_string(nSeat) + ", phase " + std::to_string(nPhase) + ")";
}

// Reads the header first and calls the given parser only if that succeeds. The contents of out
// count only when the result is true.
template <typename T, typename Parse>
bool ParseMsg(const void* pMsg, Parse parse, T& out)
{
    GameMsgView view;
    return ReadGameMsgView(pMsg, view) && parse(view, out);
}

// Lets hands be compared as sets of cards, whatever order each board keeps them in. A negative
// count gives an empty list.
std::vector<int> Sorted(const int* pCards, int nCount)
{
    std::vector<int> cards(pCards, pCards + std::max(nCount, 0));
    std::sort(cards.begin(), cards.end());
    return cards;
}

}  // namespace

// Seeds and starts the server, then for each seat registers the player there and starts the
// client. Both kinds of board keep a raw pointer to this object or into it, so the table must stay
// at one address for its whole life.
CGameTable::CGameTable(const std::string& strFolder, DWORD dwSeed, const BotKind aBots[kSeatCount], bool bCheck)
    : m_bCheck(bCheck)
{
    // The folder and the seed are set first so that they are in place when Init runs.
    m_server.SetServiceFolder(strFolder.c_str());
    m_server.SetShuffleSeed(dwSeed);
    m_server.Init(kBoardModeServer, &CGameTable::ServerCallback, reinterpret_cast<INT_PTR>(this), nullptr);
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        m_aBot[nSeat] = aBots[nSeat];
        // The -1 marks a player's link; onlooker links carry their index there, and ClientCallback
        // tells the two apart by it.
        m_aLink[nSeat] = {this, nSeat, -1};
        BoardPlayerInfo info = {};
        // Deliver names the sender to the server by the same rule, 100 plus the seat, so the two
        // places must change together.
        info.dwUserID = 100 + nSeat;
        info.byIdentify = 1;
        info.bySeat = static_cast<BYTE>(nSeat);
        // The names are p0, p1 and so on, ended by the zeroed rest of the struct. ServerCallback
        // finds a seat by exactly this spelling.
        info.szName[0] = 'p';
        info.szName[1] = static_cast<char>('0' + nSeat);
        m_server.OnEvent(QVBE_PLAYER_ADD, 0, 0, reinterpret_cast<INT_PTR>(&info));
        CTableClient& client = m_aClient[nSeat];
        client.Init(kBoardModeClient, &CGameTable::ClientCallback, reinterpret_cast<INT_PTR>(&m_aLink[nSeat]), nullptr);
        client.SetTrickPause(&NoPause);
        client.OnEvent(QVBE_OWN_PLAYER, 0, 0, reinterpret_cast<INT_PTR>(&info));
    }
    // Starts the phase record. Callbacks made by the server before this point find the list empty
    // and must skip RecordPhase, which reads its last entry.
    m_phases.push_back(m_server.GetState().nSchedule);
    Rejoin();
}

void CGameTable::Rejoin()
{
    // Every client takes the board as the server exports it for its seat: a player sees all its
    // seat may see, as the table host sends it.
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        const char szName[] = {'p', static_cast<char>('0' + nSeat), 0};
        // The name has to be spelt as it was registered in the constructor.
        m_server.OnEvent(QVBE_SEND_BOARD, nSeat, kViewerSeesAll, reinterpret_cast<INT_PTR>(szName));
    }
    Drain();
}

// Joins a watching board to a seat, at any time in a game. Its index fixes everything else: the
// user number 200 + index, the name "w" + index and the queue target kSeatCount + index.
void CGameTable::AddOnlooker(int nSeat)
{
    const int nIndex = static_cast<int>(m_onlookers.size());
    auto pOnlooker = std::make_unique<Onlooker>();
    pOnlooker->nSeat = nSeat;
    // The board keeps the address of this entry, so the container must not move its earlier
    // elements when it grows.
    m_onlookerLinks.push_back({this, nSeat, nIndex});
    BoardPlayerInfo info = {};
    info.dwUserID = 200 + nIndex;
    info.byIdentify = 1;
    info.bySeat = static_cast<BYTE>(nSeat | kSeatOnlookerBit);
    wsprintfA(info.szName, "w%d", nIndex);
    CTableClient& board = pOnlooker->board;
    board.Init(kBoardModeClient, &CGameTable::ClientCallback, reinterpret_cast<INT_PTR>(&m_onlookerLinks.back()), nullptr);
    board.SetTrickPause(&NoPause);
    board.OnEvent(QVBE_OWN_PLAYER, 0, 0, reinterpret_cast<INT_PTR>(&info));
    // The onlooker must be in the list before the server is asked for the board, because
    // ServerCallback looks for the named receiver there. Asked earlier, the answer would find
    // nobody and be dropped. The board itself stays in place, as only the owning pointer moves.
    m_onlookers.push_back(std::move(pOnlooker));
    // An onlooker sees what the seat permits (viewer flags 0).
    m_server.OnEvent(QVBE_SEND_BOARD, nSeat, 0, reinterpret_cast<INT_PTR>(info.szName));
    Drain();
}

void CGameTable::ChangePermit(int nSeat, bool bPermit)
{
    // Remembered because the bot sends this value again with every later ready call; without it
    // the next game would undo the change.
    m_anPermit[nSeat] = bPermit ? 1 : 0;
    if (Act(nSeat, WatchPermitCall(bPermit)) != 1)
        Fault(Describe("the permit change was refused", nSeat, m_server.GetState().nSchedule));
    Drain();
}

// Drives the seat's client, not the server. A result of 1 means that the client took the call; any
// request it makes waits in the queue until the next Drain.
INT_PTR CGameTable::Act(int nSeat, const BoardEventCall& call)
{
    return m_aClient[nSeat].OnEvent(call.nCode, call.p1, call.p2, call.p3);
}

CGameTable::~CGameTable() = default;

// ---- Callbacks ----------------------------------------------------------------------------------

int WINAPI CGameTable::ServerCallback(BoardCallbackRecord* pRecord)
{
    // For the server, lpParam is the table itself, as passed to Init. The clients pass a link
    // instead.
    auto* pTable = reinterpret_cast<CGameTable*>(pRecord->lpParam);
    // Every phase that sends something is seen, also those the server passes through in one event.
    if (!pTable->m_phases.empty())
        pTable->RecordPhase();
    switch (pRecord->dwCode) {
    // Queue targets from 0 to kSeatCount - 1 are players, and kSeatCount + i is onlooker i.
    case QVBCB_SEND_ALL:
        for (int nSeat = 0; nSeat < kSeatCount; nSeat++)
            pTable->Queue(nSeat, -1, pRecord->pData, true);
        for (size_t i = 0; i < pTable->m_onlookers.size(); i++)
            pTable->Queue(kSeatCount + static_cast<int>(i), -1, pRecord->pData, true);
        // The word is noted while the message is sent, so it is recorded once and not once per
        // receiver.
        if (MsgCode(pRecord->pData) == MSG_S_CONTINUE) {
            MsgContinue word;
            if (ParseMsg(pRecord->pData, ParseContinue, word))
                pTable->m_continueWords.push_back(word.nContinue);
        }
        break;
    case QVBCB_SEND_SEAT:
        // The seat's player and its onlookers (the server sends this way only when it permits).
        pTable->Queue(pRecord->nValue, -1, pRecord->pData, true);
        pTable->QueueToOnlookers(pRecord->nValue, pRecord->pData);
        break;
    case QVBCB_SEND_PLAYER:
        pTable->Queue(pRecord->nValue, -1, pRecord->pData, true);
        break;
    case QVBCB_SEND_ONLOOKERS:
        pTable->QueueToOnlookers(pRecord->nValue, pRecord->pData);
        break;
    case QVBCB_SEND_NAMED:
        for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
            // Tests the terminator too, so only the exact name matches. A name that fits neither a
            // seat nor an onlooker is sent to nobody.
            if (pRecord->szName[0] == 'p' && pRecord->szName[1] == '0' + nSeat && pRecord->szName[2] == '\0')
                pTable->Queue(nSeat, -1, pRecord->pData, true);
        }
        for (size_t i = 0; i < pTable->m_onlookers.size(); i++) {
            char szName[16];
            wsprintfA(szName, "w%d", static_cast<int>(i));
            if (strcmp(pRecord->szName, szName) == 0)
                pTable->Queue(kSeatCount + static_cast<int>(i), -1, pRecord->pData, true);
        }
        break;
    // Handled at once and not queued, so the tally sees the server's state as it was when the
    // message went out.
    case QVBCB_SAVE_HISTORY:
        pTable->OnServerMessageSent(static_cast<const BYTE*>(pRecord->pData));
        break;
    case QVBCB_GAME_OVER_ACK:
        pTable->m_nGameOverAcks++;
        break;
    case QVBCB_GAME_STATE:
        pTable->m_nFinalBlocks++;
        break;
    // The one callback answered with 0; all others get 1.
    case QVBCB_SCORE_FACTOR:
        pTable->m_nFactorQueries++;
        return 0;
    case QVBCB_LOG:
        // Drops the oldest line first. The newest one matters most, since Fault appends it to its
        // text.
        if (pTable->m_log.size() >= kLogLines)
            pTable->m_log.erase(pTable->m_log.begin());
        pTable->m_log.push_back(std::string("server: ") + static_cast<const char*>(pRecord->pData));
        break;
    default:
        break;
    }
    return 1;
}

int WINAPI CGameTable::ClientCallback(BoardCallbackRecord* pRecord)
{
    // Here lpParam is a ClientLink, which leads to the table and to the seat or onlooker that is
    // calling.
    auto* pLink = reinterpret_cast<ClientLink*>(pRecord->lpParam);
    CGameTable* pTable = pLink->pTable;
    const std::string strWho = pLink->nOnlooker < 0 ? "client " + std::to_string(pLink->nSeat)
                                                    : "onlooker " + std::to_string(pLink->nOnlooker);
    switch (pRecord->dwCode) {
    case QVBCB_SEND_SERVER:
        // Watching boards may not ask for anything, so such a request is reported and not passed
        // on to the server.
        if (pLink->nOnlooker >= 0)
            pTable->Fault(strWho + " sent a request");
        else
            pTable->Queue(-1, pLink->nSeat, pRecord->pData, false);
        break;
    // The answer is written back through the record's data pointer: seat 0 names suit 1, and the
    // modulo keeps the last seats in range.
    case QVBN_CHOOSE_SUIT:
        // The suit chooser: each seat names another suit.
        *static_cast<int32_t*>(pRecord->pData) = (pLink->nSeat + 1) % kSuits;
        break;
    case QVBCB_LOG:
        if (pTable->m_log.size() >= kLogLines)
            pTable->m_log.erase(pTable->m_log.begin());
        pTable->m_log.push_back(strWho + ": " + static_cast<const char*>(pRecord->pData));
        break;
    default:
        break;
    }
    return 1;
}

// Stores a copy, because delivery happens later, when the sender's buffer may be gone. nTarget is
// -1 for the server, and nFrom matters only then, as the sending seat.
void CGameTable::Queue(int nTarget, int nFrom, const void* pMsg, bool bFromServer)
{
    DWORD adwHeader[2];
    memcpy(adwHeader, pMsg, sizeof(adwHeader));
    // The message comes without a size, so it is worked out from the length word. A client request
    // with a 24-byte body takes 8 + 24 = 32 bytes; from the server the longer header is added.
    size_t cb = (bFromServer ? kServerHeaderSize : kClientHeaderSize) + adwHeader[1];
    const BYTE* p = static_cast<const BYTE*>(pMsg);
    m_queue.push_back({nTarget, nFrom, std::vector<BYTE>(p, p + cb)});
}

void CGameTable::QueueToOnlookers(int nSeat, const void* pMsg)
{
    for (size_t i = 0; i < m_onlookers.size(); i++) {
        if (m_onlookers[i]->nSeat == nSeat)
            Queue(kSeatCount + static_cast<int>(i), -1, pMsg, true);
    }
}

// ---- Delivery -----------------------------------------------------------------------------------

void CGameTable::Drain()
{
    // Runs until nothing is left, including messages that deliveries add on the way. The callbacks
    // only queue, so answers do not nest, and each receiver gets its messages in the order they
    // were sent.
    while (!m_queue.empty()) {
        // The packet is taken out before delivery because the receiver may append to the same
        // queue while it handles it.
        Packet packet = std::move(m_queue.front());
        m_queue.pop_front();
        Deliver(packet);
    }
}

void CGameTable::Deliver(const Packet& packet)
{
    // Taken beforehand because the event itself can move the server to another phase, and a fault
    // should name the one the message arrived in.
    const int nPhaseBefore = m_server.GetState().nSchedule;
    INT_PTR nResult;
    if (packet.nTarget < 0) {
        nResult = m_server.OnEvent(QVBE_MESSAGE, 100 + packet.nFrom, 1, reinterpret_cast<INT_PTR>(packet.bytes.data()));
    } else if (packet.nTarget >= kSeatCount) {
        const int nIndex = packet.nTarget - kSeatCount;
        nResult = m_onlookers[nIndex]->board.OnEvent(QVBE_MESSAGE, 0, 0, reinterpret_cast<INT_PTR>(packet.bytes.data()));
        // Onlookers are counted apart from the players and leave before m_anDelivered is touched,
        // so their messages wake no bot.
        m_nOnlookerMessages++;
        if (nResult != 1) {
            char szWhat[64];
            wsprintfA(szWhat, "onlooker %d refused 0x%X", nIndex, MsgCode(packet.bytes.data()));
            Fault(Describe(szWhat, m_onlookers[nIndex]->nSeat, nPhaseBefore));
        }
        RecordPhase();
        return;
    } else {
        nResult = m_aClient[packet.nTarget].OnEvent(QVBE_MESSAGE, 0, 0, reinterpret_cast<INT_PTR>(packet.bytes.data()));
        // This counter wakes the seat's bot: BotAct tries again only after it has changed.
        m_anDelivered[packet.nTarget]++;
    }
    // The harness expects every message to be accepted, so any result but 1 is a fault. For the
    // server the seat named is the sender's, for a client the receiver's.
    if (nResult != 1) {
        char szCode[16];
        wsprintfA(szCode, "0x%X", MsgCode(packet.bytes.data()));
        Fault(Describe((std::string(packet.nTarget < 0 ? "server" : "client") + " refused " + szCode).c_str(),
                       packet.nTarget < 0 ? packet.nFrom : packet.nTarget, nPhaseBefore));
    }
    RecordPhase();
}

// Notes a phase only when it changes. Needs a first entry in m_phases, which the constructor
// makes.
void CGameTable::RecordPhase()
{
    int nPhase = m_server.GetState().nSchedule;
    if (nPhase != m_phases.back()) {
        // Phases may be skipped but must rise; the one step down allowed is from game over to
        // reset. After a fault the new phase is still recorded, so one wrong step is reported
        // once.
        if (!(nPhase > m_phases.back() || (m_phases.back() == kScheduleGameOver && nPhase == kScheduleReset)))
            Fault("phase " + std::to_string(m_phases.back()) + " went back to " + std::to_string(nPhase));
        m_phases.push_back(nPhase);
    }
}

// Keeps an independent account of the game from the messages alone and compares the server's own
// figures with it. It runs in the middle of a server event, so the state block read here must
// already hold what the message announces.
void CGameTable::OnServerMessageSent(const BYTE* pMsg)
{
    const BoardStateBlock& s = m_server.GetState();
    switch (MsgCode(pMsg)) {
    case MSG_S_DEAL: {
        MsgDealBatch batch;
        // Only the batch starting at card 0 opens a new game; later batches must not clear the
        // account. The totals are saved here because the game over message is checked against them
        // plus the stake.
        if (ParseMsg(pMsg, ParseDealBatch, batch) && batch.nFirst == 0) {
            m_played.clear();
            m_nTrickLeader = -1;
            m_nExpectedLeader = -1;
            m_nTrickPointsSeen = 0;
            m_nBottomScoreSeen = 0;
            for (int nSeat = 0; nSeat < kSeatCount; nSeat++)
                m_anTotalBefore[nSeat] = s.aSeat[nSeat].nTotalScore;
        }
        break;
    }
    case MSG_S_SHOW: {
        MsgShowInfo show;
        // Messages without a showing seat are not recorded as shows.
        if (ParseMsg(pMsg, ParseShowInfo, show) && show.nSeat >= 0)
            m_shows.push_back(show);
        break;
    }
    case MSG_S_PAY_INFO: {
        MsgPayInfo info;
        if (ParseMsg(pMsg, ParsePayInfo, info))
            m_payInfos.push_back(info);
        break;
    }
    case MSG_S_PAY: {
        MsgPayResult pay;
        // A count of -1 is a prompt to pay, not a payment, so it is left out.
        if (ParseMsg(pMsg, ParsePayResult, pay) && pay.nCount >= 0)
            m_pays.push_back(pay);
        break;
    }
    case MSG_S_BOTTOM: {
        MsgBottomInfo bottom;
        if (ParseMsg(pMsg, ParseBottomInfo, bottom))
            m_bottoms.push_back(bottom);
        break;
    }
    case MSG_S_SET_JOKER: {
        MsgSetJokerInfo info;
        if (ParseMsg(pMsg, ParseSetJokerInfo, info) && info.nKind == 3)
            m_setJokers.push_back(info);
        break;
    }
    case MSG_S_TAKE_OUT: {
        MsgTakeOutInfo play;
        if (!ParseMsg(pMsg, ParseTakeOutInfo, play))
            break;
        // A count of -1 prompts the seat and plays nothing. On the lead, a nonzero points field
        // marks the prompt for a free lead, which is counted.
        if (play.nCount == -1) {
            if (play.nPosition == 0 && play.nPoints != 0)
                m_nFreeLeadPrompts++;
            break;
        }
        if (play.nPosition == 0) {
            // The first trick belongs to the banker, as no winner is known yet; each later one
            // must be led by the winner of the trick before.
            int nExpected = m_nExpectedLeader >= 0 ? m_nExpectedLeader : s.nBanker;
            if (play.nSeat != nExpected)
                Fault(Describe("a trick was led by the wrong seat", play.nSeat, s.nSchedule));
            // Clears the counts of the last trick, so that its cards cannot enter the new sum.
            for (int& nCount : m_anTrickCount)
                nCount = 0;
            m_nTrickLeader = play.nSeat;
            m_nLongestLead = std::max(m_nLongestLead, play.nCount);
        }
        // The parser has already refused counts above the array's size, so the copy stays within
        // the slot.
        std::copy(play.anCards, play.anCards + play.nCount, m_anTrick[play.nSeat]);
        m_anTrickCount[play.nSeat] = play.nCount;
        m_played.insert(m_played.end(), play.anCards, play.anCards + play.nCount);
        // The fourth play completes the trick, and only now can its winner be found.
        if (play.nPosition == kSeatCount - 1) {
            // Indexed by seat, not by order of play; the leader is passed separately.
            const int* apPlays[kSeatCount] = {m_anTrick[0], m_anTrick[1], m_anTrick[2], m_anTrick[3]};
            int nWinner = FindTrickWinner(apPlays, m_nTrickLeader, m_anTrickCount[m_nTrickLeader], s.nTrump, s.nLevel);
            int nPoints = 0;
            for (int nSeat = 0; nSeat < kSeatCount; nSeat++)
                nPoints += SumCardPoints(m_anTrick[nSeat], m_anTrickCount[nSeat]);
            // Seats of equal parity are partners, and points count only when the banker's
            // opponents win. With banker 2, a trick won by seat 3 counts in full, while one won by
            // seat 0 counts nothing.
            int nWon = nWinner % 2 != s.nBanker % 2 ? nPoints : 0;
            if (play.nPoints != nWon)
                Fault(Describe("the trick's points differ", play.nSeat, s.nSchedule));
            m_nTrickPointsSeen += nWon;
            m_nExpectedLeader = nWinner;
        }
        break;
    }
    case MSG_S_ROUND_END: {
        MsgRoundEnd end;
        if (ParseMsg(pMsg, ParseRoundEnd, end)) {
            m_roundEnds.push_back(end);
            // Kept for the game over check. A bottom of 35 points with a multiplier of 2 is worth
            // 70.
            m_nBottomScoreSeen = end.nPoints * end.nMultiplier;
            if (end.nPoints != SumCardPoints(end.anCards, end.nCount))
                Fault("the round end names other points than its bottom holds");
        }
        break;
    }
    case MSG_S_GAME_OVER: {
        GameOverBody body;
        if (!ParseMsg(pMsg, ParseGameOver, body))
            break;
        m_gameOvers.push_back(body);
        // The points and the stakes add up.
        if (body.nTrickPoints != m_nTrickPointsSeen)
            Fault("game over: the points from tricks differ from the tricks played");
        // The opponents' total has two sources. With 60 points from tricks and 70 from the bottom
        // it must read 130.
        if (body.nOpposingTotal != m_nTrickPointsSeen + m_nBottomScoreSeen)
            Fault("game over: p is not the trick points plus the bottom");
        if (body.nBottomScore != m_nBottomScoreSeen)
            Fault("game over: the bottom points differ from the round end");
        int nSum = 0;
        for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
            // Adds up the stakes before multipliers, because only these are expected to cancel out
            // over the four seats.
            nSum += body.anBaseStake[nSeat];
            if (body.anTotalScore[nSeat] != m_anTotalBefore[nSeat] + body.anStake[nSeat])
                Fault("game over: a total is not the last total plus the stake");
            // This requires the server to update its seat records before it sends the game over
            // message.
            if (body.anTotalScore[nSeat] != s.aSeat[nSeat].nTotalScore)
                Fault("game over: a total differs from the seat record");
        }
        if (nSum != 0)
            Fault("game over: the stakes before multipliers do not add up to zero");
        if (body.nGamesPlayed != s.nGamesPlayed || body.nMatchOver != s.nMatchOver)
            Fault("game over: the counters differ from the block");
        break;
    }
    default:
        break;
    }
}

// ---- Playing ------------------------------------------------------------------------------------

void CGameTable::SetTrustee(int nSeat)
{
    // Without a bot the seat is left to the server's trustee play. If that did not act on the
    // seat's turn, PlayUntil would report that nobody can act.
    m_aBot[nSeat] = BotKind::None;
    const char szName[] = {'p', static_cast<char>('0' + nSeat), 0};
    m_server.OnEvent(QVBE_TRUSTEE, nSeat, 1, reinterpret_cast<INT_PTR>(szName));
    Drain();
}

// Plays until nGames more games are counted and the table is back at reset, or until the match is
// over. The count starts from the current state, so repeated calls add up.
bool CGameTable::PlayGames(int nGames)
{
    const int nTarget = m_server.GetState().nGamesPlayed + nGames;
    return PlayUntil([&](const BoardStateBlock& s) {
        // Waiting for reset lets the game over phase finish. The match-over flag counts only after
        // at least one game has been played.
        return s.nSchedule == kScheduleReset && (s.nGamesPlayed >= nTarget || (s.nMatchOver && s.nGamesPlayed > 0));
    });
}

// Returns at once if the server is already in the phase. A phase the server enters and leaves
// within one delivery goes unseen here, though it may still stand in m_phases.
bool CGameTable::PlayUntilPhase(int nPhase)
{
    return PlayUntil([&](const BoardStateBlock& s) { return s.nSchedule == nPhase; });
}

// Alternates between delivering everything and letting one bot act. Returns true as soon as the
// condition holds and false, with a fault, when play is stuck or too long.
bool CGameTable::PlayUntil(const std::function<bool(const BoardStateBlock&)>& done)
{
    for (int nStep = 0; nStep < kMaxSteps; nStep++) {
        // All boards must be up to date before they are compared, before the condition is tested
        // and before a bot decides.
        Drain();
        if (m_bCheck)
            CheckInvariants();
        const BoardStateBlock& s = m_server.GetState();
        if (done(s))
            return true;
        bool bActed = false;
        // Stops at the first seat that acts, so the others see the effect of that move before they
        // choose their own. Lower seats are asked first.
        for (int nSeat = 0; nSeat < kSeatCount && !bActed; nSeat++)
            bActed = BotAct(nSeat);
        // The queue was empty and no bot moved, so nothing could ever change again.
        if (!bActed) {
            Fault("nobody can act in phase " + std::to_string(s.nSchedule));
            return false;
        }
    }
    Fault("the games did not end");
    return false;
}

std::vector<int> CGameTable::OwnHand(int nSeat) const
{
    const BoardStateBlock& s = m_aClient[nSeat].GetState();
    // Taken from the client's block, so a bot knows only what its own board was told. The clamp
    // keeps a bad count from reading past the array.
    return std::vector<int>(s.anHand, s.anHand + std::clamp<int>(s.nHandCount, 0, kHandSlots));
}

bool CGameTable::BotAct(int nSeat)
{
    // A bot tries once per news: after acting at delivery count 7 it stays quiet until the count
    // is 8. This also keeps a refused or idle attempt from being repeated forever.
    if (m_aBot[nSeat] == BotKind::None || m_anActedAt[nSeat] == m_anDelivered[nSeat])
        return false;
    m_anActedAt[nSeat] = m_anDelivered[nSeat];
    const BoardStateBlock& s = m_aClient[nSeat].GetState();
    const bool bTurn = s.nActiveSeat == nSeat;
    const bool bServer = m_aBot[nSeat] == BotKind::ServerChooses;
    switch (s.nSchedule) {
    case kScheduleReset:
    case kScheduleGameOver:
        // A player already marked ready has nothing more to do between games.
        if (s.aSeat[nSeat].dwFlags & kPlayerReady)
            return false;
        return Act(nSeat, ReadyCall(m_anPermit[nSeat])) == 1;
    case kScheduleDeal:
        // A player may show a colour while the cards come in.
        if (!bServer && ActShow(nSeat, s))
            return true;
        // Reports the number of cards held so far, or -1 once the hand is complete: 8 of 39 cards
        // gives 8, all 39 gives -1. If the seat showed a colour instead, this acknowledgement
        // waits for its next delivered message.
        return Act(nSeat, DealAckCall(s.nHandCount >= s.nDealPerSeat ? -1 : s.nHandCount)) == 1;
    case kScheduleShow:
        // Passes when there is nothing to show and also when the client turned the show down.
        return (!bServer && ActShow(nSeat, s)) || Act(nSeat, PassShowCall()) == 1;
    case kSchedulePick:
        return bTurn && Act(nSeat, PickCall(bServer ? -1 : 0)) == 1;
    case kSchedulePay:
    case kSchedulePayBack:
        return bTurn && ActPay(nSeat, s);
    case kScheduleBottom:
        return bTurn && s.nBanker == nSeat && ActBottom(nSeat, s);
    case kScheduleSetJoker:
        return bTurn && ActSetJoker(nSeat, s);
    case kScheduleTakeOut:
        return bTurn && ActTakeOut(nSeat, s);
    default:
        return false;
    }
}

// False covers both having no show to make and a show that the client refused, so callers go on
// with their fallback in either case.
bool CGameTable::ActShow(int nSeat, const BoardStateBlock& s)
{
    // What the player sees: its hand as far as dealt, and the last show on the table.
    std::vector<int> hand = OwnHand(nSeat);
    BoardEventCall call;
    return ChooseShow(s, hand.data(), static_cast<int>(hand.size()), call) && Act(nSeat, call) == 1;
}

bool CGameTable::ActPay(int nSeat, const BoardStateBlock& s)
{
    CTableClient& c = m_aClient[nSeat];
    // The two phases share one call and differ in its kind: 1 for paying, 2 for paying back.
    const int nKind = s.nSchedule == kSchedulePay ? 1 : 2;
    if (m_aBot[nSeat] == BotKind::ServerChooses)
        return Act(nSeat, PayCall(nKind, -1, nullptr)) == 1;
    std::vector<int> hand = OwnHand(nSeat);
    const int nCount = s.nPayCardCount;
    std::vector<int> cards;
    if (s.nSchedule == kSchedulePay) {
        std::vector<CardRecord> recs(hand.size());
        for (size_t i = 0; i < hand.size(); i++)
            MakeCardRecord(hand[i], recs[i]);
        // The cards to pay are the first nCount after this sort, which depends on trump and level
        // as well as on the card.
        SortCardRecords(recs.data(), static_cast<int>(recs.size()), 2, s.nTrump, s.nLevel);
        for (int i = 0; i < nCount; i++)
            cards.push_back(recs[i].nCard);
        // The client's own query agrees that every card paid may be paid.
        for (int nCard : cards) {
            // Asks about each card separately and counts a refusal, but still pays as chosen, so
            // the server's judgement is exercised too.
            if (c.OnEvent(BEV_MAY_PAY, nCard, static_cast<INT_PTR>(recs.size()), reinterpret_cast<INT_PTR>(recs.data())) != 1)
                m_nInvalidBotPlays++;
        }
    } else {
        // Paying back takes the last cards of the hand as it stands. The hand must hold at least
        // nCount cards.
        cards.assign(hand.end() - nCount, hand.end());
    }
    return Act(nSeat, PayCall(nKind, nCount, cards.data())) == 1;
}

bool CGameTable::ActBottom(int nSeat, const BoardStateBlock& s)
{
    if (m_aBot[nSeat] == BotKind::ServerChooses)
        return Act(nSeat, LayBottomCall(-1, nullptr, false)) == 1;
    // With a dry bottom no cards are exchanged, so an empty lay answers the turn.
    if (s.nDryBottom != 0)
        return Act(nSeat, LayBottomCall(0, nullptr, false)) == 1;
    std::vector<int> hand = OwnHand(nSeat);
    std::vector<CardRecord> recs(hand.size());
    for (size_t i = 0; i < hand.size(); i++)
        MakeCardRecord(hand[i], recs[i]);
    SortCardRecords(recs.data(), static_cast<int>(recs.size()), 1, s.nTrump, s.nLevel);
    std::vector<int> cards;
    // Takes cards from the far end of the sorted hand. With 45 cards and a bottom of 6 these are
    // the records 44 down to 39, so the hand must be at least as large as the bottom.
    for (int i = 0; i < s.nBottomCount; i++)
        cards.push_back(recs[recs.size() - 1 - i].nCard);
    return Act(nSeat, LayBottomCall(s.nBottomCount, cards.data(), true)) == 1;
}

// Without a joker the answer is always "none". With one, even seats exchange it and odd seats
// decline, so both answers occur in play.
bool CGameTable::ActSetJoker(int nSeat, const BoardStateBlock& s)
{
    std::vector<int> hand = OwnHand(nSeat);
    int nBig = -1;
    int nSmall = -1;
    for (int nCard : hand) {
        if (CardFace(nCard) == kBigJoker)
            nBig = nCard;
        else if (CardFace(nCard) == kSmallJoker)
            nSmall = nCard;
    }
    const bool bJoker = nBig >= 0 || nSmall >= 0;
    if (m_aBot[nSeat] == BotKind::ServerChooses)
        return Act(nSeat, SetJokerCall(bJoker ? kJokerCountServerChooses : kJokerCountNone)) == 1;
    if (!bJoker || nSeat % 2 != 0)
        return Act(nSeat, SetJokerCall(bJoker ? kJokerCountDecline : kJokerCountNone)) == 1;
    // One joker, a big one when the hand has one, for a bottom card the seat sees (or any).
    int nJoker = nBig >= 0 ? nBig : nSmall;
    // Stays kCardNone when the seat sees no bottom card, or only jokers there; the request then
    // names no particular card.
    int nTaken = kCardNone;
    for (int i = 0; i < s.nBottomCount && nTaken == kCardNone; i++) {
        if (s.anBottom[i] != kCardNone && !IsJoker(s.anBottom[i]))
            nTaken = s.anBottom[i];
    }
    return Act(nSeat, SetJokerCall(1, &nTaken, &nJoker)) == 1;
}

bool CGameTable::ActTakeOut(int nSeat, const BoardStateBlock& s)
{
    CTableClient& c = m_aClient[nSeat];
    if (m_aBot[nSeat] == BotKind::ServerChooses)
        return Act(nSeat, TakeOutCall(-1, nullptr, false)) == 1;
    std::vector<int> hand = OwnHand(nSeat);
    const int nHand = static_cast<int>(hand.size());
    int anPlay[kTrickSlots];
    int nCount = 0;
    // Position 0 means that this seat leads and is free in its choice; otherwise it has to answer
    // the leader's cards.
    if (c.m_nTrickPosition == 0) {
        if (c.m_bFreeLead) {
            // Everything at once, as far as a trick slot holds.
            nCount = std::min(nHand, kTrickSlots);
            // Takes the whole hand but never more than anPlay holds; a longer hand is cut to its
            // first kTrickSlots cards.
            std::copy(hand.begin(), hand.begin() + nCount, anPlay);
        } else if (FindSameCards(hand.data(), nHand, 2, anPlay)) {
            nCount = 2;
        } else {
            anPlay[0] = hand.back();
            nCount = 1;
        }
    } else {
        const int nLeader = s.nTrickLeader;
        // The leader's cards and their number decide the answer, along with trump and level.
        nCount = ChooseAutoPlay(hand.data(), nHand, s.anTrick[nLeader], s.anTrickCount[nLeader], s.nTrump, s.nLevel,
                                anPlay);
    }
    int32_t nReason = -1;
    // Lets the client judge the play before it is sent. A refusal is counted, and the server is
    // asked to choose instead, so the game goes on and the test can look at the counter
    // afterwards.
    if (c.OnEvent(BEV_CHECK_PLAY, reinterpret_cast<INT_PTR>(&nReason), nCount, reinterpret_cast<INT_PTR>(anPlay)) != 1) {
        m_nInvalidBotPlays++;
        return Act(nSeat, TakeOutCall(-1, nullptr, false)) == 1;
    }
    return Act(nSeat, TakeOutCall(nCount, anPlay, true)) == 1;
}

// ---- Invariants ---------------------------------------------------------------------------------

void CGameTable::Fault(const std::string& strWhat)
{
    // Keeps the first 20 faults, since later ones often follow from the early ones. The last log
    // line is added as a hint to what the boards were doing.
    if (m_faults.size() < 20)
        m_faults.push_back(strWhat + (m_log.empty() ? std::string() : " [last log: " + m_log.back() + "]"));
}

// Compares the server's block with its own seat hands, the tally and every client. Call it only
// with an empty queue, as undelivered messages would show up as differences.
void CGameTable::CheckInvariants()
{
    const BoardStateBlock& ss = m_server.GetState();
    const int nPhase = ss.nSchedule;
    const int nBottom = std::clamp<int>(ss.nBottomCount, 0, kBottomSlots);

    // Cards are conserved once the deal is complete: hands, the bottom and the cards played.
    if (nPhase >= kScheduleShow) {
        // Cards move from the hands to m_played as they are laid, so the sum stays the same. Four
        // hands of 39 and a bottom of 6 make 162 cards at the start and at the end.
        std::vector<int> all = m_played;
        for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
            for (int i = 0; i < m_server.m_anSeatHandCount[nSeat]; i++)
                all.push_back(m_server.m_aSeatHand[nSeat][i].nCard);
        }
        // While the banker chooses the bottom, those cards are already in the hand, and counting
        // anBottom as well would count them twice. A dry bottom is never picked up, so it is
        // counted.
        bool bBottomInHand = nPhase == kScheduleBottom && ss.nDryBottom == 0;
        if (!bBottomInHand)
            all.insert(all.end(), ss.anBottom, ss.anBottom + nBottom);
        // The set drops duplicates, so a size different from the list's means that a card exists
        // twice. The lowest and highest codes are looked at only after the sizes have matched.
        std::set<int> distinct(all.begin(), all.end());
        if (static_cast<int>(all.size()) != ss.nDecks * kCardsPerDeck || distinct.size() != all.size() ||
            *distinct.begin() < 0 || *distinct.rbegin() >= ss.nDecks * kCardsPerDeck)
            Fault(Describe("cards are not conserved", -1, nPhase));
    }

    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        const BoardStateBlock& cs = m_aClient[nSeat].GetState();
        // The client's hand is the server's.
        int anServer[kHandSlots];
        int nServer = m_server.SeatHandCodes(nSeat, anServer);
        if (Sorted(cs.anHand, cs.nHandCount) != Sorted(anServer, nServer))
            Fault(Describe("a client's hand differs from the server's", nSeat, nPhase));

        // The block agrees where the client's view allows.
        auto check = [&](bool bSame, const char* pszField) {
            if (!bSame)
                Fault(Describe((std::string("block field ") + pszField + " differs").c_str(), nSeat, nPhase));
        };
        // Schedule and level are compared only during play; between games a client may differ from
        // the server in them.
        const bool bPlaying = nPhase >= kScheduleDeal && nPhase <= kScheduleRoundEnd;
        if (bPlaying)
            check(cs.nSchedule == nPhase, "schedule");
        check(memcmp(cs.anSeatLevel, ss.anSeatLevel, sizeof(ss.anSeatLevel)) == 0, "seat levels");
        if (bPlaying)
            check(cs.nLevel == ss.nLevel, "level");
        // Every show is kept alike: seat, cards shown (1504), suit, hand count (1516), and the
        // banker and trump it decided.
        if (nPhase == kScheduleDeal || nPhase == kScheduleShow) {
            check(cs.nShowSeat == ss.nShowSeat && cs.nShowCount == ss.nShowCount && cs.nShowSuit == ss.nShowSuit &&
                      cs.nShowCounted == ss.nShowCounted,
                  "last show");
            check(cs.nBanker == ss.nBanker, "banker");
            check(cs.nTrump == ss.nTrump, "trump");
            // Everybody heard every seat's ready, and with it the seat's watch permit.
            check(memcmp(cs.anWatchPermit, ss.anWatchPermit, sizeof(ss.anWatchPermit)) == 0, "watch permits");
        }
        if (nPhase >= kSchedulePick && nPhase <= kScheduleTakeOut)
            check(cs.nActiveSeat == ss.nActiveSeat, "active seat");
        if (nPhase >= kSchedulePay && nPhase <= kScheduleRoundEnd) {
            check(cs.nBanker == ss.nBanker, "banker");
            check(cs.nTrump == ss.nTrump, "trump");
            check(cs.nPayPlayer == ss.nPayPlayer && cs.nPayBackPlayer == ss.nPayBackPlayer &&
                      cs.nPayCardCount == ss.nPayCardCount,
                  "pay");
        }
        if (nPhase >= kScheduleBottom && nPhase <= kScheduleRoundEnd)
            check(cs.nDryBottom == ss.nDryBottom, "dry bottom");
        if (nPhase == kScheduleSetJoker)
            check(cs.nSetJokerCount == ss.nSetJokerCount && cs.nSetJokerKind == ss.nSetJokerKind, "set joker");
        if (nPhase == kScheduleTakeOut) {
            // Compares the whole arrays, with the slots beyond each count. Client and server must
            // therefore clear or keep old cards in the same way.
            check(memcmp(cs.anTrickCount, ss.anTrickCount, sizeof(ss.anTrickCount)) == 0 &&
                      memcmp(cs.anTrick, ss.anTrick, sizeof(ss.anTrick)) == 0,
                  "tricks");
            check(cs.nTrickLeader == ss.nTrickLeader, "trick leader");
        }
        if (nPhase == kScheduleTakeOut || nPhase == kScheduleRoundEnd) {
            check(cs.nTrickPoints == ss.nTrickPoints && cs.nOpposingTotal == ss.nOpposingTotal, "points");
            check(cs.nCapturedCount == ss.nCapturedCount &&
                      memcmp(cs.anCaptured, ss.anCaptured, sizeof(ss.anCaptured)) == 0,
                  "captured cards");
        }
        if (nPhase >= kSchedulePick && nPhase <= kScheduleRoundEnd) {
            // A seat sees the bottom when it is open to all, once the round has ended, or as
            // banker from the bottom phase on.
            const bool bSees = m_server.m_bBottomOpen || nPhase == kScheduleRoundEnd ||
                               (nSeat == ss.nBanker && nPhase >= kScheduleBottom);
            for (int i = 0; i < nBottom; i++) {
                bool bSame = cs.anBottom[i] == ss.anBottom[i];
                // A wrong card fails for every seat. A hidden one passes only for a seat that may
                // not see the bottom.
                check(bSame || (!bSees && cs.anBottom[i] == kCardNone), "bottom");
            }
        }
        // Goes by the client's own phase, not the server's. The comparison below reads the latest
        // recorded game over, so at least one must exist.
        if (cs.nSchedule == kScheduleGameOver) {
            check(cs.nGamesPlayed == ss.nGamesPlayed && cs.nSeriesDone == ss.nSeriesDone &&
                      cs.nSeriesGames == ss.nSeriesGames && cs.nMatchOver == ss.nMatchOver,
                  "match counters");
            // The next game's pay as the game over named it (the server's ini may set it again).
            const GameOverBody& body = m_gameOvers.back();
            // When the series has ended nobody pays in the next game: the client must show 0 even
            // if the message names a pay count.
            check(cs.nPayPlayer == body.nNextPayPlayer && cs.nPayBackPlayer == body.nNextPayBackPlayer &&
                      cs.nPayCardCount == (body.nSeriesEnded ? 0 : body.nPayCount) && cs.nLevel == body.nNewLevel,
                  "next game");
            for (int i = 0; i < kSeatCount; i++)
                check(cs.aSeat[i].nTotalScore == ss.aSeat[i].nTotalScore, "total score");
        }
    }
    CheckOnlookers();
}

// Checks what each watching board knows against the server, and that it knows no more than its
// seat allows.
void CGameTable::CheckOnlookers()
{
    const BoardStateBlock& ss = m_server.GetState();
    for (size_t i = 0; i < m_onlookers.size(); i++) {
        const int nSeat = m_onlookers[i]->nSeat;
        const BoardStateBlock& os = m_onlookers[i]->board.GetState();
        auto check = [&](bool bSame, const char* pszField) {
            if (!bSame)
                Fault(Describe((std::string("onlooker ") + std::to_string(i) + ": " + pszField).c_str(), nSeat,
                               ss.nSchedule));
        };
        check(os.anWatchPermit[nSeat] == ss.anWatchPermit[nSeat], "the seat's watch permit differs from the server's");
        // The seat's cards exactly when the seat permits watching, else as many hidden cards.
        int anServer[kHandSlots];
        int nServer = m_server.SeatHandCodes(nSeat, anServer);
        if (ss.anWatchPermit[nSeat] != 0) {
            check(Sorted(os.anHand, os.nHandCount) == Sorted(anServer, nServer), "the hand differs from the seat's");
        } else {
            // A hidden hand still has its true size, with every card unknown. A single visible
            // code here would give the seat's cards away.
            check(os.nHandCount == nServer &&
                      std::all_of(os.anHand, os.anHand + std::clamp<int>(os.nHandCount, 0, kHandSlots),
                                  [](int n) { return n == kCardNone; }),
                  "a hidden hand shows cards or differs in count");
        }
        // The bottom never shows a card the server does not hold there.
        if (ss.nSchedule >= kSchedulePick && ss.nSchedule <= kScheduleRoundEnd) {
            // Either form is accepted, hidden or true, because what an onlooker may see depends on
            // the seat and the phase; a different card is a fault.
            for (int j = 0; j < std::clamp<int>(ss.nBottomCount, 0, kBottomSlots); j++)
                check(os.anBottom[j] == kCardNone || os.anBottom[j] == ss.anBottom[j], "a bottom card differs");
        }
        if (ss.nSchedule >= kScheduleDeal && ss.nSchedule <= kScheduleRoundEnd) {
            check(os.nSchedule == ss.nSchedule, "schedule");
            check(os.nBanker == ss.nBanker && os.nTrump == ss.nTrump, "banker or trump");
        }
    }
}
