/*
 * Keeps a fixed array of animation items sorted by key and moves their frames on as time passes.
 * An item enters in the new state, begins to count once PlayCartoon sets it playing, and then
 * gains frames in AdvanceCartoons until its end mode loops, stops or removes it. The public calls
 * take the list's lock, and events go through Report to the item's listener while that lock is
 * held. A listener may call back into the list, so the loops that report work from saved ids and
 * look the index up again.
 */
#include "CartoonList.h"

#include <algorithm>
#include <string.h>

namespace {

// Scoped lock, so that early returns release the list too. A critical section may be entered again
// by the thread that owns it, which lets a listener call the list from inside a report.
class CListLock
{
public:
    explicit CListLock(CCartoonList* pList) : m_pList(pList) { m_pList->Lock(); }
    ~CListLock() { m_pList->Unlock(); }

private:
    CCartoonList* m_pList;
};

}  // namespace

CCartoonList::CCartoonList()
{
    memset(m_items, 0, sizeof(m_items));
    InitializeCriticalSection(&m_cs);
}

CCartoonList::~CCartoonList()
{
    DeleteCriticalSection(&m_cs);
}

int CCartoonList::AddCartoon(const CartoonItem* pItem)
{
    if (pItem == nullptr)
        return -1;
    CListLock lock(this);
    if (m_nCount >= kMaxItems)
        return -1;
    // Only the caller's fields are taken over. Frame, elapsed time and state stay zero, which is
    // CARTOON_STATE_NEW, so the item does not advance before it is played.
    CartoonItem item = {};
    item.nData0 = pItem->nData0;
    item.nData1 = pItem->nData1;
    item.nSortKey = pItem->nSortKey;
    item.nInterval = pItem->nInterval;
    item.nFrameCount = pItem->nFrameCount;
    item.nEndMode = pItem->nEndMode;
    item.nData6 = pItem->nData6;
    item.nData7 = pItem->nData7;
    item.dwEventMask = pItem->dwEventMask;
    item.pListener = pItem->pListener;
    // Ids count up and are not given back on removal, so an id saved before a listener call does
    // not come to mean another item. Starting at 1 keeps them apart from -1, which stands for all
    // items.
    item.nId = ++m_nNextId;
    item.nLastEvent = pItem->nLastEvent;
    // Appended, then sorted into place: a new key 5 added to 9, 5, 2 gives 9, 5, 5, 2 with the new
    // item third. The sort moves elements, so the id is returned from the local copy.
    m_items[m_nCount++] = item;
    // Stable, so that items of one key keep the order in which they were added.
    std::stable_sort(m_items, m_items + m_nCount,
                     [](const CartoonItem& a, const CartoonItem& b) { return a.nSortKey > b.nSortKey; });
    Changed();
    return item.nId;
}

void CCartoonList::SetChangeEvent(HANDLE hEvent)
{
    CListLock lock(this);
    m_hChangeEvent = hEvent;
}

void CCartoonList::Changed()
{
    if (m_hChangeEvent != nullptr)
        SetEvent(m_hChangeEvent);
}

DWORD CCartoonList::TimeToNextFrame()
{
    CListLock lock(this);
    DWORD dwWait = INFINITE;
    for (int i = 0; i < m_nCount; i++) {
        // Interval 100 with 30 elapsed leaves 70 ms. The floor of 0 matters because a negative
        // rest cast to DWORD would become a huge wait.
        const CartoonItem& item = m_items[i];
        if (item.nState == CARTOON_STATE_PLAYING)
            dwWait = std::min(dwWait, (DWORD)std::max(0, item.nInterval - item.nElapsed));
    }
    return dwWait;
}

// The caller must hold the lock, and the index is good only until the next add or removal.
int CCartoonList::IndexOf(int nId) const
{
    for (int i = 0; i < m_nCount; i++) {
        if (m_items[i].nId == nId)
            return i;
    }
    return -1;
}

// The event value is also its mask bit: a mask of 12 passes STOPPED (4) and REMOVED (8) and holds
// back PLAYING (32).
void CCartoonList::Report(CartoonItem* pItem, int nEvent)
{
    pItem->nLastEvent = nEvent;
    if (pItem->pListener != nullptr && (pItem->dwEventMask & (DWORD)nEvent) != 0)
        pItem->pListener->OnCartoonEvent(nEvent, pItem);
}

void CCartoonList::RemoveAt(int nIndex)
{
    // Copied out first because the memmove overwrites the slot. The listener is told last, when
    // the count is right and the id can no longer be found.
    CartoonItem copy = m_items[nIndex];
    memmove(&m_items[nIndex], &m_items[nIndex + 1], (m_nCount - nIndex - 1) * sizeof(CartoonItem));
    m_nCount--;
    Changed();
    Report(&copy, CARTOON_EVENT_REMOVED);
}

int CCartoonList::RemoveCartoon(int nId)
{
    CListLock lock(this);
    if (nId != -1) {
        int nIndex = IndexOf(nId);
        if (nIndex < 0)
            return 0;
        RemoveAt(nIndex);
        return 1;
    }
    // The items present now, by id: a listener may change the list while it is told.
    int nCount = m_nCount;
    int nIds[kMaxItems];
    for (int i = 0; i < nCount; i++)
        nIds[i] = m_items[i].nId;
    int nRemoved = 0;
    for (int k = 0; k < nCount; k++) {
        int nIndex = IndexOf(nIds[k]);
        if (nIndex >= 0) {
            RemoveAt(nIndex);
            nRemoved++;
        }
    }
    return nRemoved;
}

// Only the state changes, so a paused item that is played again goes on from the frame and elapsed
// time it had.
int CCartoonList::SetState(int nId, int nState, int nEvent)
{
    CListLock lock(this);
    if (nId != -1) {
        int nIndex = IndexOf(nId);
        if (nIndex < 0)
            return 0;
        m_items[nIndex].nState = nState;
        Changed();
        Report(&m_items[nIndex], nEvent);
        return 1;
    }
    // By id: a listener may add or remove items while it is told.
    int nCount = m_nCount;
    int nIds[kMaxItems];
    for (int i = 0; i < nCount; i++)
        nIds[i] = m_items[i].nId;
    for (int k = 0; k < nCount; k++) {
        int nIndex = IndexOf(nIds[k]);
        if (nIndex < 0)
            continue;
        m_items[nIndex].nState = nState;
        Report(&m_items[nIndex], nEvent);
    }
    Changed();
    return nCount;
}

int CCartoonList::PlayCartoon(int nId)
{
    return SetState(nId, CARTOON_STATE_PLAYING, CARTOON_EVENT_PLAYING);
}

int CCartoonList::PauseCartoon(int nId)
{
    return SetState(nId, CARTOON_STATE_PAUSED, CARTOON_EVENT_PAUSED);
}

int CCartoonList::StopCartoon(int nId)
{
    return SetState(nId, CARTOON_STATE_STOPPED, CARTOON_EVENT_STOPPED);
}

CartoonItem* CCartoonList::GetCartoon(int nIndex)
{
    CListLock lock(this);
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    return &m_items[nIndex];
}

CartoonItem* CCartoonList::FindCartoon(int nId)
{
    CListLock lock(this);
    int nIndex = IndexOf(nId);
    return nIndex < 0 ? nullptr : &m_items[nIndex];
}

int CCartoonList::GetCartoonCount()
{
    CListLock lock(this);
    return m_nCount;
}

int CCartoonList::AdvanceCartoons(int nElapsed)
{
    CListLock lock(this);
    // Work from the ids of the playing items: a listener may add or remove items while it is told.
    int nIds[kMaxItems];
    int nIdCount = 0;
    for (int i = 0; i < m_nCount; i++) {
        if (m_items[i].nState == CARTOON_STATE_PLAYING)
            nIds[nIdCount++] = m_items[i].nId;
    }

    int nChanged = 0;
    for (int k = 0; k < nIdCount; k++) {
        // A listener called earlier in this round may have removed, paused or stopped this item.
        int nIndex = IndexOf(nIds[k]);
        if (nIndex < 0 || m_items[nIndex].nState != CARTOON_STATE_PLAYING)
            continue;
        CartoonItem* pItem = &m_items[nIndex];
        pItem->nElapsed += nElapsed;
        int nSteps = 0;
        if (pItem->nInterval <= 0) {
            // No interval to count by: one frame per round.
            nSteps = 1;
            pItem->nElapsed = 0;
        } else if (pItem->nElapsed >= pItem->nInterval) {
            // The remainder is carried over so that no time is lost: interval 40 with 130 elapsed
            // gives 3 steps and keeps 10.
            nSteps = pItem->nElapsed / pItem->nInterval;
            pItem->nElapsed %= pItem->nInterval;
        }
        if (nSteps == 0)
            continue;
        nChanged++;
        int nFrame = pItem->nFrame + nSteps;
        // Capped, so surplus steps are dropped: frame 8 of 10 with 5 steps becomes 10, and a loop
        // then restarts at 0, not 3.
        pItem->nFrame = nFrame < pItem->nFrameCount ? nFrame : pItem->nFrameCount;
        Report(pItem, CARTOON_EVENT_PLAYING);

        // The listener may have changed the list: find the item again.
        nIndex = IndexOf(nIds[k]);
        if (nIndex < 0)
            continue;
        pItem = &m_items[nIndex];
        if (pItem->nFrame < pItem->nFrameCount)
            continue;
        if (pItem->nEndMode == CARTOON_END_LOOP) {
            pItem->nFrame = 0;
            Report(pItem, CARTOON_EVENT_LOOPED);
        } else if (pItem->nEndMode == CARTOON_END_STOP) {
            pItem->nState = CARTOON_STATE_STOPPED;
            Report(pItem, CARTOON_EVENT_STOPPED);
        } else {
            RemoveAt(nIndex);
        }
    }
    return nChanged;
}
