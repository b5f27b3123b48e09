// CGameView: commands, timers, the turn clock and the table's animations. See GameView.h.
//
// The turn clock as a cartoon item of the canvas: one frame a second (interval 1000 ms), as many
// frames as the clock's seconds, stopping on its last frame (one repetition), kind 3 (the scene
// draws it beside the active seat, frame mod 4 of the clock strip). Word 0 holds the clock's seat
// (block byte 1436), word 1 the warning span in seconds, the sort key 41 keeps it above the other
// items. The listener (this view) gets the frame changes (the last-seconds sound) and the stop (the
// time-out), both passed on to the user-interface thread.
#include "GameView.h"

#include <algorithm>

#include "LogFile.h"
#include "TurnClock.h"
#include "WindowHelpers.h"

namespace {

const int kClockSortKey = 41;
const int kClockWarning = 5;  // the last seconds that sound the warning
const int kLanternSortKey = 100;
const int kFlightSortKey = 50;
const int kFlightFrames = 8;

}  // namespace

BOOL CGameView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    int nId = LOWORD(wParam);
    try {
        if (OnViewCommand(nId))
            return TRUE;
    } catch (...) {
        theLog.WriteLine("[CGameView::OnCommand] exception in command %d", nId);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CGameView::OnViewCommand(int nId)
{
    if (nId < ID_BTN_BOTTOM_CARD || nId > ID_CMD_LOOKUP)
        return FALSE;
    CGameTable& table = *m_pTable;
    // The table's gate: no block yet outside replay; under trusteeship only the free commands.
    if (!m_bReplay && GetBoardState() == nullptr)
        return TRUE;
    switch (nId) {
    case ID_BTN_BOTTOM_CARD:
        ShowFor2Seconds(m_bShowBottom);
        return TRUE;
    case ID_BTN_LAST_ROUND:
        if (table.LastRoundCount() > 0)
            ShowFor2Seconds(m_bShowLastRound);
        return TRUE;
    case ID_CMD_SETTINGS: {
        if (RefusedUnderTrusteeship())
            return TRUE;
        int nOldWatch = table.m_settings.nPermitWatch;
        if (!m_pHost->RunSettingsDialog())
            return TRUE;
        m_pHost->LoadSettings(table.m_settings);
        Repaint();
        if (!m_bOnlooker && !m_bReplay && (table.m_settings.nPermitWatch != 0) != (nOldWatch != 0))
            m_pHost->GetBoardBinding().Event(BEV_WATCH, 0, table.m_settings.nPermitWatch != 0, 0);
        return TRUE;
    }
    case ID_BTN_READHIS:
        OnReadHistory();
        return TRUE;
    case ID_BTN_OPEN:
        OnReplayOpen();
        return TRUE;
    case ID_BTN_PLAY:
        OnReplayPlay();
        return TRUE;
    case ID_BTN_PAUSE:
        OnReplayPause();
        return TRUE;
    case ID_BTN_LAST:
        OnReplayLast();
        return TRUE;
    case ID_BTN_NEXT:
        OnReplayNext();
        return TRUE;
    case ID_BTN_SAVEGAME:
        if (!RefusedUnderTrusteeship())
            OnSaveGame();
        return TRUE;
    case ID_CMD_TASK_DRAW:
    case ID_CMD_TASK_RECEIVE:
    case ID_CMD_LOOKUP:
        OnTaskLink(nId);
        return TRUE;
    default:
        return table.OnGameCommand(nId) ? TRUE : FALSE;
    }
}

bool CGameView::RefusedUnderTrusteeship()
{
    const BoardPlayerInfo* pOwn = BoardStatePlayer(m_pTable->GetOwnSeat());
    if (m_bReplay || pOwn == nullptr || (pOwn->dwFlags & kBoardPlayerTrustee) == 0)
        return false;
    MessageBox(String(6081), MB_OK, 5);
    return true;
}

void CGameView::ShowFor2Seconds(BOOL& bFlag)
{
    bFlag = TRUE;
    LightRepaint();
    Wait(2000);
    bFlag = FALSE;
    LightRepaint();
}

void CGameView::OnTimer(UINT_PTR nIDEvent)
{
    try {
        switch (nIDEvent) {
        case TIMER_IDLE:
            m_pTable->OnIdleTick();
            break;
        case TIMER_LATE_REPAINT:
            m_pTable->OnLateRepaintTick();
            break;
        case TIMER_REPLAY_STEP:
        case TIMER_REPLAY_PAUSE:
        case TIMER_TASK:
            // The replay and the task panel run these; nothing of them is open here.
            KillTimer(nIDEvent);
            break;
        case TIMER_CANVAS:
            if (m_bCanvasMade)
                m_canvas.ToggleBlink();
            break;
        default:
            CWnd::OnTimer(nIDEvent);
            break;
        }
    } catch (...) {
        theLog.WriteLine("[CGameView::OnTimer] exception in timer %d", (int)nIDEvent);
    }
}

// ---- Turn clock and animations -----------------------------------------------------------------

void CGameView::StartTurnClock(int nSeconds)
{
    if (!m_bCanvasMade)
        return;
    char szFolder[MAX_PATH] = "";
    GetModuleDir(szFolder);
    size_t n = strlen(szFolder);
    if (n > 0 && szFolder[n - 1] == '\\')
        szFolder[n - 1] = '\0';
    nSeconds = TurnClockSeconds(szFolder, nSeconds);
    if (m_nClockItem != -1) {
        m_canvas.RemoveCartoon(m_nClockItem);
        m_nClockItem = -1;
    }
    if (nSeconds < 1)
        nSeconds = 1;
    CartoonItem item = {};
    item.nData0 = BoardStateWord(kBlockClockSeat, -1);
    item.nData1 = kClockWarning;
    item.nSortKey = kClockSortKey;
    item.nInterval = 1000;
    item.nFrameCount = nSeconds;
    item.nEndMode = CARTOON_END_STOP;
    item.nData6 = SCENE_CARTOON_CLOCK;
    item.dwEventMask = CARTOON_EVENT_PLAYING | CARTOON_EVENT_STOPPED;
    item.pListener = this;
    m_nClockSeconds = nSeconds;
    m_nClockItem = m_canvas.AddCartoon(&item);
    if (m_nClockItem != -1)
        m_canvas.PlayCartoon(m_nClockItem);
}

void CGameView::StopTurnClock()
{
    if (!m_bCanvasMade)
        return;
    if (m_nClockItem != -1) {
        int nId = m_nClockItem;
        m_nClockItem = -1;
        m_canvas.RemoveCartoon(nId);
    }
    if (m_nTableItem != -1) {
        int nId = m_nTableItem;
        m_nTableItem = -1;
        m_canvas.RemoveCartoon(nId);
    }
    m_canvas.RaiseRedraw(CANVAS_FOREGROUND);
}

void CGameView::StartTableAnimation()
{
    // The lanterns: four frames of 500 ms, looping.
    if (!m_bCanvasMade)
        return;
    if (m_nTableItem != -1)
        m_canvas.RemoveCartoon(m_nTableItem);
    CartoonItem item = {};
    item.nData0 = 3;
    item.nData1 = 3;
    item.nSortKey = kLanternSortKey;
    item.nInterval = 500;
    item.nFrameCount = 4;
    item.nEndMode = CARTOON_END_LOOP;
    item.nData6 = SCENE_CARTOON_LANTERN;
    item.dwEventMask = 0;
    item.pListener = this;
    m_nTableItem = m_canvas.AddCartoon(&item);
    if (m_nTableItem != -1)
        m_canvas.PlayCartoon(m_nTableItem);
}

void CGameView::AnimateTrickCollection()
{
    // The trick's cards fly from each seat's played place to the seat that played last (the
    // closing play); receiving waits until they arrive.
    if (!m_bCanvasMade)
        return;
    RemoveFlight();
    int nWinner = BoardStateWord(kBlockLastPlaySeat, -1);
    if (nWinner < 0 || nWinner > 3)
        nWinner = BoardStateWord(kBlockActiveSeat, -1);
    if (nWinner < 0 || nWinner > 3)
        return;
    RECT rcTo = m_arcSeat[nWinner];
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        int nCount = std::clamp(BoardStateWord(kBlockTrickCounts + 4 * nSeat), 0, 24);
        RECT rcFrom = m_arcPlayed[nSeat];
        for (int i = 0; i < nCount; i++) {
            int32_t nCard = BoardStateWord(kBlockTricks + 96 * nSeat + 4 * i, -1);
            if (nCard < 0)
                continue;
            FlyingCard card = {nCard, rcFrom.left + 16 * i, rcFrom.top, rcTo.left, rcTo.top, rcFrom.left + 16 * i,
                               rcFrom.top};
            m_flight.push_back(card);
        }
    }
    if (m_flight.empty())
        return;
    CartoonItem item = {};
    item.nData0 = static_cast<INT_PTR>(m_flight.size());
    item.nSortKey = kFlightSortKey;
    item.nInterval = 40;
    item.nFrameCount = kFlightFrames;
    item.nEndMode = CARTOON_END_STOP;
    item.nData6 = SCENE_CARTOON_FLIGHT;
    item.nData7 = reinterpret_cast<INT_PTR>(m_flight.data());
    item.dwEventMask = CARTOON_EVENT_STOPPED;
    item.pListener = this;
    m_nFlightItem = m_canvas.AddCartoon(&item);
    if (m_nFlightItem == -1) {
        m_flight.clear();
        return;
    }
    theGameChannel.SuspendReceive();
    m_canvas.PlayCartoon(m_nFlightItem);
}

void CGameView::RemoveFlight()
{
    if (m_nFlightItem != -1) {
        int nId = m_nFlightItem;
        m_nFlightItem = -1;
        m_canvas.RemoveCartoon(nId);
        theGameChannel.ResumeReceive();
    }
    m_flight.clear();
}

void CGameView::OnCartoonEvent(int nEvent, const CartoonItem* pItem)
{
    // Under the list's lock, perhaps on the cartoon thread: only post.
    if (pItem == nullptr || m_hWnd == nullptr)
        return;
    ::PostMessageA(m_hWnd, WM_VIEW_LAYER, static_cast<WPARAM>(nEvent), MAKELPARAM(pItem->nId, pItem->nFrame));
}

LRESULT CGameView::OnLayerNotify(WPARAM wParam, LPARAM lParam)
{
    int nEvent = static_cast<int>(wParam);
    int nItem = static_cast<short>(LOWORD(lParam));
    int nFrame = HIWORD(lParam);
    try {
        if (nItem == m_nClockItem && m_nClockItem != -1) {
            if (nEvent == CARTOON_EVENT_PLAYING && nFrame + kClockWarning > m_nClockSeconds && nFrame > 0)
                PlaySeatSound(SND_CLOCK, BoardStateWord(kBlockActiveSeat, -1));
            else if (nEvent == CARTOON_EVENT_STOPPED) {
                m_canvas.RemoveCartoon(m_nClockItem);
                m_nClockItem = -1;
                OnTurnTimeout();
            }
        } else if (nItem == m_nFlightItem && m_nFlightItem != -1 && nEvent == CARTOON_EVENT_STOPPED) {
            RemoveFlight();
            LightRepaint();
            PostMessage(WM_VIEW_RESUME_RECEIVE);
        }
    } catch (...) {
        theLog.WriteLine("[CGameView::OnLayerNotify] exception");
    }
    return 0;
}

void CGameView::OnTurnTimeout()
{
    m_pTable->OnTurnTimeout();
}
