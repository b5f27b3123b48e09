// The animations of a canvas: up to 256 cartoon items kept in order of their sort key (larger first).
// The canvas's cartoon thread advances them by the elapsed time; the scene painter walks them under
// the list's lock and draws each by its caller data.
#pragma once

#include <windows.h>

// Events of an item; the same bits form the item's event mask.
enum : int {
    CARTOON_EVENT_PAUSED = 2,
    CARTOON_EVENT_STOPPED = 4,  // stopped, or finished on its last frame
    CARTOON_EVENT_REMOVED = 8,
    CARTOON_EVENT_LOOPED = 16,
    CARTOON_EVENT_PLAYING = 32,  // frame changed, or started playing
};

// States of an item.
enum : int {
    CARTOON_STATE_NEW = 0,
    CARTOON_STATE_PLAYING = 1,
    CARTOON_STATE_PAUSED = 2,
    CARTOON_STATE_STOPPED = 3,
};

// End modes: what happens when the frame reaches the frame count (any other value removes the item).
enum : int {
    CARTOON_END_STOP = 1,
    CARTOON_END_LOOP = 3,
};

struct CartoonItem;

// Receives the events of the items that name it. Called with the list's lock held (on the cartoon
// thread while it advances): a listener must not redraw the canvas from here, as the renderer takes
// the drawing lock before the list's lock.
class CCartoonListener
{
public:
    virtual void OnCartoonEvent(int nEvent, const CartoonItem* pItem) = 0;

protected:
    ~CCartoonListener() = default;
};

struct CartoonItem
{
    INT_PTR nData0;  // caller data (position or kind)
    INT_PTR nData1;
    int nSortKey;  // items with the larger key come first
    int nInterval;  // ms per frame
    int nFrameCount;
    int nEndMode;  // CARTOON_END_*
    INT_PTR nData6;  // caller data
    INT_PTR nData7;
    DWORD dwEventMask;  // CARTOON_EVENT_* bits reported to the listener
    CCartoonListener* pListener;
    int nId;  // assigned on insertion: 1, 2, 3 ...
    int nFrame;  // current frame
    int nElapsed;  // ms accumulated towards the next frame
    int nState;  // CARTOON_STATE_*
    int nLastEvent;  // the last event of the item, reported or not
};

class CCartoonList
{
public:
    static constexpr int kMaxItems = 256;

    CCartoonList();
    virtual ~CCartoonList();
    CCartoonList(const CCartoonList&) = delete;
    CCartoonList& operator=(const CCartoonList&) = delete;

    // Copies the caller's part of the item (data, key, interval, frames, mode, mask, listener),
    // assigns the next id and returns it; -1 when the list is full.
    int AddCartoon(const CartoonItem* pItem);
    // Removes the item (or, with -1, every item), reporting CARTOON_EVENT_REMOVED with a copy of each.
    // Returns the number of items removed.
    int RemoveCartoon(int nId);
    // Set the state of the item (or, with -1, of every item) and report the event. Return 1 (for -1
    // the item count), 0 when the id is unknown.
    int PlayCartoon(int nId);
    int PauseCartoon(int nId);
    int StopCartoon(int nId);
    // The item at an index or with an id, null when none. The pointer stays valid while the caller
    // holds the lock (Lock/Unlock) and changes nothing.
    CartoonItem* GetCartoon(int nIndex);
    CartoonItem* FindCartoon(int nId);
    int GetCartoonCount();

    // Advances the playing items by nElapsed ms; returns how many changed frame.
    int AdvanceCartoons(int nElapsed);
    // ms until a playing item is due to change frame (0 for an item without an interval), INFINITE
    // while none plays.
    DWORD TimeToNextFrame();
    // An event set whenever an item is added, removed or changes state (null: none), so that the
    // thread that advances the list can sleep while nothing plays.
    void SetChangeEvent(HANDLE hEvent);

    // The list's lock (re-entrant): hold it while walking the items.
    void Lock() { EnterCriticalSection(&m_cs); }
    void Unlock() { LeaveCriticalSection(&m_cs); }

private:
    int IndexOf(int nId) const;
    int SetState(int nId, int nState, int nEvent);
    void Report(CartoonItem* pItem, int nEvent);
    void RemoveAt(int nIndex);
    void Changed();

    HANDLE m_hChangeEvent = nullptr;
    CartoonItem m_items[kMaxItems];
    int m_nCount = 0;
    int m_nNextId = 0;
    CRITICAL_SECTION m_cs;
};
