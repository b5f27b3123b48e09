// The client board inside Quon_Board.dll: its side is registered when the library loads, so a host
// that only has the exports gets the notifications of a server message and the requests of its
// commands.
#include <string.h>

#include "BoardHost.h"
#include "QuonGTest.h"
#include "board/GameMessages.h"

TEST(ClientBoardDll, AServerMessageNotifiesAndACommandSendsThroughTheExports)
{
    CBoardHost host;
    ASSERT_TRUE(host.IsLoaded());
    ASSERT_NE(host.Create(kBoardModeClient), nullptr);
    BoardPlayerInfo own = {};
    own.bySeat = 1;
    strcpy(own.szName, "me");
    ASSERT_EQ(host.Event(QVBE_OWN_PLAYER, 0, 0, reinterpret_cast<INT_PTR>(&own)), 1);
    EXPECT_EQ(host.Event(QVBE_LOADMAP), 1);   // no environment block: an empty map
    host.Clear();

    MsgReadyInfo ready = {1, 1, 2, {0, 0, 0, 0}, 3};
    GameMsgBuffer msg;
    ASSERT_TRUE(BuildReadyInfo(ready, msg));
    EXPECT_EQ(host.Message(msg, 0, 0), 1);
    ASSERT_EQ(host.CallsOf(QVBN_SCHEDULE).size(), 1u);
    EXPECT_EQ(host.CallsOf(QVBN_SCHEDULE)[0].nValue, 0);
    ASSERT_EQ(host.CallsOf(QVBN_READY).size(), 1u);
    EXPECT_EQ(host.CallsOf(QVBN_READY)[0].nValue, 1);

    EXPECT_EQ(host.Event(10020, -1, 1, 0), 1);
    std::vector<HostCall> sent = host.CallsOf(QVBCB_SEND_SERVER);
    ASSERT_EQ(sent.size(), 1u);
    GameMsgView view;
    ASSERT_TRUE(ReadGameMsgView(sent[0].msg.data(), view));
    MsgSeatValue req;
    ASSERT_TRUE(ParseSeatValueRequest(MSG_C_READY, view, req));
    EXPECT_EQ(req.nSeat, 1);
    EXPECT_EQ(req.nValue, 1);
}
