// Proxy settings and the SOCKS4, SOCKS4a, SOCKS5 and HTTP CONNECT handshakes against small proxies
// over 127.0.0.2 that relay to a game peer on 127.0.0.1.
#include "QVClientSocket.h"  // WinSock first

#include "ChannelMessages.h"
#include "HttpHeaderBlock.h"
#include "ProxyHandshake.h"
#include "ProxySettings.h"
#include "SocketIo.h"
#include "TestGamePeer.h"
#include "TestPaths.h"
#include "TestRawIo.h"
#include "TestRecordingSocket.h"

#include <functional>
#include <string>
#include <vector>

#include "QuonGTest.h"

using nettest::CPeerConnection;
using nettest::CTestGamePeer;

namespace {

// The settings of this test process live under their own keys, never the user's.
const char kShareKey[] = "Software\\QuonTest\\NetProxy\\Share";
const char kInternetKey[] = "Software\\QuonTest\\NetProxy\\Internet Settings";

using nettest::ShownIds;
using nettest::WriteRegDword;
using nettest::WriteRegText;
typedef nettest::CRecordingSocket CTestSocket;

std::string ProxyKey()
{
    return std::string(kShareKey) + "\\Proxy";
}

void SetSocks(DWORD dwVersion, UINT nPort, LPCSTR pszUser = "", LPCSTR pszPassword = "")
{
    std::string key = ProxyKey();
    WriteRegDword(key.c_str(), "ProxyEnable", 1);
    WriteRegText(key.c_str(), "SocksServer", "127.0.0.2");
    WriteRegDword(key.c_str(), "SocksPort", nPort);
    WriteRegDword(key.c_str(), "SocksVersion", dwVersion);
    WriteRegText(key.c_str(), "UserName", pszUser);
    WriteRegText(key.c_str(), "Password", pszPassword);
}

class ProxyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        nettest::StartWinsock();
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuonTest\\NetProxy");
        SetProxySettingsKeys(kShareKey, kInternetKey);
        ShownIds().clear();
    }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuonTest\\NetProxy"); }
};

CGameFrame Request(DWORD dwWord)
{
    CBodyWriter writer;
    writer.AddDword(1);
    writer.AddDword(dwWord);
    return writer.ToFrame(0x2F004);
}

// The game peer: answers one request, then waits for the client to go.
void ServeOneExchange(CPeerConnection& c)
{
    CGameFrame frame;
    ASSERT_TRUE(c.ReadFrame(frame));
    EXPECT_EQ(frame, Request(77));
    c.SendFrame(CGameFrame(0x8002F004, 1, "pong", 4));
    c.WaitForClose();
}

// Connects to the game peer through the proxy set up in the registry and exchanges one frame.
void ExpectExchangeThroughProxy(LPCSTR pszHost, CTestGamePeer& game, CTestGamePeer& proxy)
{
    CTestSocket sock;
    ASSERT_TRUE(sock.Connect(pszHost, game.GetPort()));
    EXPECT_TRUE(sock.GetProxySettings().IsSocks());
    CGameFrame reply;
    ASSERT_TRUE(sock.SendMsg(Request(77), TRUE, 0, &reply));
    EXPECT_EQ(reply, CGameFrame(0x8002F004, 1, "pong", 4));
    sock.Close();
    EXPECT_TRUE(game.Join());
    EXPECT_TRUE(proxy.Join());
    EXPECT_TRUE(ShownIds().empty());
}

std::string PortBytes(UINT nPort)
{
    return std::string{(char)(nPort >> 8), (char)(nPort & 0xFF)};
}

std::string UserName()
{
    char szUser[257] = {};
    DWORD dwUser = 256;
    if (!GetUserNameA(szUser, &dwUser))
        szUser[0] = '\0';
    return szUser;
}

}  // namespace

// ---- settings

TEST_F(ProxyTest, SocksSettingsCountOnlyWhenComplete)
{
    std::string key = ProxyKey();
    SocksProxySettings settings;
    EXPECT_FALSE(ReadSocksProxySettings(settings));  // no key at all

    SetSocks(5, 1080, "u", "p");
    ASSERT_TRUE(ReadSocksProxySettings(settings));
    EXPECT_TRUE(settings.IsSocks());
    EXPECT_STREQ(settings.szServer, "127.0.0.2");
    EXPECT_EQ(settings.nPort, 1080u);
    EXPECT_STREQ(settings.szUserName, "u");
    EXPECT_STREQ(settings.szPassword, "p");

    struct Case
    {
        LPCSTR pszWhat;
        std::function<void()> change;
    } cases[] = {
        {"version 3 switches the proxy off", [&] { WriteRegDword(key.c_str(), "SocksVersion", 3); }},
        {"not enabled", [&] { WriteRegDword(key.c_str(), "ProxyEnable", 0); }},
        {"port 0", [&] { WriteRegDword(key.c_str(), "SocksPort", 0); }},
        {"empty server", [&] { WriteRegText(key.c_str(), "SocksServer", ""); }},
        {"server longer than its field", [&] { WriteRegText(key.c_str(), "SocksServer", std::string(45, 'a').c_str()); }},
        {"port missing", [&] { RegDeleteKeyValueA(HKEY_CURRENT_USER, key.c_str(), "SocksPort"); }},
    };
    for (const Case& c : cases) {
        SetSocks(4, 1080);
        c.change();
        EXPECT_FALSE(ReadSocksProxySettings(settings)) << c.pszWhat;
        EXPECT_FALSE(settings.bEnabled) << c.pszWhat;
        EXPECT_STREQ(settings.szServer, "") << c.pszWhat;
        EXPECT_EQ(settings.nPort, 0u) << c.pszWhat;
        EXPECT_EQ(settings.dwVersion, 0u) << c.pszWhat;
    }

    // Version 1 is the HTTP path: read, but no SOCKS handshake.
    SetSocks(1, 1080);
    ASSERT_TRUE(ReadSocksProxySettings(settings));
    EXPECT_FALSE(settings.IsSocks());
}

TEST_F(ProxyTest, HttpPathSettings)
{
    std::string key = ProxyKey();
    auto setPath = [&](DWORD dwType) {
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuonTest\\NetProxy");
        WriteRegDword(key.c_str(), "ProxyEnable", 1);
        WriteRegDword(key.c_str(), "SocksVersion", 1);
        WriteRegDword(key.c_str(), "HttpProxyType", dwType);
        WriteRegText(key.c_str(), "TransServer", "tunnel.example");
        WriteRegDword(key.c_str(), "TransServerPort", 8000);
    };
    HttpPathSettings settings;

    setPath(0);
    ASSERT_TRUE(ReadHttpPathSettings(settings));
    EXPECT_EQ(settings.strTunnelServer, "tunnel.example");
    EXPECT_EQ(settings.nTunnelPort, 8000u);
    EXPECT_FALSE(settings.UsesProxy());
    EXPECT_EQ(settings.strAuthorization, "");

    // The HTTP path needs the flag at exactly 1, version 1, and the tunnel server with its port.
    setPath(0);
    WriteRegDword(key.c_str(), "ProxyEnable", 2);
    EXPECT_FALSE(ReadHttpPathSettings(settings));
    setPath(0);
    WriteRegDword(key.c_str(), "SocksVersion", 5);
    EXPECT_FALSE(ReadHttpPathSettings(settings));
    setPath(0);
    WriteRegDword(key.c_str(), "TransServerPort", 0);
    EXPECT_FALSE(ReadHttpPathSettings(settings));
    setPath(0);
    WriteRegText(key.c_str(), "TransServer", "");
    EXPECT_FALSE(ReadHttpPathSettings(settings));

    // Type 2: the named proxy, port 0 meaning 80, and the authorization line.
    setPath(2);
    EXPECT_FALSE(ReadHttpPathSettings(settings));  // no proxy named
    WriteRegText(key.c_str(), "HttpProxyServer", "10.1.2.3");
    WriteRegText(key.c_str(), "HttpProxyUser", "Aladdin");
    WriteRegText(key.c_str(), "HttpProxyPass", "open sesame");
    ASSERT_TRUE(ReadHttpPathSettings(settings));
    EXPECT_TRUE(settings.UsesProxy());
    EXPECT_EQ(settings.strProxyServer, "10.1.2.3");
    EXPECT_EQ(settings.nProxyPort, 80u);
    EXPECT_EQ(settings.strAuthorization, "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    WriteRegText(key.c_str(), "HttpProxyPass", "");
    ASSERT_TRUE(ReadHttpPathSettings(settings));
    EXPECT_EQ(settings.strAuthorization, "");  // only with both

    // Type 1: the system's proxy, which must be "a.b.c.d:port".
    struct Case
    {
        LPCSTR pszServer;
        DWORD dwEnable;
        BOOL bAccepted;
    } cases[] = {
        {"10.0.0.8:3128", 1, TRUE},
        {"10.0.0.8", 1, FALSE},
        {"proxy.example:3128", 1, FALSE},
        {"10.0.0.8:3128", 0, FALSE},
    };
    for (const Case& c : cases) {
        setPath(1);
        WriteRegDword(kInternetKey, "ProxyEnable", c.dwEnable);
        WriteRegText(kInternetKey, "ProxyServer", c.pszServer);
        EXPECT_EQ(ReadHttpPathSettings(settings), c.bAccepted) << c.pszServer;
        if (c.bAccepted) {
            EXPECT_EQ(settings.strProxyServer, "10.0.0.8");
            EXPECT_EQ(settings.nProxyPort, 3128u);
        }
    }
}

TEST_F(ProxyTest, Base64FollowsTheStandardAlphabetWithPadding)
{
    EXPECT_EQ(EncodeBase64("", 0), "");
    EXPECT_EQ(EncodeBase64("f", 1), "Zg==");
    EXPECT_EQ(EncodeBase64("fo", 2), "Zm8=");
    EXPECT_EQ(EncodeBase64("foo", 3), "Zm9v");
    EXPECT_EQ(EncodeBase64("\xFB\xFF", 2), "+/8=");
    // Long credentials are encoded whole (a line longer than 128 bytes is not cut).
    std::string user(63, 'u'), password(63, 'p');
    std::string line = BuildProxyAuthorization(user.c_str(), password.c_str());
    EXPECT_EQ(line.size(), strlen("Proxy-Authorization: Basic ") + 172);
}

TEST_F(ProxyTest, PortOverrideFromTheSharedLangRsc)
{
    std::string root = quontest::ScratchFolder("p80");
    CreateDirectoryA((root + "\\Share").c_str(), nullptr);
    CreateDirectoryA((root + "\\Share\\Game").c_str(), nullptr);
    std::string ini = root + "\\Share\\LangRsc.ini";
    WritePrivateProfileStringA("P80Port", "5000", "80", ini.c_str());
    WritePrivateProfileStringA("P80Port", "5001", "", ini.c_str());

    char szIni[MAX_PATH];
    // "\share" in the program's path (any case): the folder before it.
    ASSERT_TRUE(FindSharedLangRsc((root + "\\SHARE\\Game\\Quon.exe").c_str(), szIni, sizeof(szIni)));
    EXPECT_STRCASEEQ(szIni, ini.c_str());
    // Without it: the program's own folder.
    ASSERT_TRUE(FindSharedLangRsc((root + "\\Quon.exe").c_str(), szIni, sizeof(szIni)));
    EXPECT_STRCASEEQ(szIni, ini.c_str());
    // Neither exists: the shared key's "Path".
    std::string other = quontest::ScratchFolder("p80other");
    EXPECT_FALSE(FindSharedLangRsc((other + "\\Game\\Quon.exe").c_str(), szIni, sizeof(szIni)));
    WriteRegText(kShareKey, "Path", (root + "\\Share").c_str());
    ASSERT_TRUE(FindSharedLangRsc((other + "\\Game\\Quon.exe").c_str(), szIni, sizeof(szIni)));
    EXPECT_STRCASEEQ(szIni, ini.c_str());

    EXPECT_EQ(ReadP80Port(ini.c_str(), 5000), 80u);
    EXPECT_EQ(ReadP80Port(ini.c_str(), 5001), 0u);  // empty text
    EXPECT_EQ(ReadP80Port(ini.c_str(), 5002), 0u);  // no key
    EXPECT_EQ(ReadP80Port((root + "\\none.ini").c_str(), 5000), 0u);
}

TEST_F(ProxyTest, PortOverrideConnectsElsewhereAndSendsThePort80HeaderFirst)
{
    CTestGamePeer game;
    game.Serve([](CPeerConnection& c) {
        CGameFrame frame;
        ASSERT_TRUE(c.ReadFrame(frame));
        Port80Body body;
        ASSERT_TRUE(ParsePort80Header(frame, body));
        EXPECT_EQ(body.dwPort, 2345u);
        EXPECT_EQ(body.dwValue, 0u);
        ServeOneExchange(c);
    });
    // The shared folder's LangRsc.ini sends port 2345 to the game peer's port.
    std::string share = quontest::ScratchFolder("p80share");
    WritePrivateProfileStringA("P80Port", "2345", std::to_string(game.GetPort()).c_str(),
                               (share + "\\LangRsc.ini").c_str());
    WriteRegText(kShareKey, "Path", share.c_str());

    CTestSocket sock;
    ASSERT_TRUE(sock.Connect("127.0.0.1", 2345));
    CGameFrame reply;
    ASSERT_TRUE(sock.SendMsg(Request(77), TRUE, 0, &reply));
    sock.Close();
    EXPECT_TRUE(game.Join());

    // An override set by the owner wins, and its value travels in the header.
    CTestGamePeer second;
    second.Serve([](CPeerConnection& c) {
        CGameFrame frame;
        ASSERT_TRUE(c.ReadFrame(frame));
        Port80Body body;
        ASSERT_TRUE(ParsePort80Header(frame, body));
        EXPECT_EQ(body.dwPort, 2345u);
        EXPECT_EQ(body.dwValue, 9u);
        c.WaitForClose();
    });
    sock.SetPort80Override(second.GetPort(), 9);
    ASSERT_TRUE(sock.Connect("127.0.0.1", 2345));
    nettest::PumpUntil([] { return false; }, 200);
    sock.Close();
    EXPECT_TRUE(second.Join());
}

// ---- SOCKS handshakes that succeed and then carry the game

TEST_F(ProxyTest, Socks4ByAddressSendsNoName)
{
    CTestGamePeer game;
    game.Serve(ServeOneExchange);
    CTestGamePeer proxy(4, "127.0.0.2");
    proxy.Serve([&](CPeerConnection& c) {
        std::string request;
        ASSERT_TRUE(nettest::ReadBytes(c.GetHandle(), 8, request));
        ASSERT_TRUE(nettest::ReadUntil(c.GetHandle(), std::string(1, '\0'), request));
        std::string expected = std::string{4, 1} + PortBytes(game.GetPort()) + std::string{127, 0, 0, 1} + UserName();
        expected += '\0';
        EXPECT_EQ(request, expected);
        nettest::SendInPieces(c.GetHandle(), std::string{0, 0x5A, 0, 0, 0, 0, 0, 0}, 3);
        nettest::RelayTo(c.GetHandle(), game.GetPort());
    });
    SetSocks(4, proxy.GetPort());
    ExpectExchangeThroughProxy("127.0.0.1", game, proxy);
}

TEST_F(ProxyTest, Socks4aByNameSendsTheName)
{
    CTestGamePeer game;
    game.Serve(ServeOneExchange);
    CTestGamePeer proxy(4, "127.0.0.2");
    proxy.Serve([&](CPeerConnection& c) {
        std::string request;
        ASSERT_TRUE(nettest::ReadBytes(c.GetHandle(), 8, request));
        EXPECT_EQ(request, (std::string{4, 1} + PortBytes(game.GetPort()) + std::string{0, 0, 0, 1}));
        std::string user, name;
        ASSERT_TRUE(nettest::ReadUntil(c.GetHandle(), std::string(1, '\0'), user));
        ASSERT_TRUE(nettest::ReadUntil(c.GetHandle(), std::string(1, '\0'), name));
        EXPECT_EQ(name, std::string("localhost") + '\0');
        nettest::SendText(c.GetHandle(), std::string{0, 0x5A, 0, 0, 0, 0, 0, 0});
        nettest::RelayTo(c.GetHandle(), game.GetPort());
    });
    SetSocks(4, proxy.GetPort());
    ExpectExchangeThroughProxy("localhost", game, proxy);
}

// A SOCKS5 proxy script: negotiates the method as a strict proxy does (user/password taken only
// when pszUser is set, here "user" / "secret"), checks the request, then answers with the given
// bound-address part, in pieces, and relays.
std::function<void(CPeerConnection&)> Socks5Proxy(CTestGamePeer& game, BOOL bNoneAllowed, LPCSTR pszUser,
                                                   std::string expectedTarget, std::string boundAddress)
{
    return [&game, bNoneAllowed, pszUser, expectedTarget, boundAddress](CPeerConnection& c) {
        SOCKET h = c.GetHandle();
        ASSERT_TRUE(nettest::ServeSocks5Methods(h, bNoneAllowed, pszUser, "secret"));
        std::string request;
        ASSERT_TRUE(nettest::ReadBytes(h, expectedTarget.size(), request));
        EXPECT_EQ(request, expectedTarget);
        nettest::SendInPieces(h, std::string{5, 0, 0} + boundAddress + PortBytes(4321), 2);
        nettest::RelayTo(h, game.GetPort());
    };
}

TEST_F(ProxyTest, Socks5WithoutAuthenticationAndAnIPv4Answer)
{
    CTestGamePeer game;
    game.Serve(ServeOneExchange);
    CTestGamePeer proxy(4, "127.0.0.2");
    std::string target = std::string{5, 1, 0, 1, 127, 0, 0, 1} + PortBytes(game.GetPort());
    proxy.Serve(Socks5Proxy(game, TRUE, nullptr, target, std::string{1, 10, 0, 0, 1}));
    SetSocks(5, proxy.GetPort(), "ignored", "ignored");
    ExpectExchangeThroughProxy("127.0.0.1", game, proxy);
}

TEST_F(ProxyTest, Socks5WithUserAndPasswordAndADomainAnswer)
{
    CTestGamePeer game;
    game.Serve(ServeOneExchange);
    CTestGamePeer proxy(4, "127.0.0.2");
    std::string target = std::string{5, 1, 0, 3, 9} + "localhost" + PortBytes(game.GetPort());
    // The bound address is a name: its whole length must be read, or the game's first frame breaks.
    proxy.Serve(Socks5Proxy(game, FALSE, "user", target, std::string{3, 12} + "relay.domain"));
    SetSocks(5, proxy.GetPort(), "user", "secret");
    ExpectExchangeThroughProxy("localhost", game, proxy);
}

TEST_F(ProxyTest, Socks5WithAnIPv6Answer)
{
    CTestGamePeer game;
    game.Serve(ServeOneExchange);
    CTestGamePeer proxy(4, "127.0.0.2");
    std::string target = std::string{5, 1, 0, 1, 127, 0, 0, 1} + PortBytes(game.GetPort());
    std::string bound = std::string{4} + std::string(15, '\0') + std::string{1};
    proxy.Serve(Socks5Proxy(game, TRUE, nullptr, target, bound));
    SetSocks(5, proxy.GetPort());
    ExpectExchangeThroughProxy("127.0.0.1", game, proxy);
}

// A proxy that takes both "no authentication" and user/password: without a stored user name only
// the first may be offered (a user/password request needs a name); with one, the proxy's choice is
// followed.
TEST_F(ProxyTest, Socks5OffersTheMethodsItCanCarryOutAndFollowsTheChoice)
{
    struct Case
    {
        LPCSTR pszWhat;
        LPCSTR pszUser;
        LPCSTR pszPassword;
        BOOL bProxyTakesNone;
        LPCSTR pszProxyUser;  // null: the proxy takes no user/password
        std::string offered;
        BOOL bConnects;
    } cases[] = {
        {"no user name, proxy takes both", "", "", TRUE, "user", std::string(1, '\0'), TRUE},
        {"user name, proxy takes both", "user", "secret", TRUE, "user", std::string{0, 2}, TRUE},
        {"user name, proxy takes none only", "user", "secret", TRUE, nullptr, std::string{0, 2}, TRUE},
        {"no user name, proxy wants one", "", "", FALSE, "user", std::string(1, '\0'), FALSE},
        {"wrong password", "user", "wrong", FALSE, "user", std::string{0, 2}, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        ShownIds().clear();
        CTestGamePeer game;
        if (c.bConnects)
            game.Serve(ServeOneExchange);
        CTestGamePeer proxy(4, "127.0.0.2");
        std::string offered;
        proxy.Serve([&](CPeerConnection& conn) {
            SOCKET h = conn.GetHandle();
            if (!nettest::ServeSocks5Methods(h, c.bProxyTakesNone, c.pszProxyUser, "secret", &offered))
                return;
            std::string request;
            ASSERT_TRUE(nettest::ReadBytes(h, 10, request));
            EXPECT_EQ(request, (std::string{5, 1, 0, 1, 127, 0, 0, 1} + PortBytes(game.GetPort())));
            nettest::SendText(h, std::string{5, 0, 0, 1, 127, 0, 0, 1, 0, 0});
            nettest::RelayTo(h, game.GetPort());
        });
        SetSocks(5, proxy.GetPort(), c.pszUser, c.pszPassword);
        if (c.bConnects) {
            ExpectExchangeThroughProxy("127.0.0.1", game, proxy);
        } else {
            CTestSocket sock;
            EXPECT_FALSE(sock.Connect("127.0.0.1", game.GetPort()));
            EXPECT_EQ(sock.GetLastSocketError(), QVSOCK_PROXY_FAILED);
            EXPECT_EQ(ShownIds(), std::vector<UINT>{IDS_QVSOCK_PROXY});
            EXPECT_TRUE(proxy.Join());
        }
        EXPECT_EQ(offered, c.offered);
    }
}

// ---- SOCKS handshakes that fail

TEST_F(ProxyTest, RefusalsWrongVersionsAndShortAnswersFailWithTheProxyError)
{
    struct Case
    {
        LPCSTR pszWhat;
        DWORD dwVersion;
        std::function<void(SOCKET)> proxy;
    } cases[] = {
        {"SOCKS4 refused", 4,
         [](SOCKET h) {
             std::string r;
             nettest::ReadBytes(h, 8, r);
             nettest::ReadUntil(h, std::string(1, '\0'), r);
             nettest::SendText(h, std::string{0, 0x5B, 0, 0, 0, 0, 0, 0});
         }},
        {"SOCKS4 answer cut short", 4,
         [](SOCKET h) {
             std::string r;
             nettest::ReadBytes(h, 8, r);
             nettest::ReadUntil(h, std::string(1, '\0'), r);
             nettest::SendText(h, std::string{0, 0x5A, 0, 0, 0});
         }},
        {"SOCKS5 no acceptable method", 5,
         [](SOCKET h) {
             std::string r;
             nettest::ReadBytes(h, 4, r);
             nettest::SendText(h, std::string{5, (char)0xFF});
         }},
        {"SOCKS5 method that was not offered", 5,
         [](SOCKET h) {
             std::string r;
             nettest::ReadBytes(h, 4, r);
             nettest::SendText(h, std::string{5, 1});
         }},
        {"SOCKS5 answer of version 4", 5,
         [](SOCKET h) {
             std::string r;
             nettest::ReadBytes(h, 4, r);
             nettest::SendText(h, std::string{4, 0});
         }},
        {"SOCKS5 credentials refused", 5,
         [](SOCKET h) {
             std::string r;
             nettest::ReadBytes(h, 4, r);
             nettest::SendText(h, std::string{5, 2});
             nettest::ReadBytes(h, 1 + 1 + 4 + 1 + 6, r);
             nettest::SendText(h, std::string{1, 1});
         }},
        {"SOCKS5 connection refused", 5,
         [](SOCKET h) {
             std::string r;
             nettest::ReadBytes(h, 4, r);
             nettest::SendText(h, std::string{5, 0});
             nettest::ReadBytes(h, 10, r);
             nettest::SendText(h, std::string{5, 5, 0, 1, 0, 0, 0, 0, 0, 0});
         }},
        {"SOCKS5 request answered by another version", 5,
         [](SOCKET h) {
             std::string r;
             nettest::ReadBytes(h, 4, r);
             nettest::SendText(h, std::string{5, 0});
             nettest::ReadBytes(h, 10, r);
             nettest::SendText(h, std::string{4, 0, 0, 1, 0, 0, 0, 0, 0, 0});
         }},
        {"SOCKS5 unknown address type", 5,
         [](SOCKET h) {
             std::string r;
             nettest::ReadBytes(h, 4, r);
             nettest::SendText(h, std::string{5, 0});
             nettest::ReadBytes(h, 10, r);
             nettest::SendText(h, std::string{5, 0, 0, 7, 0, 0, 0, 0, 0, 0});
         }},
        {"SOCKS5 answer cut short", 5,
         [](SOCKET h) {
             std::string r;
             nettest::ReadBytes(h, 4, r);
             nettest::SendText(h, std::string{5, 0});
             nettest::ReadBytes(h, 10, r);
             nettest::SendText(h, std::string{5, 0, 0, 3, 20, 'a', 'b'});
         }},
    };
    for (const Case& c : cases) {
        ShownIds().clear();
        CTestGamePeer proxy(4, "127.0.0.2");
        proxy.Serve([&](CPeerConnection& conn) { c.proxy(conn.GetHandle()); });
        SetSocks(c.dwVersion, proxy.GetPort(), "user", "secret");
        CTestSocket sock;
        EXPECT_FALSE(sock.Connect("127.0.0.1", 5000)) << c.pszWhat;
        EXPECT_EQ(sock.GetLastSocketError(), QVSOCK_PROXY_FAILED) << c.pszWhat;
        EXPECT_EQ(ShownIds(), std::vector<UINT>{IDS_QVSOCK_PROXY}) << c.pszWhat;
        EXPECT_FALSE(sock.IsConnected()) << c.pszWhat;
        EXPECT_TRUE(proxy.Join()) << c.pszWhat;
    }
}

TEST_F(ProxyTest, ASilentProxyIsGivenUpAndTheWorkerLetsGo)
{
    HANDLE hClosed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CTestGamePeer proxy(4, "127.0.0.2");
    proxy.Serve([&](CPeerConnection& c) {
        std::string r;
        nettest::ReadBytes(c.GetHandle(), 4, r);
        if (c.WaitForClose(10000))  // never answers; the client must hang up
            SetEvent(hClosed);
    });
    SetSocks(5, proxy.GetPort());
    CTestSocket sock;
    sock.SetWaitSeconds(1);
    sock.SetShowErrors(FALSE);
    DWORD dwStart = GetTickCount();
    EXPECT_FALSE(sock.Connect("127.0.0.1", 5000));
    EXPECT_EQ(sock.GetLastSocketError(), WSAETIMEDOUT);
    EXPECT_LT(GetTickCount() - dwStart, 4000u);
    // The worker sees the cancel and closes its socket.
    EXPECT_EQ(WaitForSingleObject(hClosed, 3000), WAIT_OBJECT_0);
    EXPECT_TRUE(proxy.Join());
    CloseHandle(hClosed);
}

// ---- HTTP CONNECT

TEST_F(ProxyTest, HttpConnectWithBasicAuthenticationThenCarriesTheGame)
{
    CTestGamePeer game;
    game.Serve([](CPeerConnection& c) {
        CGameFrame frame;
        ASSERT_TRUE(c.ReadFrame(frame));
        c.SendFrame(CGameFrame(0x8002F004, 1, "pong", 4));
        c.WaitForClose();
    });
    CTestGamePeer proxy(4, "127.0.0.2");
    proxy.Serve([&](CPeerConnection& c) {
        std::string request;
        ASSERT_TRUE(nettest::ReadUntil(c.GetHandle(), "\r\n\r\n", request));
        std::string authority = "127.0.0.1:" + std::to_string(game.GetPort());
        EXPECT_EQ(request, "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority +
                               "\r\nContent-Type: text/html\r\nProxy-Connection: Keep-Alive\r\n"
                               "Content-length: 0\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n");
        ASSERT_EQ(nettest::JudgeProxyRequest(request), 0);
        // The answer comes in pieces, with header lines the client must read past.
        nettest::SendInPieces(c.GetHandle(), "HTTP/1.1 200 Connection established\r\nVia: test\r\n\r\n", 7);
        nettest::RelayTo(c.GetHandle(), game.GetPort());
    });

    sockaddr_in address;
    ASSERT_TRUE(ResolveIPv4("127.0.0.2", proxy.GetPort(), address));
    int nError = 0;
    SOCKET h = ConnectSocket(address, nullptr, &nError);
    ASSERT_NE(h, INVALID_SOCKET);
    ASSERT_TRUE(HttpConnectHandshake(h, htonl(INADDR_LOOPBACK), game.GetPort(),
                                     BuildProxyAuthorization("user", "pass").c_str(), 5, nullptr));
    CGameFrame request = Request(77);
    ASSERT_TRUE(SendAll(h, request.GetData(), (int)request.GetSize(), 0));
    CGameFrame expected(0x8002F004, 1, "pong", 4);
    std::vector<BYTE> answer(expected.GetSize());
    EXPECT_EQ(ReceiveWithTimeout(h, answer.data(), (int)answer.size(), 0, 5, nullptr), (int)answer.size());
    EXPECT_EQ(answer, expected.Bytes());
    closesocket(h);
    EXPECT_TRUE(game.Join());
    EXPECT_TRUE(proxy.Join());
}

TEST_F(ProxyTest, HttpConnectAnswersThatFail)
{
    struct Case
    {
        LPCSTR pszWhat;
        std::string answer;
        BOOL bGranted;
    } cases[] = {
        {"ended by LF LF", "HTTP/1.0 200 OK\n\n", TRUE},
        {"authentication wanted", "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", FALSE},
        {"no status", "garbage\r\n\r\n", FALSE},
        {"a block over 1024 bytes", "HTTP/1.1 200 OK\r\nX: " + std::string(1100, 'x') + "\r\n\r\n", FALSE},
        {"closed before the blank line", "HTTP/1.1 200 OK\r\n", FALSE},
    };
    for (const Case& c : cases) {
        CTestGamePeer proxy(4, "127.0.0.2");
        proxy.Serve([&](CPeerConnection& conn) {
            std::string request;
            nettest::ReadUntil(conn.GetHandle(), "\r\n\r\n", request);
            nettest::SendText(conn.GetHandle(), c.answer);
        });
        sockaddr_in address;
        ASSERT_TRUE(ResolveIPv4("127.0.0.2", proxy.GetPort(), address));
        int nError = 0;
        SOCKET h = ConnectSocket(address, nullptr, &nError);
        ASSERT_NE(h, INVALID_SOCKET);
        EXPECT_EQ(HttpConnectHandshake(h, htonl(INADDR_LOOPBACK), 5000, "", 5, nullptr), c.bGranted) << c.pszWhat;
        closesocket(h);
        EXPECT_TRUE(proxy.Join()) << c.pszWhat;
    }
}

// The strict proxy of these tests refuses what the proxies in use refuse.
TEST_F(ProxyTest, TheStrictTestProxyRefusesMalformedRequests)
{
    struct Case
    {
        LPCSTR pszHead;
        int nStatus;
    } cases[] = {
        {"CONNECT 1.2.3.4:80 HTTP/1.1\r\nHost: 1.2.3.4:80\r\n\r\n", 0},
        {"CONNECT 1.2.3.4:80 HTTP/1.1\r\nContent-length: 0\r\n\r\n", 400},  // no Host
        {"GET http://t.example:80/default.asp?a=1 HTTP/1.0\r\nHost: t.example\r\n\r\n", 0},
        {"GET /default.asp?a=1 HTTP/1.0\r\nHost: t.example\r\n\r\n", 400},  // origin form
        {"POST http://t.example:80/default.asp HTTP/1.1\r\nHost : t.example\r\n\r\n", 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nettest::JudgeProxyRequest(c.pszHead), c.nStatus) << c.pszHead;
}

TEST_F(ProxyTest, HeaderValuesAndStatusCodes)
{
    const char kBlock[] = "HTTP/1.0 302 Moved\r\nlocation:   1.2.3.4:80\r\nRedirect-Route:\r\nSERIALNO: abc\r\n\r\n";
    EXPECT_EQ(GetStatusCode(kBlock), 302);
    EXPECT_EQ(GetStatusCode("HTTP/1.0 200\r\n\r\n"), -1);  // no second blank on the status line
    EXPECT_EQ(GetStatusCode("HTTP/1.0"), -1);
    char szValue[8];
    ASSERT_TRUE(FindHeaderValue(kBlock, "Location", szValue, sizeof(szValue)));
    EXPECT_STREQ(szValue, "1.2.3.4");  // cut to the buffer
    ASSERT_TRUE(FindHeaderValue(kBlock, "Redirect-Route", szValue, sizeof(szValue)));
    EXPECT_STREQ(szValue, "");
    EXPECT_FALSE(FindHeaderValue(kBlock, "SERIAL", szValue, sizeof(szValue)));

    DWORD dwAddress = 0;
    u_short wPort = 0;
    ASSERT_TRUE(ParseAddressPort("1.2.3.4:5000", &dwAddress, &wPort));
    EXPECT_EQ(dwAddress, inet_addr("1.2.3.4"));
    EXPECT_EQ(wPort, htons(5000));
    EXPECT_FALSE(ParseAddressPort("1.2.3.4", &dwAddress, &wPort));
    EXPECT_FALSE(ParseAddressPort("host:80", &dwAddress, &wPort));
    EXPECT_FALSE(ParseAddressPort("1.2.3.256:80", &dwAddress, &wPort));
}
