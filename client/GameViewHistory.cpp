// CGameView: saving the played game, and the history commands. See GameView.h.
//
// The replay of a history file in the history viewer (buttons 7018-7022, timers 4 and 5) steps the
// file and feeds the rebuilt messages to the board.
#include "QVGameChannel.h"  // WinSock first

#include "GameView.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "DailyTasks.h"
#include "HistoryFile.h"
#include "HistoryFileDialog.h"
#include "LogFile.h"
#include "MessageOutput.h"

namespace {

const char kHistoryUnreadable[] = "文件无法读取或不是有效的复盘文件，无法加载！";
const char kViewerNotStarted[] = "无法打开复盘程序，存盘文件没有打开。";
const char kHistoryDamaged[] = "复盘文件已损坏，无法继续播放！";
const char kHistoryNotSaved[] = "本局游戏保存失败，请检查保存文件夹是否可以写入！";

}  // namespace

void CGameView::OnSaveGame()
{
    // The game that ended: the next one may have been dealt since.
    CGameTable& table = *m_pTable;
    const HistoryRecord* pRecord = table.EndedRecord();
    const BYTE* pBlock = table.EndedBlock();
    if (pRecord == nullptr || pRecord->nDeals < 1 || pBlock == nullptr) {
        table.SetEndedGameSaved();
        if (!table.m_bAutoSave) {
            Notice("复盘信息不正确，无法保存复盘！", MB_OK);
            EnableButton(ID_BTN_SAVEGAME, false);
        }
        return;
    }
    // One file for each game that ended, however often a save is asked for.
    if (!table.IsEndedGameUnsaved()) {
        theLog.WriteLine("[CGameView::OnSaveGame] the ended game is saved already");
        EnableButton(ID_BTN_SAVEGAME, false);
        return;
    }
    BOOL bSaved = FALSE;
    CString strFolder = m_pHost->GetSavePath();
    if (strFolder.IsEmpty()) {
        // No documents folder: never fall back to the root of the current drive.
        theLog.WriteLine("[CGameView::OnSaveGame] no save folder, the game is not saved");
    } else {
        if (GetFileAttributesA(strFolder) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryA(strFolder, nullptr))
            theLog.WriteLine("[CGameView::OnSaveGame] the save folder %s cannot be made", (LPCSTR)strFolder);
        SYSTEMTIME st;
        GetLocalTime(&st);
        char aszNames[4][20] = {};
        const char* apszNames[4] = {};
        for (int nSeat = 0; nSeat < 4; nSeat++) {
            memcpy(aszNames[nSeat], pBlock + BlockPlayerOffset(nSeat) + offsetof(BoardPlayerInfo, szName),
                   sizeof(aszNames[nSeat]) - 1);
            apszNames[nSeat] = aszNames[nSeat];
        }
        char szPath[MAX_PATH] = {};
        if (!BuildHistoryFileName(strFolder, st, apszNames, table.GetOwnSeat(), szPath)) {
            Notice("文件路径或文件名过长！", MB_OK);
            return;
        }
        bSaved = SaveHistoryTo(szPath, *pRecord, pBlock);
    }
    if (!bSaved) {
        // The player may try again (an automatic save too): the game is still recorded.
        EnableButton(ID_BTN_SAVEGAME, true);
        Notice(kHistoryNotSaved, MB_OK);
        return;
    }
    table.SetEndedGameSaved();
    EnableButton(ID_BTN_SAVEGAME, false);
    // Saved once the next game has begun: nothing is left for the button.
    if (BoardStateWord(kBlockSchedule) != STAGE_GAME_OVER)
        ShowButton(ID_BTN_SAVEGAME, false);
    if (!table.m_bAutoSave)
        Notice("您的本局游戏保存成功！", MB_OK | MB_ICONINFORMATION);
}

BOOL CGameView::SaveHistoryTo(LPCSTR pszPath, const HistoryRecord& record, const BYTE* pBlock)
{
    CHistoryFile file;
    if (!file.Open(pszPath, TRUE)) {
        theLog.WriteLine("[CGameView::SaveHistoryTo] %s cannot be created", pszPath);
        return FALSE;
    }
    BOOL bSaved = file.Save(record, pBlock, m_pTable->GetOwnSeat());
    file.Close();
    if (!bSaved) {
        theLog.WriteLine("[CGameView::SaveHistoryTo] writing %s failed", pszPath);
        DeleteFileA(pszPath);
    }
    return bSaved;
}

// ---- Opening history files -------------------------------------------------------------------

void CGameView::OnReadHistory()
{
    // In a game: the chosen file opens in the history viewer (a second instance by the file type).
    CString strPath = ChooseHistoryFile(m_hWnd, m_pHost->GetSavePath());
    if (strPath.IsEmpty() || !OpenInViewer(strPath))
        return;
}

BOOL CGameView::OpenInViewer(LPCSTR pszPath)
{
    if (reinterpret_cast<INT_PTR>(ShellOpen(pszPath)) > 32)
        return TRUE;
    theLog.WriteLine("[CGameView::OpenInViewer] %s could not be opened", pszPath);
    Notice(kViewerNotStarted, MB_OK);
    return FALSE;
}

void CGameView::OnReplayOpen()
{
    CString strPath = ChooseHistoryFile(m_hWnd, m_pHost->GetSavePath());
    if (strPath.IsEmpty() || !LoadHistoryFile(strPath))
        return;
    Notice("文件加载成功，请点击“播放”按钮！", MB_OK | MB_ICONINFORMATION);
}

BOOL CGameView::LoadHistoryFile(LPCSTR pszPath)
{
    // Opened apart first: a file that cannot be read leaves the replay of the open one as it is.
    // A file that is no game of this program says so at once, not later by a dead Play button.
    auto pFile = std::make_unique<CHistoryFile>();
    if (pszPath == nullptr || !pFile->Open(pszPath, FALSE) || !pFile->CheckHeader()) {
        theLog.WriteLine("[CGameView::LoadHistoryFile] %s cannot be opened as a history file",
                         pszPath != nullptr ? pszPath : "");
        Notice(kHistoryUnreadable, MB_OK);
        return FALSE;
    }
    if (m_bInReplayStep) {
        theLog.WriteLine("[CGameView::LoadHistoryFile] %s comes during a replay step", pszPath);
        return FALSE;
    }
    m_pHistory = std::move(pFile);
    ResetReplay();
    // The member list's columns are captioned from the start; its rows come with the replayed game.
    SetupChat();
    EnableButton(ID_BTN_LAST, false);
    EnableButton(ID_BTN_NEXT, false);
    m_bReplayPaused = FALSE;
    return TRUE;
}

// ---- The replay driver ---------------------------------------------------------------------------

void CGameView::ResetReplay()
{
    // A replayed deal still being laid belongs to the replay that ends here.
    EndDealThread();
    KillTimer(TIMER_REPLAY_STEP);
    CancelDelayedStep();
    m_pHost->GetBoardBinding().Event(BEV_RESET, 0, 0, 0);
    // The recorded game's block goes with it: its names, banker and level are not shown any more
    // until the next replay's header brings its own.
    SetBoardState(nullptr);
    ShowPlayInsteadOfPause();
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        if (m_abAvatarMade[nSeat])
            m_aAvatars[nSeat].ShowWindow(SW_HIDE);
    }
    m_replayDisplay = {};
    m_replayDisplay.ClearTricks();
    m_replayDisplay.nActiveSeat = -1;
    m_replayDisplay.nShowSeat = -1;
    m_pTable->ClearHand();
    m_pTable->Record().Clear();
    m_pTable->m_bReplayEnded = false;
    Repaint();
}

void CGameView::OnReplayPlay()
{
    if (!m_pHistory->IsOpen())
        return;
    CancelDelayedStep();
    HistoryRecord& record = m_pTable->Record();
    if (m_pTable->m_bReplayEnded) {
        EnableButton(ID_BTN_LAST, false);
        ResetReplay();
        m_pHistory->Rewind();
        m_bReplayPaused = FALSE;
    }
    int nStep = m_pHost->GetReplayStep();
    if (m_bReplayPaused) {
        EnableButton(ID_BTN_LAST, true);
        ShowButton(ID_BTN_PAUSE, true);
        EnableButton(ID_BTN_PAUSE, true);
    } else {
        BOOL bMore = FALSE;
        if (!m_pHistory->Play(this, &record, kTagHeader, &bMore)) {
            theLog.WriteLine("[CGameView::OnReplayPlay] %s is not a game that can be replayed",
                             m_pHistory->GetFileName());
            StopDamagedReplay();
            return;
        }
        record.nNextSection = kTagDeals;
        EnableButton(ID_BTN_OPEN, false);
        ShowButton(ID_BTN_PAUSE, true);
        EnableButton(ID_BTN_PAUSE, false);
    }
    SetTimer(TIMER_REPLAY_STEP, nStep, nullptr);
    ShowButton(ID_BTN_PLAY, false);
    EnableButton(ID_BTN_PLAY, false);
    m_bReplayPaused = FALSE;
}

void CGameView::OnReplayStep()
{
    // A step feeds the board, whose notices may wait and pump: a tick that comes meanwhile is dropped.
    if (m_bInReplayStep || !m_bDelayedStepDone)
        return;
    HistoryRecord& record = m_pTable->Record();
    m_pHistory->MarkForward();
    const bool bPlay = record.nNextSection == kTagPlays;
    BOOL bMore = TRUE;
    if (!PlayReplayStep(&bMore))
        return;
    if (!bMore) {
        KillTimer(TIMER_REPLAY_STEP);
    } else if (bPlay && record.nNextSection == kTagRoundEnd) {
        // No play left: the last trick stays on show a moment before the round end (timer 5).
        KillTimer(TIMER_REPLAY_STEP);
        DelayStep();
    }
    RedrawReplay();
}

BOOL CGameView::PlayReplayStep(BOOL* pbMore)
{
    HistoryRecord& record = m_pTable->Record();
    int nSection = record.nNextSection;
    m_bInReplayStep = TRUE;
    BOOL bRead = m_pHistory->Play(this, &record, nSection, pbMore);
    m_bInReplayStep = FALSE;
    if (!bRead) {
        theLog.WriteLine("[CGameView::PlayReplayStep] the replay stops at section %d", nSection);
        StopDamagedReplay();
    }
    return bRead;
}

void CGameView::StopDamagedReplay()
{
    // The file breaks off or is damaged: the replay ends where it is, with the buttons of an ended
    // one (Play starts again, another file can be opened), and says why.
    KillTimer(TIMER_REPLAY_STEP);
    CancelDelayedStep();
    ShowPlayInsteadOfPause();
    EnableButton(ID_BTN_OPEN, true);
    EnableButton(ID_BTN_NEXT, false);
    m_bReplayPaused = FALSE;
    m_pTable->m_bReplayEnded = true;
    Notice(kHistoryDamaged, MB_OK);
}

void CGameView::ShowPlayInsteadOfPause()
{
    ShowButton(ID_BTN_PAUSE, false);
    EnableButton(ID_BTN_PAUSE, false);
    ShowButton(ID_BTN_PLAY, true);
    EnableButton(ID_BTN_PLAY, true);
}

void CGameView::OnReplayPause()
{
    // A pending trick start plays its turn notice itself: the step is aligned then.
    if (m_bDelayedStepDone)
        m_pHistory->AlignStep(m_pTable->Record());
    KillTimer(TIMER_REPLAY_STEP);
    ShowPlayInsteadOfPause();
    m_bReplayPaused = TRUE;
}

bool CGameView::TrickEndsHere()
{
    HistoryRecord& record = m_pTable->Record();
    int i = m_pHistory->GetPlayStep();
    const bool bInPlays = record.nNextSection == kTagPlays || record.nNextSection == kTagRoundEnd;
    if (bInPlays && i == record.nPlays && i > 0 && TrickOnShow())
        return true;
    return record.nNextSection == kTagPlays && i > 0 && i < record.nPlays && i < kMaxPlays &&
           record.plays[i].head[5] == -1 && record.plays[i].head[4] == 0;
}

BOOL CGameView::ReplayStepOnce()
{
    if (TrickEndsHere()) {
        // The finished trick stays on show a moment, then is cleared away (timer 5).
        DelayStep();
        return FALSE;
    }
    BOOL bMore = TRUE;
    BOOL bRead = PlayReplayStep(&bMore);
    RedrawReplay();
    return bRead && bMore;
}

void CGameView::DelayStep()
{
    m_bDelayedStepDone = FALSE;
    SetTimer(TIMER_REPLAY_PAUSE, 500, nullptr);
}

bool CGameView::TrickOnShow() const
{
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        if (m_replayDisplay.nTrick[nSeat] > 0)
            return true;
    }
    return false;
}

void CGameView::OnReplayTrickStart()
{
    KillTimer(TIMER_REPLAY_PAUSE);
    if (m_bDelayedStepDone || m_bInReplayStep)
        return;
    m_bDelayedStepDone = TRUE;
    HistoryRecord& record = m_pTable->Record();
    if (!m_pHistory->IsOpen())
        return;
    if (record.nNextSection == kTagRoundEnd && !m_bReplayPaused) {
        // Playing on: the round end, then the steps go on.
        BOOL bMore = TRUE;
        if (PlayReplayStep(&bMore) && bMore)
            SetTimer(TIMER_REPLAY_STEP, m_pHost->GetReplayStep(), nullptr);
    } else if (record.nNextSection == kTagPlays || record.nNextSection == kTagRoundEnd) {
        m_pHistory->ShowTrickStart(this, &record, m_pHistory->GetPlayStep());
    }
    RedrawReplay();
}

void CGameView::CancelDelayedStep()
{
    KillTimer(TIMER_REPLAY_PAUSE);
    m_bDelayedStepDone = TRUE;
}

void CGameView::OnReplayNext()
{
    if (!m_pHistory->IsOpen() || m_bInReplayStep || !m_bDelayedStepDone)
        return;
    HistoryRecord& record = m_pTable->Record();
    // Stepping by hand, a finished trick stays on show until the next press, which clears it at once
    // and goes on (no pause for the eye: the player looks as long as he likes).
    if (record.nNextSection == kTagPlays)
        m_pHistory->MarkForward();
    if (TrickEndsHere())
        m_pHistory->ShowTrickStart(this, &record, m_pHistory->GetPlayStep());
    if (record.nNextSection == kTagPlays) {
        // A turn notice and its play go together: two records, three from an even index (a trick
        // start just shown was its turn notice: its play and the next turn follow).
        int nSteps = m_pHistory->GetPlayStep() % 2 == 0 ? 3 : 2;
        for (int i = 0; i < nSteps && record.nNextSection == kTagPlays && !TrickEndsHere(); i++) {
            if (!ReplayStepOnce())
                break;
        }
        if (record.nNextSection == kTagPlays && TrickEndsHere())
            m_pHistory->LeaveNextStep();
        RedrawReplay();
    } else {
        ReplayStepOnce();
    }
    EnableButton(ID_BTN_LAST, true);
    OnReplayPause();
}

void CGameView::OnReplayLast()
{
    if (!m_pHistory->IsOpen() || m_bInReplayStep)
        return;
    CancelDelayedStep();
    if (!m_bReplayPaused)
        m_pHistory->AlignStep(m_pTable->Record());
    m_pHistory->StepBack(this, &m_pTable->Record());
    KillTimer(TIMER_REPLAY_STEP);
    OnReplayPause();
    EnableButton(ID_BTN_NEXT, true);
    m_pTable->m_bReplayEnded = false;
    RedrawReplay();
}

// ---- What the history file asks of the view -------------------------------------------------------

void CGameView::BeginReplay()
{
    // The recorded game's block stands for the board's: names, banker, trump, level and seats; the
    // steps put their stage, turn and cards into it before each message is fed.
    ReplayDisplay& d = m_replayDisplay;
    m_pTable->SetOwnSeat(d.nOwnSeat);
    SetBlockWord(m_abyReplayBlock, kBlockSchedule, 0);
    SetBlockWord(m_abyReplayBlock, kBlockActiveSeat, -1);
    SetBlockWord(m_abyReplayBlock, kBlockHandCount, 0);
    LayOut();
    BoardCallbackRecord record = {};
    record.lpParam = reinterpret_cast<INT_PTR>(static_cast<CBoardCallbackHost*>(this));
    record.dwCode = BCN_IMPORTED;
    record.pData = m_abyReplayBlock;
    BoardCallbackProc(&record);
    BoardPlayerInfo own = MakeOwnPlayerInfo(d.nOwnSeat, false, m_pHost->GetAccountName());
    m_pHost->GetBoardBinding().Event(BEV_OWN_PLAYER, 0, 0, reinterpret_cast<INT_PTR>(&own));
}

int CGameView::FeedBoard(const BYTE* pMsg)
{
    // The display state of this step, as the table and the scene read it from the block.
    const ReplayDisplay& d = m_replayDisplay;
    BYTE* b = m_abyReplayBlock;
    SetBlockWord(b, kBlockSchedule, d.nStage);
    SetBlockWord(b, kBlockActiveSeat, d.nActiveSeat);
    int nCodes = std::clamp<int>(d.nOwnCodes, 0, kHandSlot);
    SetBlockWord(b, kBlockHandCount, nCodes);
    SetBlockWord(b, kBlockDealCount, nCodes);
    for (int i = 0; i < kHandSlot; i++)
        SetBlockWord(b, kBlockHand + 4 * i, i < nCodes ? d.ownCodes[i] : -1);
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        int nTrick = std::clamp<int>(d.nTrick[nSeat], 0, kTrickSlot);
        SetBlockWord(b, kBlockTrickCounts + 4 * nSeat, nTrick);
        for (int i = 0; i < kTrickSlot; i++)
            SetBlockWord(b, kBlockTricks + 96 * nSeat + 4 * i, d.trick[nSeat][i]);
    }
    for (int i = 0; i < kBottomSlot; i++)
        SetBlockWord(b, kBlockBottom + 4 * i, d.bottom[i]);
    SetBoardState(b);
    return static_cast<int>(m_pTable->PassToBoard(pMsg));
}

void CGameView::EnableReplayButton(int nCommand, BOOL bEnable)
{
    EnableButton(nCommand, bEnable != FALSE);
}

void CGameView::OnReplayHandChanged(int nSeat)
{
    if (nSeat == m_pTable->GetOwnSeat()) {
        m_pTable->CopyHand();
        m_pTable->SortHand();
    } else {
        SortReplayHand(nSeat);
    }
    LightRepaint();
}

void CGameView::RedrawReplay()
{
    Repaint();
}
