// CGameView: the table. A child window of the main frame's game area that shows the game through the
// animation canvas and its scene, holds the 21 buttons, the notice ticker and the four avatar panels,
// binds the board's callbacks (through CGameTable, whose window it is) and the game channel, and turns
// the mouse and the buttons into the player's moves.
//
// What the view needs of the application (own seat, flags, settings, board library, chat, frame) it
// asks through IGameViewHost; the program's host is the application's (GetAppViewHost), tests give
// their own.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <functional>
#include <memory>
#include <vector>

#include "AvatarPanel.h"
#include "BoardBinding.h"
#include "CartoonList.h"
#include "DailyTasks.h"
#include "GameCanvas.h"
#include "GameSettings.h"
#include "GameTable.h"
#include "HistoryFile.h"
#include "PaintRequests.h"
#include "ImageButton.h"
#include "QVBitmapButton2.h"
#include "TableIds.h"
#include "TableUi.h"
#include "TaskBalloon.h"
#include "TaskTicket.h"
#include "TickerDlg.h"

struct ChannelPlayerRecord;

// What the table view asks of the application.
class IGameViewHost
{
public:
    virtual ~IGameViewHost() = default;
    // The rules library's binding, and its loading from the program folder with the board's
    // callbacks going to pHost (the view, at its set-up): nonzero when loaded now, 0 when it was
    // loaded already or cannot be loaded.
    virtual CBoardBinding& GetBoardBinding() = 0;
    virtual BOOL LoadBoardLibrary(CBoardCallbackHost* pHost);
    virtual int GetOwnSeat() = 0;
    virtual BOOL IsOnlooker() = 0;
    // The program runs as history viewer.
    virtual BOOL IsHistoryViewer() = 0;
    virtual BOOL IsLateEntry() = 0;
    virtual void SetFreeLeave(BOOL bFreeLeave) = 0;
    // The account name of the launch record.
    virtual LPCSTR GetAccountName() = 0;
    // The nickname and account name that the player table holds for a seat's player; FALSE when it
    // holds nobody there (a replay, a seat the server has not named).
    virtual BOOL GetPlayerNames(int nSeat, CString& strNickname, CString& strAccount);
    // The server named the player at a seat (the table's member message): the player table takes
    // the record, in place of whoever it held at that seat.
    virtual void OnTableMember(const ChannelPlayerRecord& record);
    // The eight game settings of the profile, and the auto-save choice of "Quon.ini".
    virtual void LoadSettings(GameSettings& settings) = 0;
    virtual BOOL IsAutoSave() = 0;
    // The folder of the saved games ("SavePath").
    virtual CString GetSavePath() = 0;
    // The replay step in milliseconds ("SpeedPlay" of the per-user "Quon.ini").
    virtual int GetReplayStep();
    // The theme folder the scene's pictures come from first, and the application folder they fall
    // back to (the program's folder).
    virtual LPCSTR GetThemeFolder() = 0;
    virtual LPCSTR GetAppFolder();
    virtual int GetSeatCount() = 0;
    // The main window (flashing, WM_CLOSE on a lost connection, foreground test).
    virtual CWnd* GetMainWindow() = 0;
    virtual void SetupChat() = 0;
    virtual void SendPlayerNamesToChat() = 0;
    // The settings dialog (command 7008); TRUE when it ended with OK: the choice is then in effect
    // (the auto-save choice and the save folder in the host, the game settings in settings), also
    // when it could not be stored.
    virtual BOOL RunSettingsDialog(GameSettings& settings) = 0;
    // Skin data (584), an advert (517) and the chat view's web address, for the frame.
    virtual void OnSkinData(const BYTE* pData, size_t cbData) = 0;
    virtual void OnAdvertEvent(const BYTE* pMsg) = 0;
    virtual void SetChatAddress(LPCSTR pszAddress) = 0;
};

// The application's host (defined with the application); a view created without a host of its own
// takes it.
IGameViewHost* GetAppViewHost();

// The program's folder without its trailing backslash (the rules library, sounds and Temp.ini).
CString ViewProgramFolder();

// Messages of the view.
const UINT WM_VIEW_RESUME_RECEIVE = WM_USER + 1;  // resume receiving on the game channel
const UINT WM_VIEW_SHOW_WINDOW = WM_USER + 2;     // (window, show flag)
const UINT WM_VIEW_CHAT_SELF = WM_USER + 0x64;    // (0, LPCSTR a line the player typed in the chat pane)
const UINT WM_VIEW_CHAT_TEXT = WM_USER + 0x65;    // (0, LPCSTR chat line "<name>:text")
const UINT WM_VIEW_CALL = WM_APP + 101;           // (function*): run on the user-interface thread
const UINT WM_VIEW_LAYER = WM_APP + 102;          // (event, item kind): a cartoon event

// Window ids of the view's children.
const UINT ID_VIEW_AVATAR_FIRST = 9001;  // + seat
const UINT ID_VIEW_TOOLTIP = 9010;

const int kViewButtons = 21;

class CGameView : public CWnd,
                  public CTableUi,
                  public IGameSceneHost,
                  public CBoardCallbackHost,
                  public IReplayHost,
                  protected CCartoonListener
{
    DECLARE_DYNCREATE(CGameView)
public:
    CGameView();
    ~CGameView() override;

    // The frame's call: a visible child at rc with the id, asking the application's host
    // (GameViewApp.cpp); and the same with a given host.
    BOOL Create(CWnd* pParent, const RECT& rc, UINT nId);
    BOOL Create(CWnd* pParent, const RECT& rc, UINT nId, IGameViewHost* pHost);

    // ---- What the frame and the application call ----
    CGameTable& GetTable() { return *m_pTable; }
    // The history viewer replays a file (issue of the history commands).
    BOOL LoadHistoryFile(LPCSTR pszPath);
    BOOL IsInReplay() const { return m_bReplay; }
    // The table's one-second idle clock (timer 1) runs: it sends the idle notice.
    BOOL RunsIdleClock() const { return m_bIdleClock; }
    CGameCanvas& GetCanvas() { return m_canvas; }
    // Where the room's table picture lies.
    RECT GetTableRect() const { return m_rcTable; }
    CTickerDlg& GetTicker() { return m_ticker; }
    CQVBitmapButton2* GetButton(int nId);
    // A seat's avatar panel; null before it is made.
    CWnd* GetAvatarPanel(int nSeat)
    {
        return nSeat >= 0 && nSeat < 4 && m_abAvatarMade[nSeat] ? &m_aAvatars[nSeat] : nullptr;
    }
    // Where a hand card is drawn now (client coordinates): its visible strip's centre; FALSE for an
    // index outside the hand.
    BOOL GetHandCardPoint(int nIndex, POINT* pPoint);
    // A bottom card's centre (client coordinates).
    BOOL GetBottomCardPoint(int nIndex, POINT* pPoint);
    // The layout rectangles: 100 a seat's panel, 103 the own hand, 104 the played cards of a seat,
    // 106 the bottom cards, 107 the pop-up text, 108 the seat texts, 109 the result panel,
    // 110 the information panel, 111 the button row.
    RECT GetArea(int nCode, int nSeat);
    // The five result lines of a game-over record (the seat texts).
    void FormatGameOverTexts(const BYTE* pRecord, size_t cbRecord);
    // Sorts a seat's replay hand by the order weight, highest first.
    void SortReplayHand(int nSeat);
    // The stage the layout flags put the view in.
    BOOL IsBigLayout() const { return m_bBigLayout; }
    BOOL IsLargeCard() const { return m_bLargeCard; }
    int GetCardStep() const { return m_anLayout[0]; }
    BOOL IsShowingLastRound() const { return m_bShowLastRound; }
    int GetClockItem() const { return m_nClockItem; }

    // ---- The board's callbacks: the table's, then what the view adds (the game-over texts) ----
    int OnBoardCallback(const BoardNotice& notice) override;

    // ---- CTableUi ----
    void ShowButton(int nId, bool bShow) override;
    void EnableButton(int nId, bool bEnable) override;
    bool IsButtonShown(int nId) override;
    bool IsButtonEnabled(int nId) override;
    void SetButtonTip(int nId, int nStringId) override;
    void MoveStartButton(int nX) override;
    int ClientWidth() override;
    CString String(int nId) override;
    CString PlateName(int nSeat) override;
    void OnSeatFlags(int nSeat, DWORD dwFlags) override;
    int MessageBox(const CString& strText, UINT nType, int nSeconds) override;
    // Asked after the game message being handled; nothing is asked once the view has gone.
    void AskLater(const CString& strText, UINT nType, int nSeconds, std::function<void(int)> onAnswer) override;
    void Notice(const CString& strText, UINT nType) override;
    int ChooseSuit() override;
    void Repaint() override;
    void LightRepaint() override;
    void Wait(int nMs) override;
    bool IsOvertaken() override;
    // The pause the board takes after a closing trick: the view's Wait.
    static VOID WINAPI TrickPause(DWORD dwMs);
    void UpdateNow() override;
    void PlaySeatSound(int nSound, int nSeat) override;
    void StartTurnClock(int nSeconds) override;
    void StopTurnClock() override;
    void AnimateTrickCollection() override;
    void AnimateDeal() override;
    void StartTableAnimation() override;
    void StartTimer(int nId, int nMs) override;
    void StopTimer(int nId) override;
    void PostCommand(int nId) override;
    bool SendToServer(const void* pMsg, size_t cbMsg) override;
    bool IsConnected() override;
    bool IsForeground() override;
    void FlashMainWindow() override;
    bool PlaceAvatars(int nWidth, int nHeight) override;
    bool StartDealThread() override;
    void SetupChat() override;
    void SendPlayerNamesToChat() override;
    void SaveGame() override;
    bool IsTaskPanelRunning() override;
    void CallOnUiThread(const std::function<void()>& fn) override;
    void OnReplayDealLaid() override;
    bool IsReceiveSuspended() override;
    void ResumeReceive() override;
    void SendIdleNotice() override;
    int IdleSeconds() override;
    int RunningAnimations() override;
    void OnTaskMessage(DWORD dwId, const BYTE* pMsg, size_t cbMsg) override;
    void OnSkinData(const BYTE* pData, size_t cbData) override;
    void OnAdvertEvent(const BYTE* pMsg) override;
    void SetChatAddress(const CString& strAddress) override;

    // ---- IGameSceneHost ----
    const BYTE* SceneBlock() override;
    BOOL ShowsScene() override;
    BOOL IsBigTable() override;
    SIZE GetClientSize() override;
    int GetSeatCount() override;
    BOOL IsOnlooker() override;
    BOOL IsHistoryViewer() override;
    LPCSTR GetThemeFolder() override;
    BOOL GetSeatPlace(int nSeat, ScenePlace* pPlace) override;
    void GetSeatNames(int nSeat, LPCSTR* ppszSecond, LPCSTR* ppszFirst) override;
    POINT GetSuitPicturePlace() override;
    POINT GetResultPlace() override;
    LPCSTR GetResultLine(int nLine) override;
    void GetOwnHand(const CardRecord** ppCards, int* pnCount, POINT* pptStart, int* pnStep, int* pnRaise) override;
    void GetCapturedRows(POINT* pptStart, int* pnPerRow, int* pnRowStep) override;
    void GetReplayHand(int nSeat, const CardRecord** ppCards, int* pnCount) override;
    RECT GetTaskPanelRect() override;
    int GetTaskMode() override;
    LPCSTR GetTaskText() override;
    int GetTaskSeconds() override;
    RECT GetSecondPanelRect() override;
    int GetOwnSeat() override;
    void GetTableCards(SceneCards* pCards) override;
    SIZE GetCardSize() override;
    RECT GetBottomArea(int nCount) override;
    const CardRecord* GetBottomRecords() override;
    BOOL IsShowingBottom() override;
    const int32_t* GetShownLastRound(int* pnCount) override;
    CString GetPopupText() override;
    RECT GetPopupRect() override;
    POINT GetInfoPlace() override;
    CString GetSceneString(int nId) override;
    BOOL GetEndedGame(PanelGame* pGame) override;
    // Keeps the game under way as the information panel shows it, for the time its result is on
    // the table; a new board (an import) starts afresh.
    void KeepPanelGame(DWORD dwNotice);

    // ---- Network binding ----
    // Introduces the own player to the board (event 4104), then takes the game channel's callback
    // and its three hooks. FALSE when the board refuses the player.
    BOOL BindNetwork();
    static void OnNetNotify(void* pContext, INT_PTR nArgument, DWORD dwKind);
    static int NetHook1(void* pContext, INT_PTR nData);
    static int NetHook2(void* pContext, INT_PTR nData);
    static int NetHook3(void* pContext, INT_PTR nData);
    void OnConnectionLost();
    // A server message whose header agrees with its size: by the table's dispatch on dwId, or with
    // bDirect straight to the game handler (the trusteeship and player notices). Others are dropped.
    void OnServerFrame(DWORD dwId, const BYTE* pMsg, size_t cbMsg, bool bDirect = false);
    // The table's member message: the player table learns the seat's player, and every name of
    // the table follows.
    void OnTableMember(const BYTE* pMsg, size_t cbMsg);
    // The daily-task words the view keeps from 0x2F014 (words 4 and 5).
    int GetTaskWord(int n) const { return m_anTaskWords[n & 1]; }

    // ---- Commands and the time-out ----
    // A command by id (buttons, menu, posted); TRUE when the view handled it.
    BOOL OnViewCommand(int nId);
    // The turn clock ran out.
    void OnTurnTimeout();

    // ---- IReplayHost (the history viewer) ----
    ReplayDisplay& Display() override { return m_replayDisplay; }
    BYTE* ReplayBlock() override { return m_abyReplayBlock; }
    void BeginReplay() override;
    int FeedBoard(const BYTE* pMsg) override;
    void EnableReplayButton(int nCommand, BOOL bEnable) override;
    void OnReplayHandChanged(int nSeat) override;
    void RedrawReplay() override;
    BOOL IsReplayPaused() const { return m_bReplayPaused; }
    CHistoryFile& GetHistoryFile() { return *m_pHistory; }

    // ---- History (the history viewer and the saved games) ----
    void OnReadHistory();     // 7009
    // Opens a saved game in the history viewer by its file type; a viewer that cannot be started
    // is told to the player.
    virtual BOOL OpenInViewer(LPCSTR pszPath);
    void OnReplayOpen();      // 7018
    void OnReplayPlay();      // 7019
    void OnReplayPause();     // 7020
    void OnReplayLast();      // 7021
    void OnReplayNext();      // 7022
    void OnSaveGame();        // 7023
    // Writes the ended game to a new history file; a file that could not be written whole is deleted.
    BOOL SaveHistoryTo(LPCSTR pszPath, const HistoryRecord& record, const BYTE* pBlock);
    void OnTaskLink(int nId); // 7024-7026
    // Timer 4: one replay step; timer 5: the delayed start of a trick.
    void OnReplayStep();
    void OnReplayTrickStart();
    // The view made ready for a new replay: timer 4 off, the board reset, PLAY offered, the hand and
    // the record cleared.
    void ResetReplay();
    // A single step of NEXT waits for its trick start (timer 5).
    BOOL IsReplayStepDelayed() const { return !m_bDelayedStepDone; }
    // The thread that lays the deal under way (0 when there is none).
    DWORD GetDealThreadId() const { return m_hDealThread != nullptr ? m_dwDealThreadId : 0; }

    // ---- Daily tasks, links and notice lines (GameViewTasks.cpp) ----
    void OnTaskTick();        // timer 6
    void OpenTaskLink();      // 7024, 7025
    void OpenLookUpLink();    // 7026
    const TaskClock& GetTaskClock() const { return m_taskClock; }
    const TaskLinks& GetTaskLinks() const { return m_taskLinks; }
    CTaskBalloon& GetTaskBalloon() { return m_taskBalloon; }
    // A link button (7024-7026) once made, else null.
    CImageButton* GetTaskButton(int nId);
    // Opens a web address with the shell's verb "open".
    virtual BOOL OpenWebAddress(const CString& strAddress);
    // The ticket that "%Ticket%" stands for (asked of the registration servers).
    virtual CString FetchLinkTicket();
    // The table as the view shows it, drawn into pDC in client coordinates: the canvas around the
    // visible child windows, each left out by its own outline (a shaped button's region).
    void PaintTable(CDC* pDC);

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCartoonEvent(int nEvent, const CartoonItem* pItem) override;

    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg LRESULT OnCanvasAccount(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnResumeReceive(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowChildWindow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnViewCall(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLayerNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChatText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChatSelf(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL SetUpView();
    // The game settings and "AutoSave" as the application has them now (after it read them).
    void LoadTableSettings();
    BOOL CreateButtons();
    BOOL CreateCanvas();
    // Seat areas, hand and bottom places and the button row for the client size.
    void LayOut();
    void MoveAvatarsToSeats();
    void LayOutSeats(int cx, int cy);
    void LayOutTricks(const RECT& rcFelt);
    // A seat's place as the layout has it (GetSeatPlace adds the check for a seated player).
    ScenePlace LaidOutPlace(int nSeat) const;
    void LayOutButtons(int cx, int cy);
    // Moves a button; the table repaints the whole rectangle it leaves, its corners too. A hidden
    // button keeps its new place until it is shown (PlaceHiddenButton).
    void PlaceButton(CQVBitmapButton2* pButton, int x, int y, int cx, int cy);
    // Moves a hidden button to the place the last layout gave it, before it is shown.
    void PlaceHiddenButton(HWND hWnd);
    // The hand card and bottom card under a point (-1 none).
    int HandCardAt(POINT pt);
    int BottomCardAt(POINT pt);
    SIZE HandCardSize() const;
    int HandStepNow();
    RECT HandRect();
    // The top of the pop-up line (area 107) over the button row.
    int PopupLineTop();
    RECT BottomRect();
    int ButtonIndex(int nId) const;
    void ShowFor2Seconds(BOOL& bFlag);
    // Under trusteeship the commands other than the free ones show string 6081 and do nothing.
    bool RefusedUnderTrusteeship();
    // Runs the command after the game message being handled (at once when none is), unless the view
    // or its window has gone by then.
    void RunLater(std::function<void()> command);
    // 设置: the settings dialog, its choice kept and the onlooker permission sent when it changed.
    void OnSettings();
    static DWORD WINAPI DealCardThread(LPVOID pParam);
    void EndDealThread();
    void RemoveFlight();

    IGameViewHost* m_pHost = nullptr;
    std::unique_ptr<CGameTable> m_pTable;
    BOOL m_bReplay = FALSE;
    BOOL m_bOnlooker = FALSE;
    BOOL m_bClosing = FALSE;
    // Commands kept for after a game message hold a weak reference: they do nothing once the view
    // has gone.
    std::shared_ptr<int> m_spAlive = std::make_shared<int>(0);
    BOOL m_bNetBound = FALSE;
    BOOL m_bIdleClock = FALSE;

    // Layout: card step, raise, bottom step, and three more values.
    int m_anLayout[6] = {15, 15, 20, 0, 20, 15};
    BOOL m_bBigLayout = FALSE;
    BOOL m_bLargeCard = TRUE;
    BOOL m_bSmallScreen = FALSE;
    RECT m_arcSeat[4] = {};      // area 100
    RECT m_arcPlayed[4] = {};    // area 104
    POINT m_aptAnchor[4] = {};
    POINT m_aptReplayHand[4] = {};  // where a replayed hand is anchored (see ScenePlace::ptHand)
    int m_anSide[4] = {};
    RECT m_rcClip = {};
    RECT m_rcButtonRow = {};
    CPaintRequests m_paintRequests;  // what of the view waits for its paint (this thread's asks)
    RECT m_rcTable = {};
    int m_nStartX = -1;          // START's place on the button row, -1 the row's own

    // The captured point cards as the table shows them: at the round end a bottom that counts for
    // the side against the banker adds its point cards, as a replay of the game shows them.
    int32_t m_anCapturedShown[kPointCardSlot] = {};

    BOOL m_bShowBottom = FALSE;
    BOOL m_bShowLastRound = FALSE;

    CQVBitmapButton2 m_aButtons[kViewButtons];
    CRect m_arcHiddenPlace[kViewButtons];        // where a hidden button goes when shown
    BOOL m_abHiddenPlace[kViewButtons] = {};     // it is not there yet
    CToolTipCtrl m_tooltip;
    CAvatarPanel m_aAvatars[4];
    BOOL m_abAvatarMade[4] = {};
    CGameCanvas m_canvas;
    BOOL m_bCanvasMade = FALSE;
    PanelGame m_panelGame = {};  // the game under way, as the information panel shows it
    BOOL m_bPanelGameKept = FALSE;
    CTickerDlg m_ticker;

    // Animation items (-1 none).
    int m_nClockItem = -1;
    int m_nTableItem = -1;
    int m_nFlightItem = -1;
    int m_nClockSeconds = 0;

    // The view whose Wait the board's trick pause takes (the one bound to the network).
    static CGameView* s_pPauseView;

    HANDLE m_hDealThread = nullptr;
    DWORD m_dwDealThreadId = 0;
    DWORD m_dwUiThreadId = 0;

    int m_anTaskWords[2] = {};

    // The replay: the history file, the display state of each step, the replayed game's block.
    std::unique_ptr<CHistoryFile> m_pHistory;
    ReplayDisplay m_replayDisplay = {};
    BYTE m_abyReplayBlock[kStateBlockSize] = {};
    BOOL m_bReplayPaused = FALSE;
    BOOL m_bInReplayStep = FALSE;
    // Whether a single step (NEXT) may run.
    BOOL ReplayStepOnce();
    // The next step would take a finished trick off the table: the step after the last play, or
    // the turn notice that opens a trick.
    bool TrickEndsHere();
    // The rest of the step waits 500 ms for timer 5; a replayed trick is on show.
    void DelayStep();
    bool TrickOnShow() const;
    // One step of the file; a step that cannot be read ends the replay with a box (FALSE).
    BOOL PlayReplayStep(BOOL* pbMore);
    void StopDamagedReplay();
    // Play shown and enabled in place of Pause (a replay paused, stopped or not yet started).
    void ShowPlayInsteadOfPause();
    // Each seat's two names (the first the plate leads with, the account in brackets or empty), as
    // the scene and every text read them. Written only by RefreshSeatNames, on the user-interface
    // thread under the drawing lock, where the players change (a board imported, the server naming
    // a player); reading never writes them.
    CString m_astrNames[4][2];
    void RefreshSeatNames();
    // Whether a game's replay ran to its end and restarts at PLAY is the table's (m_bReplayEnded).
    BOOL m_bDelayedStepDone = TRUE;
    // A pending trick start (timer 5) dropped: Play, Last and a reset make their own steps.
    void CancelDelayedStep();

    // The daily tasks (GameViewTasks.cpp).
    void OnTaskOffer(const BYTE* pMsg, size_t cbMsg);
    void OnTaskProgress(const BYTE* pMsg, size_t cbMsg);
    void OnTaskState(const BYTE* pMsg, size_t cbMsg);
    void OnTaskEnd(const BYTE* pMsg, size_t cbMsg);
    void ShowTaskSummary(BOOL bDelayed);
    void StopTaskCount();
    BOOL MakeTaskButton(int nIndex);
    void PlaceTaskButtons();
    void MakeTaskBalloon();
    // Opens the link, composed with the link base, the user's name and the ticket.
    void OpenComposedLink(const CString& strLink);
    // The mouse over the task panel shows the summary once; leaving it hides it.
    void OnTaskPanelHover(POINT pt);
    TaskClock m_taskClock;
    TaskLinks m_taskLinks;
    CImageButton m_aTaskButtons[3];  // 7024, 7025, 7026
    CBitmap m_aTaskPictures[3];
    CTaskBalloon m_taskBalloon;
    BOOL m_bTaskHover = FALSE;
    int32_t m_anRoomData[kRoomDataWords] = {};
};
