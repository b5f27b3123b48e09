/*
 * Carries a game client from start-up to exit. Start-up opens the profile and the log, prepares
 * the resource library, theme and sockets, and then fills the player table from the channel's
 * reply or, without a launch record, from built-in test players. The order matters, because the
 * log needs the program folder and later steps report their failures to the log. Both table
 * builders put the own player at index 0, from which the seat lookup counts. Shut-down frees the
 * table and the library before the log gets its closing line.
 */
#include <afxsock.h>

#include <afxdisp.h>

#include "GameApp.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <new>

#include "ChannelEntry.h"
#include "ChannelHooks.h"
#include "GameBoxes.h"
#include "GbkText.h"
#include "LaunchRecord.h"
#include "LogFile.h"
#include "MessageOutput.h"
#include "ODCtrl.h"
#include "PointerFocus.h"
#include "QVGameChannel.h"
#include "ResLibrary.h"

namespace {

// The stand-alone test table's players.
const char* const kTestAccounts[4] = {"aaa", "ccc", "ddd", "eee"};
const char* const kTestNicknames[4] = {"bbb", "东家", "南家", "西家"};

void LogToProcessLog(LPCSTR pszLine)
{
    // Passed as an argument, not as the format, so that percent signs in the line are printed as
    // they are.
    theLog.WriteLine("%s", pszLine);
}

// pszFormat must take exactly six integers, in the order year, month, day, hour, minute, second.
void FormatNow(CString& strText, LPCSTR pszFormat)
{
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    strText.Format(pszFormat, st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

}  // namespace

BEGIN_MESSAGE_MAP(CQVGameApp, CWinApp)
END_MESSAGE_MAP()

CQVGameApp::CQVGameApp()
    : m_strGameName("Demo"), m_nChairCount(4), m_nNoEmptyChair(0), m_bUseODSkin(FALSE), m_bInChannel(FALSE),
      m_bOnlooker(FALSE), m_nScreenCX(0), m_nScreenCY(0), m_bChatFlag1(FALSE), m_bChatFlag2(FALSE),
      m_bChatFlag3(FALSE), m_bToolFlag(FALSE), m_pszOwnAccount("aaa"), m_pszOwnNickname("bbb"), m_hResDll(nullptr)
{
    m_arrPlayers.SetSize(0, 10);
}

CQVGameApp::~CQVGameApp()
{
    DeletePlayers();
}

// Runs from both ExitInstance and the destructor; emptying the array leaves the second call
// nothing to delete.
void CQVGameApp::DeletePlayers()
{
    for (INT_PTR i = 0; i < m_arrPlayers.GetSize(); ++i)
        delete (CGamePlayer*)m_arrPlayers[i];
    m_arrPlayers.RemoveAll();
}

BOOL CQVGameApp::InitInstance()
{
    AfxSetLogHook(LogToProcessLog);
    ::CoInitialize(nullptr);
    SetRegistryKey("Quillavent\\Game");
    // The profile name decides which game's settings GetProfileString finds. It is set after
    // SetRegistryKey, which puts in a profile name of its own.
    m_strProfileName = m_strGameName;
    m_pszProfileName = m_strProfileName;

    m_strAppPath = GetProfileString("", "Path", "");
    if (m_strAppPath.IsEmpty()) {
        char szModule[512] = {};
        ::GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
        // Without a stored path the program's folder is used: C:\S\Quon.exe is cut after the last
        // backslash to C:\S\.
        char* pSlash = strrchr(szModule, '\\');
        if (pSlash == nullptr) {
            // Goes to the process log, since the game's own log has no file name until StartLog
            // has run.
            theLog.WriteLine("[CQVGameApp::InitInstance] module path without a folder: %s", szModule);
            return FALSE;
        }
        pSlash[1] = '\0';
        m_strAppPath = szModule;
    }
    // The path cannot be empty here, so its last character can be read. The log's file name is
    // appended to it directly and relies on the closing backslash.
    if (m_strAppPath[m_strAppPath.GetLength() - 1] != '\\')
        m_strAppPath += '\\';

    // WriteLog drops its lines until this call has named the file, so it comes before the steps
    // that report failures there.
    StartLog();
    // A missing resource library is only logged and m_hResDll stays null, whereas a requested
    // theme that fails to load ends start-up.
    if (InitResLibrary(m_strGameName))
        m_hResDll = GetResLibrary();
    else
        WriteLog("Resource dll not find!");
    if (m_bUseODSkin && !InitODTheme()) {
        WriteLog("odres dll not find!");
        return FALSE;
    }
    srand((unsigned)time(nullptr));
    if (!AfxSocketInit()) {
        WriteLog("SOCKETS_INIT_FAILED!");
        return FALSE;
    }
    AfxEnableControlContainer();
    Enable3dControls();
    m_nScreenCX = ::GetSystemMetrics(SM_CXSCREEN);
    m_nScreenCY = ::GetSystemMetrics(SM_CYSCREEN);
    SetUpTheme();
    InstallPointerFocus();
    if (!ReadPlayerList()) {
        WriteLog("[InitInstance] read player list fail!");
        return FALSE;
    }
    return TRUE;
}

int CQVGameApp::ExitInstance()
{
    RemovePointerFocus();
    DeletePlayers();
    if (m_hResDll != nullptr) {
        // The shared library goes back through its own release function; a different handle stored
        // in m_hResDll is freed directly.
        if (m_hResDll == GetResLibrary())
            FreeResLibrary();
        else
            ::FreeLibrary(m_hResDll);
        m_hResDll = nullptr;
    }
    StopLog();
    return CWinApp::ExitInstance();
}

CGamePlayer* CQVGameApp::GetPlayer(int nIndex)
{
    if (nIndex < 0 || nIndex >= (int)m_arrPlayers.GetSize())
        return nullptr;
    return (CGamePlayer*)m_arrPlayers[nIndex];
}

int CQVGameApp::FindPlayerIndex(LPCSTR pszAccount)
{
    if (pszAccount == nullptr)
        return -1;
    for (int i = 0; i < (int)m_arrPlayers.GetSize(); ++i) {
        CGamePlayer* pPlayer = (CGamePlayer*)m_arrPlayers[i];
        if (pPlayer != nullptr && pPlayer->m_pszAccount != nullptr
            && GbkCompareNoCase(pPlayer->m_pszAccount, pszAccount) == 0)
            return i;
    }
    return -1;
}

CGamePlayer* CQVGameApp::FindPlayer(LPCSTR pszAccount)
{
    // An unknown account gives index -1, which GetPlayer answers with null.
    return GetPlayer(FindPlayerIndex(pszAccount));
}

CGamePlayer* CQVGameApp::GetPlayerBySeatOffset(int nOffset)
{
    CGamePlayer* pOwn = GetPlayer(0);
    if (pOwn == nullptr || m_nChairCount == 0)
        return nullptr;
    // Own seat 3 and offset 2 at four chairs give seat 1. Offsets should not be negative: from
    // seat 0, -1 stays -1 and matches no seat, so the seat before is reached with offset 3.
    int nSeat = (pOwn->m_nSeat + nOffset) % m_nChairCount;
    for (int i = 0; i < (int)m_arrPlayers.GetSize(); ++i) {
        CGamePlayer* pPlayer = (CGamePlayer*)m_arrPlayers[i];
        if (pPlayer != nullptr && pPlayer->m_nSeat == nSeat)
            return pPlayer;
    }
    return nullptr;
}

BOOL CQVGameApp::ShowGameWindow()
{
    theGameChannel.SuspendReceive();
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    // m_pMainWnd must already hold a CFrameWnd object that has no window yet; null or another type
    // fails the cast. The small rectangle is only a start, as the placement message follows once
    // the frame exists.
    if (pFrame == nullptr || !pFrame->Create(nullptr, nullptr, 0x860E0000, CRect(0, 0, 10, 10), nullptr, nullptr)) {
        WriteLog("[ShowGameWindow] create mainfram fail!");
        return FALSE;
    }
    theGameChannel.ResumeReceive();
    pFrame->SendMessage(GetRestorePlacementMessage());
    return TRUE;
}

UINT GetRestorePlacementMessage()
{
    // The system assigns the number at run time, so a handler has to compare with this function's
    // result and not with a constant.
    static UINT s_uMessage = ::RegisterWindowMessageA("QuonRestoreWindowPlacement");
    return s_uMessage;
}

void CQVGameApp::OnEnterChannelData(int, const BYTE*, const BYTE*)
{
}

void CQVGameApp::OnEnterChannelDataEx(int, const BYTE*, const BYTE*, int, int)
{
}

BOOL CQVGameApp::AppendLogText(LPCSTR pszText, BOOL bCreate)
{
    // Without bCreate the file must already exist: a log deleted while the program runs is not
    // made again, and later lines are dropped with FALSE.
    HANDLE hFile = ::CreateFileA(m_strLogFile, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 bCreate ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    ::SetFilePointer(hFile, 0, nullptr, FILE_END);
    DWORD dwWritten = 0;
    ::WriteFile(hFile, pszText, (DWORD)strlen(pszText), &dwWritten, nullptr);
    ::CloseHandle(hFile);
    return TRUE;
}

void CQVGameApp::StartLog()
{
    m_strLogFile = m_strAppPath + m_strGameName + ".log";
    CString strLine;
    FormatNow(strLine, "\n%d-%d-%d:%d-%d-%d,启动程序\n");
    // The log starts anew: the old file is replaced, or deleted first when it cannot be replaced
    // (a hidden one, say).
    if (!AppendLogText(strLine, TRUE)) {
        ::DeleteFileA(m_strLogFile);
        AppendLogText(strLine, TRUE);
    }
}

void CQVGameApp::StopLog()
{
    // Start-up can fail before StartLog has named the file, and MFC still calls ExitInstance then.
    if (m_strLogFile.IsEmpty())
        return;
    CString strLine;
    FormatNow(strLine, "%d-%d-%d:%d-%d-%d,结束程序\n");
    AppendLogText(strLine, FALSE);
}

void CQVGameApp::WriteLog(LPCSTR pszText)
{
    if (m_strLogFile.IsEmpty())
        return;
    CString strLine(pszText != nullptr ? pszText : "");
    strLine += "\n";
    AppendLogText(strLine, FALSE);
}

void CQVGameApp::WriteLogRes(UINT nStringId)
{
    CString strText;
    strText.LoadString(nStringId);
    WriteLog(strText);
}

BOOL CQVGameApp::InitODTheme()
{
    // The profile is switched to "Share" for a single read and then put back. An exit added in
    // between would have to restore the pointer too, as strShareProfile ends with this method.
    LPCSTR pszGameProfile = m_pszProfileName;
    CString strShareProfile("Share");
    m_pszProfileName = strShareProfile;
    CString strShared = GetProfileString("", "Path", "");
    m_pszProfileName = pszGameProfile;

    CString strFile;
    if (!m_strODSkinFile.IsEmpty())
        strFile.Format("%s\\odctrls\\%s", (LPCSTR)strShared, (LPCSTR)m_strODSkinFile);
    else
        strFile.Format("%s\\odctrls\\%s_skn.ini", (LPCSTR)strShared, (LPCSTR)m_strGameName);
    return ODCtrlInitialize(strFile, 1);
}

BOOL CQVGameApp::BuildTestPlayers()
{
    m_bInChannel = FALSE;
    // The built-in name tables have four entries, so six chairs still give four players.
    int nChairs = m_nChairCount < 4 ? m_nChairCount : 4;
    for (int i = 0; i < nChairs; ++i) {
        CGamePlayer* pPlayer = new (std::nothrow) CGamePlayer;
        if (pPlayer == nullptr) {
            WriteLog("[ReadPlayerList] new player fail!");
            return FALSE;
        }
        // The first test player has seat 0 and the account "aaa", the same one the constructor
        // sets as the own account.
        pPlayer->m_pszAccount = kTestAccounts[i];
        pPlayer->m_pszNickname = kTestNicknames[i];
        pPlayer->m_nSeat = i;
        pPlayer->m_dwValue = (DWORD)i;
        pPlayer->m_nPosition = (BYTE)(i + 1);
        m_arrPlayers.Add(pPlayer);
    }
    return TRUE;
}

BOOL CQVGameApp::SetSeatPlayer(int nSeat, LPCSTR pszAccount, LPCSTR pszNickname, DWORD dwValue)
{
    if (nSeat < 0 || nSeat >= 4 || pszAccount == nullptr || pszAccount[0] == '\0') {
        WriteLog("[SetSeatPlayer] a player without a seat or a name refused");
        return FALSE;
    }
    CGamePlayer* pPlayer = nullptr;
    for (int i = 0; i < GetPlayerCount() && pPlayer == nullptr; ++i) {
        CGamePlayer* p = GetPlayer(i);
        if (p != nullptr && p->m_nSeat == nSeat)
            pPlayer = p;
    }
    if (pPlayer == nullptr) {
        pPlayer = new (std::nothrow) CGamePlayer;
        if (pPlayer == nullptr) {
            WriteLog("[SetSeatPlayer] new player fail!");
            return FALSE;
        }
        pPlayer->m_nSeat = nSeat;
        pPlayer->m_nPosition = (BYTE)(GetPlayerCount() + 1);
        // Added at the end, so that the own player keeps index 0 in a table already built.
        m_arrPlayers.Add(pPlayer);
    }
    pPlayer->SetNames(pszAccount, pszNickname);
    pPlayer->m_dwValue = dwValue;
    return TRUE;
}

BOOL CQVGameApp::BuildPlayerTable(const ChannelPlayerRecord* pRecords, int nCount, int nLaunchSeat)
{
    int nOwnSeat = nLaunchSeat;
    m_bOnlooker = FALSE;
    // A launch seat at or above the chair count marks an onlooker: seat 6 at four chairs means
    // watching from seat 2.
    if (nOwnSeat >= m_nChairCount) {
        nOwnSeat -= m_nChairCount;
        m_bOnlooker = TRUE;
    }

    // Players are gathered here first, so that a refused reply adds none to m_arrPlayers.
    // DeletePlayers does not reach them until they are moved over.
    CPtrArray list;
    list.SetSize(0, 10);
    // An index into the shortened list, not into the records. With four players and own place 1,
    // the final loop takes 1, 0, 3, 2.
    int nOwnPlace = -1;
    for (int i = 0; i < nCount; ++i) {
        const ChannelPlayerRecord& record = pRecords[i];
        if (record.szAccountName[0] == '\0')
            continue;
        CGamePlayer* pPlayer = new (std::nothrow) CGamePlayer;
        if (pPlayer == nullptr) {
            WriteLog("[ReadPlayerList] new player fail!");
            return FALSE;
        }
        pPlayer->m_pszAccount = record.szAccountName;
        pPlayer->m_pszNickname = record.szNickname;
        // Only the low 16 bits are the seat: 0x00010002 gives seat 2.
        pPlayer->m_nSeat = (int)(record.dwSeat & 0xFFFF);
        pPlayer->m_dwValue = record.dwValue;
        // Counts skipped records as well: when the second of three is empty, the players get
        // positions 1 and 3.
        pPlayer->m_nPosition = (BYTE)(i + 1);
        if (pPlayer->m_nSeat == nOwnSeat)
            nOwnPlace = (int)list.GetSize();
        list.Add(pPlayer);
    }
    int n = (int)list.GetSize();
    if (n == 0) {
        WriteLog("[ReadPlayerList] playercount = 0 fail!");
        return FALSE;
    }
    if (nOwnPlace < 0) {
        for (int i = 0; i < n; ++i)
            delete (CGamePlayer*)list[i];
        WriteLog("[ReadPlayerList] no find self seat fail!");
        return FALSE;
    }
    // Zero switches this check off; any other value demands exactly that many players.
    if (m_nNoEmptyChair != 0 && n != m_nNoEmptyChair) {
        for (int i = 0; i < n; ++i)
            delete (CGamePlayer*)list[i];
        WriteLog("[ReadPlayerList] m_nNoEmptyChair != playercount fail!");
        return FALSE;
    }
    // Own player first, then the players listed before it, backwards round the list.
    for (int k = 0; k < n; ++k)
        m_arrPlayers.Add(list[((nOwnPlace - k) % n + n) % n]);
    return TRUE;
}

BOOL CQVGameApp::ReadPlayerList()
{
    if (!ReadLaunchRecord())
        return BuildTestPlayers();
    return EnterChannel(theLaunchRecord);
}

BOOL CQVGameApp::EnterChannel(const LaunchRecord& launch)
{
    m_bInChannel = TRUE;
    // What the channel has to say goes through the framework's windows.
    InstallChannelHooks(theGameChannel);
    // Every game message the channel hands on is handled in the game-message scope.
    theGameChannel.SetGameMessageScope(RunInGameMessage);
    ChannelEntry entry;
    entry.strHost = launch.szServerHost;
    entry.nPort = launch.wServerPort;
    entry.strAccount = launch.szAccount;
    entry.strRoomText = launch.szRoomText;
    entry.strEnterText = launch.szEnterText;
    entry.wEnterValue = launch.wEnterValue;
    entry.nSeat = launch.nSeat;
    EnterChannelResult result;
    if (!theGameChannel.EnterGameChannel(entry, result)) {
        WriteLog("[ReadPlayerList] enter game channel fail!");
        return FALSE;
    }
    // The table builder passes the records' strings straight to the players, so the result is
    // first moved to the channel object, which outlasts this function, and the reply is read from
    // there.
    theGameChannel.KeepEnterResult(std::move(result));
    const EnterRoomReply& reply = theGameChannel.GetEnterResult().reply;

    // These are bare pointers, so the launch record must live as long as they are used.
    m_pszOwnAccount = launch.szAccount;
    m_pszOwnNickname = launch.szNickname;
    if (!BuildPlayerTable(reply.pRecords, reply.wPlayerCount, launch.nSeat))
        return FALSE;

    // A block of length zero reaches the game as null, whatever pointer the reply holds.
    const BYTE* pBlockA = reply.dwBlockALength != 0 ? reply.pBlockA : nullptr;
    const BYTE* pBlockB = reply.dwBlockBLength != 0 ? reply.pBlockB : nullptr;
    // Both handlers run on each successful entry, after the table is built, so an override can
    // already look up players; the second also gets the lengths.
    OnEnterChannelData(launch.nLaunchValue, pBlockA, pBlockB);
    OnEnterChannelDataEx(launch.nLaunchValue, pBlockA, pBlockB, (int)reply.dwBlockALength,
                         (int)reply.dwBlockBLength);
    return TRUE;
}
