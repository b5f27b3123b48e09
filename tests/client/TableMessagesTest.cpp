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
    ImportTakeOut({2, 3});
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

namespace {

int g_nTrickPauses = 0;
VOID WINAPI CountTrickPause(DWORD)
{
    g_nTrickPauses++;
}

}  // namespace

TEST_F(GameTableTest, ARepeatedTrickEndIsRecordedOnceAndChangesNothing)
{
    // 6,000 copies of the play that closed a trick: the record keeps the one play, the board's
    // block stays as the trick left it, and no copy pauses the table again.
    Introduce(false);
    ImportTakeOut({2, 3});
    g_nTrickPauses = 0;
    m_binding.Event(BEV_TRICK_PAUSE, 0, 0, reinterpret_cast<INT_PTR>(&CountTrickPause));
    std::vector<BYTE> prompt = ServerMessage(0x8002F011, {0, 0, -1, 0, 20});
    EXPECT_TRUE(m_table.DispatchMessage(0x8002F011, prompt.data()));
    for (const std::vector<int32_t>& play :
         {std::vector<int32_t>{0, 0, 1, 0, 0, 30}, {1, 1, 1, 0, 0, 2}, {2, 2, 1, 0, 0, 31}})
        m_table.DispatchMessage(0x8002F011, ServerMessage(0x8002F011, play).data());
    std::vector<BYTE> close = ServerMessage(0x8002F011, {3, 3, 1, 10, 1, 32});
    EXPECT_TRUE(m_table.DispatchMessage(0x8002F011, close.data()));
    ASSERT_EQ(g_nTrickPauses, 1);
    const int nPlays = m_table.Record().nPlays;
    ASSERT_EQ(nPlays, 5);
    std::vector<BYTE> block(GetBoardState(), GetBoardState() + kStateBlockSize);
    for (int i = 0; i < 6000; i++)
        m_table.DispatchMessage(0x8002F011, close.data());
    EXPECT_EQ(m_table.Record().nPlays, nPlays);
    EXPECT_EQ(memcmp(block.data(), GetBoardState(), block.size()), 0);
    EXPECT_EQ(g_nTrickPauses, 1);
    m_binding.Event(BEV_TRICK_PAUSE, 0, 0, 0);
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

namespace {

// The bottom phase with the own seat as banker and a bottom of two cards.
void BankerBottom(BYTE* b)
{
    SetBlockWord(b, kBlockSchedule, STAGE_BOTTOM);
    SetBlockWord(b, kBlockBanker, kOwnSeat);
    SetBlockWord(b, kBlockBottomCount, 2);
    SetBlockWord(b, kBlockBottom, 4);
    SetBlockWord(b, kBlockBottom + 4, 5);
    SetBlockWord(b, kBlockHandCount, 3);
    SetBlockWord(b, kBlockHand, 52);
    SetBlockWord(b, kBlockHand + 4, 53);
    SetBlockWord(b, kBlockHand + 8, 9);
}

}  // namespace

TEST_F(GameTableTest, SetJokerPromptsByKindAndFlag)
{
    Introduce(false);
    m_ui.m_strings[6059] = "%s decides";
    struct Case
    {
        int nSeat, nKind, nFlag, nAnswer;
        const char* pszBox;   // "" none
        int nSentKind;        // kind of the 0x2F010 sent, 0 none
        const char* pszPopup;
        bool bFinishShown;
        bool bNoJoker = false;  // the own hand holds no joker
    } cases[] = {
        {kOwnSeat, 2, 0, IDNO, "S6061", 1, "", false},      // the last decision: nothing is set
        {kOwnSeat, 1, 1, IDYES, "S6099", 2, "", false},     // asked: Yes declines
        {kOwnSeat, 1, 1, IDNO, "S6099", 1, "", false},
        {kOwnSeat, 2, 2, IDNO, "", 0, "S6060", true},
        {kOwnSeat, 1, 2, IDNO, "", 0, "S6058", true},
        {kOwnSeat, 1, 0, IDNO, "", 0, "S6058", true},
        // Without a joker there is nothing to choose: no prompt, no button, no clock; the turn
        // passes at once.
        {kOwnSeat, 1, 0, IDNO, "", 1, "", false, true},
        {3, 2, 2, IDNO, "", 0, "p3 decides", false},
    };
    for (const Case& c : cases) {
        Import([&c](BYTE* b) {
            BankerBottom(b);
            if (c.bNoJoker) {
                SetBlockWord(b, kBlockHand, 7);
                SetBlockWord(b, kBlockHand + 4, 8);
            }
        });
        m_ui.m_sent.clear();
        m_ui.m_boxes.clear();
        m_ui.m_shown.clear();
        m_ui.m_nAnswer = c.nAnswer;
        std::vector<BYTE> msg = ServerMessage(0x8002F010, {c.nSeat, c.nKind, 20, c.nFlag, 0, 0});
        EXPECT_EQ(Feed(msg), 1) << c.nKind << "/" << c.nFlag;
        if (c.pszBox[0] != '\0') {
            ASSERT_EQ(m_ui.m_boxes.size(), 1u);
            EXPECT_EQ(m_ui.m_boxes[0].substr(0, 6), std::string(c.pszBox) + "|");
        } else {
            EXPECT_TRUE(m_ui.m_boxes.empty());
            EXPECT_STREQ((LPCSTR)m_table.PopupText(), c.pszPopup);
        }
        if (c.nSentKind != 0) {
            ASSERT_EQ(m_ui.m_sent.size(), 1u) << c.nKind << "/" << c.nFlag;
            EXPECT_EQ(MessageWord(m_ui.m_sent[0], 0), 0x2F010);
            EXPECT_EQ(MessageWord(m_ui.m_sent[0], 3), c.nSentKind);
        } else {
            EXPECT_TRUE(m_ui.m_sent.empty());
        }
        EXPECT_EQ(m_ui.IsButtonShown(ID_BTN_FINISH_SET_JOKER), c.bFinishShown);
        if (c.bNoJoker)
            EXPECT_EQ(m_ui.m_nClock, -1) << "the clock runs for nothing to choose";
    }
}

TEST_F(GameTableTest, BottomCardsGivenToTheBankerAndLaid)
{
    Introduce(false);
    Import([](BYTE* b) {
        BankerBottom(b);
        SetBlockWord(b, kBlockSchedule, STAGE_PICK);
        SetBlockWord(b, kBlockTimeTotal, 30);
    });
    // Kind 1: the banker takes the two bottom cards, shown at once (the window is laid out and
    // drawn anew with them); the clock runs and SET_BOTTOM_CARD waits.
    int nShownCount = -1;
    m_ui.m_onRepaint = [&] { nShownCount = m_table.HandCount(); };
    EXPECT_EQ(Feed(ServerMessage(0x8002F00F, {kOwnSeat, 1, 2, 30, 4, 5})), 1);
    EXPECT_EQ(nShownCount, 5);
    EXPECT_EQ(m_ui.m_nClock, 30);
    EXPECT_TRUE(m_ui.IsButtonShown(ID_BTN_SET_BOTTOM_CARD));
    EXPECT_FALSE(m_ui.IsButtonEnabled(ID_BTN_SET_BOTTOM_CARD));
    EXPECT_EQ(m_table.HandCount(), 5);

    // Marking two cards enables it; the joker order keeps the small joker behind the big one.
    int nSmall = -1;
    for (int i = 0; i < m_table.HandCount(); i++) {
        if (m_table.Hand()[i].nSuit == 52)
            nSmall = i;
    }
    ASSERT_GE(nSmall, 0);
    m_ui.m_boxes.clear();
    m_table.OnTableClick(nSmall, -1);
    EXPECT_EQ(m_table.CountMarked(), 0);   // refused: the big joker lies before it unmarked
    ASSERT_EQ(m_ui.m_boxes.size(), 1u) << "the player is told why";
    EXPECT_EQ(m_ui.m_boxes[0], "S6110|notice");
    m_table.OnTableClick(m_table.HandCount() - 1, -1);
    m_table.OnTableClick(m_table.HandCount() - 2, -1);
    EXPECT_EQ(m_table.CountMarked(), 2);
    EXPECT_TRUE(m_ui.IsButtonEnabled(ID_BTN_SET_BOTTOM_CARD));

    m_ui.m_sent.clear();
    m_table.OnGameCommand(ID_BTN_SET_BOTTOM_CARD);
    ASSERT_EQ(m_ui.m_sent.size(), 1u);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 0), 0x2F00F);
    EXPECT_FALSE(m_ui.IsButtonShown(ID_BTN_SET_BOTTOM_CARD));

    // Kind 2: the bottom is laid; the banker's sound and the marks cleared.
    std::vector<int32_t> laid = {m_table.Hand()[m_table.HandCount() - 1].nCode, m_table.Hand()[m_table.HandCount() - 2].nCode};
    EXPECT_EQ(Feed(ServerMessage(0x8002F00F, {kOwnSeat, 2, 2, 0, laid[0], laid[1]})), 1);
    EXPECT_EQ(nShownCount, 3);
    m_ui.m_onRepaint = nullptr;
    EXPECT_TRUE(m_ui.HasSound(SND_BOTTOM, kOwnSeat));
    EXPECT_EQ(m_ui.m_nClock, -1);
    EXPECT_EQ(m_table.HandCount(), 3);
    EXPECT_EQ(m_table.CountMarked(), 0);
}
