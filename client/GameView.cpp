// CGameView: creation, set-up, layout, painting and the mouse. See GameView.h.
#include "QVGameChannel.h"  // WinSock first

#include "GameView.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "GbkText.h"
#include "LogFile.h"
#include "MessageOutput.h"
#include "QuonSettings.h"
#include "TableLayout.h"
#include "WindowHelpers.h"

namespace {

// The buttons in their creation order: command id, picture name, tooltip string.
struct ViewButton
{
    int nId;
    LPCSTR pszPicture;
    int nTip;
};

const ViewButton kButtons[kViewButtons] = {
    {ID_BTN_TRUSTPLAY, "IDB_BTN_TRUSTPLAY", 6009},
    {ID_BTN_LAST_ROUND, "IDB_BTN_LAST_ROUND", 6007},
    {ID_BTN_BOTTOM_CARD, "IDB_BTN_BOTTOM_CARD", 6001},
    {ID_BTN_READHIS, "IDB_BTN_READHIS", 6008},
    {ID_BTN_START, "IDB_BTN_START", 6012},
    {ID_BTN_SAVEGAME, "IDB_BTN_SAVEGAME", 6023},
    {ID_BTN_FINISH_SET_JOKER, "IDB_BTN_FINISH_SET_JOKER", 6005},
    {ID_BTN_PAY, "IDB_BTN_PAY", 6003},
    {ID_BTN_PAY_BACK, "IDB_BTN_PAY_BACK", 6002},
    {ID_BTN_SET_BOTTOM_CARD, "IDB_BTN_SET_BOTTOM_CARD", 6004},
    {ID_BTN_TAKEOUT, "IDB_BTN_TAKEOUT", 6011},
    {ID_BTN_SPADE, "IDB_BTN_SPADE", 6013},
    {ID_BTN_HEART, "IDB_BTN_HEART", 6014},
    {ID_BTN_CLUB, "IDB_BTN_CLUB", 6015},
    {ID_BTN_DIAMOND, "IDB_BTN_DIAMOND", 6016},
    {ID_BTN_JOKER, "IDB_BTN_JOKER", 6017},
    {ID_BTN_OPEN, "IDB_BTN_OPEN", 6018},
    {ID_BTN_PLAY, "IDB_BTN_PLAY", 6019},
    {ID_BTN_PAUSE, "IDB_BTN_PAUSE", 6020},
    {ID_BTN_LAST, "IDB_BTN_LAST", 6021},
    {ID_BTN_NEXT, "IDB_BTN_NEXT", 6022},
};
const int kGameButtons = 16;

// The button sound the skins name (hover).
const UINT kButtonSound = 8028;

// The right-hand panel that the scene keeps for the information panel.
const int kRightPanel = 222;
// The strip below the own hand that holds the own name plate.
const int kOwnStrip = 36;
// The gap a hand that fills the window's width leaves at its right edge.
const int kHandRightMargin = 8;
const int kPlateHeight = 35;

// A name of more than 11 characters keeps its first 8 and gets "..." (characters, not bytes).
CString ShortSeatName(const CString& strName)
{
    LPCSTR psz = strName;
    size_t nBytes8 = 0, nChars = 0;
    for (const char* p = psz; *p != '\0'; p += GbkCharLen(p)) {
        if (++nChars == 8)
            nBytes8 = static_cast<size_t>(p + GbkCharLen(p) - psz);
    }
    if (nChars <= 11)
        return strName;
    return strName.Left(static_cast<int>(nBytes8)) + "...";
}

}  // namespace

CString ViewProgramFolder()
{
    char szFolder[MAX_PATH] = "";
    GetModuleDir(szFolder);
    size_t n = strlen(szFolder);
    if (n > 0 && szFolder[n - 1] == '\\')
        szFolder[n - 1] = '\0';
    return CString(szFolder);
}

BOOL IGameViewHost::LoadBoardLibrary(CBoardCallbackHost* pHost)
{
    return GetBoardBinding().Load(ViewProgramFolder(), pHost);
}

int IGameViewHost::GetReplayStep()
{
    QuonUserSettings settings;
    LoadUserSettings(GetDataFolder(), settings);
    return settings.nSpeedPlay > 0 ? settings.nSpeedPlay : 1000;
}

BOOL IGameViewHost::GetPlayerNames(int, CString&, CString&)
{
    return FALSE;
}

void IGameViewHost::OnTableMember(const ChannelPlayerRecord&) {}

LPCSTR IGameViewHost::GetAppFolder()
{
    static CString s_strFolder;
    if (s_strFolder.IsEmpty())
        s_strFolder = ViewProgramFolder();
    return s_strFolder;
}

IMPLEMENT_DYNCREATE(CGameView, CWnd)

static const UINT s_nCanvasAccountMessage = RegisterWindowMessageA(QUON_CANVAS_ACCOUNT_MESSAGE);

BEGIN_MESSAGE_MAP(CGameView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_VIEW_RESUME_RECEIVE, OnResumeReceive)
    ON_MESSAGE(WM_VIEW_SHOW_WINDOW, OnShowChildWindow)
    ON_MESSAGE(WM_VIEW_CALL, OnViewCall)
    ON_MESSAGE(WM_VIEW_LAYER, OnLayerNotify)
    ON_MESSAGE(WM_VIEW_CHAT_TEXT, OnChatText)
    ON_MESSAGE(WM_VIEW_CHAT_SELF, OnChatSelf)
    ON_REGISTERED_MESSAGE(s_nCanvasAccountMessage, OnCanvasAccount)
END_MESSAGE_MAP()

CGameView::CGameView() : m_pHistory(std::make_unique<CHistoryFile>())
{
    m_dwUiThreadId = GetCurrentThreadId();
    m_replayDisplay.ClearTricks();
}

CGameView::~CGameView()
{
    // The deal thread works on this view and its table: it ends before they go.
    EndDealThread();
    if (m_bCanvasMade)
        m_canvas.Destroy();
}

BOOL CGameView::Create(CWnd* pParent, const RECT& rc, UINT nId, IGameViewHost* pHost)
{
    m_pHost = pHost;
    if (m_pHost == nullptr || pParent == nullptr) {
        theLog.WriteLine("[CGameView::Create] no application host or parent");
        return FALSE;
    }
    m_pTable = std::make_unique<CGameTable>(m_pHost->GetBoardBinding(), *this);
    m_dwUiThreadId = GetCurrentThreadId();
    return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc, pParent, nId);
}

BOOL CGameView::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style &= ~WS_BORDER;
    cs.lpszClass = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), nullptr);
    return TRUE;
}

int CGameView::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!SetUpView())
        return -1;
    CRect rc;
    GetClientRect(&rc);
    if (!m_ticker.Create(this, (rc.left + rc.right) / 2 - 410, 0, 600, 30))
        theLog.WriteLine("[CGameView::OnCreate] the notice ticker was not created");
    return 0;
}

void CGameView::LoadTableSettings()
{
    // "AutoSave" is known only once the application has read its settings file.
    m_pHost->LoadSettings(m_pTable->m_settings);
    m_pTable->m_bAutoSave = m_pHost->IsAutoSave() != FALSE;
}

BOOL CGameView::SetUpView()
{
    m_bReplay = m_pHost->IsHistoryViewer();
    m_bOnlooker = m_pHost->IsOnlooker();
    CGameTable& table = *m_pTable;
    table.SetOwnSeat(m_pHost->GetOwnSeat());
    table.m_bOnlooker = m_bOnlooker != FALSE;
    table.m_bReplay = m_bReplay != FALSE;
    table.m_bLateEntry = m_pHost->IsLateEntry() != FALSE;
    if (m_bReplay)
        table.m_pReplayDisplay = &m_replayDisplay;

    CBoardBinding& binding = m_pHost->GetBoardBinding();
    if (!binding.IsLoaded() && !m_pHost->LoadBoardLibrary(this)) {
        theLog.WriteLine("[CGameView::SetUpView] the rules library could not be loaded");
        return FALSE;
    }
    if (!binding.IsLoaded() || binding.GetBoard() == nullptr) {
        theLog.WriteLine("[CGameView::SetUpView] no board");
        return FALSE;
    }
    if (!BindNetwork())
        return FALSE;
    s_pPauseView = this;
    binding.Event(BEV_TRICK_PAUSE, 0, 0, reinterpret_cast<INT_PTR>(&CGameView::TrickPause));
    LoadTableSettings();

    static const int kLayout[6] = {15, 15, 20, 0, 20, 15};
    std::copy(kLayout, kLayout + 6, m_anLayout);

    int cxScreen = GetSystemMetrics(SM_CXSCREEN), cyScreen = GetSystemMetrics(SM_CYSCREEN);
    m_bSmallScreen = cxScreen <= 800 && cyScreen <= 600;
    bool bBig = !m_bReplay && (cxScreen > 1024 || cyScreen > 768) && cyScreen > 800;
    table.m_bSmallAvatars = !bBig;
    table.m_nAvatarWidth = bBig ? 154 : 104;
    table.m_nAvatarHeight = bBig ? 194 : 124;

    GetClientRect(&m_rcClip);
    if (m_tooltip.Create(this))
        m_tooltip.Activate(TRUE);
    else
        theLog.WriteLine("[CGameView::SetUpView] no tooltip control");
    if (!CreateButtons() || !CreateCanvas())
        return FALSE;
    LayOut();
    return TRUE;
}

BOOL CGameView::CreateButtons()
{
    // The history viewer never shows the game's buttons (the table shows none of them in a replay):
    // it makes only its own.
    int nFirst = m_bReplay ? kGameButtons : 0;
    int nCount = m_bReplay ? kViewButtons : kGameButtons;
    for (int i = nFirst; i < nCount; i++) {
        const ViewButton& b = kButtons[i];
        CQVBitmapButton2& button = m_aButtons[i];
        // The game's buttons come up hidden (the table shows them as the game needs them); the
        // skin sizes and shapes a button to its picture's frame.
        DWORD dwStyle = WS_CHILD | BS_OWNERDRAW | (i < kGameButtons ? 0 : WS_VISIBLE);
        if (!button.Create("", dwStyle, CRect(0, 0, 0, 0), this, b.nId)) {
            theLog.WriteLine("[CGameView::CreateButtons] button %d was not created", b.nId);
            return FALSE;
        }
        if (!button.SetSkin(b.nId, "respic", b.pszPicture, this, kButtonSound, 0, FALSE, TRUE)) {
            theLog.WriteLine("[CGameView::CreateButtons] no picture %s for button %d", b.pszPicture, b.nId);
            return FALSE;
        }
        if (m_tooltip.GetSafeHwnd() != nullptr)
            m_tooltip.AddTool(&button, String(b.nTip));
        if (i >= kGameButtons)
            button.EnableWindow(FALSE);
    }
    if (m_bReplay) {
        EnableButton(ID_BTN_OPEN, true);
        EnableButton(ID_BTN_PLAY, false);
        ShowButton(ID_BTN_PAUSE, false);
        EnableButton(ID_BTN_PAUSE, false);
    }
    return TRUE;
}

BOOL CGameView::CreateCanvas()
{
    CRect rc;
    GetClientRect(&rc);
    int cxScreen = GetSystemMetrics(SM_CXSCREEN), cyScreen = GetSystemMetrics(SM_CYSCREEN);
    GameCanvasCreateInfo info = {};
    info.hWnd = m_hWnd;
    info.dwStyle = 0xE0000000;
    info.cxCanvas = m_bSmallScreen ? std::min(cxScreen, 800) : std::max<int>(cxScreen, rc.Width());
    info.cyCanvas = m_bSmallScreen ? std::min(cyScreen, 600) : std::max<int>(cyScreen, rc.Height());
    info.xView = 0;
    info.yView = 0;
    // A view made before it has a size (the frame sizes it after) gives the canvas none: the canvas
    // makes its surfaces and renders when the first WM_SIZE gives it the view's size.
    info.cxView = rc.Width();
    info.cyView = rc.Height();
    info.pHost = this;
    m_canvas.SetAppFolder(m_pHost->GetAppFolder());
    if (!m_canvas.CreateCanvas(&info)) {
        theLog.WriteLine("[CGameView::CreateCanvas] the animation canvas was not created");
        return FALSE;
    }
    m_bCanvasMade = TRUE;
    return TRUE;
}

void CGameView::OnDestroy()
{
    m_bClosing = TRUE;
    if (s_pPauseView == this)
        s_pPauseView = nullptr;
    StopTimer(TIMER_IDLE);
    EndDealThread();
    if (m_bNetBound) {
        m_bNetBound = FALSE;
        theGameChannel.SetCallback(nullptr, nullptr);
        theGameChannel.m_pfnServerCloseHook = nullptr;
        theGameChannel.m_pfnNoticeHook = nullptr;
        theGameChannel.m_pfnAlertHook = nullptr;
    }
    if (m_bCanvasMade) {
        m_canvas.RemoveCartoon(-1);
        m_canvas.Destroy();
        m_bCanvasMade = FALSE;
    }
    CWnd::OnDestroy();
}

void CGameView::EndDealThread()
{
    if (m_hDealThread == nullptr)
        return;
    // The thread's waits end at once and it lays nothing more; its calls onto this thread that are
    // already on their way are answered meanwhile (they do nothing now).
    m_pTable->EndDeal();
    DWORD dwStart = GetTickCount();
    while (MsgWaitForMultipleObjects(1, &m_hDealThread, FALSE, 100, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (GetTickCount() - dwStart > 10000) {
            theLog.WriteLine("[CGameView::EndDealThread] the deal thread did not end");
            break;
        }
    }
    CloseHandle(m_hDealThread);
    m_hDealThread = nullptr;
}

void CGameView::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (cx == 0 || cy == 0)
        return;
    m_bBigLayout = cx + 16 >= 1280 && cy + 230 >= 900;
    m_anLayout[0] = m_bBigLayout ? 19 : 18;
    int cxScreen = GetSystemMetrics(SM_CXSCREEN), cyScreen = GetSystemMetrics(SM_CYSCREEN);
    if (cxScreen <= 800 && cyScreen <= 600) {
        m_bLargeCard = FALSE;
        m_anLayout[0] = 12;
    } else {
        m_bLargeCard = TRUE;
    }
    GetClientRect(&m_rcClip);
    if (m_bCanvasMade) {
        CCanvas::CDrawLock lock(&m_canvas);
        m_canvas.SetCanvasSize(std::max(m_canvas.GetCanvasWidth(), cx), std::max(m_canvas.GetCanvasHeight(), cy));
    }
    // A new view size draws the scene at once: it is laid out for the new size first, so that the
    // room is composed once, for where the table and the panel now lie.
    LayOut();
    MoveAvatarsToSeats();
    PlaceTaskButtons();
    if (m_bCanvasMade) {
        CCanvas::CDrawLock lock(&m_canvas);
        if (m_nTableItem != -1)
            m_canvas.HangLanterns(m_nTableItem);
        m_canvas.SetViewSize(cx, cy);
    }
    Repaint();
}

// ---- Layout ----------------------------------------------------------------------------------

void CGameView::LayOut()
{
    if (m_hWnd == nullptr)
        return;
    CRect rc;
    GetClientRect(&rc);
    LayOutSeats(rc.Width(), rc.Height());
    LayOutButtons(rc.Width(), rc.Height());
}

void CGameView::LayOutSeats(int cx, int cy)
{
    const int aw = m_pTable->m_nAvatarWidth, ah = m_pTable->m_nAvatarHeight;
    const int tw = std::max(cx - kRightPanel, 400);
    // The seat at the top starts right of the room's logo.
    const int xTopSeat = std::max<int>(tw / 2 - aw - 40, m_canvas.LogoRect().right + 8);
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        int nPos = m_pTable->ScreenPosition(nSeat);
        // Screen positions: 0 the own seat at the bottom, then the seat to the left, the one across
        // and the one to the right (the next to play sits on the right).
        int nSide = nPos == 0 ? 0 : nPos == 1 ? 3 : nPos == 2 ? 2 : 1;
        RECT rcAvatar;
        switch (nSide) {
        case 0:
            rcAvatar = {8, cy - kOwnStrip - ah, 8 + aw, cy - kOwnStrip};
            break;
        case 3:
            // The side seats leave room for the turn clock (48 pixels) on their outer side.
            rcAvatar = {56, cy / 2 - ah / 2 - 60, 56 + aw, cy / 2 + ah - ah / 2 - 60};
            break;
        case 2:
            rcAvatar = {xTopSeat, 8, xTopSeat + aw, 8 + ah};
            break;
        default:
            rcAvatar = {tw - aw - 56, cy / 2 - ah / 2 - 60, tw - 56, cy / 2 + ah - ah / 2 - 60};
            break;
        }
        m_arcSeat[nSeat] = rcAvatar;
        m_anSide[nSeat] = nSide;
        m_aptAnchor[nSeat] = {rcAvatar.right, rcAvatar.bottom};
        // A replayed hand (rows of 13 small cards) lies where nothing else is: the left seat's and
        // the right seat's above the own seat, the top seat's beside the top of the right-hand panel.
        // The scene lays the left hand out leftwards and upwards from this point, the right one
        // rightwards and upwards, the top one leftwards and downwards.
        int yHands = cy - kOwnStrip - ah - 8;
        switch (nSide) {
        case 3:
            m_aptReplayHand[nSeat] = {190, yHands};
            break;
        case 1:
            m_aptReplayHand[nSeat] = {tw - 180, yHands};
            break;
        case 2:
            m_aptReplayHand[nSeat] = {tw - 8, 8};
            break;
        default:
            break;
        }
    }
    // The table lies below the seat at the top and its plate, and ends above the pop-up line.
    int yAbove = 0;
    for (int nSeat = 0; nSeat < 4; nSeat++)
        if (m_anSide[nSeat] == 2)
            yAbove = std::max<int>(m_arcSeat[nSeat].bottom, NamePlateWithBadges(LaidOutPlace(nSeat)).bottom) + 4;
    m_rcTable = TableArea(SIZE{cx, cy}, m_canvas.GetTableSize(m_bBigLayout), yAbove, PopupLineTop() - 4);
    m_canvas.SetTablePlace(m_rcTable);
    LayOutTricks(FeltArea(m_rcTable));
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        if (m_anSide[nSeat] == 0)
            m_aptReplayHand[nSeat] = {m_arcPlayed[nSeat].left, m_arcPlayed[nSeat].top};
    }
}

// The played cards lie on the felt in four rows, each toward its seat: the top seat's along the
// felt's far edge, the own seat's along its near edge above the pop-up line, the side seats' between
// them, left and right of the middle. Every row keeps clear of the avatars and of the name plates
// with their badges; where the felt is too low for three rows one above the other, the side rows
// leave the middle to the other two.
void CGameView::LayOutTricks(const RECT& rcFelt)
{
    const int kMargin = 6, kGap = 4;
    const int h = kTrickCard.cy;
    std::vector<RECT> obstacles;
    int yHigh = rcFelt.top + kMargin;
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        // The plate with its badges (CGameCanvas::PaintMarkers); the seat's trick is not laid out yet.
        ScenePlace place = LaidOutPlace(nSeat);
        RECT rcPlate = NamePlateWithBadges(place);
        for (const RECT& rc : {m_arcSeat[nSeat], rcPlate}) {
            if (place.nSide == 2 && rc.left < rcFelt.right && rc.right > rcFelt.left)
                yHigh = std::max<int>(yHigh, rc.bottom + kGap);
            obstacles.push_back(rc);
        }
    }
    int yPopup = PopupLineTop();
    int yLow = std::min<int>(rcFelt.bottom - kMargin, yPopup - kGap);
    const int xMid = (rcFelt.left + rcFelt.right) / 2;
    // The free stretch of the felt between the obstacles left and right of the middle in a band.
    auto freeSpan = [&](int y0, int y1) {
        int x0 = rcFelt.left + kMargin, x1 = rcFelt.right - kMargin;
        for (const RECT& rc : obstacles) {
            if (rc.bottom <= y0 || rc.top >= y1 || rc.right <= x0 || rc.left >= x1)
                continue;
            if ((rc.left + rc.right) / 2 < xMid)
                x0 = std::max<int>(x0, rc.right + kGap);
            else
                x1 = std::min<int>(x1, rc.left - kGap);
        }
        return std::pair<int, int>(x0, x1);
    };
    int yTop = yHigh, yOwn = std::max(yLow - h, yHigh), ySide = (yHigh + yLow) / 2 - h / 2;
    bool bStacked = yLow - yHigh >= 3 * h + 2 * kGap;
    // Without room for three rows, the top and own rows keep to a middle column of four cards.
    const int nCentreHalf = bStacked ? INT_MAX : (kTrickCard.cx + 3 * kTrickStep) / 2;
    auto centred = [&](int y) {
        auto [x0, x1] = freeSpan(y, y + h);
        int nHalf = std::max(0, std::min({xMid - x0, x1 - xMid, nCentreHalf}));
        return RECT{xMid - nHalf, y, xMid + nHalf, y + h};
    };
    auto [xSide0, xSide1] = freeSpan(ySide, ySide + h);
    int nInner = bStacked ? kGap : nCentreHalf + kGap;
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        switch (m_anSide[nSeat]) {
        case 0:
            m_arcPlayed[nSeat] = centred(yOwn);
            break;
        case 2:
            m_arcPlayed[nSeat] = centred(yTop);
            break;
        case 3:
            m_arcPlayed[nSeat] = {xSide0, ySide, std::max(xSide0, xMid - nInner), ySide + h};
            break;
        default:
            m_arcPlayed[nSeat] = {std::min(xSide1, xMid + nInner), ySide, xSide1, ySide + h};
            break;
        }
    }
}

void CGameView::LayOutButtons(int cx, int cy)
{
    RECT rcHand = HandRect();
    const int tw = std::max(cx - kRightPanel, 400);
    int yRow = rcHand.top - 8 - 34;
    m_rcButtonRow = {0, yRow, tw, yRow + 34};
    // The visible buttons of the row, centred on the table part; TRUSTPLAY, LAST_ROUND, BOTTOM_CARD
    // and READHIS have a row of their own (below).
    static const int kRow[] = {ID_BTN_START, ID_BTN_SAVEGAME, ID_BTN_SPADE, ID_BTN_HEART, ID_BTN_CLUB, ID_BTN_DIAMOND,
                               ID_BTN_JOKER, ID_BTN_PAY, ID_BTN_PAY_BACK, ID_BTN_SET_BOTTOM_CARD,
                               ID_BTN_FINISH_SET_JOKER, ID_BTN_TAKEOUT};
    int nWidth = 0;
    for (int nId : kRow) {
        CQVBitmapButton2* p = GetButton(nId);
        if (p != nullptr && p->GetSafeHwnd() != nullptr && p->IsWindowVisible())
            nWidth += p->GetFrameSize().cx + 8;
    }
    int x = tw / 2 - nWidth / 2;
    for (int nId : kRow) {
        CQVBitmapButton2* p = GetButton(nId);
        if (p == nullptr || p->GetSafeHwnd() == nullptr)
            continue;
        SIZE size = p->GetFrameSize();
        int xButton = x;
        if (nId == ID_BTN_START && m_nStartX >= 0 && !IsButtonShown(ID_BTN_SAVEGAME))
            xButton = m_nStartX;
        int yButton = yRow + (34 - size.cy) / 2;
        // Where the result panel of a game's end covers the row (a narrow window moves it down past
        // the side seats), START and SAVEGAME stand below the panel, over the empty hand.
        bool bResultButton = nId == ID_BTN_START || nId == ID_BTN_SAVEGAME;
        if (bResultButton && m_bCanvasMade && BoardStateWord(kBlockSchedule) == STAGE_GAME_OVER) {
            RECT rcResult = m_canvas.ResultRect(), rcCommon;
            RECT rcButton = {xButton, yButton, xButton + size.cx, yButton + size.cy};
            if (IntersectRect(&rcCommon, &rcResult, &rcButton) && rcResult.bottom + 4 + size.cy <= cy - kOwnStrip)
                yButton = rcResult.bottom + 4;
        }
        PlaceButton(p, xButton, yButton, size.cx, size.cy);
        if (p->IsWindowVisible())
            x += size.cx + 8;
    }
    // The side buttons: one row along the bottom edge, below the own hand, at the right; short of the
    // right-hand panel where that reaches down to the bottom (the big layout with a short hand).
    static const int kSide[] = {ID_BTN_TRUSTPLAY, ID_BTN_LAST_ROUND, ID_BTN_BOTTOM_CARD, ID_BTN_READHIS};
    int nSideHeight = 0, nSideWidth = 0;
    for (int nId : kSide) {
        CQVBitmapButton2* p = GetButton(nId);
        if (p != nullptr) {
            nSideHeight = std::max<int>(nSideHeight, p->GetFrameSize().cy);
            nSideWidth += p->GetFrameSize().cx + 6;
        }
    }
    int nPanelEdge = m_bCanvasMade ? m_canvas.RightPanelEdge() : cy - 136;
    int xSide = (nPanelEdge - 7 > cy - 4 - nSideHeight ? cx - kRightPanel : cx) - 2 - nSideWidth;
    for (int nId : kSide) {
        CQVBitmapButton2* p = GetButton(nId);
        if (p == nullptr)
            continue;
        SIZE size = p->GetFrameSize();
        PlaceButton(p, xSide, cy - 4 - nSideHeight + (nSideHeight - size.cy) / 2, size.cx, size.cy);
        xSide += size.cx + 6;
    }
    // The replay buttons: a row at the bottom of the table part, right of the own seat's name plate
    // and its badges (the banker's mark).
    if (m_bReplay) {
        int xReplay = tw / 2 - 5 * 50;
        for (int nSeat = 0; nSeat < 4; nSeat++) {
            if (m_anSide[nSeat] == 0)
                xReplay = std::max<int>(xReplay, NamePlateWithBadges(LaidOutPlace(nSeat)).right + 8);
        }
        // PLAY and PAUSE replace each other: they share one place, as wide as the wider of the two,
        // so that a second click where PLAY was pauses.
        CQVBitmapButton2* pPlay = GetButton(ID_BTN_PLAY);
        CQVBitmapButton2* pPause = GetButton(ID_BTN_PAUSE);
        const int nPairWidth = std::max<int>(pPlay != nullptr ? pPlay->GetFrameSize().cx : 0,
                                             pPause != nullptr ? pPause->GetFrameSize().cx : 0);
        for (int i = kGameButtons; i < kViewButtons; i++) {
            CQVBitmapButton2& b = m_aButtons[i];
            if (b.GetSafeHwnd() == nullptr)
                continue;
            SIZE size = b.GetFrameSize();
            const int nId = kButtons[i].nId;
            const int nPlace = nId == ID_BTN_PLAY || nId == ID_BTN_PAUSE ? nPairWidth : size.cx;
            PlaceButton(&b, xReplay + (nPlace - size.cx) / 2, cy - kOwnStrip + (kOwnStrip - size.cy) / 2, size.cx,
                        size.cy);
            if (nId != ID_BTN_PLAY || pPause == nullptr)
                xReplay += nPlace + 8;
        }
    }
}

void CGameView::PlaceButton(CQVBitmapButton2* pButton, int x, int y, int cx, int cy)
{
    CRect rcOld;
    pButton->GetWindowRect(&rcOld);
    ScreenToClient(&rcOld);
    const CRect rcNew(x, y, x + cx, y + cy);
    // A hidden button is moved when it is shown: until then every layout would move it for nothing.
    const ptrdiff_t nIndex = pButton - m_aButtons;
    if (nIndex >= 0 && nIndex < kViewButtons) {
        m_abHiddenPlace[nIndex] = FALSE;
        if (!(pButton->GetStyle() & WS_VISIBLE) && rcOld != rcNew) {
            m_arcHiddenPlace[nIndex] = rcNew;
            m_abHiddenPlace[nIndex] = TRUE;
            return;
        }
    }
    if (rcOld == rcNew)
        return;
    // Not copied to its new place (a copy takes the whole rectangle, corners outside the button's
    // outline included): the button draws itself there, and the table repaints the old rectangle.
    if (!pButton->SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS)) {
        theLog.WriteLine("[CGameView::PlaceButton] button %d not moved", pButton->GetDlgCtrlID());
        return;
    }
    if (pButton->IsWindowVisible())
        m_paintRequests.Invalidate(m_hWnd, &rcOld);
}

void CGameView::PlaceHiddenButton(HWND hWnd)
{
    for (int i = 0; i < kViewButtons; i++) {
        if (m_aButtons[i].GetSafeHwnd() != hWnd || hWnd == nullptr)
            continue;
        if (m_abHiddenPlace[i]) {
            m_abHiddenPlace[i] = FALSE;
            const CRect& rc = m_arcHiddenPlace[i];
            if (!m_aButtons[i].SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                                            SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOREDRAW))
                theLog.WriteLine("[CGameView::PlaceHiddenButton] button %d not moved", m_aButtons[i].GetDlgCtrlID());
        }
        return;
    }
}

SIZE CGameView::HandCardSize() const
{
    return m_bLargeCard ? SIZE{87, 120} : SIZE{71, 96};
}

int CGameView::HandStepNow()
{
    int nCount = m_pTable->HandCount();
    int nStep = HandStep(nCount, m_anLayout[0], m_bLargeCard != FALSE, m_bBigLayout != FALSE, m_bSmallScreen != FALSE);
    // A hand wider than the window (a narrow table) closes up just enough to fit from x 120 to the
    // window's right edge: it may run below the right-hand panel, over the edge of the panel's foot.
    CRect rc;
    GetClientRect(&rc);
    int nRoom = rc.Width() - kHandRightMargin - 120 - HandCardSize().cx;
    if (nCount > 1 && (nCount - 1) * nStep > nRoom)
        nStep = std::max(4, nRoom / (nCount - 1));
    // Where the right-hand panel reaches down beside the hand, the hand ends short of it as long as
    // the cards keep the step of a full hand (14); a narrower table lets it run on below the panel.
    int yHandTop = rc.bottom - kOwnStrip - 5 - HandCardSize().cy - m_anLayout[1];
    int nShort = rc.Width() - kRightPanel - 8 - 120 - HandCardSize().cx;
    int nPanelEdge = RightPanelEdge(SIZE{rc.Width(), rc.Height()}, false, RECT{});
    if (m_bCanvasMade && !m_bBigLayout && nCount > 1 && nPanelEdge - 7 > yHandTop &&
        (nCount - 1) * nStep > nShort && nShort / (nCount - 1) >= 14)
        nStep = nShort / (nCount - 1);
    return nStep;
}

RECT CGameView::HandRect()
{
    CRect rc;
    GetClientRect(&rc);
    return HandArea(rc, m_pTable->HandCount(), HandStepNow(), HandCardSize(), m_anLayout[1], m_bBigLayout != FALSE,
                    rc.bottom - kOwnStrip);
}

int CGameView::PopupLineTop()
{
    return HandRect().top - 8 - 34 - 24;
}

RECT CGameView::BottomRect()
{
    CRect rc;
    GetClientRect(&rc);
    int nCount = std::clamp(BoardStateWord(kBlockBottomCount), 0, kBottomRecords);
    return BottomArea(rc, nCount, m_anLayout[2], HandCardSize());
}

RECT CGameView::GetArea(int nCode, int nSeat)
{
    RECT rcNone = {0, 0, 0, 0};
    bool bSeat = nSeat >= 0 && nSeat < 4;
    CRect rc;
    GetClientRect(&rc);
    const int tw = std::max(rc.Width() - kRightPanel, 400);
    switch (nCode) {
    case 100:
        return bSeat ? m_arcSeat[nSeat] : rcNone;
    case 103:
        return HandRect();
    case 104:
        return bSeat ? m_arcPlayed[nSeat] : rcNone;
    case 106:
        return BottomRect();
    case 107: {  // the pop-up text: one line above the button row
        RECT r = {tw / 2 - 250, m_rcButtonRow.top - 24, tw / 2 + 250, m_rcButtonRow.top - 4};
        return r;
    }
    case 108: {  // the seat texts: under the seat's name plate
        if (!bSeat)
            return rcNone;
        RECT r = {m_aptAnchor[nSeat].x - 120, m_aptAnchor[nSeat].y + kPlateHeight,
                  m_aptAnchor[nSeat].x + 20, m_aptAnchor[nSeat].y + kPlateHeight + 18};
        return r;
    }
    case 109: {  // the result panel, centred on the table part
        RECT r = {tw / 2 - 170, rc.Height() / 2 - 150, tw / 2 + 170, rc.Height() / 2 + 10};
        return r;
    }
    case 110: {  // the information panel, at the top of the right-hand panel
        RECT r = {rc.Width() - kRightPanel, 0, rc.Width(), 200};
        return r;
    }
    case 111:
        return m_rcButtonRow;
    default:
        return rcNone;
    }
}

// ---- Painting --------------------------------------------------------------------------------

BOOL CGameView::OnEraseBkgnd(CDC* pDC)
{
    return TRUE;
}

void CGameView::OnPaint()
{
    m_paintRequests.Painted();
    CPaintDC dc(this);
    PaintTable(&dc);
}

void CGameView::PaintTable(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    // The view clips its children: the system leaves each child's own outline (its window region)
    // out of the paint, so a shaped button's corners show the table.
    if (!m_bCanvasMade) {
        pDC->FillSolidRect(&rc, RGB(0, 0, 0));
        return;
    }
    CCanvas::CDrawLock lock(&m_canvas);
    if (m_canvas.GetViewWidth(TRUE) == rc.Width() && m_canvas.GetViewHeight(TRUE) == rc.Height())
        m_canvas.BlitTo(pDC, 0, 0);
    else
        m_canvas.BlitTo(pDC, 0, 0, rc.Width(), rc.Height());
}

LRESULT CGameView::OnCanvasAccount(WPARAM, LPARAM)
{
    if (!m_bCanvasMade) {
        theLog.WriteLine("[CGameView::OnCanvasAccount] no canvas made");
        return 0;
    }
    CString strAccount = m_canvas.CompositionAccount();
    theLog.WriteLine("[CGameView::OnCanvasAccount] the canvas's last compositions:\n%s", (LPCSTR)strAccount);
    return 1;
}

// ---- Mouse -----------------------------------------------------------------------------------

int CGameView::HandCardAt(POINT pt)
{
    RECT rcHand = HandRect();
    return CGameTable::HitTestCards(pt, m_pTable->Hand(), m_pTable->HandCount(), HandStepNow(), HandCardSize(), rcHand,
                                    m_anLayout[1]);
}

int CGameView::BottomCardAt(POINT pt)
{
    int nCount = std::clamp(BoardStateWord(kBlockBottomCount), 0, kBottomRecords);
    if (nCount == 0)
        return -1;
    RECT rc = BottomRect();
    return CGameTable::HitTestCards(pt, m_pTable->BottomRecords(), nCount, m_anLayout[2], HandCardSize(), rc,
                                    m_anLayout[1]);
}

BOOL CGameView::GetHandCardPoint(int nIndex, POINT* pPoint)
{
    if (pPoint == nullptr || nIndex < 0 || nIndex >= m_pTable->HandCount())
        return FALSE;
    RECT rc = HandRect();
    int nStep = HandStepNow();
    int nWidth = nIndex == m_pTable->HandCount() - 1 ? HandCardSize().cx : nStep;
    int nRaise = m_pTable->Hand()[nIndex].nMark ? 0 : m_anLayout[1];
    pPoint->x = rc.left + nIndex * nStep + nWidth / 2;
    pPoint->y = rc.top + nRaise + HandCardSize().cy / 2;
    return TRUE;
}

BOOL CGameView::GetBottomCardPoint(int nIndex, POINT* pPoint)
{
    int nCount = std::clamp(BoardStateWord(kBlockBottomCount), 0, kBottomRecords);
    if (pPoint == nullptr || nIndex < 0 || nIndex >= nCount)
        return FALSE;
    RECT rc = BottomRect();
    SIZE card = HandCardSize();
    int nWidth = nIndex == nCount - 1 ? card.cx : m_anLayout[2];
    int nRaise = m_pTable->BottomRecords()[nIndex].nMark ? 0 : m_anLayout[1];
    pPoint->x = rc.left + nIndex * m_anLayout[2] + nWidth / 2;
    pPoint->y = rc.top + nRaise + card.cy / 2;
    return TRUE;
}

void CGameView::OnLButtonDown(UINT nFlags, CPoint point)
{
    try {
        if (m_bOnlooker || GetBoardState() == nullptr)
            return;
        int nHand = HandCardAt(point);
        int nBottom = nHand < 0 ? BottomCardAt(point) : -1;
        m_pTable->OnTableClick(nHand, nBottom);
    } catch (...) {
        theLog.WriteLine("[CGameView::OnLButtonDown] exception");
    }
}

void CGameView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    OnLButtonDown(nFlags, point);
}

void CGameView::OnRButtonDown(UINT nFlags, CPoint point)
{
    try {
        if (!m_bOnlooker && GetBoardState() != nullptr)
            m_pTable->OnRightClick();
    } catch (...) {
        theLog.WriteLine("[CGameView::OnRButtonDown] exception");
    }
}

void CGameView::OnRButtonDblClk(UINT nFlags, CPoint point)
{
    OnRButtonDown(nFlags, point);
}

void CGameView::OnMouseMove(UINT nFlags, CPoint point)
{
    try {
        OnTaskPanelHover(point);
    } catch (...) {
        theLog.WriteLine("[CGameView::OnMouseMove] exception");
    }
    CWnd::OnMouseMove(nFlags, point);
}

BOOL CGameView::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.GetSafeHwnd() != nullptr)
        m_tooltip.RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CGameView::OnResumeReceive(WPARAM, LPARAM)
{
    theGameChannel.ResumeReceive();
    return 0;
}

LRESULT CGameView::OnShowChildWindow(WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = reinterpret_cast<HWND>(wParam);
    if (::IsWindow(hWnd)) {
        if (lParam != 0)
            PlaceHiddenButton(hWnd);
        ::ShowWindow(hWnd, lParam != 0 ? SW_SHOW : SW_HIDE);
        ::EnableWindow(hWnd, lParam != 0);
    }
    return 0;
}

// ---- Game-over texts and replay hands ----------------------------------------------------------

void CGameView::FormatGameOverTexts(const BYTE* pRecord, size_t cbRecord)
{
    for (int i = 0; i < kSeatTexts; i++)
        m_pTable->SetSeatText(i, CString());
    if (pRecord == nullptr || cbRecord < static_cast<size_t>(kGameOverRecordSize))
        return;
    auto word = [pRecord](int n) {
        int32_t v;
        memcpy(&v, pRecord + 4 * n, 4);
        return v;
    };
    auto format = [this](int nId, auto... args) {
        CString str;
        str.Format(String(nId), args...);
        return str;
    };
    m_pTable->SetSeatText(1, String(word(30) > 0 ? 6084 : 6085));
    CString str2 = format(6086, word(22), word(28), word(29));
    if (word(33) != 0)
        str2 += String(6087);
    m_pTable->SetSeatText(2, str2);
    m_pTable->SetSeatText(3, word(24) != 0 ? format(6088, word(26), word(23), word(24), word(25))
                                          : format(6089, word(26), word(23)));
    // The index word 39 + 6 stays inside the record: word 39 is a seat (0-3).
    int nIndex = word(39) + 6;
    int32_t nValue = nIndex >= 0 && nIndex < kGameOverRecordSize / 4 ? word(nIndex) : 0;
    // A game won without a stake (the banker's side held on without a rise) says that neither side
    // scored, not that the win was worth 0.
    if (word(31) != 0) {
        CString strWin = String(word(32) != 0 ? 6093 : 6092);
        m_pTable->SetSeatText(4, nValue != 0 ? format(6095, (LPCSTR)strWin, nValue) : format(6096, (LPCSTR)strWin));
    } else {
        CString strWin = String(word(32) != 0 ? 6091 : 6090);
        CString strName = ShortSeatName(m_pTable->SeatName(word(34) & 3));
        m_pTable->SetSeatText(4, nValue != 0 ? format(6094, (LPCSTR)strWin, nValue, word(35) + 2, (LPCSTR)strName)
                                             : format(6097, (LPCSTR)strWin, word(35) + 2, (LPCSTR)strName));
    }
}

void CGameView::SortReplayHand(int nSeat)
{
    ReplayDisplay* pDisplay = m_pTable->m_pReplayDisplay;
    if (pDisplay == nullptr || nSeat < 0 || nSeat > 3)
        return;
    CardRecord* pCards = pDisplay->seatHand[nSeat];
    int nCount = std::clamp<int>(pDisplay->nSeatHand[nSeat], 0, kHandSlot);
    INT_PTR nOrder = m_pTable->OrderArgument();
    for (int i = 0; i < nCount; i++)
        m_pHost->GetBoardBinding().Event(BEV_WEIGHT, 0, nOrder, reinterpret_cast<INT_PTR>(&pCards[i]));
    std::stable_sort(pCards, pCards + nCount, [](const CardRecord& a, const CardRecord& b) { return a.nWeight > b.nWeight; });
}
