// CTableBot. See TableBot.h.
#include "TableBot.h"

#include "LogFile.h"
#include "board/GameMessages.h"
#include "client/BoardActions.h"

#include <string.h>

namespace {

// Plays one seat through a client-mode board. Post filters and queues the table's messages, and
// Run feeds them one by one to the board, whose callbacks record the state block, the own turn and
// the requests to send. PlanMove turns these into at most one waiting move; while it waits no
// further message is handled, so the board still stands at the position the move answers. After
// Run the owner must call TakeRequests to carry the results to the server board.
DWORD ReadWord(const BYTE* p)
{
    DWORD dw;
    memcpy(&dw, p, sizeof(dw));
    return dw;
}

}  // namespace

CTableBot::CTableBot(const CBoardLibrary& library) : m_library(library) {}

CTableBot::~CTableBot()
{
    if (m_hBoard != nullptr)
        m_library.Destroy(m_hBoard);
}

BOOL CTableBot::Open(int nSeat, DWORD dwUserID, const std::string& strName)
{
    // Set before the board exists because OnBoard compares against it and may be called during
    // creation, when m_hBoard is still null.
    m_nSeat = nSeat;
    m_hBoard = m_library.CreateClient(OnBoard, reinterpret_cast<INT_PTR>(this), nSeat, dwUserID, strName.c_str());
    return m_hBoard != nullptr;
}

void CTableBot::Post(const void* pMessage, size_t nBytes)
{
    // Only the board's messages: the table's notices (trusteeship, players, chat) are for people.
    const BYTE* p = static_cast<const BYTE*>(pMessage);
    if (nBytes < 4)
        return;
    DWORD dwId = ReadWord(p);
    // The mask accepts the ids 0x8002F000 to 0x8002FFFF: 0x8002F123 passes, 0x80030001 is dropped.
    if (dwId != MSG_BOARD_EXPORT && (dwId & 0xFFFFF000) != 0x8002F000)
        return;
    m_incoming.emplace_back(p, p + nBytes);
}

std::vector<std::vector<BYTE>> CTableBot::TakeRequests()
{
    std::vector<std::vector<BYTE>> requests;
    requests.swap(m_requests);
    return requests;
}

BOOL CTableBot::HasWork(DWORD dwNow) const
{
    // Queued messages do not count while a move waits: Run would return without touching them, and
    // the host's loop would spin until the move is due.
    if (m_move != Move::None)
        return TimeToMove(dwNow) == 0;
    return !m_incoming.empty();
}

DWORD CTableBot::TimeToMove(DWORD dwNow) const
{
    if (m_move == Move::None)
        return INFINITE;
    // The signed difference survives the tick wrap: due 0x00000010 at now 0xFFFFFFF0 leaves 32 ms,
    // and an overdue move gives a negative value and so 0.
    LONG nLeft = (LONG)(m_dwMoveDue - dwNow);
    return nLeft > 0 ? (DWORD)nLeft : 0;
}

void CTableBot::Run(DWORD dwNow)
{
    if (m_move != Move::None) {
        if (TimeToMove(dwNow) > 0)
            return;
        MakeMove();
    }
    while (m_hBoard != nullptr && !m_incoming.empty() && m_move == Move::None) {
        std::vector<BYTE> msg = std::move(m_incoming.front());
        m_incoming.pop_front();
        GameMsgView view;
        if (!ReadGameMsgView(msg.data(), view)) {
            theLog.WriteLine("[CTableBot::Run] seat %d: an unreadable message", m_nSeat);
            continue;
        }
        DWORD dwId = ReadWord(msg.data());
        // Cleared before the event because QVBN_ACTIVE_SEAT sets it from inside that call; a turn
        // left over from an earlier message must not count.
        m_bOwnTurn = FALSE;
        Event(QVBE_MESSAGE, 0, 0, reinterpret_cast<INT_PTR>(msg.data()));
        if (m_pState != nullptr)
            PlanMove(dwId, dwNow);
        if (m_move != Move::None && m_dwDelay == 0)
            MakeMove();
    }
}

void CTableBot::PlanMove(DWORD dwId, DWORD dwNow)
{
    if (dwId == MSG_BOARD_EXPORT) {
        m_bWantReady = m_pState->nSchedule == kScheduleReset || m_pState->nSchedule == kScheduleGameOver;
        m_bOwnTurn = m_pState->nActiveSeat == m_nSeat;
    }
    if (dwId == MSG_S_GAME_OVER)
        m_bWantReady = TRUE;
    if (dwId == MSG_S_DEAL)
        Event(DealAckCall(m_pState->nHandCount));  // no decision: acknowledged at once
    int nPhase = m_pState->nSchedule;
    // The wish to be ready outlives its message: a game over seen in another phase is answered by
    // the first later message that finds a reset or game over phase.
    if (m_bWantReady && (nPhase == kScheduleReset || nPhase == kScheduleGameOver)) {
        m_bWantReady = FALSE;
        m_move = Move::Ready;
    } else if (m_bOwnTurn && m_pState->nActiveSeat == m_nSeat) {
        m_bOwnTurn = FALSE;
        m_move = Move::Act;
    } else {
        return;
    }
    m_dwMoveDue = dwNow + m_dwDelay;
}

void CTableBot::MakeMove()
{
    Move move = m_move;
    m_move = Move::None;
    if (move == Move::Ready)
        Event(ReadyCall(0));
    else if (move == Move::Act)
        Act();
}

void CTableBot::Act()
{
    BoardEventCall call = {};
    // The choice is made from the state at the time of the move; when ServerChoiceCall offers
    // nothing for the phase, the seat stays silent.
    if (ServerChoiceCall(m_pState->nSchedule, m_pState->nSetJokerKind, call) && Event(call) != 1)
        theLog.WriteLine("[CTableBot::Act] seat %d: the move of phase %d was refused", m_nSeat, m_pState->nSchedule);
}

INT_PTR CTableBot::Event(int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    return m_hBoard != nullptr ? m_library.Event(m_hBoard, nCode, p1, p2, p3) : 0;
}

int WINAPI CTableBot::OnBoard(BoardCallbackRecord* pRecord)
{
    if (pRecord == nullptr || pRecord->lpParam == 0)
        return 0;
    return reinterpret_cast<CTableBot*>(pRecord->lpParam)->OnBoardCallback(*pRecord);
}

int CTableBot::OnBoardCallback(const BoardCallbackRecord& record)
{
    switch (record.dwCode) {
    case QVBCB_SEND_SERVER: {
        const BYTE* p = static_cast<const BYTE*>(record.pData);
        GameMsgView view;
        // Copied from the header to the end of the body, so the queued request does not depend on
        // the record's memory.
        if (p != nullptr && ReadGameMsgView(p, view))
            m_requests.emplace_back(p, view.pBody + view.cbBody);
        return 1;
    }
    case QVBN_IMPORTED:
        m_pState = static_cast<const BoardStateBlock*>(record.pData);
        return 1;
    case QVBN_ACTIVE_SEAT:
        if (record.nValue == m_nSeat)
            m_bOwnTurn = TRUE;
        return 1;
    case QVBN_CHOOSE_SUIT:
        *static_cast<int32_t*>(record.pData) = m_nSeat % kSuits;
        return 1;
    default:
        return 1;
    }
}
