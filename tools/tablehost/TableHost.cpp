// CTableHost. See TableHost.h.
#include "TableHost.h"

#include "ChannelMessages.h"
#include "ChatMessages.h"
#include "FrameBody.h"
#include "LogFile.h"
#include "TaskMessages.h"
#include "board/GameMessages.h"

#include <string.h>

#include <algorithm>

namespace {

// Viewer flags of event 4103 for the seat's own player: everything its seat may see (its hand,
// and the bottom when it is the banker's); the other seats' hands are never in the export.
constexpr DWORD kPlayerViewerFlags = kViewerSeesAll;

size_t MessageSize(const void* pMessage)
{
    const BYTE* p = static_cast<const BYTE*>(pMessage);
    return FrameHeaderLength(ReadLE32(p)) + ReadLE32(p + 4);
}

}  // namespace

CTableHost::CTableHost() = default;

CTableHost::~CTableHost()
{
    Close();
}

BOOL CTableHost::Open(const CTableSettings& settings, LPCSTR pszLibraryFolder)
{
    Close();
    m_settings = settings;
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
        theLog.WriteLine("[CTableHost::Open] WSAStartup failed");
        return FALSE;
    }
    if (!m_library.Load(pszLibraryFolder))
        return FALSE;
    // The library reads its service settings from the current folder at every reset.
    if (!m_settings.WriteServiceFile() || !SetCurrentDirectoryA(m_settings.m_strFolder.c_str())) {
        theLog.WriteLine("[CTableHost::Open] cannot prepare the service settings in %s",
                         m_settings.m_strFolder.c_str());
        return FALSE;
    }
    m_hBoard = m_library.Create(kBoardModeServer, BoardCallback, reinterpret_cast<INT_PTR>(this), nullptr);
    if (m_hBoard == nullptr) {
        theLog.WriteLine("[CTableHost::Open] QVBoardCreate failed");
        return FALSE;
    }
    if (!m_settings.m_strOptions.empty())
        m_library.Event(m_hBoard, QVBE_OPTION, 1000, 0, reinterpret_cast<INT_PTR>(m_settings.m_strOptions.c_str()));

    m_hListener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons((u_short)m_settings.m_nPort);
    int nAddressLength = sizeof(address);
    if (m_hListener == INVALID_SOCKET || bind(m_hListener, (sockaddr*)&address, sizeof(address)) != 0 ||
        listen(m_hListener, 8) != 0 || getsockname(m_hListener, (sockaddr*)&address, &nAddressLength) != 0) {
        theLog.WriteLine("[CTableHost::Open] cannot listen on 127.0.0.1:%u (error %d)", m_settings.m_nPort,
                         WSAGetLastError());
        return FALSE;
    }
    m_nPort = ntohs(address.sin_port);
    return TRUE;
}

void CTableHost::Close()
{
    for (auto& connection : m_connections)
        closesocket(connection->hSocket);
    m_connections.clear();
    for (Seat& seat : m_aSeats)
        seat = Seat();
    if (m_hListener != INVALID_SOCKET) {
        closesocket(m_hListener);
        m_hListener = INVALID_SOCKET;
        WSACleanup();
    }
    if (m_hBoard != nullptr)
        m_library.Destroy(m_hBoard);
    m_hBoard = nullptr;
    m_library.Unload();
    m_bSeatsFilled = FALSE;
    m_dwNextUserID = kFirstUserID;
}

void CTableHost::Run()
{
    while (m_nStop == 0 && m_hListener != INVALID_SOCKET) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_hListener, &readable);
        for (auto& connection : m_connections)
            FD_SET(connection->hSocket, &readable);
        timeval wait = {0, (LONG)BotsWait() * 1000};
        int nReady = select(0, &readable, nullptr, nullptr, &wait);
        if (nReady == SOCKET_ERROR) {
            theLog.WriteLine("[CTableHost::Run] select failed (error %d)", WSAGetLastError());
            break;
        }
        if (FD_ISSET(m_hListener, &readable))
            AcceptClient();
        for (size_t i = 0; i < m_connections.size(); i++) {
            Connection& connection = *m_connections[i];
            if (!connection.bDead && FD_ISSET(connection.hSocket, &readable)) {
                if (!ReadClient(connection))
                    connection.bDead = TRUE;
                Flush(connection);  // the one who asked is answered first
            }
        }
        RunBots();
        FlushAll();
        // A player who is dropped is announced to the others, which may find more broken sockets.
        for (;;) {
            auto it = std::find_if(m_connections.begin(), m_connections.end(),
                                   [](const std::unique_ptr<Connection>& p) { return p->bDead; });
            if (it == m_connections.end())
                break;
            std::unique_ptr<Connection> dead = std::move(*it);
            m_connections.erase(it);
            if (dead->nSeat >= 0)
                OnPlayerGone(*dead);
            closesocket(dead->hSocket);
            FlushAll();
        }
    }
}

void CTableHost::AcceptClient()
{
    SOCKET hSocket = accept(m_hListener, nullptr, nullptr);
    if (hSocket == INVALID_SOCKET) {
        theLog.WriteLine("[CTableHost::AcceptClient] accept failed (error %d)", WSAGetLastError());
        return;
    }
    if (m_connections.size() >= FD_SETSIZE - 1) {
        theLog.WriteLine("[CTableHost::AcceptClient] too many connections");
        closesocket(hSocket);
        return;
    }
    BOOL bNoDelay = TRUE;
    setsockopt(hSocket, IPPROTO_TCP, TCP_NODELAY, (const char*)&bNoDelay, sizeof(bNoDelay));
    auto connection = std::make_unique<Connection>();
    connection->hSocket = hSocket;
    m_connections.push_back(std::move(connection));
}

BOOL CTableHost::ReadClient(Connection& connection)
{
    BYTE abBuffer[16384];
    int nRead = recv(connection.hSocket, (char*)abBuffer, sizeof(abBuffer), 0);
    if (nRead <= 0)
        return FALSE;
    connection.reassembler.Append(abBuffer, (size_t)nRead);
    for (;;) {
        CGameFrame frame;
        CFrameReassembler::Result result = connection.reassembler.Pop(frame);
        if (result == CFrameReassembler::FRAME_BROKEN) {
            theLog.WriteLine("[CTableHost::ReadClient] broken stream from seat %d", connection.nSeat);
            return FALSE;
        }
        if (result == CFrameReassembler::FRAME_INCOMPLETE)
            return TRUE;
        if (!HandleFrame(connection, frame))
            return FALSE;
    }
}

BOOL CTableHost::HandleFrame(Connection& connection, CGameFrame& frame)
{
    DWORD dwId = frame.GetId();
    if (dwId == MSG_ENTER_ROOM)
        return OnEnter(connection, frame);
    if (dwId == MSG_PORT80_HEADER || dwId == MSG_IDLE)
        return TRUE;
    if (connection.nSeat < 0) {
        theLog.WriteLine("[CTableHost::HandleFrame] message 0x%X before entering", dwId);
        return dwId != MSG_LEAVE && dwId != MSG_LEAVE_SECOND;
    }
    switch (dwId) {
    case MSG_LEAVE:
    case MSG_LEAVE_SECOND:
        return FALSE;  // dropped: the seat goes offline and into trusteeship
    case MSG_TRUSTEE_QUIT_REQUEST:
        OnTrusteeQuit(connection);
        return TRUE;
    case MSG_C_TRUSTEE:
        OnTrusteeRequest(connection, frame);
        return TRUE;
    case MSG_TASK_REPORT:
        OnTaskReport(connection, frame);
        return TRUE;
    case MSG_CHAT_LINE:
        OnChatLine(connection, frame);
        return TRUE;
    default:
        break;
    }
    if (FindChannelMessage(dwId) != nullptr) {
        theLog.WriteLine("[CTableHost::HandleFrame] channel message 0x%X ignored", dwId);
        return TRUE;
    }
    const Seat& seat = m_aSeats[connection.nSeat];
    m_library.Event(m_hBoard, QVBE_MESSAGE, (INT_PTR)seat.dwUserID, 0, reinterpret_cast<INT_PTR>(frame.GetData()));
    return TRUE;
}

BOOL CTableHost::OnEnter(Connection& connection, const CGameFrame& frame)
{
    EnterRoomBody body;
    if (connection.nSeat >= 0 || !ParseEnterRoom(frame, body)) {
        SendTo(&connection, BuildEnterRoomReply(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, FALSE));
        return TRUE;
    }
    std::string strName = TextFromField(body.szAccountName, sizeof(body.szAccountName));
    int nSeat = FindSeatByName(strName.c_str());
    BOOL bReturning = nSeat >= 0;
    if (bReturning && m_aSeats[nSeat].pConnection != nullptr) {
        theLog.WriteLine("[CTableHost::OnEnter] %s is already at the table", strName.c_str());
        SendTo(&connection, BuildEnterRoomReply(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, FALSE));
        return TRUE;
    }
    if (!bReturning) {
        int nAsked = body.wSeat;
        if (nAsked < kSeatCount && m_aSeats[nAsked].strName.empty())
            nSeat = nAsked;
        for (int i = 0; nSeat < 0 && i < kSeatCount; i++)
            if (m_aSeats[i].strName.empty())
                nSeat = i;
        if (nSeat < 0 || strName.empty()) {
            SendTo(&connection, BuildEnterRoomReply(ENTER_REFUSED_FULL, 0, nullptr, 0, nullptr, 0, nullptr, 0, FALSE));
            return TRUE;
        }
        SeatPlayer(nSeat, strName);
    }
    connection.nSeat = nSeat;
    m_aSeats[nSeat].pConnection = &connection;
    // Once the awaited clients are in, the table takes the empty seats before the reply: the last
    // to join learns every player of the table from it.
    BOOL bFill = !m_bSeatsFilled && JoinedClients() >= m_settings.m_nClients;
    if (bFill)
        SeatTablePlayers();

    ChannelPlayerRecord aRecords[kSeatCount] = {};
    WORD wCount = 0;
    for (int i = 0; i < kSeatCount; i++) {
        if (m_aSeats[i].strName.empty())
            continue;
        ChannelPlayerRecord& record = aRecords[wCount++];
        record.dwSeat = (DWORD)i;
        CopyTextField(record.szAccountName, sizeof(record.szAccountName), m_aSeats[i].strName.c_str());
        CopyTextField(record.szNickname, sizeof(record.szNickname), Nickname(m_aSeats[i].strName).c_str());
        record.dwValue = m_aSeats[i].dwUserID;
    }
    SendTo(&connection, BuildEnterRoomReply(ENTER_ADMITTED, 0, aRecords, wCount, nullptr, 0, nullptr, 0, FALSE));

    // The board first: notices that follow name players the client then knows.
    if (bFill)
        StartTablePlayers();
    else
        SendBoardExport(nSeat);
    if (m_settings.m_bOfferTasks)
        OfferTasks(connection);
    if (bReturning) {
        m_library.Event(m_hBoard, QVBE_OFFLINE, nSeat, 0, reinterpret_cast<INT_PTR>(strName.c_str()));
        SetTrustee(nSeat, FALSE);
        CGameFrame back = BuildPlayerNotice(MSG_PLAYER_BACK, 0, strName.c_str());
        SendToAll(back.GetData(), back.GetSize(), &connection);
    }
    return TRUE;
}

void CTableHost::OnTrusteeRequest(Connection& connection, const CGameFrame& frame)
{
    CBodyReader reader(frame);
    DWORD dwOn = 0;
    std::string strName;
    if (frame.GetLength() != 24 || !reader.ReadDword(dwOn) || !reader.ReadTextField(strName, kPlayerNameSize)) {
        theLog.WriteLine("[CTableHost::OnTrusteeRequest] bad request of length %lu", (unsigned long)frame.GetLength());
        return;
    }
    SetTrustee(connection.nSeat, dwOn != 0);
}

void CTableHost::OnTrusteeQuit(Connection& connection)
{
    int nSeat = connection.nSeat;
    Seat& seat = m_aSeats[nSeat];
    // The player leaves the game to the table: marked absent and played by the library.
    CGameFrame quit = BuildPlayerNotice(MSG_TRUSTEE_QUIT, 1, seat.strName.c_str());
    SendToAll(quit.GetData(), quit.GetSize());
    m_library.Event(m_hBoard, QVBE_ABSENT_MARK, nSeat, 0, reinterpret_cast<INT_PTR>(seat.strName.c_str()));
    SetTrustee(nSeat, TRUE);
    seat.pConnection = nullptr;
    connection.nSeat = -1;
}

void CTableHost::OfferTasks(Connection& connection)
{
    std::vector<BYTE> senders = BuildNoticeSenders(m_settings.m_strNoticeSenders, "");
    SendTo(&connection, senders.data(), senders.size());
    TaskOffer offer;
    for (int i = 0; i < kTaskRows; i++) {
        offer.rows[i].nGoalMinutes = m_settings.m_anTaskGoals[i];
        snprintf(offer.rows[i].szPrize, sizeof(offer.rows[i].szPrize), "奖品%d", i + 1);
    }
    offer.bButtons = TRUE;
    offer.strTitle = "今日任务";
    offer.bCompose = TRUE;
    offer.strFirstLink = "http://127.0.0.1/draw?user=%UserName%";
    offer.strSecondLink = "http://127.0.0.1/receive?user=%UserName%";
    std::vector<BYTE> msg = BuildTaskOffer(offer);
    SendTo(&connection, msg.data(), msg.size());
    msg = BuildTaskWords(MSG_TASK_PROGRESS, connection.nSeat, m_settings.m_nTaskPlayedSeconds, 1);
    SendTo(&connection, msg.data(), msg.size());
}

void CTableHost::OnTaskReport(Connection& connection, const CGameFrame& frame)
{
    int32_t anWords[3] = {};
    if (!ReadTaskWords(frame.GetData(), frame.GetSize(), anWords) || anWords[2] < 0 || anWords[2] >= kTaskRows) {
        theLog.WriteLine("[CTableHost::OnTaskReport] a bad report from seat %d", connection.nSeat);
        return;
    }
    int nReached = anWords[2] + 1;
    TaskState state;
    state.nSeat = connection.nSeat;
    state.bPrize = TRUE;
    state.bDraw = TRUE;
    state.strText = "任务完成";
    state.nIndex = nReached;
    std::vector<BYTE> msg = BuildTaskState(state);
    SendTo(&connection, msg.data(), msg.size());
    msg = BuildTaskWords(MSG_TASK_REPORT, connection.nSeat, anWords[1], nReached);
    SendTo(&connection, msg.data(), msg.size());
    if (nReached >= kTaskRows) {
        msg = BuildTaskWords(MSG_TASK_END, connection.nSeat, 1, 0);
        SendTo(&connection, msg.data(), msg.size());
    }
}

void CTableHost::OnPlayerGone(Connection& connection)
{
    int nSeat = connection.nSeat;
    Seat& seat = m_aSeats[nSeat];
    seat.pConnection = nullptr;
    connection.nSeat = -1;
    m_library.Event(m_hBoard, QVBE_OFFLINE, nSeat, 1, reinterpret_cast<INT_PTR>(seat.strName.c_str()));
    SetTrustee(nSeat, TRUE);
    CGameFrame lost = BuildPlayerNotice(MSG_PLAYER_LOST, 0, seat.strName.c_str());
    SendToAll(lost.GetData(), lost.GetSize());
}

std::string CTableHost::Nickname(const std::string& strAccount) const
{
    // A game server keeps each account's nickname; here the ini's [Nicknames] does, and an account
    // without one goes by its account name.
    char szNickname[kPlayerNameSize] = {};
    GetPrivateProfileStringA(CTableSettings::kNicknameSection, strAccount.c_str(), strAccount.c_str(), szNickname,
                             sizeof(szNickname), m_settings.m_strIniPath.c_str());
    return szNickname;
}

void CTableHost::SeatTablePlayers()
{
    m_bSeatsFilled = TRUE;
    for (int i = 0; i < kSeatCount; i++) {
        if (!m_aSeats[i].strName.empty())
            continue;
        char szName[kPlayerNameSize];
        snprintf(szName, sizeof(szName), "Table%d", i);
        SeatPlayer(i, szName);
        m_aSeats[i].bTableOwned = TRUE;
        auto pBot = std::make_unique<CTableBot>(m_library);
        pBot->SetDelay(m_settings.m_dwBotDelay);
        if (m_settings.m_bTableBots && pBot->Open(i, m_aSeats[i].dwUserID, szName))
            m_aSeats[i].pBot = std::move(pBot);
    }
}

void CTableHost::StartTablePlayers()
{
    // Every player learns the table's players from the board; a seat without its bot is left to
    // the library (trusteeship).
    for (int i = 0; i < kSeatCount; i++)
        if (m_aSeats[i].pConnection != nullptr || m_aSeats[i].pBot != nullptr)
            SendBoardExport(i);
    for (int i = 0; i < kSeatCount; i++)
        if (m_aSeats[i].bTableOwned && m_aSeats[i].pBot == nullptr)
            SetTrustee(i, TRUE);
}

void CTableHost::RunBots()
{
    // Each round hands every bot what it was sent and makes its due moves, then gives its requests
    // to the board, which may send more. A few rounds per turn of the loop: the connections are
    // served in between, however long the table's seats play on among themselves.
    for (int nRound = 0; nRound < kBotRoundsPerTurn; nRound++) {
        DWORD dwNow = GetTickCount();
        BOOL bWork = FALSE;
        for (Seat& seat : m_aSeats) {
            if (seat.pBot == nullptr || !seat.pBot->HasWork(dwNow))
                continue;
            bWork = TRUE;
            seat.pBot->Run(dwNow);
            for (const std::vector<BYTE>& request : seat.pBot->TakeRequests())
                m_library.Event(m_hBoard, QVBE_MESSAGE, (INT_PTR)seat.dwUserID, 0,
                                reinterpret_cast<INT_PTR>(request.data()));
        }
        if (!bWork)
            return;
    }
}

DWORD CTableHost::BotsWait() const
{
    DWORD dwNow = GetTickCount();
    DWORD dwWait = kIdleWait;
    for (const Seat& seat : m_aSeats) {
        if (seat.pBot == nullptr)
            continue;
        if (seat.pBot->HasWork(dwNow))
            return 0;
        dwWait = std::min(dwWait, seat.pBot->TimeToMove(dwNow));
    }
    return dwWait;
}

void CTableHost::SetTrustee(int nSeat, BOOL bOn)
{
    const std::string& strName = m_aSeats[nSeat].strName;
    m_library.Event(m_hBoard, QVBE_TRUSTEE, nSeat, bOn ? 1 : 0, reinterpret_cast<INT_PTR>(strName.c_str()));
    CGameFrame notice = BuildTrusteeChange(1, bOn ? 1 : 0, 0, strName.c_str());
    SendToAll(notice.GetData(), notice.GetSize());
}

void CTableHost::SeatPlayer(int nSeat, const std::string& strName)
{
    Seat& seat = m_aSeats[nSeat];
    seat.strName = strName;
    seat.dwUserID = m_dwNextUserID++;
    BoardPlayerInfo info = {};
    info.dwUserID = seat.dwUserID;
    info.bySeat = (BYTE)nSeat;
    CopyTextField(info.szName, sizeof(info.szName), strName.c_str());
    m_library.Event(m_hBoard, QVBE_PLAYER_ADD, 0, 0, reinterpret_cast<INT_PTR>(&info));
}

void CTableHost::SendBoardExport(int nSeat)
{
    m_library.Event(m_hBoard, QVBE_SEND_BOARD, nSeat, kPlayerViewerFlags,
                    reinterpret_cast<INT_PTR>(m_aSeats[nSeat].strName.c_str()));
}

int WINAPI CTableHost::BoardCallback(BoardCallbackRecord* pRecord)
{
    if (pRecord == nullptr || pRecord->lpParam == 0)
        return 0;
    try {
        return reinterpret_cast<CTableHost*>(pRecord->lpParam)->OnBoardCallback(*pRecord);
    } catch (...) {
        theLog.WriteLine("[CTableHost::BoardCallback] exception in callback %lu", (unsigned long)pRecord->dwCode);
        return 0;
    }
}

int CTableHost::OnBoardCallback(const BoardCallbackRecord& record)
{
    switch (record.dwCode) {
    case QVBCB_SEND_ALL:
        SendToAll(record.pData, MessageSize(record.pData));
        return 1;
    case QVBCB_SEND_SEAT:
    case QVBCB_SEND_PLAYER:
        SendToSeat(record.nValue, record.pData, MessageSize(record.pData));
        return 1;
    case QVBCB_SEND_ONLOOKERS:
        return 1;  // the table has no onlookers
    case QVBCB_SEND_NAMED: {
        int nSeat = FindSeatByName(record.szName);
        if (nSeat >= 0)
            SendToSeat(nSeat, record.pData, MessageSize(record.pData));
        return 1;
    }
    case QVBCB_GAME_OVER_ACK:
        InterlockedIncrement(&m_nGamesOver);
        return 1;
    case QVBCB_GAME_START:
        InterlockedIncrement(&m_nGamesStarted);
        return 1;
    case QVBCB_LOG:
        theLog.WriteLine("[Quon_Board] %s", record.pData != nullptr ? (const char*)record.pData : "");
        return 1;
    case QVBCB_SCORE_FACTOR:
        return 0;  // no factor: the board keeps its stakes
    default:
        return 1;
    }
}

BOOL CTableHost::SendTo(Connection* pConnection, const void* pBytes, size_t nBytes)
{
    if (pConnection == nullptr || pConnection->bDead)
        return FALSE;
    if (m_pfnTap != nullptr && pConnection->nSeat >= 0)
        m_pfnTap(m_pTapContext, pConnection->nSeat, static_cast<const BYTE*>(pBytes), nBytes);
    const BYTE* p = static_cast<const BYTE*>(pBytes);
    pConnection->outgoing.insert(pConnection->outgoing.end(), p, p + nBytes);
    return TRUE;
}

void CTableHost::Flush(Connection& connection)
{
    const char* p = reinterpret_cast<const char*>(connection.outgoing.data());
    size_t nBytes = connection.bDead ? 0 : connection.outgoing.size();
    while (nBytes > 0) {
        int nSent = send(connection.hSocket, p, (int)std::min<size_t>(nBytes, 65536), 0);
        if (nSent <= 0) {
            theLog.WriteLine("[CTableHost::Flush] send to seat %d failed (error %d)", connection.nSeat,
                             WSAGetLastError());
            connection.bDead = TRUE;
            break;
        }
        p += nSent;
        nBytes -= (size_t)nSent;
    }
    connection.outgoing.clear();
}

void CTableHost::FlushAll()
{
    for (auto& connection : m_connections)
        Flush(*connection);
}

void CTableHost::SendToSeat(int nSeat, const void* pBytes, size_t nBytes)
{
    if (nSeat < 0 || nSeat >= kSeatCount)
        return;
    if (m_aSeats[nSeat].pBot != nullptr)
        m_aSeats[nSeat].pBot->Post(pBytes, nBytes);
    SendTo(m_aSeats[nSeat].pConnection, pBytes, nBytes);
}

void CTableHost::SendToAll(const void* pBytes, size_t nBytes, const Connection* pExcept)
{
    for (const Seat& seat : m_aSeats) {
        if (seat.pBot != nullptr)
            seat.pBot->Post(pBytes, nBytes);
        if (seat.pConnection != nullptr && seat.pConnection != pExcept)
            SendTo(seat.pConnection, pBytes, nBytes);
    }
}

int CTableHost::FindSeatByName(const char* pszName) const
{
    for (int i = 0; i < kSeatCount; i++)
        if (!m_aSeats[i].strName.empty() && m_aSeats[i].strName == pszName)
            return i;
    return -1;
}

int CTableHost::JoinedClients() const
{
    int nCount = 0;
    for (const Seat& seat : m_aSeats)
        if (!seat.strName.empty() && !seat.bTableOwned)
            nCount++;
    return nCount;
}
