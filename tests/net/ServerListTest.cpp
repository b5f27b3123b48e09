// Server list and line speed: candidates from LangRsc.ini, their order by the line-speed file, and
// the registration request 1627 to registration servers on distinct addresses of 127/8.
#include "QVClientSocket.h"  // WinSock first

#include "ChannelMessages.h"
#include "LineSpeed.h"
#include "ProxySettings.h"
#include "ServerList.h"
#include "TestGamePeer.h"
#include "TestPaths.h"

#include <string>
#include <vector>

#include "QuonGTest.h"

using nettest::CPeerConnection;
using nettest::CTestGamePeer;

namespace {

typedef std::vector<std::string> Names;

class ServerListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        nettest::StartWinsock();
        // No proxy and no port override from the user's settings.
        SetProxySettingsKeys("Software\\QuonTest\\NetServerList\\Share", nullptr);
        m_folder = quontest::ScratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void SetRegisterIP(LPCSTR pszName, LPCSTR pszValue)
    {
        WritePrivateProfileStringA("RegisterIP", pszName, pszValue, (m_folder + "\\LangRsc.ini").c_str());
    }
    void SetSpeed(LPCSTR pszNetwork, int nValue)
    {
        WritePrivateProfileStringA("NetSpeed", pszNetwork, std::to_string(nValue).c_str(),
                                   (m_folder + "\\netspeed1.dat").c_str());
    }
    std::string m_folder;
};

// A registration server: checks the request, answers with the status.
void ServeRegistration(CPeerConnection& c, DWORD dwStatus)
{
    CGameFrame frame;
    ASSERT_TRUE(c.ReadFrame(frame));
    ServerRequestBody body;
    ASSERT_TRUE(ParseServerRequest(frame, body));
    EXPECT_EQ(frame.GetLength(), 148u);
    EXPECT_STREQ(body.szFirst, "account_name_is_ver");  // cut to 19 characters
    EXPECT_EQ(std::string(body.szSecond), std::string(127, 'r'));
    c.SendFrame(BuildServerReply(dwStatus, 4242, "ticket-xyz"));
    c.WaitForClose();
}

// TRUE when a client has knocked at a peer that never accepts.
BOOL WasAsked(CTestGamePeer& peer)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(peer.GetListener(), &readable);
    timeval tv = {0, 0};
    return select(0, &readable, nullptr, nullptr, &tv) != 0;
}

}  // namespace

TEST_F(ServerListTest, CandidatesFromTheEntrysRegisterIPValue)
{
    SetRegisterIP("main", ",10.0.0.1,,10.0.0.2,10.0.0.3,");
    SetRegisterIP("short", "x");
    EXPECT_EQ(ReadServerCandidates("main", m_folder.c_str()), (Names{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    // The name runs to the first ';' or '('.
    EXPECT_EQ(ReadServerCandidates("main;backup", m_folder.c_str()), (Names{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    EXPECT_EQ(ReadServerCandidates("main(2)", m_folder.c_str()), (Names{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    // No value, or one shorter than 2 characters: the name is the address.
    EXPECT_EQ(ReadServerCandidates("10.9.9.9", m_folder.c_str()), (Names{"10.9.9.9"}));
    EXPECT_EQ(ReadServerCandidates("short", m_folder.c_str()), (Names{"short"}));
    EXPECT_TRUE(ReadServerCandidates(";only", m_folder.c_str()).empty());
}

TEST_F(ServerListTest, LineSpeedOrdering)
{
    SetSpeed("10.0.1", 5);
    SetSpeed("10.0.2", 2);
    SetSpeed("10.0.3", 7);
    SetSpeed("10.0.4", -3);
    EXPECT_EQ(ReadLineSpeed(m_folder.c_str(), "10.0.2.77"), 2);
    EXPECT_EQ(ReadLineSpeed(m_folder.c_str(), "10.0.4.1"), -3);
    EXPECT_EQ(ReadLineSpeed(m_folder.c_str(), "10.0.9.1"), -1);  // nothing recorded
    EXPECT_EQ(ReadLineSpeed(m_folder.c_str(), "nodots"), -1);

    // 5, 2, 7: second, first, third.
    Names names = {"10.0.1.1", "10.0.2.1", "10.0.3.1"};
    OrderByLineSpeed(names, m_folder.c_str());
    EXPECT_EQ(names, (Names{"10.0.2.1", "10.0.1.1", "10.0.3.1"}));
    // Unrecorded addresses (-1) come before recorded ones.
    names = {"10.0.1.1", "host", "10.0.9.9"};
    OrderByLineSpeed(names, m_folder.c_str());
    EXPECT_EQ(names, (Names{"host", "10.0.9.9", "10.0.1.1"}));

    // A selection that swaps: equal numbers do not keep their written order.
    struct Case
    {
        std::vector<int> speeds;
        Names expected;
    } cases[] = {
        {{5, 2, 5, 1}, {"d", "b", "c", "a"}},
        {{3, 3, 3}, {"a", "b", "c"}},
        {{9, 8, 7, 6}, {"d", "c", "b", "a"}},
        {{}, {}},
    };
    for (Case& c : cases) {
        Names letters;
        for (size_t i = 0; i < c.speeds.size(); ++i)
            letters.push_back(std::string(1, (char)('a' + i)));
        OrderBySpeeds(letters, c.speeds);
        EXPECT_EQ(letters, c.expected);
    }
}

TEST_F(ServerListTest, AsksTheFastestReachableServerAndStopsAtTheFirstAnswer)
{
    // Five addresses; by line speed: .3 (1), .4 (2), .5 (3), .2 (8), .1 (9). The first two refuse the
    // connection, the third answers. Asked in the written order, .1 would refuse the request.
    CTestGamePeer answering(4, "127.0.5.1");
    UINT nPort = answering.GetPort();
    answering.Serve([](CPeerConnection& c) { ServeRegistration(c, 1); });
    CTestGamePeer slowest(4, "127.0.1.1", nPort);
    SetRegisterIP("reg", "127.0.1.1,127.0.2.1,127.0.3.1,127.0.4.1,127.0.5.1");
    SetSpeed("127.0.1", 9);
    SetSpeed("127.0.2", 8);
    SetSpeed("127.0.3", 1);
    SetSpeed("127.0.4", 2);
    SetSpeed("127.0.5", 3);

    ServerListResult result = {};
    ASSERT_TRUE(ConnectToServerList(result, "reg(main)", nPort, "account_name_is_very_long",
                                    std::string(200, 'r').c_str(), m_folder.c_str()));
    EXPECT_EQ(result.strText, "ticket-xyz");
    EXPECT_EQ(result.dwNumber, 4242u);
    EXPECT_TRUE(answering.Join());
}

TEST_F(ServerListTest, OnlyTheFirstThreeAreTried)
{
    // The only listening server is fourth in line: it is never asked.
    CTestGamePeer fourth(4, "127.0.4.1");
    UINT nPort = fourth.GetPort();
    SetRegisterIP("reg", "127.0.1.1,127.0.2.1,127.0.3.1,127.0.4.1,127.0.5.1");
    ServerListResult result = {};
    EXPECT_FALSE(ConnectToServerList(result, "reg", nPort, "a", "b", m_folder.c_str()));

    EXPECT_FALSE(WasAsked(fourth));
}

TEST_F(ServerListTest, ARefusingAnswerEndsTheAttempt)
{
    // The first server answers with status 0: the second, which would accept, is not asked.
    CTestGamePeer first(4, "127.0.1.1");
    UINT nPort = first.GetPort();
    first.Serve([](CPeerConnection& c) { ServeRegistration(c, 0); });
    CTestGamePeer second(4, "127.0.2.1", nPort);
    SetRegisterIP("reg", "127.0.1.1,127.0.2.1");

    ServerListResult result = {};
    EXPECT_FALSE(ConnectToServerList(result, "reg", nPort, "account_name_is_very_long",
                                     std::string(127, 'r').c_str(), m_folder.c_str()));
    EXPECT_TRUE(first.Join());
    EXPECT_FALSE(WasAsked(second));
}

TEST_F(ServerListTest, AFailedExchangeEndsTheAttempt)
{
    // The server takes the request and hangs up without an answer.
    CTestGamePeer first(4, "127.0.1.1");
    UINT nPort = first.GetPort();
    first.Serve([](CPeerConnection& c) {
        CGameFrame frame;
        c.ReadFrame(frame);
    });
    CTestGamePeer second(4, "127.0.2.1", nPort);
    SetRegisterIP("reg", "127.0.1.1,127.0.2.1");
    ServerListResult result = {};
    EXPECT_FALSE(ConnectToServerList(result, "reg", nPort, "a", "b", m_folder.c_str()));
    EXPECT_TRUE(first.Join());
    EXPECT_FALSE(WasAsked(second));
}

TEST_F(ServerListTest, TheTicketFormAsksTheAddressItself)
{
    CTestGamePeer server(4, "127.0.6.1");
    server.Serve([](CPeerConnection& c) { ServeRegistration(c, 1); });
    CString strTicket = ConnectToServerList(server.GetPort(), m_folder.c_str(), "account_name_is_very_long",
                                            "127.0.6.1", std::string(127, 'r').c_str());
    EXPECT_STREQ((LPCSTR)strTicket, "ticket-xyz");
    EXPECT_TRUE(server.Join());

    // Nobody there: the empty text.
    strTicket = ConnectToServerList(server.GetPort(), m_folder.c_str(), "me", "127.0.7.1");
    EXPECT_TRUE(strTicket.IsEmpty());
}
