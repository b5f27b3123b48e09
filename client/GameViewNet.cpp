// CGameView: the network binding, the server's messages and the board's callbacks. See GameView.h.
#include "QVGameChannel.h"  // WinSock first

#include "GameView.h"

#include <cstring>

#include "GameBoxes.h"
#include "GameFrame.h"
#include "LogFile.h"
#include "TableMember.h"

BOOL CGameView::BindNetwork()
{
    BoardPlayerInfo own = MakeOwnPlayerInfo(m_pHost->GetOwnSeat(), m_bOnlooker != FALSE, m_pHost->GetAccountName());
    if (m_pHost->GetBoardBinding().Event(BEV_OWN_PLAYER, 0, 0, reinterpret_cast<INT_PTR>(&own)) != 1) {
        theLog.WriteLine("[CGameView::BindNetwork] the board refused the own player");
        return FALSE;
    }
    theGameChannel.SetCallback(OnNetNotify, this);
    theGameChannel.m_pfnServerCloseHook = NetHook1;
    theGameChannel.m_pfnNoticeHook = NetHook2;
    theGameChannel.m_pfnAlertHook = NetHook3;
    m_bNetBound = TRUE;
    return TRUE;
}

void CGameView::OnNetNotify(void* pContext, INT_PTR nArgument, DWORD dwKind)
{
    CGameView* pView = static_cast<CGameView*>(pContext);
    if (pView == nullptr || pView->m_bClosing)
        return;
    // What the player asks for meanwhile (a question, a dialog) waits for this handling's end.
    CGameMessageScope scope;
    try {
        if (dwKind == CHANNEL_CLOSED) {
            pView->OnConnectionLost();
            return;
        }
        const CGameFrame* pFrame = reinterpret_cast<const CGameFrame*>(nArgument);
        if (pFrame == nullptr || pFrame->IsEmpty())
            return;
        // The trusteeship notices go to the game handler whatever their id; any other kind is the id.
        bool bDirect = dwKind == CHANNEL_TRUSTEE_CHANGE || dwKind == CHANNEL_TRUSTEE_QUIT;
        pView->OnServerFrame(dwKind, pFrame->GetData(), pFrame->GetSize(), bDirect);
    } catch (...) {
        theLog.WriteLine("[CGameView::OnNetNotify] exception while handling message 0x%X", (unsigned)dwKind);
    }
}

int CGameView::NetHook1(void* pContext, INT_PTR nData)
{
    return 0;
}

int CGameView::NetHook2(void* pContext, INT_PTR nData)
{
    CGameView* pView = static_cast<CGameView*>(pContext);
    const CGameFrame* pFrame = reinterpret_cast<const CGameFrame*>(nData);
    if (pView == nullptr || pFrame == nullptr || pFrame->IsEmpty())
        return 0;
    CGameMessageScope scope;
    try {
        pView->OnServerFrame(pFrame->GetId(), pFrame->GetData(), pFrame->GetSize(), true);
    } catch (...) {
        theLog.WriteLine("[CGameView::NetHook2] exception");
    }
    return 1;
}

int CGameView::NetHook3(void* pContext, INT_PTR nData)
{
    return NetHook2(pContext, nData);
}

void CGameView::OnConnectionLost()
{
    StopTimer(TIMER_IDLE);
    m_pTable->m_bFreeLeave = true;
    m_pHost->SetFreeLeave(TRUE);
    CWnd* pMain = m_pHost->GetMainWindow();
    if (pMain != nullptr && pMain->GetSafeHwnd() != nullptr)
        pMain->PostMessage(WM_CLOSE);
}

void CGameView::OnServerFrame(DWORD dwId, const BYTE* pMsg, size_t cbMsg, bool bDirect)
{
    // The table reads each message by the length in its header: that length must be what arrived.
    if (pMsg == nullptr || cbMsg < 8)
        return;
    DWORD adw[2];
    memcpy(adw, pMsg, sizeof(adw));
    size_t nHeader = (adw[0] & 0x80000000u) != 0 ? 12 : 8;
    if (cbMsg < nHeader || adw[1] != cbMsg - nHeader) {
        theLog.WriteLine("[CGameView::OnServerFrame] message 0x%X of %u bytes names a body of %u bytes", (unsigned)adw[0],
                         (unsigned)cbMsg, (unsigned)adw[1]);
        return;
    }
    if (bDirect)
        m_pTable->OnGameMessage(pMsg);
    else if (dwId == MSG_TABLE_MEMBER)
        OnTableMember(pMsg, cbMsg);
    else
        m_pTable->DispatchMessage(dwId, pMsg);
}

void CGameView::OnTableMember(const BYTE* pMsg, size_t cbMsg)
{
    ChannelPlayerRecord record;
    if (m_bReplay || !ParseTableMember(pMsg, cbMsg, record))
        return;
    m_pHost->OnTableMember(record);
    RefreshSeatNames();
    // The avatar's label, the member list and every text from now on name the player alike.
    int nSeat = (int)record.dwSeat;
    if (m_abAvatarMade[nSeat])
        m_aAvatars[nSeat].SendAvatarStrings(m_astrNames[nSeat][0], "", "");
    m_pHost->SendPlayerNamesToChat();
    Repaint();
}

int CGameView::OnBoardCallback(const BoardNotice& notice)
{
    int nResult = 0;
    try {
        // A board imported names the table's players as they sit now.
        if (notice.dwCode == BCN_IMPORTED)
            RefreshSeatNames();
        KeepPanelGame(notice.dwCode);
        nResult = m_pTable->OnBoardCallback(notice);
        if (notice.dwCode == BCN_GAME_OVER) {
            const std::vector<BYTE>& record = m_pTable->GameOverRecord();
            FormatGameOverTexts(record.data(), record.size());
            Repaint();
        }
    } catch (...) {
        theLog.WriteLine("[CGameView::OnBoardCallback] exception in callback %u", (unsigned)notice.dwCode);
    }
    return nResult;
}
