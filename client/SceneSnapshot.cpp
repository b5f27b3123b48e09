/*
 * Freezes what the table's scene reads from a live host and then stands in for that host. Capture
 * copies the live host's values, strings and card rows into members; the getters answer from those
 * members through the same IGameSceneHost interface, so a painter needs no second path. Pointers
 * that the getters hand out lead into the members and are good only until the next Capture, so
 * drawing and capturing must not overlap.
 */
#include "SceneSnapshot.h"

#include <algorithm>
#include <cstring>

namespace {

// The strings of the game's resource library the painters show: the banker's and the trump's
// captions, the four trumps, the game number, and the captions of the bottom and last-round looks.
const int kSceneStrings[] = {1000, 1002, 6001, 6007, 6013, 6014, 6015, 6016, 6103};

}  // namespace

CSceneSnapshot::CSceneSnapshot() : m_block(kStateBlockSize) {}

// Keeps at most nCapacity cards: 30 trick cards with room for 24 leave 24, and a negative count
// leaves none. A null pointer is remembered in bNull so that Data() returns null again.
void CSceneSnapshot::CardRow::Copy(const int32_t* p, int nCount, int nCapacity)
{
    bNull = p == nullptr;
    int n = p != nullptr ? std::clamp(nCount, 0, nCapacity) : 0;
    cards.assign(p, p + n);
}

void CSceneSnapshot::RecordRow::Copy(const CardRecord* p, int nCount, int nCapacity)
{
    bNull = p == nullptr;
    int n = p != nullptr ? std::clamp(nCount, 0, nCapacity) : 0;
    records.assign(p, p + n);
}

void CSceneSnapshot::Capture(IGameSceneHost& live)
{
    const BYTE* pBlock = live.SceneBlock();
    // Without a block the old bytes stay in m_block, but SceneBlock() then returns null.
    m_bBlock = pBlock != nullptr;
    if (m_bBlock)
        memcpy(m_block.data(), pBlock, kStateBlockSize);
    m_bScene = live.ShowsScene();
    m_bBig = live.IsBigTable();
    m_client = live.GetClientSize();
    m_nSeats = live.GetSeatCount();
    m_bOnlooker = live.IsOnlooker();
    m_bViewer = live.IsHistoryViewer();
    LPCSTR pszTheme = live.GetThemeFolder();
    m_strTheme = pszTheme != nullptr ? pszTheme : "";
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        m_places[nSeat] = {};
        m_abPlace[nSeat] = live.GetSeatPlace(nSeat, &m_places[nSeat]);
        // Reset for each seat, so that a host that leaves them alone does not pass on the previous
        // seat's names.
        LPCSTR pszSecond = nullptr, pszFirst = nullptr;
        live.GetSeatNames(nSeat, &pszSecond, &pszFirst);
        m_astrNames[nSeat][0] = pszSecond != nullptr ? pszSecond : "";
        m_astrNames[nSeat][1] = pszFirst != nullptr ? pszFirst : "";
        const CardRecord* pReplay = nullptr;
        int nReplay = 0;
        live.GetReplayHand(nSeat, &pReplay, &nReplay);
        m_replayHands[nSeat].Copy(pReplay, nReplay, kHandCards);
    }
    m_ptSuit = live.GetSuitPicturePlace();
    m_ptResult = live.GetResultPlace();
    for (int i = 0; i < 5; i++) {
        LPCSTR psz = live.GetResultLine(i);
        // The copied text cannot tell a null line from an empty one, so the flag keeps that
        // difference for GetResultLine.
        m_abResult[i] = psz != nullptr;
        m_astrResult[i] = psz != nullptr ? psz : "";
    }
    const CardRecord* pHand = nullptr;
    m_nHand = 0;
    live.GetOwnHand(&pHand, &m_nHand, &m_ptHand, &m_nHandStep, &m_nHandRaise);
    // m_nHand keeps the host's own count; only the copied cards are cut to 64.
    m_hand.Copy(pHand, m_nHand, kHandCards);
    live.GetCapturedRows(&m_ptCaptured, &m_nPerRow, &m_nRowStep);
    m_rcTask = live.GetTaskPanelRect();
    m_nTaskMode = live.GetTaskMode();
    LPCSTR pszTask = live.GetTaskText();
    m_bTaskText = pszTask != nullptr;
    m_strTaskText = pszTask != nullptr ? pszTask : "";
    m_nTaskSeconds = live.GetTaskSeconds();
    m_rcSecond = live.GetSecondPanelRect();
    m_nOwnSeat = live.GetOwnSeat();
    SceneCards cards = {};
    // Zero would name a real seat, so -1 stands unless the host sets one.
    cards.nShowSeat = -1;
    live.GetTableCards(&cards);
    for (int nSeat = 0; nSeat < 4; nSeat++)
        m_tricks[nSeat].Copy(cards.apTrick[nSeat], cards.anTrick[nSeat], kTrickCards);
    m_bottom.Copy(cards.pBottom, cards.nBottom, kBottomCards);
    m_turned.Copy(cards.pTurned, cards.nTurned, kBottomCards);
    m_captured.Copy(cards.pCaptured, cards.nCaptured, kCapturedCards);
    m_nShowSeat = cards.nShowSeat;
    m_card = live.GetCardSize();
    // A later caller may ask for any count, so the areas for 0 to 12 cards, 13 in all, are fetched
    // now.
    for (int n = 0; n <= kBottomCards; n++)
        m_rcBottomAreas[n] = live.GetBottomArea(n);
    // No count comes with these records: a host that returns a pointer must have all 12 behind it.
    m_bottomRecords.Copy(live.GetBottomRecords(), kBottomCards, kBottomCards);
    m_bShowingBottom = live.IsShowingBottom();
    m_nLastRound = 0;
    const int32_t* pLastRound = live.GetShownLastRound(&m_nLastRound);
    // The full 4 * 24 = 96 entries are copied whatever count the host reports, so its array must
    // be that long.
    m_lastRound.Copy(pLastRound, 4 * kTrickCards, 4 * kTrickCards);
    m_strPopup = live.GetPopupText();
    m_rcPopup = live.GetPopupRect();
    m_ptInfo = live.GetInfoPlace();
    // Capture may run again on the same object; without this the old strings would stay in front
    // and be found first.
    m_strings.clear();
    for (int nId : kSceneStrings)
        m_strings.emplace_back(nId, live.GetSceneString(nId));
    m_ended = {};
    m_bEnded = live.GetEndedGame(&m_ended);
}

BOOL CSceneSnapshot::GetSeatPlace(int nSeat, ScenePlace* pPlace)
{
    if (pPlace == nullptr || nSeat < 0 || nSeat > 3 || !m_abPlace[nSeat])
        return FALSE;
    *pPlace = m_places[nSeat];
    return TRUE;
}

void CSceneSnapshot::GetSeatNames(int nSeat, LPCSTR* ppszSecond, LPCSTR* ppszFirst)
{
    bool bSeat = nSeat >= 0 && nSeat < 4;
    if (ppszSecond != nullptr)
        *ppszSecond = bSeat ? (LPCSTR)m_astrNames[nSeat][0] : "";
    if (ppszFirst != nullptr)
        *ppszFirst = bSeat ? (LPCSTR)m_astrNames[nSeat][1] : "";
}

LPCSTR CSceneSnapshot::GetResultLine(int nLine)
{
    if (nLine < 0 || nLine >= 5 || !m_abResult[nLine])
        return nullptr;
    return m_astrResult[nLine];
}

void CSceneSnapshot::GetOwnHand(const CardRecord** ppCards, int* pnCount, POINT* pptStart, int* pnStep, int* pnRaise)
{
    if (ppCards != nullptr)
        *ppCards = m_hand.Data();
    // For a row that is not null the count never exceeds the cards kept: a host count of 70
    // becomes 64. With a null row the host's count is passed on as it came.
    if (pnCount != nullptr)
        *pnCount = m_hand.bNull ? m_nHand : std::min<int>(m_nHand, (int)m_hand.records.size());
    if (pptStart != nullptr)
        *pptStart = m_ptHand;
    if (pnStep != nullptr)
        *pnStep = m_nHandStep;
    if (pnRaise != nullptr)
        *pnRaise = m_nHandRaise;
}

void CSceneSnapshot::GetCapturedRows(POINT* pptStart, int* pnPerRow, int* pnRowStep)
{
    if (pptStart != nullptr)
        *pptStart = m_ptCaptured;
    if (pnPerRow != nullptr)
        *pnPerRow = m_nPerRow;
    if (pnRowStep != nullptr)
        *pnRowStep = m_nRowStep;
}

void CSceneSnapshot::GetReplayHand(int nSeat, const CardRecord** ppCards, int* pnCount)
{
    bool bSeat = nSeat >= 0 && nSeat < 4;
    if (ppCards != nullptr)
        *ppCards = bSeat ? m_replayHands[nSeat].Data() : nullptr;
    if (pnCount != nullptr)
        *pnCount = bSeat ? (int)m_replayHands[nSeat].records.size() : 0;
}

void CSceneSnapshot::GetTableCards(SceneCards* pCards)
{
    if (pCards == nullptr)
        return;
    *pCards = {};
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        pCards->apTrick[nSeat] = m_tricks[nSeat].Data();
        pCards->anTrick[nSeat] = (int)m_tricks[nSeat].cards.size();
    }
    pCards->pBottom = m_bottom.Data();
    pCards->nBottom = (int)m_bottom.cards.size();
    pCards->pTurned = m_turned.Data();
    pCards->nTurned = (int)m_turned.cards.size();
    pCards->nShowSeat = m_nShowSeat;
    pCards->pCaptured = m_captured.Data();
    pCards->nCaptured = (int)m_captured.cards.size();
}

RECT CSceneSnapshot::GetBottomArea(int nCount)
{
    // Keeps the index inside the 13 areas: -1 gives the area for 0 cards, 15 the one for 12.
    return m_rcBottomAreas[std::clamp(nCount, 0, kBottomCards)];
}

const int32_t* CSceneSnapshot::GetShownLastRound(int* pnCount)
{
    if (pnCount != nullptr)
        *pnCount = m_lastRound.bNull ? 0 : m_nLastRound;
    return m_lastRound.Data();
}

CString CSceneSnapshot::GetSceneString(int nId)
{
    // Only the ids in kSceneStrings can be found; a painter that needs another string must have
    // its id added there, or it gets an empty text.
    for (const auto& entry : m_strings)
        if (entry.first == nId)
            return entry.second;
    return CString();
}

BOOL CSceneSnapshot::GetEndedGame(PanelGame* pGame)
{
    if (!m_bEnded || pGame == nullptr)
        return FALSE;
    *pGame = m_ended;
    return TRUE;
}
