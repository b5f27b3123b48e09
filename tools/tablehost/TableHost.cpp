// CTableHost. See TableHost.h.
#include "TableHost.h"

#include "ChannelMessages.h"
#include "ChatMessages.h"
#include "FrameBody.h"
#include "LogFile.h"
#include "TaskMessages.h"
#include "board/GameMessages.h"
#include "client/TableMember.h"

#include <string.h>

#include <algorithm>

namespace {

// Viewer flags of event 4103 for the seat's own player: everything its seat may see (its hand,
// and the bottom when it is the banker's); the other seats' hands are never in the export.
constexpr DWORD kPlayerViewerFlags = kViewerSeesAll;

// The size is read from the message itself: the header length follows from the id in the first
// word, and the second word is the body's length. A header of 8 bytes and a second word of 20
// would give 28. The pointer must lead to a whole header, since nothing here can check it.
size_t MessageSize(const void* pMessage)
{
    const BYTE* p = static_cast<const BYTE*>(pMessage);
    return FrameHeaderLength(ReadLE32(p)) + ReadLE32(p + 4);
}

// Tick counts compared across their wrap.
bool IsDue(DWORD dwDue, DWORD dwNow)
{
    // The signed difference holds while the two times are less than 2^31 ms (about 24 days) apart.
    // Due 0xFFFFFFF0 and now 0x00000010 differ by 32, so the time has come although now is the
    // smaller number.
    return (LONG)(dwNow - dwDue) >= 0;
}

DWORD LaterOf(DWORD dwA, DWORD dwB)
{
    // By the same rule 0x00000010 is later than 0xFFFFFFF0, where a plain maximum would pick the
    // other.
    return (LONG)(dwA - dwB) >= 0 ? dwA : dwB;
}

// Word n of a message's body, or INT32_MIN beyond it.
int32_t BodyWord(const BYTE* pMessage, size_t nBytes, int n)
{
    size_t nHeader = FrameHeaderLength(ReadLE32(pMessage));
    size_t nAt = nHeader + 4 * (size_t)n;
    // The whole word must fit. INT32_MIN is neither -1 nor a seat number, so MoveSeat reports no
    // move for a message too short to hold its seat.
    if (nAt + 4 > nBytes)
        return INT32_MIN;
    return (int32_t)ReadLE32(pMessage + nAt);
}

// What tells one move from the next in the messages that announce it: the id, the seat, the next
// two words and, for a play, its first card (the same in every seat's copy of the message).
MoveKey KeyOfMove(const BYTE* p, size_t n)
{
    MoveKey key = {ReadLE32(p), {BodyWord(p, n, 0), BodyWord(p, n, 1), BodyWord(p, n, 2), 0}};
    // Only a play fills the fourth word; for other ids it stays 0 and the first three words
    // decide.
    if (key.dwId == MSG_S_TAKE_OUT)
        key.anWords[3] = BodyWord(p, n, 5);
    return key;
}

// The seat whose move a message of the table announces (a ready, show, pick, pay, bottom laid,
// joker set or play), -1 for a prompt or any other message.
int MoveSeat(const BYTE* p, size_t n)
{
    if (n < 16)
        return -1;
    auto word = [&](int i) { return BodyWord(p, n, i); };
    bool bMove = false;
    switch (ReadLE32(p)) {
    case MSG_S_READY:
    case MSG_S_SHOW:
        bMove = true;
        break;
    case MSG_S_PICK:
        bMove = word(3) != -1;
        break;
    case MSG_S_PAY:
        bMove = word(2) != -1;
        break;
    case MSG_S_BOTTOM:
        // Only the low four bits are compared: 0x02 and 0x12 both count, 0x13 does not.
        bMove = (word(1) & 15) == 2;
        break;
    case MSG_S_SET_JOKER:
        bMove = word(1) == 3;
        break;
    case MSG_S_TAKE_OUT:
        bMove = word(2) != -1 && word(4) != -1;
        break;
    default:
        break;
    }
    // The range is checked here because PaceBoardMessage uses the result as an index into
    // m_abAbsent.
    int nSeat = word(0);
    return bMove && nSeat >= 0 && nSeat < kSeatCount ? nSeat : -1;
}

}  // namespace

CTableHost::CTableHost() = default;

CTableHost::~CTableHost()
{
    Close();
}

// Each step relies on the ones before it: the DLL must be loaded and the current folder set before
// the server board is created, and the board must exist before clients can connect. The first step
// that fails ends the call with FALSE; a board or library opened by then stays until Close, which
// the destructor and the next Open call.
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
    // The host's address travels as lpParam and comes back in the callback record, which is how
    // the static BoardCallback finds its object; the host must not move while the board lives.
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
    // Bound to the loopback address, so only programs on this machine can connect.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons((u_short)m_settings.m_nPort);
    int nAddressLength = sizeof(address);
    if (m_hListener == INVALID_SOCKET || bind(m_hListener, (sockaddr*)&address, sizeof(address)) != 0 ||
        listen(m_hListener, 8) != 0 || getsockname(m_hListener, (sockaddr*)&address, &nAddressLength) != 0) {
        theLog.WriteLine("[CTableHost::Open] cannot listen on 127.0.0.1:%u (error %d)", m_settings.m_nPort,
                         WSAGetLastError());
        return FALSE;
    }
    // Read back from the socket because a configured port of 0 lets the system choose one; m_nPort
    // then holds the real number.
    m_nPort = ntohs(address.sin_port);
    // An auto-reset event with two uses: the listener sets it for a new connection and Stop sets
    // it to end the wait, so Run tests m_nStop before it accepts.
    m_hWake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (m_hWake == nullptr || WSAEventSelect(m_hListener, m_hWake, FD_ACCEPT) != 0) {
        theLog.WriteLine("[CTableHost::Open] cannot watch the listener (error %d)", WSAGetLastError());
        return FALSE;
    }
    return TRUE;
}

void CTableHost::Stop()
{
    // The flag goes first so that the loop woken by the event finds it set; in the other order it
    // could wake, see 0 and wait again.
    InterlockedExchange(&m_nStop, 1);
    if (m_hWake != nullptr)
        SetEvent(m_hWake);
}

// Users go before what they use. Entries of m_paced hold raw Connection pointers, so they are
// cleared before the connections; resetting the seats destroys the bots, whose client boards need
// the library still loaded. By the time the server board is destroyed the seats are empty, so a
// callback it makes then finds nobody to send to.
void CTableHost::Close()
{
    for (auto& connection : m_connections)
        CloseConnection(*connection);
    m_paced.clear();
    m_heldAcks.clear();
    m_connections.clear();
    for (Seat& seat : m_aSeats)
        seat = Seat();
    if (m_hListener != INVALID_SOCKET) {
        closesocket(m_hListener);
        m_hListener = INVALID_SOCKET;
        WSACleanup();
    }
    if (m_hWake != nullptr)
        CloseHandle(m_hWake);
    m_hWake = nullptr;
    if (m_hBoard != nullptr)
        m_library.Destroy(m_hBoard);
    m_hBoard = nullptr;
    m_library.Unload();
    m_bSeatsFilled = FALSE;
    m_dwNextUserID = kFirstUserID;
}

// Each turn waits, serves one event, lets the bots play, writes out and removes dead connections.
// A message passes two queues: SendTo and PostToBot put it into m_paced with a due time,
// ReleaseDue moves what is due to a connection's outgoing bytes or to a bot, and Flush writes
// those bytes to the socket. SendNow skips the first queue.
void CTableHost::Run()
{
    while (m_nStop == 0 && m_hListener != INVALID_SOCKET) {
        // One wait for every socket; a connection that has something to read is served first.
        HANDLE ahWatched[MAXIMUM_WAIT_OBJECTS];
        size_t anIndex[MAXIMUM_WAIT_OBJECTS];
        DWORD dwCount = 0;
        ahWatched[dwCount++] = m_hWake;
        size_t nConnections = m_connections.size();
        // WaitForMultipleObjects reports the lowest signalled index, so in a fixed order a busy
        // connection could starve those behind it. The start moves on by one each turn: with three
        // connections and a step from 1 to 2, the order is 2, 0, 1.
        m_nFirstWatched = nConnections > 0 ? (m_nFirstWatched + 1) % nConnections : 0;
        for (size_t k = 0; k < nConnections && dwCount < MAXIMUM_WAIT_OBJECTS; k++) {
            size_t i = (m_nFirstWatched + k) % nConnections;
            // Maps the wait slot back to its connection; slot 0 is the wake event and has no
            // entry.
            anIndex[dwCount] = i;
            ahWatched[dwCount++] = m_connections[i]->hEvent;
        }
        // The timeout runs to the next paced message, bot move or end of the deal wait; with none
        // of them the loop sleeps until a socket or Stop wakes it.
        DWORD dwResult = WaitForMultipleObjects(dwCount, ahWatched, FALSE, BotsWait());
        if (dwResult == WAIT_FAILED) {
            theLog.WriteLine("[CTableHost::Run] wait failed (error %lu)", (unsigned long)GetLastError());
            break;
        }
        if (m_nStop != 0)
            break;
        // Brings the pacing up to the present with no seat as mover; HandleFrame and RunBots name
        // one when they act for it.
        BeginMove(-1);
        // A timeout matches neither branch, and the turn goes straight on to the bots.
        if (dwResult == WAIT_OBJECT_0) {
            AcceptClient();
        } else if (dwResult > WAIT_OBJECT_0 && dwResult < WAIT_OBJECT_0 + dwCount) {
            Connection& connection = *m_connections[anIndex[dwResult - WAIT_OBJECT_0]];
            // A failed read only marks the connection. It is removed at the end of the turn, so
            // references and seat pointers to it stay valid until then.
            if (!connection.bDead && !ReadClient(connection))
                connection.bDead = TRUE;
            ReleaseDue();
            Flush(connection);  // the one who asked is answered first
        }
        // The table's seats play on while something of theirs is due now, so that what their moves
        // make the table send goes out in one write per connection.
        for (int nPass = 0; nPass < kBotRoundsPerTurn; nPass++) {
            RunBots();
            ReleaseDue();
            if (BotsWait() != 0)
                break;
        }
        FlushAll();
        // A player who is dropped is announced to the others, which may find more broken sockets.
        for (;;) {
            // Searched from the beginning each time, because the erase below invalidates the
            // iterator.
            auto it = std::find_if(m_connections.begin(), m_connections.end(),
                                   [](const std::unique_ptr<Connection>& p) { return p->bDead; });
            if (it == m_connections.end())
                break;
            // Held locally so that the object outlives its place in the list: the purge,
            // OnPlayerGone and CloseConnection still use it, and it is freed at the end of this
            // pass.
            std::unique_ptr<Connection> dead = std::move(*it);
            m_connections.erase(it);
            // Its waiting messages hold a raw pointer to it, which ReleaseDue would otherwise
            // follow after the object is gone.
            m_paced.erase(std::remove_if(m_paced.begin(), m_paced.end(),
                                         [&](const Paced& paced) { return paced.pConnection == dead.get(); }),
                          m_paced.end());
            BeginMove(-1);
            if (dead->nSeat >= 0)
                OnPlayerGone(*dead);
            CloseConnection(*dead);
            ReleaseDue();
            FlushAll();
        }
    }
}

void CTableHost::AcceptClient()
{
    // One accept per wake is enough: Winsock signals FD_ACCEPT again while more connections are
    // pending. WSAEWOULDBLOCK only means that none was.
    SOCKET hSocket = accept(m_hListener, nullptr, nullptr);
    if (hSocket == INVALID_SOCKET) {
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            theLog.WriteLine("[CTableHost::AcceptClient] accept failed (error %d)", WSAGetLastError());
        return;
    }
    auto connection = std::make_unique<Connection>();
    connection->hSocket = hSocket;
    // The wait covers the listener's event and one per connection.
    if (m_connections.size() >= MAXIMUM_WAIT_OBJECTS - 1) {
        theLog.WriteLine("[CTableHost::AcceptClient] too many connections");
        CloseConnection(*connection);
        return;
    }
    // Turns off Nagle's algorithm, which would hold back small messages while earlier ones are
    // unacknowledged.
    BOOL bNoDelay = TRUE;
    setsockopt(hSocket, IPPROTO_TCP, TCP_NODELAY, (const char*)&bNoDelay, sizeof(bNoDelay));
    connection->hEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (connection->hEvent == nullptr ||
        WSAEventSelect(hSocket, connection->hEvent, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
        theLog.WriteLine("[CTableHost::AcceptClient] cannot watch the connection (error %d)", WSAGetLastError());
        CloseConnection(*connection);
        return;
    }
    m_connections.push_back(std::move(connection));
}

void CTableHost::CloseConnection(Connection& connection)
{
    if (connection.hSocket != INVALID_SOCKET)
        closesocket(connection.hSocket);
    connection.hSocket = INVALID_SOCKET;
    if (connection.hEvent != nullptr)
        CloseHandle(connection.hEvent);
    connection.hEvent = nullptr;
}

BOOL CTableHost::ReadClient(Connection& connection)
{
    BYTE abBuffer[16384];
    // One read per call keeps a busy client from holding the loop. FD_WRITE sets the same event as
    // FD_READ, so there may be nothing to read; the caller flushes afterwards in either case. A
    // result of 0 means that the client has closed its side.
    int nRead = recv(connection.hSocket, (char*)abBuffer, sizeof(abBuffer), 0);
    if (nRead < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
        return TRUE;  // read in an earlier turn
    if (nRead <= 0)
        return FALSE;
    // A full buffer may have left more behind: the loop comes back to this connection.
    if (nRead == (int)sizeof(abBuffer))
        SetEvent(connection.hEvent);
    connection.reassembler.Append(abBuffer, (size_t)nRead);
    // A read may bring several frames or a part of one, so whole frames are popped until only an
    // incomplete tail is left for later reads to finish.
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

// Returns FALSE when the connection is to be given up, which Run then handles like a lost one. The
// tap sees each frame first, with seat -1 while the client has not entered. What belongs neither
// to the host nor to the channel goes to the server board.
BOOL CTableHost::HandleFrame(Connection& connection, CGameFrame& frame)
{
    DWORD dwId = frame.GetId();
    if (m_pfnClientTap != nullptr)
        m_pfnClientTap(m_pClientTapContext, connection.nSeat, frame);
    // Makes the seat the mover, so that answers to this frame are due now or right behind what
    // still waits. It must come before any board call made for the frame.
    BeginMove(connection.nSeat);
    if (dwId == MSG_C_DEAL_ACK && connection.nSeat >= 0) {
        // How much of its deal the seat has laid out (-1: all it was sent).
        int32_t nCount = BodyWord(frame.GetData(), frame.GetSize(), 1);
        int& nAcked = m_anDealAcked[connection.nSeat];
        // The count only rises, so a late smaller report cannot undo a larger one: with 25 cards
        // dealt, reports of 20 and then -1 give 20 and then 25. INT32_MIN from a short frame
        // changes nothing. The acknowledgement itself still goes on to the board below.
        nAcked = std::max(nAcked, nCount == -1 ? m_anDealt[connection.nSeat] : (int)nCount);
    }
    if (dwId == MSG_ENTER_ROOM)
        return OnEnter(connection, frame);
    if (dwId == MSG_PORT80_HEADER || dwId == MSG_IDLE)
        return TRUE;
    if (connection.nSeat < 0) {
        theLog.WriteLine("[CTableHost::HandleFrame] message 0x%X before entering", dwId);
        // Before entering, only a leave message ends the connection; others are logged and
        // dropped.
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
    // The sender is named by the UserID the table gave the seat, not by anything read from the
    // frame.
    m_library.Event(m_hBoard, QVBE_MESSAGE, (INT_PTR)seat.dwUserID, 0, reinterpret_cast<INT_PTR>(frame.GetData()));
    return TRUE;
}

// A known name without a connection takes its old seat back, a new name gets the seat it asks for
// or the first free one, and the rest are refused. A refused client keeps its connection and may
// try again, hence TRUE on each path. After admission the order matters: bind the seat, fill the
// table, reply, send the board, then the notices.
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
    // A name stays with its seat after the connection is lost, so pConnection tells a returning
    // player from a second client under the same name.
    if (bReturning && m_aSeats[nSeat].pConnection != nullptr) {
        theLog.WriteLine("[CTableHost::OnEnter] %s is already at the table", strName.c_str());
        SendTo(&connection, BuildEnterRoomReply(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, FALSE));
        return TRUE;
    }
    if (!bReturning) {
        // A seat that is taken or out of range is no error: asking for 2 when 0 and 2 are taken
        // gives 1.
        int nAsked = body.wSeat;
        if (nAsked < kSeatCount && m_aSeats[nAsked].strName.empty())
            nSeat = nAsked;
        for (int i = 0; nSeat < 0 && i < kSeatCount; i++)
            if (m_aSeats[i].strName.empty())
                nSeat = i;
        // An empty name is refused as well, because an empty strName is what marks a seat as free.
        if (nSeat < 0 || strName.empty()) {
            SendTo(&connection, BuildEnterRoomReply(ENTER_REFUSED_FULL, 0, nullptr, 0, nullptr, 0, nullptr, 0, FALSE));
            return TRUE;
        }
        SeatPlayer(nSeat, strName, &connection);
    }
    // Queued while connection.nSeat is still -1, so the tap is not shown the greeting.
    for (const CGameFrame& greeting : m_greeting)
        SendTo(&connection, greeting);
    // The two links are set together: the connection's seat identifies what it sends, and the
    // seat's connection receives what the table sends.
    connection.nSeat = nSeat;
    m_aSeats[nSeat].pConnection = &connection;
    // The run script starts the next window once this one is seated (the windows enter in order).
    printf("TableHost: %s sits at seat %d\n", strName.c_str(), nSeat + 1);
    fflush(stdout);
    // Once the awaited clients are in, the table takes the empty seats before the reply: the last
    // to join learns every player of the table from it.
    BOOL bFill = !m_bSeatsFilled && JoinedClients() >= m_settings.m_nClients;
    // With two awaited clients the first joiner leaves bFill false and the second makes it true.
    // The result is kept because SeatTablePlayers sets m_bSeatsFilled, while StartTablePlayers has
    // to wait until the reply is queued.
    if (bFill)
        SeatTablePlayers(&connection);

    ChannelPlayerRecord aRecords[kSeatCount] = {};
    WORD wCount = 0;
    for (int i = 0; i < kSeatCount; i++) {
        if (!m_aSeats[i].strName.empty())
            aRecords[wCount++] = PlayerRecord(i);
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
        // The third argument is the seat and the fourth tells the direction: 0 here for a player
        // who is back, 1 in OnPlayerGone.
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
    // The name is read only to check the request's shape. The seat comes from the connection, so a
    // client can switch only its own. The last argument sends the notice at once instead of behind
    // the paced moves.
    SetTrustee(connection.nSeat, dwOn != 0, true);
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
    // Unbound only after the notices, so that this player is sent them too. The connection stays
    // open without a seat and can enter again under the same name, which ends the trusteeship.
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
    // The %UserName% mark is handed on as it stands; nothing here fills it in.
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
    // The third word is a row counted from 0 and must be one of the rows offered. Row 0 becomes an
    // nReached of 1; row kTaskRows - 1 gives kTaskRows, which also sends MSG_TASK_END.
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
    // Unbound first, unlike in OnTrusteeQuit: the notices below must not be queued for a
    // connection about to be destroyed. The name stays with the seat so that OnEnter recognises
    // the player when he returns.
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
    // A nickname longer than the field is cut, with its terminator kept.
    GetPrivateProfileStringA(CTableSettings::kNicknameSection, strAccount.c_str(), strAccount.c_str(), szNickname,
                             sizeof(szNickname), m_settings.m_strIniPath.c_str());
    return szNickname;
}

void CTableHost::SeatTablePlayers(const Connection* pJoiner)
{
    // Stays set until Close, so the table takes empty seats only once; a person who drops out
    // later keeps his.
    m_bSeatsFilled = TRUE;
    for (int i = 0; i < kSeatCount; i++) {
        if (!m_aSeats[i].strName.empty())
            continue;
        char szName[kPlayerNameSize];
        snprintf(szName, sizeof(szName), "Table%d", i);
        SeatPlayer(i, szName, pJoiner);
        // Keeps the seat out of JoinedClients, which counts people only.
        m_aSeats[i].bTableOwned = TRUE;
        auto pBot = std::make_unique<CTableBot>(m_library);
        pBot->SetDelay(m_settings.m_dwBotDelay);
        // When bots are switched off or Open fails, the new bot is destroyed here and the seat's
        // pBot stays null, which StartTablePlayers takes as the sign to hand the seat to the
        // library.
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
    // A second pass, so that the exports are requested for the whole table before the first
    // trusteeship notice is queued.
    for (int i = 0; i < kSeatCount; i++)
        if (m_aSeats[i].bTableOwned && m_aSeats[i].pBot == nullptr)
            SetTrustee(i, TRUE);
}

void CTableHost::RunBots()
{
    // Each round hands every bot what it was sent and makes its due moves, then gives its requests
    // to the board, which may send more. A few rounds per turn of the loop: the connections are
    // served in between, however long the table's seats play on among themselves.
    if (!m_heldAcks.empty() && !IsDealAwaited(GetTickCount())) {
        // Swapped out before the replay, which keeps the order in which they were held and leaves
        // the member list empty. Each goes to the board under its own seat, as if just made.
        std::vector<std::pair<int, std::vector<BYTE>>> acks;
        acks.swap(m_heldAcks);
        for (const auto& ack : acks) {
            BeginMove(ack.first);
            m_library.Event(m_hBoard, QVBE_MESSAGE, (INT_PTR)m_aSeats[ack.first].dwUserID, 0,
                            reinterpret_cast<INT_PTR>(ack.second.data()));
        }
    }
    for (int nRound = 0; nRound < kBotRoundsPerTurn; nRound++) {
        DWORD dwNow = GetTickCount();
        BOOL bWork = FALSE;
        for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
            Seat& seat = m_aSeats[nSeat];
            if (seat.pBot == nullptr || !seat.pBot->HasWork(dwNow))
                continue;
            bWork = TRUE;
            seat.pBot->Run(dwNow);
            // TakeRequests empties the bot's list, so a request is passed on or held once and not
            // seen again.
            for (std::vector<BYTE>& request : seat.pBot->TakeRequests()) {
                // The table's seats go on past the deal only once a person has laid his out.
                if (ReadLE32(request.data()) == MSG_C_DEAL_ACK && IsDealAwaited(dwNow)) {
                    m_heldAcks.emplace_back(nSeat, std::move(request));
                    continue;
                }
                // Must precede the event: callbacks made during that call stamp their messages
                // with the m_dwMoveDue set here.
                BeginMove(nSeat);
                m_library.Event(m_hBoard, QVBE_MESSAGE, (INT_PTR)seat.dwUserID, 0,
                                reinterpret_cast<INT_PTR>(request.data()));
            }
        }
        // Further rounds would find nothing new, since the board's answers reach the bots through
        // ReleaseDue and not from here.
        if (!bWork)
            return;
    }
}

// Gives the shortest of the waits, or INFINITE, the largest DWORD, when nothing is pending, so
// std::min works without a special case. Run uses it both as its wait timeout and to see whether
// the bots need another pass.
DWORD CTableHost::BotsWait() const
{
    DWORD dwNow = GetTickCount();
    DWORD dwWait = TimeToRelease(dwNow);
    // Held deal acknowledgements go on when the deal's move time has passed.
    if (!m_heldAcks.empty()) {
        // A deal sent at 1000 with a timeout of 30000 has 20000 ms left at 11000. An
        // acknowledgement from the player comes sooner through his socket, and RunBots then finds
        // the wait over.
        DWORD dwDue = m_dwDealSent + m_settings.m_dwMoveTimeout;
        dwWait = std::min(dwWait, IsDue(dwDue, dwNow) ? 0 : dwDue - dwNow);
    }
    for (const Seat& seat : m_aSeats) {
        if (seat.pBot == nullptr)
            continue;
        if (seat.pBot->HasWork(dwNow))
            return 0;
        dwWait = std::min(dwWait, seat.pBot->TimeToMove(dwNow));
    }
    return dwWait;
}

void CTableHost::SetTrustee(int nSeat, BOOL bOn, bool bAnswer)
{
    // Recorded before the event because the library may play for the seat within that call, and
    // PaceBoardMessage looks here to decide whether the move is slowed.
    m_abAbsent[nSeat] = bOn;
    if (bOn && m_nMover == nSeat)
        m_nMover = -1;  // what the library plays for the seat from now on is paced
    const std::string& strName = m_aSeats[nSeat].strName;
    m_library.Event(m_hBoard, QVBE_TRUSTEE, nSeat, bOn ? 1 : 0, reinterpret_cast<INT_PTR>(strName.c_str()));
    CGameFrame notice = BuildTrusteeChange(1, bOn ? 1 : 0, 0, strName.c_str());
    SendToAll(notice.GetData(), notice.GetSize(), nullptr, bAnswer);
}

void CTableHost::SeatPlayer(int nSeat, const std::string& strName, const Connection* pJoiner)
{
    Seat& seat = m_aSeats[nSeat];
    seat.strName = strName;
    // Ids rise by one per seated player and start over only in Close. A returning player keeps
    // his, as OnEnter does not seat him again.
    seat.dwUserID = m_dwNextUserID++;
    BoardPlayerInfo info = {};
    info.dwUserID = seat.dwUserID;
    info.bySeat = (BYTE)nSeat;
    CopyTextField(info.szName, sizeof(info.szName), strName.c_str());
    m_library.Event(m_hBoard, QVBE_PLAYER_ADD, 0, 0, reinterpret_cast<INT_PTR>(&info));
    // The players already at the table learn the new one, nickname and all, before the board that
    // names him; the new player learns everyone from his enter reply.
    std::vector<BYTE> member = BuildTableMember(PlayerRecord(nSeat));
    // The joiner needs the explicit test because OnEnter has already bound his connection when the
    // table's own seats are filled.
    for (const Seat& other : m_aSeats) {
        if (other.pConnection != nullptr && other.pConnection != pJoiner)
            SendTo(other.pConnection, member.data(), member.size());
    }
}

ChannelPlayerRecord CTableHost::PlayerRecord(int nSeat) const
{
    ChannelPlayerRecord record = {};
    record.dwSeat = (DWORD)nSeat;
    CopyTextField(record.szAccountName, sizeof(record.szAccountName), m_aSeats[nSeat].strName.c_str());
    CopyTextField(record.szNickname, sizeof(record.szNickname), Nickname(m_aSeats[nSeat].strName).c_str());
    record.dwValue = m_aSeats[nSeat].dwUserID;
    return record;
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
    // An exception must not unwind through the DLL that made the call, so it ends here and the
    // board gets 0.
    try {
        return reinterpret_cast<CTableHost*>(pRecord->lpParam)->OnBoardCallback(*pRecord);
    } catch (...) {
        theLog.WriteLine("[CTableHost::BoardCallback] exception in callback %lu", (unsigned long)pRecord->dwCode);
        return 0;
    }
}

int CTableHost::OnBoardCallback(const BoardCallbackRecord& record)
{
    const BYTE* pMessage = static_cast<const BYTE*>(record.pData);
    switch (record.dwCode) {
    case QVBCB_SEND_ALL:
        // Pacing comes before sending in each of these cases, because it may move m_dwMoveDue, the
        // time that SendTo and PostToBot stamp on their copies.
        PaceBoardMessage(-1, pMessage, MessageSize(pMessage));
        SendToAll(record.pData, MessageSize(record.pData));
        return 1;
    case QVBCB_SEND_SEAT:
    case QVBCB_SEND_PLAYER:
        PaceBoardMessage(record.nValue, pMessage, MessageSize(pMessage));
        SendToSeat(record.nValue, record.pData, MessageSize(record.pData));
        return 1;
    case QVBCB_SEND_ONLOOKERS:
        return 1;  // the table has no onlookers
    case QVBCB_SEND_NAMED: {
        int nSeat = FindSeatByName(record.szName);
        // A name that belongs to no seat is passed over, and the board still gets 1.
        if (nSeat >= 0) {
            PaceBoardMessage(nSeat, pMessage, MessageSize(pMessage));
            SendToSeat(nSeat, record.pData, MessageSize(record.pData));
        }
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

BOOL CTableHost::HasRoom(Connection& connection, size_t nBytes)
{
    if (connection.bDead)
        return FALSE;
    // Both queues count, so ReleaseDue moving bytes from one to the other leaves the sum
    // unchanged. Reaching the limit exactly is still allowed.
    size_t nWaiting = connection.outgoing.size() + connection.nPacedBytes;
    if (nWaiting + nBytes <= kMaxWaitingBytes)
        return TRUE;
    theLog.WriteLine("[CTableHost::HasRoom] seat %d does not read: %lu bytes wait for it, the client is given up",
                     connection.nSeat, (unsigned long)nWaiting);
    // Only marked here, since callers may be looping over the seats or inside a board callback;
    // Run removes the connection later.
    connection.bDead = TRUE;
    return FALSE;
}

BOOL CTableHost::SendTo(Connection* pConnection, const void* pBytes, size_t nBytes)
{
    if (pConnection == nullptr || !HasRoom(*pConnection, nBytes))
        return FALSE;
    const BYTE* p = static_cast<const BYTE*>(pBytes);
    // The bytes are copied, so the caller's buffer may go. The seat is noted now for the tap,
    // because the connection may have lost it by the time the message is released.
    m_paced.push_back({m_dwMoveDue, pConnection, -1, pConnection->nSeat, std::vector<BYTE>(p, p + nBytes)});
    pConnection->nPacedBytes += nBytes;
    // BeginMove and PaceBoardMessage start from this time while anything waits. That keeps m_paced
    // in order of due time, on which ReleaseDue and TimeToRelease rely when they look only at the
    // front.
    m_dwLastDue = m_dwMoveDue;
    return TRUE;
}

BOOL CTableHost::SendNow(Connection* pConnection, const void* pBytes, size_t nBytes)
{
    if (pConnection == nullptr || !HasRoom(*pConnection, nBytes))
        return FALSE;
    // What is due goes first: only what waits for its time is overtaken.
    ReleaseDue();
    const BYTE* p = static_cast<const BYTE*>(pBytes);
    // Tapped here because this message does not pass through ReleaseDue, which taps the queued
    // ones.
    if (m_pfnTap != nullptr && pConnection->nSeat >= 0)
        m_pfnTap(m_pTapContext, pConnection->nSeat, p, nBytes);
    pConnection->outgoing.insert(pConnection->outgoing.end(), p, p + nBytes);
    return TRUE;
}

void CTableHost::PostToBot(int nSeat, const void* pBytes, size_t nBytes)
{
    const BYTE* p = static_cast<const BYTE*>(pBytes);
    // A bot's copy waits in the same queue with the same due time as the people's, so a bot does
    // not answer a paced move before the clients are sent it.
    m_paced.push_back({m_dwMoveDue, nullptr, nSeat, -1, std::vector<BYTE>(p, p + nBytes)});
    m_dwLastDue = m_dwMoveDue;
}

void CTableHost::BeginMove(int nSeat)
{
    m_nMover = nSeat;
    // Forgetting the last move lets the first one after this be judged afresh, even if its key
    // repeats the previous one.
    m_lastMove = MoveKey();
    DWORD dwNow = GetTickCount();
    // With an empty queue m_dwLastDue is out of date and the present counts. Otherwise new
    // messages line up behind the last one waiting: at 5000 with a last due time of 5600 they get
    // 5600.
    m_dwMoveDue = m_paced.empty() ? dwNow : LaterOf(dwNow, m_dwLastDue);
}

void CTableHost::PaceBoardMessage(int nSeat, const BYTE* pMessage, size_t nBytes)
{
    DWORD dwNow = GetTickCount();
    if (ReadLE32(pMessage) == MSG_S_DEAL && nSeat >= 0 && nSeat < kSeatCount) {
        int32_t nFirst = BodyWord(pMessage, nBytes, 2), nCount = BodyWord(pMessage, nBytes, 3);
        // A deal may come in parts: a first card of 0 starts a new count, and a first card of 20
        // with 5 cards makes 25 dealt so far. The time is renewed with each part, so the wait in
        // IsDealAwaited runs from the last one.
        if (nFirst >= 0 && nCount >= 0) {
            if (nFirst == 0)
                m_anDealAcked[nSeat] = 0;
            m_anDealt[nSeat] = nFirst + nCount;
            m_dwDealSent = dwNow;
        }
    }
    int nMoveSeat = MoveSeat(pMessage, nBytes);
    // Only moves of seats in trusteeship are slowed here. Bots wait out their delay before they
    // act, and people take their own time.
    if (m_settings.m_dwBotDelay == 0 || nMoveSeat < 0 || !m_abAbsent[nMoveSeat])
        return;
    // A copy of the move being made for another seat goes with it; a seat that moves again (its
    // leads one after another at the end of a game) moves at the pace too.
    MoveKey key = KeyOfMove(pMessage, nBytes);
    if (nMoveSeat == m_nMover && key == m_lastMove)
        return;
    // The library plays for an absent seat: its move goes out a move's time after the one before.
    m_nMover = nMoveSeat;
    m_lastMove = key;
    // Delays add up when the library plays several moves in one call: with a delay of 800 and an
    // empty queue at 10000, the first is due at 10800 and, once that is queued, the second at
    // 11600.
    m_dwMoveDue = (m_paced.empty() ? dwNow : LaterOf(dwNow, m_dwLastDue)) + m_settings.m_dwBotDelay;
}

void CTableHost::ReleaseDue()
{
    DWORD dwNow = GetTickCount();
    // Stops at the first entry that is not yet due; those behind it are due no earlier.
    while (!m_paced.empty() && IsDue(m_paced.front().dwDue, dwNow)) {
        Paced paced = std::move(m_paced.front());
        m_paced.pop_front();
        if (paced.pConnection != nullptr) {
            Connection& connection = *paced.pConnection;
            connection.nPacedBytes -= paced.bytes.size();
            // A connection marked dead still exists until Run purges its entries, so the pointer
            // is good, but its bytes are dropped.
            if (connection.bDead)
                continue;
            if (m_pfnTap != nullptr && paced.nTapSeat >= 0)
                m_pfnTap(m_pTapContext, paced.nTapSeat, paced.bytes.data(), paced.bytes.size());
            connection.outgoing.insert(connection.outgoing.end(), paced.bytes.begin(), paced.bytes.end());
        } else if (paced.nBotSeat >= 0 && m_aSeats[paced.nBotSeat].pBot != nullptr) {
            m_aSeats[paced.nBotSeat].pBot->Post(paced.bytes.data(), paced.bytes.size());
        }
    }
}

DWORD CTableHost::TimeToRelease(DWORD dwNow) const
{
    if (m_paced.empty())
        return INFINITE;
    return IsDue(m_paced.front().dwDue, dwNow) ? 0 : m_paced.front().dwDue - dwNow;
}

BOOL CTableHost::IsDealAwaited(DWORD dwNow)
{
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        // Waits only for a connected seat in trusteeship that has not yet reported all its cards:
        // the game is played for that person, but his client is still laying out the deal. One
        // such seat within its time is enough to hold the bots' acknowledgements.
        if (m_aSeats[nSeat].pConnection == nullptr || !m_abAbsent[nSeat] || m_anDealAcked[nSeat] >= m_anDealt[nSeat])
            continue;
        if (!IsDue(m_dwDealSent + m_settings.m_dwMoveTimeout, dwNow))
            return TRUE;
        theLog.WriteLine("[CTableHost::IsDealAwaited] seat %d laid out %d of %d dealt cards in %lu ms: the table goes on",
                         nSeat, m_anDealAcked[nSeat], m_anDealt[nSeat], (unsigned long)m_settings.m_dwMoveTimeout);
        // Counting the deal as laid out ends the wait for this seat and keeps the log line from
        // repeating at each call.
        m_anDealAcked[nSeat] = m_anDealt[nSeat];
    }
    return FALSE;
}

void CTableHost::Flush(Connection& connection)
{
    if (connection.bDead) {
        connection.outgoing.clear();
        return;
    }
    // The socket takes what it can; the rest waits for its FD_WRITE (a full buffer never holds the
    // loop, the other seats or Stop).
    const char* p = reinterpret_cast<const char*>(connection.outgoing.data());
    size_t nBytes = connection.outgoing.size();
    size_t nDone = 0;
    // Sends until all is gone or the socket refuses. Winsock signals FD_WRITE again only after a
    // send has failed with WSAEWOULDBLOCK, so stopping earlier could leave the rest without a
    // wake-up.
    while (nDone < nBytes) {
        int nSent = send(connection.hSocket, p + nDone, (int)std::min<size_t>(nBytes - nDone, 65536), 0);
        if (nSent > 0) {
            nDone += (size_t)nSent;
            continue;
        }
        if (nSent < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
            break;
        theLog.WriteLine("[CTableHost::Flush] send to seat %d failed (error %d)", connection.nSeat, WSAGetLastError());
        connection.bDead = TRUE;
        connection.outgoing.clear();
        return;
    }
    if (nDone == nBytes)
        connection.outgoing.clear();
    else
        connection.outgoing.erase(connection.outgoing.begin(), connection.outgoing.begin() + (ptrdiff_t)nDone);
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
    // Both calls can be made without choosing, since SendTo ignores a null connection.
    if (m_aSeats[nSeat].pBot != nullptr)
        PostToBot(nSeat, pBytes, nBytes);
    SendTo(m_aSeats[nSeat].pConnection, pBytes, nBytes);
}

void CTableHost::SendToAll(const void* pBytes, size_t nBytes, const Connection* pExcept, bool bNow)
{
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        const Seat& seat = m_aSeats[nSeat];
        // Neither pExcept nor bNow applies to bots: their copy is queued under the current due
        // time in either case.
        if (seat.pBot != nullptr)
            PostToBot(nSeat, pBytes, nBytes);
        if (seat.pConnection == nullptr || seat.pConnection == pExcept)
            continue;
        if (bNow)
            SendNow(seat.pConnection, pBytes, nBytes);
        else
            SendTo(seat.pConnection, pBytes, nBytes);
    }
}

int CTableHost::FindSeatByName(const char* pszName) const
{
    // Free seats are skipped, so an empty name finds nothing. The comparison is exact, upper and
    // lower case included.
    for (int i = 0; i < kSeatCount; i++)
        if (!m_aSeats[i].strName.empty() && m_aSeats[i].strName == pszName)
            return i;
    return -1;
}

int CTableHost::JoinedClients() const
{
    // Counts names and not connections, so a client that drops out before the table is full still
    // counts towards the awaited number.
    int nCount = 0;
    for (const Seat& seat : m_aSeats)
        if (!seat.strName.empty() && !seat.bTableOwned)
            nCount++;
    return nCount;
}
