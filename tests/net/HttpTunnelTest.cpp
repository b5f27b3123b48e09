// The HTTP tunnel: small tunnel servers (127.0.0.3, 127.0.0.4) and an HTTP proxy (127.0.0.2) written
// here relay a game socket's traffic to a game peer on 127.0.0.1.
#include "QVClientSocket.h"  // WinSock first

#include "ChannelMessages.h"
#include "HttpTunnel.h"
#include "ProxySettings.h"
#include "TestGamePeer.h"
#include "TestRawIo.h"
#include "TestRecordingSocket.h"

#include <functional>
#include <string>
#include <vector>

#include "QuonGTest.h"

using nettest::CPeerConnection;
using nettest::CTestEndpoint;
using nettest::CTestGamePeer;

namespace {

// Runs a client socket, or the tunnel class alone, against scripted servers on loopback addresses
// and checks both the request texts and the game traffic that passes through. The path is chosen
// by registry values under a test key, which the fixture clears before and after a test. In the
// usual flow the game peer and the tunnel endpoint start serving first, SetHttpPath stores their
// ports, and ExpectGameThroughTunnel connects, exchanges one frame and leaves. The tunnel uses
// either one CONNECT connection or two requests: a GET whose answer stream carries game data to
// the client, and a POST whose body carries it back. The endpoints are joined at the end, after
// the client has left.
const char kShareKey[] = "Software\\QuonTest\\NetTunnel\\Share";
// Must stay a subkey of kShareKey: the fixture passes only kShareKey to SetProxySettingsKeys,
// while the helpers below write their values here.
const char kProxyKey[] = "Software\\QuonTest\\NetTunnel\\Share\\Proxy";

using nettest::ShownIds;
typedef nettest::CRecordingSocket CTestSocket;

void SetDword(LPCSTR pszName, DWORD dwValue)
{
    nettest::WriteRegDword(kProxyKey, pszName, dwValue);
}

void SetText(LPCSTR pszName, LPCSTR pszValue)
{
    nettest::WriteRegText(kProxyKey, pszName, pszValue);
}

// The HTTP path to a tunnel server on 127.0.0.3 (type 0), or through the proxy on 127.0.0.2 (type 2).
void SetHttpPath(UINT nTunnelPort, UINT nProxyPort = 0)
{
    // Call this before Connect and after the endpoints exist, because it stores the ports they
    // were given.
    SetDword("ProxyEnable", 1);
    SetDword("SocksVersion", 1);
    SetText("TransServer", "127.0.0.3");
    SetDword("TransServerPort", nTunnelPort);
    // A nonzero proxy port alone switches to type 2. With 0 the proxy values are not written; they
    // are absent as well, because SetUp has deleted the tree.
    SetDword("HttpProxyType", nProxyPort ? 2 : 0);
    if (nProxyPort) {
        SetText("HttpProxyServer", "127.0.0.2");
        SetDword("HttpProxyPort", nProxyPort);
        SetText("HttpProxyUser", "user");
        SetText("HttpProxyPass", "pass");
    }
}

// The header line expected for the user and password that SetHttpPath stores; change them
// together.
const char kAuthLine[] = "Proxy-Authorization: Basic dXNlcjpwYXNz";

// Gives a test an empty registry tree and an empty list of shown messages, so neither settings nor
// messages pass from one test to the next.
class HttpTunnelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        nettest::StartWinsock();
        // Also deleted on entry, so values left by a run that stopped before TearDown cannot
        // choose the path.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuonTest\\NetTunnel");
        SetProxySettingsKeys(kShareKey, nullptr);
        // The list is shared by the tests, and several compare it as a whole, so an old entry
        // would fail them.
        ShownIds().clear();
    }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuonTest\\NetTunnel"); }
};

// An 8-byte body of two words, 1 and dwWord. Client and game peer both build the request here, so
// the peer can compare whole frames.
CGameFrame Request(DWORD dwWord)
{
    CBodyWriter writer;
    writer.AddDword(1);
    writer.AddDword(dwWord);
    return writer.ToFrame(0x2F004);
}

// Has the id of Request with the top bit set, which makes it the 12-byte reply form. The body is
// the four letters with no terminator.
const CGameFrame kPong(0x8002F004, 1, "pong", 4);

// The game peer: answers one request, then expects the leave message.
void ServeExchangeAndLeave(CPeerConnection& c)
{
    CGameFrame frame;
    // An ASSERT returns from this function only; the test itself goes on and sees the failure
    // through the peer's Join.
    ASSERT_TRUE(c.ReadFrame(frame));
    EXPECT_EQ(frame, Request(77));
    c.SendFrame(kPong);
    ASSERT_TRUE(c.ReadFrame(frame));
    EXPECT_EQ(frame.GetId(), (DWORD)MSG_LEAVE);
    // Holds the peer's end open until the client closes, so the close comes from the client's
    // side.
    c.WaitForClose();
}

// Requests through the proxy name the tunnel server in absolute form: the target prefix
// "http://127.0.0.3:<port>"; straight to it, none.
std::string ExpectedReceiveRequest(UINT nGamePort, const std::string& extra = "", const std::string& prefix = "")
{
    // 127.0.0.1 as the address word of a socket address, the port as its word lies there.
    return "GET " + prefix + "/default.asp?SERIALNO=&METHOD=CONNECT&USERID=&SERVERIP=16777343&SERVERPORT=" +
           std::to_string(htons((u_short)nGamePort)) +
           " HTTP/1.0\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nAccept-Encoding: gzip, deflate\r\n"
           "USERAGENT: QVHTTPCLIENT\r\nCache-Control: no-cache, max-age=0\r\nHost: 127.0.0.3\r\n"
           "Connection: keep-alive\r\n" +
           extra + "\r\n";
}

// The text of the second request, carrying the serial from the answer to the first. The very large
// Content-Length lets the client go on sending game frames as the body of this one request. An
// extra line must bring its own line break, because only the blank line is added after it.
std::string ExpectedSendRequest(const std::string& serial, const std::string& extra = "",
                                const std::string& prefix = "")
{
    return "POST " + prefix + "/default.asp HTTP/1.0\r\nUSERAGENT: QVHTTPCLIENT\r\nMETHOD: SEND\r\nSERIALNO: " + serial +
           "\r\nHost: 127.0.0.3\r\nContent-Length: 1073741824\r\nProxy-Connection: Keep-Alive\r\n"
           "Cache-Control: no-cache, max-age=0\r\nContent-Type: application/octet-stream\r\n" +
           extra + "\r\n";
}

// The tunnel server's two requests (or a strict proxy's, with a target prefix): checks the GET,
// answers it, checks the POST, then relays.
void ServeTwoRequests(CTestEndpoint& e, UINT nGamePort, const std::string& getExtra, const std::string& answer,
                      const std::string& postExtra, const std::string& prefix = "")
{
    // The GET must be answered before waiting for the POST: the client needs the serial from that
    // answer to write its second request.
    SOCKET hGet = e.Accept();
    ASSERT_NE(hGet, INVALID_SOCKET);
    std::string request;
    ASSERT_TRUE(nettest::ReadUntil(hGet, "\r\n\r\n", request));
    EXPECT_EQ(request, ExpectedReceiveRequest(nGamePort, getExtra, prefix));
    // Only requests in absolute form go through the proxy's rules; a result of 0 means the request
    // is accepted.
    if (!prefix.empty()) {
        ASSERT_EQ(nettest::JudgeProxyRequest(request), 0);
    }
    // Sent in small pieces, so the client has to collect the header block over several reads.
    nettest::SendInPieces(hGet, answer, 5);
    SOCKET hPost = e.Accept();
    ASSERT_NE(hPost, INVALID_SOCKET);
    request.clear();
    ASSERT_TRUE(nettest::ReadUntil(hPost, "\r\n\r\n", request));
    // The serial is fixed here, so the answer passed in must contain "SERIALNO: abc".
    EXPECT_EQ(request, ExpectedSendRequest("abc", postExtra, prefix));
    if (!prefix.empty()) {
        ASSERT_EQ(nettest::JudgeProxyRequest(request), 0);
    }
    // From here the two connections act as one: POST body bytes go to the game peer, and its
    // replies return on the GET connection.
    nettest::RelaySplit(hPost, hGet, nGamePort);
    closesocket(hPost);
    closesocket(hGet);
}

// Connects through the tunnel set up in the registry, exchanges a frame and leaves.
void ExpectGameThroughTunnel(CTestGamePeer& game, BOOL bConnectMode)
{
    CTestSocket sock;
    // The caller names the game server as for a direct connection; the registry settings alone
    // bring in the tunnel.
    ASSERT_TRUE(sock.Connect("127.0.0.1", game.GetPort()));
    EXPECT_TRUE(sock.IsTunnelInUse());
    // Stops here on null, because the next check reads through the pointer.
    ASSERT_NE(sock.GetTunnel(), nullptr);
    EXPECT_EQ(sock.GetTunnel()->IsConnectMode(), bConnectMode);
    CGameFrame reply;
    ASSERT_TRUE(sock.SendMsg(Request(77), TRUE, 0, &reply));
    EXPECT_EQ(reply, kPong);
    // Leaving comes before Join: the peer's function ends only after it has the leave message and
    // sees the close, so joining first would wait for something not yet sent.
    sock.LeaveServer();
    EXPECT_FALSE(sock.IsConnected());
    EXPECT_FALSE(sock.IsTunnelInUse());
    // Leaving also drops the tunnel object, so the pointer from GetTunnel must not be kept past
    // this call.
    EXPECT_EQ(sock.GetTunnel(), nullptr);
    EXPECT_TRUE(game.Join());
    // A normal exchange and leave must show the user no message.
    EXPECT_TRUE(ShownIds().empty());
}

// Straight to the tunnel server on 127.0.0.3, no proxy.
void ConfigureStraight(CHttpTunnel& tunnel, UINT nTunnelPort)
{
    HttpPathSettings settings;
    settings.dwProxyType = HttpPathSettings::HTTP_PROXY_NONE;
    settings.strTunnelServer = "127.0.0.3";
    settings.nTunnelPort = nTunnelPort;
    settings.nProxyPort = 0;
    tunnel.Configure(settings);
}

// Only names a destination to put into the request. The tests that use it never get as far as
// relaying, so nothing has to listen on port 5000.
sockaddr_in GameServerAt5000()
{
    sockaddr_in server = {};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = inet_addr("127.0.0.1");
    server.sin_port = htons(5000);
    return server;
}

}  // namespace

TEST_F(HttpTunnelTest, RequestTexts)
{
    CHttpTunnel tunnel;
    ConfigureStraight(tunnel, 80);
    sockaddr_in server = GameServerAt5000();
    // Port 5000 goes out as its two bytes in network order read as a number.
    EXPECT_EQ(tunnel.BuildReceiveRequest(server), ExpectedReceiveRequest(5000));
    // 5000 is 0x1388; its network-order bytes read as a little-endian number give 0x8813, which is
    // 34835.
    EXPECT_NE(tunnel.BuildReceiveRequest(server).find("SERVERPORT=34835 "), std::string::npos);
    // Before Open there is no serial yet, so the SERIALNO line is there with an empty value.
    EXPECT_EQ(tunnel.BuildSendRequest(), ExpectedSendRequest(""));

    std::string text = "A\r\nB\r\n\r\n";
    // A new line goes in front of the blank line that ends the block, so later lines follow
    // earlier ones and the text stays a complete header.
    CHttpTunnel::AddHeaderLine(text, "X: 1");
    CHttpTunnel::AddHeaderLine(text, "Y: 2");
    EXPECT_EQ(text, "A\r\nB\r\nX: 1\r\nY: 2\r\n\r\n");
}

TEST_F(HttpTunnelTest, TwoRequestsCarryTheGameAfterAContinueAnswerInPieces)
{
    CTestGamePeer game;
    game.Serve(ServeExchangeAndLeave);
    CTestEndpoint tunnel("127.0.0.3");
    tunnel.Serve([&](CTestEndpoint& e) {
        // The 100 Continue block ends in a blank line too. The client must skip it and take status
        // and serial from the next block; stopping at the first would leave it without a serial.
        ServeTwoRequests(e, game.GetPort(), "", "HTTP/1.0 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\nSERIALNO: abc\r\n\r\n", "");
    });
    SetHttpPath(tunnel.GetPort());
    ExpectGameThroughTunnel(game, FALSE);
    EXPECT_TRUE(tunnel.Join());
}

TEST_F(HttpTunnelTest, ConnectModeThroughTheProxy)
{
    CTestGamePeer game;
    game.Serve(ServeExchangeAndLeave);
    // Supplies a real port for the CONNECT target. It is never told to serve, so only the proxy is
    // joined at the end.
    CTestEndpoint tunnel("127.0.0.3");  // named by the CONNECT, never reached
    CTestEndpoint proxy("127.0.0.2");
    proxy.Serve([&](CTestEndpoint& e) {
        SOCKET h = e.Accept();
        ASSERT_NE(h, INVALID_SOCKET);
        std::string request;
        ASSERT_TRUE(nettest::ReadUntil(h, "\r\n\r\n", request));
        // CONNECT names host and port without a scheme, and the Host line must repeat the same
        // text.
        std::string authority = "127.0.0.3:" + std::to_string(tunnel.GetPort());
        EXPECT_EQ(request.substr(0, request.find("\r\n")), "CONNECT " + authority + " HTTP/1.1");
        EXPECT_NE(request.find("\r\nHost: " + authority + "\r\n"), std::string::npos);
        // Two line breaks after the authorization show that it is the last header line.
        EXPECT_NE(request.find(std::string(kAuthLine) + "\r\n\r\n"), std::string::npos);
        ASSERT_EQ(nettest::JudgeProxyRequest(request), 0);
        nettest::SendInPieces(h, "HTTP/1.1 200 Connection established\r\n\r\n", 4);
        // After the 200 answer a single connection carries game bytes both ways, unlike the GET
        // and POST pair.
        nettest::RelayTo(h, game.GetPort());
        closesocket(h);
    });
    SetHttpPath(tunnel.GetPort(), proxy.GetPort());
    // TRUE expects connect mode, which tells this path apart from a quiet fall back to two
    // requests.
    ExpectGameThroughTunnel(game, TRUE);
    EXPECT_TRUE(proxy.Join());
}

TEST_F(HttpTunnelTest, AProxyThatRefusesConnectCarriesTheTwoRequests)
{
    CTestGamePeer game;
    game.Serve(ServeExchangeAndLeave);
    CTestEndpoint proxy("127.0.0.2");
    proxy.Serve([&](CTestEndpoint& e) {
        SOCKET h = e.Accept();
        ASSERT_NE(h, INVALID_SOCKET);
        std::string request;
        ASSERT_TRUE(nettest::ReadUntil(h, "\r\n\r\n", request));
        EXPECT_EQ(request.substr(0, 8), "CONNECT ");
        EXPECT_EQ(nettest::JudgeProxyRequest(request), 0);
        // The refusal must not end the attempt. The client gives up this connection and comes back
        // to the same proxy with a GET, which ServeTwoRequests accepts next.
        nettest::SendText(h, "HTTP/1.1 403 Forbidden\r\n\r\n");
        closesocket(h);
        // Both requests go to the proxy in absolute form, each with the authorization line.
        std::string auth = std::string(kAuthLine) + "\r\n";
        ServeTwoRequests(e, game.GetPort(), auth, "HTTP/1.0 200 OK\r\nSERIALNO: abc\r\n\r\n", auth,
                         "http://127.0.0.3:80");
    });
    // Port 80 has to match the target prefix given above. Nothing listens there: the proxy stands
    // in for the tunnel server and relays to the game peer itself.
    SetHttpPath(80, proxy.GetPort());
    // FALSE checks that the tunnel no longer reports connect mode once CONNECT was refused.
    ExpectGameThroughTunnel(game, FALSE);
    EXPECT_TRUE(proxy.Join());
}

TEST_F(HttpTunnelTest, ARedirectSendsBothRequestsToTheLocationWithTheRoute)
{
    CTestGamePeer game;
    game.Serve(ServeExchangeAndLeave);
    // Created before the first server, whose answer needs this port for its Location line.
    CTestEndpoint second("127.0.0.4");
    CTestEndpoint first("127.0.0.3");
    first.Serve([&](CTestEndpoint& e) {
        SOCKET h = e.Accept();
        ASSERT_NE(h, INVALID_SOCKET);
        std::string request;
        ASSERT_TRUE(nettest::ReadUntil(h, "\r\n\r\n", request));
        EXPECT_EQ(request, ExpectedReceiveRequest(game.GetPort()));
        nettest::SendInPieces(h,
                              "HTTP/1.0 302 Found\r\nLocation: 127.0.0.4:" + std::to_string(second.GetPort()) +
                                  "\r\nRedirect-Route: via-4\r\n\r\n",
                              9);
        // Waits with the first connection still open; a POST sent to the old address would be
        // caught here.
        EXPECT_EQ(e.Accept(2000), INVALID_SOCKET);  // nothing more comes here
        closesocket(h);
    });
    second.Serve([&](CTestEndpoint& e) {
        ServeTwoRequests(e, game.GetPort(), "Redirect-Route: via-4\r\n", "HTTP/1.0 200 OK\r\nSERIALNO: abc\r\n\r\n",
                         "");
    });
    SetHttpPath(first.GetPort());
    ExpectGameThroughTunnel(game, FALSE);
    EXPECT_TRUE(first.Join());
    EXPECT_TRUE(second.Join());
}

TEST_F(HttpTunnelTest, FourRedirectsInARowFailTheConnection)
{
    int nRequests = 0;
    CTestEndpoint tunnel("127.0.0.3");
    tunnel.Serve([&](CTestEndpoint& e) {
        for (;;) {
            // The loop ends when no new connection comes in time, so the server needs no fixed
            // count and would also catch one request too many.
            SOCKET h = e.Accept(1500);
            if (h == INVALID_SOCKET)
                break;
            std::string request;
            nettest::ReadUntil(h, "\r\n\r\n", request);
            ++nRequests;
            // The route line is sent, empty, when the redirect names none.
            if (nRequests > 1) {
                // The first request has no route line, so the check starts with the second.
                EXPECT_NE(request.find("\r\nRedirect-Route: \r\n\r\n"), std::string::npos);
            }
            // The location is this same endpoint, so the redirects would go on for ever if the
            // client did not count them.
            nettest::SendText(h, "HTTP/1.0 302 Found\r\nLocation: 127.0.0.3:" + std::to_string(e.GetPort()) + "\r\n\r\n");
            std::string rest;
            nettest::ReadBytes(h, 1, rest, 3000);  // until the client closes it
            closesocket(h);
        }
    });
    SetHttpPath(tunnel.GetPort());
    CTestSocket sock;
    // No game peer is needed: the attempt fails in the tunnel, before any game data could flow.
    EXPECT_FALSE(sock.Connect("127.0.0.1", 5000));
    EXPECT_EQ(sock.GetLastSocketError(), QVSOCK_PROXY_FAILED);
    // However many requests were made, the user sees one message.
    EXPECT_EQ(ShownIds(), std::vector<UINT>{IDS_QVSOCK_PROXY});
    EXPECT_FALSE(sock.IsTunnelInUse());
    EXPECT_TRUE(tunnel.Join());
    // Read after Join, when the serving function has finished counting. The constant bounds all
    // the requests, the first one included.
    EXPECT_EQ(nRequests, HTTP_TUNNEL_MAX_REQUESTS);
}

TEST_F(HttpTunnelTest, MalformedAndRefusingAnswersFailOpenWithoutARetry)
{
    // Each answer breaks one rule, and the same server function plays them all; pszWhat names the
    // failing case in the output.
    struct Case
    {
        LPCSTR pszWhat;
        std::string answer;
    } cases[] = {
        {"no serial", "HTTP/1.0 200 OK\r\nSERIAL: abc\r\n\r\n"},
        {"an empty serial", "HTTP/1.0 200 OK\r\nSERIALNO:\r\n\r\n"},
        {"no status", "nonsense\r\n\r\n"},
        {"refused", "HTTP/1.0 403 Forbidden\r\n\r\n"},
        {"a redirect without Location", "HTTP/1.0 302 Found\r\n\r\n"},
        {"a redirect to a name", "HTTP/1.0 302 Found\r\nLocation: tunnel.example:80\r\n\r\n"},
        {"a header block over 1024 bytes", "HTTP/1.0 200 OK\r\nX-Pad: " + std::string(1100, 'x') + "\r\n\r\n"},
        {"closed inside the header block", "HTTP/1.0 200 OK\r\nSERIALNO: a"},
    };
    for (const Case& c : cases) {
        int nConnections = 0;
        CTestEndpoint endpoint("127.0.0.3");
        endpoint.Serve([&](CTestEndpoint& e) {
            SOCKET h = e.Accept();
            if (h == INVALID_SOCKET)
                return;
            ++nConnections;
            std::string request;
            nettest::ReadUntil(h, "\r\n\r\n", request);
            nettest::SendInPieces(h, c.answer, 64, 1);
            closesocket(h);
            // Keeps accepting for a while after the first connection, so a retry or an early POST
            // is counted instead of going unseen.
            while ((h = e.Accept(500)) != INVALID_SOCKET) {
                ++nConnections;
                closesocket(h);
            }
        });
        CHttpTunnel tunnel;
        ConfigureStraight(tunnel, endpoint.GetPort());
        // Bounds the wait for an answer, so a case that never completes cannot hold up the test
        // for long.
        tunnel.SetWaitSeconds(3);
        EXPECT_EQ(tunnel.Open(GameServerAt5000()), INVALID_SOCKET) << c.pszWhat;
        // No partial value may remain: the last case breaks off after "SERIALNO: a", and the
        // serial must still be empty.
        EXPECT_STREQ(tunnel.GetSerial(), "") << c.pszWhat;
        EXPECT_TRUE(endpoint.Join()) << c.pszWhat;
        EXPECT_EQ(nConnections, 1) << c.pszWhat;  // no second request, no send request
    }
}

TEST_F(HttpTunnelTest, AnEndpointThatClosesMidBodyEndsTheConnection)
{
    // Supplies a port to connect to but serves nothing; the tunnel endpoint writes the game frames
    // itself.
    CTestGamePeer game;
    CTestEndpoint tunnel("127.0.0.3");
    tunnel.Serve([&](CTestEndpoint& e) {
        SOCKET hGet = e.Accept();
        ASSERT_NE(hGet, INVALID_SOCKET);
        std::string request;
        nettest::ReadUntil(hGet, "\r\n\r\n", request);
        nettest::SendText(hGet, "HTTP/1.0 200 OK\r\nSERIALNO: abc\r\n\r\n");
        SOCKET hPost = e.Accept();
        ASSERT_NE(hPost, INVALID_SOCKET);
        nettest::ReadUntil(hPost, "\r\n\r\n", request);
        // One whole frame, then half of the next, then the stream ends.
        CGameFrame whole = BuildLeaveAllowed(3);
        CGameFrame cut(0x8002F004, 1, "a longer body", 13);
        // The size is passed explicitly because a frame contains zero bytes, at which a plain C
        // string would end.
        nettest::SendText(hGet, std::string(reinterpret_cast<const char*>(whole.GetData()), whole.GetSize()));
        // The frame is 12 header bytes and 13 body bytes, 25 in all. 15 are sent, so the client
        // knows the full length and still lacks 10 bytes.
        nettest::SendText(hGet, std::string(reinterpret_cast<const char*>(cut.GetData()), 15));
        Sleep(100);
        closesocket(hGet);
        std::string rest;
        nettest::ReadBytes(hPost, 1, rest, 3000);  // until the client closes its side
        closesocket(hPost);
    });
    SetHttpPath(tunnel.GetPort());
    CTestSocket sock;
    ASSERT_TRUE(sock.Connect("127.0.0.1", game.GetPort()));
    // The loss is noticed while messages are pumped, so the test has to pump instead of just
    // sleeping.
    ASSERT_TRUE(nettest::PumpUntil([&] { return !sock.IsConnected(); }));
    // Only the whole frame is delivered; the 15 bytes of the cut one must not reach the receiver.
    ASSERT_EQ(sock.m_received.size(), 1u);
    EXPECT_EQ(sock.m_received[0], BuildLeaveAllowed(3));
    // The close is reported exactly once, with code 0, and the user sees the lost-connection
    // message.
    EXPECT_EQ(sock.m_closes, std::vector<int>{0});
    EXPECT_EQ(ShownIds(), std::vector<UINT>{IDS_QVSOCK_LOST});
    EXPECT_FALSE(sock.IsTunnelInUse());
    EXPECT_TRUE(tunnel.Join());
}

TEST_F(HttpTunnelTest, NotAllowedMeansADirectConnection)
{
    CTestGamePeer game;
    game.Serve(ServeExchangeAndLeave);
    // The settings still ask for the tunnel and lead nowhere, so Connect can succeed only by
    // ignoring them.
    SetHttpPath(1);  // a tunnel server nobody listens for
    CTestSocket sock;
    // Must come before Connect, which is where the path is chosen.
    sock.SetTunnelAllowed(FALSE);
    ASSERT_TRUE(sock.Connect("127.0.0.1", game.GetPort()));
    EXPECT_FALSE(sock.IsTunnelInUse());
    CGameFrame reply;
    ASSERT_TRUE(sock.SendMsg(Request(77), TRUE, 0, &reply));
    sock.LeaveServer();
    EXPECT_TRUE(game.Join());
}
