// The canvas's sizes, view and redraw rules, the cartoon list and the cartoon thread.
#include "QuonGTest.h"

#include <windows.h>

#include <vector>

#include "Canvas.h"
#include "CartoonList.h"

namespace {

struct RenderCall
{
    DWORD dwMask;
    RECT rcClip;
};

class CRecordingCanvas : public CCanvas
{
public:
    ~CRecordingCanvas() override { Destroy(); }

    std::vector<RenderCall> calls;
    volatile LONG nRenders = 0;
    LONG nAreaQueries = 0;  // under the drawing lock
    bool bThrowOnViewSize = false;
    bool bTellsAreas = false;  // items cover 10 x 10 at (word 0, word 1)
    DWORD dwRenderMs = 0;      // each render takes this long
    volatile LONG nRendersDone = 0;
    using CCanvas::GetPendingRedraw;

protected:
    void OnSetViewSize(int cx, int cy) override
    {
        if (bThrowOnViewSize)
            throw 1;
    }
    void OnRender(DWORD dwMask, const RECT* pClip) override
    {
        calls.push_back({dwMask, *pClip});
        InterlockedIncrement(&nRenders);
        if (dwRenderMs != 0)
            Sleep(dwRenderMs);
        InterlockedIncrement(&nRendersDone);
    }
    int GetCartoonAreas(const CartoonItem* pItem, RECT* pAreas) override
    {
        if (!bTellsAreas)
            return -1;
        nAreaQueries++;
        SetRect(pAreas, (int)pItem->nData0, (int)pItem->nData1, (int)pItem->nData0 + 10, (int)pItem->nData1 + 10);
        return 1;
    }
};

CanvasCreateInfo MakeInfo(DWORD dwStyle, int cx = 400, int cy = 300, int x = 10, int y = 20, int vcx = 200, int vcy = 100)
{
    return CanvasCreateInfo{nullptr, dwStyle, cx, cy, x, y, vcx, vcy};
}

class CRecordingListener : public CCartoonListener
{
public:
    std::vector<std::pair<int, int>> events;  // (event, item id)
    void OnCartoonEvent(int nEvent, const CartoonItem* pItem) override { events.push_back({nEvent, pItem->nId}); }
};

CartoonItem MakeItem(int nKey, int nInterval, int nFrames, int nMode, CCartoonListener* pListener = nullptr, DWORD dwMask = 0xFFFFFFFF)
{
    CartoonItem item = {};
    item.nSortKey = nKey;
    item.nInterval = nInterval;
    item.nFrameCount = nFrames;
    item.nEndMode = nMode;
    item.pListener = pListener;
    item.dwEventMask = dwMask;
    item.nFrame = 7;  // words the list sets itself
    item.nState = 2;
    item.nId = 99;
    return item;
}

TEST(CanvasTest, CreateKeepsLayerBitsAndAppliesTheRecord)
{
    CRecordingCanvas canvas;
    CanvasCreateInfo info = MakeInfo(CANVAS_BACKGROUND | CANVAS_CARTOON | 0x0000FFFF);
    ASSERT_TRUE(canvas.CreateCanvas(&info));
    EXPECT_EQ(CANVAS_BACKGROUND | CANVAS_CARTOON, canvas.GetStyle());
    EXPECT_EQ(400, canvas.GetCanvasWidth());
    EXPECT_EQ(300, canvas.GetCanvasHeight());
    EXPECT_EQ(10, canvas.GetViewX());
    EXPECT_EQ(20, canvas.GetViewY());
    EXPECT_EQ(200, canvas.GetViewWidth(TRUE));
    EXPECT_EQ(100, canvas.GetViewHeight(TRUE));
    // The view was sized last, so the only redraw is the view size's, from the background.
    ASSERT_EQ(1u, canvas.calls.size());
    EXPECT_EQ(CANVAS_BACKGROUND, canvas.calls[0].dwMask);
    RECT rcView = {10, 20, 210, 120};
    EXPECT_TRUE(EqualRect(&rcView, &canvas.calls[0].rcClip));
}

TEST(CanvasTest, SizesAndOriginOutsideTheirLimitsAreIgnored)
{
    CRecordingCanvas canvas;
    CanvasCreateInfo info = MakeInfo(CANVAS_BACKGROUND);
    ASSERT_TRUE(canvas.CreateCanvas(&info));
    canvas.calls.clear();

    canvas.SetCanvasSize(0, 50);
    canvas.SetCanvasSize(50, -1);
    EXPECT_EQ(400, canvas.GetCanvasWidth());
    canvas.SetViewSize(401, 50);
    canvas.SetViewSize(50, 0);
    EXPECT_EQ(200, canvas.GetViewWidth(TRUE));
    canvas.SetViewPos(401, 0);
    canvas.SetViewPos(0, -1);
    canvas.SetViewPos(10, 20);  // the current origin: no redraw
    EXPECT_EQ(10, canvas.GetViewX());
    EXPECT_TRUE(canvas.calls.empty());

    // The origin may sit on the canvas edge; the visible part is then what is left of the canvas.
    canvas.SetViewPos(300, 250);
    EXPECT_EQ(1u, canvas.calls.size());
    EXPECT_EQ(200, canvas.GetViewWidth(TRUE));
    EXPECT_EQ(100, canvas.GetViewWidth(FALSE));
    EXPECT_EQ(50, canvas.GetViewHeight(FALSE));
    canvas.ScrollView(-290, -230);
    EXPECT_EQ(10, canvas.GetViewX());
    EXPECT_EQ(20, canvas.GetViewY());

    POINT pt = {5, 6};
    canvas.ClientToCanvas(&pt);
    EXPECT_EQ(15, pt.x);
    EXPECT_EQ(26, pt.y);
    canvas.CanvasToClient(&pt);
    EXPECT_EQ(5, pt.x);
    EXPECT_EQ(6, pt.y);
}

TEST(CanvasTest, RedrawClipsToTheViewAndNeedsALayerOfTheStyle)
{
    CRecordingCanvas canvas;
    CanvasCreateInfo info = MakeInfo(CANVAS_FOREGROUND | CANVAS_CARTOON);
    ASSERT_TRUE(canvas.CreateCanvas(&info));
    canvas.calls.clear();

    canvas.Redraw(CANVAS_BACKGROUND);  // not a layer of this canvas
    RECT rcOutside = {300, 200, 350, 250};
    canvas.Redraw(CANVAS_FOREGROUND, &rcOutside);
    EXPECT_TRUE(canvas.calls.empty());

    RECT rcPart = {0, 0, 50, 60};
    canvas.Redraw(CANVAS_FOREGROUND | CANVAS_BACKGROUND, &rcPart);
    ASSERT_EQ(1u, canvas.calls.size());
    EXPECT_EQ(CANVAS_FOREGROUND | CANVAS_BACKGROUND, canvas.calls[0].dwMask);
    RECT rcExpected = {10, 20, 50, 60};
    EXPECT_TRUE(EqualRect(&rcExpected, &canvas.calls[0].rcClip));
}

TEST(CanvasTest, ExceptionOfAnOverrideIsLoggedAndKeepsTheOldSize)
{
    CRecordingCanvas canvas;
    CanvasCreateInfo info = MakeInfo(CANVAS_BACKGROUND);
    ASSERT_TRUE(canvas.CreateCanvas(&info));
    canvas.bThrowOnViewSize = true;
    canvas.SetViewSize(100, 50);
    EXPECT_EQ(200, canvas.GetViewWidth(TRUE));
    // The lock was released: another thread can still draw.
    canvas.bThrowOnViewSize = false;
    canvas.SetViewSize(100, 50);
    EXPECT_EQ(100, canvas.GetViewWidth(TRUE));
}

TEST(CanvasTest, RaiseRedrawOnlyLowersTheLayer)
{
    CRecordingCanvas canvas;
    CanvasCreateInfo info = MakeInfo(CANVAS_BACKGROUND | CANVAS_FOREGROUND | CANVAS_CARTOON);
    ASSERT_TRUE(canvas.CreateCanvas(&info));
    canvas.RaiseRedraw(CANVAS_CARTOON);
    EXPECT_EQ(CANVAS_CARTOON, canvas.GetPendingRedraw());
    canvas.RaiseRedraw(CANVAS_FOREGROUND);
    EXPECT_EQ(CANVAS_FOREGROUND, canvas.GetPendingRedraw());
    canvas.RaiseRedraw(CANVAS_CARTOON);
    EXPECT_EQ(CANVAS_FOREGROUND, canvas.GetPendingRedraw());
    canvas.RaiseRedraw(CANVAS_BACKGROUND);
    EXPECT_EQ(CANVAS_BACKGROUND, canvas.GetPendingRedraw());
    canvas.RaiseRedraw(CANVAS_FOREGROUND);
    EXPECT_EQ(CANVAS_BACKGROUND, canvas.GetPendingRedraw());
}

TEST(CartoonListTest, AddSortsByKeyAssignsIdsAndRefusesThe257th)
{
    CCartoonList list;
    CartoonItem a = MakeItem(1, 10, 5, 3), b = MakeItem(5, 10, 5, 3), c = MakeItem(3, 10, 5, 3);
    EXPECT_EQ(1, list.AddCartoon(&a));
    EXPECT_EQ(2, list.AddCartoon(&b));
    EXPECT_EQ(3, list.AddCartoon(&c));
    ASSERT_EQ(3, list.GetCartoonCount());
    EXPECT_EQ(2, list.GetCartoon(0)->nId);
    EXPECT_EQ(3, list.GetCartoon(1)->nId);
    EXPECT_EQ(1, list.GetCartoon(2)->nId);
    CartoonItem* p = list.FindCartoon(3);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, p->nFrame);
    EXPECT_EQ(0, p->nState);
    EXPECT_EQ(0, p->nElapsed);
    EXPECT_EQ(nullptr, list.FindCartoon(4));
    EXPECT_EQ(nullptr, list.GetCartoon(3));
    EXPECT_EQ(nullptr, list.GetCartoon(-1));

    for (int i = 3; i < CCartoonList::kMaxItems; i++)
        ASSERT_GT(list.AddCartoon(&a), 0);
    EXPECT_EQ(-1, list.AddCartoon(&a));
    EXPECT_EQ(CCartoonList::kMaxItems, list.GetCartoonCount());
}

TEST(CartoonListTest, StateChangesAndRemovalReportMaskedEvents)
{
    CCartoonList list;
    CRecordingListener listener;
    CartoonItem a = MakeItem(2, 10, 5, 3, &listener, CARTOON_EVENT_PLAYING | CARTOON_EVENT_REMOVED);
    CartoonItem b = MakeItem(1, 10, 5, 3, &listener, CARTOON_EVENT_STOPPED);
    int nA = list.AddCartoon(&a), nB = list.AddCartoon(&b);

    EXPECT_EQ(1, list.PlayCartoon(nA));
    EXPECT_EQ(0, list.PlayCartoon(77));
    EXPECT_EQ(2, list.PauseCartoon(-1));
    EXPECT_EQ(CARTOON_STATE_PAUSED, list.FindCartoon(nB)->nState);
    EXPECT_EQ(CARTOON_EVENT_PAUSED, list.FindCartoon(nB)->nLastEvent);  // set though not reported
    EXPECT_EQ(1, list.StopCartoon(nB));
    EXPECT_EQ(1, list.RemoveCartoon(nA));
    EXPECT_EQ(0, list.RemoveCartoon(nA));
    std::vector<std::pair<int, int>> expected = {{CARTOON_EVENT_PLAYING, nA}, {CARTOON_EVENT_STOPPED, nB}, {CARTOON_EVENT_REMOVED, nA}};
    EXPECT_EQ(expected, listener.events);

    CartoonItem c = MakeItem(0, 10, 5, 3, &listener, CARTOON_EVENT_REMOVED);
    int nC = list.AddCartoon(&c);
    listener.events.clear();
    EXPECT_EQ(2, list.RemoveCartoon(-1));
    EXPECT_EQ(0, list.GetCartoonCount());
    // b does not ask for removals; c does.
    expected = {{CARTOON_EVENT_REMOVED, nC}};
    EXPECT_EQ(expected, listener.events);
}

TEST(CartoonListTest, AdvanceStepsWholeIntervalsAndHandlesEachEndMode)
{
    CCartoonList list;
    CRecordingListener listener;
    const DWORD kAll = 0xFFFFFFFF;
    int nLoop = list.AddCartoon(&(const CartoonItem&)MakeItem(3, 10, 4, CARTOON_END_LOOP, &listener, kAll));
    int nStop = list.AddCartoon(&(const CartoonItem&)MakeItem(2, 10, 4, CARTOON_END_STOP, &listener, kAll));
    int nGone = list.AddCartoon(&(const CartoonItem&)MakeItem(1, 10, 4, 0, &listener, kAll));
    int nIdle = list.AddCartoon(&(const CartoonItem&)MakeItem(0, 10, 4, CARTOON_END_LOOP, &listener, kAll));
    list.PlayCartoon(nLoop);
    list.PlayCartoon(nStop);
    list.PlayCartoon(nGone);
    listener.events.clear();

    // Below one interval: nothing changes, the time is kept.
    EXPECT_EQ(0, list.AdvanceCartoons(6));
    EXPECT_EQ(6, list.FindCartoon(nLoop)->nElapsed);
    // 6 + 19 = 25 ms: two frames, 5 ms kept.
    EXPECT_EQ(3, list.AdvanceCartoons(19));
    EXPECT_EQ(2, list.FindCartoon(nLoop)->nFrame);
    EXPECT_EQ(5, list.FindCartoon(nLoop)->nElapsed);
    EXPECT_EQ(0, list.FindCartoon(nIdle)->nFrame);  // never played

    // 5 + 100 ms would be ten frames: the frame stops at the count, then each mode acts.
    listener.events.clear();
    EXPECT_EQ(3, list.AdvanceCartoons(100));
    EXPECT_EQ(0, list.FindCartoon(nLoop)->nFrame);
    EXPECT_EQ(CARTOON_STATE_PLAYING, list.FindCartoon(nLoop)->nState);
    EXPECT_EQ(4, list.FindCartoon(nStop)->nFrame);
    EXPECT_EQ(CARTOON_STATE_STOPPED, list.FindCartoon(nStop)->nState);
    EXPECT_EQ(nullptr, list.FindCartoon(nGone));
    std::vector<std::pair<int, int>> expected = {
        {CARTOON_EVENT_PLAYING, nLoop}, {CARTOON_EVENT_LOOPED, nLoop}, {CARTOON_EVENT_PLAYING, nStop},
        {CARTOON_EVENT_STOPPED, nStop}, {CARTOON_EVENT_PLAYING, nGone}, {CARTOON_EVENT_REMOVED, nGone}};
    EXPECT_EQ(expected, listener.events);

    // The stopped item no longer advances.
    EXPECT_EQ(1, list.AdvanceCartoons(10));
}

// A listener that removes the item it is told about, while the list is advancing.
class CRemovingListener : public CCartoonListener
{
public:
    CCartoonList* pList = nullptr;
    void OnCartoonEvent(int nEvent, const CartoonItem* pItem) override
    {
        if (nEvent == CARTOON_EVENT_PLAYING)
            pList->RemoveCartoon(pItem->nId);
    }
};

TEST(CartoonListTest, AListenerMayRemoveItemsDuringAdvance)
{
    CCartoonList list;
    CRemovingListener remover;
    remover.pList = &list;
    for (int i = 0; i < 3; i++)
        list.AddCartoon(&(const CartoonItem&)MakeItem(i, 10, 4, CARTOON_END_LOOP, &remover, CARTOON_EVENT_PLAYING));
    list.PlayCartoon(-1);  // each listener removes its item right away
    EXPECT_EQ(0, list.GetCartoonCount());

    CRecordingListener recorder;
    int nKeep = list.AddCartoon(&(const CartoonItem&)MakeItem(9, 10, 4, CARTOON_END_LOOP, &recorder, CARTOON_EVENT_PLAYING));
    list.PlayCartoon(-1);
    remover.pList = &list;
    CartoonItem removing = MakeItem(5, 10, 4, CARTOON_END_LOOP, &remover, CARTOON_EVENT_PLAYING);
    int nGone = list.AddCartoon(&removing);
    list.FindCartoon(nGone)->nState = CARTOON_STATE_PLAYING;
    int nAfter = list.AddCartoon(&(const CartoonItem&)MakeItem(1, 10, 4, CARTOON_END_LOOP, &recorder, CARTOON_EVENT_PLAYING));
    list.FindCartoon(nAfter)->nState = CARTOON_STATE_PLAYING;
    recorder.events.clear();
    EXPECT_EQ(3, list.AdvanceCartoons(10));
    EXPECT_EQ(nullptr, list.FindCartoon(nGone));
    EXPECT_EQ(1, list.FindCartoon(nKeep)->nFrame);
    EXPECT_EQ(1, list.FindCartoon(nAfter)->nFrame);
    std::vector<std::pair<int, int>> expected = {{CARTOON_EVENT_PLAYING, nKeep}, {CARTOON_EVENT_PLAYING, nAfter}};
    EXPECT_EQ(expected, recorder.events);
}

TEST(CartoonThreadTest, RunsAtTheDefaultIntervalAndRedrawsTheCartoonLayer)
{
    CRecordingCanvas canvas;
    CanvasCreateInfo info = MakeInfo(CANVAS_BACKGROUND | CANVAS_CARTOON);
    ASSERT_TRUE(canvas.CreateCanvas(&info));
    CCartoonList list;
    int nId = list.AddCartoon(&(const CartoonItem&)MakeItem(0, 1, 1000000, CARTOON_END_LOOP));
    list.PlayCartoon(nId);
    canvas.calls.clear();
    LONG nBefore = canvas.nRenders;

    EXPECT_FALSE(canvas.SetCartoon(nullptr, 10));
    ASSERT_TRUE(canvas.SetCartoon(&list, 0));
    EXPECT_EQ(31, canvas.GetCartoonInterval());
    EXPECT_TRUE(canvas.IsCartoonRunning());
    EXPECT_TRUE(canvas.SetCartoon(&list, 31));  // the same: nothing restarts
    DWORD dwStart = GetTickCount();
    while (canvas.nRenders < nBefore + 3 && GetTickCount() - dwStart < 5000)
        Sleep(10);
    canvas.Destroy();
    EXPECT_FALSE(canvas.IsCartoonRunning());
    EXPECT_EQ(nullptr, canvas.GetCartoon());
    ASSERT_GE(canvas.nRenders, nBefore + 3);
    for (const RenderCall& call : canvas.calls)
        EXPECT_EQ(CANVAS_CARTOON, call.dwMask);
    EXPECT_GT(list.FindCartoon(nId)->nFrame, 0);
}

// A round still drawing when the thread is stopped (a slow round on a busy machine) is finished,
// not cut off with the drawing lock held.
TEST(CartoonThreadTest, StoppingWaitsForTheRoundBeingDrawn)
{
    CRecordingCanvas canvas;
    CanvasCreateInfo info = MakeInfo(CANVAS_BACKGROUND | CANVAS_CARTOON);
    ASSERT_TRUE(canvas.CreateCanvas(&info));
    CCartoonList list;
    list.PlayCartoon(list.AddCartoon(&(const CartoonItem&)MakeItem(0, 1, 1000000, CARTOON_END_LOOP)));
    LONG nBefore = canvas.nRenders;
    canvas.dwRenderMs = 1500;
    ASSERT_TRUE(canvas.SetCartoon(&list, 10));
    DWORD dwStart = GetTickCount();
    while (canvas.nRenders == nBefore && GetTickCount() - dwStart < 10000)
        Sleep(5);
    ASSERT_GT(canvas.nRenders, nBefore) << "no round began";

    canvas.Destroy();
    EXPECT_FALSE(canvas.IsCartoonRunning());
    ASSERT_EQ(canvas.nRenders, canvas.nRendersDone) << "a round was cut off";
    // The drawing lock is free again.
    CCanvas::CDrawLock lock(&canvas);
}

namespace {

// A canvas whose cartoon rounds wait in their render until the test lets them go.
class CStuckCanvas : public CCanvas
{
public:
    CStuckCanvas()
        : hInRound(CreateEventA(nullptr, TRUE, FALSE, nullptr)), hRelease(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~CStuckCanvas() override
    {
        SetEvent(hRelease);
        Destroy();
        CloseHandle(hInRound);
        CloseHandle(hRelease);
    }
    HANDLE hInRound;
    HANDLE hRelease;
    using CCanvas::StopCartoonThread;

protected:
    void OnRender(DWORD, const RECT*) override
    {
        if (!IsCartoonThread())
            return;
        SetEvent(hInRound);
        WaitForSingleObject(hRelease, INFINITE);
    }
};

}  // namespace

// A round that does not end holds up stopping the thread only to the stop's bound: the stop says so
// (FALSE, the log, the count of threads left running) and keeps what the thread uses; once the round
// is let go, the thread draws nothing more and a later stop ends it.
TEST(CartoonThreadTest, StoppingARoundThatNeverEndsIsBounded)
{
    LONG nLeftBefore = CCanvas::GetUnstoppedThreads();
    CStuckCanvas canvas;
    CanvasCreateInfo info = MakeInfo(CANVAS_BACKGROUND | CANVAS_CARTOON);
    ASSERT_TRUE(canvas.CreateCanvas(&info));
    CCartoonList list;
    list.PlayCartoon(list.AddCartoon(&(const CartoonItem&)MakeItem(0, 1, 1000000, CARTOON_END_LOOP)));
    canvas.SetStopBound(300);
    ASSERT_TRUE(canvas.SetCartoon(&list, 10));
    ASSERT_EQ(WaitForSingleObject(canvas.hInRound, 10000), WAIT_OBJECT_0) << "no round began";

    DWORD dwStart = GetTickCount();
    EXPECT_FALSE(canvas.StopCartoonThread());
    EXPECT_FALSE(canvas.Destroy());
    DWORD dwTaken = GetTickCount() - dwStart;
    // Two bounded waits (each of 300 ms; the machine may be slow to come back from them).
    EXPECT_LT(dwTaken, 5000u);
    EXPECT_TRUE(canvas.IsCartoonRunning());
    EXPECT_EQ(canvas.GetCartoon(), &list) << "the list the thread reads is kept";
    EXPECT_EQ(CCanvas::GetUnstoppedThreads(), nLeftBefore + 1) << "counted once";

    // Let go, the round ends and the thread with it: the next stop waits for it.
    ResetEvent(canvas.hInRound);
    SetEvent(canvas.hRelease);
    canvas.SetStopBound(CCanvas::kDefaultStopBound);
    EXPECT_TRUE(canvas.StopCartoonThread());
    EXPECT_FALSE(canvas.IsCartoonRunning());
    EXPECT_EQ(CCanvas::GetUnstoppedThreads(), nLeftBefore);
    EXPECT_EQ(WaitForSingleObject(canvas.hInRound, 0), WAIT_TIMEOUT) << "a round drew after the stop";
    EXPECT_TRUE(canvas.Destroy());
}

TEST(CartoonListTest, TimeToNextFrameCountsOnlyPlayingItems)
{
    CCartoonList list;
    EXPECT_EQ(INFINITE, list.TimeToNextFrame());
    int nSlow = list.AddCartoon(&(const CartoonItem&)MakeItem(1, 500, 4, CARTOON_END_LOOP));
    int nFast = list.AddCartoon(&(const CartoonItem&)MakeItem(0, 120, 4, CARTOON_END_STOP));
    EXPECT_EQ(INFINITE, list.TimeToNextFrame());  // added, not played
    list.PlayCartoon(nSlow);
    EXPECT_EQ(500u, list.TimeToNextFrame());
    list.AdvanceCartoons(200);
    EXPECT_EQ(300u, list.TimeToNextFrame());
    list.PlayCartoon(nFast);
    EXPECT_EQ(120u, list.TimeToNextFrame());
    list.PauseCartoon(nFast);
    list.StopCartoon(nSlow);
    EXPECT_EQ(INFINITE, list.TimeToNextFrame());
}

// The thread sleeps while nothing plays and wakes when an item is played; the time it slept is no
// item's time, so the new item starts at its first frame and steps on at its interval.
TEST(CartoonThreadTest, SleepsWhileNothingPlaysAndAnItemPlayedLaterStartsFromItsFirstFrame)
{
    CRecordingCanvas canvas;
    CanvasCreateInfo info = MakeInfo(CANVAS_BACKGROUND | CANVAS_CARTOON);
    ASSERT_TRUE(canvas.CreateCanvas(&info));
    CCartoonList list;
    int nId = list.AddCartoon(&(const CartoonItem&)MakeItem(0, 200, 100, CARTOON_END_LOOP));
    LONG nBefore = canvas.nRenders;
    ASSERT_TRUE(canvas.SetCartoon(&list, 5));
    Sleep(1000);
    EXPECT_EQ(nBefore, canvas.nRenders);
    list.PlayCartoon(nId);
    DWORD dwStart = GetTickCount();
    int nFrame = 0;
    while (nFrame == 0 && GetTickCount() - dwStart < 5000) {
        Sleep(5);
        list.Lock();
        nFrame = list.FindCartoon(nId)->nFrame;
        list.Unlock();
    }
    canvas.Destroy();
    // One step for the first interval (two when the machine held the thread back): never the five
    // the second of sleep would have made.
    EXPECT_GE(nFrame, 1);
    EXPECT_LE(nFrame, 2);
}

TEST(CartoonThreadTest, NoChangedFrameNoRedraw)
{
    CRecordingCanvas canvas;
    CanvasCreateInfo info = MakeInfo(CANVAS_BACKGROUND | CANVAS_CARTOON);
    ASSERT_TRUE(canvas.CreateCanvas(&info));
    CCartoonList list;
    list.AddCartoon(&(const CartoonItem&)MakeItem(0, 10, 5, CARTOON_END_LOOP));  // never played
    LONG nBefore = canvas.nRenders;
    ASSERT_TRUE(canvas.SetCartoon(&list, 5));
    Sleep(100);
    canvas.Destroy();
    EXPECT_EQ(nBefore, canvas.nRenders);
}

// An idle table's animation changes a small part of the view: only that part is rebuilt and shown
// anew, not the whole view; an item that stands still costs nothing.
TEST(CartoonThreadTest, ARoundRedrawsAndInvalidatesOnlyTheChangedItemsAreas)
{
    HWND hWnd = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    CRecordingCanvas canvas;
    canvas.bTellsAreas = true;
    CanvasCreateInfo info = MakeInfo(CANVAS_BACKGROUND | CANVAS_CARTOON);
    info.hWnd = hWnd;
    ASSERT_TRUE(canvas.CreateCanvas(&info));
    ValidateRect(hWnd, nullptr);
    CCartoonList list;
    CartoonItem swinging = MakeItem(0, 1, 1000000, CARTOON_END_LOOP);
    swinging.nData0 = 20;
    swinging.nData1 = 30;
    CartoonItem still = MakeItem(0, 1, 1000000, CARTOON_END_LOOP);
    still.nData0 = 150;
    still.nData1 = 60;
    list.PlayCartoon(list.AddCartoon(&swinging));
    list.PauseCartoon(list.AddCartoon(&still));
    auto waitForRenders = [&](LONG nCount) {
        DWORD dwStart = GetTickCount();
        while (canvas.nRenders < nCount && GetTickCount() - dwStart < 5000)
            Sleep(10);
        return canvas.nRenders >= nCount;
    };
    // The first round draws every item once (the thread cannot know what the view shows); the rounds
    // after it only the one that moves.
    ASSERT_TRUE(canvas.SetCartoon(&list, 5));
    ASSERT_TRUE(waitForRenders(canvas.nRenders + 3));
    canvas.LockDrawing();
    canvas.calls.clear();
    ValidateRect(hWnd, nullptr);
    LONG nBefore = canvas.nRenders;
    canvas.UnlockDrawing();
    ASSERT_TRUE(waitForRenders(nBefore + 3));
    canvas.Destroy();
    const RECT rcCanvas = {30, 50, 40, 60};  // the item's view area moved by the view origin (10, 20)
    for (const RenderCall& call : canvas.calls) {
        EXPECT_EQ(CANVAS_CARTOON, call.dwMask);
        EXPECT_TRUE(EqualRect(&call.rcClip, &rcCanvas))
            << call.rcClip.left << "," << call.rcClip.top << "," << call.rcClip.right << "," << call.rcClip.bottom;
    }
    RECT rcUpdate = {};
    GetUpdateRect(hWnd, &rcUpdate, FALSE);
    const RECT rcView = {20, 30, 30, 40};
    EXPECT_TRUE(EqualRect(&rcUpdate, &rcView))
        << rcUpdate.left << "," << rcUpdate.top << "," << rcUpdate.right << "," << rcUpdate.bottom;
    DestroyWindow(hWnd);
}

// A lantern swings in place: a round that shows its next frame rebuilds its area once, not once for
// where it is and again for where it was.
TEST(CartoonThreadTest, AnItemThatChangesOnlyItsFrameIsRebuiltOncePerRound)
{
    CRecordingCanvas canvas;
    canvas.bTellsAreas = true;
    CanvasCreateInfo info = MakeInfo(CANVAS_BACKGROUND | CANVAS_CARTOON);
    ASSERT_TRUE(canvas.CreateCanvas(&info));
    CCartoonList list;
    CartoonItem swinging = MakeItem(0, 1, 1000000, CARTOON_END_LOOP);
    swinging.nData0 = 20;
    swinging.nData1 = 30;
    list.PlayCartoon(list.AddCartoon(&swinging));
    // Each round of the thread asks the item's area once (every round shows a new frame: the item's
    // interval is shorter than the thread's).
    auto rounds = [&] {
        CCanvas::CDrawLock lock(&canvas);
        return canvas.nAreaQueries;
    };
    auto waitForRounds = [&](LONG nCount) {
        DWORD dwStart = GetTickCount();
        while (rounds() < nCount && GetTickCount() - dwStart < 5000)
            Sleep(10);
        return rounds() >= nCount;
    };
    ASSERT_TRUE(canvas.SetCartoon(&list, 5));
    ASSERT_TRUE(waitForRounds(2));
    LONG nRounds0 = 0, nRenders0 = 0;
    {
        CCanvas::CDrawLock lock(&canvas);
        nRounds0 = canvas.nAreaQueries;
        nRenders0 = canvas.nRenders;
        canvas.calls.clear();
    }
    ASSERT_TRUE(waitForRounds(nRounds0 + 6));
    canvas.Destroy();
    LONG nRounds = canvas.nAreaQueries - nRounds0, nRenders = canvas.nRenders - nRenders0;
    // A round may lie across either count's start or end.
    EXPECT_GE(nRenders, nRounds - 1);
    EXPECT_LE(nRenders, nRounds + 1);
    const RECT rcCanvas = {30, 50, 40, 60};  // the item's view area moved by the view origin (10, 20)
    for (const RenderCall& call : canvas.calls)
        EXPECT_TRUE(EqualRect(&call.rcClip, &rcCanvas));
}

}  // namespace
