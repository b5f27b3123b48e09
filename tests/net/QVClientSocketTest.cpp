// The game-server socket against a small server over 127.0.0.1.
#include "QVClientSocket.h"  // WinSock first

#include "ChannelMessages.h"
#include "FrameCompression.h"
#include "TestGamePeer.h"
#include "WireTestFrames.h"

#include <string.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "QuonGTest.h"
#include "TestWindow.h"

using nettest::CPeerConnection;
using nettest::CTestGamePeer;
using nettest::PumpUntil;

namespace {

// What the socket showed the user, by string id (texts are not expected here).
std::vector<UINT> g_shownIds;
std::vector<UINT> g_shownTypes;  // the style words of the boxes shown by string id
std::vector<int> g_answers;  // answers for the next boxes, front first; IDNO when none left

int RecordResMessage(UINT nStringId, UINT nType, UINT nHelpId)
{
    g_shownIds.push_back(nStringId);
    g_shownTypes.push_back(nType);
    if (g_answers.empty())
        return IDNO;
    int nAnswer = g_answers.front();
    g_answers.erase(g_answers.begin());
    return nAnswer;
}

int RecordTextMessage(LPCSTR pszText, UINT nType, UINT nHelpId)
{
    g_shownIds.push_back(0);
    return IDOK;
}

class CTestSocket : public CQVClientSocket
{
public:
    CTestSocket()
    {
        SetMessageHooks(RecordTextMessage, RecordResMessage);
        SetWaitSeconds(5);
    }
    std::vector<CGameFrame> m_received;
    std::vector<int> m_closes;
    std::function<void(CGameFrame&)> m_onMessage;

protected:
    BOOL OnServerMessage(CGameFrame& frame) override
    {
        m_received.push_back(frame);
        if (m_onMessage)
            m_onMessage(frame);
        return TRUE;
    }
    void OnClose(int nError) override
    {
        m_closes.push_back(nError);
        CQVClientSocket::OnClose(nError);
    }
};

// A window whose posted messages run test code inside the socket's pumped waits.
std::function<void(WPARAM)> g_onPosted;
const UINT WM_TEST_RUN = WM_USER + 7;

LRESULT CALLBACK TestWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_TEST_RUN && g_onPosted) {
        g_onPosted(wParam);
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

HWND TestWindow()
{
    static HWND s_hWnd = nullptr;
    if (!s_hWnd)
        s_hWnd = quontest::CreateTestWindow("QVSocketTestRunner", TestWndProc, "", 0, 0, 0, HWND_MESSAGE);
    return s_hWnd;
}

class QVClientSocketTest : public testing::Test
{
protected:
    void SetUp() override
    {
        nettest::StartWinsock();
        g_shownIds.clear();
        g_shownTypes.clear();
        g_answers.clear();
        g_onPosted = nullptr;
    }
    void TearDown() override
    {
        g_onPosted = nullptr;
    }
};

CGameFrame Request(DWORD dwId, DWORD dwWord)
{
    CBodyWriter writer;
    writer.AddDword(2);  // the sender's seat
    writer.AddDword(dwWord);
    return writer.ToFrame(dwId);
}

}  // namespace

TEST_F(QVClientSocketTest, ConnectsSendsAndWaitsForReplies)
{
    CTestGamePeer peer;
    peer.Serve([](CPeerConnection& c) {
        CGameFrame frame;
        ASSERT_TRUE(c.ReadFrame(frame));
        EXPECT_EQ(frame, Request(0x2F004, 1));
        c.SendFrame(CGameFrame(0x8002F004, 1, "ok", 2));
        ASSERT_TRUE(c.ReadFrame(frame));
        EXPECT_EQ(frame.GetId(), 0x2F003u);
        c.SendFrame(BuildLeaveAllowed(7));  // awaited by id 557, taken without being kept
        ASSERT_TRUE(c.ReadFrame(frame));
        EXPECT_EQ(frame.GetId(), (DWORD)MSG_ENTER_ROOM);
        Sleep(300);  // the client tries to send meanwhile
        c.SendFrame(BuildEnterRoomReply(1, 0, nullptr, 0, nullptr, 0, nullptr, 0, FALSE));
        EXPECT_TRUE(c.WaitForClose());
    });

    CTestSocket sock;
    ASSERT_TRUE(sock.Connect("localhost", peer.GetPort()));
    EXPECT_TRUE(sock.IsConnected());

    // Kept replies are handed over and not dispatched.
    CGameFrame reply;
    ASSERT_TRUE(sock.SendMsg(Request(0x2F004, 1), TRUE, 0, &reply));
    EXPECT_EQ(reply, CGameFrame(0x8002F004, 1, "ok", 2));
    EXPECT_TRUE(sock.m_received.empty());

    // A reply that is only awaited is dispatched as well; the reply id may be named.
    ASSERT_TRUE(sock.SendMsg(Request(0x2F003, 0), TRUE, MSG_LEAVE_ALLOWED));
    ASSERT_EQ(sock.m_received.size(), 1u);
    EXPECT_EQ(sock.m_received[0].GetId(), (DWORD)MSG_LEAVE_ALLOWED);

    // While the room entry awaits its answer, every other send is refused.
    BOOL bOtherSend = TRUE;
    g_onPosted = [&](WPARAM) { bOtherSend = sock.SendIdleNotice(); };
    PostMessageA(TestWindow(), WM_TEST_RUN, 0, 0);
    ASSERT_TRUE(sock.SendMsg(BuildEnterRoom("me", "", "", 0, 2), TRUE, 0, &reply));
    EXPECT_FALSE(bOtherSend);
    EXPECT_EQ(reply.GetId(), (DWORD)MSG_ENTER_ROOM_REPLY);
    EXPECT_TRUE(sock.SendIdleNotice());  // free again

    sock.Close();
    EXPECT_TRUE(peer.Join());
    EXPECT_TRUE(g_shownIds.empty());
}

TEST_F(QVClientSocketTest, FramesBehindAKeptReplyAreHandledAfterTheSenderHasReturned)
{
    CTestGamePeer peer;
    peer.Serve([](CPeerConnection& c) {
        CGameFrame frame;
        ASSERT_TRUE(c.ReadFrame(frame));
        // The reply and two more frames in one write: the client reads them in one go.
        std::vector<BYTE> bytes;
        for (const CGameFrame& out : {CGameFrame(0x8002F004, 1, "ok", 2), BuildLeaveAllowed(1), BuildLeaveAllowed(2)})
            bytes.insert(bytes.end(), out.GetData(), out.GetData() + out.GetSize());
        c.SendBytes(bytes.data(), bytes.size());
        c.WaitForClose();
    });
    CTestSocket sock;
    ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));
    CGameFrame reply;
    ASSERT_TRUE(sock.SendMsg(Request(0x2F004, 1), TRUE, 0, &reply));
    EXPECT_EQ(reply, CGameFrame(0x8002F004, 1, "ok", 2));
    EXPECT_TRUE(sock.m_received.empty());  // the caller of the wait goes on first
    ASSERT_TRUE(PumpUntil([&] { return sock.m_received.size() >= 2; }));
    EXPECT_EQ(sock.m_received[0], BuildLeaveAllowed(1));
    EXPECT_EQ(sock.m_received[1], BuildLeaveAllowed(2));
    sock.Close();
    EXPECT_TRUE(peer.Join());
}

TEST_F(QVClientSocketTest, FramesSplitEveryWayArriveWholeAndInOrder)
{
    std::mt19937 rng(1212);
    std::vector<BYTE> stream;
    std::vector<CGameFrame> expected;
    wiretest::MakeGameStream(rng, 400, stream, expected);
    CTestGamePeer peer;
    peer.Serve([&](CPeerConnection& c) {
        std::mt19937 split(99);
        for (size_t nPos = 0; nPos < stream.size();) {
            size_t n = std::min<size_t>(stream.size() - nPos, 1 + split() % (split() % 4 == 0 ? 3000 : 40));
            c.SendBytes(&stream[nPos], n);
            nPos += n;
            if (split() % 8 == 0)
                Sleep(1);
        }
        c.WaitForClose();
    });

    CTestSocket sock;
    ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));
    ASSERT_TRUE(PumpUntil([&] { return sock.m_received.size() >= expected.size(); }, 20000));
    EXPECT_EQ(sock.m_received, expected);
    sock.Close();
    EXPECT_TRUE(peer.Join());
}

TEST_F(QVClientSocketTest, NothingIsHandledWhileSuspendedAndNothingLost)
{
    HANDLE hSent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CTestGamePeer peer;
    peer.Serve([&](CPeerConnection& c) {
        for (DWORD i = 0; i < 5; ++i)
            c.SendFrame(BuildLeaveAllowed(i));
        SetEvent(hSent);
        c.WaitForClose();
    });

    CTestSocket sock;
    ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));
    sock.SuspendReceive();
    ASSERT_TRUE(PumpUntil([&] { return WaitForSingleObject(hSent, 0) == WAIT_OBJECT_0; }));
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(sock.m_received.empty());

    sock.ResumeReceive();
    ASSERT_TRUE(PumpUntil([&] { return sock.m_received.size() >= 5; }));
    for (DWORD i = 0; i < 5; ++i)
        EXPECT_EQ(sock.m_received[i], BuildLeaveAllowed(i));

    sock.Close();
    EXPECT_TRUE(peer.Join());
    CloseHandle(hSent);
}

TEST_F(QVClientSocketTest, AFloodIsReadNoFasterThanItIsHandled)
{
    // A server that sends far more than the client handles: what waits is left in the socket, not
    // buffered in the client, and every frame still comes, in order. Then the same with a close
    // right behind the flood (everything up to the end is read in one turn).
    const DWORD kFrames = 300;
    for (BOOL bCloseAfter : {FALSE, TRUE}) {
        HANDLE hSent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        CTestGamePeer peer;
        peer.Serve([&](CPeerConnection& c) {
            std::vector<BYTE> filler(60000, 0x5A);
            for (DWORD i = 0; i < kFrames; ++i) {
                CBodyWriter writer;
                writer.AddDword(i);
                writer.AddBytes(filler.data(), filler.size());
                if (!c.SendFrame(writer.ToFrame(0x8002F099)))
                    break;
            }
            SetEvent(hSent);
            if (bCloseAfter)
                c.Close();
            else
                c.WaitForClose(15000);
        });

        CTestSocket sock;
        size_t nMaxBuffered = 0;
        DWORD dwNext = 0;
        BOOL bInOrder = TRUE;
        sock.m_onMessage = [&](CGameFrame& frame) {
            nMaxBuffered = std::max(nMaxBuffered, sock.GetBufferedBytes());
            CBodyReader reader(frame);
            DWORD dwIndex = 0;
            bInOrder = bInOrder && reader.ReadDword(dwIndex) && dwIndex == dwNext++;
            sock.m_received.back().Bytes().clear();  // only the count matters here
        };
        ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));
        // The server fills what the connection holds before the client reads anything.
        sock.SuspendReceive();
        PumpUntil([&] { return WaitForSingleObject(hSent, 0) == WAIT_OBJECT_0; }, 500);
        sock.ResumeReceive();
        ASSERT_TRUE(PumpUntil([&] { return sock.m_received.size() >= kFrames; }, 20000)) << sock.m_received.size();
        EXPECT_TRUE(bInOrder);
        EXPECT_LE(nMaxBuffered, CFrameReassembler::kMaxBuffered);
        EXPECT_GT(nMaxBuffered, 0u);
        sock.Close();
        EXPECT_TRUE(peer.Join(20000));
        CloseHandle(hSent);
    }
}

TEST_F(QVClientSocketTest, PeerThatClosesAfterSendingHasItsFramesHandledFirst)
{
    HANDLE hClosed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CTestGamePeer peer;
    peer.Serve([&](CPeerConnection& c) {
        for (DWORD i = 0; i < 3; ++i)
            c.SendFrame(BuildLeaveAllowed(i));
        c.Close();
        SetEvent(hClosed);
    });

    CTestSocket sock;
    ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));
    sock.SuspendReceive();
    ASSERT_TRUE(PumpUntil([&] { return WaitForSingleObject(hClosed, 0) == WAIT_OBJECT_0; }));
    PumpUntil([] { return false; }, 200);
    sock.ResumeReceive();
    ASSERT_TRUE(PumpUntil([&] { return !sock.m_closes.empty(); }));
    EXPECT_EQ(sock.m_received.size(), 3u);
    EXPECT_EQ(sock.m_closes, std::vector<int>{0});
    EXPECT_FALSE(sock.IsConnected());
    EXPECT_TRUE(sock.IsLeaveAllowed());
    EXPECT_EQ(g_shownIds, std::vector<UINT>{IDS_QVSOCK_LOST});
    peer.Join();
    CloseHandle(hClosed);
}

TEST_F(QVClientSocketTest, PeerResetClosesTheConnection)
{
    CTestGamePeer peer;
    peer.Serve([](CPeerConnection& c) {
        Sleep(200);
        c.Reset();
    });
    CTestSocket sock;
    ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));
    ASSERT_TRUE(PumpUntil([&] { return !sock.m_closes.empty(); }));
    // Wine announces a reset as an orderly close (0); Windows gives the reset code. Both read
    // "connection lost" to the user.
    ASSERT_EQ(sock.m_closes.size(), 1u);
    EXPECT_TRUE(sock.m_closes[0] == 0 || sock.m_closes[0] == WSAECONNRESET) << sock.m_closes[0];
    EXPECT_EQ(g_shownIds, std::vector<UINT>{IDS_QVSOCK_LOST});
    // The program ends after this box: it waits for the player's OK.
    ASSERT_EQ(g_shownTypes.size(), 1u);
    EXPECT_NE(g_shownTypes[0] & MB_QV_ENDS_PROGRAM, 0u);
    EXPECT_FALSE(sock.IsConnected());
    peer.Join();
}

TEST_F(QVClientSocketTest, FailedConnectsAreReportedByTheirCode)
{
    // Nothing listens on a port that was just given back.
    UINT nPort;
    {
        CTestGamePeer gone;
        nPort = gone.GetPort();
    }
    CTestSocket sock;
    EXPECT_FALSE(sock.Connect("127.0.0.1", nPort));
    EXPECT_EQ(sock.GetLastSocketError(), WSAECONNREFUSED);
    EXPECT_EQ(g_shownIds, std::vector<UINT>{IDS_QVSOCK_REFUSED});
    EXPECT_FALSE(sock.IsConnected());

    g_shownIds.clear();
    EXPECT_FALSE(sock.Connect("no-such-host.invalid", 80));
    EXPECT_EQ(sock.GetLastSocketError(), QVSOCK_HOST_NOT_FOUND);
    EXPECT_EQ(g_shownIds, std::vector<UINT>{IDS_QVSOCK_NO_HOST});

    // With errors off nothing is shown.
    g_shownIds.clear();
    sock.SetShowErrors(FALSE);
    EXPECT_FALSE(sock.Connect("127.0.0.1", nPort));
    EXPECT_TRUE(g_shownIds.empty());
}

TEST_F(QVClientSocketTest, ConnectThatHangsIsGivenUpWhenTheCancelFlagIsSet)
{
    // A listener whose queue is full leaves further connects hanging.
    CTestGamePeer full(0);
    std::vector<SOCKET> fillers;
    for (int i = 0; i < 8; ++i) {
        SOCKET h = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        u_long nNonBlocking = 1;
        ioctlsocket(h, FIONBIO, &nNonBlocking);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons((u_short)full.GetPort());
        connect(h, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        fillers.push_back(h);
    }
    Sleep(200);

    CTestSocket sock;
    BOOL bCancel = FALSE;
    sock.SetCancelFlag(&bCancel);
    // The wait pumps messages: this posted message runs inside it and gives up.
    g_onPosted = [&](WPARAM) {
        Sleep(300);
        bCancel = TRUE;
    };
    PostMessageA(TestWindow(), WM_TEST_RUN, 0, 0);
    DWORD dwStart = GetTickCount();
    EXPECT_FALSE(sock.Connect("127.0.0.1", full.GetPort()));
    EXPECT_LT(GetTickCount() - dwStart, 4000u);
    EXPECT_EQ(sock.GetLastSocketError(), QVSOCK_CANCELLED);
    EXPECT_TRUE(g_shownIds.empty());
    EXPECT_FALSE(sock.IsConnected());

    // Closing the socket from inside the wait gives the attempt up too.
    sock.SetCancelFlag(nullptr);
    g_onPosted = [&](WPARAM) {
        Sleep(200);
        sock.Close();
    };
    PostMessageA(TestWindow(), WM_TEST_RUN, 0, 0);
    dwStart = GetTickCount();
    EXPECT_FALSE(sock.Connect("127.0.0.1", full.GetPort()));
    EXPECT_LT(GetTickCount() - dwStart, 4000u);
    EXPECT_EQ(sock.GetLastSocketError(), QVSOCK_CANCELLED);
    EXPECT_TRUE(g_shownIds.empty());
    for (SOCKET h : fillers)
        closesocket(h);
    Sleep(100);  // the given-up worker ends on its own
}

TEST_F(QVClientSocketTest, ReplyThatNeverComesEndsTheWait)
{
    CTestGamePeer peer;
    peer.Serve([](CPeerConnection& c) { c.WaitForClose(15000); });
    CTestSocket sock;
    sock.SetWaitSeconds(1);
    ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));

    // Only awaited: the wait fails, the connection stays.
    sock.SetShowErrors(FALSE);
    EXPECT_FALSE(sock.SendMsg(Request(0x2F004, 1), TRUE));
    EXPECT_EQ(WSAGetLastError(), QVSOCK_REPLY_FAILED);
    EXPECT_TRUE(sock.IsConnected());

    // Asked on time-out: "go on" once, then "no": cancelled, and a kept reply closes the connection.
    sock.SetShowErrors(TRUE);
    BOOL bCancel = FALSE;
    sock.SetCancelFlag(&bCancel);
    g_answers = {IDYES, IDNO};
    CGameFrame reply;
    DWORD dwStart = GetTickCount();
    EXPECT_FALSE(sock.SendMsg(Request(0x2F004, 2), TRUE, 0, &reply));
    EXPECT_GE(GetTickCount() - dwStart, 1900u);
    EXPECT_EQ(WSAGetLastError(), QVSOCK_REPLY_FAILED);
    // The player's "no" is the last box: the connection closes without a time-out box. The
    // question whether to wait goes on counting: it does not end the program.
    EXPECT_EQ(g_shownIds, (std::vector<UINT>{IDS_QVSOCK_ASK_WAIT, IDS_QVSOCK_ASK_WAIT}));
    ASSERT_EQ(g_shownTypes.size(), 2u);
    EXPECT_EQ(g_shownTypes[0] & MB_QV_ENDS_PROGRAM, 0u);
    EXPECT_EQ(g_shownTypes[1] & MB_QV_ENDS_PROGRAM, 0u);
    EXPECT_TRUE(bCancel);
    EXPECT_EQ(sock.m_closes, std::vector<int>{WSAETIMEDOUT});
    EXPECT_FALSE(sock.IsConnected());
    EXPECT_TRUE(reply.IsEmpty());
    peer.Join();
}

TEST_F(QVClientSocketTest, TenNestedWaitsSucceedAndAnEleventhClosesTheConnection)
{
    for (int nWaits : {10, 11}) {
        SCOPED_TRACE(nWaits);
        g_shownIds.clear();
        CTestGamePeer peer;
        peer.Serve([nWaits](CPeerConnection& c) {
            std::vector<CGameFrame> requests(10);
            for (CGameFrame& request : requests) {
                if (!c.ReadFrame(request))
                    return;
            }
            for (const CGameFrame& request : requests)
                c.SendFrame(CGameFrame(FrameReplyId(request.GetId()), 1, nullptr, 0));
            c.WaitForClose();
        });
        CTestSocket sock;
        ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));

        // Each posted message starts a wait inside the wait before it.
        std::vector<int> results;
        g_onPosted = [&](WPARAM i) {
            CGameFrame reply;
            results.push_back(sock.SendMsg(Request(0x2F000 + (DWORD)i, 0), TRUE, 0, &reply) ? 1 : 0);
        };
        for (int i = 1; i < nWaits; ++i)
            PostMessageA(TestWindow(), WM_TEST_RUN, (WPARAM)i, 0);
        g_onPosted(0);
        ASSERT_EQ((int)results.size(), nWaits);
        if (nWaits == 10) {
            EXPECT_EQ(results, std::vector<int>(10, 1));
            EXPECT_TRUE(sock.IsConnected());
        } else {
            EXPECT_EQ(results, std::vector<int>(11, 0));
            EXPECT_FALSE(sock.IsConnected());
            EXPECT_EQ(sock.m_closes.size(), 1u);
        }
        sock.Close();
        peer.Join();
    }
}

TEST_F(QVClientSocketTest, FramesOver65536BytesAreNotSent)
{
    CTestGamePeer peer;
    size_t nGot = 0;
    peer.Serve([&](CPeerConnection& c) {
        CGameFrame frame;
        if (c.ReadFrame(frame))
            nGot = frame.GetSize();
        c.WaitForClose();
    });
    CTestSocket sock;
    ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));
    EXPECT_FALSE(sock.SendMsg(CGameFrame(0x2F00E, 0, std::vector<BYTE>(FRAME_MAX_SEND - 8 + 1))));
    EXPECT_EQ(g_shownIds, std::vector<UINT>{IDS_QVSOCK_TOO_LONG});
    EXPECT_TRUE(sock.SendMsg(CGameFrame(0x2F00E, 0, std::vector<BYTE>(FRAME_MAX_SEND - 8))));
    sock.Close();
    peer.Join();
    EXPECT_EQ(nGot, FRAME_MAX_SEND);
}

TEST_F(QVClientSocketTest, BrokenStreamAndFailingHandlerCloseTheConnection)
{
    for (BOOL bThrow : {FALSE, TRUE}) {
        SCOPED_TRACE(bThrow);
        g_shownIds.clear();
        CTestGamePeer peer;
        peer.Serve([bThrow](CPeerConnection& c) {
            if (bThrow) {
                c.SendFrame(BuildLeaveAllowed(1));
            } else {
                BYTE header[8] = {0x10, 0xF0, 0x02, 0x00};
                WriteLE32(header + 4, (DWORD)FRAME_MAX_BODY + 1);
                c.SendBytes(header, sizeof(header));
            }
            c.WaitForClose();
        });
        CTestSocket sock;
        sock.m_onMessage = [](CGameFrame&) { throw std::runtime_error("handler failed"); };
        ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));
        ASSERT_TRUE(PumpUntil([&] { return !sock.m_closes.empty(); }));
        // The server's broken data is named as such; a failing handler is the program's own abort.
        EXPECT_EQ(sock.m_closes, std::vector<int>{bThrow ? WSAECONNABORTED : QVSOCK_BAD_DATA});
        EXPECT_EQ(g_shownIds, std::vector<UINT>{bThrow ? IDS_QVSOCK_ABORTED : IDS_QVSOCK_BAD_DATA});
        EXPECT_FALSE(sock.IsConnected());
        peer.Join();
    }
}

namespace {

class CWaitSocket : public CTestSocket
{
public:
    using CQVClientSocket::CloseWait;
    using CQVClientSocket::ShowWait;
};

std::vector<std::string> g_waitCalls;
void* RecordWaitShow(void* hWait, UINT nStringId)
{
    g_waitCalls.push_back("show " + std::to_string(nStringId) + (hWait ? " again" : ""));
    return reinterpret_cast<void*>(1);
}
void RecordWaitClose(void* hWait)
{
    g_waitCalls.push_back("close");
}

}  // namespace

TEST_F(QVClientSocketTest, WaitWindowThroughItsHooksOrThePlainDefault)
{
    CWaitSocket sock;
    sock.ShowWait(29908);
    HWND hWait = FindWindowA("Static", "29908");  // no resource library here: the string's number
    ASSERT_NE(hWait, nullptr);
    EXPECT_TRUE(IsWindowVisible(hWait));
    sock.ShowWait(29913);
    EXPECT_EQ(FindWindowA("Static", "29913"), hWait);  // the same window, new text
    sock.CloseWait();
    EXPECT_FALSE(IsWindow(hWait));

    g_waitCalls.clear();
    sock.SetWaitHooks(RecordWaitShow, RecordWaitClose);
    sock.ShowWait(29908);
    sock.ShowWait(29913);
    sock.CloseWait();
    sock.CloseWait();  // nothing open any more
    EXPECT_EQ(g_waitCalls, (std::vector<std::string>{"show 29908", "show 29913 again", "close"}));
}

TEST_F(QVClientSocketTest, IdleNoticeOptionFlagsAndLeaveReachThePeer)
{
    std::vector<CGameFrame> got;
    BOOL bClosed = FALSE;
    CTestGamePeer peer;
    peer.Serve([&](CPeerConnection& c) {
        CGameFrame frame;
        while (c.ReadFrame(frame))
            got.push_back(frame);
        bClosed = TRUE;  // ReadFrame ends when the client has closed
    });
    CTestSocket sock;
    EXPECT_FALSE(sock.SendIdleNotice());  // not connected
    ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));
    EXPECT_TRUE(sock.SendIdleNotice());
    EXPECT_TRUE(sock.SendOptionFlags(3, 42));
    sock.LeaveServer();
    EXPECT_FALSE(sock.IsConnected());
    ASSERT_TRUE(peer.Join());
    EXPECT_TRUE(bClosed);
    EXPECT_EQ(got, (std::vector<CGameFrame>{BuildEmptyMessage(MSG_IDLE), BuildOptionFlags(3, 42), BuildEmptyMessage(MSG_LEAVE)}));
    EXPECT_TRUE(sock.m_closes.empty());  // leaving is no loss of connection
    EXPECT_TRUE(g_shownIds.empty());
}

TEST_F(QVClientSocketTest, FailedRoomEntryWaitFreesTheConnectionForOtherSends)
{
    CTestGamePeer peer;
    peer.Serve([](CPeerConnection& c) { c.WaitForClose(15000); });
    CTestSocket sock;
    sock.SetWaitSeconds(1);
    sock.SetShowErrors(FALSE);
    ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));
    EXPECT_FALSE(sock.SendMsg(BuildEnterRoom("me", "", "", 0, 1), TRUE));
    EXPECT_TRUE(sock.IsConnected());
    EXPECT_TRUE(sock.SendIdleNotice());  // the exclusive exchange ended with its wait
    sock.Close();
    peer.Join();
}

TEST_F(QVClientSocketTest, QuitMessageEndsAWaitAndStaysForTheMainLoop)
{
    CTestGamePeer peer;
    peer.Serve([](CPeerConnection& c) { c.WaitForClose(); });
    CTestSocket sock;
    sock.SetShowErrors(FALSE);
    ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));
    PostQuitMessage(3);
    EXPECT_FALSE(sock.SendMsg(Request(0x2F004, 1), TRUE));
    EXPECT_TRUE(sock.IsConnected());
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    sock.Close();
    peer.Join();
}

TEST_F(QVClientSocketTest, IdleSecondsComeFromTheSharedSettings)
{
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quillavent\\Game\\Share", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    RegDeleteValueA(hKey, "IdleSecond");
    EXPECT_EQ(CQVClientSocket::GetIdleSeconds(), 120u);
    DWORD dwValue = 45;
    RegSetValueExA(hKey, "IdleSecond", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
    EXPECT_EQ(CQVClientSocket::GetIdleSeconds(), 45u);
    RegDeleteValueA(hKey, "IdleSecond");
    RegCloseKey(hKey);
}

namespace {

// A frame whose body of 1 MiB of zeros is compressed to about 1 KiB; its status word (outside the
// compressed body) says which one it is.
CGameFrame PackedMegabyte()
{
    std::vector<BYTE> body(FRAME_MAX_UNPACKED, 0);
    CGameFrame frame(0x8002F099, 0, body.data(), body.size());
    EXPECT_TRUE(CompressFrame(frame));
    return frame;
}

// Asks a window of the test thread from another thread, again and again until stopped, each time
// waiting at most the bound given; counts the questions that went unanswered within it.
class CProber
{
public:
    CProber(HWND hWnd, DWORD dwBound) : m_hWnd(hWnd), m_dwBound(dwBound)
    {
        m_hThread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~CProber() { Stop(); }
    void Stop()
    {
        if (!m_hThread)
            return;
        InterlockedExchange(&m_nStop, 1);
        // The thread may be asking the test thread right now: answer until it has ended.
        while (MsgWaitForMultipleObjects(1, &m_hThread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    LONG m_nAnswered = 0;
    LONG m_nUnanswered = 0;

private:
    static DWORD WINAPI Run(LPVOID p)
    {
        CProber* pThis = static_cast<CProber*>(p);
        while (!InterlockedCompareExchange(&pThis->m_nStop, 0, 0)) {
            DWORD_PTR nResult = 0;
            if (SendMessageTimeoutA(pThis->m_hWnd, WM_NULL, 0, 0, SMTO_NORMAL, pThis->m_dwBound, &nResult))
                InterlockedIncrement(&pThis->m_nAnswered);
            else
                InterlockedIncrement(&pThis->m_nUnanswered);
            Sleep(1);
        }
        return 0;
    }
    HWND m_hWnd;
    DWORD m_dwBound;
    HANDLE m_hThread = nullptr;
    volatile LONG m_nStop = 0;
};

}  // namespace

TEST_F(QVClientSocketTest, FramesHeldDuringAHandlerStayPackedAndBoundedAndTheThreadAnswers)
{
    // The room's answer is awaited when the server sends a message whose handler waits a while;
    // meanwhile it sends 1 KiB frames that each unpack to 1 MiB, then the answer. What is held while
    // the handler waits stays within the bound, as it came; once it has returned every frame is handled, unpacked,
    // in order, a few per turn of the message loop, so the thread answers a question from another
    // thread throughout. Each handled frame takes 5 ms: a turn that took all that is held would
    // leave the question unanswered for seconds.
    const DWORD kFrames = 1500;
    HANDLE hSent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CTestGamePeer peer;
    peer.Serve([&](CPeerConnection& c) {
        CGameFrame request;
        ASSERT_TRUE(c.ReadFrame(request));
        c.SendFrame(CGameFrame(0x8002F098, 0, "wait", 4));
        CGameFrame packed = PackedMegabyte();
        for (DWORD i = 0; i < kFrames; ++i) {
            WriteLE32(packed.Bytes().data() + 8, i);
            if (!c.SendFrame(packed))
                break;
        }
        c.SendFrame(CGameFrame(0x8002F004, 1, "ok", 2));
        SetEvent(hSent);
        c.WaitForClose(60000);
    });

    CTestSocket sock;
    sock.SetWaitSeconds(120);
    DWORD dwNext = 0;
    BOOL bWhole = TRUE;
    std::function<void()> waitingHandler;
    sock.m_onMessage = [&](CGameFrame& frame) {
        if (frame.GetId() == 0x8002F098) {
            sock.m_received.pop_back();
            waitingHandler();
            return;
        }
        bWhole = bWhole && frame.GetId() == 0x8002F099 && frame.GetLength() == FRAME_MAX_UNPACKED &&
                 frame.GetStatus() == dwNext++;
        sock.m_received.back().Bytes().clear();  // only the order matters here
        Sleep(5);
    };
    size_t nMaxHeld = 0;
    size_t nHeldAtEnd = 0;
    waitingHandler = [&] {
        // The handler's wait: it pumps until the client has held all it may, then a while longer
        // (until the server has sent everything, or for as long again as that took).
        DWORD dwStart = GetTickCount();
        PumpUntil([&] {
            nMaxHeld = std::max(nMaxHeld, sock.GetHeldBytes());
            return sock.GetHeldBytes() >= CQVClientSocket::kMaxHeldBytes;
        }, 60000);
        DWORD dwFull = GetTickCount() - dwStart;
        PumpUntil([&] {
            nMaxHeld = std::max(nMaxHeld, sock.GetHeldBytes());
            return WaitForSingleObject(hSent, 0) == WAIT_OBJECT_0;
        }, dwFull + 500);
        nHeldAtEnd = sock.GetHeldBytes();
    };
    ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));
    CProber prober(TestWindow(), 3000);
    CGameFrame reply;
    EXPECT_TRUE(sock.SendMsg(Request(0x2F004, 1), TRUE, 0, &reply));
    // Held while the handler waited: the bound and at most one frame more, as they came.
    EXPECT_GE(nHeldAtEnd, CQVClientSocket::kMaxHeldBytes);
    EXPECT_LE(nMaxHeld, CQVClientSocket::kMaxHeldBytes + 4096);
    ASSERT_TRUE(PumpUntil([&] { return sock.m_received.size() >= kFrames || !bWhole; }, 120000))
        << sock.m_received.size();
    prober.Stop();
    EXPECT_TRUE(bWhole) << dwNext;
    EXPECT_EQ(reply, CGameFrame(0x8002F004, 1, "ok", 2));
    EXPECT_EQ(prober.m_nUnanswered, 0);
    EXPECT_GT(prober.m_nAnswered, 0);
    EXPECT_EQ(sock.GetHeldBytes(), 0u);
    sock.Close();
    EXPECT_TRUE(peer.Join(20000));
    CloseHandle(hSent);
}

TEST_F(QVClientSocketTest, AReplyWaitInsideAHandlerTakesItsReplyWhileOtherFramesStayHeld)
{
    // While a message is handled, a sender's wait inside it reads on: the frames before its reply
    // (plain and compressed) are held, the reply is taken, and the held frames are handled in order
    // once the handler has returned.
    std::vector<BYTE> filler(3000, 0);
    CGameFrame packed(0x8002F098, 0, filler.data(), filler.size());
    ASSERT_TRUE(CompressFrame(packed));
    CGameFrame unpacked(0x8002F098, 0, filler.data(), filler.size());
    CTestGamePeer peer;
    peer.Serve([&](CPeerConnection& c) {
        c.SendFrame(BuildLeaveAllowed(1));
        CGameFrame request;
        ASSERT_TRUE(c.ReadFrame(request));
        c.SendFrame(BuildLeaveAllowed(2));
        c.SendFrame(packed);
        c.SendFrame(CGameFrame(0x8002F004, 1, "ok", 2));
        c.WaitForClose();
    });
    CTestSocket sock;
    CGameFrame reply;
    BOOL bAnswered = FALSE;
    size_t nHandledInside = 0;
    size_t nHeldInside = 0;
    sock.m_onMessage = [&](CGameFrame& frame) {
        if (frame != BuildLeaveAllowed(1))
            return;
        bAnswered = sock.SendMsg(Request(0x2F004, 1), TRUE, 0, &reply);
        nHandledInside = sock.m_received.size();
        nHeldInside = sock.GetHeldBytes();
    };
    ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));
    ASSERT_TRUE(PumpUntil([&] { return sock.m_received.size() >= 3; }));
    EXPECT_TRUE(bAnswered);
    EXPECT_EQ(reply, CGameFrame(0x8002F004, 1, "ok", 2));
    EXPECT_EQ(nHandledInside, 1u);
    EXPECT_GT(nHeldInside, 0u);
    EXPECT_LT(nHeldInside, filler.size());  // the compressed frame was held as it came
    EXPECT_EQ(sock.m_received, (std::vector<CGameFrame>{BuildLeaveAllowed(1), BuildLeaveAllowed(2), unpacked}));
    sock.Close();
    EXPECT_TRUE(peer.Join());
}

namespace {

// The waits' clock, moved on by their idle waits once the socket is connected: a wait for the
// server's answer runs out at once, while connecting waits for the connection in real time.
DWORD g_dwFakeNow = 0;
const CQVClientSocket* g_pClockSocket = nullptr;
DWORD FakeClock()
{
    return g_dwFakeNow;
}
void FakeIdle(DWORD dwMs)
{
    if (g_pClockSocket && g_pClockSocket->IsConnected())
        g_dwFakeNow += dwMs;
    else
        MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace

TEST_F(QVClientSocketTest, NoToTheQuestionWhetherToWaitIsTheLastBox)
{
    // A server that accepts and never answers: the wait for the room's answer and a wait for a kept
    // reply ask whether to wait on; "yes" waits the time again, "no" ends the wait and closes the
    // connection, and no box (a time-out, a lost connection) follows the answer.
    struct Case
    {
        const char* pszName;
        BOOL bEnter;
    };
    for (const Case& c : {Case{"room entry", TRUE}, Case{"kept reply", FALSE}}) {
        SCOPED_TRACE(c.pszName);
        g_shownIds.clear();
        g_answers = {IDYES, IDNO};
        CTestGamePeer peer;
        peer.Serve([](CPeerConnection& conn) { conn.WaitForClose(15000); });
        CTestSocket sock;
        sock.SetWaitSeconds(30);
        g_dwFakeNow = 1000;
        g_pClockSocket = &sock;
        sock.SetWaitClock(FakeClock, FakeIdle);
        BOOL bCancel = FALSE;
        sock.SetCancelFlag(&bCancel);
        BOOL bDone;
        if (c.bEnter) {
            ChannelEntry entry;
            entry.strHost = "127.0.0.1";
            entry.nPort = peer.GetPort();
            entry.strAccount = "me";
            EnterChannelResult result;
            bDone = sock.EnterGameChannel(entry, result);
        } else {
            ASSERT_TRUE(sock.Connect("127.0.0.1", peer.GetPort()));
            CGameFrame reply;
            bDone = sock.SendMsg(Request(0x2F004, 1), TRUE, 0, &reply);
        }
        EXPECT_FALSE(bDone);
        EXPECT_EQ(g_shownIds, (std::vector<UINT>{IDS_QVSOCK_ASK_WAIT, IDS_QVSOCK_ASK_WAIT}));
        EXPECT_GE(g_dwFakeNow - 1000, 60000u);  // two whole waits of the clock
        EXPECT_TRUE(bCancel);
        EXPECT_FALSE(sock.IsConnected());
        // Whatever comes after the answer shows nothing either.
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(g_shownIds.size(), 2u);
        g_pClockSocket = nullptr;
        EXPECT_TRUE(peer.Join());
    }
}

namespace {

int g_nSystemBoxes = 0;

BOOL CALLBACK CloseSystemBox(HWND hWnd, LPARAM)
{
    char szClass[16] = {};
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (strcmp(szClass, "#32770") == 0 && IsWindowVisible(hWnd)) {
        g_nSystemBoxes++;
        PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

void CALLBACK LookForSystemBoxes(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), CloseSystemBox, 0);
}

}  // namespace

TEST(ChannelDefaultBoxes, ShowNothingUntilTheApplicationInstallsItsBoxes)
{
    // The network client opens no box of its own (a modal loop nobody let in): without the
    // application's hooks a box is not shown and no button is pressed. A timer closes any box
    // that opens all the same, and counts it.
    g_nSystemBoxes = 0;
    UINT_PTR nTimer = SetTimer(nullptr, 0, 100, LookForSystemBoxes);
    ASSERT_NE(nTimer, 0u);
    EXPECT_EQ(DefaultTextMessage("hello", MB_OK, 0), 0);
    EXPECT_EQ(DefaultResMessage(1, MB_OK | MB_QV_ENDS_PROGRAM, 0), 0);
    KillTimer(nullptr, nTimer);
    EXPECT_EQ(g_nSystemBoxes, 0);
}
