// CBoard: events of the frame, the player table, the room service's messages and the callback
// helpers. Board export and import live in BoardExport.cpp.
#include "Board.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Copies a name of at most kPlayerNameSize bytes, always NUL-terminated.
void CopyName(char* pszDest, const char* pszSource)
{
    // Clearing the whole field first supplies the terminator, since at most kPlayerNameSize - 1
    // bytes are copied over it. A null source leaves an empty name.
    memset(pszDest, 0, kPlayerNameSize);
    if (pszSource != nullptr)
        memcpy(pszDest, pszSource, strnlen(pszSource, kPlayerNameSize - 1));
}

bool IsSeat(int nSeat)
{
    return nSeat >= 0 && nSeat < kSeatCount;
}

}  // namespace

CBoard::CBoard() = default;

CBoard::~CBoard() = default;

// Stores what CallHost needs later: the mode it checks against, the callback and its parameter.
// The environment block is copied, so the caller's block need not outlive the call; with null,
// m_env stays as it was.
int CBoard::Init(int nMode, PFNQVBOARDCALLBACK pfnCallback, INT_PTR lpParam, const BoardEnvBlock* pEnv)
{
    m_nMode = nMode;
    m_pGameFunc = pfnCallback;
    m_lpParam = lpParam;
    if (pEnv != nullptr)
        m_env = *pEnv;
    return 1;
}

// ---- Events -------------------------------------------------------------------------------------

INT_PTR CBoard::OnEvent(int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3)
{
    // The meaning of p1 to p3 depends on the code; p3 mostly carries a pointer. Events meant for
    // the other side return kEventNotHandled, while missing or bad arguments return kEventFailed.
    switch (nCode) {
    case QVBE_MESSAGE:
        return OnEventProcessMsg(static_cast<DWORD>(p1), static_cast<BYTE>(p2), reinterpret_cast<const void*>(p3));

    case QVBE_PLAYER_ADD: {
        if (!IsServer())
            return kEventNotHandled;
        const auto* pInfo = reinterpret_cast<const BoardPlayerInfo*>(p3);
        if (pInfo == nullptr) {
            Log("CBoard::OnEvent(%d),no player", nCode);
            return kEventFailed;
        }
        // A player is known by user id and identify together. Adding the same pair again keeps the
        // old record unchanged, but the seat hook below still runs.
        if (FindPlayer(pInfo->dwUserID, pInfo->byIdentify) == nullptr) {
            BoardPlayerInfo info = *pInfo;
            // The copy is terminated here because the host's record may fill the whole name field.
            info.szName[kPlayerNameSize - 1] = '\0';
            m_players.push_back(info);
        }
        OnSeatChanged(pInfo->bySeat);
        return kEventHandled;
    }

    case QVBE_PLAYER_REMOVE: {
        if (!IsServer())
            return kEventNotHandled;
        BoardPlayerInfo* pInfo = FindPlayer(static_cast<DWORD>(p1), static_cast<BYTE>(p2));
        if (pInfo == nullptr) {
            Log("CBoard::OnEvent(%d),cannot find player :UserID=%d,Identify = %d", nCode, (int)p1, (int)(BYTE)p2);
            return kEventFailed;
        }
        // The record leaves the table first, so that the seat no longer shows the departed player.
        int nSeat = pInfo->bySeat;
        // The pointer's distance from the start of the vector gives the index to erase. Erasing
        // shifts the later records down, so pInfo is no longer valid and the seat had to be read
        // before.
        m_players.erase(m_players.begin() + (pInfo - m_players.data()));
        OnSeatChanged(nSeat);
        return kEventHandled;
    }

    case QVBE_OPTION:
        if (!IsServer())
            return kEventNotHandled;
        return OnEventOption(static_cast<int>(p1), static_cast<int>(p2), reinterpret_cast<const char*>(p3));

    case QVBE_PLAYER_LIST:
        // p1 is the number of records that fit at p3. Zero is accepted and writes nothing; a
        // negative count must be stopped here because GetPlayerList turns it into a size.
        if (p3 == 0 || p1 < 0) {
            Log("CBoard::OnEvent(%d),count=%d,records=0x%p", nCode, (int)p1, (void*)p3);
            return kEventFailed;
        }
        return GetPlayerList(static_cast<int>(p1), reinterpret_cast<BoardPlayerInfo*>(p3)) ? kEventHandled
                                                                                             : kEventFailed;

    case QVBE_EXPORT_HOOK:
        if (!IsServer())
            return kEventNotHandled;
        return OnEventExportHook(reinterpret_cast<INT_PTR*>(p3));

    case QVBE_IMPORT_HOOK:
        if (!IsClient())
            return kEventNotHandled;
        return OnEventImportHook(reinterpret_cast<const void*>(p3));

    case QVBE_SEND_BOARD:
        if (!IsServer())
            return kEventNotHandled;
        return OnEventSendBoard(static_cast<int>(p1), static_cast<DWORD>(p2), reinterpret_cast<const char*>(p3));

    case QVBE_OWN_PLAYER: {
        const auto* pInfo = reinterpret_cast<const BoardPlayerInfo*>(p3);
        if (pInfo == nullptr) {
            Log("CBoard::OnEvent(%d),no player", nCode);
            return kEventFailed;
        }
        CopyName(m_szOwnName, pInfo->szName);
        m_dwOwnUserID = pInfo->dwUserID;
        m_byOwnIdentify = pInfo->byIdentify;
        // The seat byte carries the seat number and the onlooker mark together, so it is split
        // into two members.
        m_nOwnSeat = pInfo->bySeat & ~kSeatOnlookerBit;
        m_bOnlooker = (pInfo->bySeat & kSeatOnlookerBit) != 0;
        return kEventHandled;
    }

    case QVBE_HOST_DATA:
        return OnHostData(static_cast<int>(p1), p3) ? kEventHandled : kEventFailed;

    // p1 is the seat, p2 the new on or off state and p3 the player's name; QVBE_OFFLINE uses the
    // same layout.
    case QVBE_TRUSTEE:
        return OnTrusteeChanged(static_cast<int>(p1), reinterpret_cast<const char*>(p3), p2 != 0) ? kEventHandled
                                                                                                 : kEventFailed;

    case QVBE_OFFLINE:
        // The default OnOfflineChanged returns 0, so this event reports kEventFailed unless an
        // override returns nonzero.
        return OnOfflineChanged(static_cast<int>(p1), reinterpret_cast<const char*>(p3), p2 != 0) ? kEventHandled
                                                                                                 : kEventFailed;

    case QVBE_ABSENT_MARK: {
        // The record comes from the virtual lookup and not from m_players. The default lookup
        // returns null, so the event fails unless an override supplies seat records.
        BoardPlayerInfo* pSeat = BoardPlayerInfoBySeat(static_cast<int>(p1));
        if (pSeat == nullptr)
            return kEventFailed;
        pSeat->dwFlags |= kPlayerAbsentMark;
        return OnAbsentFlagSet(static_cast<int>(p1), reinterpret_cast<const char*>(p3)) ? kEventHandled
                                                                                        : kEventFailed;
    }

    case QVBE_GAME_RESULT:
        if (p3 == 0 || p1 <= 0) {
            Log("CBoard::OnEvent(%d),count=%d,out=0x%p", nCode, (int)p1, (void*)p3);
            return kEventFailed;
        }
        return GetGameResult(static_cast<int>(p1), reinterpret_cast<int32_t*>(p3)) ? kEventHandled : kEventFailed;

    default:
        return kEventNotHandled;
    }
}

INT_PTR CBoard::OnEventProcessMsg(DWORD dwUserID, BYTE byIdentify, const void* pMsg)
{
    // The sender is recorded before the message is dispatched, so that handlers can read who sent
    // it. A server accepts messages from players in its table alone; otherwise there is no sender
    // and the seat becomes -1.
    if (IsServer()) {
        BoardPlayerInfo* pSender = FindPlayer(dwUserID, byIdentify);
        if (pSender == nullptr) {
            Log("CBoard::OnEventProcessMsg,cannot find player :UserID=%d,Identify = %d", (int)dwUserID, (int)byIdentify);
            return kEventFailed;
        }
        m_dwSenderUserID = dwUserID;
        m_bySenderIdentify = byIdentify;
        // The seat byte is stored as it is, without masking off the onlooker bit as
        // QVBE_OWN_PLAYER does.
        m_nSenderSeat = pSender->bySeat;
    } else {
        m_dwSenderUserID = 0;
        m_bySenderIdentify = 0;
        m_nSenderSeat = -1;
    }

    GameMsgView view;
    if (!ReadGameMsgView(pMsg, view)) {
        Log("CBoard::OnEventProcessMsg,bad message 0x%p", pMsg);
        return kEventFailed;
    }
    // Cleared before each dispatch because OnMessage sets it and does not reset it.
    m_bNotHandled = FALSE;
    int nResult = OnMessage(view);
    // A negative result means failure, 0 not handled and a positive one handled.
    if (nResult < 0)
        return kEventFailed;
    return nResult > 0 ? kEventHandled : kEventNotHandled;
}

INT_PTR CBoard::OnEventOption(int nKind, int nValue, const char* pszText)
{
    // The kind selects the form: 1000 is a text list of options, 2000 stores the host's word,
    // other values above 1000 are accepted without effect, and the rest are the index of a single
    // option.
    if (nKind == 1000) {
        if (pszText == nullptr)
            return kEventFailed;
        // A list of decimal numbers separated by blanks or commas; the i-th goes to option i.
        const char* p = pszText;
        for (int nIndex = 0;; nIndex++) {
            // Any run of separators counts as one, so a gap does not skip an option: "3,,7" sets
            // option 0 to 3 and option 1 to 7.
            while (*p == ' ' || *p == ',' || *p == '\t')
                p++;
            if (*p == '\0')
                break;
            char* pEnd = nullptr;
            long nNumber = strtol(p, &pEnd, 10);
            // strtol leaves pEnd at p when it finds no number; without this exit the loop would
            // stay on the same character. Options read before the bad one have already been set.
            if (pEnd == p) {
                Log("CBoard::OnEventOption,bad number at %d", nIndex);
                return kEventFailed;
            }
            p = pEnd;
            // A refused index ends the list quietly, and the event still counts as handled.
            if (!SetOption(nIndex, static_cast<int>(nNumber)))
                break;
        }
        return kEventHandled;
    }
    if (nKind == 2000) {
        m_nHostWord = nValue;
        return kEventHandled;
    }
    // This test has to come after those for 1000 and 2000, or it would swallow the host's word.
    if (nKind > 1000)
        return kEventHandled;
    return SetOption(nKind, nValue) ? kEventHandled : kEventFailed;
}

// ---- Messages -----------------------------------------------------------------------------------

int CBoard::OnMessage(const GameMsgView& msg)
{
    switch (msg.dwCode) {
    case MSG_ROOM_OFFLINE:
        return OnRoomOffline(msg);
    case MSG_ROOM_ONLINE:
        return OnRoomOnline(msg);
    case MSG_ROOM_TRUSTEE:
        return OnRoomTrustee(msg);
    case MSG_ROOM_ABSENT:
        return OnRoomTrusteeQuit(msg);
    case MSG_BOARD_EXPORT:
        // A board that is not a client leaves the switch here and reports the message as not
        // handled.
        if (IsClient())
            return OnBoardExportMessage(msg);
        break;
    default:
        break;
    }
    // The flag tells an unclaimed code from a known message that had no effect: OnRoomPlayerFlag
    // also returns 0 for an unknown player, but leaves the flag alone.
    m_bNotHandled = TRUE;
    return 0;
}

// The room service names a player; the table's record takes the flag change, the seat's hook
// follows and the host hears the seat's new flags.
int CBoard::OnRoomPlayerFlag(const GameMsgView& msg, const char* pszFunction, DWORD dwFlag, RoomHook hook)
{
    MsgRoomPlayer room;
    // The name is looked up only after parsing succeeds, since room is not filled in before that.
    BoardPlayerInfo* pInfo = ParseRoomPlayer(msg, room) ? FindPlayerByName(room.szName) : nullptr;
    if (pInfo == nullptr) {
        Log("%s,no such player or bad message", pszFunction);
        return 0;
    }
    // Only the trustee message carries its own on or off value. For the others the code decides:
    // MSG_ROOM_ONLINE clears the flag, while offline and absent set it.
    bool bOn = msg.dwCode == MSG_ROOM_TRUSTEE ? room.nOn != 0 : msg.dwCode != MSG_ROOM_ONLINE;
    if (bOn)
        pInfo->dwFlags |= dwFlag;
    else
        pInfo->dwFlags &= ~dwFlag;
    int nSeat = pInfo->bySeat;
    // A player without a regular seat keeps the flag change, but no hook runs and the host hears
    // nothing.
    if (!IsSeat(nSeat))
        return 1;
    // The hooks' results are ignored. A hook must not add or remove players, because pInfo points
    // into m_players and may be used again below.
    switch (hook) {
    case RoomHook::Offline:
        OnOfflineChanged(nSeat, room.szName, bOn);
        break;
    case RoomHook::Trustee:
        OnTrusteeChanged(nSeat, room.szName, bOn);
        break;
    case RoomHook::AbsentMark:
        OnAbsentFlagSet(nSeat, room.szName);
        break;
    }
    // Looked up after the hook, so that changes the hook makes to the seat's record are reported
    // too. Without a seat record the table's flags are sent. The cast passes on the lowest 8 bits.
    BoardPlayerInfo* pSeat = BoardPlayerInfoBySeat(nSeat);
    ReportPlayerState(nSeat, static_cast<BYTE>((pSeat ? pSeat : pInfo)->dwFlags));
    return 1;
}

int CBoard::OnRoomOffline(const GameMsgView& msg)
{
    return OnRoomPlayerFlag(msg, "CBoard::OnRoomOffline", kPlayerOffline, RoomHook::Offline);
}

int CBoard::OnRoomOnline(const GameMsgView& msg)
{
    // Shares flag and hook with OnRoomOffline; the message code makes OnRoomPlayerFlag clear the
    // flag instead of setting it.
    return OnRoomPlayerFlag(msg, "CBoard::OnRoomOnline", kPlayerOffline, RoomHook::Offline);
}

int CBoard::OnRoomTrustee(const GameMsgView& msg)
{
    return OnRoomPlayerFlag(msg, "CBoard::OnRoomTrustee", kPlayerTrustee, RoomHook::Trustee);
}

int CBoard::OnRoomTrusteeQuit(const GameMsgView& msg)
{
    // Sets the absent mark and leaves kPlayerTrustee untouched; clearing that one takes a trustee
    // message with nOn at 0.
    return OnRoomPlayerFlag(msg, "CBoard::OnRoomTrusteeQuit", kPlayerAbsentMark, RoomHook::AbsentMark);
}

// ---- Defaults of the virtual operations ---------------------------------------------------------

int CBoard::OnExportHook(CBoardBuffer& msg)
{
    return 1;
}

int CBoard::OnImportHook(const void* pBuffer)
{
    return 1;
}

int CBoard::SetOption(int nIndex, int nValue)
{
    // Accepts any index without storing the value, so by default an option list is read to its
    // end.
    return 1;
}

int CBoard::GetPlayerList(int nCount, BoardPlayerInfo* pOut)
{
    // Clearing the whole output first leaves unused records at zero: with room for 4 and 2
    // players, the last two are blank. Players beyond nCount are left out without an error.
    memset(pOut, 0, sizeof(BoardPlayerInfo) * static_cast<size_t>(nCount));
    for (int i = 0; i < nCount && i < GetPlayerCount(); i++)
        pOut[i] = m_players[i];
    return 1;
}

int CBoard::GetGameResult(int nCount, int32_t* pOut)
{
    // Reports success without writing to pOut, so the caller's array keeps what it held until an
    // override fills it.
    return 1;
}

void CBoard::OnSeatChanged(int nSeat)
{
}

void CBoard::OnReservedHook()
{
}

int CBoard::OnHostData(int nSeat, INT_PTR data)
{
    return 1;
}

int CBoard::OnOfflineChanged(int nSeat, const char* pszName, BOOL bOn)
{
    return 0;
}

int CBoard::OnTrusteeChanged(int nSeat, const char* pszName, BOOL bOn)
{
    return 1;
}

int CBoard::OnAbsentFlagSet(int nSeat, const char* pszName)
{
    return 1;
}

// The base class has no seat records of its own and returns null for every seat; a number outside
// the range is logged as well. To search the player table by seat, use FindPlayerAtSeat.
BoardPlayerInfo* CBoard::BoardPlayerInfoBySeat(int nSeat)
{
    if (!IsSeat(nSeat))
        Log("BoardPlayerInfoBySeat(%d)", nSeat);
    return nullptr;
}

// ---- Player table -------------------------------------------------------------------------------

BoardPlayerInfo* CBoard::FindPlayer(DWORD dwUserID, BYTE byIdentify)
{
    // The pointer returned leads into the vector, so it holds only until a player is added or
    // removed.
    for (BoardPlayerInfo& info : m_players) {
        if (info.dwUserID == dwUserID && info.byIdentify == byIdentify)
            return &info;
    }
    return nullptr;
}

BoardPlayerInfo* CBoard::FindPlayerByName(const char* pszName)
{
    // An empty name is refused, or it would match a record whose own name is empty.
    if (pszName == nullptr || pszName[0] == '\0')
        return nullptr;
    for (BoardPlayerInfo& info : m_players) {
        if (strncmp(info.szName, pszName, kPlayerNameSize) == 0)
            return &info;
    }
    return nullptr;
}

BoardPlayerInfo* CBoard::FindPlayerAtSeat(int nSeat)
{
    if (!IsSeat(nSeat))
        return nullptr;
    for (BoardPlayerInfo& info : m_players) {
        // The whole seat byte is compared, so a record with the onlooker bit set in it does not
        // match the plain seat number.
        if (info.bySeat == nSeat)
            return &info;
    }
    return nullptr;
}

// ---- Talking to the host ------------------------------------------------------------------------

int CBoard::CallHost(int nMode, DWORD dwCode, void* pData, int nValue, BYTE byFlag, const char* pszName)
{
    // A negative mode lets the call through in either mode; otherwise a board in another mode
    // returns 0 without reaching the host.
    if (nMode >= 0 && nMode != m_nMode)
        return 0;
    // Both the callback and its parameter are required. The 0 returned here looks the same to the
    // caller as a 0 from the host.
    if (m_pGameFunc == nullptr || m_lpParam == 0)
        return 0;
    BoardCallbackRecord rec;
    // Cleared first so that fields a call does not use reach the host as zero.
    memset(&rec, 0, sizeof(rec));
    rec.lpParam = m_lpParam;
    rec.dwCode = dwCode;
    rec.pData = pData;
    rec.nValue = nValue;
    rec.byFlag = byFlag;
    if (pszName != nullptr)
        memcpy(rec.szName, pszName, strnlen(pszName, kPlayerNameSize));
    // The record lives on this stack frame, so the host must copy whatever it needs before
    // returning.
    return m_pGameFunc(&rec);
}

int CBoard::Log(const char* pszFormat, ...)
{
    // Checked before formatting, so that a board without a host does no needless work.
    if (m_pGameFunc == nullptr || m_lpParam == 0)
        return 0;
    char szLine[1024];
    va_list args;
    va_start(args, pszFormat);
    // A longer text is cut to 1023 characters and still terminated.
    vsnprintf(szLine, sizeof(szLine), pszFormat, args);
    va_end(args);
    // Mode -1 lets both server and client log. The line is a local buffer, valid only during the
    // call.
    return CallHost(-1, QVBCB_LOG, szLine, 0, 0);
}

int CBoard::SendToAll(const void* pMsg)
{
    // The record has a single non-const data pointer for all calls, hence the cast. On a board
    // that is not a server this returns 0 without a log line; the other server-side send functions
    // behave the same way.
    return CallHost(kBoardModeServer, QVBCB_SEND_ALL, const_cast<void*>(pMsg), 0, 0);
}

int CBoard::SendToSeat(const void* pMsg, int nSeat)
{
    return CallHost(kBoardModeServer, QVBCB_SEND_SEAT, const_cast<void*>(pMsg), nSeat, 0);
}

int CBoard::SendToPlayer(const void* pMsg, int nSeat)
{
    return CallHost(kBoardModeServer, QVBCB_SEND_PLAYER, const_cast<void*>(pMsg), nSeat, 0);
}

int CBoard::SendToOnlookers(const void* pMsg, int nSeat)
{
    return CallHost(kBoardModeServer, QVBCB_SEND_ONLOOKERS, const_cast<void*>(pMsg), nSeat, 0);
}

int CBoard::SendToNamed(const void* pMsg, const char* pszName)
{
    // The receiver is given by name, so the seat is passed as -1. A null name is sent as an empty
    // string.
    return CallHost(kBoardModeServer, QVBCB_SEND_NAMED, const_cast<void*>(pMsg), -1, 0xFF,
                    pszName != nullptr ? pszName : "");
}

int CBoard::SendToServer(const void* pMsg)
{
    // The one send function for the client's side; a server gets 0 back.
    return CallHost(kBoardModeClient, QVBCB_SEND_SERVER, const_cast<void*>(pMsg), 0, 0);
}

int CBoard::SaveHistory(const void* pMsg)
{
    // Unlike the send functions, a call in the wrong mode leaves a log line, although CallHost
    // would turn it away as well.
    if (!IsServer()) {
        Log("CBoard::SaveHistory(void *pMsg) --- 1!");
        return 0;
    }
    if (m_pGameFunc == nullptr || m_lpParam == 0) {
        Log("CBoard::SaveHistory(void *pMsg) --- 2");
        return 0;
    }
    return CallHost(kBoardModeServer, QVBCB_SAVE_HISTORY, const_cast<void*>(pMsg), 0, 0);
}

int CBoard::NotifyClientCallback(DWORD dwCode, int nSeat, void* pData, BYTE byFlag)
{
    if (!IsClient()) {
        // The pointer is cut to 32 bits to match the %08X format, so a 64-bit build logs just its
        // lower half.
        Log("NotifyClientCallback(%d,0x%08X,0x%08X,%d),not client", (int)dwCode, nSeat,
            (unsigned)(UINT_PTR)pData, (int)byFlag);
        return 0;
    }
    if (m_pGameFunc == nullptr || m_lpParam == 0) {
        Log("NotifyClientCallback,m_pGameFunc(0x%08X),m_lpParam(0x%08X)", (unsigned)(UINT_PTR)m_pGameFunc,
            (unsigned)m_lpParam);
        return 0;
    }
    // The seat travels in the record's nValue field, and dwCode is passed on unchecked, so the
    // caller must choose one the host knows.
    return CallHost(kBoardModeClient, dwCode, pData, nSeat, byFlag);
}

int CBoard::NotifyServerCallback(DWORD dwCode)
{
    if (!IsServer()) {
        Log("NotifyServerCallback(%d),not server", (int)dwCode);
        return 0;
    }
    if (m_pGameFunc == nullptr || m_lpParam == 0) {
        Log("NotifyServerCallback,m_pGameFunc(0x%08X),m_lpParam(0x%08X)", (unsigned)(UINT_PTR)m_pGameFunc,
            (unsigned)m_lpParam);
        return 0;
    }
    // Carries nothing but the code; data, value and flag are zero.
    return CallHost(kBoardModeServer, dwCode, nullptr, 0, 0);
}

int CBoard::ReportPlayerState(int nSeat, BYTE byFlags)
{
    // The mode already decides which code is sent, so CallHost gets -1 and does not check it
    // again.
    return CallHost(-1, IsServer() ? QVBCB_SERVER_PLAYER_STATE : QVBCB_CLIENT_PLAYER_STATE, nullptr, nSeat, byFlags);
}

int CBoard::ReportContinue(int nValue)
{
    // Allowed in either mode, with the value as its only content.
    return CallHost(-1, QVBCB_CONTINUE, nullptr, nValue, 0);
}

int CBoard::ReportGameState(void* pBlock)
{
    return CallHost(kBoardModeServer, QVBCB_GAME_STATE, pBlock, 0, 0);
}

int CBoard::QueryScoreFactor(void* pQuery, int nSeat)
{
    // The host's return value comes back unchanged, and 0 also stands for a call that was not
    // made.
    return CallHost(kBoardModeServer, QVBCB_SCORE_FACTOR, pQuery, nSeat, 0);
}

int CBoard::ReportRefresh()
{
    // Client only; on a server it returns 0 and the host is not called.
    return CallHost(kBoardModeClient, QVBCB_REFRESH, nullptr, 0, 0);
}
