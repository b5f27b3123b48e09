// The road of one play through the table view's window: mouse clicks on the hand and the bottom cards
// and on the buttons, against the real Quon_Board.dll; what reaches the server is checked.
#include "GameViewFixture.h"

namespace {

const int kOwn = 1;

struct CardClick
{
    bool bBottom;
    int nIndex;
};

struct RoadCase
{
    const char* pszName;
    std::function<void(BYTE*)> shape;
    std::vector<std::vector<BYTE>> prompts;  // server messages after the import
    std::vector<CardClick> clicks;
    int nButton;  // pressed after the clicks (0: none)
    DWORD dwSent;  // the request expected on the channel
    std::function<void(const std::vector<BYTE>&)> check;
};

}  // namespace

TEST_F(GameViewTest, EachStageIsPlayedByTheMouse)
{
    const RoadCase cases[] = {
        {"take out", [](BYTE* b) {
             SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
             SetHand(b, {12, 25, 7});
         },
         {ServerMessage(0x8002F011, {kOwn, 0, -1, 0, 20})}, {{false, 0}}, ID_BTN_TAKEOUT, 0x2F011,
         [](const std::vector<BYTE>& m) { EXPECT_EQ(MessageWord(m, 4), 1); }},
        {"pay", [](BYTE* b) {
             SetBlockWord(b, kBlockSchedule, STAGE_PAY);
             SetBlockWord(b, kBlockActiveSeat, kOwn);
             SetBlockWord(b, kBlockPayPlayer, kOwn);
             SetBlockWord(b, kBlockPayBackPlayer, 2);
             SetBlockWord(b, kBlockPayCount, 2);
             SetHand(b, {12, 25, 0, 1});
         },
         {}, {{false, 0}, {false, 1}}, ID_BTN_PAY, 0x2F00E,
         [](const std::vector<BYTE>& m) { EXPECT_EQ(MessageWord(m, 3), 2); }},
        {"pay back", [](BYTE* b) {
             SetBlockWord(b, kBlockSchedule, STAGE_PAY_BACK);
             SetBlockWord(b, kBlockActiveSeat, kOwn);
             SetBlockWord(b, kBlockPayPlayer, 2);
             SetBlockWord(b, kBlockPayBackPlayer, kOwn);
             SetBlockWord(b, kBlockPayCount, 1);
             SetHand(b, {12, 25, 0});
         },
         {}, {{false, 2}}, ID_BTN_PAY_BACK, 0x2F00E,
         [](const std::vector<BYTE>& m) { EXPECT_EQ(MessageWord(m, 3), 1); }},
        {"lay the bottom", [](BYTE* b) {
             SetBlockWord(b, kBlockSchedule, STAGE_PAY_BACK);
             SetBlockWord(b, kBlockBanker, kOwn);
             SetBlockWord(b, kBlockBottomCount, 2);
             SetBlockWord(b, kBlockTimeTotal, 30);
             SetHand(b, {12, 25, 0, 1});
         },
         {ServerMessage(0x8002F00F, {kOwn, 1, 2, 30, 3, 4})}, {{false, 0}, {false, 3}}, ID_BTN_SET_BOTTOM_CARD,
         0x2F00F, [](const std::vector<BYTE>& m) { EXPECT_EQ(MessageWord(m, 4), 2); }},
        {"start", [](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); }, {}, {}, ID_BTN_START, 0x2F004,
         [](const std::vector<BYTE>& m) { EXPECT_EQ(MessageWord(m, 2), kOwn); }},
        {"colour shown", [](BYTE* b) {
             SetBlockWord(b, kBlockSchedule, STAGE_SHOW);
             SetBlockWord(b, kBlockLevel, 12);
             SetBlockWord(b, kBlockLastShowCount, 1);
             SetBlockWord(b, kBlockLastShowCard, 38);
             SetHand(b, {51, 51 + 54, 38, 53});
         },
         {}, {}, ID_BTN_SPADE, 0x2F00B, [](const std::vector<BYTE>& m) { EXPECT_EQ(MessageWord(m, 5), 3); }},
        {"pick a bottom card", [](BYTE* b) {
             SetBlockWord(b, kBlockSchedule, STAGE_PICK);
             SetBlockWord(b, kBlockActiveSeat, kOwn);
             SetBlockWord(b, kBlockBottomCount, 8);
             SetHand(b, {12, 25});
         },
         {}, {{true, 5}}, 0, 0x2F00C, [](const std::vector<BYTE>& m) { EXPECT_EQ(MessageWord(m, 3), 5); }},
        {"set a joker against a bottom card", [](BYTE* b) {
             SetBlockWord(b, kBlockSchedule, STAGE_BOTTOM);
             SetBlockWord(b, kBlockBanker, 0);
             SetBlockWord(b, kBlockBottomCount, 2);
             SetBlockWord(b, kBlockTimeTotal, 30);
             SetHand(b, {12, 53, 25});
         },
         {ServerMessage(0x8002F010, {kOwn, 2, 30, 2, 1, 2, 3, 4, -1, -1})}, {{false, 0}}, ID_BTN_FINISH_SET_JOKER, 0x2F010,
         [](const std::vector<BYTE>& m) {
             EXPECT_EQ(MessageWord(m, 3), 3);  // kind: set
             EXPECT_EQ(MessageWord(m, 4), 1);  // one exchange
             EXPECT_EQ(MessageWord(m, 5), 53);  // the joker
         }},
    };
    for (const RoadCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        TearDown();
        SetUp();
        Import(c.shape);
        for (const auto& msg : c.prompts)
            Feed(msg);
        m_view.m_sent.clear();
        for (const CardClick& click : c.clicks) {
            if (click.bBottom)
                ClickBottomCard(click.nIndex);
            else
                ClickHandCard(click.nIndex);
        }
        if (c.nButton != 0)
            ClickButton(c.nButton);
        std::vector<std::vector<BYTE>> sent = Sent(c.dwSent);
        ASSERT_EQ(sent.size(), 1u) << "requests sent: " << m_view.m_sent.size();
        c.check(sent[0]);
    }
}
