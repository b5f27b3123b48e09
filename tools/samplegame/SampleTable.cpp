// CSampleTable. See SampleTable.h.
#include "SampleTable.h"

#include "FrameBody.h"
#include "GameFrame.h"
#include "BoardActions.h"
#include "SampleFile.h"
#include "LogFile.h"
#include "board/GameMessages.h"

#include <stdio.h>
#include <string.h>

namespace {

// Plays one game between a server board and a client board from the same library, recording what
// the server sends so that it can be saved as a history. The callbacks never call the other board:
// they copy each message into m_queue, and PlayGame takes them out one by one through Deliver,
// then lets Act move for seat 0. Open comes first, since it creates both boards; PlayGame fills
// the record; Save needs that record and the state block the client board handed over.
constexpr int kDeckCodes = 3 * kCardsPerDeck;   // three decks
constexpr int kDealPerSeat = 39;
constexpr int kBottom = 6;
// 4 * 39 + 6 = 162 = 3 * 54, so the deal leaves no card over.
static_assert(kSeatCount * kDealPerSeat + kBottom == kDeckCodes);

// More steps than any game needs; a table that runs past it is stuck in a loop.
constexpr int kMaxSteps = 200000;

const char* const kNames[kSeatCount] = {"东家", "南家", "西家", "北家"};

// The first dword, the message id, decides the header length; the dword at offset 4 is the body
// length. The caller must pass a complete message, as no size comes with the pointer.
size_t MessageSize(const void* pMessage)
{
    const BYTE* p = static_cast<const BYTE*>(pMessage);
    return FrameHeaderLength(ReadLE32(p)) + ReadLE32(p + 4);
}

// Codes run on from deck to deck: 107 % 54 = 53 is a joker, 54 % 54 = 0 is not.
BOOL IsJoker(int nCode)
{
    return nCode % kCardsPerDeck >= 52;
}

}  // namespace

CSampleTable::CSampleTable() : m_pRecord(std::make_unique<HistoryRecord>())
{
    m_pRecord->Clear();
}

CSampleTable::~CSampleTable()
{
    if (m_hClient != nullptr)
        m_library.Destroy(m_hClient);
    if (m_hServer != nullptr)
        m_library.Destroy(m_hServer);
}

std::string CSampleTable::FixedDealSettings()
{
    // The same order on every machine: a fixed linear congruential shuffle of the three decks.
    int anDeck[kDeckCodes];
    for (int i = 0; i < kDeckCodes; i++)
        anDeck[i] = i;
    DWORD dwState = 20240601;
    // Works down from the end, swapping place i with one of 0 to i, so the deck stays a
    // permutation with no code lost or doubled.
    for (int i = kDeckCodes - 1; i > 0; i--) {
        dwState = dwState * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped.
        int j = (int)((dwState >> 8) % (DWORD)(i + 1));
        std::swap(anDeck[i], anDeck[j]);
    }
    // The bottom takes the first cards that are no jokers; the seats the rest in turn.
    std::string strBottom, astrSeat[kSeatCount];
    int nBottom = 0, nDealt = 0;
    for (int nCode : anDeck) {
        // A joker met before the bottom is full goes to a seat instead. The 156 cards left over go
        // round in turn, 39 to each seat.
        if (nBottom < kBottom && !IsJoker(nCode)) {
            strBottom += std::to_string(nCode) + ",";
            nBottom++;
        } else {
            astrSeat[nDealt % kSeatCount] += std::to_string(nCode) + ",";
            nDealt++;
        }
    }
    std::string strLines = "TestCard=1\n";
    for (int i = 0; i < kSeatCount; i++)
        strLines += "SeatCard" + std::to_string(i) + "=" + astrSeat[i] + "\n";
    strLines += "BottomCard=" + strBottom + "\n";
    return strLines;
}

BOOL CSampleTable::Open(LPCSTR pszLibraryFolder, LPCSTR pszWorkFolder, const std::string& strDeal)
{
    // The referee reads its settings from the current folder at every reset.
    std::string strIni = std::string(pszWorkFolder) + "\\QVQuonService.ini";
    std::string strSettings = "DealCardIntervalTime=0\nShowResultTime=0\nRoundTakeOutTime=0\n"
                              "ShowBottomCardTime=0\nWaitNotifyTime=0\n" +
                              (strDeal.empty() ? FixedDealSettings() : strDeal);
    std::string strSection;
    // The profile call wants null-ended lines and one more null after the last: "A=1\nB=2\n"
    // becomes "A=1\0B=2\0\0".
    for (char c : strSettings)
        strSection += c == '\n' ? '\0' : c;
    strSection += '\0';
    DeleteFileA(strIni.c_str());
    if (!WritePrivateProfileSectionA("Settings", strSection.c_str(), strIni.c_str()) ||
        !SetCurrentDirectoryA(pszWorkFolder)) {
        theLog.WriteLine("[CSampleTable::Open] cannot write %s", strIni.c_str());
        return FALSE;
    }
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, strIni.c_str());
    if (!m_library.Load(pszLibraryFolder))
        return FALSE;
    // The object's address comes back as lpParam in the callbacks, so the object must not move
    // while the boards exist.
    m_hServer = m_library.Create(kBoardModeServer, ServerCallback, reinterpret_cast<INT_PTR>(this), nullptr);
    if (m_hServer == nullptr) {
        theLog.WriteLine("[CSampleTable::Open] server board not created");
        return FALSE;
    }
    DWORD adwUserID[kSeatCount];
    for (int i = 0; i < kSeatCount; i++) {
        m_astrNames[i] = kNames[i];
        adwUserID[i] = 1001 + (DWORD)i;
        BoardPlayerInfo info = {};
        info.dwUserID = adwUserID[i];
        info.bySeat = (BYTE)i;
        CopyTextField(info.szName, sizeof(info.szName), kNames[i]);
        m_library.Event(m_hServer, QVBE_PLAYER_ADD, 0, 0, reinterpret_cast<INT_PTR>(&info));
    }
    m_dwOwnUserID = adwUserID[0];

    m_hClient = m_library.CreateClient(ClientCallback, reinterpret_cast<INT_PTR>(this), 0, m_dwOwnUserID, kNames[0]);
    if (m_hClient == nullptr)
        return FALSE;

    // Seat 0 learns the board, then the library takes the other three seats.
    m_library.Event(m_hServer, QVBE_SEND_BOARD, 0, kViewerSeesAll, reinterpret_cast<INT_PTR>(kNames[0]));
    for (int i = 1; i < kSeatCount; i++)
        m_library.Event(m_hServer, QVBE_TRUSTEE, i, 1, reinterpret_cast<INT_PTR>(kNames[i]));
    // What the boards have sent up to here only waits in the queue until PlayGame runs.
    return TRUE;
}

BOOL CSampleTable::PlayGame()
{
    Act();
    for (int nStep = 0; nStep < kMaxSteps && m_nGamesOver == 0; nStep++) {
        // Boards are called only for a queued message or from Act, so an empty queue would stay
        // empty and the game could not end.
        if (m_queue.empty()) {
            theLog.WriteLine("[CSampleTable::PlayGame] the table stopped in phase %d",
                             m_pState != nullptr ? m_pState->nSchedule : -1);
            return FALSE;
        }
        Message message = std::move(m_queue.front());
        m_queue.pop_front();
        Deliver(message);
        Act();
    }
    if (m_nGamesOver == 0) {
        theLog.WriteLine("[CSampleTable::PlayGame] no game over after %d messages", kMaxSteps);
        return FALSE;
    }
    // What the game over set off (the acknowledgement, the next reset) reaches the boards too.
    for (int nStep = 0; nStep < kMaxSteps && !m_queue.empty(); nStep++) {
        Message message = std::move(m_queue.front());
        m_queue.pop_front();
        // Messages for the client are dropped, so nothing after the game over is recorded.
        if (message.bToServer)
            Deliver(message);
    }
    return TRUE;
}

BOOL CSampleTable::Save(LPCSTR pszPath) const
{
    if (m_pState == nullptr || m_pRecord->nDeals == 0) {
        theLog.WriteLine("[CSampleTable::Save] nothing recorded");
        return FALSE;
    }
    // The block is the pointer the client board gave, not a copy, so saving has to happen while
    // that board exists.
    return SaveSampleHistory(pszPath, *m_pRecord, reinterpret_cast<const BYTE*>(m_pState), 0);
}

void CSampleTable::Queue(BOOL bToServer, const void* pMessage)
{
    const BYTE* p = static_cast<const BYTE*>(pMessage);
    // The bytes are copied because delivery comes after the callback has returned.
    m_queue.push_back({bToServer, std::vector<BYTE>(p, p + MessageSize(pMessage))});
}

void CSampleTable::Deliver(const Message& message)
{
    if (message.bToServer) {
        m_library.Event(m_hServer, QVBE_MESSAGE, (INT_PTR)m_dwOwnUserID, 0,
                        reinterpret_cast<INT_PTR>(message.bytes.data()));
        return;
    }
    DWORD dwId = ReadLE32(message.bytes.data());
    // Recorded as the server sent it, before the board reads it.
    m_pRecord->Record(message.bytes.data(), (int)message.bytes.size(), reinterpret_cast<const BYTE*>(m_pState));
    // Cleared before the call, since the board may announce seat 0's turn from inside it; clearing
    // afterwards would lose that turn.
    m_bOwnTurn = FALSE;
    m_library.Event(m_hClient, QVBE_MESSAGE, 0, 0, reinterpret_cast<INT_PTR>(message.bytes.data()));
    // After a whole board arrives, the turn is taken from the state itself.
    if (dwId == MSG_BOARD_EXPORT && m_pState != nullptr)
        m_bOwnTurn = m_pState->nActiveSeat == 0;
    // Sent after the client board has handled the deal, so the count is read from its updated
    // state.
    if (dwId == MSG_S_DEAL)
        Event(DealAckCall(m_pState != nullptr ? m_pState->nHandCount : -1));
    if (dwId == MSG_S_GAME_OVER)
        m_nGamesOver++;
}

// Seat 0's player: ready once, then the library's choice in every phase where it is its turn, through
// the same player actions as the game client's.
void CSampleTable::Act()
{
    if (m_pState == nullptr || m_nGamesOver > 0)
        return;
    int nPhase = m_pState->nSchedule;
    if (!m_bReadySent && nPhase == kScheduleReset) {
        m_bReadySent = TRUE;
        Event(ReadyCall(1));
        return;
    }
    // The announcement alone is not enough; the state must still name seat 0.
    if (!m_bOwnTurn || m_pState->nActiveSeat != 0)
        return;
    // Used up before the move, so one announcement gives one move, while a new turn announced
    // during the call is kept.
    m_bOwnTurn = FALSE;
    BoardEventCall call = {};
    if (!ServerChoiceCall(nPhase, m_pState->nSetJokerKind, call))
        return;
    INT_PTR nResult = Event(call);
    // A refusal is only logged; if nothing else is queued, PlayGame then reports the stop.
    if (nResult != 1)
        theLog.WriteLine("[CSampleTable::Act] the move in phase %d was refused (%d)", nPhase, (int)nResult);
}

INT_PTR CSampleTable::Event(const BoardEventCall& call)
{
    return m_library.Event(m_hClient, call.nCode, call.p1, call.p2, call.p3);
}

// The library calls a plain function, so the object is recovered from lpParam.
int WINAPI CSampleTable::ServerCallback(BoardCallbackRecord* pRecord)
{
    if (pRecord == nullptr || pRecord->lpParam == 0)
        return 0;
    return reinterpret_cast<CSampleTable*>(pRecord->lpParam)->OnServer(*pRecord);
}

int WINAPI CSampleTable::ClientCallback(BoardCallbackRecord* pRecord)
{
    if (pRecord == nullptr || pRecord->lpParam == 0)
        return 0;
    return reinterpret_cast<CSampleTable*>(pRecord->lpParam)->OnClient(*pRecord);
}

int CSampleTable::OnServer(const BoardCallbackRecord& record)
{
    switch (record.dwCode) {
    case QVBCB_SEND_ALL:
        Queue(FALSE, record.pData);
        return 1;
    case QVBCB_SEND_SEAT:
    case QVBCB_SEND_PLAYER:
        // Only seat 0 has a client board here; messages for the others are dropped.
        if (record.nValue == 0)
            Queue(FALSE, record.pData);
        return 1;
    case QVBCB_SEND_NAMED:
        if (m_astrNames[0] == record.szName)
            Queue(FALSE, record.pData);
        return 1;
    case QVBCB_LOG:
        theLog.WriteLine("[Quon_Board] %s", record.pData != nullptr ? (const char*)record.pData : "");
        return 1;
    case QVBCB_SCORE_FACTOR:
        return 0;
    default:
        return 1;
    }
}

int CSampleTable::OnClient(const BoardCallbackRecord& record)
{
    switch (record.dwCode) {
    case QVBCB_SEND_SERVER:
        Queue(TRUE, record.pData);
        return 1;
    case QVBN_IMPORTED:
        // Kept as a pointer and replaced at every import; it is good only as long as the client
        // board.
        m_pState = static_cast<const BoardStateBlock*>(record.pData);
        return 1;
    case QVBN_ACTIVE_SEAT:
        // Only raises the flag; Act moves once Deliver is done, so the library is not entered
        // again from its own callback.
        if (record.nValue == 0)
            m_bOwnTurn = TRUE;
        return 1;
    default:
        return 1;
    }
}
