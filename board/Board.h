// CBoard: the frame of every board. It keeps the host's callback, the mode, the environment block,
// the own player and the player table, dispatches the framework events (1, 4097-4109), handles the
// room service's messages and the board-state messages, and owns the helpers through which the
// board talks to its host (one callback record per call).
#pragma once

#include "BoardBuffer.h"
#include "BoardTypes.h"
#include "GameMessages.h"

#include <vector>

class CBoard
{
public:
    CBoard();
    virtual ~CBoard();

    CBoard(const CBoard&) = delete;
    CBoard& operator=(const CBoard&) = delete;

    // ---- Virtual operations (defaults of the frame) ----
    // Stores mode, callback and parameter, copies the environment block when given. 1 success.
    virtual int Init(int nMode, PFNQVBOARDCALLBACK pfnCallback, INT_PTR lpParam, const BoardEnvBlock* pEnv);
    // 1 handled, -1 failed, 0 not handled.
    virtual INT_PTR OnEvent(int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3);
    // First message layer: room messages and the board export; sets m_bNotHandled for the rest.
    virtual int OnMessage(const GameMsgView& msg);
    virtual int OnExportHook(CBoardBuffer& msg);
    virtual int OnImportHook(const void* pBuffer);
    virtual int SetOption(int nIndex, int nValue);
    virtual int ImportBoardData(CBoardBuffer& buffer);
    virtual int ExportBoardData(CBoardBuffer& buffer, int nMinusOne, int n255, int nViewerSeat, DWORD dwViewerFlags);
    virtual int GetPlayerList(int nCount, BoardPlayerInfo* pOut);
    virtual int GetGameResult(int nCount, int32_t* pOut);
    virtual void OnSeatChanged(int nSeat);
    virtual void OnReservedHook();
    virtual int OnHostData(int nSeat, INT_PTR data);
    virtual int OnOfflineChanged(int nSeat, const char* pszName, BOOL bOn);
    virtual int OnRoomTrustee(const GameMsgView& msg);
    virtual int OnTrusteeChanged(int nSeat, const char* pszName, BOOL bOn);
    virtual int OnRoomTrusteeQuit(const GameMsgView& msg);
    virtual int OnAbsentFlagSet(int nSeat, const char* pszName);
    virtual int OnRoomOffline(const GameMsgView& msg);
    virtual int OnRoomOnline(const GameMsgView& msg);

    // The seat's record (the frame has no seat records: null). A seat outside 0-3 logs a line.
    virtual BoardPlayerInfo* BoardPlayerInfoBySeat(int nSeat);

    // ---- Talking to the host ----
    // A log line through callback 13 (formatted into 1024 bytes). 0 when no callback is set.
    int Log(const char* pszFormat, ...);

    // Server: 0 to every player and onlooker, 3 to the seat and its permitted onlookers, 4 to the
    // seat's player only, 5 to the seat's onlookers, 7 to the named player. Client: 8 to the server.
    int SendToAll(const void* pMsg);
    int SendToSeat(const void* pMsg, int nSeat);
    int SendToPlayer(const void* pMsg, int nSeat);
    int SendToOnlookers(const void* pMsg, int nSeat);
    int SendToNamed(const void* pMsg, const char* pszName);
    int SendToServer(const void* pMsg);
    // Server: add the message to the host's game record (callback 25).
    int SaveHistory(const void* pMsg);
    // Client notifications 10001-10016; server notifications 9, 20, 21. Return the callback's result.
    int NotifyClientCallback(DWORD dwCode, int nSeat, void* pData, BYTE byFlag);
    int NotifyServerCallback(DWORD dwCode);
    // A player's flags changed: 15 on the server, 16 on the client.
    int ReportPlayerState(int nSeat, BYTE byFlags);
    // The continue word (17), the final block (26, server), the score factor query (10018, server),
    // the refresh after an import (14, client).
    int ReportContinue(int nValue);
    int ReportGameState(void* pBlock);
    int QueryScoreFactor(void* pQuery, int nSeat);
    int ReportRefresh();

    // ---- Player table ----
    BoardPlayerInfo* FindPlayer(DWORD dwUserID, BYTE byIdentify);
    BoardPlayerInfo* FindPlayerByName(const char* pszName);
    // The table's player sitting at the seat (onlookers excluded), or null.
    BoardPlayerInfo* FindPlayerAtSeat(int nSeat);
    int GetPlayerCount() const { return static_cast<int>(m_players.size()); }

    int GetMode() const { return m_nMode; }
    bool IsServer() const { return m_nMode == kBoardModeServer; }
    bool IsClient() const { return m_nMode == kBoardModeClient; }

protected:
    // The callback for codes of one mode (nMode -1: both). Refuses (0) in the other mode and while
    // the callback or the host parameter is missing.
    int CallHost(int nMode, DWORD dwCode, void* pData, int nValue, BYTE byFlag, const char* pszName = nullptr);

    enum class RoomHook { Offline, Trustee, AbsentMark };
    int OnRoomPlayerFlag(const GameMsgView& msg, const char* pszFunction, DWORD dwFlag, RoomHook hook);

    INT_PTR OnEventProcessMsg(DWORD dwUserID, BYTE byIdentify, const void* pMsg);
    INT_PTR OnEventOption(int nKind, int nValue, const char* pszText);
    INT_PTR OnEventSendBoard(int nViewerSeat, DWORD dwViewerFlags, const char* pszName);
    INT_PTR OnEventExportHook(INT_PTR* pWords);
    INT_PTR OnEventImportHook(const void* pBuffer);
    int OnBoardExportMessage(const GameMsgView& msg);

    // The export of the whole board for one viewer, wrapped in message 0x80000280 (m_exportMsg).
    BOOL BuildBoardExport(int nViewerSeat, DWORD dwViewerFlags);
    // The framework part of an import in two steps, so that a failed import changes nothing: read
    // the version word and the player records into a list, then make the list the player table.
    BOOL ReadFrameworkPart(CBoardBuffer& buffer, std::vector<BoardPlayerInfo>& players);
    void CommitFrameworkPart(const std::vector<BoardPlayerInfo>& players);

    INT_PTR m_lpParam = 0;
    PFNQVBOARDCALLBACK m_pGameFunc = nullptr;
    CBoardBuffer m_exportMsg;          // the last board message built (0x80000280 / 0x80000281)
    DWORD m_dwExportSize = 1024;       // capacity for the next export; grows, stays under 64 KiB
    int m_nMode = kBoardModeClient;
    BoardEnvBlock m_env = {};

    // The sender of the message being handled (server).
    DWORD m_dwSenderUserID = 0;
    BYTE m_bySenderIdentify = 0;
    int m_nSenderSeat = -1;

    // The own player (event 4104).
    char m_szOwnName[kPlayerNameSize] = {};
    DWORD m_dwOwnUserID = 0;
    BYTE m_byOwnIdentify = 0;
    int m_nOwnSeat = -1;
    BOOL m_bOnlooker = FALSE;

    BOOL m_bNotHandled = FALSE;        // set by a message layer that does not take the message
    std::vector<BoardPlayerInfo> m_players;
    INT_PTR m_nHostWord = 0;           // option kind 2000
};
