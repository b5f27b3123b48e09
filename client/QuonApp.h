// CQuonApp: the game client's application object (theApp). On top of the framework's common
// start-up it registers the history-file type, picks the skin package and the chat skin, starts
// either as a table client or as the history viewer (one viewer per program path: a second one hands
// its file to the first and ends), creates the main frame, and owns the game settings and the
// binding of the rules library.
//
// The table view (CGameView) reaches the application through its host (AppViewHost.cpp): it binds
// the library with LoadBoardLibrary when it is set up, sets m_bFreeLeave when the connection is
// lost, and reads the settings and flags kept here.
#pragma once

#include <afxwin.h>

#include "BoardBinding.h"
#include "GameApp.h"
#include "GameSettings.h"
#include "ReplayHost.h"
#include "SkinPackageMgr.h"

class CMainFrame;
class CQVChatEx;

// Resource ids the application hands on: the chat control's caption ids and the avatar panel's id.
const UINT IDS_CHAT_CAPTION_A = 29925;
const UINT IDS_CHAT_CAPTION_B = 29926;
const UINT IDR_AVATAR_PANEL = 20027;
// Resource id the main frame is loaded with.
const UINT IDR_QUON_MAINFRAME = 128;
// The data id of the history path a second viewer hands over (WM_COPYDATA, 260 bytes).
const ULONG_PTR COPYDATA_HISTORY_PATH = 32;
const int kHistoryPathSize = 260;
// The window property that marks the history viewer's main window with the instance atom.
const char kAppIdProperty[] = "APP_ID";

class CQuonApp : public CQVGameApp
{
public:
    CQuonApp();
    ~CQuonApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // The player-list hook: called by the framework once the player table is built, with the launch
    // record's resume word first.
    void OnEnterChannelData(int nLaunchValue, const BYTE* pBlockA, const BYTE* pBlockB) override;

    // ---- Settings
    // Fills the eight game settings from the profile section "Settings" and reads "AutoSave",
    // "SavePath" and "SpeedPlay" of the per-user "Quon.ini" into the members below. 1.
    BOOL LoadSettings(GameSettings& settings);
    // Writes the eight settings to "Settings", and "AutoSave" and "SavePath" to "Quon.ini". FALSE
    // when any of them could not be stored (the members keep their values for this run).
    BOOL SaveSettings(const GameSettings& settings);
    // The per-user folder (documents\tevarin\Quon), found once; "" when there is none.
    CString GetUserDataFolder();

    // ---- Players
    // The seat's player record in the board's state block; null without a block or for a seat
    // outside 0-3.
    const BoardPlayerInfo* GetPlayerInfo(int nSeat) const;
    // The own seat has no player record, or it is under trusteeship.
    BOOL IsOwnSeatAway() const;

    // ---- The rules library
    // Loads "<program folder>\Quon_Board.dll" and creates the client board with the host. Nonzero on
    // success; 0 when already loaded (nothing done) or when the library, an export or the board is
    // missing.
    BOOL LoadBoardLibrary(CBoardCallbackHost* pHost);
    INT_PTR BoardEvent(int nCode, INT_PTR p1 = 0, INT_PTR p2 = 0, INT_PTR p3 = 0);
    CBoardBinding& GetBoardBinding() { return m_board; }

    // ---- Chat
    // Once per process, when the frame's chat control exists: its set-up, the emotion file and the
    // hand-over of typed lines to the table view. 1 when done now.
    BOOL SetupChat();
    // The four seats' names and values into the chat control's member list.
    void SendPlayerNamesToChat();
    // The chat skin: the skin package's own "QVChatSkin.ini", else the backup, copied over the
    // program's "QVChatSkin.ini".
    void PrepareChatSkin();
    // The skin package in use, the theme paths and the chat control's skin.
    void SetUpTheme() override;

    // ---- Closing
    // 1: the window may close now; 0: it stays (asked, refused, or the exit dialog sent the server
    // the request to leave and its answer decides).
    int CanCloseGame();

    // ---- Start as history viewer
    // More than one command-line argument, or no launch record.
    BOOL IsHistoryLaunch();
    // The same for a given command line: "/shellOpen" names a file, or no launch record can be read
    // from it (a lobby launch of 13 or 14 arguments is a table).
    static BOOL IsHistoryCommandLine(LPCWSTR pszCommandLine);
    // Results of the single-viewer rule.
    enum { VIEWER_FIRST = 1, VIEWER_HANDED_OVER = 0 };
    // The process's exit code after the server or the network ended the connection.
    static constexpr int kExitConnectionLost = 2;
    // The single-viewer check for this program (the history path is in m_szHistoryPath).
    int CheckSingleViewer();
    // The single-viewer rule for a program path: when no viewer runs, adds the program's atom (kept in
    // *pAtom) and returns VIEWER_FIRST; otherwise hands the path to the running viewer's window and
    // returns VIEWER_HANDED_OVER with *pAtom 0. An atom that no window holds (its viewer ended
    // without deleting it), or whose window does not take the path, is taken over: VIEWER_FIRST.
    static int HandOverHistoryPath(LPCSTR pszProgram, LPCSTR pszPath, ATOM* pAtom);
    // The top-level window marked "APP_ID" = atom, or null.
    static HWND FindViewerWindow(ATOM atom);
    // Hands a history path to a running viewer's window (WM_COPYDATA, id 32, 260 bytes); FALSE when
    // the window did not take it (it went, or gave no answer within kHandOverTimeoutMs).
    static BOOL SendHistoryPath(HWND hWnd, LPCSTR pszPath);
    static constexpr UINT kHandOverTimeoutMs = 10000;

    // The title: "Quon复盘" for the viewer, else string 33 (onlooker) or 34 (player) formatted with
    // the launch record's second name and account name.
    CString BuildTitle();

    CMainFrame* GetMainFrame() const;

    GameSettings m_settings;
    // Onlooker: the base's m_bOnlooker (set with the player list; launch seat 4 or more).
    BOOL m_bFreeLeave;
    BOOL m_bLateEntry;
    int m_nOwnSeat;
    char m_szFirstPlayer[20];     // the table's first player, for an onlooker's chat
    CString m_strSkinFolder;      // the chosen skin package's folder ("" none)
    CString m_strChatSkinFile;
    CString m_strChatSkinBackup;
    CString m_strSavePath;        // "SavePath"
    BOOL m_bAutoSave;             // "AutoSave"
    int m_nSpeedPlay;             // "SpeedPlay" in ms
    BOOL m_bHistoryLaunch;
    ATOM m_atomInstance;          // history viewer only; deleted at exit
    CString m_strWebBase;         // base address of the platform's web pages
    CString m_strChatPage;        // the page the chat view's browser shows
    char m_szCommandLine[521];
    char m_szHistoryPath[kHistoryPathSize];
    CString m_strDataFolder;      // set by GetUserDataFolder (tests may set it first)
    CSkinPackageMgr m_skinPackages;

private:
    BOOL m_bStarted;              // InitInstance came through
    CBoardBinding m_board;
};

extern CQuonApp theApp;
