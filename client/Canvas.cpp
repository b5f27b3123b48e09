#include "Canvas.h"

#include <afx.h>
#include <algorithm>

#include "CartoonList.h"
#include "LogFile.h"

namespace {

// Runs fn; an exception is logged with the given line and reported as false.
template <typename Fn>
bool Guarded(Fn fn, LPCSTR pszFormat, int a = 0, int b = 0)
{
    try {
        fn();
        return true;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    theLog.WriteLine(pszFormat, a, b);
    return false;
}

// The lowest layer a mask asks for, as a rank: background 3, foreground 2, cartoon 1.
int LayerRank(DWORD dwMask)
{
    if (dwMask & CANVAS_BACKGROUND)
        return 3;
    if (dwMask & CANVAS_FOREGROUND)
        return 2;
    if (dwMask & CANVAS_CARTOON)
        return 1;
    return 0;
}

}  // namespace

namespace {

volatile LONG s_nUnstoppedThreads = 0;

}  // namespace

LONG CCanvas::GetUnstoppedThreads()
{
    return s_nUnstoppedThreads;
}

CCanvas::CCanvas()
{
    InitializeCriticalSection(&m_csDraw);
}

CCanvas::~CCanvas()
{
    CCanvas::Destroy();
    DeleteCriticalSection(&m_csDraw);
}

BOOL CCanvas::Create(const CanvasCreateInfo* pInfo)
{
    if (pInfo == nullptr)
        return FALSE;
    m_hWnd = pInfo->hWnd;
    m_dwStyle = pInfo->dwStyle & CANVAS_LAYER_BITS;
    return TRUE;
}

BOOL CCanvas::Destroy()
{
    // The thread first: it draws under the lock and reads the list. One left in its round keeps all.
    if (!StopCartoonThread())
        return FALSE;
    m_pCartoon = nullptr;
    m_nCartoonInterval = 0;
    m_dwStyle = 0;
    m_dwStale = 0;
    // A canvas made again starts from nothing: its sizes are set anew, so that the layers and the
    // pictures of the derived canvas are made for them again.
    m_cxCanvas = m_cyCanvas = m_cxView = m_cyView = m_xView = m_yView = 0;
    return TRUE;
}

BOOL CCanvas::CreateCanvas(const CanvasCreateInfo* pInfo)
{
    if (!Create(pInfo))
        return FALSE;
    SetCanvasSize(pInfo->cxCanvas, pInfo->cyCanvas);
    SetViewPos(pInfo->xView, pInfo->yView);
    SetViewSize(pInfo->cxView, pInfo->cyView);
    return TRUE;
}

void CCanvas::SetCanvasSize(int cx, int cy)
{
    if (cx <= 0 || cy <= 0)
        return;
    if (cx == m_cxCanvas && cy == m_cyCanvas)
        return;
    CDrawLock lock(this);
    if (Guarded([&] { OnSetCanvasSize(cx, cy); }, "[exception]call OnSetCanvasSize(%d,%d) failed", cx, cy)) {
        m_cxCanvas = cx;
        m_cyCanvas = cy;
    }
}

void CCanvas::SetViewPos(int x, int y)
{
    if (x < 0 || x > m_cxCanvas || y < 0 || y > m_cyCanvas)
        return;
    if (x == m_xView && y == m_yView)
        return;
    {
        CDrawLock lock(this);
        if (!Guarded([&] { OnSetViewPos(x, y); }, "[exception]call OnSetViewPos(%d,%d) failed", x, y))
            return;
        m_xView = x;
        m_yView = y;
    }
    Redraw(CANVAS_BACKGROUND);
}

void CCanvas::SetViewSize(int cx, int cy)
{
    if (cx <= 0 || cx > m_cxCanvas || cy <= 0 || cy > m_cyCanvas)
        return;
    if (cx == m_cxView && cy == m_cyView)
        return;
    {
        CDrawLock lock(this);
        if (!Guarded([&] { OnSetViewSize(cx, cy); }, "[exception]call OnSetViewSize(%d,%d) failed", cx, cy))
            return;
        m_cxView = cx;
        m_cyView = cy;
    }
    Redraw(CANVAS_BACKGROUND);
}

int CCanvas::GetViewWidth(BOOL bWhole) const
{
    if (bWhole)
        return m_cxView;
    int nRest = m_cxCanvas - m_xView;
    return m_cxView < nRest ? m_cxView : nRest;
}

int CCanvas::GetViewHeight(BOOL bWhole) const
{
    if (bWhole)
        return m_cyView;
    int nRest = m_cyCanvas - m_yView;
    return m_cyView < nRest ? m_cyView : nRest;
}

void CCanvas::ClientToCanvas(POINT* pPoint) const
{
    pPoint->x += m_xView;
    pPoint->y += m_yView;
}

void CCanvas::CanvasToClient(POINT* pPoint) const
{
    pPoint->x -= m_xView;
    pPoint->y -= m_yView;
}

void CCanvas::Redraw(DWORD dwMask, const RECT* pRect)
{
    if ((m_dwStyle & dwMask) == 0 || m_cxView <= 0 || m_cyView <= 0)
        return;
    CDrawLock lock(this);
    // A round that waited for the lock while the thread was being stopped draws nothing.
    if (m_nStopping != 0 && IsCartoonThread())
        return;
    if (LayerRank(dwMask) <= LayerRank(m_dwStale))
        return;
    // A layer below the stale one rendered in the whole view renders that one too, but on the
    // cartoon thread, which draws what the last render was given, not what was marked since.
    if (pRect == nullptr && !IsCartoonThread())
        m_dwStale = 0;
    RECT rcClip = {m_xView, m_yView, m_xView + m_cxView, m_yView + m_cyView};
    if (pRect != nullptr) {
        RECT rcView = rcClip;
        if (!IntersectRect(&rcClip, &rcView, pRect))
            return;
    }
    Guarded([&] { OnRender(dwMask, &rcClip); }, "[exception]call OnRender() failed!");
}

void CCanvas::MarkStale(DWORD dwMask)
{
    DWORD dwLayer = dwMask & m_dwStyle & (CANVAS_BACKGROUND | CANVAS_FOREGROUND | CANVAS_CARTOON);
    CDrawLock lock(this);
    if (LayerRank(dwLayer) > LayerRank(m_dwStale))
        m_dwStale = dwLayer;
}

void CCanvas::RenderStale()
{
    if (IsCartoonThread())
        return;
    CDrawLock lock(this);
    DWORD dwStale = m_dwStale;
    m_dwStale = 0;
    if (dwStale != 0)
        Redraw(dwStale);
}

DWORD CCanvas::GetStale()
{
    CDrawLock lock(this);
    int nRank = LayerRank(m_dwStale);
    return nRank == 3 ? CANVAS_BACKGROUND : nRank == 2 ? CANVAS_FOREGROUND : nRank == 1 ? CANVAS_CARTOON : 0;
}

void CCanvas::RaiseRedraw(DWORD dwMask)
{
    DWORD dwLayer = dwMask & (CANVAS_BACKGROUND | CANVAS_FOREGROUND | CANVAS_CARTOON);
    for (;;) {
        LONG nOld = m_nPendingRedraw;
        if (LayerRank(dwLayer) <= LayerRank((DWORD)nOld))
            return;
        if (InterlockedCompareExchange(&m_nPendingRedraw, (LONG)dwLayer, nOld) == nOld)
            return;
    }
}

BOOL CCanvas::SetCartoon(CCartoonList* pList, int nInterval)
{
    if (pList == nullptr)
        return FALSE;
    if (nInterval < 1)
        nInterval = kDefaultCartoonInterval;
    if (pList == m_pCartoon && nInterval == m_nCartoonInterval && m_hThread != nullptr)
        return TRUE;
    if (!StopCartoonThread()) {
        theLog.WriteLine("[SetCartoon] the running cartoon thread did not stop: no new one");
        return FALSE;
    }
    m_pCartoon = pList;
    m_nCartoonInterval = nInterval;
    InterlockedExchange(&m_nStopping, 0);

    m_hStopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hChangeEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (m_hStopEvent == nullptr || m_hChangeEvent == nullptr) {
        theLog.WriteLine("[SetCartoon] create stop event failed!");
        StopCartoonThread();
        return FALSE;
    }
    m_pCartoon->SetChangeEvent(m_hChangeEvent);
    m_hThread = CreateThread(nullptr, 0, CartoonThreadProc, this, 0, &m_dwThreadId);
    if (m_hThread == nullptr) {
        theLog.WriteLine("[SetCartoon] create cartoon thread failed!");
        StopCartoonThread();
        return FALSE;
    }
    return TRUE;
}

BOOL CCanvas::StopCartoonThread()
{
    InterlockedExchange(&m_nStopping, 1);
    if (m_hStopEvent != nullptr)
        SetEvent(m_hStopEvent);
    if (m_hThread != nullptr) {
        // The thread ends once its round is done: a thread cut off in a round would keep the drawing
        // lock (or a lock of the system's) for ever. A slow round, on a busy machine, is waited for,
        // up to the bound; a round that outlasts it (one that never ends) leaves the thread running
        // with its events, and the process says so when it exits.
        DWORD dwFirst = m_dwStopBound < 1000 ? m_dwStopBound : 1000;
        DWORD dwWait = WaitForSingleObject(m_hThread, dwFirst);
        if (dwWait == WAIT_TIMEOUT && m_dwStopBound > dwFirst) {
            theLog.WriteLine("[StopCartoonThread] the cartoon thread is still in a round after %lu ms, waiting up to %lu ms",
                             (unsigned long)dwFirst, (unsigned long)m_dwStopBound);
            dwWait = WaitForSingleObject(m_hThread, m_dwStopBound - dwFirst);
        }
        if (dwWait != WAIT_OBJECT_0) {
            theLog.WriteLine("[StopCartoonThread] the cartoon thread did not end within %lu ms: left in its round",
                             (unsigned long)m_dwStopBound);
            if (!m_bLeftRunning)
                InterlockedIncrement(&s_nUnstoppedThreads);
            m_bLeftRunning = TRUE;
            return FALSE;
        }
        if (m_bLeftRunning)
            InterlockedDecrement(&s_nUnstoppedThreads);
        m_bLeftRunning = FALSE;
        CloseHandle(m_hThread);
        m_hThread = nullptr;
        m_dwThreadId = 0;
    }
    // Closed only once the thread is gone, so that it never waits on a closed handle.
    if (m_hStopEvent != nullptr) {
        CloseHandle(m_hStopEvent);
        m_hStopEvent = nullptr;
    }
    if (m_hChangeEvent != nullptr) {
        if (m_pCartoon != nullptr)
            m_pCartoon->SetChangeEvent(nullptr);
        CloseHandle(m_hChangeEvent);
        m_hChangeEvent = nullptr;
    }
    return TRUE;
}

DWORD WINAPI CCanvas::CartoonThreadProc(LPVOID pParam)
{
    static_cast<CCanvas*>(pParam)->DoCartoonThread();
    return 0;
}

void CCanvas::DoCartoonThread()
{
    DWORD dwLast = GetTickCount();
    HANDLE ahEvents[2] = {m_hStopEvent, m_hChangeEvent};
    for (;;) {
        // A round at the latest when the next frame is due, never closer than the interval; none
        // while nothing plays.
        DWORD dwNext = m_pCartoon != nullptr ? m_pCartoon->TimeToNextFrame() : INFINITE;
        DWORD dwWait = WaitForMultipleObjects(2, ahEvents, FALSE,
                                              dwNext == INFINITE ? INFINITE : std::max(dwNext, (DWORD)m_nCartoonInterval));
        if (dwWait == WAIT_OBJECT_0 || dwWait == WAIT_FAILED || m_pCartoon == nullptr)
            break;
        // Time spent with nothing playing is no item's time.
        if (dwNext == INFINITE)
            dwLast = GetTickCount();
        Guarded([&] { RunCartoonRound(&dwLast); }, "[exception]in DoCartoonThread()");
    }
}

void CCanvas::RunCartoonRound(DWORD* pdwLast)
{
    InterlockedExchange(&m_nPendingRedraw, (LONG)CANVAS_CARTOON);
    DWORD dwNow = GetTickCount();
    DWORD dwElapsed = dwNow - *pdwLast;
    *pdwLast += dwElapsed;
    if (dwElapsed < 1)
        return;
    if (m_pCartoon->AdvanceCartoons((int)dwElapsed) <= 0)
        return;
    std::vector<RECT> dirty;
    bool bKnown = CollectCartoonChanges(dirty);
    DWORD dwMask = (DWORD)m_nPendingRedraw;
    // The window shows the view unscaled only when its client area has the view's size.
    RECT rcClient = {};
    bool bUnscaled = m_hWnd == nullptr
                     || (GetClientRect(m_hWnd, &rcClient) && rcClient.right == m_cxView && rcClient.bottom == m_cyView);
    if (!bKnown || (dwMask & (CANVAS_BACKGROUND | CANVAS_FOREGROUND)) != 0) {
        Redraw(dwMask);
        if (m_hWnd != nullptr)
            InvalidateRect(m_hWnd, nullptr, FALSE);
        return;
    }
    // The window learns of every changed area at once, so that it paints them in one go.
    HRGN hChanged = m_hWnd != nullptr && bUnscaled ? CreateRectRgn(0, 0, 0, 0) : nullptr;
    for (const RECT& rcView : dirty) {
        RECT rcCanvas = rcView;
        OffsetRect(&rcCanvas, m_xView, m_yView);
        Redraw(dwMask, &rcCanvas);
        if (hChanged != nullptr) {
            HRGN hArea = CreateRectRgnIndirect(&rcView);
            CombineRgn(hChanged, hChanged, hArea, RGN_OR);
            DeleteObject(hArea);
        }
    }
    if (hChanged != nullptr) {
        if (!dirty.empty())
            InvalidateRgn(m_hWnd, hChanged, FALSE);
        DeleteObject(hChanged);
    }
    if (m_hWnd != nullptr && !bUnscaled && !dirty.empty())
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CCanvas::CollectCartoonChanges(std::vector<RECT>& dirty)
{
    std::vector<DrawnCartoon> now;
    bool bKnown = true;
    {
        CDrawLock lock(this);
        m_pCartoon->Lock();
        int nCount = m_pCartoon->GetCartoonCount();
        for (int i = 0; i < nCount; i++) {
            const CartoonItem* pItem = m_pCartoon->GetCartoon(i);
            if (pItem == nullptr || pItem->nState == CARTOON_STATE_NEW)
                continue;
            DrawnCartoon drawn = {pItem->nId, pItem->nFrame, 0, {}};
            drawn.nAreas = GetCartoonAreas(pItem, drawn.areas);
            if (drawn.nAreas < 0 || drawn.nAreas > kMaxCartoonAreas) {
                drawn.nAreas = -1;
                bKnown = false;
            }
            now.push_back(drawn);
        }
        m_pCartoon->Unlock();
    }
    auto addAreas = [&](const DrawnCartoon& drawn) {
        if (drawn.nAreas < 0)
            bKnown = false;
        for (int i = 0; i < drawn.nAreas; i++)
            if (!IsRectEmpty(&drawn.areas[i]))
                dirty.push_back(drawn.areas[i]);
    };
    auto sameAreas = [](const DrawnCartoon& a, const DrawnCartoon& b) {
        if (a.nAreas != b.nAreas)
            return false;
        for (int i = 0; i < a.nAreas; i++)
            if (!EqualRect(&a.areas[i], &b.areas[i]))
                return false;
        return true;
    };
    for (const DrawnCartoon& drawn : now) {
        const DrawnCartoon* pOld = nullptr;
        for (const DrawnCartoon& old : m_drawnCartoons)
            if (old.nId == drawn.nId)
                pOld = &old;
        bool bInPlace = pOld != nullptr && sameAreas(*pOld, drawn);
        if (bInPlace && pOld->nFrame == drawn.nFrame)
            continue;
        addAreas(drawn);
        // An item that changed its frame in place is rebuilt once where it lies.
        if (pOld != nullptr && !bInPlace)
            addAreas(*pOld);
    }
    for (const DrawnCartoon& old : m_drawnCartoons) {
        bool bGone = true;
        for (const DrawnCartoon& drawn : now)
            if (drawn.nId == old.nId)
                bGone = false;
        if (bGone)
            addAreas(old);
    }
    m_drawnCartoons = std::move(now);
    return bKnown;
}
