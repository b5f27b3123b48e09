// CGameView: commands, timers, the turn clock and the table's animations. See GameView.h.
//
// The turn clock is a cartoon item of the canvas (the scene's StartClock): one frame a second, as
// many frames as the clock's seconds, stopping on its last frame (one repetition); the scene draws it
// beside the block's active seat. The listener (this view) gets the frame changes (the warning sound
// in the last five seconds) and the stop (the time-out), both passed on to the user-interface thread.
#include "QVGameChannel.h"  // WinSock first

#include "GameView.h"

#include <algorithm>

#include "GameBoxes.h"
#include "LogFile.h"
#include "TurnClock.h"
#include "WindowHelpers.h"

namespace {

const int kClockWarning = 5;  // the last seconds that sound the warning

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
    // The commands that open a modal dialog wait for the game message being handled, if any.
    case ID_CMD_SETTINGS:
        if (!RefusedUnderTrusteeship())
            RunLater([this] { OnSettings(); });
        return TRUE;
    case ID_BTN_READHIS:
        RunLater([this] { OnReadHistory(); });
        return TRUE;
    case ID_BTN_OPEN:
        RunLater([this] { OnReplayOpen(); });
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

void CGameView::OnSettings()
{
    CGameTable& table = *m_pTable;
    int nOldWatch = table.m_settings.nPermitWatch;
    // The dialog's choice, not the files: they may not have kept it.
    GameSettings chosen = table.m_settings;
    if (!m_pHost->RunSettingsDialog(chosen))
        return;
    table.m_settings = chosen;
    table.m_bAutoSave = m_pHost->IsAutoSave() != FALSE;
    Repaint();
    if (!m_bOnlooker && !m_bReplay && (table.m_settings.nPermitWatch != 0) != (nOldWatch != 0))
        m_pHost->GetBoardBinding().Event(WatchPermitCall(table.m_settings.nPermitWatch != 0));
}

void CGameView::RunLater(std::function<void()> command)
{
    std::weak_ptr<int> alive = m_spAlive;
    RunAfterGameMessage([this, alive, command = std::move(command)] {
        if (!alive.expired() && m_hWnd != nullptr)
            command();
    });
}

bool CGameView::RefusedUnderTrusteeship()
{
    const BoardPlayerInfo* pOwn = BoardStatePlayer(m_pTable->GetOwnSeat());
    if (m_bReplay || pOwn == nullptr || (pOwn->dwFlags & kBoardPlayerTrustee) == 0)
        return false;
    Notice(String(6081), MB_OK);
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
            OnReplayStep();
            break;
        case TIMER_REPLAY_PAUSE:
            OnReplayTrickStart();
            break;
        case TIMER_TASK:
            OnTaskTick();
            break;
        case TIMER_CANVAS:
            if (m_bCanvasMade)
                m_canvas.ToggleBlink();
            break;
        case TIMER_CATCH_UP:
            // The flight is for the eye: the table does not wait for it while the game goes on.
            if (m_nFlightItem != -1 && IsOvertaken())
                RemoveFlight();
            if (m_nFlightItem == -1)
                KillTimer(TIMER_CATCH_UP);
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
    nSeconds = TurnClockSeconds(ViewProgramFolder(), nSeconds);
    if (m_nClockItem != -1) {
        int nOld = m_nClockItem;
        m_nClockItem = -1;
        m_canvas.RemoveCartoon(nOld);
    }
    m_nClockSeconds = nSeconds;
    m_nClockItem = m_canvas.StartClock(nSeconds, this, CARTOON_EVENT_PLAYING | CARTOON_EVENT_STOPPED);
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
    if (!m_bCanvasMade)
        return;
    if (m_nTableItem != -1)
        m_canvas.RemoveCartoon(m_nTableItem);
    m_nTableItem = m_canvas.StartLanterns();
}

void CGameView::AnimateTrickCollection()
{
    // The trick's point cards fly to the captured rows; receiving waits until they land.
    if (!m_bCanvasMade)
        return;
    RemoveFlight();
    m_nFlightItem = m_canvas.StartTrickCollection(this, CARTOON_EVENT_STOPPED | CARTOON_EVENT_REMOVED);
    if (m_nFlightItem != -1) {
        theGameChannel.SuspendReceive();
        SetTimer(TIMER_CATCH_UP, 50, nullptr);
    }
}

void CGameView::RemoveFlight()
{
    if (m_nFlightItem != -1) {
        int nId = m_nFlightItem;
        m_nFlightItem = -1;
        m_canvas.RemoveCartoon(nId);
        theGameChannel.ResumeReceive();
    }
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
        } else if (nItem == m_nFlightItem && m_nFlightItem != -1 &&
                   (nEvent == CARTOON_EVENT_STOPPED || nEvent == CARTOON_EVENT_REMOVED)) {
            m_nFlightItem = -1;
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
