// The server's messages at the table: the message table, the game record and the notice senders.
#include "TableFixture.h"

namespace {

// A message with the 8-byte header of the room's own messages: {id, body length}, then the body.
std::vector<BYTE> ShortMessage(DWORD dwId, const std::vector<BYTE>& body)
{
    std::vector<BYTE> msg(8 + body.size());
    DWORD adw[2] = {dwId, static_cast<DWORD>(body.size())};
    memcpy(msg.data(), adw, 8);
    if (!body.empty())
        memcpy(msg.data() + 8, body.data(), body.size());
    return msg;
}

}  // namespace

TEST_F(GameTableTest, PlayerRecordsThePlaysAnOnlookerOnlyPassesThem)
{
    Introduce(false);
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetBlockWord(b, kBlockHandCount, 2);
        SetBlockWord(b, kBlockHand, 2);
        SetBlockWord(b, kBlockHand + 4, 3);
    });
    // A turn prompt (no cards) adds a play with empty slots and leaves the seat's played list.
    std::vector<BYTE> prompt = ServerMessage(0x8002F011, {2, 0, -1, 1, 20});
    EXPECT_TRUE(m_table.DispatchMessage(0x8002F011, prompt.data()));
    EXPECT_EQ(m_table.Record().nPlays, 1);
    EXPECT_EQ(m_table.Record().nPlayed[2], 0);
    EXPECT_EQ(m_table.Record().plays[0].cards[0], 0);
    std::vector<BYTE> play = ServerMessage(0x8002F011, {2, 0, 1, 0, 0, 30});
    EXPECT_TRUE(m_table.DispatchMessage(0x8002F011, play.data()));
    EXPECT_EQ(m_table.Record().nPlays, 2);
    EXPECT_EQ(m_table.Record().nPlayed[2], 1);
    EXPECT_EQ(m_table.Record().played[2][0], 30);
    EXPECT_TRUE(m_ui.HasSound(SND_PLAY, 2));   // the board got it too

    m_table.m_bOnlooker = true;
    m_ui.m_sounds.clear();
    std::vector<BYTE> play2 = ServerMessage(0x8002F011, {3, 1, 1, 0, 0, 31});
    EXPECT_TRUE(m_table.DispatchMessage(0x8002F011, play2.data()));
    EXPECT_EQ(m_table.Record().nPlays, 2);
    EXPECT_TRUE(m_ui.HasSound(SND_PLAY, 3));

    m_table.m_bOnlooker = false;
    m_table.m_bReplay = true;
    std::vector<BYTE> play3 = ServerMessage(0x8002F011, {0, 2, 1, 0, 0, 32});
    EXPECT_TRUE(m_table.DispatchMessage(0x8002F011, play3.data()));
    EXPECT_EQ(m_table.Record().nPlays, 2);
}

TEST_F(GameTableTest, UnknownIdsAreDroppedAndNoticeSendersReplaced)
{
    std::vector<BYTE> any = ServerMessage(0x8002F099, {1});
    EXPECT_FALSE(m_table.DispatchMessage(0x8002F099, any.data()));
    EXPECT_FALSE(m_table.DispatchMessage(0, any.data()));

    std::string names = "ann,bob,";
    std::string address = "http://x/chat";
    DWORD adw[2] = {static_cast<DWORD>(names.size()), static_cast<DWORD>(address.size())};
    std::vector<BYTE> body(8 + names.size() + address.size());
    memcpy(body.data(), adw, 8);
    memcpy(body.data() + 8, names.data(), names.size());
    memcpy(body.data() + 8 + names.size(), address.data(), address.size());
    std::vector<BYTE> msg = ShortMessage(0x2F018, body);
    EXPECT_TRUE(m_table.DispatchMessage(0x2F018, msg.data()));
    std::vector<CString>& senders = CGameTable::NoticeSenders();
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_STREQ((LPCSTR)senders[0], "ann");
    EXPECT_STREQ((LPCSTR)senders[1], "bob");
    EXPECT_EQ(m_ui.m_strChatAddress, address);

    // Texts that claim more than the message holds change nothing.
    adw[1] = 1000;
    memcpy(msg.data() + 8, adw, 8);
    EXPECT_TRUE(m_table.DispatchMessage(0x2F018, msg.data()));
    EXPECT_EQ(senders.size(), 2u);

    // Skin data goes to the frame from byte 12.
    std::vector<BYTE> skin = ServerMessage(584, {7, 8});
    SetBlockWord(skin.data(), 0, 584);
    EXPECT_TRUE(m_table.DispatchMessage(584, skin.data()));
    EXPECT_EQ(m_ui.m_nSkinBytes, 4u);   // an 8-byte header message: 12 bytes of 16 skipped
}
