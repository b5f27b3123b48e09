// The animations the table view starts on the scene: the lanterns, the turn clock, the deal and the
// collection of a trick's point cards. Flight items point to cards that the scene holds until the
// item is removed.
#include "GameCanvas.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "LogFile.h"

namespace {

const int kLanternFrames = 4;
const int kLanternInterval = 500;
const int kLanternKey = 10;
const int kClockKey = 20;
const int kFlightKey = 30;  // cards in flight are drawn before the rest
const int kDealFrames = 5;
const int kDealInterval = 30;
const int kCollectFrames = 8;
const int kCollectInterval = 40;
const int kTrickSlot = 24;
const int kCapturedSlot = 48;

bool IsPointCard(int32_t nCard)
{
    if (nCard < 0 || nCard % 54 >= 52)
        return false;
    int nRank = nCard % 54 % 13;
    return nRank == 3 || nRank == 8 || nRank == 11;
}

}  // namespace

// Both lanterns in one item: the first at (word 0, word 1), the second at (word 7, word 1), half a
// swing apart.
int CGameCanvas::StartLanterns()
{
    if (!m_pHost)
        return -1;
    // From now on the room's lanterns are read with the room; the first time, here.
    m_bLanternsStarted = TRUE;
    ScenePicture(PIC_LANTERN1);
    ScenePicture(PIC_LANTERN2);
    if (!HasPicture(PIC_LANTERN1))
        return -1;
    CartoonItem item = {};
    LanternPlaces(&item.nData0, &item.nData7);
    item.nData1 = 0;
    item.nData6 = SCENE_CARTOON_LANTERN;
    item.nSortKey = kLanternKey;
    item.nInterval = kLanternInterval;
    item.nFrameCount = kLanternFrames;
    item.nEndMode = CARTOON_END_LOOP;
    int nId = AddCartoon(&item);
    if (nId != -1)
        PlayCartoon(nId);
    return nId;
}

void CGameCanvas::HangLanterns(int nId)
{
    if (!m_pHost)
        return;
    // The cartoon thread draws the item and the composed frames under the drawing lock.
    CDrawLock lock(this);
    INT_PTR xFirst = kLanternLeftOut, xSecond = kLanternLeftOut;
    LanternPlaces(&xFirst, &xSecond);
    Lock();
    CartoonItem* pItem = FindCartoon(nId);
    if (pItem != nullptr && pItem->nData6 == SCENE_CARTOON_LANTERN)
    {
        pItem->nData0 = xFirst;
        pItem->nData7 = xSecond;
    }
    Unlock();
    // Frames composed over the foreground of the old layout are of no place now.
    m_lanternFrames.clear();
}

// In the gaps at the top of the room: the first left of the room's window, in the middle of the gap
// between the top seat (its panel, name plate and badges) and the window, else of the gap between the
// logo and the seat; the second in the middle of the gap between the window and the right-hand panel,
// but in the history viewer, where the top seat's open hand lies there. A lantern never hangs over
// the seat, and where its gap does not hold it it is left out.
void CGameCanvas::LanternPlaces(INT_PTR* pxFirst, INT_PTR* pxSecond)
{
    SIZE client = Scene()->GetClientSize();
    SIZE sizeFirst = KnownPictureSize(PIC_LANTERN1), sizeSecond = KnownPictureSize(PIC_LANTERN2);
    int cxWindow = KnownPictureSize(PIC_WINDOW).cx / 2;
    int xWindow = client.cx / 2 - cxWindow / 2;  // where the room puts it
    const int xLogo = LogoRect().right;
    int xSeatLeft = xWindow, xSeatRight = xLogo;
    std::vector<RECT> seat;
    for (int nSeat = 0; nSeat < 4; nSeat++)
    {
        ScenePlace place = {};
        if (!Scene()->GetSeatPlace(nSeat, &place) || place.nSide != 2)
            continue;
        for (const RECT& rc : {place.rcSeat, NamePlateWithBadges(place)})
        {
            seat.push_back(rc);
            xSeatLeft = std::min<int>(xSeatLeft, rc.left);
            xSeatRight = std::max<int>(xSeatRight, rc.right);
        }
    }
    // A lantern at x hangs within the gap from xLeft to xRight, clear of the seat.
    auto hangs = [&](int x, SIZE size, int xLeft, int xRight) {
        const int cx = size.cx / kLanternFrames;
        RECT rcLantern = {x, 0, x + cx, size.cy}, rcCommon;
        if (x < xLeft || x + cx > xRight)
            return false;
        for (const RECT& rc : seat)
            if (IntersectRect(&rcCommon, &rc, &rcLantern))
                return false;
        return true;
    };
    const int cxFirst = sizeFirst.cx / kLanternFrames, cxSecond = sizeSecond.cx / kLanternFrames;
    int xFirst = (xSeatRight + xWindow) / 2 - cxFirst / 2;
    if (!hangs(xFirst, sizeFirst, xLogo, xWindow))
        xFirst = (xLogo + xSeatLeft) / 2 - cxFirst / 2;
    *pxFirst = hangs(xFirst, sizeFirst, xLogo, xWindow) ? xFirst : kLanternLeftOut;
    const int xPanel = client.cx - 222;
    int xSecond = (xWindow + cxWindow + xPanel) / 2 - cxSecond / 2;
    *pxSecond = !Scene()->IsHistoryViewer() && hangs(xSecond, sizeSecond, xWindow + cxWindow, xPanel) ? xSecond
                                                                                                     : kLanternLeftOut;
}

int CGameCanvas::StartClock(int nSeconds, CCartoonListener* pListener, DWORD dwEvents)
{
    CartoonItem item = {};
    item.nData6 = SCENE_CARTOON_CLOCK;
    item.nSortKey = kClockKey;
    item.nInterval = 1000;
    item.nFrameCount = nSeconds > 0 ? nSeconds : 0;
    item.nEndMode = CARTOON_END_STOP;
    item.dwEventMask = dwEvents;
    item.pListener = pListener;
    int nId = AddCartoon(&item);
    if (nId != -1)
        PlayCartoon(nId);
    return nId;
}

int CGameCanvas::StartFlight(const FlyingCard* pCards, int nCards, int nFrames, int nInterval,
    CCartoonListener* pListener, DWORD dwEvents)
{
    if (!pCards || nCards <= 0)
        return -1;
    return AddFlight(std::vector<FlyingCard>(pCards, pCards + nCards), 0, nFrames, nInterval, pListener, dwEvents, 0);
}

int CGameCanvas::AddFlight(std::vector<FlyingCard>&& cards, int nMode, int nFrames, int nInterval,
    CCartoonListener* pListener, DWORD dwEvents, int nHidesCaptured)
{
    if (cards.empty())
        return -1;
    Lock();
    Flight flight = {0, std::move(cards), pListener, dwEvents, nHidesCaptured};
    CartoonItem item = {};
    item.nData0 = (INT_PTR)flight.cards.size();
    item.nData1 = nMode;
    item.nData6 = SCENE_CARTOON_FLIGHT;
    item.nData7 = reinterpret_cast<INT_PTR>(flight.cards.data());
    item.nSortKey = kFlightKey;
    item.nInterval = nInterval > 0 ? nInterval : 1;
    item.nFrameCount = nFrames;
    item.nEndMode = 0;  // removed when the cards land
    item.dwEventMask = dwEvents | CARTOON_EVENT_REMOVED;
    item.pListener = &m_flightKeeper;
    int nId = AddCartoon(&item);
    if (nId != -1)
    {
        flight.nId = nId;
        m_flights.push_back(std::move(flight));
        if (nHidesCaptured)
            InterlockedExchangeAdd(&m_nHiddenCaptured, nHidesCaptured);
        PlayCartoon(nId);
    }
    else
        theLog.WriteLine("[CGameCanvas::AddFlight] the cartoon list is full");
    Unlock();
    return nId;
}

void CGameCanvas::CFlightKeeper::OnCartoonEvent(int nEvent, const CartoonItem* pItem)
{
    m_pCanvas->OnFlightEvent(nEvent, pItem);
}

// Called under the list's lock: passes the event on and lets the cards go with the item.
void CGameCanvas::OnFlightEvent(int nEvent, const CartoonItem* pItem)
{
    for (size_t i = 0; i < m_flights.size(); i++)
    {
        Flight& flight = m_flights[i];
        if (flight.nId != pItem->nId)
            continue;
        if (flight.pListener && (flight.dwEvents & nEvent))
            flight.pListener->OnCartoonEvent(nEvent, pItem);
        if (nEvent == CARTOON_EVENT_REMOVED)
        {
            if (flight.nHidesCaptured)
            {
                InterlockedExchangeAdd(&m_nHiddenCaptured, -flight.nHidesCaptured);
                // The landed cards belong to the foreground now.
                RaiseRedraw(CANVAS_FOREGROUND);
            }
            m_flights.erase(m_flights.begin() + i);
        }
        return;
    }
}

int CGameCanvas::GetFlightCount()
{
    Lock();
    int n = (int)m_flights.size();
    Unlock();
    return n;
}

int CGameCanvas::StartDealFlight(CCartoonListener* pListener, DWORD dwEvents)
{
    if (!m_pHost)
        return -1;
    RECT rcMiddle = Scene()->GetBottomArea(1);
    POINT ptFrom = {rcMiddle.left, rcMiddle.top};
    const CardRecord* pHand = nullptr;
    int nHand = 0, nStep = 0, nRaise = 0;
    POINT ptHand = {};
    Scene()->GetOwnHand(&pHand, &nHand, &ptHand, &nStep, &nRaise);
    std::vector<FlyingCard> cards;
    for (int nSeat = 0; nSeat < 4 && nSeat < Scene()->GetSeatCount(); nSeat++)
    {
        ScenePlace place = {};
        if (!Scene()->GetSeatPlace(nSeat, &place))
            continue;
        POINT ptTo = nSeat == Scene()->GetOwnSeat()
                         ? POINT{ptHand.x + nHand * nStep, ptHand.y + nRaise}
                         : POINT{(place.rcSeat.left + place.rcSeat.right) / 2 - 20,
                               (place.rcSeat.top + place.rcSeat.bottom) / 2 - 30};
        cards.push_back({-1, ptFrom.x, ptFrom.y, ptTo.x, ptTo.y, ptFrom.x, ptFrom.y});
    }
    return AddFlight(std::move(cards), 0, kDealFrames, kDealInterval, pListener, dwEvents, 0);
}

int CGameCanvas::StartTrickCollection(CCartoonListener* pListener, DWORD dwEvents)
{
    if (!m_pHost)
        return -1;
    SceneCards table = {};
    table.nShowSeat = -1;
    Scene()->GetTableCards(&table);
    std::vector<FlyingCard> cards;
    for (int nSeat = 0; nSeat < 4; nSeat++)
    {
        ScenePlace place = {};
        int nCount = table.anTrick[nSeat] < 0 ? 0 : table.anTrick[nSeat] > kTrickSlot ? kTrickSlot : table.anTrick[nSeat];
        if (!table.apTrick[nSeat] || !Scene()->GetSeatPlace(nSeat, &place))
            continue;
        for (int i = 0; i < nCount; i++)
            if (IsPointCard(table.apTrick[nSeat][i]))
            {
                POINT pt = TrickCardPoint(place.rcTrick, nCount, i);
                cards.push_back({table.apTrick[nSeat][i], pt.x, pt.y, 0, 0, pt.x, pt.y});
            }
    }
    // The captured rows already end with these cards: each flies to its own place there.
    int nCaptured = table.nCaptured < 0 ? 0 : table.nCaptured > kCapturedSlot ? kCapturedSlot : table.nCaptured;
    int nFirst = nCaptured - (int)cards.size();
    if (nFirst < 0)
        nFirst = 0;
    for (size_t k = 0; k < cards.size(); k++)
    {
        POINT pt = CapturedCardPoint(nFirst + (int)k);
        cards[k].xEnd = pt.x;
        cards[k].yEnd = pt.y;
    }
    int nHidden = nCaptured - nFirst < (int)cards.size() ? nCaptured - nFirst : (int)cards.size();
    // Drawn as the captured rows draw them; the view's repaint that follows hides them there.
    return AddFlight(std::move(cards), 1, kCollectFrames, kCollectInterval, pListener, dwEvents, nHidden);
}

int CGameCanvas::GetLanternRects(RECT* prcFirst, RECT* prcSecond)
{
    RECT* apRects[2] = {prcFirst, prcSecond};
    for (RECT* pRect : apRects)
        SetRectEmpty(pRect);
    int nHung = 0;
    Lock();
    for (int i = 0; i < GetCartoonCount(); i++)
    {
        const CartoonItem* pItem = CCartoonList::GetCartoon(i);
        if (pItem == nullptr || pItem->nData6 != SCENE_CARTOON_LANTERN || pItem->nFrameCount <= 0)
            continue;
        for (int k = 0; k < 2; k++)
        {
            INT_PTR x = k ? pItem->nData7 : pItem->nData0;
            SIZE size = PictureSize(m_pictures[PIC_LANTERN1 + k]);
            if (x == kLanternLeftOut || size.cx < pItem->nFrameCount)
                continue;
            int y = (int)pItem->nData1;
            SetRect(apRects[k], (int)x, y, (int)x + size.cx / pItem->nFrameCount, y + size.cy);
            nHung++;
        }
        break;
    }
    Unlock();
    return nHung;
}
