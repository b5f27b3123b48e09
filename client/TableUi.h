// What the table's game logic (CGameTable) asks of the window that shows it: buttons, texts, boxes,
// sounds, waits, timers, the turn clock and the server. The table view implements it over its
// windows; the logic itself holds no window.
#pragma once

#include <afxwin.h>

#include <cstddef>
#include <functional>

class CTableUi
{
public:
    virtual ~CTableUi() = default;

    // Buttons by command id.
    virtual void ShowButton(int nId, bool bShow) = 0;
    virtual void EnableButton(int nId, bool bEnable) = 0;
    virtual bool IsButtonShown(int nId) = 0;
    virtual bool IsButtonEnabled(int nId) = 0;
    virtual void SetButtonTip(int nId, int nStringId) = 0;
    // Moves START to x on the button row.
    virtual void MoveStartButton(int nX) = 0;
    virtual int ClientWidth() = 0;

    // A resource string of the game's resource library (empty when missing).
    virtual CString String(int nId) = 0;
    // The name a seat's plate leads with ("" without a player record): every text that names a
    // seat names it so.
    virtual CString PlateName(int nSeat) = 0;
    // A seat's record changed its state flags (ready, trusteeship, offline): its avatar's mark follows.
    virtual void OnSeatFlags(int nSeat, DWORD dwFlags) = 0;
    // A modal message box, for a question; nSeconds > 0 closes it by itself. Returns the button
    // (IDYES, IDNO, ...).
    virtual int MessageBox(const CString& strText, UINT nType, int nSeconds) = 0;
    // The same question, asked once the game message being handled (if any) is done; onAnswer gets
    // the button and checks that the game is still where it was asked before it acts. Here: at once.
    virtual void AskLater(const CString& strText, UINT nType, int nSeconds, std::function<void(int)> onAnswer)
    {
        int nAnswer = MessageBox(strText, nType, nSeconds);
        if (onAnswer)
            onAnswer(nAnswer);
    }
    // A notice (an information box, nType MB_OK with an icon or none): shown over the table and left
    // up while the game goes on, it closes by itself; the call returns at once.
    virtual void Notice(const CString& strText, UINT nType) = 0;
    // The modal suit chooser: the suit, or -1 when cancelled.
    virtual int ChooseSuit() = 0;

    // Full redraw, and a light one (hand and table, background kept).
    virtual void Repaint() = 0;
    virtual void LightRepaint() = 0;
    // A pause for the eye of nMs milliseconds: the window keeps painting, input waits, and further
    // game messages end it early.
    virtual void Wait(int nMs) = 0;
    // Further game messages wait to be handled (the table is behind the game).
    virtual bool IsOvertaken() = 0;
    // Updates the window at once (before a long wait).
    virtual void UpdateNow() = 0;

    // Sound n of "sound.ini" for a seat.
    virtual void PlaySeatSound(int nSound, int nSeat) = 0;

    // The turn clock of the table's animation layer.
    virtual void StartTurnClock(int nSeconds) = 0;
    virtual void StopTurnClock() = 0;
    // The trick collection animation, and the table animation started at an import.
    virtual void AnimateTrickCollection() = 0;
    // One card of the deal laid: a card goes out to each seat.
    virtual void AnimateDeal() = 0;
    virtual void StartTableAnimation() = 0;

    virtual void StartTimer(int nId, int nMs) = 0;
    virtual void StopTimer(int nId) = 0;
    // Posts a command to the view (handled later on the user-interface thread).
    virtual void PostCommand(int nId) = 0;

    // Sends a framed message to the game server; true when sent.
    virtual bool SendToServer(const void* pMsg, size_t cbMsg) = 0;
    // The game channel's socket is open.
    virtual bool IsConnected() = 0;
    // The main window is the foreground window; flash it once.
    virtual bool IsForeground() = 0;
    virtual void FlashMainWindow() = 0;

    // Avatar panels: lays out the four seats' areas for the panel size, then places the panel of
    // each seat with a player (false when a panel cannot be made).
    virtual bool PlaceAvatars(int nWidth, int nHeight) = 0;
    // The deal thread; false when it cannot be started.
    virtual bool StartDealThread() = 0;
    virtual void SetupChat() = 0;
    virtual void SendPlayerNamesToChat() = 0;
    // Saves the game to a history file (the automatic save at game over).
    virtual void SaveGame() = 0;
    // The daily-task panel is open with state 1.
    virtual bool IsTaskPanelRunning() = 0;

    // Runs fn on the user-interface thread and returns when it is done: the deal thread's board
    // calls and hand changes go through it, since the board and the hand belong to that thread.
    virtual void CallOnUiThread(const std::function<void()>& fn) = 0;
    // The replayed deal is laid out: the replay goes on with the shown colours.
    virtual void OnReplayDealLaid() = 0;

    // The game channel: receiving suspended, resumed; the idle notice; the framework's idle seconds.
    virtual bool IsReceiveSuspended() = 0;
    virtual void ResumeReceive() = 0;
    virtual void SendIdleNotice() = 0;
    virtual int IdleSeconds() = 0;
    // Items running in the table's animation layer.
    virtual int RunningAnimations() = 0;

    // Messages for the frame and the task panel: the daily-task messages 0x2F013-0x2F017, skin data
    // (584, the bytes from byte 12), an advert (517) and the chat view's web address.
    virtual void OnTaskMessage(DWORD dwId, const BYTE* pMsg, size_t cbMsg) = 0;
    virtual void OnSkinData(const BYTE* pData, size_t cbData) = 0;
    virtual void OnAdvertEvent(const BYTE* pMsg) = 0;
    virtual void SetChatAddress(const CString& strAddress) = 0;
};
