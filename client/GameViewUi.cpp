// CGameView: what the table's logic asks of its window (CTableUi). See GameView.h.
#include "QVGameChannel.h"  // WinSock first

#include "GameView.h"

#include <algorithm>
#include <climits>

#include "DelayBounds.h"
#include "GameBoxes.h"
#include "LogFile.h"
#include "MessageOutput.h"
#include "SeatSound.h"
#include "SuitDlg.h"
#include "WindowHelpers.h"

int CGameView::ButtonIndex(int nId) const
{
    static const int kIds[kViewButtons] = {
        ID_BTN_TRUSTPLAY, ID_BTN_LAST_ROUND, ID_BTN_BOTTOM_CARD, ID_BTN_READHIS, ID_BTN_START,
        ID_BTN_SAVEGAME, ID_BTN_FINISH_SET_JOKER, ID_BTN_PAY, ID_BTN_PAY_BACK, ID_BTN_SET_BOTTOM_CARD,
        ID_BTN_TAKEOUT, ID_BTN_SPADE, ID_BTN_HEART, ID_BTN_CLUB, ID_BTN_DIAMOND,
        ID_BTN_JOKER, ID_BTN_OPEN, ID_BTN_PLAY, ID_BTN_PAUSE, ID_BTN_LAST, ID_BTN_NEXT};
    for (int i = 0; i < kViewButtons; i++) {
        if (kIds[i] == nId)
            return i;
    }
    return -1;
}

CQVBitmapButton2* CGameView::GetButton(int nId)
{
    int n = ButtonIndex(nId);
    if (n < 0 || m_aButtons[n].GetSafeHwnd() == nullptr)
        return nullptr;
    return &m_aButtons[n];
}

void CGameView::ShowButton(int nId, bool bShow)
{
    CQVBitmapButton2* p = GetButton(nId);
    if (p == nullptr)
        return;
    if ((p->IsWindowVisible() != FALSE) == bShow)
        return;
    // A hidden button leaves its whole rectangle to the table, the corners outside its outline too.
    CRect rcOld;
    p->GetWindowRect(&rcOld);
    ScreenToClient(&rcOld);
    if (bShow)
        PlaceHiddenButton(p->GetSafeHwnd());
    p->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    LayOut();
    m_paintRequests.Invalidate(m_hWnd, &m_rcButtonRow);
    if (!bShow)
        m_paintRequests.Invalidate(m_hWnd, &rcOld);
}

void CGameView::EnableButton(int nId, bool bEnable)
{
    CQVBitmapButton2* p = GetButton(nId);
    if (p != nullptr)
        p->EnableWindow(bEnable);
}

bool CGameView::IsButtonShown(int nId)
{
    CQVBitmapButton2* p = GetButton(nId);
    return p != nullptr && p->IsWindowVisible();
}

bool CGameView::IsButtonEnabled(int nId)
{
    CQVBitmapButton2* p = GetButton(nId);
    return p != nullptr && p->IsWindowEnabled();
}

void CGameView::SetButtonTip(int nId, int nStringId)
{
    CQVBitmapButton2* p = GetButton(nId);
    if (p != nullptr && m_tooltip.GetSafeHwnd() != nullptr)
        m_tooltip.UpdateTipText(String(nStringId), p);
}

void CGameView::MoveStartButton(int nX)
{
    m_nStartX = nX;
    LayOut();
}

int CGameView::ClientWidth()
{
    CRect rc;
    if (m_hWnd == nullptr)
        return 0;
    GetClientRect(&rc);
    return rc.Width();
}

CString CGameView::String(int nId)
{
    char szText[1024] = "";
    HINSTANCE hRes = AfxGetResourceHandle();
    if (LoadStringA(hRes, static_cast<UINT>(nId), szText, sizeof(szText)) <= 0)
        return CString();
    return CString(szText);
}

int CGameView::MessageBox(const CString& strText, UINT nType, int nSeconds)
{
    return AppMessageBox(strText, nType, static_cast<UINT>(std::max(nSeconds, 0)));
}

void CGameView::AskLater(const CString& strText, UINT nType, int nSeconds, std::function<void(int)> onAnswer)
{
    std::weak_ptr<int> alive = m_spAlive;
    RunLater([this, alive, strText, nType, nSeconds, onAnswer = std::move(onAnswer)] {
        int nAnswer = MessageBox(strText, nType, nSeconds);
        if (!alive.expired() && m_hWnd != nullptr && onAnswer)
            onAnswer(nAnswer);
    });
}

void CGameView::Notice(const CString& strText, UINT nType)
{
    ShowNotice(strText, nType);
}

int CGameView::ChooseSuit()
{
    // The board waits for the word: no choice (-1) while a game message is handled.
    int nSuit = -1;
    RunModalNow([this, &nSuit] {
        CSuitDlg dlg(this);
        INT_PTR nResult = dlg.DoModal();
        if (nResult == IDOK)
            nSuit = dlg.GetSuit();
        return (int)nResult;
    });
    return nSuit;
}

void CGameView::Repaint()
{
    if (m_hWnd == nullptr || m_bClosing)
        return;
    if (GetCurrentThreadId() != m_dwUiThreadId) {
        // The deal thread only asks for a paint.
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return;
    }
    LayOut();
    // Rendered once at the next paint, however many changes come before it.
    if (m_bCanvasMade)
        m_canvas.MarkStale(CANVAS_BACKGROUND);
    m_paintRequests.Invalidate(m_hWnd, nullptr);
}

void CGameView::LightRepaint()
{
    if (m_hWnd == nullptr || m_bClosing)
        return;
    if (GetCurrentThreadId() != m_dwUiThreadId) {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return;
    }
    // The room is composed again where the hand moved the right-hand panel's foot.
    if (m_bCanvasMade)
        m_canvas.MarkStale(m_canvas.IsBackdropStale() ? CANVAS_BACKGROUND : CANVAS_FOREGROUND);
    m_paintRequests.Invalidate(m_hWnd, nullptr);
}

void CGameView::Wait(int nMs)
{
    // A pause for the eye: the window keeps painting and its timers run, the player's input to the
    // table waits for the pause's end (at most a pause's bound; the chat pane and the frame answer
    // throughout), and a further game message ends it (the table catches up at once); a chat line, a
    // notice or the stream's end does not.
    PumpWait(nMs, [this] { return IsOvertaken(); }, m_hWnd, kMaxPauseMs);
}

bool CGameView::IsOvertaken()
{
    return !m_bReplay && !m_bClosing && theGameChannel.IsGameMessageWaiting();
}

CGameView* CGameView::s_pPauseView = nullptr;

VOID WINAPI CGameView::TrickPause(DWORD dwMs)
{
    // The board's pause after a closing trick, on the thread that handles the message.
    if (s_pPauseView != nullptr && GetCurrentThreadId() == s_pPauseView->m_dwUiThreadId)
        s_pPauseView->Wait(BoundDelay(static_cast<int>(std::min<DWORD>(dwMs, INT_MAX)), kMaxPauseMs, "trick pause"));
}

void CGameView::UpdateNow()
{
    if (m_hWnd != nullptr)
        UpdateWindow();
}

void CGameView::PlaySeatSound(int nSound, int nSeat)
{
    bool bForeground = IsForeground() || nSound == SND_DEAL || (nSound >= SND_AMBIENT1 && nSound <= SND_AMBIENT3);
    if (!MayPlaySeatSound(nSound, GetBoardState() != nullptr, m_pTable->m_settings.nHaveSound != 0, bForeground,
                          IsConnected(), m_bReplay != FALSE))
        return;
    static CRandom random;
    CString strFile = FindSeatSoundFile(ViewProgramFolder(), nSound, nSeat, random);
    if (!strFile.IsEmpty())
        PlaySoundFile(strFile);
}

void CGameView::StartTimer(int nId, int nMs)
{
    if (m_hWnd != nullptr && SetTimer(nId, nMs, nullptr) != 0 && nId == TIMER_IDLE)
        m_bIdleClock = TRUE;
}

void CGameView::StopTimer(int nId)
{
    if (m_hWnd != nullptr)
        KillTimer(nId);
    if (nId == TIMER_IDLE)
        m_bIdleClock = FALSE;
}

void CGameView::PostCommand(int nId)
{
    if (m_hWnd != nullptr)
        PostMessage(WM_COMMAND, MAKEWPARAM(nId, 0), 0);
}

bool CGameView::SendToServer(const void* pMsg, size_t cbMsg)
{
    if (pMsg == nullptr || cbMsg < 8 || cbMsg > 65536)
        return false;
    return theGameChannel.SendMsg(pMsg, FALSE, 0) != FALSE;
}

bool CGameView::IsConnected()
{
    return !m_bClosing && theGameChannel.IsConnected();
}

bool CGameView::IsForeground()
{
    CWnd* pMain = m_pHost->GetMainWindow();
    HWND hMain = pMain != nullptr ? pMain->GetSafeHwnd() : ::GetAncestor(m_hWnd, GA_ROOT);
    return hMain != nullptr && ::GetForegroundWindow() == hMain;
}

void CGameView::FlashMainWindow()
{
    CWnd* pMain = m_pHost->GetMainWindow();
    HWND hMain = pMain != nullptr ? pMain->GetSafeHwnd() : ::GetAncestor(m_hWnd, GA_ROOT);
    if (hMain != nullptr)
        ::FlashWindow(hMain, TRUE);
}

bool CGameView::PlaceAvatars(int nWidth, int nHeight)
{
    // The large panels are chosen for a large screen; they need a table part as tall as such a
    // screen gives it: in a smaller window (one not maximised) the side seats would stand on the
    // table's edges, and the small panels are taken.
    const int kLargePanelMinHeight = 900;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (nWidth > 104 && rcClient.Height() < kLargePanelMinHeight) {
        nWidth = 104;
        nHeight = 124;
    }
    CGameTable& table = *m_pTable;
    table.m_nAvatarWidth = nWidth;
    table.m_nAvatarHeight = nHeight;
    LayOut();
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        const BoardPlayerInfo* pInfo = BoardStatePlayer(nSeat);
        if (pInfo == nullptr || pInfo->szName[0] == '\0')
            continue;
        char szName[sizeof(pInfo->szName) + 1] = {};
        memcpy(szName, pInfo->szName, sizeof(pInfo->szName));
        CAvatarPanel& panel = m_aAvatars[nSeat];
        if (!m_abAvatarMade[nSeat]) {
            if (!panel.Create(szName, 20027, this, ID_VIEW_AVATAR_FIRST + nSeat, 1, RGB(255, 255, 255))) {
                theLog.WriteLine("[CGameView::PlaceAvatars] the avatar panel of seat %d was not made", nSeat);
                return false;
            }
            m_abAvatarMade[nSeat] = TRUE;
        } else {
            panel.SetAvatar(szName, 20027);
        }
        // The avatar is the account's; its label is the name the seat's plate leads with (the
        // nickname when the player table holds one).
        LPCSTR pszLabel = nullptr;
        GetSeatNames(nSeat, &pszLabel, nullptr);
        panel.SendAvatarStrings(pszLabel, "", "");
        const RECT& rc = m_arcSeat[nSeat];
        panel.MoveAvatar(rc.left, rc.top, 0, nWidth, nHeight);  // size index 0: the size given
        panel.UpdateStatusMark(pInfo->dwFlags);
        panel.ShowWindow(SW_SHOW);
    }
    return true;
}

void CGameView::OnSeatFlags(int nSeat, DWORD dwFlags)
{
    if (nSeat >= 0 && nSeat < 4 && m_abAvatarMade[nSeat])
        m_aAvatars[nSeat].UpdateStatusMark(dwFlags);
}

void CGameView::MoveAvatarsToSeats()
{
    // The panels are child windows: after a new layout they go where their seats now are.
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        if (!m_abAvatarMade[nSeat])
            continue;
        const RECT& rc = m_arcSeat[nSeat];
        m_aAvatars[nSeat].MoveAvatar(rc.left, rc.top, 0, rc.right - rc.left, rc.bottom - rc.top);
    }
}

DWORD WINAPI CGameView::DealCardThread(LPVOID pParam)
{
    CGameView* pView = static_cast<CGameView*>(pParam);
    try {
        return static_cast<DWORD>(pView->m_pTable->DoDealCard());
    } catch (...) {
        theLog.WriteLine("[CGameView::DealCardThread] exception");
        return 0;
    }
}

bool CGameView::StartDealThread()
{
    // A deal still being laid belongs to a game that is over: it ends before the new one starts.
    EndDealThread();
    m_pTable->BeginDeal();
    m_hDealThread = CreateThread(nullptr, 0, DealCardThread, this, 0, &m_dwDealThreadId);
    if (m_hDealThread == nullptr)
        theLog.WriteLine("创建发牌线程失败！错误码:%d", static_cast<int>(GetLastError()));
    return m_hDealThread != nullptr;
}

void CGameView::SetupChat()
{
    m_pHost->SetupChat();
}

void CGameView::SendPlayerNamesToChat()
{
    m_pHost->SendPlayerNamesToChat();
}

void CGameView::SaveGame()
{
    OnSaveGame();
}

void CGameView::CallOnUiThread(const std::function<void()>& fn)
{
    if (GetCurrentThreadId() == m_dwUiThreadId) {
        fn();
        return;
    }
    if (m_hWnd == nullptr || m_bClosing)
        return;
    // The user-interface thread answers sent messages even while it waits for this thread to end.
    ::SendMessageA(m_hWnd, WM_VIEW_CALL, 0, reinterpret_cast<LPARAM>(&fn));
}

LRESULT CGameView::OnViewCall(WPARAM, LPARAM lParam)
{
    const auto* pFn = reinterpret_cast<const std::function<void()>*>(lParam);
    if (pFn == nullptr || m_bClosing)
        return 0;
    try {
        (*pFn)();
    } catch (...) {
        theLog.WriteLine("[CGameView::OnViewCall] exception");
    }
    return 0;
}

void CGameView::OnReplayDealLaid()
{
    EnableButton(ID_BTN_OPEN, true);
    EnableButton(ID_BTN_PAUSE, true);
    m_pTable->Record().nNextSection = kTagShows;
    if (!m_bReplayPaused)
        SetTimer(TIMER_REPLAY_STEP, m_pHost->GetReplayStep(), nullptr);
}

bool CGameView::IsReceiveSuspended()
{
    return !theGameChannel.IsReceiveOn();
}

void CGameView::ResumeReceive()
{
    theGameChannel.ResumeReceive();
}

void CGameView::SendIdleNotice()
{
    theGameChannel.SendIdleNotice();
}

int CGameView::IdleSeconds()
{
    return static_cast<int>(CQVClientSocket::GetIdleSeconds());
}

int CGameView::RunningAnimations()
{
    if (!m_bCanvasMade)
        return 0;
    int nRunning = 0;
    m_canvas.Lock();
    for (int i = 0; i < m_canvas.GetCartoonCount(); i++) {
        CartoonItem* p = m_canvas.CCartoonList::GetCartoon(i);
        if (p != nullptr && p->nState == CARTOON_STATE_PLAYING)
            nRunning++;
    }
    m_canvas.Unlock();
    return nRunning;
}

void CGameView::OnSkinData(const BYTE* pData, size_t cbData)
{
    m_pHost->OnSkinData(pData, cbData);
}

void CGameView::OnAdvertEvent(const BYTE* pMsg)
{
    m_pHost->OnAdvertEvent(pMsg);
}

void CGameView::SetChatAddress(const CString& strAddress)
{
    m_pHost->SetChatAddress(strAddress);
}
