// The table part of the scene's foreground: the information panel, the players' markers, the four
// seats' played cards (or the last round while it is shown), the bottom cards, the cards a show
// turned up, the captured point cards and the pop-up text.
#include "GameCanvas.h"

#include <cstdio>
#include <cstring>

#include "BoardBinding.h"
#include "LogFile.h"
#include "TableLayout.h"

namespace {

const int kTrickSlot = 24;
const int kBottomSlot = 12;
const int kTurnedSlot = 12;
const int kCapturedSlot = 48;
const int kTrickMode = 1;  // played cards: the library's 54 x 72 set
const int kTrickCardWidth = kTrickCard.cx;
const int kTrickCardHeight = kTrickCard.cy;
const int kTrickMinStep = 6;
const int kTurnedDrop = 24;  // the turned-up cards lie this far below (own seat: above) the seat's played cards
const int kBottomStep = 20;
const int kPlateWidth = 114;
const int kBadgeRise = 10;  // half the level badge's height, above the plate's top
const COLORREF kSceneKey = RGB(0, 255, 0);
const COLORREF kInfoText = 0xD8ECFD;
const COLORREF kLevelBox = 0x808080;
const COLORREF kPlate = 0x353857;
const COLORREF kLookBackFrame = RGB(240, 200, 80);

int Bounded(int n, int nMax)
{
    return n < 0 ? 0 : n > nMax ? nMax : n;
}

// "2" ... "10", "J", "Q", "K", "A" for a rank index; "-" outside 0-12.
void RankName(int nRank, char* psz, size_t cb)
{
    static const char* const kNames[13] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    lstrcpynA(psz, nRank >= 0 && nRank < 13 ? kNames[nRank] : "-", (int)cb);
}

// A resource text with its first "%d" replaced by the number (the number is appended when the text
// has none): the text comes from a file and is never used as a format.
CString WithNumber(const CString& strText, int nValue)
{
    char szNumber[16];
    snprintf(szNumber, sizeof(szNumber), "%d", nValue);
    int nAt = strText.Find("%d");
    if (nAt < 0)
        return strText + szNumber;
    return strText.Left(nAt) + szNumber + strText.Mid(nAt + 2);
}

}  // namespace

POINT NamePlateCorner(const ScenePlace& place)
{
    return place.nSide == 2 ? POINT{place.ptAnchor.x + 5, place.ptAnchor.y - 30}
                            : POINT{place.ptAnchor.x - place.nAvatarWidth / 2 - 57, place.ptAnchor.y + 5};
}

RECT NamePlateWithBadges(const ScenePlace& place)
{
    POINT plate = NamePlateCorner(place);
    if (place.nSide == 1 || place.nSide == 3)
        return {plate.x, plate.y - kBadgeRise, plate.x + kPlateWidth + kBadgeRise * 2, plate.y + 30 + 2 + 32};
    RECT rc = {plate.x - 2 - 32, plate.y - kBadgeRise, plate.x + kPlateWidth + 2 + 40, plate.y + 31};
    // The left badges that would leave the window stand right of the plate instead (PaintMarkers).
    if (rc.left < 0)
    {
        rc.left = plate.x - 2;
        rc.right += 2 + 40;
    }
    return rc;
}

void CGameCanvas::PaintTable(CDC* pDC, const BYTE* pBlock)
{
    SceneCards cards = {};
    cards.nShowSeat = -1;
    Scene()->GetTableCards(&cards);
    PaintInfoPanel(pDC, pBlock);
    PaintMarkers(pDC, pBlock);
    PaintTricks(pDC, cards);
    PaintBottom(pDC, pBlock, cards);
    PaintCaptured(pDC, cards);
}

PanelGame PanelGameOf(const BYTE* pBlock, bool bHistoryViewer)
{
    PanelGame game = {};
    game.nGame = BlockWord(pBlock, 16) + (bHistoryViewer ? 0 : 1);
    game.anSideLevel[0] = BlockWord(pBlock, 1452);
    game.anSideLevel[1] = BlockWord(pBlock, 1456);
    game.nTrump = BlockWord(pBlock, kBlockTrump);
    game.nLevel = BlockWord(pBlock, kBlockLevel);
    game.nBanker = BlockWord(pBlock, kBlockBanker);
    return game;
}

PanelGame CGameCanvas::InfoPanelGame(const BYTE* pBlock)
{
    PanelGame game = {};
    if (BlockWord(pBlock, kBlockSchedule) == 10 && Scene()->GetEndedGame(&game))
        return game;
    return PanelGameOf(pBlock, Scene()->IsHistoryViewer() != FALSE);
}

// Game number, the two sides' levels (the own side first), the trump and the banker, all of one game.
void CGameCanvas::PaintInfoPanel(CDC* pDC, const BYTE* pBlock)
{
    POINT pt = InfoTextPlace();
    HDC hdc = pDC->GetSafeHdc();
    CFont* pOldFont = pDC->SelectObject(&m_fonts[2]);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kInfoText);

    PanelGame game = InfoPanelGame(pBlock);
    CString strGame = WithNumber(Scene()->GetSceneString(6103), game.nGame);
    TextOutA(hdc, pt.x, pt.y, strGame, strGame.GetLength());

    int nOwn = Scene()->GetOwnSeat();
    if (nOwn < 0 || nOwn > 3)
        nOwn = 0;
    const int sides[2] = {nOwn % 2, (nOwn + 1) % 2};
    for (int i = 0; i < 2; i++)
    {
        RECT rcBox = {pt.x + 80 * i, pt.y + 20, pt.x + 80 * i + 70, pt.y + 40};
        pDC->FillSolidRect(&rcBox, kLevelBox);
        char szRank[4];
        RankName(game.anSideLevel[sides[i]], szRank, sizeof(szRank));
        DrawTextA(hdc, szRank, -1, &rcBox, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }

    // This game: the trump suit and the level played.
    CString strTrump = game.nTrump >= 0 && game.nTrump <= 3 ? Scene()->GetSceneString(6016 - game.nTrump) : CString("-");
    char szLevel[4];
    RankName(game.nLevel, szLevel, sizeof(szLevel));
    CString strLine = Scene()->GetSceneString(1002) + ":" + strTrump + " " + szLevel;
    TextOutA(hdc, pt.x, pt.y + 48, strLine, strLine.GetLength());

    LPCSTR pszBanker = "", pszFirst = "";
    if (game.nBanker >= 0 && game.nBanker <= 3)
        Scene()->GetSeatNames(game.nBanker, &pszBanker, &pszFirst);
    strLine = Scene()->GetSceneString(1000) + ":" + (pszBanker ? pszBanker : "");
    RECT rcLine = {pt.x, pt.y + 68, pt.x + 160, pt.y + 84};
    DrawTextA(hdc, strLine, -1, &rcLine, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
    pDC->SelectObject(pOldFont);
}

SIZE CGameCanvas::IdPictureSize(int nId)
{
    CQVBitmap* pPicture = GetIdPicture(nId);
    return pPicture ? PictureSize(*pPicture) : SIZE{0, 0};
}

// An id picture with its key colour left out; with a mask picture (black where the picture shows)
// the mask decides instead.
BOOL CGameCanvas::DrawMarker(CDC* pDC, int nId, int x, int y, int nMaskId)
{
    CQVBitmap* pPicture = GetIdPicture(nId);
    SIZE size = IdPictureSize(nId);
    if (!pPicture || size.cx <= 0 || size.cy <= 0)
        return FALSE;
    CQVBitmap* pMask = nMaskId ? GetIdPicture(nMaskId) : nullptr;
    SIZE sizeMask = nMaskId ? IdPictureSize(nMaskId) : SIZE{0, 0};
    if (!pMask || sizeMask.cx != size.cx || sizeMask.cy != size.cy)
        return DrawSprite(pDC, x, y, size.cx, size.cy, (HBITMAP)pPicture->GetSafeHandle(), 0, 0, kSceneKey);
    BOOL bOk = DrawSprite(pDC, x, y, size.cx, size.cy, (HBITMAP)pPicture->GetSafeHandle(), 0, 0, kSceneKey,
        (HBITMAP)pMask->GetSafeHandle());
    if (!bOk)
        theLog.WriteLine("[CGameCanvas::DrawMarker] picture %d through mask %d failed", nId, nMaskId);
    return bOk;
}

// Beside each seat's name plate (the avatar panels are windows over the seat's area): the banker's
// badge left of the banker's plate, the level badge on the top right corner of the plates of the
// banker's side (the level played is theirs), and a mark for a player who is offline, has left the
// table or is played by the trustee right of the plate. A badge that would leave the window goes to
// the plate's other side. The side seats' plates face the table: their banker and state badges lie
// under the plate instead, at its ends, out of the way of the played rows (NamePlateWithBadges).
void CGameCanvas::PaintMarkers(CDC* pDC, const BYTE* pBlock)
{
    SIZE client = Scene()->GetClientSize();
    int nBanker = BlockWord(pBlock, kBlockBanker);
    int nSeats = Scene()->GetSeatCount();
    for (int nSeat = 0; nSeat < nSeats && nSeat < 4; nSeat++)
    {
        ScenePlace place = {};
        if (!Scene()->GetSeatPlace(nSeat, &place))
            continue;
        POINT plate = NamePlateCorner(place);
        int xLeft = plate.x - 2, xRight = plate.x + kPlateWidth + 2;  // the free ends on either side
        bool bBelow = place.nSide == 1 || place.nSide == 3;
        bool bLevel = nBanker >= 0 && nBanker <= 3 && nSeat % 2 == nBanker % 2;
        if (bLevel && !bBelow)  // the right-hand badges start past the level badge on the corner
        {
            int cxLevel = IdPictureSize(8027).cx;
            xRight = std::max<int>(xRight, plate.x + kPlateWidth + cxLevel - cxLevel / 2 + 2);
        }
        auto besidePlate = [&](int nId, bool bLeft) {
            SIZE size = IdPictureSize(nId);
            if (bBelow)  // under the plate, at its left or right end
                return POINT{bLeft ? plate.x : plate.x + kPlateWidth - size.cx, plate.y + 32 + (32 - size.cy) / 2};
            if (bLeft && xLeft - size.cx < 0)
                bLeft = false;
            else if (!bLeft && xRight + size.cx > client.cx)
                bLeft = true;
            int x = bLeft ? xLeft - size.cx : xRight;
            (bLeft ? xLeft : xRight) += bLeft ? -(size.cx + 2) : size.cx + 2;
            return POINT{x, plate.y + (30 - size.cy) / 2};
        };
        if (nBanker >= 0 && nBanker <= 3)
        {
            if (nSeat == nBanker)
            {
                POINT pt = besidePlate(8000, true);
                DrawMarker(pDC, 8000, pt.x, pt.y, 8029);
            }
            if (bLevel)
            {
                SIZE size = IdPictureSize(8027);
                DrawMarker(pDC, 8027, plate.x + kPlateWidth - size.cx / 2, plate.y - size.cy / 2);
            }
        }
        DWORD dwFlags = 0;
        memcpy(&dwFlags, pBlock + BlockPlayerOffset(nSeat) + offsetof(BoardPlayerInfo, dwFlags), sizeof(dwFlags));
        int nStatus = (dwFlags & kBoardPlayerOffline) ? 320
                      : (dwFlags & kBoardPlayerAbsentMark) ? 318
                      : (dwFlags & kBoardPlayerTrustee) ? 317
                                                          : 0;
        if (nStatus)
        {
            POINT pt = besidePlate(nStatus, false);
            DrawMarker(pDC, nStatus, pt.x, pt.y);
        }
    }
}

POINT CGameCanvas::TrickCardPoint(const RECT& rcArea, int nCount, int i) const
{
    int cxArea = rcArea.right - rcArea.left;
    int nStep = kTrickStep;
    if (nCount > 1 && (nCount - 1) * nStep + kTrickCardWidth > cxArea)
        nStep = (cxArea - kTrickCardWidth) / (nCount - 1);
    if (nStep < kTrickMinStep)
        nStep = kTrickMinStep;
    int cxRow = (nCount > 0 ? nCount - 1 : 0) * nStep + kTrickCardWidth;
    return {rcArea.left + (cxArea - cxRow) / 2 + i * nStep,
        rcArea.top + (rcArea.bottom - rcArea.top - kTrickCardHeight) / 2};
}

void CGameCanvas::PaintCardRow(CDC* pDC, const int32_t* pCards, int nCount, const RECT& rcArea, int nYOffset)
{
    for (int i = 0; pCards && i < nCount; i++)
    {
        POINT pt = TrickCardPoint(rcArea, nCount, i), ptNext = TrickCardPoint(rcArea, nCount, i + 1);
        CardCover next = {i + 1 < nCount ? pCards[i + 1] : 0, ptNext.x, ptNext.y + nYOffset};
        DrawCard(pDC, pCards[i], pt.x, pt.y + nYOffset, kTrickMode, 0, 0, i + 1 < nCount ? &next : nullptr);
    }
}

// Each seat's played cards in its trick area; while the last round is shown, that round instead.
// In the first stages a show's turned-up cards lie under the shower's cards.
void CGameCanvas::PaintTricks(CDC* pDC, const SceneCards& cards)
{
    int nLastRound = 0;
    const int32_t* pLastRound = Scene()->GetShownLastRound(&nLastRound);
    nLastRound = Bounded(nLastRound, kTrickSlot);
    const BYTE* pBlock = Scene()->SceneBlock();
    int nStage = pBlock ? BlockWord(pBlock, kBlockSchedule) : 0;
    RECT rcResult = {};
    if (nStage == 10)
        rcResult = ResultRect();
    RECT rcLookBack = {};
    for (int nSeat = 0; nSeat < 4; nSeat++)
    {
        ScenePlace place = {};
        if (!Scene()->GetSeatPlace(nSeat, &place))
            continue;
        if (pLastRound)
        {
            PaintCardRow(pDC, pLastRound + kTrickSlot * nSeat, nLastRound, place.rcTrick, 0);
            if (nLastRound > 0)
            {
                POINT ptFirst = TrickCardPoint(place.rcTrick, nLastRound, 0);
                POINT ptLast = TrickCardPoint(place.rcTrick, nLastRound, nLastRound - 1);
                RECT rcRow = {ptFirst.x, ptFirst.y, ptLast.x + kTrickCardWidth, ptLast.y + kTrickCardHeight};
                UnionRect(&rcLookBack, &rcLookBack, &rcRow);
            }
            continue;
        }
        int nCount = Bounded(cards.anTrick[nSeat], kTrickSlot);
        if (nStage == 10 && nCount > 0)
        {
            // The game's last trick gives way to the result panel where they would meet.
            POINT ptFirst = TrickCardPoint(place.rcTrick, nCount, 0);
            POINT ptLast = TrickCardPoint(place.rcTrick, nCount, nCount - 1);
            RECT rcRow = {ptFirst.x, ptFirst.y, ptLast.x + kTrickCardWidth, ptLast.y + kTrickCardHeight};
            RECT rcCommon;
            if (IntersectRect(&rcCommon, &rcRow, &rcResult))
                continue;
        }
        PaintCardRow(pDC, cards.apTrick[nSeat], nCount, place.rcTrick, 0);
        if (nSeat == cards.nShowSeat && nStage >= 1 && nStage <= 3)
            PaintCardRow(pDC, cards.pTurned, Bounded(cards.nTurned, kTurnedSlot), place.rcTrick,
                place.nSide == 0 ? -kTurnedDrop : kTurnedDrop);  // the own row's above: the pop-up line is below
    }
    if (!IsRectEmpty(&rcLookBack))
        PaintLookBackFrame(pDC, rcLookBack, 6007);
}

void CGameCanvas::PaintLookBackFrame(CDC* pDC, const RECT& rcCards, int nCaptionId)
{
    RECT rcFrame = rcCards;
    InflateRect(&rcFrame, 6, 6);
    CBrush brush(kLookBackFrame);
    for (int i = 0; i < 2; i++)
    {
        pDC->FrameRect(&rcFrame, &brush);
        InflateRect(&rcFrame, 1, 1);
    }
    // The caption on a plate across the frame's top left corner.
    CString strCaption = Scene()->GetSceneString(nCaptionId);
    if (strCaption.IsEmpty())
        return;
    HDC hdc = pDC->GetSafeHdc();
    CFont* pOldFont = pDC->SelectObject(&m_fonts[1]);
    RECT rcText = {};
    DrawTextA(hdc, strCaption, -1, &rcText, DT_CALCRECT | DT_SINGLELINE);
    RECT rcPlate = {rcFrame.left, rcFrame.top - (rcText.bottom + 6) / 2, rcFrame.left + rcText.right + 12, 0};
    rcPlate.bottom = rcPlate.top + rcText.bottom + 6;
    pDC->FillSolidRect(&rcPlate, kPlate);
    pDC->FrameRect(&rcPlate, &brush);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kLookBackFrame);
    DrawTextA(hdc, strCaption, -1, &rcPlate, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(pOldFont);
}

// The bottom cards: face down to pick from (stage 3), the view's records with their marks while the
// jokers are set (stage 7), face up at the round's end (stage 9), and whenever they are asked for.
void CGameCanvas::PaintBottom(CDC* pDC, const BYTE* pBlock, const SceneCards& cards)
{
    int nStage = BlockWord(pBlock, kBlockSchedule);
    if (nStage != 3 && nStage != 7 && nStage != 9 && !Scene()->IsShowingBottom())
        return;
    int nCount = Bounded(cards.nBottom, kBottomSlot);
    if (nCount == 0)
        return;
    const CardRecord* pRecords = nStage == 7 ? Scene()->GetBottomRecords() : nullptr;
    SIZE card = Scene()->GetCardSize();
    const CardRecord* pHand = nullptr;
    int nHand = 0, nStep = 0, nRaise = 0;
    POINT ptHand = {};
    Scene()->GetOwnHand(&pHand, &nHand, &ptHand, &nStep, &nRaise);
    RECT rc = Scene()->GetBottomArea(nCount);
    auto code = [&](int i) { return pRecords ? pRecords[i].nCode : cards.pBottom ? cards.pBottom[i] : -1; };
    auto top = [&](int i) { return rc.bottom - card.cy - (pRecords && pRecords[i].nMark ? nRaise : 0); };
    for (int i = 0; i < nCount; i++)
    {
        CardCover next = {i + 1 < nCount ? code(i + 1) : 0, rc.left + (i + 1) * kBottomStep, i + 1 < nCount ? top(i + 1) : 0};
        DrawCard(pDC, code(i), rc.left + i * kBottomStep, top(i), 8, card.cx, card.cy, i + 1 < nCount ? &next : nullptr);
    }
    if (nStage != 3 && nStage != 7 && nStage != 9)  // asked for (底牌): a look back over the table
        PaintLookBackFrame(pDC, {rc.left, rc.bottom - card.cy, rc.left + (nCount - 1) * kBottomStep + card.cx, rc.bottom},
            6001);
}

POINT CGameCanvas::CapturedCardPoint(int i)
{
    CapturedRows rows = {};
    Scene()->GetCapturedRows(&rows.ptStart, &rows.nPerRow, &rows.nRowStep);
    return CapturedCardAt(rows, i);
}

// The captured point cards in rows; those still flying there are left out.
void CGameCanvas::PaintCaptured(CDC* pDC, const SceneCards& cards)
{
    int nPerRow = 0, nRowStep = 0;
    POINT pt = {};
    Scene()->GetCapturedRows(&pt, &nPerRow, &nRowStep);
    int nCount = Bounded(cards.nCaptured, kCapturedSlot) - (int)m_nHiddenCaptured;
    for (int i = 0; nPerRow > 0 && cards.pCaptured && i < nCount; i++)
    {
        POINT ptCard = CapturedCardPoint(i), ptNext = CapturedCardPoint(i + 1);
        CardCover next = {i + 1 < nCount ? cards.pCaptured[i + 1] : 0, ptNext.x, ptNext.y};
        DrawCard(pDC, cards.pCaptured[i], ptCard.x, ptCard.y, 1, 0, 0, i + 1 < nCount ? &next : nullptr);
    }
}

// The pop-up text on a plate of its own, centred in its area.
void CGameCanvas::PaintPopup(CDC* pDC)
{
    CString strText = Scene()->GetPopupText();
    if (strText.IsEmpty())
        return;
    RECT rcArea = Scene()->GetPopupRect();
    HDC hdc = pDC->GetSafeHdc();
    CFont* pOldFont = pDC->SelectObject(&m_fonts[1]);
    RECT rcText = {0, 0, rcArea.right - rcArea.left - 16, 0};
    DrawTextA(hdc, strText, -1, &rcText, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    int cx = rcText.right + 16, cy = rcText.bottom + 10;
    RECT rcPlate = {rcArea.left + (rcArea.right - rcArea.left - cx) / 2,
        rcArea.top + (rcArea.bottom - rcArea.top - cy) / 2, 0, 0};
    rcPlate.right = rcPlate.left + cx;
    rcPlate.bottom = rcPlate.top + cy;
    pDC->FillSolidRect(&rcPlate, kPlate);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 255));
    RECT rcDraw = {rcPlate.left + 8, rcPlate.top + 5, rcPlate.right - 8, rcPlate.bottom - 5};
    DrawTextA(hdc, strText, -1, &rcDraw, DT_WORDBREAK | DT_CENTER);
    pDC->SelectObject(pOldFont);
}
