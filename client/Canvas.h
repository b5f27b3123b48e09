// A drawing surface of a canvas size, of which a view rectangle is shown in a window. The scene has
// three layers (background, foreground, cartoon); a redraw names the lowest layer to rebuild. The
// cartoon thread advances a cartoon list and redraws the cartoon layer when a frame changed: only the
// areas of the items that changed, where the derived canvas tells them, else the whole view.
//
// A derived class must call Destroy in its own destructor: the cartoon thread calls OnRender, which
// has to stop before the derived object goes away.
#pragma once

#include <windows.h>

#include <vector>

class CCartoonList;
struct CartoonItem;

// Layer masks (the top four bits of a style or redraw word).
const DWORD CANVAS_BACKGROUND = 0x80000000;
const DWORD CANVAS_FOREGROUND = 0x40000000;
const DWORD CANVAS_CARTOON = 0x20000000;
const DWORD CANVAS_LAYER_BITS = 0xF0000000;

struct CanvasCreateInfo
{
    HWND hWnd;  // the window that shows the canvas
    DWORD dwStyle;  // CANVAS_* layers kept
    int cxCanvas;
    int cyCanvas;
    int xView;  // canvas coordinates of the view's top left corner
    int yView;
    int cxView;
    int cyView;
};

class CCanvas
{
public:
    static constexpr int kDefaultCartoonInterval = 31;
    static constexpr int kMaxCartoonAreas = 4;
    // How long stopping the cartoon thread waits for the round it is drawing.
    static constexpr DWORD kDefaultStopBound = 10000;

    CCanvas();
    virtual ~CCanvas();
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    virtual BOOL Create(const CanvasCreateInfo* pInfo);
    virtual BOOL Destroy();

    // Create, then canvas size, view origin and view size from the record; FALSE when Create fails.
    BOOL CreateCanvas(const CanvasCreateInfo* pInfo);

    void SetCanvasSize(int cx, int cy);
    void SetViewPos(int x, int y);
    void ScrollView(int dx, int dy) { SetViewPos(m_xView + dx, m_yView + dy); }
    void SetViewSize(int cx, int cy);
    // bWhole: the stored view size; otherwise the part of it that lies on the canvas.
    int GetViewWidth(BOOL bWhole) const;
    int GetViewHeight(BOOL bWhole) const;
    int GetViewX() const { return m_xView; }
    int GetViewY() const { return m_yView; }
    int GetCanvasWidth() const { return m_cxCanvas; }
    int GetCanvasHeight() const { return m_cyCanvas; }
    DWORD GetStyle() const { return m_dwStyle; }
    HWND GetWindow() const { return m_hWnd; }

    void ClientToCanvas(POINT* pPoint) const;
    void CanvasToClient(POINT* pPoint) const;

    // Rebuilds from the lowest layer of dwMask within pRect (canvas coordinates; null: the view).
    // Nothing while that layer, or one below it, is marked stale: the stale render rebuilds it.
    void Redraw(DWORD dwMask, const RECT* pRect = nullptr);
    // Marks the lowest layer of dwMask stale in the whole view: it is rendered once, by the next
    // RenderStale (the window's paint), however often it is marked until then. The caller invalidates
    // the window.
    void MarkStale(DWORD dwMask);
    // Renders what is marked stale, the whole view from its lowest layer up; nothing when none is.
    // Not on the cartoon thread, whose rounds draw what the last render was given.
    void RenderStale();
    // The lowest layer marked stale (0 for none).
    DWORD GetStale();
    // Makes the running cartoon round rebuild from a lower layer; never raises it less.
    void RaiseRedraw(DWORD dwMask);

    // Starts the cartoon thread over a list; an interval below 1 ms means 31 ms. FALSE for no list or
    // when the thread cannot be started.
    BOOL SetCartoon(CCartoonList* pList, int nInterval);
    CCartoonList* GetCartoon() const { return m_pCartoon; }
    int GetCartoonInterval() const { return m_nCartoonInterval; }
    BOOL IsCartoonRunning() const { return m_hThread != nullptr; }
    // The bound of the wait for a round being drawn when the thread is stopped (default
    // kDefaultStopBound).
    void SetStopBound(DWORD dwMs) { m_dwStopBound = dwMs; }
    // Cartoon threads of the process that did not end within the bound when stopped (each was left
    // in its round, drawing nothing more once out of it).
    static LONG GetUnstoppedThreads();

    // The drawing lock: every OnRender, OnSetCanvasSize and OnSetViewSize runs under it.
    void LockDrawing() { EnterCriticalSection(&m_csDraw); }
    void UnlockDrawing() { LeaveCriticalSection(&m_csDraw); }

    // Holds the drawing lock for one scope.
    class CDrawLock
    {
    public:
        explicit CDrawLock(CCanvas* pCanvas) : m_pCanvas(pCanvas) { m_pCanvas->LockDrawing(); }
        ~CDrawLock() { m_pCanvas->UnlockDrawing(); }
        CDrawLock(const CDrawLock&) = delete;
        CDrawLock& operator=(const CDrawLock&) = delete;

    private:
        CCanvas* m_pCanvas;
    };

protected:
    virtual void OnSetCanvasSize(int cx, int cy) {}
    virtual void OnSetViewPos(int x, int y) {}
    virtual void OnSetViewSize(int cx, int cy) {}
    virtual void OnRender(DWORD dwMask, const RECT* pClip) = 0;
    // The parts of the view (view coordinates) an item covers as it is drawn now, at most
    // kMaxCartoonAreas: their count, or -1 when the canvas cannot tell. Called under the drawing lock
    // and the list's lock.
    virtual int GetCartoonAreas(const CartoonItem* pItem, RECT* pAreas) { return -1; }

    // FALSE when the thread is still in its round after the stop bound: it is left running (it draws
    // nothing more once out of the round), and what it draws with must stay.
    BOOL StopCartoonThread();
    // The calling thread is the cartoon thread.
    BOOL IsCartoonThread() const { return m_dwThreadId != 0 && GetCurrentThreadId() == m_dwThreadId; }
    DWORD GetPendingRedraw() const { return (DWORD)m_nPendingRedraw; }

    HWND m_hWnd = nullptr;
    DWORD m_dwStyle = 0;
    int m_cxCanvas = 0;
    int m_cyCanvas = 0;
    int m_cxView = 0;
    int m_cyView = 0;
    int m_xView = 0;
    int m_yView = 0;
    CRITICAL_SECTION m_csDraw;
    CCartoonList* m_pCartoon = nullptr;
    int m_nCartoonInterval = 0;

private:
    static DWORD WINAPI CartoonThreadProc(LPVOID pParam);
    void DoCartoonThread();
    void RunCartoonRound(DWORD* pdwLast);
    // The view areas that changed since the last round (items that changed frame or place, came or
    // went); false when an area is unknown.
    bool CollectCartoonChanges(std::vector<RECT>& dirty);

    // What each drawn item covered at the last round (the cartoon thread's own).
    struct DrawnCartoon
    {
        int nId;
        int nFrame;
        int nAreas;
        RECT areas[kMaxCartoonAreas];
    };
    std::vector<DrawnCartoon> m_drawnCartoons;

    HANDLE m_hThread = nullptr;
    DWORD m_dwThreadId = 0;
    HANDLE m_hStopEvent = nullptr;
    // Set by the list when an item comes, goes or changes state: the thread sleeps until the next
    // frame is due, and while nothing plays, until this.
    HANDLE m_hChangeEvent = nullptr;
    volatile LONG m_nPendingRedraw = 0;
    // Set once the thread is told to stop: a round that gets the drawing lock after it draws nothing.
    volatile LONG m_nStopping = 0;
    DWORD m_dwStopBound = kDefaultStopBound;
    DWORD m_dwStale = 0;  // the lowest layer marked stale, under the drawing lock
    BOOL m_bLeftRunning = FALSE;  // the thread outlasted a stop's bound
};
