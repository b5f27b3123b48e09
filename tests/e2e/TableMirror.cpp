// CTableMirror. See TableMirror.h.
#include "TableMirror.h"

#include "FrameBody.h"
#include "board/CardRules.h"
#include "board/GameMessages.h"

#include <string.h>

#include <algorithm>

namespace {

// The view's order of a hand: by the library's weight for the trump and level, highest first.
INT_PTR OrderArgument(const BoardStateBlock& state)
{
    // A trump of -1 is passed as 3, since -1 shifted up would fill the whole high word. With trump
    // -1 and level 5 the argument is 0x00030005.
    int32_t nTrump = state.nTrump == -1 ? 3 : state.nTrump;
    return (INT_PTR)(((uint32_t)nTrump << 16) | ((uint32_t)state.nLevel & 0xFFFF));
}

BOOL IsPointRank(int nRank)
{
    return nRank == 3 || nRank == 8 || nRank == 11;  // 5, 10, K
}

// The pause after a closing trick is the window's: the mirror follows the game without it.
VOID WINAPI NoTrickPause(DWORD)
{
}

}  // namespace

CTableMirror::CTableMirror(const CBoardLibrary& library, int nSeat, DWORD dwUserID, const char* pszName)
    : m_library(library), m_nSeat(nSeat)
{
    InitializeCriticalSection(&m_lock);
    // The board hands this pointer back to OnBoard as lpParam, which is how the static callback
    // finds its mirror.
    m_hBoard = m_library.CreateClient(OnBoard, reinterpret_cast<INT_PTR>(this), nSeat, dwUserID, pszName);
    if (m_hBoard != nullptr)
        m_library.Event(m_hBoard, QVBE_TRICK_PAUSE, 0, 0, reinterpret_cast<INT_PTR>(&NoTrickPause));
}

CTableMirror::~CTableMirror()
{
    // The board goes first, while the members its callback uses still exist. The tap must have
    // stopped by now, because it enters the lock deleted below.
    if (m_hBoard != nullptr)
        m_library.Destroy(m_hBoard);
    DeleteCriticalSection(&m_lock);
}

void CTableMirror::Tap(void* pContext, int nSeat, const BYTE* pBytes, size_t nBytes)
{
    CTableMirror* pThis = static_cast<CTableMirror*>(pContext);
    // Dropping messages under 8 bytes here lets Drain read the 4-byte id without a length check.
    if (nSeat != pThis->m_nSeat || nBytes < 8)
        return;
    EnterCriticalSection(&pThis->m_lock);
    pThis->m_inbox.emplace_back(pBytes, pBytes + nBytes);
    LeaveCriticalSection(&pThis->m_lock);
}

int CTableMirror::Drain()
{
    std::deque<std::vector<BYTE>> messages;
    EnterCriticalSection(&m_lock);
    // The swap empties the inbox in one step, so the board works through the messages in order of
    // arrival without holding up the tap's thread.
    messages.swap(m_inbox);
    LeaveCriticalSection(&m_lock);
    for (const std::vector<BYTE>& message : messages) {
        DWORD dwId = ReadLE32(message.data());
        // Only the game's own messages and the board; the channel's replies stay with the window.
        if (dwId != MSG_BOARD_EXPORT && (dwId & 0xFFFF0000u) != 0x80020000u)
            continue;
        m_library.Event(m_hBoard, QVBE_MESSAGE, 0, 0, reinterpret_cast<INT_PTR>(message.data()));
        // Counted after the board was given the message, so a caller that sees the count rise
        // reads a board already fed with it.
        if (dwId == MSG_S_GAME_OVER)
            m_nGamesOver++;
    }
    // Messages skipped above are counted too.
    return (int)messages.size();
}

std::vector<int> CTableMirror::HandInViewOrder()
{
    std::vector<int> codes;
    // There is no state until the board reports its import to OnBoard; the hand is empty until
    // then.
    if (m_pState == nullptr)
        return codes;
    int nCount = 0;
    CardRecord aHand[kHandSlots] = {};
    m_library.Event(m_hBoard, 10003, 0, reinterpret_cast<INT_PTR>(&nCount), reinterpret_cast<INT_PTR>(aHand));
    // The count comes from the library and bounds the loops and the sort over aHand, so it is held
    // to the array's size.
    nCount = std::clamp(nCount, 0, kHandSlots);
    INT_PTR nOrder = OrderArgument(*m_pState);
    for (int i = 0; i < nCount; i++)
        m_library.Event(m_hBoard, QVBE_CARD_WEIGHT, 0, nOrder, reinterpret_cast<INT_PTR>(&aHand[i]));
    // The weights must be filled in before this. A stable sort leaves cards of equal weight in the
    // order the library gave them.
    std::stable_sort(aHand, aHand + nCount, [](const CardRecord& a, const CardRecord& b) { return a.nWeight > b.nWeight; });
    for (int i = 0; i < nCount; i++)
        codes.push_back(aHand[i].nCard);
    return codes;
}

std::vector<int> CTableMirror::ChoosePlay()
{
    std::vector<int> hand = HandInViewOrder();
    if (m_pState == nullptr || hand.empty())
        return {};
    const BoardStateBlock& s = *m_pState;
    int nLeader = s.nTrickLeader;
    const int* pLead = nullptr;
    int nLeadCount = 0;
    // Only another seat's laid cards count as a lead. Otherwise pLead stays null with a count of
    // 0, as when this seat leads itself.
    if (nLeader >= 0 && nLeader < kSeatCount && nLeader != m_nSeat && s.anTrickCount[nLeader] > 0) {
        pLead = s.anTrick[nLeader];
        nLeadCount = std::min(s.anTrickCount[nLeader], kTrickSlots);
    }
    std::vector<int> out(std::max(nLeadCount, 1) + kTrickSlots);
    int nCount = ChooseAutoPlay(hand.data(), (int)hand.size(), pLead, nLeadCount, s.nTrump, s.nLevel, out.data());
    // A negative count from the library becomes an empty choice.
    out.resize(std::max(nCount, 0));
    return out;
}

std::vector<int> CTableMirror::ChoosePay(int nCount)
{
    std::vector<int> hand = HandInViewOrder();
    std::vector<CardRecord> records(hand.size());
    for (size_t i = 0; i < hand.size(); i++) {
        m_library.Event(m_hBoard, QVBE_CARD_RECORD, 0, hand[i], reinterpret_cast<INT_PTR>(&records[i]));
        // From here on nFlag marks the cards already chosen.
        records[i].nFlag = 0;
    }
    std::vector<int> chosen;
    for (int k = 0; k < nCount; k++) {
        // Each round starts again at the highest card, because the library is asked with the flags
        // set so far. A round that finds no card adds none, so the result can be shorter than
        // nCount.
        for (CardRecord& record : records) {
            if (record.nFlag != 0 || IsPointRank(record.nRank))
                continue;
            if (m_library.Event(m_hBoard, 10013, record.nCard, (INT_PTR)records.size(),
                                reinterpret_cast<INT_PTR>(records.data())) == 1) {
                record.nFlag = 1;
                chosen.push_back(record.nCard);
                break;
            }
        }
    }
    return chosen;
}

std::vector<int> CTableMirror::ChooseBottom(int nCount)
{
    std::vector<int> hand = HandInViewOrder();
    std::vector<int> chosen;
    // Walks from the low end of the hand. Cards at place 52 or above in their deck are passed
    // over; point cards are not, unlike in ChoosePay.
    for (auto it = hand.rbegin(); it != hand.rend() && (int)chosen.size() < nCount; ++it)
        if (*it % kCardsPerDeck < 52)
            chosen.push_back(*it);
    return chosen;
}

int WINAPI CTableMirror::OnBoard(BoardCallbackRecord* pRecord)
{
    if (pRecord == nullptr || pRecord->lpParam == 0)
        return 0;
    CTableMirror* pThis = reinterpret_cast<CTableMirror*>(pRecord->lpParam);
    // The block's address is kept, not a copy, so State() reads the block as it stands at that
    // moment.
    if (pRecord->dwCode == QVBN_IMPORTED)
        pThis->m_pState = static_cast<const BoardStateBlock*>(pRecord->pData);
    // Nothing is sent: the window is the seat's player.
    return 1;
}
