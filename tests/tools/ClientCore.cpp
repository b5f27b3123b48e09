// CClientCore. See ClientCore.h.
#include "ClientCore.h"

#include "tests/board/ShowChoice.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace {

// Installed by the constructor as a message hook, like the one below: it answers IDOK at once, so
// no run waits for a click.
int SilentText(LPCSTR, UINT, UINT)
{
    return IDOK;
}

int SilentRes(UINT, UINT, UINT)
{
    return IDOK;
}

int TakeNotice(void*, INT_PTR)
{
    return 1;
}

// The ticks are scaled by 1000.0 as a double before the division, which keeps fractions: 25,000
// ticks at 10,000,000 per second give 2.5 ms.
double MillisecondsSince(const LARGE_INTEGER& start)
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return (double)(now.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart;
}

}  // namespace

// The channel is silenced here, before Join can connect. It keeps this object's address as its
// callback context, so the object must not move while the channel lives.
CClientCore::CClientCore(const CBoardLibrary& library, const std::string& strName, int nSeat)
    : m_library(library), m_strName(strName), m_nSeat(nSeat)
{
    m_channel.SetShowErrors(FALSE);
    m_channel.SetShowWaitTexts(FALSE);
    m_channel.SetTipWindowEnabled(FALSE);
    m_channel.SetMessageHooks(SilentText, SilentRes);
    m_channel.m_pfnNoticeHook = TakeNotice;
    m_channel.m_pfnAlertHook = TakeNotice;
    m_channel.SetCallback(OnChannel, this);
}

CClientCore::~CClientCore()
{
    Drop();
}

// May be called again on the same object, since Drop clears the old connection and board first.
// Games over, faults, shows and round trips are not reset, so those totals run on across joins.
// Each failure leaves a fault text and returns FALSE.
BOOL CClientCore::Join(UINT nPort)
{
    Drop();
    m_bClosed = FALSE;
    m_channel.SetAccountName(m_strName.c_str());
    if (!m_channel.Connect("127.0.0.1", nPort, TRUE)) {
        Fault("connect failed (%d)", m_channel.GetLastSocketError());
        return FALSE;
    }
    CGameFrame enter = BuildEnterRoom(m_strName.c_str(), "", "", 0, m_nSeat);
    CGameFrame reply;
    EnterRoomReply parsed = {};
    if (!m_channel.SendMsg(enter, TRUE, 0, &reply) || !ParseEnterRoomReply(reply, parsed) ||
        (parsed.dwStatus & 0xFF) != ENTER_ADMITTED) {
        Fault("not admitted");
        return FALSE;
    }
    m_members.clear();
    // The enter reply lists the players at the table. The record with the own account name gives
    // the seat, which replaces the one asked for; only the low 16 bits count, so 0x00010002 means
    // seat 2.
    for (WORD i = 0; i < parsed.wPlayerCount; i++) {
        const ChannelPlayerRecord& record = parsed.pRecords[i];
        KeepMember(record);
        if (TextFromField(record.szAccountName, sizeof(record.szAccountName)) == m_strName) {
            m_nSeat = (int)(record.dwSeat & 0xFFFF);
            m_dwUserID = record.dwValue;
            m_strNickname = TextFromField(record.szNickname, sizeof(record.szNickname));
        }
    }
    if (m_dwUserID == 0) {
        Fault("own record missing from the enter reply");
        return FALSE;
    }
    // The board takes the seat and user ID, so it can only be made after the reply is read. The
    // pointer passed here comes back as lpParam in OnBoard.
    m_hBoard = m_library.CreateClient(OnBoard, reinterpret_cast<INT_PTR>(this), m_nSeat, m_dwUserID, m_strName.c_str());
    if (m_hBoard == nullptr) {
        Fault("client board not created");
        return FALSE;
    }
    m_pState = nullptr;
    m_nLastPhase = 0;
    // A client that joins in the middle of a game has missed cards. Only a deal from its first
    // batch sets this again, and the whole-game checks wait for it.
    m_bSawWholeGame = FALSE;
    m_bShowPending = FALSE;
    m_plays.clear();
    return TRUE;
}

// Join and the destructor call this too, so it must cope with nothing being open. The state
// pointer came from the board and is cleared along with it.
void CClientCore::Drop()
{
    m_channel.Close();
    if (m_hBoard != nullptr)
        m_library.Destroy(m_hBoard);
    m_hBoard = nullptr;
    m_pState = nullptr;
    m_bClosed = TRUE;
}

// Without a board the result is 0, which callers that compare with 1 take as a refusal.
INT_PTR CClientCore::Event(int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    return m_hBoard != nullptr ? m_library.Event(m_hBoard, nCode, p1, p2, p3) : 0;
}

void CClientCore::OnChannel(void* pContext, INT_PTR nArgument, DWORD dwKind)
{
    CClientCore* pThis = static_cast<CClientCore*>(pContext);
    // Only the flag is set: the board and its state stay readable for the test until Drop.
    if (dwKind == CHANNEL_CLOSED) {
        pThis->m_bClosed = TRUE;
        return;
    }
    pThis->OnServerMessage(*reinterpret_cast<CGameFrame*>(nArgument));
}

void CClientCore::KeepMember(const ChannelPlayerRecord& record)
{
    m_members[(int)(record.dwSeat & 0xFFFF)] = {TextFromField(record.szAccountName, sizeof(record.szAccountName)),
                                                TextFromField(record.szNickname, sizeof(record.szNickname))};
}

// The order matters: the message is first entered in this client's own records, then given to the
// board, then the invariants are checked, and only then does the bot act.
void CClientCore::OnServerMessage(const CGameFrame& frame)
{
    // Whatever message comes next ends the timing of the last request. Zero means that none is
    // being timed.
    if (m_sent.QuadPart != 0) {
        m_roundTrips.push_back(MillisecondsSince(m_sent));
        m_sent.QuadPart = 0;
    }
    DWORD dwId = frame.GetId();
    if (dwId == MSG_TABLE_MEMBER) {
        ChannelPlayerRecord record;
        if (ParseTableMember(frame.GetData(), frame.GetSize(), record))
            KeepMember(record);
        else
            Fault("unreadable member message");
        return;
    }
    if (m_hBoard == nullptr)
        return;
    GameMsgView view;
    if (!ReadGameMsgView(frame.GetData(), view)) {
        Fault("unreadable message 0x%X", dwId);
        return;
    }
    if (dwId == MSG_S_GAME_OVER) {
        m_lastGameOver.assign(view.pBody, view.pBody + view.cbBody);
        // Read before the board handles the game over, while the block still holds the level that
        // was played.
        if (m_pState != nullptr)
            m_gameLevels.push_back(m_pState->nLevel);
        if (m_bSawWholeGame && m_plays.size() != (size_t)kCardsPerDeck * 3)
            Fault("game over after %zu cards played and laid, not 162", m_plays.size());
    }
    if (dwId == MSG_S_DEAL) {
        MsgDealBatch deal;
        if (ParseDealBatch(view, deal) && deal.nSeat == m_nSeat) {
            // A batch with nFirst 0 opens a new game's records; later batches for the own seat are
            // appended.
            if (deal.nFirst == 0) {
                m_plays.clear();
                m_dealt.clear();
                m_bSawWholeGame = TRUE;
            }
            m_dealt.insert(m_dealt.end(), deal.anCards, deal.anCards + deal.nCount);
        }
    }
    if (dwId == MSG_S_TAKE_OUT) {
        MsgTakeOutInfo play;
        if (ParseTakeOutInfo(view, play) && play.nCount > 0 && play.nPause != -1)
            m_plays.insert(m_plays.end(), play.anCards, play.anCards + play.nCount);
    }
    if (dwId == MSG_S_SHOW) {
        MsgShowInfo show;
        if (ParseShowInfo(view, show) && show.nSeat >= 0) {
            m_shows.push_back(show);
            // A show of another seat may have come first and made the own one too weak.
            if (show.nSeat == m_nSeat && m_bShowPending)
                m_nShowsAccepted++;
            // A show by any seat clears this, so ShowColour below can choose again once the board
            // knows of that show.
            m_bShowPending = FALSE;
        }
    }
    if (dwId == MSG_S_ROUND_END) {
        MsgRoundEnd end;
        if (ParseRoundEnd(view, end))
            m_plays.insert(m_plays.end(), end.anCards, end.anCards + end.nCount);
        if (m_bSawWholeGame) {
            // A copy is sorted, so m_plays keeps the order of play. Card i must then stand at
            // index i: 0, 1, 1, 3 fails at index 2. One fault is enough, as a single error shifts
            // what follows. A list that merely stops early passes here and is caught by the count
            // at game over.
            std::vector<int> cards = m_plays;
            std::sort(cards.begin(), cards.end());
            for (size_t i = 0; i < cards.size(); i++)
                if (cards[i] != (int)i) {
                    Fault("cards of the game are not 0-161 once each (at %zu: %d)", i, cards[i]);
                    break;
                }
        }
    }
    // Cleared before the event, because the board may set it again from OnBoardCallback while it
    // handles the message.
    m_bOwnTurn = FALSE;
    INT_PTR nResult = Event(QVBE_MESSAGE, 0, 0, reinterpret_cast<INT_PTR>(frame.GetData()));
    if (nResult != 1 && dwId != MSG_S_CONTINUE)
        Fault("message 0x%X refused (%d)", dwId, (int)nResult);
    // An export can land in any phase, so the last phase is taken from the block; otherwise
    // CheckInvariants could report a step back. Ready and turn are derived from the block as well.
    if (dwId == MSG_BOARD_EXPORT && m_pState != nullptr) {
        m_nLastPhase = m_pState->nSchedule;
        m_bWantReady = m_pState->nSchedule == kScheduleReset && m_nGamesOver < m_nGamesToPlay;
        m_bOwnTurn = m_pState->nActiveSeat == m_nSeat;
    }
    if (dwId == MSG_S_GAME_OVER) {
        m_nGamesOver++;
        m_bWantReady = m_nGamesOver < m_nGamesToPlay;
    }
    CheckInvariants(dwId);
    if (dwId == MSG_S_DEAL && !m_bHoldDealAck)
        AckDeal();
    ShowColour();
    RunBot();
}

void CClientCore::AckDeal()
{
    Event(DealAckCall(m_pState != nullptr ? m_pState->nHandCount : -1));
}

// With one game over and one to play, PlayMore(2) raises the goal to 3 and the bot says ready at
// once. During a game, RunBot holds the ready back until the phase allows it.
void CClientCore::PlayMore(int nGames)
{
    m_nGamesToPlay += nGames;
    m_bWantReady = m_nGamesOver < m_nGamesToPlay;
    RunBot();
}

BOOL CClientCore::RequestTrustee(BOOL bOn)
{
    return Event(TrusteeCall(bOn ? 1 : 0)) == 1;
}

void CClientCore::RunBot()
{
    if (m_pState == nullptr)
        return;
    int nPhase = m_pState->nSchedule;
    // The flag is cleared before sending, so each wish gives one ready. m_bIdle stops moves and
    // shows, but not this.
    if (m_bWantReady && (nPhase == kScheduleReset || nPhase == kScheduleGameOver)) {
        m_bWantReady = FALSE;
        QueryPerformanceCounter(&m_sent);
        Event(ReadyCall(m_nPermitWatch));
    }
    if (m_bOwnTurn && m_pState->nActiveSeat == m_nSeat && !m_bIdle) {
        m_bOwnTurn = FALSE;
        Act(nPhase);
    }
}

void CClientCore::ShowColour()
{
    // While the cards come in and during the show, one show at a time.
    if (!m_bShowColours || m_bIdle || m_bShowPending || m_pState == nullptr ||
        (m_pState->nSchedule != kScheduleDeal && m_pState->nSchedule != kScheduleShow))
        return;
    BoardEventCall call;
    // FALSE means there is nothing to show now; the next message brings another try.
    if (!ChooseShow(*m_pState, m_pState->anHand, m_pState->nHandCount, call))
        return;
    if (Event(call) != 1) {
        Fault("show of colour %d refused by the board", (int)call.p1);
        return;
    }
    m_bShowPending = TRUE;
    m_nShowsSent++;
}

// In a phase for which ServerChoiceCall has no call, the bot does nothing.
void CClientCore::Act(int nPhase)
{
    BoardEventCall call = {};
    if (!ServerChoiceCall(nPhase, m_pState->nSetJokerKind, call))
        return;
    QueryPerformanceCounter(&m_sent);
    INT_PTR nResult = Event(call);
    if (nResult != 1) {
        // A refused move gets no answer, so the timing is dropped; otherwise an unrelated message
        // would count as its round trip.
        m_sent.QuadPart = 0;
        Fault("bot's move in phase %d refused (%d)", nPhase, (int)nResult);
    }
}

void CClientCore::CheckInvariants(DWORD dwId)
{
    if (m_pState == nullptr)
        return;
    int nCount = 0;
    CardRecord aHand[kHandSlots] = {};
    // The board writes its count and card records through these pointers, to be compared with the
    // block.
    Event(10003, 0, reinterpret_cast<INT_PTR>(&nCount), reinterpret_cast<INT_PTR>(aHand));
    if (nCount != m_pState->nHandCount)
        Fault("after 0x%X the hand holds %d cards, the block %d", dwId, nCount, m_pState->nHandCount);
    std::vector<int> codes;
    for (int i = 0; i < nCount && i < kHandSlots; i++)
        codes.push_back(aHand[i].nCard);
    // Sorting puts equal codes side by side (7, 3, 7 becomes 3, 7, 7) and the extremes at the
    // ends, so two looks settle the range.
    std::sort(codes.begin(), codes.end());
    if (std::adjacent_find(codes.begin(), codes.end()) != codes.end() ||
        (!codes.empty() && (codes.front() < 0 || codes.back() >= kCardsPerDeck * 3)))
        Fault("after 0x%X the hand holds a card twice or a bad code", dwId);
    int nPhase = m_pState->nSchedule;
    // Phases may only rise, except for a fall to kScheduleDeal or below, as when a new game
    // begins.
    if (nPhase < m_nLastPhase && nPhase > kScheduleDeal)
        Fault("phase %d after %d (message 0x%X)", nPhase, m_nLastPhase, dwId);
    m_nLastPhase = nPhase;
}

// Faults are collected, not thrown, so the run goes on and the test reads them through GetFaults.
// Text beyond 511 characters is cut off.
void CClientCore::Fault(const char* pszFormat, ...)
{
    char szText[512];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    m_faults.push_back(m_strName + ": " + szText);
}

int WINAPI CClientCore::OnBoard(BoardCallbackRecord* pRecord)
{
    if (pRecord == nullptr || pRecord->lpParam == 0)
        return 0;
    return reinterpret_cast<CClientCore*>(pRecord->lpParam)->OnBoardCallback(*pRecord);
}

int CClientCore::OnBoardCallback(const BoardCallbackRecord& record)
{
    switch (record.dwCode) {
    case QVBCB_SEND_SERVER:
        if (!m_channel.SendMsg(record.pData, FALSE))
            Fault("send of 0x%X failed", ReadLE32(static_cast<const BYTE*>(record.pData)));
        return 1;
    case QVBN_IMPORTED:
        // The pointer is kept, not a copy, so GetState shows the block as the board changes it.
        m_pState = static_cast<const BoardStateBlock*>(record.pData);
        return 1;
    case QVBN_ACTIVE_SEAT:
        if (record.nValue == m_nSeat)
            m_bOwnTurn = TRUE;
        return 1;
    case QVBN_CHOOSE_SUIT:
        // Three jokers shown: the suit chooser names the suit after the seat's.
        *static_cast<int32_t*>(record.pData) = (m_nSeat + 1) % kSuits;
        return 1;
    default:
        return 1;
    }
}
