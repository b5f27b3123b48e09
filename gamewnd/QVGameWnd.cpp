/*
 * Runs the game's frame window, which draws its own caption, border and contents into memory
 * images. m_imgBack holds the background with the caption; ComposeCanvas copies it into
 * m_imgCanvas and draws title buttons, layout elements and scene items over it, and OnPaint or
 * PaintCanvas brings the canvas to the screen. OnSize rebuilds both images through RebuildImages.
 * Mouse input goes to a title button, to the element that holds the capture or to the one under
 * the pointer. Chat lines pass through ShowChatLine to a chat pane and a scene balloon.
 * InitFrameMetrics must run before PlacementRect, which reads its sizes.
 */
#include <afxsock.h>

#include "QVGameWnd.h"

#include "AboutDlg.h"

#include <stdio.h>
#include <string.h>

#include "ChannelEntry.h"
#include "GameApp.h"
#include "GameBoxes.h"
#include "GridElement.h"
#include "IniFile.h"
#include "LogFile.h"
#include "ProfileSection.h"
#include "QVGameChannel.h"
#include "SceneElement.h"
#include "SceneItem.h"
#include "TitleButton.h"
#include "WindowManagerCheck.h"
#include "WindowPlace.h"

// Stays 0 until OnCreate copies the registered message number into it.
UINT CQVGameWnd::s_uLobbyFindGameMsg = 0;
// Set by CloseGameWnd and read by OnDestroy, which then also runs the program's ExitInstance.
BOOL CQVGameWnd::s_bClosingGame = FALSE;
// Counted up once a second by TIMER_IDLE. The counter is static, so its value outlives a single
// frame object.
int CQVGameWnd::s_nIdleSeconds = 0;

namespace {

// Gives null when the running application object is of another class or there is none, so callers
// test the result before use.
CQVGameApp* GameApp()
{
    return dynamic_cast<CQVGameApp*>(AfxGetApp());
}

// Windows gives the same number to every program that registers this text, which is how another
// process can address the frame. The message map keeps the address of these variables, so they
// must live as long as the map.
const UINT kLobbyMsg = ::RegisterWindowMessageA("QV_LOBBYFINDGAME_MESSAGE_ID");
const UINT kRestorePlacementMsg = GetRestorePlacementMessage();

}  // namespace

IMPLEMENT_DYNCREATE(CQVGameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CQVGameWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_CAPTURECHANGED()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_ACTIVATE()
    ON_WM_NCCALCSIZE()
    ON_WM_SYSCOMMAND()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_NCPAINT()
    ON_MESSAGE(WM_SIZING, OnSizing)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(CHAT_MSG_SELF, OnChatSelf)
    ON_MESSAGE(CHAT_MSG_OTHER, OnChatOther)
    ON_REGISTERED_MESSAGE(kLobbyMsg, OnLobbyFindGame)
    ON_REGISTERED_MESSAGE(kRestorePlacementMsg, OnRestorePlacement)
END_MESSAGE_MAP()

CQVGameWnd::CQVGameWnd()
    : m_pCurScene(nullptr), m_hArrow(nullptr), m_crTransColor(RGB(255, 0, 255)),
      m_pCaptureElement(nullptr), m_pHoverElement(nullptr), m_bCaptured(FALSE), m_pCapturedBy(nullptr),
      m_crTitleText(RGB(255, 255, 255)), m_rcTitle(0, 0, 0, 0), m_rcAbout(0, 0, 0, 0), m_nGripSize(0), m_nRoundRadius(0),
      m_szMin(800, 600), m_szDefault(800, 600), m_szLarge(800, 600), m_bResizeX(0), m_bResizeY(0), m_bResizeL(0),
      m_bResizeX2(0), m_bActive(1), m_bChatBalloon(TRUE), m_nBalloonMs(10000), m_dwCaptionTick(0), m_pRootElement(nullptr), m_nAboutId(0), m_rcNormal(0, 0, 0, 0),
      m_rcLayout(0, 0, 0, 0), m_rcMargins(0, 0, 0, 0)
{
    memset(&m_lfTitle, 0, sizeof(m_lfTitle));
    for (int& n : m_nDrag)
        n = -4000;
    memset(m_nCaption, 0, sizeof(m_nCaption));
    // Both arrays start empty and grow ten slots at a time. They hold plain pointers, so removing
    // an entry frees nothing: ClearLayout and the destructor delete the objects themselves.
    m_titleButtons.SetSize(0, 10);
    m_figures.SetSize(0, 10);
}

CQVGameWnd::~CQVGameWnd()
{
    // The figures are not part of the layout: ClearLayout leaves them alone and they are deleted
    // here. A record whose panel could not be made holds a null panel, which delete accepts.
    ClearLayout();
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i) {
        FigureRecord* p = (FigureRecord*)m_figures[i];
        delete p->pPanel;
        delete p;
    }
    m_figures.RemoveAll();
    // Another frame may have become the element host in the meantime; its registration must not be
    // wiped.
    if (g_pElementHost == this)
        g_pElementHost = nullptr;
}

// Deletes the title buttons and the element tree and forgets the pointers into them. The object
// can be used again afterwards: the input and drawing methods test these pointers for null.
void CQVGameWnd::ClearLayout()
{
    for (INT_PTR i = 0; i < m_titleButtons.GetSize(); ++i)
        delete (CTitleButton*)m_titleButtons[i];
    m_titleButtons.RemoveAll();
    delete m_pRootElement;
    m_pRootElement = nullptr;
    m_pCurScene = nullptr;
    // These pointers are cleared, not deleted. Left as they were, the next mouse message could
    // reach an element that went away with the root.
    m_pCaptureElement = m_pHoverElement = m_pCapturedBy = nullptr;
    m_bCaptured = FALSE;
}

BOOL CQVGameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.hMenu = nullptr;
    if (AfxGetApp() && AfxGetAppName())
        cs.lpszName = AfxGetAppName();
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    // A frame without a given place is created where it will be placed: its images and layout are
    // then built once, not for a first size and again for the placed one.
    if (cs.x == (int)CW_USEDEFAULT && cs.cx == (int)CW_USEDEFAULT) {
        // PlacementRect needs m_szMin and m_szDefault, so the metrics are read first, before the
        // window exists. The flag tells OnCreate not to read them a second time.
        InitFrameMetrics();
        m_bMetricsRead = TRUE;
        CRect rc = PlacementRect();
        cs.x = rc.left;
        cs.y = rc.top;
        cs.cx = rc.Width();
        cs.cy = rc.Height();
    }
    return TRUE;
}

// Returning -1 makes the creation of the window fail. The element host is registered before
// LoadGameInfo runs, and the timers start after it has succeeded.
int CQVGameWnd::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)0x860E0000);
    if (!m_wndTool.Create(AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 20, 20), this, 2)) {
        WriteLog("OnCreateNameWnd create item wnd fail!");
        return -1;
    }
    g_pElementHost = this;
    ::SetClassLongPtrA(m_hWnd, GCL_STYLE, ::GetClassLongPtrA(m_hWnd, GCL_STYLE) | CS_DBLCLKS);
    if (!LoadGameInfo()) {
        WriteLog("[OnCreate] LoadGameInfo failed!");
        return -1;
    }
    // Reached with the flag unset when the creator gave the frame a place of its own, since
    // PreCreateWindow then skips the metrics.
    if (!m_bMetricsRead)
        InitFrameMetrics();
    // Remembers whether the timer really runs: WakeScene starts it when this is FALSE, so a failed
    // SetTimer can be made good later.
    m_bSceneTicks = SetTimer(TIMER_SCENE, 30) != 0;
    SetTimer(TIMER_IDLE, 1000);
    s_uLobbyFindGameMsg = kLobbyMsg;
    ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, GAME_WINDOW_MARK);
    return 0;
}

// Derives the smallest, first and large frame sizes from the primary screen's work area and reads
// which directions the profile lets the user resize. PlacementRect, MaximizeRestore and OnSizing
// depend on these values.
int CQVGameWnd::InitFrameMetrics()
{
    // This size stands if the system call fails, and the frame then gets 800 by 600 for all three
    // sizes except the large one's own rule below, which gives the same result.
    RECT rcWork = {0, 0, 800, 600};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    int W = rcWork.right - rcWork.left, H = rcWork.bottom - rcWork.top;
    if (W >= 800 && H >= 600) {
        m_szMin = CSize(800, 600);
        // A work area of 1920 by 1040 gives a first size of 1920 by 1040, so the frame starts
        // maximised, and a large size of 1024 by 768.
        if (W >= 1024 && H >= 768) {
            m_szDefault = CSize(W, H);
            m_szLarge = CSize(1024, 768);
        } else if (W >= 1024) {
            // Wide but low: a work area of 1366 by 728 gives 1024 by 728 for both sizes.
            m_szDefault = m_szLarge = CSize(1024, H);
        } else {
            // Here the width is 800 to 1023. A work area of 900 by 1000 gives 900 by 768.
            m_szDefault = m_szLarge = CSize(W, std::min(H, 768));
        }
    } else {
        // At least one side is below 800 by 600, so the minimum shrinks too: 1000 by 560 gives 800
        // by 560 for all three sizes. Otherwise the minimum could exceed the screen.
        m_szMin = m_szDefault = m_szLarge = CSize(std::min(W, 800), std::min(H, 600));
    }
    m_hArrow = ::LoadCursor(nullptr, IDC_ARROW);
    if (CWinApp* pApp = AfxGetApp()) {
        CProfileSection section(pApp, "MainFrame");
        m_bResizeX = (int)section.GetInt("resizeX", 0);
        m_bResizeY = (int)section.GetInt("resizeY", 0);
        m_bResizeL = (int)section.GetInt("resizeL", 0);
        m_bResizeX2 = (int)section.GetInt("resizeX", 0);
    }
    return 1;
}

LRESULT CQVGameWnd::OnRestorePlacement(WPARAM, LPARAM)
{
    RestoreWindowPlacement();
    return 0;
}

// Gives the position of one of the scene's anchors. A negative index is taken as 0; without a
// frame, a scene or such an anchor the result is (-10000, -10000), which callers must be ready
// for.
CPoint CQVGameApp::GetScenePoint(int nIndex)
{
    CQVGameWnd* pMain = dynamic_cast<CQVGameWnd*>(m_pMainWnd);
    CSceneElement* pScene = pMain != nullptr ? pMain->GetScene() : nullptr;
    POINT pt;
    if (pScene == nullptr || !pScene->GetAnchorPos(nIndex < 0 ? 0 : nIndex, &pt))
        return CPoint(-10000, -10000);
    return CPoint(pt);
}

void CQVGameWnd::RestoreWindowPlacement()
{
    // A frame made at its place (the start) is not moved there again: the move would ask for the
    // frame's limits and the window system's answer for nothing.
    CRect rcPlace = PlacementRect(), rcWindow;
    GetWindowRect(&rcWindow);
    if (IsIconic() || rcWindow != rcPlace)
        MoveWindow(rcPlace, TRUE);
    // Painted by the message loop, after what already waits in the queue (the table's state that
    // came while the window was made): painted at once, the window would paint again for it.
    ShowWindow(SW_SHOW);
}

// Works out where the frame belongs from the place OnClose saved. PreCreateWindow uses it to
// create the window there, and RestoreWindowPlacement to check or move it.
CRect CQVGameWnd::PlacementRect() const
{
    CWinApp* pApp = AfxGetApp();
    int x = 0, y = 0, w = 0, h = 0;
    if (pApp) {
        CProfileSection section(pApp, "MainFrame");
        x = (int)section.GetInt("left", 0);
        y = (int)section.GetInt("top", 0);
        w = (int)section.GetInt("width", 0);
        h = (int)section.GetInt("height", 0);
    }
    // A width or height of 0 means that no usable place was saved, and the first size at the
    // top-left corner is used. A saved 640 by 480 at (100, 50) is raised to the minimum of 800 by
    // 600, giving (100, 50, 900, 650) before it is fitted to the work area.
    if (w >= 1 && h >= 1) {
        w = std::max(w, (int)m_szMin.cx);
        h = std::max(h, (int)m_szMin.cy);
        // A place saved on a larger screen stays wholly on this one.
        RECT rcSaved = {x, y, x + w, y + h};
        return CRect(FitRectIntoArea(rcSaved, GetWorkAreaAt(rcSaved)));
    }
    return CRect(0, 0, m_szDefault.cx, m_szDefault.cy);
}

// The place is saved before the base class closes the window, while GetWindowRect still has a
// window to ask. The names must match those PlacementRect reads.
void CQVGameWnd::OnClose()
{
    CRect rc;
    GetWindowRect(&rc);
    if (CWinApp* pApp = AfxGetApp()) {
        pApp->WriteProfileInt("MainFrame", "left", rc.left);
        pApp->WriteProfileInt("MainFrame", "top", rc.top);
        pApp->WriteProfileInt("MainFrame", "width", rc.Width());
        pApp->WriteProfileInt("MainFrame", "height", rc.Height());
    }
    CFrameWnd::OnClose();
}

// ExitInstance is called here only after CloseGameWnd asked for the end of the game; a plain close
// leaves the flag FALSE.
void CQVGameWnd::OnDestroy()
{
    KillTimer(TIMER_SCENE);
    KillTimer(TIMER_IDLE);
    CFrameWnd::OnDestroy();
    if (s_bClosingGame && AfxGetApp())
        AfxGetApp()->ExitInstance();
}

// MFC throws its exceptions as pointers, so the handler must call Delete on the one it catches.
// The failure is logged and goes no further; exceptions not derived from CException still pass
// through.
void CQVGameWnd::OnToolCommand(int nValue)
{
    try {
        m_wndTool.OnToolCommand(nValue);
    } catch (CException* e) {
        WriteLog("[exception]OnToolCommand");
        e->Delete();
    }
}

void CQVGameWnd::CreateToolObjectSafely()
{
    try {
        m_wndTool.CreateToolObject();
    } catch (CException* e) {
        WriteLog("[exception]CreateToolObject");
        e->Delete();
    }
}

// The close is posted, not sent, so the handler that is running now finishes before OnClose and
// OnDestroy are reached. The flag must be set first because OnDestroy reads it.
BOOL CQVGameWnd::CloseGameWnd(int)
{
    s_bClosingGame = TRUE;
    PostMessage(WM_CLOSE);
    return TRUE;
}

// Counterpart of the stop in OnTimer: it has to be called when something on the scene starts to
// move, or the movement gets no ticks. While the timer runs, or before the window exists, it does
// nothing.
void CQVGameWnd::WakeScene()
{
    if (!m_bSceneTicks && m_hWnd != nullptr)
        m_bSceneTicks = SetTimer(TIMER_SCENE, 30) != 0;
}

// The scene timer ticks the animation about every 30 ms and stops itself when nothing moves. The
// idle timer counts seconds and either calls OnIdleTick or, inside a game channel, sends an idle
// notice when the limit is reached.
void CQVGameWnd::OnTimer(UINT_PTR nIDEvent)
{
    Default();
    if (nIDEvent == TIMER_SCENE) {
        if (m_pCurScene)
            m_pCurScene->Tick();
        // Nothing moves on the scene: no ticks until something does.
        if (m_pCurScene == nullptr || !m_pCurScene->NeedsTick()) {
            KillTimer(TIMER_SCENE);
            m_bSceneTicks = FALSE;
        }
    } else if (nIDEvent == TIMER_IDLE) {
        // If the idle time is counted elsewhere, this timer ends at its first tick and the static
        // counter is left as it is.
        if (HasOwnIdleClock()) {
            KillTimer(TIMER_IDLE);
            return;
        }
        ++s_nIdleSeconds;
        CQVGameApp* pApp = GameApp();
        if (pApp == nullptr || !pApp->m_bInChannel) {
            // Outside a channel the counter runs from 0 to 59 and starts again, and OnIdleTick is
            // called at each second.
            if (s_nIdleSeconds >= 60)
                s_nIdleSeconds = 0;
            OnIdleTick();
        } else {
            // 0 stands for a limit not fetched yet. It is fetched once per round and set back to 0
            // below, so a changed value takes effect in the next round. With a limit of 90, ticks
            // 1 to 89 return and the 90th sends the notice.
            if (m_nIdleLimit == 0)
                m_nIdleLimit = (int)CQVClientSocket::GetIdleSeconds();
            if (s_nIdleSeconds < m_nIdleLimit)
                return;
            m_nIdleLimit = 0;
            s_nIdleSeconds = 0;
            // The round has been reset already, so without a connection this notice is dropped and
            // the next one is due after a full limit.
            if (theGameChannel.IsConnected())
                theGameChannel.SendIdleNotice();
        }
    }
}

// A registered message hides the frame for 0 and shows it for 1; other values are accepted and
// change nothing.
LRESULT CQVGameWnd::OnLobbyFindGame(WPARAM, LPARAM lParam)
{
    if (lParam == 0)
        ShowWindow(SW_HIDE);
    else if (lParam == 1)
        ShowWindow(SW_SHOW);
    return 0;
}

// Claims that the background is erased. OnPaint covers the area from the finished canvas, so an
// erase before it would only flicker.
BOOL CQVGameWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// As the proposed rectangle is left untouched, client and window coordinates share one origin. The
// images, the hit tests and the window region all count on that.
void CQVGameWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*)
{
    // The client area is the whole window.
}

void CQVGameWnd::OnNcPaint()
{
    // No system frame to paint.
}

// Makes both images for a new client size, lays out elements and title buttons, composes the
// canvas and shapes the window. OnSize and the F4 key post WM_CLOSE when it returns FALSE.
BOOL CQVGameWnd::RebuildImages(int cx, int cy)
{
    m_pHoverElement = nullptr;
    // The kept looks of the background belong to the former size and must not be switched in later
    // by OnActivate.
    DropBackLooks();
    if (!m_imgCanvas.Create(cx, cy, 24) || !m_imgBack.Create(cx, cy, 24))
        return FALSE;
    if (!MakeBackImage(&m_imgBack))
        return FALSE;
    OnBackImageBegin(&m_imgBack);
    OnBackImageEnd(&m_imgBack);
    // The layout gets what the margins leave over: margins of 4, 30, 4 and 4 in an 800 by 600
    // frame give (4, 30, 796, 596). Elements and buttons must have their places before
    // ComposeCanvas draws them.
    m_rcLayout.SetRect(m_rcMargins.left, m_rcMargins.top, cx - m_rcMargins.right, cy - m_rcMargins.bottom);
    if (m_pRootElement)
        m_pRootElement->SetRect(m_rcLayout);
    for (INT_PTR i = 0; i < m_titleButtons.GetSize(); ++i)
        ((CTitleButton*)m_titleButtons[i])->Place(m_rcTitle);
    ComposeCanvas(nullptr);
    if (m_nRoundRadius != 0) {
        // The right and bottom edges of a region are exclusive, hence the added pixel: 800 by 600
        // passes 801 and 601. Once SetWindowRgn has accepted the region the system owns it, so it
        // is not deleted here.
        HRGN hRgn = ::CreateRoundRectRgn(0, 0, cx + 1, cy + 1, m_nRoundRadius, m_nRoundRadius);
        ::SetWindowRgn(m_hWnd, hRgn, TRUE);
    } else {
        ::SetWindowRgn(m_hWnd, nullptr, TRUE);
    }
    CWnd::Invalidate(FALSE);
    return TRUE;
}

// Rebuilds the images when the client size really changes; a mere move or a repeated size keeps
// them.
void CQVGameWnd::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    // Too small to hold a layout, for example 800 by 30: the former images stay as they are.
    if (cx < 41 || cy < 41)
        return;
    // Done before the rebuild, so that the canvas is composed with the maximise button already in
    // its new state.
    ShowMaximizeState();
    if (m_imgCanvas.IsValid() && m_imgCanvas.GetWidth() == cx && m_imgCanvas.GetHeight() == cy)
        return;
    if (!RebuildImages(cx, cy)) {
        WriteLog("[OnSize] MakeBackImage failed!");
        PostMessage(WM_CLOSE);
    }
}

// Draws a part of the frame, or the whole of it for null, into the canvas from back to front:
// background, title buttons, elements, scene items. Nothing reaches the screen here; PaintCanvas
// or a repaint has to follow.
void CQVGameWnd::ComposeCanvas(const RECT* pRect)
{
    if (!m_imgCanvas.IsValid() || !m_imgBack.IsValid())
        return;
    CRect rc = pRect ? CRect(*pRect) : CRect(0, 0, m_imgCanvas.GetWidth(), m_imgCanvas.GetHeight());
    // Cut to the canvas, so a rectangle that lies partly outside draws its inner part and one that
    // lies wholly outside draws nothing.
    rc.IntersectRect(&rc, CRect(0, 0, m_imgCanvas.GetWidth(), m_imgCanvas.GetHeight()));
    if (rc.IsRectEmpty())
        return;
    // A clip left by earlier drawing could cut off the background copy. The title buttons then
    // draw under a clip of rc, so they do not spill over parts whose background was not restored.
    m_imgCanvas.SetClipRect(nullptr);
    m_imgCanvas.CopyTo(&m_imgBack, &rc, rc.left, rc.top);
    m_imgCanvas.SetClipRect(&rc);
    for (INT_PTR i = 0; i < m_titleButtons.GetSize(); ++i)
        ((CTitleButton*)m_titleButtons[i])->Draw(&m_imgCanvas);
    m_imgCanvas.SetClipRect(nullptr);
    if (m_pRootElement)
        m_pRootElement->DrawClipped(&m_imgCanvas, &rc);
    if (m_pCurScene)
        m_pCurScene->RedrawItems(&m_imgCanvas, CRect().IntersectRect(&rc, &m_pCurScene->GetRect()) ? &rc : nullptr);
    m_imgCanvas.SetClipRect(nullptr);
}

// Brings a part of the canvas to the screen at once, without waiting for WM_PAINT. The canvas must
// be up to date for that part.
void CQVGameWnd::PaintCanvas(const RECT* pRect)
{
    if (m_hWnd == nullptr || !m_imgCanvas.IsValid())
        return;
    HDC hdc = ::GetDC(m_hWnd);
    CRect rc = pRect ? CRect(*pRect) : CRect(0, 0, m_imgCanvas.GetWidth(), m_imgCanvas.GetHeight());
    m_imgCanvas.Draw(hdc, &rc, rc.left, rc.top);
    ::ReleaseDC(m_hWnd, hdc);
}

void CQVGameWnd::OnPaint()
{
    // Made before the early return on purpose: constructing and destroying it validates the
    // window's update region. Without that, Windows would keep sending WM_PAINT while there is no
    // canvas.
    CPaintDC dc(this);
    if (!m_imgCanvas.IsValid())
        return;
    CRect rcClip;
    dc.GetClipBox(&rcClip);
    if (rcClip.IsRectEmpty())
        rcClip.SetRect(0, 0, m_imgCanvas.GetWidth(), m_imgCanvas.GetHeight());
    m_imgCanvas.Draw(dc.GetSafeHdc(), &rcClip, rcClip.left, rcClip.top);
}

// ---- element host ----------------------------------------------------------------------------------

int CQVGameWnd::RedrawElement(CDrawElement* pElement, const RECT* pRect)
{
    if (pElement == nullptr || !m_imgCanvas.IsValid())
        return 0;
    CRect rc = pRect ? CRect(*pRect) : pElement->GetRect();
    // The background goes back first, so that what the element drew before does not show through
    // its new picture. Scene items lie above the scene and are drawn again after it.
    m_imgCanvas.CopyTo(&m_imgBack, &rc, rc.left, rc.top);
    pElement->DrawClipped(&m_imgCanvas, &rc);
    if (pElement == m_pCurScene)
        m_pCurScene->RedrawItems(&m_imgCanvas, &rc);
    PaintCanvas(&rc);
    return 1;
}

// Gives the mouse to an element of the frame. Windows knows just the frame as owner of the
// capture, so the element is remembered here and OnMouseMove and OnLButtonUp pass the input on to
// it.
HWND CQVGameWnd::SetCapture(CDrawElement* pElement)
{
    m_pCapturedBy = pElement;
    m_pCaptureElement = pElement;
    CWnd::SetCapture();
    m_bCaptured = TRUE;
    return m_hWnd;
}

CDrawElement* CQVGameWnd::GetCapture()
{
    return m_bCaptured ? m_pCapturedBy : nullptr;
}

// The tooltip is made when the pointer first comes over the frame (or a tip is first asked for), not
// while the frame is made: until then it has nothing to show.
BOOL CQVGameWnd::MakeToolTip()
{
    if (m_tooltip.GetSafeHwnd() != nullptr)
        return TRUE;
    // A failure is remembered: PreTranslateMessage comes here for each mouse message to the frame,
    // and would otherwise try again and write a log line every time.
    if (m_hWnd == nullptr || m_bToolTipFailed)
        return FALSE;
    if (!m_tooltip.Create(this)) {
        m_bToolTipFailed = TRUE;
        WriteLog("[MakeToolTip] create tooltip fail!");
        return FALSE;
    }
    m_tooltip.Activate(TRUE);
    CRect rcEmpty(0, 0, 0, 0);
    // The tool starts with an empty text and an empty rectangle and so shows nothing until
    // SetToolTip fills it.
    m_tooltip.AddTool(this, "", &rcEmpty, TOOL_ID);
    m_tooltip.SetDelayTime(TTDT_AUTOMATIC, 0);
    return TRUE;
}

// Changes the text and area of the frame's single tooltip tool. A null text becomes an empty one;
// a null rectangle keeps the area set before.
void CQVGameWnd::SetToolTip(LPCSTR pszText, const RECT* pRect)
{
    if (!MakeToolTip())
        return;
    TTTOOLINFOA ti = {};
    if (!m_tooltip.GetToolInfo(ti, this, TOOL_ID))
        return;
    m_tooltip.UpdateTipText(pszText ? pszText : "", this, TOOL_ID);
    if (pRect)
        m_tooltip.SetToolRect(this, TOOL_ID, pRect);
}

// Hides the MFC method of that name: this one composes and paints at once, and null means the
// whole canvas. Where a queued repaint is wanted, the code calls CWnd::Invalidate by its full
// name.
void CQVGameWnd::Invalidate(const RECT* pRect)
{
    ComposeCanvas(pRect);
    PaintCanvas(pRect);
}

// Redraws a part of the scene without composing the whole frame. Null is ignored here, unlike in
// Invalidate, where it means everything.
void CQVGameWnd::RedrawRect(const RECT* pRect)
{
    if (pRect == nullptr)
        return;
    CRect rc = *pRect;
    if (m_pCurScene && !CRect(*pRect).IsRectEmpty()) {
        CRect rcScene;
        if (!rcScene.IntersectRect(&rc, &m_pCurScene->GetRect())) {
            // Outside the scene (a title button): compose the whole part.
            Invalidate(&rc);
            return;
        }
        // What lies outside the scene is cut off. With a scene at (0, 40, 800, 600), the part (10,
        // 20, 50, 60) redraws (10, 40, 50, 60).
        rc = rcScene;
        m_imgCanvas.CopyTo(&m_imgBack, &rc, rc.left, rc.top);
        m_pCurScene->DrawClipped(&m_imgCanvas, &rc);
        m_pCurScene->RedrawItems(&m_imgCanvas, &rc);
        PaintCanvas(&rc);
        return;
    }
    Invalidate(&rc);
}

void CQVGameWnd::RedrawDirty()
{
    if (m_pCurScene == nullptr)
        return;
    // The list is copied and cleared before drawing, so a part that is marked while the loop draws
    // stays marked for the next call.
    std::vector<RECT> dirty = m_pCurScene->GetDirtyRects();
    m_pCurScene->ClearDirty();
    for (const RECT& rc : dirty)
        RedrawRect(&rc);
}

CString* CQVGameWnd::GetAppPath(CString* pOut)
{
    if (CQVGameApp* pApp = GameApp()) {
        *pOut = pApp->m_strAppPath;
    } else {
        char sz[MAX_PATH] = "";
        ::GetModuleFileNameA(nullptr, sz, sizeof(sz));
        // Cuts the program's file name but keeps the backslash, so a file name can be appended
        // directly: "C:\Game\a.exe" becomes "C:\Game\".
        if (char* p = strrchr(sz, '\\'))
            p[1] = 0;
        *pOut = sz;
    }
    return pOut;
}

void CQVGameWnd::WriteLog(LPCSTR pszText)
{
    if (CQVGameApp* pApp = GameApp())
        pApp->WriteLog(pszText);
    else
        theLog.WriteLine("%s", pszText ? pszText : "");
}

CGamePlayer* CQVGameWnd::GetPlayer(int nIndex)
{
    CQVGameApp* pApp = GameApp();
    return pApp ? pApp->GetPlayer(nIndex) : nullptr;
}

// Looks a figure up by name without regard to case and makes it on the first request. The returned
// record still belongs to m_figures; callers must not delete it.
CQVGameWnd::FigureRecord* CQVGameWnd::FindOrLoadFigure(LPCSTR pszName)
{
    if (pszName == nullptr || *pszName == 0)
        return nullptr;
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i) {
        FigureRecord* p = (FigureRecord*)m_figures[i];
        if (p->strName.CompareNoCase(pszName) == 0)
            return p;
    }
    // A failed panel is stored too, with a null pointer, so the control is not tried again for
    // that name. The control id counts up from 100 with the number of records, which keeps the
    // panels' ids apart.
    FigureRecord* pRecord = new FigureRecord{pszName, new CAvatarPanel};
    // A hidden panel renders the figure; without the avatar control the record has no figure.
    if (m_hWnd == nullptr || !pRecord->pPanel->Create(pszName, 0, this, 100 + (UINT)m_figures.GetSize(), 0)) {
        delete pRecord->pPanel;
        pRecord->pPanel = nullptr;
    } else {
        pRecord->pPanel->ShowWindow(SW_HIDE);
    }
    m_figures.Add(pRecord);
    return pRecord;
}

// Draws a player's figure into a new bitmap of 150 by 190, which then belongs to the caller. Null
// means that there is no name or no figure for it.
HBITMAP CQVGameWnd::GetPlayerFigure(LPCSTR pszName)
{
    FigureRecord* pRecord = FindOrLoadFigure(pszName);
    if (pRecord == nullptr || pRecord->pPanel == nullptr)
        return nullptr;
    HDC hdcWnd = ::GetDC(m_hWnd);
    // Made from the window's DC: a fresh memory DC holds a one-pixel monochrome bitmap, and a
    // bitmap compatible with it would have no colours.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hdcWnd, 150, 190);
    HDC hdc = ::CreateCompatibleDC(hdcWnd);
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    pRecord->pPanel->DrawAvatar(CDC::FromHandle(hdc), 0, 0, 150, 190);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::ReleaseDC(m_hWnd, hdcWnd);
    return hBitmap;
}

void CQVGameWnd::PreloadFigures()
{
    CQVGameApp* pApp = GameApp();
    if (pApp == nullptr)
        return;
    // For a player, index 0 is the player's own entry and is left out; an onlooker loads all of
    // them. Loading now spares the wait at the first GetPlayerFigure.
    for (int i = pApp->m_bOnlooker ? 0 : 1; i < pApp->GetPlayerCount(); ++i)
        if (CGamePlayer* pPlayer = pApp->GetPlayer(i))
            FindOrLoadFigure(pPlayer->m_pszAccount);
}

// Renders a line of text, level or turned upwards by 90 degrees, into a bitmap just large enough
// for it. The caller owns the result. Null comes back for missing arguments, no window or a text
// without extent.
HBITMAP CQVGameWnd::MakeTextImage(LPCSTR pszText, const LOGFONTA* pFont, BOOL bHorizontal, COLORREF crText,
                                  COLORREF crBack)
{
    if (pszText == nullptr || pFont == nullptr || m_hWnd == nullptr)
        return nullptr;
    LOGFONTA lf = *pFont;
    // Angles are given in tenths of a degree, so 900 is a quarter turn. Without antialiasing the
    // letters have no edge pixels blended from text and back colour.
    lf.lfEscapement = lf.lfOrientation = bHorizontal ? 0 : 900;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    HFONT hFont = ::CreateFontIndirectA(&lf);
    // The text is measured with an unturned copy of the font, and the sides are swapped for turned
    // text: 60 by 12 becomes a bitmap of 12 by 60, with the text starting at (0, 60).
    LOGFONTA lfFlat = *pFont;
    lfFlat.lfEscapement = lfFlat.lfOrientation = 0;
    HFONT hFlat = ::CreateFontIndirectA(&lfFlat);
    HDC hdcWnd = ::GetDC(m_hWnd);
    HGDIOBJ hOld = ::SelectObject(hdcWnd, hFlat);
    SIZE sz = {0, 0};
    ::GetTextExtentPoint32A(hdcWnd, pszText, (int)strlen(pszText), &sz);
    ::SelectObject(hdcWnd, hOld);
    int w = bHorizontal ? sz.cx : sz.cy, h = bHorizontal ? sz.cy : sz.cx;
    HBITMAP hBitmap = (w > 0 && h > 0) ? ::CreateCompatibleBitmap(hdcWnd, w, h) : nullptr;
    if (hBitmap) {
        HDC hdc = ::CreateCompatibleDC(hdcWnd);
        HGDIOBJ hOldBitmap = ::SelectObject(hdc, hBitmap);
        RECT rc = {0, 0, w, h};
        HBRUSH hBrush = ::CreateSolidBrush(crBack);
        ::FillRect(hdc, &rc, hBrush);
        ::DeleteObject(hBrush);
        HGDIOBJ hOldFont = ::SelectObject(hdc, hFont);
        ::SetBkMode(hdc, TRANSPARENT);
        ::SetTextColor(hdc, crText);
        // Text turned by 90 degrees runs upwards from the bottom-left corner.
        ::TextOutA(hdc, 0, bHorizontal ? 0 : h, pszText, (int)strlen(pszText));
        ::SelectObject(hdc, hOldFont);
        ::SelectObject(hdc, hOldBitmap);
        ::DeleteDC(hdc);
    }
    ::ReleaseDC(m_hWnd, hdcWnd);
    ::DeleteObject(hFont);
    ::DeleteObject(hFlat);
    return hBitmap;
}

// ---- input -----------------------------------------------------------------------------------------

CDrawElement* CQVGameWnd::ElementAt(CPoint pt) const
{
    return m_pRootElement ? m_pRootElement->HitElement(pt.x, pt.y) : nullptr;
}

// The grip is the square in the bottom-right corner. With a grip of 8 in an 800 by 600 frame it
// covers x from 792 and y from 592. A grip size outside 1 to 9 means that there is none.
BOOL CQVGameWnd::InGrip(CPoint pt) const
{
    if (!m_imgBack.IsValid() || m_imgBack.GetHeight() < 21 || m_nGripSize < 1 || m_nGripSize > 9)
        return FALSE;
    return pt.x >= m_imgBack.GetWidth() - m_nGripSize && pt.y >= m_imgBack.GetHeight() - m_nGripSize;
}

// Tells Windows which parts act as caption, grip or contents, as there is no system frame to do
// so. The order decides: buttons and the about rectangle lie in the title and must be found before
// it, or a click on them would start a window move.
LRESULT CQVGameWnd::OnNcHitTest(CPoint point)
{
    CPoint pt = point;
    ScreenToClient(&pt);
    for (INT_PTR i = 0; i < m_titleButtons.GetSize(); ++i)
        if (((CTitleButton*)m_titleButtons[i])->HitTest(pt))
            return HTCLIENT;
    if (m_rcTitle.PtInRect(pt)) {
        // The about rectangle is stored relative to the title's corner, so the point is moved
        // there first. OnLButtonDown does the same.
        CPoint ptTitle(pt.x - m_rcTitle.left, pt.y - m_rcTitle.top);
        if (m_rcAbout.PtInRect(ptTitle))
            return HTCLIENT;
        return HTCAPTION;
    }
    if (m_pRootElement && m_pRootElement->GetRect().PtInRect(pt))
        return HTCLIENT;
    // Tested after the layout, so an element that reaches into the corner keeps its clicks. What
    // is left over, such as the border, moves the window like the caption.
    if (InGrip(pt))
        return HTBOTTOMRIGHT;
    return HTCAPTION;
}

void CQVGameWnd::Minimize()
{
    // On a bare X display nothing would show the minimised window again or give it back: it stood
    // with its last picture, took no click, key or close, and the program had to be killed.
    if (!HasWindowManager(m_hWnd)) {
        theLog.WriteLine("[CQVGameWnd::Minimize] no window manager on the display: the window stays");
        return;
    }
    ShowWindow(SW_MINIMIZE);
}

// A minimised window that is clicked is still on screen: without a window manager nothing hides it
// or gives it back (no task bar, no icon). The click brings it back; under a window manager a
// minimised window takes no clicks.
bool CQVGameWnd::RestoreIfIconic()
{
    if (!IsIconic())
        return false;
    ShowWindow(SW_RESTORE);
    return true;
}

// A click that restores the window is used up by that; handing it on as well would start a move or
// size loop.
void CQVGameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (!RestoreIfIconic())
        Default();
}

void CQVGameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (RestoreIfIconic())
        return;
    if (nHitTest == HTCAPTION)
        MaximizeRestore();
    else
        Default();
}

void CQVGameWnd::OnNcRButtonDown(UINT nHitTest, CPoint point)
{
    Default();
    CPoint pt = point;
    ScreenToClient(&pt);
    if (nHitTest == HTCAPTION && m_rcTitle.PtInRect(pt)) {
        if (CMenu* pMenu = GetSystemMenu(FALSE))
            pMenu->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
    }
}

// Cancels a press or drag when the capture goes to another window. A change that names the frame
// itself is ignored.
void CQVGameWnd::OnCaptureChanged(CWnd* pWnd)
{
    if (m_bCaptured && (pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd)) {
        CDrawElement* p = m_pCapturedBy;
        // The element gets a point far outside itself, so it sees the pointer as gone instead of
        // completing a click. The life check comes first because the element may have been deleted
        // during the capture.
        if (p && IsElementAlive(p) && p == m_pHoverElement)
            p->OnMouseMove(-1000, -1000, 1);
        else if (p && IsElementAlive(p) && p == m_pCurScene)
            m_pCurScene->OnButtonUp(-1000, -1000);
        m_bCaptured = FALSE;
        m_pCapturedBy = m_pCaptureElement = nullptr;
    }
    Default();
}

// Offers the press to one taker after another: restoring the window, a title button, the about
// rectangle, then the element under the pointer. The first three end the handling.
void CQVGameWnd::OnLButtonDown(UINT, CPoint point)
{
    if (RestoreIfIconic())
        return;
    for (INT_PTR i = 0; i < m_titleButtons.GetSize(); ++i)
        if (((CTitleButton*)m_titleButtons[i])->OnMouseDown(point))
            return;
    // The caption's logo (the about rectangle) opens the About box, as the system menu's entry does.
    if (m_rcTitle.PtInRect(point) && m_rcAbout.PtInRect(CPoint(point.x - m_rcTitle.left, point.y - m_rcTitle.top))) {
        ShowAbout();
        return;
    }
    if (CDrawElement* p = ElementAt(point)) {
        p->OnButtonDown(point.x, point.y);
        // Elements inside a grid take their own input; the grid its bar.
        if (p->GetParent() && p->GetParent()->GetType() == CDrawElement::TYPE_GRID && p != m_pCurScene)
            p->GetParent()->OnButtonDown(point.x, point.y);
    }
}

void CQVGameWnd::OnLButtonUp(UINT, CPoint point)
{
    // The captured item may be something other than a title button, so the cast pointer is merely
    // compared with the list and used after a match. Otherwise the release goes to the capturing
    // element, or to the one under the pointer.
    if (CTitleButton* pButton = (CTitleButton*)GetCapturedItem()) {
        bool bOwn = false;
        for (INT_PTR i = 0; i < m_titleButtons.GetSize(); ++i)
            bOwn = bOwn || m_titleButtons[i] == pButton;
        if (bOwn) {
            pButton->OnMouseUp(point);
            if (m_bCaptured && m_pCapturedBy == nullptr) {
                m_bCaptured = FALSE;
                ::ReleaseCapture();
            }
            return;
        }
    }
    CDrawElement* p = GetCapture();
    if (p == nullptr)
        p = ElementAt(point);
    if (p)
        p->OnButtonUp(point.x, point.y);
    // The flag is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once. With the
    // flag still set, OnCaptureChanged would treat this normal release as a cancelled one.
    if (m_bCaptured) {
        m_bCaptured = FALSE;
        m_pCapturedBy = nullptr;
        ::ReleaseCapture();
    }
}

void CQVGameWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    ::SetCursor(InGrip(point) ? ::LoadCursor(nullptr, IDC_SIZENWSE) : m_hArrow);
    // While an element holds the capture it gets the moves alone, so a drag does not light up
    // buttons or elements it passes over.
    if (CDrawElement* p = GetCapture()) {
        p->OnMouseMove(point.x, point.y, nFlags);
        return;
    }
    for (INT_PTR i = 0; i < m_titleButtons.GetSize(); ++i)
        ((CTitleButton*)m_titleButtons[i])->OnMouseMove(point);
    CDrawElement* p = ElementAt(point);
    // The element just left gets this move too. The point lies outside it, which lets it drop its
    // hover state before the new element takes over.
    if (m_pHoverElement && m_pHoverElement != p && IsElementAlive(m_pHoverElement))
        m_pHoverElement->OnMouseMove(point.x, point.y, nFlags);
    m_pHoverElement = p;
    if (p)
        p->OnMouseMove(point.x, point.y, nFlags);
    // A pointer that leaves for a child window or off the frame sends no further move: ask for
    // WM_MOUSELEAVE so that no title button or element stays lit.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
}

void CQVGameWnd::OnMouseLeave()
{
    // A point outside the frame hits no button or element, so the ordinary move handling turns the
    // lit ones off.
    const CPoint ptAway(-1000, -1000);
    for (INT_PTR i = 0; i < m_titleButtons.GetSize(); ++i)
        ((CTitleButton*)m_titleButtons[i])->OnMouseMove(ptAway);
    if (m_pHoverElement && GetCapture() == nullptr && IsElementAlive(m_pHoverElement))
        m_pHoverElement->OnMouseMove(ptAway.x, ptAway.y, 0);
    // During a capture the hover element is kept, because OnCaptureChanged compares the capturing
    // element with it to choose how to cancel.
    if (GetCapture() == nullptr)
        m_pHoverElement = nullptr;
    Default();
}

BOOL CQVGameWnd::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip's one tool is a rectangle of this window (the title button or element under the
    // pointer): it sees the pointer only through the messages relayed here.
    if (pMsg->hwnd == m_hWnd && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST
        && MakeToolTip())
        m_tooltip.RelayEvent(pMsg);
    // Keys are taken when the frame itself has the focus; those typed into a child window, such as
    // a chat line, go their normal way. TRUE means that the message is used up and not dispatched.
    if (pMsg->hwnd == m_hWnd) {
        if (pMsg->message == WM_CHAR)
            return TRUE;
        if (pMsg->message == WM_KEYDOWN) {
            switch (pMsg->wParam) {
            case VK_F4: {
                CRect rc;
                GetClientRect(&rc);
                // The rebuild is called directly because the size has not changed, and OnSize
                // would skip an unchanged size.
                if (!LoadGameInfo() || !RebuildImages(rc.Width(), rc.Height()))
                    PostMessage(WM_CLOSE);
                return TRUE;
            }
            case VK_F3:
                MaximizeRestore();
                return TRUE;
            case VK_F5:
            case VK_F6:
                if (m_pCurScene) {
                    LPCSTR pszName = pMsg->wParam == VK_F5 ? "gang" : "ren_2";
                    m_pCurScene->SetItemState(pszName, !m_pCurScene->GetItemState(pszName));
                }
                return TRUE;
            case VK_F7:
                if (m_pCurScene)
                    if (CSceneItem* pItem = m_pCurScene->FindItem("star"))
                        pItem->MoveBy(20, -30);
                return TRUE;
            default:
                break;
            }
        }
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

// Switches the background between its active and inactive look. The canvas is composed again only
// if the state changed and SwitchBackLook supplied another look.
void CQVGameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    if (!bMinimized && !IsIconic()) {
        BOOL bActive = nState != WA_INACTIVE;
        if (bActive != m_bActive && m_imgBack.IsValid() && SwitchBackLook(bActive)) {
            ComposeCanvas(nullptr);
            CWnd::Invalidate(FALSE);
        }
        m_bActive = bActive;
    }
    CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
}

// The caption draws the window text into the back image: a new text needs a new caption.
LRESULT CQVGameWnd::OnSetText(WPARAM, LPARAM lParam)
{
    // The former text has to be read before Default stores the new one, or the comparison below
    // would always find them equal.
    CString strOld;
    GetWindowText(strOld);
    LRESULT lResult = Default();
    if (lParam != 0 && strOld == (LPCSTR)lParam)
        return lResult;  // the caption drawn is this text already
    // The kept looks carry the former caption and would bring it back at the next activation.
    DropBackLooks();
    if (m_imgBack.IsValid() && MakeBackImage(&m_imgBack)) {
        ComposeCanvas(nullptr);
        CWnd::Invalidate(FALSE);
    }
    return lResult;
}

// Adds the About entry to the system menu. OnSysCommand compares this id with the full command, so
// it must match exactly, and 0 stands for no entry.
void CQVGameWnd::AppendAboutMenu(UINT nId)
{
    if (CMenu* pMenu = GetSystemMenu(FALSE)) {
        pMenu->AppendMenu(MF_SEPARATOR);
        pMenu->AppendMenu(MF_STRING, nId, "关于(&A)");
    }
    m_nAboutId = nId;
}

void CQVGameWnd::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits for itself: a double-click on a caption sends 0xF032, which
    // masks to SC_MAXIMIZE, 0xF030.
    UINT nCommand = nID & 0xFFF0;
    // The move and size loops and the system menu are modal: never inside the game's handling.
    if (!MaySystemCommandRun(nID))
        return;
    if (m_nAboutId != 0 && nID == m_nAboutId) {
        // The frame is maximised by its own measure, not by the system's, so restore and maximise
        // both end in the same toggle. SC_RESTORE first has to bring back a minimised window.
        ShowAbout();
    } else if (nCommand == SC_RESTORE) {
        if (IsIconic())
            ShowWindow(SW_RESTORE);
        else
            MaximizeRestore();
    } else if (nCommand == SC_MAXIMIZE) {
        MaximizeRestore();
    } else if (nCommand == SC_MINIMIZE) {
        Minimize();
    } else {
        CFrameWnd::OnSysCommand(nID, lParam);
    }
}

void CQVGameWnd::ShowAbout()
{
    // A modal dialog: after the game message being handled, if any.
    HWND hWnd = m_hWnd;
    // The call may run later, when the frame could be gone and its handle given to another window.
    // Until both checks have passed, the object pointer is compared but not followed.
    RunModal([this, hWnd] {
        if (!::IsWindow(hWnd) || CWnd::FromHandlePermanent(hWnd) != this)
            return IDCANCEL;
        CAboutDlg dlg(ABOUT_ICON_ID, this);
        return (int)dlg.DoModal();
    });
}

LRESULT CQVGameWnd::OnSizing(WPARAM wParam, LPARAM lParam)
{
    // Sizing from the grip keeps the width or the height that the profile does not let change.
    RECT* pRect = (RECT*)lParam;
    if (pRect != nullptr) {
        CRect rcNow;
        GetWindowRect(&rcNow);
        // The edge opposite to the one being dragged stays put. With the left side at 100 and a
        // width of 800, pulling the right side to 1000 sets it back to 900.
        if (!m_bResizeX) {
            if (wParam == WMSZ_LEFT || wParam == WMSZ_TOPLEFT || wParam == WMSZ_BOTTOMLEFT)
                pRect->left = pRect->right - rcNow.Width();
            else
                pRect->right = pRect->left + rcNow.Width();
        }
        if (!m_bResizeY) {
            if (wParam == WMSZ_TOP || wParam == WMSZ_TOPLEFT || wParam == WMSZ_TOPRIGHT)
                pRect->top = pRect->bottom - rcNow.Height();
            else
                pRect->bottom = pRect->top + rcNow.Height();
        }
    }
    return TRUE;
}

// Switches by comparing the window's rectangle with the work area; no separate flag is kept.
// ShowMaximizeState uses the same comparison, so the two agree.
void CQVGameWnd::MaximizeRestore()
{
    // Maximised is the whole work area; restored is the place the window had before, or, for a
    // window that started maximised, the large size in the middle of the work area.
    CRect rc, rcWork(GetWorkAreaOf(m_hWnd));
    GetWindowRect(&rc);
    if (rc != rcWork) {
        // Remembered just before maximising. It stays empty for a frame that has not been through
        // here, which leads to the centred large size below.
        m_rcNormal = rc;
        MoveWindow(&rcWork, TRUE);
        return;
    }
    CRect rcBack = m_rcNormal;
    if (rcBack.IsRectEmpty() || rcBack == rcWork) {
        // In a work area of 1920 by 1040 at the origin, a large size of 1024 by 768 is placed at
        // (448, 136).
        rcBack = CRect(CPoint(rcWork.left + (rcWork.Width() - m_szLarge.cx) / 2,
                              rcWork.top + (rcWork.Height() - m_szLarge.cy) / 2),
                       m_szLarge);
    }
    RECT rcPlace = FitRectIntoArea(rcBack, rcWork);
    MoveWindow(&rcPlace, TRUE);
}

void CQVGameWnd::ShowMaximizeState()
{
    CRect rc;
    GetWindowRect(&rc);
    BOOL bMaximized = rc == CRect(GetWorkAreaOf(m_hWnd));
    for (INT_PTR i = 0; i < m_titleButtons.GetSize(); ++i) {
        CTitleButton* pButton = (CTitleButton*)m_titleButtons[i];
        if (pButton->GetCommand() == 2)
            pButton->SetOther(bMaximized);
    }
}

// ---- chat and caption ------------------------------------------------------------------------------

LRESULT CQVGameWnd::OnChatSelf(WPARAM wParam, LPARAM lParam)
{
    return OnSelfChatText((int)wParam, (LPCSTR)lParam);
}

LRESULT CQVGameWnd::OnChatOther(WPARAM wParam, LPARAM lParam)
{
    return OnOtherChatText((int)wParam, (LPCSTR)lParam);
}

int CQVGameWnd::OnSelfChatText(int nSeat, LPCSTR pszText)
{
    return ShowChatLine(CHAT_KIND_OWN, nSeat, pszText);
}

int CQVGameWnd::OnOtherChatText(int nSeat, LPCSTR pszText)
{
    return ShowChatLine(CHAT_KIND_OTHER, nSeat, pszText);
}

// Writes a chat line to a pane and, where allowed, shows it as a balloon over the seat. Returns 0
// for an empty line and 1 otherwise, with or without a balloon.
int CQVGameWnd::ShowChatLine(int nKind, int nSeat, LPCSTR pszText)
{
    if (pszText == nullptr || *pszText == 0)
        return 0;
    // The line goes to the chat pane (the frame's own, else the program's); font symbols
    // ("<f=Webdings...") only there.
    if (m_wndChat.GetSafeHwnd() != nullptr)
        m_wndChat.WriteChatText(nKind, pszText);
    else
        WriteAppChatText(nKind, pszText);
    if (strncmp(pszText, "<f=Webdings", 11) == 0 || strncmp(pszText, "<f=Wingdings", 12) == 0)
        return 1;
    CQVGameApp* pApp = GameApp();
    bool bOnlooker = pApp && pApp->m_bOnlooker;
    // Onlookers get no balloons, nor do lines that start with two backquotes. A balloon whose time
    // is 0 or less is given m_nBalloonMs and keeps it for later lines; a seat outside the scene's
    // balloons skips that step.
    if (m_bChatBalloon && strncmp(pszText, "``", 2) != 0 && !bOnlooker && m_pCurScene) {
        // A balloon without a time of its own in the scene stays for the chat pane's balloon time.
        if (nSeat >= 0 && nSeat < m_pCurScene->GetBalloonCount() && m_pCurScene->GetBalloon(nSeat)->nShowTime <= 0)
            m_pCurScene->GetBalloon(nSeat)->nShowTime = m_nBalloonMs;
        m_pCurScene->ShowBalloon(pszText, nSeat);
    }
    return 1;
}

// Handles a line typed by the player; an empty one is neither sent nor shown. Without the game's
// application object the line is still shown, with an empty account name.
int CQVGameWnd::OnChatCommand(int, LPCSTR pszText)
{
    if (pszText == nullptr || *pszText == '\0')
        return 0;
    // A typed line goes to the table through the game server, which passes it on to the others;
    // here it is written once, with the player's name, and shown over the own seat.
    SendChatLine(pszText);
    CQVGameApp* pApp = GameApp();
    return OnSelfChatText(0, FormatChatLine(ChatSenderName(pApp != nullptr ? pApp->m_pszOwnAccount : ""), pszText));
}

DWORD CQVGameWnd::SetCaptionInfo(int a, int b, int c, int d, int e)
{
    m_nCaption[0] = a, m_nCaption[1] = b, m_nCaption[2] = c, m_nCaption[3] = d, m_nCaption[4] = e;
    // 0 marks that no time is running, which is the case when b is 0. The other values do not
    // affect it.
    m_dwCaptionTick = b != 0 ? GetTickCount() : 0;
    return m_dwCaptionTick;
}

// Refuses only a seated player in a channel who does not force it. Outside a channel, as an
// onlooker or with bForce set, the answer is TRUE.
BOOL CQVGameWnd::CanSpeak(int, BOOL bForce)
{
    CQVGameApp* pApp = GameApp();
    return pApp == nullptr || !pApp->m_bInChannel || bForce || pApp->m_bOnlooker;
}

// Builds a fixed message of 72 bytes and hands it to the game channel, whose result it returns.
// The last three caption values are cleared first, whether or not the sending succeeds.
int CQVGameWnd::SendChatMessage(int nFirst, DWORD dwFlags, int a, int b, int c)
{
    m_nCaption[2] = m_nCaption[3] = m_nCaption[4] = 0;
    BYTE msg[72] = {};
    // Six words fill bytes 0 to 23; the single bytes and names follow from byte 24 on.
    DWORD dwWords[] = {0x2110, 64, (DWORD)nFirst, 0, (DWORD)a, (DWORD)b};
    memcpy(msg, dwWords, sizeof(dwWords));
    (void)c;
    CQVGameApp* pApp = GameApp();
    // This value stays for an onlooker, or when there is no own player to take a seat number from.
    BYTE bSeat = 15;
    if (pApp && !pApp->m_bOnlooker)
        if (CGamePlayer* pSelf = pApp->GetPlayer(0))
            bSeat = (BYTE)pSelf->m_nSeat;
    msg[24] = bSeat;
    // The low byte of the flags is sent only together with bit 0x1000: 0x1005 puts 5 into byte 25,
    // while 0x0005 leaves it 0.
    if (dwFlags & 0x1000)
        msg[25] = (BYTE)dwFlags;
    if (pApp) {
        // At most 19 characters are copied into the zeroed buffer: the account takes bytes 26 to
        // 44 and the nickname 46 to 64. Bytes 45 and 65 stay 0 and end names that were cut.
        if (pApp->m_pszOwnAccount)
            strncpy((char*)msg + 26, pApp->m_pszOwnAccount, 19);
        if (pApp->m_pszOwnNickname)
            strncpy((char*)msg + 46, pApp->m_pszOwnNickname, 19);
    }
    return theGameChannel.SendMsg(msg);
}
