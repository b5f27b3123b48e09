/*
 * Runs the game's main frame: it creates the table and chat views, fits them into areas of the
 * frame's layout, carries out element commands and decides when the window may close. OnCreate
 * makes both views without a size, OnCreateNameWnd remembers the areas by name, and
 * AttachViewsToAreas brings the two together, after which OnSize keeps them aligned. A close of a
 * running game goes from OnClose through a posted WM_FRAME_CLOSE_STEP to OnCloseStep, which
 * repeats itself until the chat control agrees. DestroyViews serves failed creation, OnDestroy and
 * the destructor alike.
 */
#include <afxsock.h>

#include "MainFrame.h"

#include <cstring>

#include "ChatView.h"
#include "GameBoxes.h"
#include "GameView.h"
#include "GridElement.h"
#include "LangStrings.h"
#include "LogFile.h"
#include "MessageOutput.h"
#include "PictureElement.h"
#include "ProfileSection.h"
#include "QVChatEx.h"
#include "QVGameChannel.h"
#include "QuonApp.h"
#include "RoundFramePanel.h"
#include "TableIds.h"

namespace {

const char kHistoryLoaded[] = "文件加载成功，请点击“播放”按钮！";
const UINT IDS_WEB_PAGE = 43;

// Values other programs read from the profile.
struct KeyValue
{
    LPCSTR pszName;
    int nValue;
};
const KeyValue kKeyValues[] = {
    {"KeyValue1", 0x12F000},
    {"KeyValue2", 0x2F000},
    {"KeyValue3", 0x2F001},
};

// The frame's command table: element command id, the frame's operation.
struct FrameCommand
{
    int nId;
    int nReserved;
    void (CMainFrame::*pfnHandler)();
    int nReserved2;
};
// The row with id 0 ends the table for OnElementCommand, so 0 can't be a command and new rows go
// before it.
const FrameCommand kFrameCommands[] = {
    {1, 0, &CMainFrame::OnCommandClose, 0},
    {2, 0, &CMainFrame::OnCommandMaximize, 0},
    {3, 0, &CMainFrame::OnCommandMinimize, 0},
    {4, 0, &CMainFrame::OnCommandWebPage, 0},
    {5, 0, &CMainFrame::OnCommandSettings, 0},
    {6, 0, &CMainFrame::OnCommandNone, 0},
    {7, 0, &CMainFrame::OnCommandNone, 0},
    {0, 0, nullptr, 0},
};

}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CQVGameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CQVGameWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_ACTIVATEAPP()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_GETMINMAXINFO()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_COPYDATA()
    ON_MESSAGE(WM_FRAME_CLOSE_STEP, OnCloseStep)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
    : m_pGameElement(nullptr), m_pChatElement(nullptr), m_pView(nullptr), m_pChatView(nullptr), m_nLastWidth(0),
      m_nLastHeight(0), m_dwMsgCode(0x2F004), m_bFlag(TRUE)
{
}

CMainFrame::~CMainFrame()
{
    DestroyViews();
}

// ---- Creation and layout

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CQVGameWnd::PreCreateWindow(cs))
        return FALSE;
    // Created with its title, the frame draws its caption into the frame image once.
    m_strCreateTitle = theApp.BuildTitle();
    // lpszName only points to the text, so the title lives in a member that is still there when
    // the window is created from it.
    cs.lpszName = m_strCreateTitle;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CQVGameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    AppendAboutMenu(ID_FRAME_ABOUT);

    // The views start with empty rectangles; AttachViewsToAreas and OnSize give them their places.
    // Returning -1 from here cancels the frame's creation, so a failure first removes what was
    // made.
    m_pView = new CGameView;
    if (!m_pView->Create(this, CRect(0, 0, 0, 0), ID_FRAME_GAME_VIEW)) {
        theLog.WriteLine("[CMainFrame::OnCreate] create table view failed");
        DestroyViews();
        return -1;
    }
    m_pChatView = new CChatView;
    if (!m_pChatView->Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                             ID_FRAME_CHAT_VIEW)) {
        theLog.WriteLine("[CMainFrame::OnCreate] create chat view failed");
        DestroyViews();
        return -1;
    }

    CWinApp* pApp = AfxGetApp();
    BOOL bDiffers = FALSE;
    {
        CProfileSection section(pApp, "");
        for (const KeyValue& kv : kKeyValues)
            bDiffers |= (int)section.GetInt(kv.pszName, 0) != kv.nValue;
    }
    // If one value differs all are written; a start that finds them right writes nothing.
    if (bDiffers) {
        for (const KeyValue& kv : kKeyValues)
            pApp->WriteProfileInt("", kv.pszName, kv.nValue);
    }
    ::SetPropA(m_hWnd, kAppIdProperty, (HANDLE)(UINT_PTR)theApp.m_atomInstance);
    return 0;
}

void CMainFrame::DestroyViews()
{
    if (m_pView != nullptr) {
        // The window goes before its object, so the view still handles its own destroy messages.
        // The pointer is cleared because this can run more than once.
        if (m_pView->GetSafeHwnd() != nullptr)
            m_pView->DestroyWindow();
        delete m_pView;
        m_pView = nullptr;
    }
    if (m_pChatView != nullptr) {
        if (m_pChatView->GetSafeHwnd() != nullptr)
            m_pChatView->DestroyWindow();
        delete m_pChatView;
        m_pChatView = nullptr;
    }
}

void CMainFrame::AttachViewsToAreas()
{
    auto Attach = [](CDrawElement* pElement, CWnd* pWnd) {
        // The cast gives null for a missing area as well as for an element of another kind; the
        // view then stays unattached.
        CPictureElement* pPicture = dynamic_cast<CPictureElement*>(pElement);
        if (pPicture == nullptr || pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
            return;
        pPicture->AddChild(pWnd, 0, pPicture->GetRect());
        pWnd->MoveWindow(pPicture->GetRect());
        pWnd->ShowWindow(SW_SHOW);
    };
    Attach(m_pGameElement, m_pView);
    Attach(m_pChatElement, m_pChatView);
}

// The views sit in their areas of the frame's layout (AttachViewsToAreas, OnSize), not over the
// whole client area as a frame's first pane would: that placement laid the table view out and drew
// it once more at every size change, at a size it never kept. The frame has no control bars: this
// places none, and a bar added to it must be placed here.
void CMainFrame::RecalcLayout(BOOL)
{
}

void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    m_nLastWidth = cx;
    m_nLastHeight = cy;
    // The base class runs first, so that the areas are read after it has handled the new size.
    // WM_SIZE can arrive before areas and views exist, hence the checks below.
    CQVGameWnd::OnSize(nType, cx, cy);
    if (m_pGameElement != nullptr && m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr)
        m_pView->MoveWindow(m_pGameElement->GetRect());
    if (m_pChatElement != nullptr && m_pChatView != nullptr && m_pChatView->GetSafeHwnd() != nullptr)
        m_pChatView->MoveWindow(m_pChatElement->GetRect());
}

CString* CMainFrame::GetGameInfoPath(CString* pOut)
{
    if (theApp.m_strSkinFolder.IsEmpty())
        return CQVGameWnd::GetGameInfoPath(pOut);
    // With skin folder skins\blue and game name Quon this gives skins\blue\Quon_bk.bgd.
    pOut->Format("%s\\%s_bk.bgd", (LPCSTR)theApp.m_strSkinFolder, (LPCSTR)theApp.m_strGameName);
    return pOut;
}

CDrawElement* CMainFrame::CreatePictureElement(LPCSTR pszName)
{
    if (pszName != nullptr && lstrcmpiA(pszName, "area_adv") == 0)
        return new CRoundFramePanel;
    return CQVGameWnd::CreatePictureElement(pszName);
}

BOOL CMainFrame::OnCreateNameWnd(CDrawElement* pElement, CIniFile* pIni, LPCSTR pszSection, LPCSTR pszName)
{
    if (!CQVGameWnd::OnCreateNameWnd(pElement, pIni, pszSection, pszName))
        return FALSE;
    // The elements are kept for AttachViewsToAreas and OnSize; a layout without one of these areas
    // leaves its pointer null and its view unplaced.
    if (pszName != nullptr && lstrcmpiA(pszName, "area_game") == 0) {
        m_pGameElement = pElement;
    } else if (pszName != nullptr && lstrcmpiA(pszName, "area_chat") == 0) {
        m_pChatElement = pElement;
    } else if (pszName != nullptr && lstrcmpiA(pszName, "area_adv") == 0) {
        // The rounded panel frames the advert pane when the ini asks for one.
        CPictureElement* pPicture = dynamic_cast<CPictureElement*>(pElement);
        if (pPicture != nullptr && GetAdvertWnd().GetSafeHwnd() != nullptr)
            pPicture->AddChild(&GetAdvertWnd(), CPictureElement::ANCHOR_FILL, CRect(0, 0, 0, 0));
    }
    return TRUE;
}

BOOL CMainFrame::OnCreateSpliteGrid(CGridElement* pGrid, LPCSTR pszName)
{
    // The limit includes 800: at that width the kept size becomes 120 when the first part is the
    // kept one and 160 otherwise, while at 801 the grid is left as it is.
    if (pGrid == nullptr || pszName == nullptr || GetFullScreenWidth() > 800)
        return TRUE;
    if (lstrcmpiA(pszName, "area") == 0 || lstrcmpiA(pszName, "area_advchat") == 0)
        pGrid->SetKeepSize(pGrid->GetKeepFirst() ? 120 : 160);
    return TRUE;
}

// ---- Commands

void CMainFrame::OnElementCommand(int nId)
{
    // The search goes on after a match, so two rows with one id would both run; an unknown id does
    // nothing.
    for (const FrameCommand* p = kFrameCommands; p->nId != 0; p++) {
        if (p->nId == nId && p->pfnHandler != nullptr)
            (this->*p->pfnHandler)();
    }
}

void CMainFrame::OnCommandClose()
{
    PostClose();
}

void CMainFrame::OnCommandMaximize()
{
    MaximizeRestore();
}

void CMainFrame::OnCommandMinimize()
{
    Minimize();
}

void CMainFrame::OnCommandWebPage()
{
    CString strAddress = GetLangURL("Quon");
    if (strAddress.IsEmpty())
        strAddress.LoadString(IDS_WEB_PAGE);
    if (strAddress.IsEmpty()) {
        theLog.WriteLine("[CMainFrame::OnCommandWebPage] no address of the game's web page");
        return;
    }
    CString strText;
    strText.Format("游戏主页：%s", (LPCSTR)strAddress);
    // Written to the chat before the browser is tried, so the player has the address whatever
    // happens next.
    WriteAppChatText(CQVChatEx::KIND_SYSTEM, strText);
    if (OpenAddress(strAddress))
        return;
    theLog.WriteLine("[CMainFrame::OnCommandWebPage] %s could not be opened", (LPCSTR)strAddress);
    strText.Format("无法打开游戏主页，请在浏览器中访问：\n%s", (LPCSTR)strAddress);
    ShowNotice(strText, MB_ICONINFORMATION);
}

BOOL CMainFrame::OpenAddress(LPCSTR pszAddress)
{
    // Follows ShellExecute's convention: values above 32 mean success, the others are error codes,
    // such as 2 for a file not found.
    return reinterpret_cast<INT_PTR>(ShellOpen(pszAddress)) > 32;
}

void CMainFrame::OnCommandSettings()
{
    if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr)
        m_pView->PostMessage(WM_COMMAND, ID_CMD_SETTINGS);
}

// ---- Focus and the window's size

void CMainFrame::FocusView()
{
    // Chat comes first so that typing lands there; the table gets the focus only without a chat
    // window.
    CQVChatEx* pChat = m_pChatView != nullptr ? &m_pChatView->GetChatControl() : nullptr;
    if (pChat != nullptr && pChat->GetSafeHwnd() != nullptr)
        pChat->SetFocus();
    else if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr)
        m_pView->SetFocus();
}

void CMainFrame::OnSetFocus(CWnd* pOldWnd)
{
    CQVGameWnd::OnSetFocus(pOldWnd);
    FocusView();
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CQVGameWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE)
        FocusView();
}

void CMainFrame::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CQVGameWnd::OnActivateApp(bActive, dwThreadID);
    if (bActive)
        FocusView();
}

void CMainFrame::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    if (CoversWorkArea(rcWindow, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), GetTaskbarRect()))
        return;  // a window that fills the work area is not dragged
    CQVGameWnd::OnNcLButtonDown(nHitTest, point);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CSize size = ComputeMinTrackSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                                     GetTaskbarRect().Height());
    lpMMI->ptMinTrackSize.x = size.cx;
    lpMMI->ptMinTrackSize.y = size.cy;
    CQVGameWnd::OnGetMinMaxInfo(lpMMI);
}

// ---- Closing

void CMainFrame::OnClose()
{
    // A replay, or the history viewer that has no file open yet, closes at once: nothing binds it.
    if (theApp.m_bHistoryLaunch || (m_pView != nullptr && m_pView->IsInReplay())) {
        CQVGameWnd::OnClose();
        return;
    }
    if (!theApp.m_bInChannel)
        return;
    // When the server is closing no question is asked: the client leaves and goes straight to the
    // close step.
    if (theGameChannel.IsServerClosing()) {
        theGameChannel.LeaveServer();
        PostMessage(WM_FRAME_CLOSE_STEP);
        return;
    }
    if (theGameChannel.IsConnected() && !s_bClosingGame) {
        // The close question and the exit dialog are modal: they wait for the game message being
        // handled, if any; a second close meanwhile asks nothing more.
        if (m_bCloseAsked)
            return;
        m_bCloseAsked = TRUE;
        // The handle is kept by value because the frame may be gone when the function runs. The
        // check comes before any member is touched: the window must exist and still belong to this
        // object, since handles can be reused.
        HWND hWnd = m_hWnd;
        RunAfterGameMessage([this, hWnd] {
            if (!::IsWindow(hWnd) || CWnd::FromHandlePermanent(hWnd) != this)
                return;
            m_bCloseAsked = FALSE;
            if (!theGameChannel.IsConnected() || s_bClosingGame) {
                // The game ended meanwhile: the close takes its way from the start.
                PostMessage(WM_CLOSE);
                return;
            }
            if (theApp.CanCloseGame() == 1) {
                theGameChannel.LeaveServer();
                PostMessage(WM_FRAME_CLOSE_STEP);
            }
        });
        return;
    }
    // Reached with no connection, or with the game already closing, so there is nothing to ask.
    PostMessage(WM_FRAME_CLOSE_STEP);
}

LRESULT CMainFrame::OnCloseStep(WPARAM, LPARAM)
{
    CQVChatEx* pChat = m_pChatView != nullptr ? &m_pChatView->GetChatControl() : nullptr;
    // Posting the step again, rather than looping, lets other messages run between tries, so the
    // chat control can get ready. Without a chat window the frame closes at once.
    if (pChat == nullptr || pChat->GetSafeHwnd() == nullptr || pChat->CanClose())
        CQVGameWnd::OnClose();
    else
        PostMessage(WM_FRAME_CLOSE_STEP);
    return 0;
}

BOOL CMainFrame::HasOwnIdleClock()
{
    return m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr && m_pView->RunsIdleClock();
}

void CMainFrame::OnDestroy()
{
    ::RemovePropA(m_hWnd, kAppIdProperty);
    DestroyViews();
    CQVGameWnd::OnDestroy();
}

// ---- A history file from a second viewer

BOOL CMainFrame::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
{
    if (pCopyDataStruct == nullptr || pCopyDataStruct->dwData != COPYDATA_HISTORY_PATH)
        return CQVGameWnd::OnCopyData(pWnd, pCopyDataStruct);
    if (pCopyDataStruct->lpData == nullptr || pCopyDataStruct->cbData == 0) {
        theLog.WriteLine("[CMainFrame::OnCopyData] empty history path");
        return FALSE;
    }
    // The extra zero byte ends the string even when the sender's data has no terminator or fills
    // the limit; a longer path is cut at kHistoryPathSize bytes.
    char szPath[kHistoryPathSize + 1] = {};
    DWORD cb = pCopyDataStruct->cbData < (DWORD)kHistoryPathSize ? pCopyDataStruct->cbData : (DWORD)kHistoryPathSize;
    memcpy(szPath, pCopyDataStruct->lpData, cb);
    // The return value goes back to the sender, so TRUE is given only once the file is loaded.
    if (m_pView == nullptr || !m_pView->LoadHistoryFile(szPath))
        return FALSE;
    ShowNotice(kHistoryLoaded, MB_ICONINFORMATION);
    return TRUE;
}

int CMainFrame::OnOtherChatText(int nSeat, LPCSTR pszText)
{
    int nResult = CQVGameWnd::OnOtherChatText(nSeat, pszText);
    // Sent and not posted: the view gets the bare pointer, which need not outlive this call. A
    // result of 0 from the base class keeps the text from the view.
    if (nResult != 0 && m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr)
        m_pView->SendMessage(WM_VIEW_CHAT_TEXT, 0, (LPARAM)pszText);
    return nResult;
}
