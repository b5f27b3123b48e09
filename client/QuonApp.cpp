// The game client's application object. See QuonApp.h.
#include <afxsock.h>

#include "QuonApp.h"

#include <cstring>

#include "ChatLines.h"
#include "CloseCheck.h"
#include "ExitDlg.h"
#include "FileUtil.h"
#include "GameBoxes.h"
#include "GameView.h"
#include "HistoryFileAssoc.h"
#include "LaunchRecord.h"
#include "LogFile.h"
#include "MainFrame.h"
#include "MessageOutput.h"
#include "ProfileSection.h"
#include "QVChatEx.h"
#include "QVGameChannel.h"
#include "QuonSettings.h"
#include "ThemePaths.h"

// Carries the client from start to exit: InitInstance chooses between history viewer and table and
// builds the main frame, and ExitInstance closes the channel, unloads the rules library and picks
// the exit code. A viewer start may instead hand its file to a running viewer and end, which still
// counts as a successful start. The settings live in two stores, the profile section and the
// per-user ini file, and the ini values stay in members between load and save. The title, chat and
// close check all depend on the onlooker flag, and the close check also uses the own seat and the
// board's state.
CQuonApp theApp;

namespace {

const char kViewerTitle[] = "Quon复盘";
const char kHistoryLoaded[] = "文件加载成功，请点击“播放”按钮！";
const UINT IDS_TITLE_ONLOOKER = 33;
const UINT IDS_TITLE_PLAYER = 34;
const UINT kChatToViewSelf = WM_VIEW_CHAT_SELF;    // 1124
const UINT kChatToViewOther = WM_VIEW_CHAT_TEXT;   // 1125
const DWORD kMainFrameStyle = 0x860F0000;  // popup, clip siblings and children, system menu, sizing, min/max

// The eight game settings: profile name and default, in their stored order.
struct SettingKey
{
    LPCSTR pszName;
    int nDefault;
    // A pointer to member lets LoadSettings and SaveSettings walk the same table, so a setting
    // added here is both read and written.
    int32_t GameSettings::*pValue;
};
// The defaults repeat what the constructor gives m_settings (the second and seventh values 1, the
// rest 0); change both places together.
const SettingKey kSettingKeys[] = {
    {"HaveSound", 0, &GameSettings::nHaveSound},
    {"PermitWatch", 1, &GameSettings::nPermitWatch},
    {"Clockwise", 0, &GameSettings::nClockwise},
    {"QuonTip", 0, &GameSettings::nQuonTip},
    {"AutoShowResult", 0, &GameSettings::nAutoShowResult},
    {"UseSmallCard", 0, &GameSettings::nUseSmallCard},
    {"TableTip", 1, &GameSettings::nTableTip},
    {"ShowMoveScoreCard", 0, &GameSettings::nShowMoveScoreCard},
};
const char kSettingsSection[] = "Settings";

// The chat control set up last, with its window: a frame's chat is set up once, and the chat of a
// later frame (a new control, or a new window at the same address) is set up again.
CQVChatEx* g_pChatSetUp = nullptr;
HWND g_hChatSetUp = nullptr;

// The program's folder without its trailing backslash.
CString FolderWithoutSlash(const CString& strFolder)
{
    CString str(strFolder);
    while (!str.IsEmpty() && str[str.GetLength() - 1] == '\\')
        str = str.Left(str.GetLength() - 1);
    return str;
}

// Keeps the trailing backslash, so callers append a file name directly: "C:\Games\Quon.exe" gives
// "C:\Games\". Empty when the path cannot be read.
CString ModuleFolder()
{
    char szModule[MAX_PATH] = {};
    DWORD n = ::GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
    // A path too long for the buffer is cut and reported as the buffer's size, so a result that
    // large is refused like a failure.
    if (n == 0 || n >= sizeof(szModule))
        return CString();
    char* pSlash = strrchr(szModule, '\\');
    if (pSlash != nullptr)
        pSlash[1] = '\0';
    return CString(szModule);
}

}  // namespace

CQuonApp::CQuonApp()
    : m_settings{0, 1, 0, 0, 0, 0, 1, 0}, m_bFreeLeave(FALSE), m_bLateEntry(FALSE), m_nOwnSeat(0), m_szFirstPlayer(),
      m_bAutoSave(FALSE), m_nSpeedPlay(1000), m_bHistoryLaunch(FALSE), m_atomInstance(0), m_szCommandLine(),
      m_szHistoryPath(), m_bStarted(FALSE)
{
    m_strGameName = "quon";
    m_nChairCount = 4;
    m_strWebBase = "https://www.quillavent.example/";
}

CQuonApp::~CQuonApp() = default;

// Null before the frame is created, after its creation failed, or when the main window is of
// another class; callers test for it.
CMainFrame* CQuonApp::GetMainFrame() const
{
    return dynamic_cast<CMainFrame*>(m_pMainWnd);
}

// ---- Start-up and shut-down

BOOL CQuonApp::InitInstance()
{
    if (!CQVGameApp::InitInstance())
        return FALSE;

    RegisterHistoryFileType();

    // The constructor cleared the buffer and the copy leaves its last byte alone, so a command
    // line over 520 characters is cut but still terminated.
    strncpy(m_szCommandLine, ::GetCommandLineA(), sizeof(m_szCommandLine) - 1);
    m_bHistoryLaunch = IsHistoryLaunch();
    // Only a viewer start that names a file takes part in the single-viewer rule. With no path (a
    // result of 0 or below) the viewer opens on its own and m_atomInstance stays 0.
    if (m_bHistoryLaunch
        && GetHistoryPathFromCommandLine(m_szCommandLine, m_szHistoryPath, sizeof(m_szHistoryPath)) > 0) {
        if (CheckSingleViewer() == VIEWER_HANDED_OVER) {
            // Handing the file to the running viewer is this start's whole work.
            m_bStarted = TRUE;
            return FALSE;
        }
    }

    // Receiving stays suspended until the frame exists and has its title. The failure path must
    // resume it too before it returns.
    theGameChannel.SuspendReceive();
    CMainFrame* pFrame = new CMainFrame;
    // Set before LoadFrame so that GetMainFrame already finds the frame while its windows are
    // being created.
    m_pMainWnd = pFrame;
    if (!pFrame->LoadFrame(IDR_QUON_MAINFRAME, kMainFrameStyle, nullptr, nullptr)) {
        // A frame whose creation failed has deleted itself.
        m_pMainWnd = nullptr;
        theLog.WriteLine("[CQuonApp::InitInstance] create main frame failed");
        theGameChannel.ResumeReceive();
        return FALSE;
    }
    pFrame->SetWindowText(BuildTitle());
    theGameChannel.ResumeReceive();

    pFrame->AttachViewsToAreas();
    pFrame->RestoreWindowPlacement();

    if (m_bHistoryLaunch && m_szHistoryPath[0] != '\0' && pFrame->GetGameView() != nullptr
        && pFrame->GetGameView()->LoadHistoryFile(m_szHistoryPath))
        ShowNotice(kHistoryLoaded, MB_ICONINFORMATION);  // left up: the first Play plays
    m_bStarted = TRUE;
    return TRUE;
}

int CQuonApp::ExitInstance()
{
    // A connection that the server or the network ended (the player was told in a box) ends the
    // process with an error code of its own.
    BOOL bConnectionLost = theGameChannel.IsConnectionLost();
    // Read before Shutdown runs, because the exit code at the end still depends on it.
    if (bConnectionLost)
        theLog.WriteLine("[CQuonApp::ExitInstance] the connection to the server was lost (%d)",
                         theGameChannel.GetLastSocketError());
    // The channel's connection and window go while the window system still runs.
    theGameChannel.Shutdown();
    m_board.Unload();
    // A global atom outlives the process that added it. If it stayed, the next viewer would first
    // search for a window that no longer exists.
    if (m_atomInstance != 0) {
        ::GlobalDeleteAtom(m_atomInstance);
        m_atomInstance = 0;
    }
    int nCode = CQVGameApp::ExitInstance();
    // A table's animation thread that outlasted its stop is still in a round: the exit says so.
    if (LONG nLeft = CCanvas::GetUnstoppedThreads())
        theLog.WriteLine("[CQuonApp::ExitInstance] %ld cartoon thread(s) did not stop within their bound", (long)nLeft);
    // A start that did not come through ends the process with an error code, not with success.
    if (!m_bStarted)
        return 1;
    // An error code from the base class wins over the lost connection: base code 0 becomes 2 after
    // a loss, while base code 5 stays 5.
    return bConnectionLost && nCode == 0 ? kExitConnectionLost : nCode;
}

void CQuonApp::OnEnterChannelData(int nLaunchValue, const BYTE*, const BYTE*)
{
    m_nChairCount = 4;
    // An onlooker's launch seat is 4 or more, and the remainder gives the seat at the table:
    // launch seat 6 becomes seat 2.
    m_nOwnSeat = theLaunchRecord.nSeat % 4;
    m_bLateEntry = nLaunchValue != 0;
    if (m_bOnlooker) {
        CGamePlayer* pFirst = GetPlayer(0);
        memset(m_szFirstPlayer, 0, sizeof(m_szFirstPlayer));
        if (pFirst != nullptr && pFirst->m_pszAccount != nullptr)
            strncpy(m_szFirstPlayer, pFirst->m_pszAccount, sizeof(m_szFirstPlayer) - 1);
    }
}

BOOL CQuonApp::IsHistoryLaunch()
{
    return IsHistoryCommandLine(::GetCommandLineW());
}

int CQuonApp::CheckSingleViewer()
{
    char szModule[MAX_PATH] = {};
    DWORD n = ::GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
    // Without a program path there is no name for the atom, so this start counts as the first
    // viewer and still shows its file. No atom is added, and none is deleted at exit.
    if (n == 0 || n >= sizeof(szModule)) {
        theLog.WriteLine("[CQuonApp::CheckSingleViewer] module path unreadable");
        return VIEWER_FIRST;
    }
    return HandOverHistoryPath(szModule, m_szHistoryPath, &m_atomInstance);
}

CString CQuonApp::BuildTitle()
{
    if (m_bHistoryLaunch)
        return CString(kViewerTitle);
    CString strFormat;
    strFormat.LoadString(m_bOnlooker ? IDS_TITLE_ONLOOKER : IDS_TITLE_PLAYER);
    // The length is capped at 20, so a name that fills its field without a terminator is not read
    // past its end.
    CString strSecond(theLaunchRecord.szNickname, (int)strnlen(theLaunchRecord.szNickname, 20));
    CString strAccount(theLaunchRecord.szAccount, (int)strnlen(theLaunchRecord.szAccount, 20));
    // When the title string cannot be loaded, the nickname alone serves as the title.
    if (strFormat.IsEmpty())
        return strSecond;
    CString strTitle;
    strTitle.Format(strFormat, (LPCSTR)strSecond, (LPCSTR)strAccount);
    return strTitle;
}

// ---- Settings

CString CQuonApp::GetUserDataFolder()
{
    // An empty string doubles as the mark for "not looked up yet", so a failed lookup is tried
    // again at the next call.
    if (m_strDataFolder.IsEmpty())
        m_strDataFolder = GetDataFolder();
    return m_strDataFolder;
}

BOOL CQuonApp::LoadSettings(GameSettings& settings)
{
    CProfileSection section(this, kSettingsSection);
    for (const SettingKey& key : kSettingKeys)
        settings.*key.pValue = (int32_t)section.GetInt(key.pszName, key.nDefault);
    QuonUserSettings user;
    LoadUserSettings(GetUserDataFolder(), user);
    m_bAutoSave = user.bAutoSave;
    m_strSavePath = user.strSavePath;
    m_nSpeedPlay = user.nSpeedPlay;
    return TRUE;
}

BOOL CQuonApp::SaveSettings(const GameSettings& settings)
{
    BOOL bStored = TRUE;
    for (const SettingKey& key : kSettingKeys) {
        // A failed write does not end the loop; the remaining settings are still stored and the
        // failure is reported at the end.
        if (!WriteProfileInt(kSettingsSection, key.pszName, settings.*key.pValue))
            bStored = FALSE;
    }
    if (!bStored)
        theLog.WriteLine("[CQuonApp::SaveSettings] the profile's section %s cannot be written", kSettingsSection);
    QuonUserSettings user;
    user.bAutoSave = m_bAutoSave;
    user.strSavePath = m_strSavePath;
    // The ini file is written first in this expression, so a failed profile write cannot skip it
    // through the short circuit.
    return SaveUserSettings(GetUserDataFolder(), user) && bStored;
}

// ---- Players

const BoardPlayerInfo* CQuonApp::GetPlayerInfo(int nSeat) const
{
    return BoardStatePlayer(nSeat);
}

BOOL CQuonApp::IsOwnSeatAway() const
{
    const BoardPlayerInfo* pInfo = GetPlayerInfo(m_nOwnSeat);
    // A seat without a record counts as away, the same as one under trusteeship, so the caller
    // needs no null test of its own.
    return pInfo == nullptr || (pInfo->dwFlags & kBoardPlayerTrustee) != 0;
}

// ---- The rules library

BOOL CQuonApp::LoadBoardLibrary(CBoardCallbackHost* pHost)
{
    return m_board.Load(FolderWithoutSlash(m_strAppPath), pHost);
}

INT_PTR CQuonApp::BoardEvent(int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    return m_board.Event(nCode, p1, p2, p3);
}

// ---- Chat

BOOL CQuonApp::SetupChat()
{
    CQVChatEx* pChat = GetAppChatControl();
    if (pChat == nullptr || pChat->GetSafeHwnd() == nullptr)
        return FALSE;
    // Both control and window must match, so a repeated call for the same chat does nothing. FALSE
    // therefore means either no chat yet or one already set up.
    if (pChat == g_pChatSetUp && pChat->GetSafeHwnd() == g_hChatSetUp)
        return FALSE;
    g_pChatSetUp = pChat;
    g_hChatSetUp = pChat->GetSafeHwnd();
    SetupChatControl(pChat, IDS_CHAT_CAPTION_A, IDS_CHAT_CAPTION_B, m_bOnlooker ? m_szFirstPlayer : "", 0,
                     m_bOnlooker);
    CString strEmotion;
    strEmotion.Format("%s\\Quon.emt", (LPCSTR)FolderWithoutSlash(m_strAppPath));
    pChat->SetEmotionFile(strEmotion);
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame != nullptr && pFrame->GetGameView() != nullptr)
        pChat->AttachWindow(pFrame->GetGameView()->GetSafeHwnd(), kChatToViewSelf, kChatToViewOther);
    return TRUE;
}

void CQuonApp::SendPlayerNamesToChat()
{
    CQVChatEx* pChat = GetAppChatControl();
    if (pChat == nullptr || pChat->GetSafeHwnd() == nullptr)
        return;
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        const BoardPlayerInfo* pInfo = GetPlayerInfo(nSeat);
        if (pInfo == nullptr || pInfo->szName[0] == '\0')
            continue;
        // One byte longer than the field and cleared, so a name that fills the whole field still
        // ends in a terminator.
        char szName[sizeof(pInfo->szName) + 1] = {};
        memcpy(szName, pInfo->szName, sizeof(pInfo->szName));
        // The row shows the player table's nickname beside the account name.
        pChat->SetMember(szName, pInfo->nTotalScore, ChatSenderName(szName));
    }
}

void CQuonApp::SetUpTheme()
{
    m_skinPackages.Init("Quon", "Quon_skin_1");
    // The folder must be chosen before PrepareChatSkin runs, since that reads m_strSkinFolder.
    // When the scan finds nothing it keeps its value, and if that is empty the backup skin is
    // used.
    if (m_skinPackages.ScanPackages())
        m_strSkinFolder = m_skinPackages.m_szFolderUse1;
    InitThemePaths("Quon", FALSE, &m_skinPackages);
    PrepareChatSkin();
}

void CQuonApp::PrepareChatSkin()
{
    CString strModule = ModuleFolder();
    m_strChatSkinFile.Format("%s%s", (LPCSTR)strModule, "QVChatSkin.ini");
    m_strChatSkinBackup.Format("%s%s", (LPCSTR)strModule, "QVChatSkin.bak");
    CString strSkinChat;
    if (!m_strSkinFolder.IsEmpty())
        strSkinChat.Format("%s\\QVChatSkin.ini", (LPCSTR)FolderWithoutSlash(m_strSkinFolder));
    // Both choices point into strings that live until the function ends, so the pointer stays
    // valid for the copy and the log line.
    LPCSTR pszSource = !strSkinChat.IsEmpty() && FileExists(strSkinChat) ? (LPCSTR)strSkinChat
                                                                          : (LPCSTR)m_strChatSkinBackup;
    // The copy overwrites the program's current skin file. When the source does not exist, nothing
    // is copied and the present file stays in use.
    if (FileExists(pszSource) && !::CopyFileA(pszSource, m_strChatSkinFile, FALSE))
        theLog.WriteLine("[CQuonApp::PrepareChatSkin] copy %s failed", pszSource);
}

// ---- Closing

int CQuonApp::CanCloseGame()
{
    CloseCheckInput in;
    in.bConnected = theGameChannel.IsConnected();
    in.bOnlooker = m_bOnlooker;
    // The table keeps the flag current (the board's continue word, an import); the application's
    // own copy is set when the connection is lost.
    CMainFrame* pFrame = GetMainFrame();
    in.bFreeLeave = m_bFreeLeave
        || (pFrame != nullptr && pFrame->GetGameView() != nullptr && pFrame->GetGameView()->GetTable().m_bFreeLeave);
    in.bOwnSeatAway = IsOwnSeatAway();
    in.pBlock = GetBoardState();
    in.nOwnSeat = m_nOwnSeat;
    // The check gets its yes/no question as a function. "No" is the default button, so a hasty
    // Enter keeps the game open.
    int nResult = CheckCloseGame(in, [](UINT nStringId) { return AppMessageBoxRes(nStringId, MB_YESNO | MB_DEFBUTTON2, 0); });
    if (nResult != CLOSE_CHECK_EXIT_DIALOG)
        return nResult;
    // Only OK sends the request to leave; any other answer changes nothing. Either way the result
    // is 0 and the window stays for now.
    RunModal(
        [] {
            CExitDlg dlg(0, theApp.GetMainFrame());
            return (int)dlg.DoModal();
        },
        [](int nAnswer) {
            if (nAnswer == IDOK)
                theGameChannel.RequestTrusteeQuit();
        });
    return 0;
}
