// CGameView: what the scene painter reads of the table (IGameSceneHost). See GameView.h and
// GameCanvas.h. Called under the canvas's drawing lock, on the user-interface or the cartoon thread.
#include "QVGameChannel.h"  // WinSock first

#include "GameView.h"

#include <algorithm>
#include <cstring>

#include "TableLayout.h"

const BYTE* CGameView::SceneBlock()
{
    return GetBoardState();
}

BOOL CGameView::ShowsScene()
{
    return TRUE;
}

BOOL CGameView::IsBigTable()
{
    return m_bBigLayout;
}

// The size comes from the stored m_rcClip, where GetBottomArea asks the window for its client
// rectangle. Both start from the same view, so a change to m_rcClip moves what is laid out by this
// size, such as the captured rows, but not the bottom area.
SIZE CGameView::GetClientSize()
{
    RECT rc = m_rcClip;
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// Without a host the answer is four, the count that the seat arrays and loops here also use.
int CGameView::GetSeatCount()
{
    return m_pHost != nullptr ? m_pHost->GetSeatCount() : 4;
}

BOOL CGameView::IsOnlooker()
{
    return m_bOnlooker;
}

BOOL CGameView::IsHistoryViewer()
{
    return m_bReplay;
}

LPCSTR CGameView::GetThemeFolder()
{
    return m_pHost != nullptr ? m_pHost->GetThemeFolder() : "";
}

// A seat has a place only if the board holds a record for it with a non-empty name. On FALSE the
// caller's structure is left as it was, so its contents may be used only after TRUE.
BOOL CGameView::GetSeatPlace(int nSeat, ScenePlace* pPlace)
{
    if (pPlace == nullptr || nSeat < 0 || nSeat > 3)
        return FALSE;
    const BoardPlayerInfo* pInfo = BoardStatePlayer(nSeat);
    if (pInfo == nullptr || pInfo->szName[0] == '\0')
        return FALSE;
    *pPlace = LaidOutPlace(nSeat);
    return TRUE;
}

// The seat indexes the layout arrays directly: the caller must have checked that it is 0 to 3, as
// GetSeatPlace does.
ScenePlace CGameView::LaidOutPlace(int nSeat) const
{
    ScenePlace place = {};
    place.rcSeat = m_arcSeat[nSeat];
    place.ptAnchor = m_aptAnchor[nSeat];
    place.nAvatarWidth = m_pTable->m_nAvatarWidth;
    place.nSide = m_anSide[nSeat];
    place.ptHand = m_aptReplayHand[nSeat];
    place.rcTrick = m_arcPlayed[nSeat];
    return place;
}

void CGameView::GetSeatNames(int nSeat, LPCSTR* ppszSecond, LPCSTR* ppszFirst)
{
    // Read only: the texts stay as they are while the drawing lock is held (the scene) or on the
    // user-interface thread, the one that writes them.
    static const char kEmpty[] = "";
    // The pointers handed out lead into the strings of m_astrNames, not to copies, and go stale
    // when RefreshSeatNames assigns new ones. The leading name, index 0, goes out through
    // ppszSecond and the account name through ppszFirst. Either pointer may be null.
    bool bSeat = nSeat >= 0 && nSeat < 4;
    if (ppszSecond != nullptr)
        *ppszSecond = bSeat ? (LPCSTR)m_astrNames[nSeat][0] : kEmpty;
    if (ppszFirst != nullptr)
        *ppszFirst = bSeat ? (LPCSTR)m_astrNames[nSeat][1] : kEmpty;
}

void CGameView::RefreshSeatNames()
{
    // The player table's nickname, and the account name in brackets; a player the table does not
    // hold goes by the one name of the board's record, shown once. The history viewer sits at no
    // table: its seats are the saved game's players, named by the game's records alone (the player
    // table then holds the stand-alone start's players). A seat without a record has no names.
    CString astrNames[4][2];
    // The names are gathered in local strings first, so the drawing lock is not held while the
    // host and the board are asked.
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        const BoardPlayerInfo* pInfo = BoardStatePlayer(nSeat);
        if (pInfo == nullptr)
            continue;
        CString strNickname, strAccount;
        if (!m_pHost->IsHistoryViewer() && m_pHost->GetPlayerNames(nSeat, strNickname, strAccount)) {
            // Nickname "Ann" with account "ann7" gives "Ann" and "ann7"; with an empty nickname
            // both entries are "ann7".
            astrNames[nSeat][0] = strNickname.IsEmpty() ? strAccount : strNickname;
            astrNames[nSeat][1] = strAccount;
        } else {
            // The buffer is one byte longer than the record's field and starts as zeros, so the
            // text ends even where the name fills the whole field.
            char szName[sizeof(pInfo->szName) + 1] = {};
            memcpy(szName, pInfo->szName, sizeof(pInfo->szName));
            astrNames[nSeat][0] = szName;
        }
    }
    // All four seats change under one hold of the lock, so the painter sees either the old names
    // or the new ones, never a mixture.
    CCanvas::CDrawLock lock(&m_canvas);
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        m_astrNames[nSeat][0] = astrNames[nSeat][0];
        m_astrNames[nSeat][1] = astrNames[nSeat][1];
    }
}

// Returns a copy, which stays valid after the names are refreshed, unlike the pointers of
// GetSeatNames.
CString CGameView::PlateName(int nSeat)
{
    LPCSTR pszName = nullptr;
    GetSeatNames(nSeat, &pszName, nullptr);
    return CString(pszName != nullptr ? pszName : "");
}

BOOL CGameView::GetEndedGame(PanelGame* pGame)
{
    if (!m_bPanelGameKept || pGame == nullptr)
        return FALSE;
    *pGame = m_panelGame;
    return TRUE;
}

// OnBoardCallback calls this before the table handles the notice, so the snapshot shows the block
// as it was at that moment. At a stage outside deal to round end nothing is written, and the last
// snapshot stays available after its game.
void CGameView::KeepPanelGame(DWORD dwNotice)
{
    // The cartoon thread reads the kept game (GetEndedGame) under the drawing lock: written under it.
    const BYTE* pBlock = SceneBlock();
    // An imported board, or no board at all, makes the kept game meaningless, so it is dropped.
    if (dwNotice == BCN_IMPORTED || pBlock == nullptr) {
        CCanvas::CDrawLock lock(&m_canvas);
        m_bPanelGameKept = FALSE;
        return;
    }
    int nStage = BlockWord(pBlock, kBlockSchedule);
    if (nStage >= STAGE_DEAL && nStage <= STAGE_ROUND_END) {
        // The snapshot is built before the lock is taken; only the assignment and its flag need to
        // be covered.
        PanelGame game = PanelGameOf(pBlock, IsHistoryViewer() != FALSE);
        CCanvas::CDrawLock lock(&m_canvas);
        m_panelGame = game;
        m_bPanelGameKept = TRUE;
    }
}

POINT CGameView::GetSuitPicturePlace()
{
    RECT rc = GetArea(107, 0);
    // An area from x 400 to 600 with its top at 300 gives the point (440, 230).
    return POINT{(rc.left + rc.right) / 2 - 60, rc.top - 70};
}

POINT CGameView::GetResultPlace()
{
    RECT rc = GetArea(109, 0);
    return POINT{rc.left, rc.top};
}

LPCSTR CGameView::GetResultLine(int nLine)
{
    // A line outside the range gives an empty text, so the caller need not know how many lines
    // there are.
    if (nLine < 0 || nLine >= kSeatTexts)
        return "";
    return m_pTable->SeatText(nLine);
}

// Each output may be null and is then skipped. The cards are passed on as the table's own pointer,
// not copied here.
void CGameView::GetOwnHand(const CardRecord** ppCards, int* pnCount, POINT* pptStart, int* pnStep, int* pnRaise)
{
    RECT rc = HandRect();
    if (ppCards != nullptr)
        *ppCards = m_pTable->Hand();
    if (pnCount != nullptr)
        *pnCount = m_pTable->HandCount();
    if (pptStart != nullptr)
        *pptStart = POINT{rc.left, rc.top};
    if (pnStep != nullptr)
        *pnStep = HandStepNow();
    if (pnRaise != nullptr)
        *pnRaise = m_anLayout[1];
}

void CGameView::GetCapturedRows(POINT* pptStart, int* pnPerRow, int* pnRowStep)
{
    // The captured point cards: rows in the right-hand panel under the task panel.
    SceneCards cards = {};
    GetTableCards(&cards);
    SIZE client = GetClientSize();
    RECT rcMiddle = RightPanelMiddle(client, m_canvas.RightPanelEdge());
    // How the rows are laid depends on the number of captured cards, hence the GetTableCards call
    // first. They begin 40 pixels below the task panel, so moving that panel moves them too.
    CapturedRows rows = CapturedRowsIn(rcMiddle, GetTaskPanelRect().bottom + 40, cards.nCaptured);
    if (pptStart != nullptr)
        *pptStart = rows.ptStart;
    if (pnPerRow != nullptr)
        *pnPerRow = rows.nPerRow;
    if (pnRowStep != nullptr)
        *pnRowStep = rows.nRowStep;
}

void CGameView::GetReplayHand(int nSeat, const CardRecord** ppCards, int* pnCount)
{
    ReplayDisplay* pDisplay = m_pTable->m_pReplayDisplay;
    if (pDisplay == nullptr || nSeat < 0 || nSeat > 3) {
        if (ppCards != nullptr)
            *ppCards = nullptr;
        if (pnCount != nullptr)
            *pnCount = 0;
        return;
    }
    if (ppCards != nullptr)
        *ppCards = pDisplay->seatHand[nSeat];
    // The count is held to the slot's size, so a bad number in the display cannot lead the painter
    // past the hand.
    if (pnCount != nullptr)
        *pnCount = std::clamp<int>(pDisplay->nSeatHand[nSeat], 0, kHandSlot);
}

// The panel hangs under area 110 and is 90 high: an area ending at y 200 gives a panel from 200 to
// 290.
RECT CGameView::GetTaskPanelRect()
{
    RECT rc = GetArea(110, 0);
    return RECT{rc.left, rc.bottom, rc.right, rc.bottom + 90};
}

RECT CGameView::GetSecondPanelRect()
{
    return GetTaskPanelRect();
}

int CGameView::GetOwnSeat()
{
    return m_pTable->GetOwnSeat();
}

// Fills the structure from the replay display or from the board's block. The card pointers lead
// into that source or into m_anCapturedShown, so they hold only while these stay unchanged. With
// neither source the result is empty and the show seat is -1.
void CGameView::GetTableCards(SceneCards* pCards)
{
    if (pCards == nullptr)
        return;
    *pCards = {};
    pCards->nShowSeat = -1;
    ReplayDisplay* pDisplay = m_pTable->m_pReplayDisplay;
    // A replay that has no display yet falls through to the board's block.
    if (m_bReplay && pDisplay != nullptr) {
        for (int nSeat = 0; nSeat < 4; nSeat++) {
            pCards->apTrick[nSeat] = pDisplay->trick[nSeat];
            pCards->anTrick[nSeat] = std::clamp<int>(pDisplay->nTrick[nSeat], 0, kTrickSlot);
        }
        pCards->pBottom = pDisplay->bottom;
        pCards->nBottom = std::clamp<int>(pDisplay->nBottom, 0, kBottomSlot);
        pCards->pTurned = pDisplay->showCards;
        pCards->nTurned = std::clamp<int>(pDisplay->nShowCards, 0, kBottomSlot);
        pCards->nShowSeat = pDisplay->nShowSeat;
        pCards->pCaptured = pDisplay->pointCards;
        pCards->nCaptured = std::clamp<int>(pDisplay->nPointCards, 0, kPointCardSlot);
        return;
    }
    const BYTE* pBlock = GetBoardState();
    if (pBlock == nullptr)
        return;
    // Offsets into the block are in bytes, so they are added before the cast to 32-bit words.
    auto cards = [pBlock](int nOffset) { return reinterpret_cast<const int32_t*>(pBlock + nOffset); };
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        // Each seat's trick takes 96 bytes, room for 24 words, and its count takes 4: seat 2
        // starts 192 bytes into the tricks and 8 bytes into the counts.
        pCards->apTrick[nSeat] = cards(kBlockTricks + 96 * nSeat);
        pCards->anTrick[nSeat] = std::clamp(BlockWord(pBlock, kBlockTrickCounts + 4 * nSeat), 0, kTrickSlot);
    }
    pCards->pBottom = cards(kBlockBottom);
    pCards->nBottom = std::clamp(BlockWord(pBlock, kBlockBottomCount), 0, kBottomSlot);
    pCards->pTurned = cards(kBlockShown);
    pCards->nTurned = std::clamp(BlockWord(pBlock, kBlockShownCount), 0, kBottomSlot);
    pCards->nShowSeat = BlockWord(pBlock, kBlockLastShowSeat);
    int nCaptured = std::clamp(BlockWord(pBlock, kBlockCapturedCount), 0, kPointCardSlot);
    // The captured cards are copied because bottom cards may be appended below, and the board's
    // block must not be written. Each call starts again from the block, so repeated calls add
    // nothing twice.
    std::copy(cards(kBlockCaptured), cards(kBlockCaptured) + nCaptured, m_anCapturedShown);
    // From the round's end on, a positive bottom multiplier adds the bottom's point cards to the
    // captured ones.
    if (BlockWord(pBlock, kBlockSchedule) >= STAGE_ROUND_END && BlockWord(pBlock, kBlockBottomMultiplier) > 0) {
        const int nBottomPoints = std::clamp(BlockWord(pBlock, kBlockBottomPointCount), 0, kBottomSlot);
        // Both limits matter: with room for only two more cards, a third bottom point card is left
        // out.
        for (int i = 0; i < nBottomPoints && nCaptured < kPointCardSlot; i++)
            m_anCapturedShown[nCaptured++] = cards(kBlockBottomPoints)[i];
    }
    pCards->pCaptured = m_anCapturedShown;
    pCards->nCaptured = nCaptured;
}

SIZE CGameView::GetCardSize()
{
    return HandCardSize();
}

RECT CGameView::GetBottomArea(int nCount)
{
    CRect rc;
    GetClientRect(&rc);
    return BottomArea(rc, std::clamp(nCount, 0, kBottomRecords), m_anLayout[2], HandCardSize());
}

const CardRecord* CGameView::GetBottomRecords()
{
    return m_pTable->BottomRecords();
}

BOOL CGameView::IsShowingBottom()
{
    return m_bShowBottom;
}

const int32_t* CGameView::GetShownLastRound(int* pnCount)
{
    int nCount = m_bShowLastRound ? m_pTable->LastRoundCount() : 0;
    if (pnCount != nullptr)
        *pnCount = nCount;
    // The pointer is null whenever the count is 0, whether the display is off or there is no last
    // round.
    return nCount > 0 ? m_pTable->LastRound() : nullptr;
}

CString CGameView::GetPopupText()
{
    return m_pTable->GetPopupText();
}

RECT CGameView::GetPopupRect()
{
    return GetArea(107, 0);
}

POINT CGameView::GetInfoPlace()
{
    RECT rc = GetArea(110, 0);
    return POINT{rc.left, rc.top};
}

CString CGameView::GetSceneString(int nId)
{
    return String(nId);
}

void CGameView::AnimateDeal()
{
    // A card back from the middle of the table to each seat; it goes by itself when it lands.
    if (m_bCanvasMade)
        m_canvas.StartDealFlight();
}
