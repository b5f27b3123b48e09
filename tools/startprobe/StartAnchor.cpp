// One top-level window of the table's size, filled with one colour when painted, and a message loop:
// what any window program of this toolchain needs to show itself. With the argument "timer" it also
// keeps what a table at rest needs at the least: a 500 ms timer that repaints a small area (a
// lantern's frame), the yardstick of the idle load. With the argument "tree" it makes, before it shows
// itself, the table's window tree as the program has it when first painted (a view, the row of
// owner-drawn buttons with their tool tips, the chat pane's edit line and member list, four avatar
// windows) with COM and WinSock started, each child placed once, and once the window has painted the
// chat pane's web browser as the table has it (made by its class id, activated in place in the pane by
// the least container, child id 1000, hidden: the pane is too narrow for the browser's strip; not
// navigated: the probe's table gives no chat page): what the system asks of that tree at the least,
// apart from anything the program itself does. With "viewer" the tree is the history viewer's: the
// view with the table's buttons hidden and the replay's five shown, no avatars, the chat pane and its
// browser. With "bare" (beside "tree", "rest") the browser is left out: the anchor as it was measured
// before it had one.
//
// With the argument "rest" it is the table at rest before Start, made of the same system calls and
// nothing of the program's own: the window tree of "tree" with its browser, the chat's input line
// focused (the frame hands its focus to the chat control, which hands it to its edit line, whose
// caret then blinks), the view's one-second idle clock (a 1000 ms timer on the view that only counts), and the view's
// canvas with its cartoon thread swinging the two lanterns: three 32-bit top-down DIB sections of the
// view's size (composition, background and foreground caches) in memory DCs made compatible with the
// view's DC, one bitmap per lantern frame made compatible with the composition and composed once over
// the foreground cache; the thread sleeps on its stop and change events until the next frame is due
// (the lantern item's 500 ms, never less than the 31 ms cartoon interval), then, at a new frame,
// rebuilds each changed area once (both lanterns swing in place) under the drawing lock from the
// foreground cache and the frame bitmaps, gathers the areas into one region and invalidates it on the
// view; the view paints by blitting the composition with its visible children left out. The frame's
// own idle timer (which gives way to the view's at its first tick) and the scene timer (which stops at
// its first tick while nothing moves) end before the table comes to rest and are left out.
//
// With the argument "libs" it first does what the program does before its window tree, as far as that
// is loading libraries and reading settings, and then makes the tree of "tree": it loads the system
// libraries the program imports beyond this one's, in the program's order; reads the game's folder
// from its profile key and loads the resource and code page libraries from it; reads the platform's
// folders, the proxy port from the shared LangRsc.ini and the proxy key; registers the history file
// type (the keys are opened, and written with the program's own values where missing); reads the
// version of the shared chat and advert controls (each library loaded for the read and freed); reads
// the frame's and the grid areas' profile values; loads the rules library; reads the game settings,
// the user's Quon.ini in documents\tevarin\Quon and the button pictures' names from Quon.thm; loads
// and frees the card library; checks the shared chat control's version again; reads the chat's member
// width and the frame's profile values (writing the values other programs read where they differ);
// and for the chat control and the four avatars looks their class up as COM does and loads the
// library that serves it. The libraries are loaded by path with LoadLibraryA, as the program does,
// so that the loader maps and binds them and runs their entry points, and nothing else of them is
// called; the profile values are read as the program's framework reads them (the application key and
// the section key created, the value queried, both closed); the ini files with GetPrivateProfile*.
//
// With the argument "calls" it makes all of the program's calls at its start and nothing of its own:
// those of "libs", then the pictures the table reads (AnchorPictures: each file read whole and
// decoded once into a 32-bit section), the tree, and the room composed once from the scene's pictures
// at the view's first paint. With "viewer calls" the same for the history viewer: no avatars, the
// replay's buttons' pictures, the viewer's tree and, once shown, its notice (AnchorNotice).
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <ocidl.h>
#include <ole2.h>
#include <shlobj.h>

#include <stdio.h>
#include <string.h>

#include "AnchorNotice.h"
#include "AnchorPictures.h"

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerMs = 500;
const RECT kSwingArea = {100, 10, 140, 70};
int s_nFrame = 0;

// The chat pane's browser is made once the window has painted, at this timer of the frame.
constexpr UINT_PTR kBrowserTimerId = 2;
HWND s_hBrowserPane = nullptr;
bool MakeBrowser(HWND hPane);

LRESULT CALLBACK AnchorProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hDC = BeginPaint(hWnd, &ps);
        HBRUSH hBrush = CreateSolidBrush(RGB(0, 96, 48));
        FillRect(hDC, &ps.rcPaint, hBrush);
        DeleteObject(hBrush);
        RECT rcFrame = kSwingArea;
        rcFrame.top += 10 * (s_nFrame % 4);
        rcFrame.bottom = rcFrame.top + 20;
        FillRect(hDC, &rcFrame, (HBRUSH)GetStockObject(WHITE_BRUSH));
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kBrowserTimerId) {
            KillTimer(hWnd, kBrowserTimerId);
            MakeBrowser(s_hBrowserPane);
            return 0;
        }
        s_nFrame++;
        InvalidateRect(hWnd, &kSwingArea, FALSE);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
}

// The view that paints the room ("calls").
HWND s_hRoomView = nullptr;

LRESULT CALLBACK ChildProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hDC = BeginPaint(hWnd, &ps);
        if (hWnd == s_hRoomView)
            PaintRoom(hWnd, hDC, ps.rcPaint);
        else
            FillRect(hDC, &ps.rcPaint, (HBRUSH)GetStockObject(GRAY_BRUSH));
        EndPaint(hWnd, &ps);
        return 0;
    }
    if (uMsg == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* pItem = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        FillRect(pItem->hDC, &pItem->rcItem, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
        return TRUE;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

HWND Child(LPCSTR pszClass, DWORD dwStyle, DWORD dwExStyle, HWND hParent, int nId, const RECT& rc)
{
    HWND hWnd = CreateWindowExA(dwExStyle, pszClass, "", dwStyle, 0, 0, 0, 0, hParent, (HMENU)(INT_PTR)nId,
                                GetModuleHandleA(nullptr), nullptr);
    if (hWnd != nullptr)
        SetWindowPos(hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return hWnd;
}

// The view's children: the row of owner-drawn buttons (those from the first shown on are visible)
// and whether the four avatars are there.
struct TreeShape
{
    int m_nButtons;
    int m_nFirstShown;
    bool m_bAvatars;
};

// The table before Start: its row of buttons shown as the anchor always had it, the avatars.
const TreeShape kTableShape = {19, 0, true};
// The history viewer: the table's buttons hidden, the five of the replay shown, no avatars.
const TreeShape kViewerShape = {22, 17, false};

// What the rest mode uses of the tree: the view, the children its paint leaves out, the edit line;
// the chat pane, the browser's parent.
struct TableTree
{
    HWND m_hView = nullptr;
    HWND m_hEdit = nullptr;
    HWND m_hPane = nullptr;
    HWND m_ahCovering[23] = {};
    int m_nCovering = 0;
};

// The table's (or the viewer's) windows under the frame; the view of the given class.
TableTree MakeTableTree(HWND hFrame, LPCSTR pszViewClass, const TreeShape& shape)
{
    TableTree tree;
    CoInitialize(nullptr);
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ChildProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = "StartAnchorChild";
    RegisterClassA(&wc);
    CreateWindowExA(0, "StartAnchorChild", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);

    const DWORD dwChild = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    HWND hView = Child(pszViewClass, dwChild, 0, hFrame, 1, {0, 0, 800, 740});
    tree.m_hView = hView;
    CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, hFrame, nullptr, wc.hInstance, nullptr);
    CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, hView, nullptr, wc.hInstance, nullptr);
    for (int i = 0; i < shape.m_nButtons; i++)
        tree.m_ahCovering[tree.m_nCovering++] =
            Child("BUTTON", (i >= shape.m_nFirstShown ? WS_VISIBLE : 0) | WS_CHILD | BS_OWNERDRAW, 0, hView, 100 + i,
                  {20 + 40 * (i % 19), 600, 56 + 40 * (i % 19), 630});
    for (int i = 0; shape.m_bAvatars && i < 4; i++) {
        HWND hOuter = Child("StartAnchorChild", dwChild, 0, hView, 200 + i, {100 + 150 * i, 100, 250 + 150 * i, 250});
        tree.m_ahCovering[tree.m_nCovering++] = hOuter;
        HWND hInner = Child("StartAnchorChild", dwChild, 0, hOuter, 300 + i, {1, 1, 149, 149});
        Child("StartAnchorChild", dwChild, 0, hInner, 400 + i, {0, 0, 148, 148});
    }
    HWND hPane = Child("StartAnchorChild", dwChild, 0, hFrame, 2, {802, 228, 1055, 795});
    tree.m_hPane = hPane;
    tree.m_hEdit =
        Child("EDIT", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, hPane, 3, {0, 543, 253, 567});
    HWND hList = Child(WC_LISTVIEWA, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER,
                       WS_EX_CLIENTEDGE, hPane, 4, {0, 251, 253, 467});
    for (int i = 0; i < 5; i++) {
        char szCaption[] = "column";
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = szCaption;
        column.cx = 50;
        column.iSubItem = i;
        SendMessageA(hList, LVM_INSERTCOLUMNA, i, (LPARAM)&column);
    }
    for (int nRow = 0; nRow < 4; nRow++) {
        char szText[] = "player";
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = nRow;
        item.pszText = szText;
        SendMessageA(hList, LVM_INSERTITEMA, 0, (LPARAM)&item);
    }
    return tree;
}

// ---- The chat pane's web browser --------------------------------------------------------------

// The system's web browser control.
const CLSID kClsidWebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
constexpr int kBrowserId = 1000;

// The least a container gives a control it activates in place: its client site and in-place site,
// the parent window and the control's rectangle; no frame, no document window, no ambient properties.
class CBrowserSite : public IOleClientSite, public IOleInPlaceSite
{
public:
    HWND m_hParent = nullptr;
    RECT m_rcPlace = {};

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
            *ppv = static_cast<IOleClientSite*>(this);
        else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite))
            *ppv = static_cast<IOleInPlaceSite*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // One site for the life of the process: nothing to count.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** ppmk) override
    {
        *ppmk = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** ppContainer) override
    {
        *ppContainer = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    STDMETHODIMP GetWindow(HWND* phWnd) override
    {
        *phWnd = m_hParent;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT prcPos,
                                  LPRECT prcClip, LPOLEINPLACEFRAMEINFO) override
    {
        *ppFrame = nullptr;
        *ppDoc = nullptr;
        *prcPos = m_rcPlace;
        *prcClip = m_rcPlace;
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT prcPos) override
    {
        m_rcPlace = *prcPos;
        return S_OK;
    }
};

CBrowserSite s_browserSite;
IOleObject* s_pBrowser = nullptr;

// The browser as the table has it in the chat pane: made by its class id, initialised, activated in
// place in the pane, given its child id and, since the pane is too narrow for the browser's strip
// beside the chat, left hidden at no size. The table is given no chat page in the probe's run, so
// nothing is navigated.
bool MakeBrowser(HWND hPane)
{
    if (hPane == nullptr ||
        FAILED(CoCreateInstance(kClsidWebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, (void**)&s_pBrowser))) {
        fprintf(stderr, "[MakeBrowser] create web browser failed\n");
        return false;
    }
    s_browserSite.m_hParent = hPane;
    s_pBrowser->SetClientSite(&s_browserSite);
    IPersistStreamInit* pInit = nullptr;
    if (SUCCEEDED(s_pBrowser->QueryInterface(IID_IPersistStreamInit, (void**)&pInit))) {
        pInit->InitNew();
        pInit->Release();
    }
    if (FAILED(s_pBrowser->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &s_browserSite, 0, hPane,
                                  &s_browserSite.m_rcPlace))) {
        fprintf(stderr, "[MakeBrowser] activate web browser failed\n");
        return false;
    }
    IOleInPlaceObject* pInPlace = nullptr;
    HWND hBrowser = nullptr;
    if (SUCCEEDED(s_pBrowser->QueryInterface(IID_IOleInPlaceObject, (void**)&pInPlace))) {
        pInPlace->GetWindow(&hBrowser);
        pInPlace->Release();
    }
    if (hBrowser == nullptr) {
        fprintf(stderr, "[MakeBrowser] web browser made no window\n");
        return false;
    }
    SetWindowLongPtrA(hBrowser, GWLP_ID, kBrowserId);
    ShowWindow(hBrowser, SW_HIDE);
    return true;
}

// ---- The table at rest ---------------------------------------------------------------------------

constexpr UINT_PTR kIdleTimerId = 1;
constexpr UINT kIdleTimerMs = 1000;
constexpr int kLanternFrames = 4;
constexpr int kLanternInterval = 500;
constexpr int kCartoonInterval = 31;
constexpr COLORREF kLanternKey = RGB(0, 255, 0);

// The lantern item: both lanterns, the second half a swing after the first; each frame's bitmap is
// composed once over the foreground cache.
struct Lantern
{
    int m_x;
    int m_cx;
    int m_cy;
    HBITMAP m_hPicture;
    HDC m_ahFrameDC[kLanternFrames];
    HBITMAP m_ahFrame[kLanternFrames];
    HGDIOBJ m_ahOld[kLanternFrames];
};

struct RestCanvas
{
    HWND m_hView = nullptr;
    int m_cxView = 0;
    int m_cyView = 0;
    HDC m_hCompose = nullptr;
    HDC m_hBackground = nullptr;
    HDC m_hForeground = nullptr;
    HDC m_hScratch = nullptr;
    CRITICAL_SECTION m_csDraw;
    CRITICAL_SECTION m_csList;
    HANDLE m_hStop = nullptr;
    HANDLE m_hChange = nullptr;
    Lantern m_lanterns[2] = {{150, 72, 124, nullptr, {}, {}, {}}, {560, 62, 124, nullptr, {}, {}, {}}};
    int m_nFrame = 0;  // the item's frame and the time since it was shown
    int m_nElapsed = 0;
    int m_nDrawnFrame = -1;  // the frame the last round drew
    volatile LONG m_nPendingRedraw = 0;
    TableTree m_tree;
};

RestCanvas s_rest;
int s_nIdleSeconds = 0;
WNDPROC s_pfnEditProc = nullptr;

// A strip of four swinging frames on the key colour.
HBITMAP MakeLanternPicture(HDC hDC, int cx, int cy)
{
    HBITMAP hPicture = TopDownSection(hDC, cx * kLanternFrames, cy);
    HDC hMem = CreateCompatibleDC(hDC);
    HGDIOBJ hOld = SelectObject(hMem, hPicture);
    RECT rc = {0, 0, cx * kLanternFrames, cy};
    HBRUSH hKey = CreateSolidBrush(kLanternKey);
    FillRect(hMem, &rc, hKey);
    DeleteObject(hKey);
    HBRUSH hRed = CreateSolidBrush(RGB(168, 35, 28));
    HGDIOBJ hOldBrush = SelectObject(hMem, hRed);
    for (int i = 0; i < kLanternFrames; i++) {
        int dx = (i % 2 ? 1 : -1) * (i < 2 ? 4 : 2);
        Ellipse(hMem, i * cx + cx / 10 + dx, cy / 6, (i + 1) * cx - cx / 10 + dx, cy * 3 / 4);
    }
    SelectObject(hMem, hOldBrush);
    DeleteObject(hRed);
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
    return hPicture;
}

RECT LanternRect(const Lantern& lantern)
{
    return {lantern.m_x, 0, lantern.m_x + lantern.m_cx, lantern.m_cy};
}

// The memory DCs and sections of the view's canvas, the scene composed into the caches, the lantern
// pictures and their frames.
bool MakeRestCanvas(RestCanvas& canvas)
{
    InitializeCriticalSection(&canvas.m_csDraw);
    InitializeCriticalSection(&canvas.m_csList);
    RECT rcView;
    GetClientRect(canvas.m_hView, &rcView);
    canvas.m_cxView = rcView.right;
    canvas.m_cyView = rcView.bottom;
    HDC hWndDC = GetDC(canvas.m_hView);
    canvas.m_hCompose = CreateCompatibleDC(hWndDC);
    SetBkMode(canvas.m_hCompose, TRANSPARENT);
    canvas.m_hBackground = CreateCompatibleDC(hWndDC);
    canvas.m_hForeground = CreateCompatibleDC(hWndDC);
    canvas.m_hScratch = CreateCompatibleDC(hWndDC);
    ReleaseDC(canvas.m_hView, hWndDC);
    if (canvas.m_hCompose == nullptr || canvas.m_hBackground == nullptr || canvas.m_hForeground == nullptr)
        return false;
    SelectObject(canvas.m_hCompose, TopDownSection(canvas.m_hCompose, canvas.m_cxView, canvas.m_cyView));
    SelectObject(canvas.m_hBackground, TopDownSection(canvas.m_hBackground, canvas.m_cxView, canvas.m_cyView));
    SelectObject(canvas.m_hForeground, TopDownSection(canvas.m_hForeground, canvas.m_cxView, canvas.m_cyView));

    HBRUSH hRoom = CreateSolidBrush(RGB(120, 72, 40));
    FillRect(canvas.m_hCompose, &rcView, hRoom);
    DeleteObject(hRoom);
    BitBlt(canvas.m_hBackground, 0, 0, canvas.m_cxView, canvas.m_cyView, canvas.m_hCompose, 0, 0, SRCCOPY);
    RECT rcTable = {200, 250, 600, 500};
    HBRUSH hTable = CreateSolidBrush(RGB(0, 96, 48));
    FillRect(canvas.m_hCompose, &rcTable, hTable);
    DeleteObject(hTable);
    BitBlt(canvas.m_hForeground, 0, 0, canvas.m_cxView, canvas.m_cyView, canvas.m_hCompose, 0, 0, SRCCOPY);

    for (Lantern& lantern : canvas.m_lanterns) {
        lantern.m_hPicture = MakeLanternPicture(canvas.m_hCompose, lantern.m_cx, lantern.m_cy);
        for (int i = 0; i < kLanternFrames; i++) {
            lantern.m_ahFrameDC[i] = CreateCompatibleDC(canvas.m_hCompose);
            lantern.m_ahFrame[i] = CreateCompatibleBitmap(canvas.m_hCompose, lantern.m_cx, lantern.m_cy);
            lantern.m_ahOld[i] = SelectObject(lantern.m_ahFrameDC[i], lantern.m_ahFrame[i]);
            HDC hFrame = lantern.m_ahFrameDC[i];
            BitBlt(hFrame, 0, 0, lantern.m_cx, lantern.m_cy, canvas.m_hForeground, lantern.m_x, 0, SRCCOPY);
            HGDIOBJ hOld = SelectObject(canvas.m_hScratch, lantern.m_hPicture);
            GdiTransparentBlt(hFrame, 0, 0, lantern.m_cx, lantern.m_cy, canvas.m_hScratch, i * lantern.m_cx, 0,
                              lantern.m_cx, lantern.m_cy, kLanternKey);
            SelectObject(canvas.m_hScratch, hOld);
        }
    }
    return true;
}

// The cartoon layer of one area (view coordinates): the foreground cache restored there, then the
// lanterns' frames.
void RenderCartoons(RestCanvas& canvas, const RECT& rcArea)
{
    EnterCriticalSection(&canvas.m_csDraw);
    RECT rcView = {0, 0, canvas.m_cxView, canvas.m_cyView}, rcClip;
    if (IntersectRect(&rcClip, &rcView, &rcArea)) {
        int nSaved = SaveDC(canvas.m_hCompose);
        IntersectClipRect(canvas.m_hCompose, rcClip.left, rcClip.top, rcClip.right, rcClip.bottom);
        BitBlt(canvas.m_hCompose, rcClip.left, rcClip.top, rcClip.right - rcClip.left, rcClip.bottom - rcClip.top,
               canvas.m_hForeground, rcClip.left, rcClip.top, SRCCOPY);
        EnterCriticalSection(&canvas.m_csList);
        for (int i = 0; i < 2; i++) {
            const Lantern& lantern = canvas.m_lanterns[i];
            int nFrame = (canvas.m_nFrame + i * kLanternFrames / 2) % kLanternFrames;
            BitBlt(canvas.m_hCompose, lantern.m_x, 0, lantern.m_cx, lantern.m_cy, lantern.m_ahFrameDC[nFrame], 0, 0,
                   SRCCOPY);
        }
        LeaveCriticalSection(&canvas.m_csList);
        RestoreDC(canvas.m_hCompose, nSaved);
    }
    LeaveCriticalSection(&canvas.m_csDraw);
}

// One round at the frame's time: the item advanced by the time passed; at a new frame the changed
// areas are composed again and the view learns of them all at once.
void RunCartoonRound(RestCanvas& canvas, DWORD* pdwLast)
{
    InterlockedExchange(&canvas.m_nPendingRedraw, 1);
    DWORD dwNow = GetTickCount();
    DWORD dwElapsed = dwNow - *pdwLast;
    *pdwLast += dwElapsed;
    if (dwElapsed < 1)
        return;
    EnterCriticalSection(&canvas.m_csList);
    canvas.m_nElapsed += (int)dwElapsed;
    int nSteps = canvas.m_nElapsed / kLanternInterval;
    canvas.m_nElapsed %= kLanternInterval;
    canvas.m_nFrame = (canvas.m_nFrame + nSteps) % kLanternFrames;
    LeaveCriticalSection(&canvas.m_csList);
    if (nSteps <= 0)
        return;
    // The lanterns swing in place: each one's area, once.
    RECT aDirty[2];
    int nDirty = 0;
    EnterCriticalSection(&canvas.m_csDraw);
    EnterCriticalSection(&canvas.m_csList);
    if (canvas.m_nDrawnFrame != canvas.m_nFrame) {
        for (const Lantern& lantern : canvas.m_lanterns)
            aDirty[nDirty++] = LanternRect(lantern);
        canvas.m_nDrawnFrame = canvas.m_nFrame;
    }
    LeaveCriticalSection(&canvas.m_csList);
    LeaveCriticalSection(&canvas.m_csDraw);
    RECT rcClient = {};
    bool bUnscaled = GetClientRect(canvas.m_hView, &rcClient) && rcClient.right == canvas.m_cxView &&
                     rcClient.bottom == canvas.m_cyView;
    HRGN hChanged = bUnscaled ? CreateRectRgn(0, 0, 0, 0) : nullptr;
    for (int i = 0; i < nDirty; i++) {
        RenderCartoons(canvas, aDirty[i]);
        if (hChanged != nullptr) {
            HRGN hArea = CreateRectRgnIndirect(&aDirty[i]);
            CombineRgn(hChanged, hChanged, hArea, RGN_OR);
            DeleteObject(hArea);
        }
    }
    if (hChanged != nullptr) {
        if (nDirty > 0)
            InvalidateRgn(canvas.m_hView, hChanged, FALSE);
        DeleteObject(hChanged);
    }
    if (!bUnscaled && nDirty > 0)
        InvalidateRect(canvas.m_hView, nullptr, FALSE);
}

DWORD WINAPI CartoonThread(LPVOID pParam)
{
    RestCanvas& canvas = *static_cast<RestCanvas*>(pParam);
    DWORD dwLast = GetTickCount();
    HANDLE ahEvents[2] = {canvas.m_hStop, canvas.m_hChange};
    for (;;) {
        EnterCriticalSection(&canvas.m_csList);
        DWORD dwNext = (DWORD)(kLanternInterval - canvas.m_nElapsed);
        LeaveCriticalSection(&canvas.m_csList);
        DWORD dwWait =
            WaitForMultipleObjects(2, ahEvents, FALSE, dwNext > (DWORD)kCartoonInterval ? dwNext : kCartoonInterval);
        if (dwWait == WAIT_OBJECT_0 || dwWait == WAIT_FAILED)
            break;
        RunCartoonRound(canvas, &dwLast);
    }
    return 0;
}

LRESULT CALLBACK ViewProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hDC = BeginPaint(hWnd, &ps);
        RECT rc;
        GetClientRect(hWnd, &rc);
        for (int i = 0; i < s_rest.m_tree.m_nCovering; i++) {
            HWND hChild = s_rest.m_tree.m_ahCovering[i];
            if (hChild != nullptr && IsWindowVisible(hChild)) {
                RECT rcChild;
                GetWindowRect(hChild, &rcChild);
                ScreenToClient(hWnd, (LPPOINT)&rcChild);
                ScreenToClient(hWnd, ((LPPOINT)&rcChild) + 1);
                ExcludeClipRect(hDC, rcChild.left, rcChild.top, rcChild.right, rcChild.bottom);
            }
        }
        if (s_rest.m_hCompose == nullptr) {
            FillRect(hDC, &rc, (HBRUSH)GetStockObject(BLACK_BRUSH));
        } else {
            EnterCriticalSection(&s_rest.m_csDraw);
            BitBlt(hDC, 0, 0, s_rest.m_cxView, s_rest.m_cyView, s_rest.m_hCompose, 0, 0, SRCCOPY);
            LeaveCriticalSection(&s_rest.m_csDraw);
        }
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kIdleTimerId)
            ++s_nIdleSeconds;
        return 0;
    default:
        return ChildProc(hWnd, uMsg, wParam, lParam);
    }
}

// The chat's input line keeps a Unicode procedure of its own before the edit's.
LRESULT CALLBACK InputProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_KEYDOWN && wParam == VK_RETURN)
        return 0;
    return CallWindowProcW(s_pfnEditProc, hWnd, uMsg, wParam, lParam);
}

bool MakeRest(HWND hFrame)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ViewProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = "StartAnchorView";
    if (!RegisterClassA(&wc))
        return false;
    s_rest.m_tree = MakeTableTree(hFrame, "StartAnchorView", kTableShape);
    s_rest.m_hView = s_rest.m_tree.m_hView;
    if (s_rest.m_hView == nullptr || s_rest.m_tree.m_hEdit == nullptr)
        return false;
    s_pfnEditProc = (WNDPROC)SetWindowLongPtrW(s_rest.m_tree.m_hEdit, GWLP_WNDPROC, (LONG_PTR)InputProc);
    if (!MakeRestCanvas(s_rest))
        return false;
    SetTimer(s_rest.m_hView, kIdleTimerId, kIdleTimerMs, nullptr);
    s_rest.m_hStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    s_rest.m_hChange = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DWORD dwThreadId = 0;
    return s_rest.m_hStop != nullptr && s_rest.m_hChange != nullptr &&
           CreateThread(nullptr, 0, CartoonThread, &s_rest, 0, &dwThreadId) != nullptr;
}

// ---- The program's libraries and settings before its window tree --------------------------------

const char kAppKey[] = "Software\\Quillavent\\Game\\quon";
const char kShareKey[] = "Software\\Quillavent\\Game\\Share";

// The system libraries the program imports that this program does not, in the order they are loaded.
const char* const kSystemLibraries[] = {"shcore.dll", "shlwapi.dll",  "shell32.dll", "winspool.drv", "comdlg32.dll",
                                        "dsound.dll", "msimg32.dll",  "oleaut32.dll", "msacm32.dll", "winmm.dll"};

// A profile section's key as the framework opens it: the application key, then the section under it.
HKEY OpenProfileSection(LPCSTR pszSection)
{
    HKEY hApp = nullptr, hSection = nullptr;
    DWORD dwDisposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kAppKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                        &hApp, &dwDisposition) != ERROR_SUCCESS)
        return nullptr;
    LONG lResult = RegCreateKeyExA(hApp, pszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                                   nullptr, &hSection, &dwDisposition);
    RegCloseKey(hApp);
    return lResult == ERROR_SUCCESS ? hSection : nullptr;
}

DWORD ReadProfileInt(LPCSTR pszSection, LPCSTR pszEntry, DWORD dwDefault)
{
    HKEY hKey = OpenProfileSection(pszSection);
    if (hKey == nullptr)
        return dwDefault;
    DWORD dwValue = 0, dwType = 0, dwSize = sizeof(dwValue);
    LONG lResult = RegQueryValueExA(hKey, pszEntry, nullptr, &dwType, (LPBYTE)&dwValue, &dwSize);
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS && dwType == REG_DWORD && dwSize == sizeof(dwValue) ? dwValue : dwDefault;
}

void ReadProfileInts(LPCSTR pszSection, const char* const* ppszEntries, int nEntries)
{
    for (int i = 0; i < nEntries; i++)
        ReadProfileInt(pszSection, ppszEntries[i], 0);
}

// A text value: its size asked first, then read.
void ReadProfileString(LPCSTR pszSection, LPCSTR pszEntry, char* pszValue, DWORD dwCapacity)
{
    pszValue[0] = '\0';
    HKEY hKey = OpenProfileSection(pszSection);
    if (hKey == nullptr)
        return;
    DWORD dwType = 0, dwSize = 0;
    if (RegQueryValueExA(hKey, pszEntry, nullptr, &dwType, nullptr, &dwSize) == ERROR_SUCCESS && dwType == REG_SZ &&
        dwSize < dwCapacity &&
        RegQueryValueExA(hKey, pszEntry, nullptr, &dwType, (LPBYTE)pszValue, &dwSize) == ERROR_SUCCESS)
        pszValue[dwSize] = '\0';
    else
        pszValue[0] = '\0';
    RegCloseKey(hKey);
}

void WriteProfileInt(LPCSTR pszSection, LPCSTR pszEntry, DWORD dwValue)
{
    HKEY hKey = OpenProfileSection(pszSection);
    if (hKey == nullptr)
        return;
    RegSetValueExA(hKey, pszEntry, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
    RegCloseKey(hKey);
}

// One value of a key of the user's, opened for the read alone.
bool ReadUserValue(LPCSTR pszKey, LPCSTR pszValue, REGSAM samAccess, char* pszBuffer, DWORD dwCapacity)
{
    pszBuffer[0] = '\0';
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, pszKey, 0, samAccess, &hKey) != ERROR_SUCCESS)
        return false;
    DWORD dwType = 0, dwSize = dwCapacity - 1;
    bool bRead = RegQueryValueExA(hKey, pszValue, nullptr, &dwType, (LPBYTE)pszBuffer, &dwSize) == ERROR_SUCCESS &&
                 dwType == REG_SZ;
    RegCloseKey(hKey);
    pszBuffer[bRead ? dwSize : 0] = '\0';
    return bRead;
}

void SetMachineDefault(LPCSTR pszKey, LPCSTR pszText)
{
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, pszKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &hKey,
                        &dwDisposition) != ERROR_SUCCESS)
        return;
    RegSetValueExA(hKey, nullptr, 0, REG_SZ, (const BYTE*)pszText, (DWORD)strlen(pszText));
    RegCloseKey(hKey);
}

// A machine key's default text, written only when the key cannot be opened.
void SetMachineDefaultIfMissing(LPCSTR pszKey, LPCSTR pszText)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, pszKey, 0, KEY_ALL_ACCESS, &hKey) == ERROR_SUCCESS) {
        RegCloseKey(hKey);
        return;
    }
    SetMachineDefault(pszKey, pszText);
}

typedef DWORD(WINAPI* VersionSizeProc)(LPCSTR, LPDWORD);
typedef BOOL(WINAPI* VersionInfoProc)(LPCSTR, DWORD, DWORD, LPVOID);
VersionSizeProc s_pfnVersionSize = nullptr;
VersionInfoProc s_pfnVersionInfo = nullptr;

void ReadVersionBlock(LPCSTR pszFile)
{
    if (s_pfnVersionSize == nullptr || s_pfnVersionInfo == nullptr)
        return;
    DWORD dwHandle = 0;
    DWORD dwSize = s_pfnVersionSize(pszFile, &dwHandle);
    if (dwSize == 0)
        return;
    void* pBlock = HeapAlloc(GetProcessHeap(), 0, dwSize);
    if (pBlock != nullptr) {
        s_pfnVersionInfo(pszFile, 0, dwSize, pBlock);
        HeapFree(GetProcessHeap(), 0, pBlock);
    }
}

// The version of a shared control: the platform's folder read, the block read, and since the system
// reads a winelib library's version only while it is loaded, read again with the library loaded.
void ReadSharedVersion(LPCSTR pszFileName)
{
    char szShare[MAX_PATH];
    if (!ReadUserValue(kShareKey, "path", KEY_QUERY_VALUE, szShare, sizeof(szShare)))
        return;
    char szFile[MAX_PATH * 2];
    wsprintfA(szFile, "%s\\%s", szShare, pszFileName);
    ReadVersionBlock(szFile);
    if (GetFileAttributesA(szFile) == INVALID_FILE_ATTRIBUTES)
        return;
    HMODULE hModule = LoadLibraryExA(szFile, nullptr, 0);
    if (hModule == nullptr)
        return;
    ReadVersionBlock(szFile);
    FreeLibrary(hModule);
}

// What COM reads of a class before it loads the library that serves it.
void LookUpClass(LPCSTR pszClassId)
{
    char szKey[96];
    wsprintfA(szKey, "CLSID\\%s", pszClassId);
    HKEY hClass = nullptr, hSub = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, szKey, 0, KEY_READ, &hClass) == ERROR_SUCCESS) {
        if (RegOpenKeyExA(hClass, "TreatAs", 0, KEY_READ, &hSub) == ERROR_SUCCESS)
            RegCloseKey(hSub);
        RegCloseKey(hClass);
    }
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, szKey, 0, KEY_READ, &hClass) != ERROR_SUCCESS)
        return;
    if (RegOpenKeyExA(hClass, "InprocServer32", 0, KEY_READ, &hSub) == ERROR_SUCCESS) {
        char szValue[MAX_PATH];
        DWORD dwType = 0, dwSize = sizeof(szValue);
        RegQueryValueExA(hSub, "ThreadingModel", nullptr, &dwType, (LPBYTE)szValue, &dwSize);
        dwSize = sizeof(szValue);
        RegQueryValueExA(hSub, nullptr, nullptr, &dwType, (LPBYTE)szValue, &dwSize);
        RegCloseKey(hSub);
    }
    RegCloseKey(hClass);
}

void LoadFromFolder(LPCSTR pszFolder, LPCSTR pszFileName)
{
    char szPath[MAX_PATH * 2];
    wsprintfA(szPath, "%s\\%s", pszFolder, pszFileName);
    LoadLibraryA(szPath);
}

void ReadThemeNames(LPCSTR pszTheme)
{
    static const char* const kButtons[] = {
        "IDB_BTN_TRUSTPLAY", "IDB_BTN_LAST_ROUND", "IDB_BTN_BOTTOM_CARD",      "IDB_BTN_READHIS", "IDB_BTN_START",
        "IDB_BTN_SAVEGAME",  "IDB_BTN_FINISH_SET_JOKER", "IDB_BTN_PAY",        "IDB_BTN_PAY_BACK",
        "IDB_BTN_SET_BOTTOM_CARD", "IDB_BTN_TAKEOUT", "IDB_BTN_SPADE",         "IDB_BTN_HEART",   "IDB_BTN_CLUB",
        "IDB_BTN_DIAMOND",   "IDB_BTN_JOKER"};
    char szName[MAX_PATH];
    for (LPCSTR pszButton : kButtons)
        GetPrivateProfileStringA("respic", pszButton, "", szName, sizeof(szName), pszTheme);
}

// The user's settings in documents\tevarin\Quon\Quon.ini, the folders made when missing.
void ReadUserSettings()
{
    typedef BOOL(WINAPI * SpecialFolderProc)(HWND, LPSTR, int, BOOL);
    SpecialFolderProc pfnSpecialFolder =
        (SpecialFolderProc)(void*)GetProcAddress(GetModuleHandleA("shell32.dll"), "SHGetSpecialFolderPathA");
    char szDocuments[MAX_PATH] = {};
    if (pfnSpecialFolder == nullptr || !pfnSpecialFolder(nullptr, szDocuments, CSIDL_PERSONAL, FALSE))
        return;
    char szFolder[MAX_PATH * 2];
    wsprintfA(szFolder, "%s\\tevarin", szDocuments);
    CreateDirectoryA(szFolder, nullptr);
    wsprintfA(szFolder, "%s\\tevarin\\Quon", szDocuments);
    CreateDirectoryA(szFolder, nullptr);
    char szIni[MAX_PATH * 2 + 16];
    wsprintfA(szIni, "%s\\Quon.ini", szFolder);
    GetPrivateProfileIntA("Setting", "AutoSave", 0, szIni);
    char szPath[MAX_PATH];
    GetPrivateProfileStringA("Setting", "SavePath", "", szPath, sizeof(szPath), szIni);
    GetPrivateProfileIntA("Setting", "SpeedPlay", 1000, szIni);
}

void LoadProgramLibrariesAndSettings(char (&szBin)[MAX_PATH], bool bAvatars)
{
    for (LPCSTR pszLibrary : kSystemLibraries)
        LoadLibraryA(pszLibrary);
    HMODULE hVersion = GetModuleHandleA("version.dll");
    s_pfnVersionSize = (VersionSizeProc)(void*)GetProcAddress(hVersion, "GetFileVersionInfoSizeA");
    s_pfnVersionInfo = (VersionInfoProc)(void*)GetProcAddress(hVersion, "GetFileVersionInfoA");

    // The game's folder: the profile's path, else this program's own folder.
    ReadProfileString("", "Path", szBin, sizeof(szBin));
    if (szBin[0] == '\0') {
        DWORD n = GetModuleFileNameA(nullptr, szBin, sizeof(szBin));
        char* pSlash = n > 0 && n < sizeof(szBin) ? strrchr(szBin, '\\') : nullptr;
        if (pSlash == nullptr) {
            szBin[0] = '\0';
            return;
        }
        *pSlash = '\0';
    }
    size_t nBin = strlen(szBin);
    if (nBin > 0 && szBin[nBin - 1] == '\\')
        szBin[nBin - 1] = '\0';
    LoadFromFolder(szBin, "quon_Res.dll");
    LoadFromFolder(szBin, "sarnix.dll");

    // The platform's folders and the proxy's port and key.
    char szShare[MAX_PATH], szValue[MAX_PATH];
    ReadUserValue(kShareKey, "Path", KEY_QUERY_VALUE, szShare, sizeof(szShare));
    ReadUserValue("Software\\Quillavent\\Game\\Quon", "Path", KEY_QUERY_VALUE, szValue, sizeof(szValue));
    ReadUserValue(kShareKey, "Path", KEY_READ, szShare, sizeof(szShare));
    char szIni[MAX_PATH * 2];
    wsprintfA(szIni, "%s\\LangRsc.ini", szShare);
    char szPort[64];
    GetPrivateProfileStringA("P80Port", "45185", "", szPort, sizeof(szPort), szIni);
    ReadUserValue("Software\\Quillavent\\Game\\Share\\Proxy", "ProxyEnable", KEY_READ, szValue, sizeof(szValue));
    ReadUserValue("Software\\Quillavent\\Game\\Share\\Proxy", "HttpProxyType", KEY_READ, szValue, sizeof(szValue));

    // The history file type, with the program's own values.
    char szProgram[MAX_PATH * 2], szCommand[MAX_PATH * 2 + 16];
    wsprintfA(szProgram, "%s\\Quon.exe", szBin);
    SetMachineDefaultIfMissing("SOFTWARE\\Classes\\.Quonh", "Quon_HisFile");
    SetMachineDefaultIfMissing("SOFTWARE\\Classes\\Quon_HisFile\\DefaultIcon", szProgram);
    wsprintfA(szCommand, "\"%s.so\" \"%%1\"", szProgram);
    SetMachineDefault("SOFTWARE\\Classes\\Quon_HisFile\\shell\\open\\command", szCommand);

    ReadSharedVersion("QVChatEx.dll");
    ReadSharedVersion("QVAdCtrl.ocx");

    // The frame's and the grid areas' profile values.
    static const char* const kResize[] = {"resizeX", "resizeY", "resizeL", "resizeX"};
    static const char* const kPlace[] = {"left", "top", "width", "height"};
    static const char* const kArea[] = {"ForceHide", "SpliteFrom", "LeftShow",   "RightShow",
                                        "LeftWidth", "RightWidth", "TotalWidth", "TotalWidth"};
    ReadProfileInts("MainFrame", kResize, 4);
    ReadProfileInts("MainFrame", kPlace, 4);
    ReadProfileInts("GD_area_advchat", kArea, 8);
    ReadProfileInts("GD_area", kArea, 8);
    ReadProfileInts("MainFrame", kResize, 4);

    LoadFromFolder(szBin, "Quon_Board.dll");
    static const char* const kSettings[] = {"HaveSound",      "PermitWatch",  "Clockwise", "QuonTip",
                                            "AutoShowResult", "UseSmallCard", "TableTip",  "ShowMoveScoreCard"};
    ReadProfileInts("Settings", kSettings, 8);
    ReadUserSettings();
    wsprintfA(szIni, "%s\\Quon.thm", szBin);
    ReadThemeNames(szIni);

    char szCards[MAX_PATH * 2];
    wsprintfA(szCards, "%s\\QVCards.dll", szBin);
    HMODULE hCards = LoadLibraryA(szCards);
    if (hCards != nullptr)
        FreeLibrary(hCards);
    ReadSharedVersion("QVChatEx.dll");
    ReadProfileInt("Settings", "ChatMemberWidth", 0);
    LookUpClass("{BD09250B-AE60-4414-9421-9222D9D5DB9A}");
    LoadFromFolder(szBin, "QVChatEx.dll");

    // The values other programs read, written where they differ.
    static const char* const kKeyNames[] = {"KeyValue1", "KeyValue2", "KeyValue3"};
    static const DWORD kKeyValues[] = {0x12F000, 0x2F000, 0x2F001};
    bool bDiffers = false;
    for (int i = 0; i < 3; i++)
        bDiffers |= ReadProfileInt("", kKeyNames[i], 0) != kKeyValues[i];
    for (int i = 0; bDiffers && i < 3; i++)
        WriteProfileInt("", kKeyNames[i], kKeyValues[i]);
    ReadProfileInts("MainFrame", kPlace, 4);

    // The four avatars: one library serves them all.
    if (!bAvatars)
        return;
    LookUpClass("{26174E2F-0B86-4D78-812B-A8063CBF4333}");
    LoadFromFolder(szBin, "QVAvatar.ocx");
    for (int i = 0; i < 3; i++)
        LookUpClass("{26174E2F-0B86-4D78-812B-A8063CBF4333}");
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR pszCommandLine, int nShow)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = AnchorProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = "StartAnchor";
    if (!RegisterClassA(&wc))
        return 1;
    HWND hWnd = CreateWindowExA(0, "StartAnchor", "StartAnchor", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 100, 20, 1063,
                                761, nullptr, nullptr, hInstance, nullptr);
    if (hWnd == nullptr)
        return 1;
    auto bArgument = [pszCommandLine](LPCSTR pszWord) {
        return pszCommandLine != nullptr && strstr(pszCommandLine, pszWord) != nullptr;
    };
    if (bArgument("timer"))
        SetTimer(hWnd, kTimerId, kTimerMs, nullptr);
    bool bRest = bArgument("rest");
    bool bCalls = bArgument("calls");
    bool bLibs = bCalls || bArgument("libs");
    bool bViewer = bArgument("viewer");
    char szBin[MAX_PATH] = "";
    if (bLibs)
        LoadProgramLibrariesAndSettings(szBin, !bViewer);
    if (bCalls)
        LoadProgramPictures(szBin, bViewer);
    TableTree tree;
    if (bViewer)
        tree = MakeTableTree(hWnd, "StartAnchorChild", kViewerShape);
    else if (bLibs || bArgument("tree"))
        tree = MakeTableTree(hWnd, "StartAnchorChild", kTableShape);
    else if (bRest) {
        if (!MakeRest(hWnd))
            return 1;
        tree = s_rest.m_tree;
    }
    if (bCalls)
        s_hRoomView = tree.m_hView;
    ShowWindow(hWnd, nShow);
    UpdateWindow(hWnd);
    // The viewer's notice that the file is loaded, over the frame.
    if (bCalls && bViewer)
        MakeNotice(hWnd);
    // The frame, once active, hands its focus down to the chat's input line.
    if (bRest)
        SetFocus(s_rest.m_tree.m_hEdit);
    // The chat pane's browser, unless left out ("bare": the tree as it was measured before it).
    s_hBrowserPane = bArgument("bare") ? nullptr : tree.m_hPane;
    if (s_hBrowserPane != nullptr)
        SetTimer(hWnd, kBrowserTimerId, 1, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
