// CQVGameApp: the application base class of every game client on this framework. It runs the
// start-up every game shares (registry profile, program folder, the game's own log, resource
// library, owner-draw theme, sockets, screen size, entering the game channel and building the player
// table), the shut-down, the creation of the main game window, and the player table's lookups.
#pragma once

#include <afxwin.h>

#include "GamePlayer.h"

struct ChannelPlayerRecord;
struct LaunchRecord;

// The message ShowGameWindow sends the new main window to apply its saved placement.
UINT GetRestorePlacementMessage();

class CQVGameApp : public CWinApp
{
public:
    CQVGameApp();
    ~CQVGameApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    virtual CGamePlayer* GetPlayer(int nIndex);
    virtual int FindPlayerIndex(LPCSTR pszAccount);
    virtual CGamePlayer* GetPlayerBySeatOffset(int nOffset);
    virtual BOOL ShowGameWindow();
    virtual void OnEnterChannelData(int nLaunchValue, const BYTE* pBlockA, const BYTE* pBlockB);
    virtual void OnEnterChannelDataEx(int nLaunchValue, const BYTE* pBlockA, const BYTE* pBlockB, int nLengthA, int nLengthB);
    // The game's theme, set up by start-up before the game channel is entered, so that the channel's
    // wait window already has the theme's look. Empty here.
    virtual void SetUpTheme() {}

    CGamePlayer* FindPlayer(LPCSTR pszAccount);
    // A point of the main game window's current scene, relative to the scene's top-left corner:
    // 1 to 8 its corners and edge middles clockwise from the top-left, 0 and below its centre, 16 to
    // 47 the scene's avatar places, 48 and up its name places; (-10000, -10000) for none. (Defined
    // with the game window, which owns the scenes.)
    CPoint GetScenePoint(int nIndex);

    // The game's own log "<program folder><game>.log", opened and closed for every line.
    void WriteLog(LPCSTR pszText);
    void WriteLogRes(UINT nStringId);
    void StartLog();
    void StopLog();

    BOOL InitODTheme();
    // Enters the game channel with the launch record and builds the player table; without a launch
    // record, the stand-alone test table.
    BOOL ReadPlayerList();
    // The same with a given launch record: enters the channel it names.
    BOOL EnterChannel(const LaunchRecord& launch);
    // The table from the enter reply's records: rotated so that the player at the own launch seat
    // comes first, then the players listed before it. Sets the onlooker flag.
    BOOL BuildPlayerTable(const ChannelPlayerRecord* pRecords, int nCount, int nLaunchSeat);
    // The stand-alone table: one built-in player per chair (at most four).
    BOOL BuildTestPlayers();
    // The server named the player at a seat after the table was built (the table's member
    // message): the player held at that seat takes the names and value, else the player is added
    // to the table. FALSE (log line) for a seat outside 0-3 or an empty account name.
    BOOL SetSeatPlayer(int nSeat, LPCSTR pszAccount, LPCSTR pszNickname, DWORD dwValue);
    int GetPlayerCount() const { return (int)m_arrPlayers.GetSize(); }

    CString m_strGameName;
    CString m_strAppPath;
    CString m_strODSkinFile;
    int m_nChairCount;
    int m_nNoEmptyChair;
    BOOL m_bUseODSkin;
    BOOL m_bInChannel;
    BOOL m_bOnlooker;
    int m_nScreenCX;
    int m_nScreenCY;
    BOOL m_bChatFlag1;
    BOOL m_bChatFlag2;
    BOOL m_bChatFlag3;
    // Asks the tool object for its follow-up step when its property 6 is set (0 until the game sets it).
    BOOL m_bToolFlag;
    LPCSTR m_pszOwnAccount;
    LPCSTR m_pszOwnNickname;
    CPtrArray m_arrPlayers;      // CGamePlayer*, owned
    HINSTANCE m_hResDll;
    CString m_strLogFile;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void DeletePlayers();
    BOOL AppendLogText(LPCSTR pszText, BOOL bCreate);
    // Keeps the profile name the application switched to.
    CString m_strProfileName;
};
