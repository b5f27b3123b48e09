// The road of one play through the table view's window: mouse clicks on the hand and the bottom cards
// and on the buttons, against the real Quon_Board.dll; what reaches the server is checked.
#include "GameViewFixture.h"  // WinSock first

#include <array>
#include <memory>
#include <utility>

#include "../base/DibTestUtil.h"
#include "AvatarPanel.h"
#include "Countdown.h"
#include "DialogTestTheme.h"
#include "InvalidationCounter.h"
#include "SuitDlg.h"
#include "TableLayout.h"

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

// The program's own pictures the lanterns are hung by (lanterns, the room's window, the logo) into a
// theme folder.
void CopyLanternRoom(const std::string& folder)
{
    for (const char* pszName : {"\\theme\\Window.bmp", "\\theme\\logo_0.bmp", "\\theme\\respic\\灯笼1.bmp",
                                "\\theme\\respic\\灯笼2.bmp", "\\theme\\respic\\灯笼1(1024).BMP",
                                "\\theme\\respic\\灯笼2(1024).bmp"}) {
        ASSERT_TRUE(CopyFileA((quontest::ProgramFolder() + pszName).c_str(), (folder + pszName).c_str(), FALSE))
            << pszName;
    }
}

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
        {"ask to set a joker", [](BYTE* b) {
             SetBlockWord(b, kBlockSchedule, STAGE_BOTTOM);
             SetBlockWord(b, kBlockBanker, 0);
             SetBlockWord(b, kBlockBottomCount, 2);
             SetHand(b, {12, 53, 25});
         },
         {ServerMessage(0x8002F010, {kOwn, 1, 30, 0, 0, 0})}, {{false, 0}}, 0, 0x2F010,
         [](const std::vector<BYTE>& m) {
             EXPECT_EQ(MessageWord(m, 3), 2);  // kind 2: the player wants to set
             EXPECT_EQ(MessageWord(m, 4), 0);
         }},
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

TEST_F(GameViewTest, TrusteeshipAsksDuringAGameAndGivesBackWithoutAsking)
{
    struct Case
    {
        const char* pszName;
        std::function<void(BYTE*)> shape;
        std::vector<int> answers;
        size_t nQuestions;
        int nSentValue;  // word 3 of the trusteeship request, -1 none sent
    } cases[] = {
        {"match under way, yes", [](BYTE* b) {
             SetBlockWord(b, kBlockMatchKind, 1);
             SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
         },
         {IDYES}, 1, 1},
        {"match under way, no", [](BYTE* b) {
             SetBlockWord(b, kBlockMatchKind, 1);
             SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
         },
         {IDNO}, 1, -1},
        {"no game, nothing owed", [](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); }, {}, 0, 1},
        {"under trusteeship: given back", [](BYTE* b) {
             SetBlockWord(b, kBlockMatchKind, 1);
             SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
             DWORD dwFlags = kBoardPlayerTrustee;
             memcpy(b + kBlockPlayers + 88 * kOwn + 84, &dwFlags, 4);
         },
         {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        TearDown();
        SetUp();
        Import(c.shape);
        m_view.m_sent.clear();
        m_view.m_boxes.clear();
        m_view.m_answers.assign(c.answers.begin(), c.answers.end());
        ClickButton(ID_BTN_TRUSTPLAY);
        EXPECT_EQ(m_view.m_boxes.size(), c.nQuestions);
        std::vector<std::vector<BYTE>> sent = Sent(539);
        if (c.nSentValue < 0) {
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(Enabled(ID_BTN_TRUSTPLAY));
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(MessageWord(sent[0], 2), c.nSentValue);
            EXPECT_FALSE(Enabled(ID_BTN_TRUSTPLAY));  // until the table answers
        }
    }
}

TEST_F(GameViewTest, UnderTrusteeshipTheHandAndTakeOutAreRefused)
{
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetBlockWord(b, kBlockActiveSeat, kOwn);
        SetHand(b, {12, 25, 7});
        DWORD dwFlags = kBoardPlayerTrustee;
        memcpy(b + kBlockPlayers + 88 * kOwn + 84, &dwFlags, 4);
    });
    m_view.m_sent.clear();
    ClickHandCard(0);
    EXPECT_EQ(m_view.m_boxes.size(), 1u);
    EXPECT_EQ(m_view.GetTable().CountMarked(), 0);
    m_view.SendMessage(WM_COMMAND, ID_BTN_TAKEOUT);
    EXPECT_EQ(m_view.m_boxes.size(), 2u);
    EXPECT_TRUE(m_view.m_sent.empty());
}

// At rest before Start nothing but the room's animations may repaint: over three ticks of the
// table's own one-second clock no paint covers the table (a whole-view repaint at rest costs a full
// repaint and a full blit each time).
TEST_F(GameViewTest, AtRestNothingRepaintsTheTable)
{
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, 0); });
    m_view.UpdateWindow();
    CRect rcView;
    m_view.GetClientRect(&rcView);
    int nTicks = 0, nPaints = 0, nWholePaints = 0;
    MSG msg;
    for (DWORD dwStart = GetTickCount(); nTicks < 3 && GetTickCount() - dwStart < 10000;) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == m_view.GetSafeHwnd() && msg.message == WM_TIMER && msg.wParam == TIMER_IDLE)
                nTicks++;
            if (msg.hwnd == m_view.GetSafeHwnd() && msg.message == WM_PAINT) {
                CRect rcUpdate;
                m_view.GetUpdateRect(&rcUpdate, FALSE);
                nPaints++;
                if (rcUpdate.Width() * rcUpdate.Height() > rcView.Width() * rcView.Height() / 2)
                    nWholePaints++;
            }
            DispatchMessageA(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    ASSERT_EQ(nTicks, 3) << "the table's idle clock does not run";
    EXPECT_EQ(nWholePaints, 0) << "of " << nPaints << " paints";
}

TEST_F(GameViewTest, ARefusedPlayDropsItsCardsAtOnceAndThePlayerPlaysAgainUnderTheNotice)
{
    // Seat 0 led a pair of 5s; the own seat follows with 6, 7 and 20. One card is refused: the
    // notice says why, and the turn is the player's at once, not when the notice has gone.
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetBlockWord(b, kBlockActiveSeat, kOwn);
        SetBlockWord(b, kBlockLastPlaySeat, 0);
        SetBlockWord(b, kBlockTrickCounts, 2);
        SetBlockWord(b, kBlockTricks, 5);
        SetBlockWord(b, kBlockTricks + 4, 5 + 54);
        SetHand(b, {6, 7, 20});
    });
    CGameTable& table = m_view.GetTable();
    auto indexOf = [&table](int nCode) {
        for (int i = 0; i < table.HandCount(); i++) {
            if (table.Hand()[i].nCode == nCode)
                return i;
        }
        return -1;
    };
    ASSERT_GE(indexOf(6), 0);
    ASSERT_GE(indexOf(7), 0);
    m_view.m_sent.clear();
    int nMarkedAtNotice = -1;
    m_view.m_onNotice = [&] { nMarkedAtNotice = table.CountMarked(); };
    ClickHandCard(indexOf(6));
    ASSERT_EQ(table.CountMarked(), 1);
    m_view.SendMessage(WM_COMMAND, ID_BTN_TAKEOUT);
    ASSERT_EQ(m_view.m_notices.size(), 1u);
    EXPECT_EQ(nMarkedAtNotice, 0) << "the refused cards are down before the notice is up";
    EXPECT_TRUE(Sent(0x2F011).empty());
    ASSERT_NE(GetNoticeBox(), nullptr);

    // The corrected play goes out while the notice is still up.
    ClickHandCard(indexOf(6));
    ClickHandCard(indexOf(7));
    ASSERT_EQ(table.CountMarked(), 2);
    m_view.SendMessage(WM_COMMAND, ID_BTN_TAKEOUT);
    EXPECT_EQ(Sent(0x2F011).size(), 1u);
    EXPECT_NE(GetNoticeBox(), nullptr);
    EXPECT_EQ(m_view.m_notices.size(), 1u);
}

TEST_F(GameViewTest, CardStepAndLayoutFollowTheWindowSize)
{
    struct Case
    {
        int cx, cy;
        BOOL bBig;
        int nStep;
    } cases[] = {
        {1264, 670, TRUE, 19},
        {1263, 670, FALSE, 18},
        {1264, 669, FALSE, 18},
        {1000, 720, FALSE, 18},
    };
    for (const Case& c : cases) {
        m_view.SetWindowPos(nullptr, 0, 0, c.cx, c.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(m_view.IsBigLayout(), c.bBig) << c.cx << "x" << c.cy;
        EXPECT_EQ(m_view.GetCardStep(), c.nStep) << c.cx << "x" << c.cy;
    }
}

TEST_F(GameViewTest, HandCardsAndSeatsDoNotOverlapTheButtons)
{
    // A narrow table (the frame's chat beside it): the hand closes up to stay left of the right panel.
    m_view.SetWindowPos(nullptr, 0, 0, 810, 720, SWP_NOZORDER | SWP_NOACTIVATE);
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        std::vector<int32_t> hand;
        for (int i = 0; i < 40; i++)
            hand.push_back(i);
        SetHand(b, hand);
    });
    Feed(ServerMessage(0x8002F011, {kOwn, 0, -1, 0, 20}));
    ASSERT_TRUE(Shown(ID_BTN_TAKEOUT));
    CRect rcButton;
    m_view.GetButton(ID_BTN_TAKEOUT)->GetWindowRect(&rcButton);
    m_view.ScreenToClient(&rcButton);
    CRect rcHand = m_view.GetArea(103, kOwn);
    CRect rcClient;
    m_view.GetClientRect(&rcClient);
    CRect rc;
    EXPECT_FALSE(rc.IntersectRect(&rcButton, &rcHand));
    EXPECT_TRUE(rcClient.PtInRect(rcHand.TopLeft()) && rcHand.bottom <= rcClient.bottom);
    EXPECT_LE(rcHand.right, rcClient.right - 8);
    // Every card still shows a strip wide enough to be hit: the click lands on the card aimed at.
    for (int i = 0; i < m_view.GetTable().HandCount(); i += 13) {
        ClickHandCard(i);
        EXPECT_EQ(m_view.GetTable().Hand()[i].nMark, 1) << i;
    }
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        CRect rcPlayed = m_view.GetArea(104, nSeat);
        EXPECT_FALSE(rc.IntersectRect(&rcPlayed, &rcButton)) << nSeat;
        EXPECT_FALSE(rc.IntersectRect(&rcPlayed, &rcHand)) << nSeat;
        for (int nOther = nSeat + 1; nOther < 4; nOther++) {
            CRect rcSeat = m_view.GetArea(100, nOther);
            EXPECT_FALSE(rc.IntersectRect(&rcPlayed, &rcSeat)) << nSeat << " " << nOther;
        }
    }
}

TEST_F(GameViewTest, AFullHandStaysReadableAndClearOfTheButtonsAndTheRightPanel)
{
    // Window sizes (the table part of 1024x768 and 1280x800 screens, a narrow and a big layout) and
    // hands up to the banker's dealt hand and bottom (39 + 6) and beyond.
    struct Case
    {
        int cx, cy, nCards, nMinStep;
    } cases[] = {
        {808, 730, 39, 14}, {808, 730, 45, 13}, {808, 730, 52, 11}, {1072, 762, 45, 14},
        {1000, 720, 45, 15}, {1264, 670, 25, 19}, {1264, 670, 45, 19}, {1264, 670, 52, 19},
    };
    for (const Case& c : cases) {
        m_view.SetWindowPos(nullptr, 0, 0, c.cx, c.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        Import([&c](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
            std::vector<int32_t> hand;
            for (int i = 0; i < c.nCards; i++)
                hand.push_back(i % 54);
            SetHand(b, hand);
        });
        Feed(ServerMessage(0x8002F011, {kOwn, 0, -1, 0, 20}));
        ASSERT_EQ(m_view.GetTable().HandCount(), c.nCards);
        std::string where = std::to_string(c.cx) + "x" + std::to_string(c.cy) + " " + std::to_string(c.nCards);
        CRect rcHand = m_view.GetArea(103, kOwn);
        int nStep = (rcHand.Width() - 87) / (c.nCards - 1);
        EXPECT_GE(nStep, c.nMinStep) << where;
        EXPECT_GE(rcHand.left, 0) << where;
        EXPECT_LE(rcHand.right, c.cx) << where;
        EXPECT_LE(rcHand.bottom, c.cy) << where;
        for (int nId = ID_BTN_BOTTOM_CARD; nId <= ID_BTN_SAVEGAME; nId++) {
            CQVBitmapButton2* p = m_view.GetButton(nId);
            if (p == nullptr || !p->IsWindowVisible())
                continue;
            CRect rcButton, rc;
            p->GetWindowRect(&rcButton);
            m_view.ScreenToClient(&rcButton);
            EXPECT_FALSE(rc.IntersectRect(&rcButton, &rcHand)) << where << " button " << nId;
            // Clear of the right-hand panel, which ends 7 pixels above its edge.
            CRect rcPanel(c.cx - 216, 0, c.cx, m_view.GetCanvas().RightPanelEdge() - 7);
            EXPECT_FALSE(rc.IntersectRect(&rcButton, &rcPanel)) << where << " button " << nId;
            EXPECT_TRUE(rcButton.left >= 0 && rcButton.top >= 0 && rcButton.right <= c.cx && rcButton.bottom <= c.cy)
                << where << " button " << nId;
        }
    }
}

namespace {

// The view's shown game buttons, named by id, in client coordinates.
void AddShownButtons(CTestView& view, std::vector<std::pair<std::string, CRect>>& boxes)
{
    for (int nId = ID_BTN_BOTTOM_CARD; nId <= ID_BTN_SAVEGAME; nId++) {
        CQVBitmapButton2* p = view.GetButton(nId);
        if (p == nullptr || !p->IsWindowVisible())
            continue;
        CRect rcButton;
        p->GetWindowRect(&rcButton);
        view.ScreenToClient(&rcButton);
        boxes.push_back({"button " + std::to_string(nId), rcButton});
    }
}

}  // namespace

TEST_F(GameViewTest, PlayedCardsLieOnTheFeltClearOfSeatsHandAndButtons)
{
    // The table part of 1024x768 (and of the frame's least size), 1280x800 and two big layouts.
    const SIZE sizes[] = {{808, 730}, {808, 700}, {1065, 762}, {1264, 670}, {1385, 862}};
    for (SIZE size : sizes) {
        m_view.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        Import([](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
            std::vector<int32_t> hand;
            for (int i = 0; i < 45; i++)
                hand.push_back(i % 54);
            SetHand(b, hand);
        });
        Feed(ServerMessage(0x8002F011, {kOwn, 0, -1, 0, 20}));
        std::string where = std::to_string(size.cx) + "x" + std::to_string(size.cy);
        RECT rcFelt = FeltArea(m_view.GetTableRect());
        std::vector<std::pair<std::string, CRect>> others = {{"hand", m_view.GetArea(103, kOwn)},
                                                             {"pop-up", m_view.GetArea(107, kOwn)}};
        for (int nSeat = 0; nSeat < 4; nSeat++) {
            ScenePlace place = {};
            ASSERT_TRUE(m_view.GetSeatPlace(nSeat, &place));
            others.push_back({"seat " + std::to_string(nSeat), place.rcSeat});
            others.push_back({"plate " + std::to_string(nSeat), NamePlateWithBadges(place)});
            // The turn clock (48 wide) beside a side seat stays in the table part.
            if (place.nSide == 3) {
                EXPECT_GE(place.rcSeat.left - 48, 0) << where;
            }
            if (place.nSide == 1) {
                EXPECT_LE(place.rcSeat.right + 48, size.cx - 222) << where;
            }
        }
        AddShownButtons(m_view, others);
        for (int nSeat = 0; nSeat < 4; nSeat++) {
            CRect rcPlayed = m_view.GetArea(104, nSeat), rc;
            std::string row = where + " seat " + std::to_string(nSeat);
            // Room for four cards at the full step, on the felt.
            EXPECT_GE(rcPlayed.Width(), kTrickCard.cx + 3 * kTrickStep) << row;
            EXPECT_GE(rcPlayed.Height(), kTrickCard.cy) << row;
            EXPECT_TRUE(rcPlayed.left >= rcFelt.left && rcPlayed.right <= rcFelt.right && rcPlayed.top >= rcFelt.top &&
                        rcPlayed.bottom <= rcFelt.bottom)
                << row;
            for (const auto& [name, rcOther] : others)
                EXPECT_FALSE(rc.IntersectRect(&rcPlayed, &rcOther)) << row << " meets " << name;
            for (int nOther = nSeat + 1; nOther < 4; nOther++) {
                CRect rcRow = m_view.GetArea(104, nOther);
                EXPECT_FALSE(rc.IntersectRect(&rcPlayed, &rcRow)) << row << " meets seat " << nOther;
            }
        }
    }
}

TEST_F(GameViewTest, NoTwoBoxesOfTheTableOverlapAtTheSizesPlayersUse)
{
    // The table part of the window maximised on 1024x768 (beside a narrower and a wider member
    // list), 1280x800, 1600x1000 and 1920x1080 screens (the large avatar panels chosen on the two
    // larger ones, the small ones while a game is under way), at the deal (the suit buttons and the
    // own clock), while the tricks are played (a banker's hand of 45 cards) and at the game's end (the
    // result panel with START, and the captured point cards of three packs).
    struct Size
    {
        SIZE size;
        bool bSmallAvatars;
    } sizes[] = {{{808, 730}, true},  {{783, 730}, true},    {{1065, 762}, true},
                 {{1065, 762}, false}, {{1385, 962}, false}, {{1706, 1042}, false}};
    enum Stage { kBeforeDeal, kDeal, kTricks, kRoundEnd };
    for (const auto& [size, bSmallAvatars] : sizes) {
        for (Stage stage : {kBeforeDeal, kDeal, kTricks, kRoundEnd}) {
            m_view.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
            m_view.GetTable().m_bSmallAvatars = bSmallAvatars;
            m_view.GetTable().UseAvatarSize(stage != kBeforeDeal);
            Import([stage](BYTE* b) {
                SetBlockWord(b, kBlockSchedule, stage == kBeforeDeal ? STAGE_RESET
                                                : stage == kDeal     ? STAGE_DEAL
                                                : stage == kTricks   ? STAGE_TAKE_OUT
                                                                     : STAGE_GAME_OVER);
                SetBlockWord(b, kBlockActiveSeat, kOwn);
                std::vector<int32_t> hand;
                for (int i = 0; i < (stage == kDeal ? 12 : stage == kTricks ? 45 : 0); i++)
                    hand.push_back(i % 54);
                SetHand(b, hand);
                const int nCaptured = stage == kRoundEnd ? 36 : 0;
                SetBlockWord(b, kBlockCapturedCount, nCaptured);
                for (int i = 0; i < nCaptured; i++)
                    SetBlockWord(b, kBlockCaptured + 4 * i, 3 + 13 * (i % 4));
            });
            if (stage == kDeal)
                for (int nId = ID_BTN_SPADE; nId <= ID_BTN_JOKER; nId++)
                    m_view.ShowButton(nId, true);
            else if (stage == kTricks)
                Feed(ServerMessage(0x8002F011, {kOwn, 0, -1, 0, 20}));
            else {
                for (int nId = ID_BTN_SPADE; nId <= ID_BTN_JOKER; nId++)
                    m_view.ShowButton(nId, false);
                m_view.ShowButton(ID_BTN_TAKEOUT, false);
                m_view.ShowButton(ID_BTN_START, true);
                m_view.ShowButton(ID_BTN_SAVEGAME, stage == kRoundEnd);  // the result: START beside SAVEGAME
            }
            // Laid out again at this size with this stage's hand and buttons.
            m_view.SetWindowPos(nullptr, 0, 0, size.cx, size.cy - 1, SWP_NOZORDER | SWP_NOACTIVATE);
            m_view.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
            std::string where = std::to_string(size.cx) + "x" + std::to_string(size.cy) + " stage " +
                                std::to_string(stage);
            CGameCanvas& canvas = m_view.GetCanvas();
            CRect rcClient(0, 0, size.cx, size.cy);
            CRect rcHand = m_view.GetArea(103, kOwn);
            std::vector<std::pair<std::string, CRect>> boxes = {
                {"logo", canvas.LogoRect()},
                {"info title", InfoTitleArea(size)},
            };
            if (stage == kBeforeDeal) {
                boxes.push_back({"pop-up", m_view.GetArea(107, kOwn)});
            } else if (stage != kRoundEnd) {
                boxes.push_back({"hand", rcHand});
                boxes.push_back({"pop-up", m_view.GetArea(107, kOwn)});
            } else {
                boxes.push_back({"result", canvas.ResultRect()});
            }
            // The information panel's first line (the game number, four characters).
            POINT ptInfo = canvas.InfoTextPlace();
            boxes.push_back({"info line", CRect(ptInfo, CSize(60, 14))});
            // The right-hand panel reaches down to its foot; a full hand keeps clear of it (at
            // 1024x768 the panel ends above the hand).
            CRect rcPanel(size.cx - 222, 0, size.cx, canvas.RightPanelEdge() - 7), rcCommon;
            EXPECT_FALSE(rcCommon.IntersectRect(&rcHand, &rcPanel)) << where << ": hand meets the right panel";
            bool abSideSeat[4] = {};
            for (int nSeat = 0; nSeat < 4; nSeat++) {
                ScenePlace place = {};
                ASSERT_TRUE(m_view.GetSeatPlace(nSeat, &place));
                abSideSeat[nSeat] = place.nSide % 2 == 1;
                // The large panels before the first deal, where chosen and the window is tall enough.
                bool bLarge = stage == kBeforeDeal && !bSmallAvatars && size.cy >= 900;
                EXPECT_EQ(place.rcSeat.right - place.rcSeat.left, bLarge ? 154 : 104)
                    << where << ": the small panels from the deal on";
                // A plate hangs under its own avatar; with its badges it keeps clear of all else.
                POINT plate = NamePlateCorner(place);
                CRect rcPlate(plate, CSize(114, 30));
                EXPECT_TRUE(rcClient.PtInRect(rcPlate.TopLeft()) && rcPlate.right <= rcClient.right &&
                            rcPlate.bottom <= rcClient.bottom)
                    << where << ": plate " << nSeat << " leaves the window";
                boxes.push_back({"seat " + std::to_string(nSeat), place.rcSeat});
                boxes.push_back({"plate " + std::to_string(nSeat), NamePlateWithBadges(place)});
                boxes.push_back({"clock " + std::to_string(nSeat), canvas.ClockRect(nSeat)});
                if (stage == kTricks)
                    boxes.push_back({"played " + std::to_string(nSeat), m_view.GetArea(104, nSeat)});
            }
            AddShownButtons(m_view, boxes);
            // The table picture lies under the top seat and above the pop-up line and the buttons;
            // from 1280x800 up the side seats are beside it (on 1024x768 they stand on its rim).
            CRect rcTable = m_view.GetTableRect();
            for (const auto& [name, rc] : boxes) {
                bool bOnTable = name.rfind("played", 0) == 0 || name == "result";
                int nSeat = name.back() - '0';
                bool bSideSeat = (name.rfind("seat", 0) == 0 || name.rfind("plate", 0) == 0 ||
                                  name.rfind("clock", 0) == 0) &&
                                 nSeat >= 0 && nSeat < 4 && abSideSeat[nSeat];
                if (bOnTable || (bSideSeat && size.cx < 1000))
                    continue;
                EXPECT_FALSE(rcCommon.IntersectRect(&rcTable, &rc)) << where << ": the table meets " << name;
            }
            // The captured point cards lie inside the panel's middle part, clear of everything else.
            if (stage == kRoundEnd) {
                CapturedRows rows = {};
                m_view.GetCapturedRows(&rows.ptStart, &rows.nPerRow, &rows.nRowStep);
                CRect rcMiddle = RightPanelMiddle(size, canvas.RightPanelEdge());
                for (int i = 0; i < 36; i++) {
                    CRect rcCard(CapturedCardAt(rows, i), kTrickCard);
                    EXPECT_TRUE(rcCard.left >= rcMiddle.left && rcCard.right <= rcMiddle.right &&
                                rcCard.top >= rcMiddle.top && rcCard.bottom <= rcMiddle.bottom)
                        << where << ": captured card " << i << " leaves the panel";
                    for (const auto& [name, rc] : boxes)
                        EXPECT_FALSE(rcCommon.IntersectRect(&rcCard, &rc)) << where << ": captured meets " << name;
                }
            }
            for (size_t i = 0; i < boxes.size(); i++) {
                const auto& [name, rc] = boxes[i];
                if (rc.IsRectEmpty())
                    continue;
                if (name.rfind("plate", 0) != 0) {
                    EXPECT_TRUE(rcClient.PtInRect(rc.TopLeft()) && rc.right <= rcClient.right &&
                                rc.bottom <= rcClient.bottom)
                        << where << ": " << name << " leaves the window";
                }
                for (size_t j = i + 1; j < boxes.size(); j++) {
                    bool bOwnPlate = name.rfind("seat ", 0) == 0 && boxes[j].first == "plate " + name.substr(5);
                    if (bOwnPlate)
                        continue;
                    EXPECT_FALSE(rcCommon.IntersectRect(&rc, &boxes[j].second))
                        << where << ": " << name << " meets " << boxes[j].first;
                }
            }
        }
    }
}

TEST_F(GameViewTest, AvatarPanelsTakeTheChosenSize)
{
    // The table part of a large screen's window; the large panels in a smaller window (1280x800)
    // give way to the small ones.
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT); });
    struct Case
    {
        SIZE view, asked;
        int nWidth;
    } cases[] = {{{1385, 962}, {104, 124}, 104}, {{1385, 962}, {154, 194}, 154}, {{1065, 762}, {154, 194}, 104}};
    for (const Case& c : cases) {
        m_view.SetWindowPos(nullptr, 0, 0, c.view.cx, c.view.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(m_view.PlaceAvatars(c.asked.cx, c.asked.cy));
        for (int nSeat = 0; nSeat < 4; nSeat++) {
            CWnd* pPanel = m_view.GetAvatarPanel(nSeat);
            ASSERT_NE(pPanel, nullptr) << nSeat;
            CRect rc, rcSeat = m_view.GetArea(100, nSeat);
            pPanel->GetWindowRect(&rc);
            m_view.ScreenToClient(&rc);
            EXPECT_EQ(rc, rcSeat) << c.view.cy << "/" << c.asked.cx << " seat " << nSeat;
            EXPECT_EQ(rc.Width(), c.nWidth) << c.view.cy << "/" << c.asked.cx << " seat " << nSeat;
        }
    }
}

TEST_F(GameViewTest, AnAvatarIsLabelledWithTheSeatsNickname)
{
    // Seat 2's player table entry has a nickname; seat 3's has none; seat 0 is not in the table. The
    // avatar is drawn as an avatar made for the expected label is, and not as one for the account.
    m_host.m_names[2] = {"电脑2", "p2"};
    m_host.m_names[3] = {"", "p3"};
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT); });
    ASSERT_TRUE(m_view.PlaceAvatars(104, 124));
    auto Picture = [](CAvatarPanel& panel) {
        dibtest::Canvas canvas(150, 190);
        panel.GetAvatar().DrawTo((int)(INT_PTR)canvas.hdc, 0, 0, 0, 0, 150, 190, 0, 0);
        return std::vector<DWORD>(canvas.pBits, canvas.pBits + 150 * 190);
    };
    struct Case
    {
        int nSeat;
        const char* pszLabel;
        const char* pszNot;
    } cases[] = {{2, "电脑2", "p2"}, {3, "p3", "电脑2"}, {0, "p0", "电脑2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSeat);
        auto* pPanel = static_cast<CAvatarPanel*>(m_view.GetAvatarPanel(c.nSeat));
        ASSERT_NE(pPanel, nullptr);
        CAvatarPanel expected, other;
        ASSERT_TRUE(expected.Create(c.pszLabel, 20027, &m_view, 900, 1, RGB(255, 255, 255)));
        ASSERT_TRUE(other.Create(c.pszNot, 20027, &m_view, 901, 1, RGB(255, 255, 255)));
        EXPECT_TRUE(Picture(*pPanel) == Picture(expected));
        EXPECT_FALSE(Picture(*pPanel) == Picture(other));
    }
}

TEST_F(GameViewTest, AvatarPanelsFollowTheWindowSize)
{
    // Resizing the window (restore, maximise, a smaller screen) moves the panels with their seats.
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT); });
    m_view.SetWindowPos(nullptr, 0, 0, 1264, 760, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(m_view.PlaceAvatars(104, 124));
    for (SIZE size : {SIZE{810, 700}, SIZE{1264, 760}}) {
        m_view.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        for (int nSeat = 0; nSeat < 4; nSeat++) {
            CRect rc;
            m_view.GetAvatarPanel(nSeat)->GetWindowRect(&rc);
            m_view.ScreenToClient(&rc);
            EXPECT_EQ(rc, CRect(m_view.GetArea(100, nSeat))) << size.cx << " seat " << nSeat;
        }
    }
}

TEST_F(GameViewTest, ACountingBottomsPointCardsShowAmongTheCapturedAtTheRoundEnd)
{
    // Two fives captured in the tricks; the bottom held a ten and a king.
    struct Case
    {
        int nStage, nMultiplier, nShown;
    } cases[] = {{STAGE_ROUND_END, 2, 4}, {STAGE_GAME_OVER, 4, 4}, {STAGE_ROUND_END, 0, 2}, {8, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.nStage << " multiplier " << c.nMultiplier);
        Import([&c](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, c.nStage);
            SetBlockWord(b, kBlockBottomMultiplier, c.nMultiplier);
            SetBlockWord(b, kBlockCapturedCount, 2);
            SetBlockWord(b, kBlockCaptured, 3);
            SetBlockWord(b, kBlockCaptured + 4, 16);
            SetBlockWord(b, kBlockBottomPointCount, 2);
            SetBlockWord(b, kBlockBottomPoints, 8);
            SetBlockWord(b, kBlockBottomPoints + 4, 11);
        });
        SceneCards cards = {};
        m_view.GetTableCards(&cards);
        std::vector<int32_t> shown(cards.pCaptured, cards.pCaptured + cards.nCaptured);
        std::vector<int32_t> expected = {3, 16, 8, 11};
        expected.resize(c.nShown);
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(GameViewTest, GameOverTextsFromTheRecord)
{
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_ROUND_END); });
    std::vector<int32_t> record(42, 0);
    auto set = [&record](int nWord, int32_t n) { record[nWord] = n; };
    set(22, 120), set(28, 2), set(29, 30), set(33, 1);
    set(26, 5), set(23, 6), set(24, 7), set(25, 8);
    set(30, 1), set(31, 0), set(32, 1), set(34, 2), set(35, 1), set(39, 1), set(7, 77);
    std::vector<BYTE> bytes(4 * record.size());
    memcpy(bytes.data(), record.data(), bytes.size());
    m_view.FormatGameOverTexts(bytes.data(), bytes.size());
    CGameTable& table = m_view.GetTable();
    auto text = [&table](int n) { return std::string((LPCSTR)table.SeatText(n)); };
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(1), "本局胜利");
    EXPECT_EQ(text(2), "得分120 倍数2 底分30 扣底");
    EXPECT_EQ(text(3), "级别5 6 7 8");
    EXPECT_EQ(text(4), "本局 77 升3级 p2");

    // A name of more than eleven characters keeps eight and gets "...", counted in characters.
    struct Name
    {
        const char* pszName;
        const char* pszShown;
    } names[] = {
        {"abcdefghijkl", "abcdefgh..."},
        {"abcdefghijk", "abcdefghijk"},
        {"一二三四五六abcdef", "一二三四五六ab..."},
        {"一二三四五六七八九", "一二三四五六七八九"},
    };
    // The seat's player as a board names him (the names follow the players where they change).
    for (const Name& n : names) {
        Import([&n](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, STAGE_ROUND_END);
            memset(b + kBlockPlayers + 88 * 2 + 6, 0, 20);
            memcpy(b + kBlockPlayers + 88 * 2 + 6, n.pszName, strlen(n.pszName));
        });
        m_view.FormatGameOverTexts(bytes.data(), bytes.size());
        EXPECT_EQ(text(4), std::string("本局 77 升3级 ") + n.pszShown);
    }
    // No stake for the winner: the texts without a score.
    set(7, 0);
    memcpy(bytes.data(), record.data(), bytes.size());
    m_view.FormatGameOverTexts(bytes.data(), bytes.size());
    EXPECT_EQ(text(4), "本局 不计 升3级 一二三四五六七八九");
    set(31, 1);
    memcpy(bytes.data(), record.data(), bytes.size());
    m_view.FormatGameOverTexts(bytes.data(), bytes.size());
    EXPECT_EQ(text(4), "升级 不计");
    // A short record leaves every text empty.
    m_view.FormatGameOverTexts(bytes.data(), 100);
    EXPECT_EQ(text(4), "");
}

namespace {

// Drives the modal suit chooser from a timer of the test's thread: the script runs once the dialog
// is up.
std::function<void(HWND)> g_suitScript;

BOOL CALLBACK FindSuitChooser(HWND hWnd, LPARAM lParam)
{
    if (GetDlgItem(hWnd, IDC_SUIT_SECONDS) != nullptr && IsWindowVisible(hWnd)) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK RunSuitScript(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    HWND hDlg = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindSuitChooser, reinterpret_cast<LPARAM>(&hDlg));
    if (hDlg == nullptr)
        return;
    KillTimer(nullptr, nTimer);
    g_suitScript(hDlg);
}


int RunSuitChooser(const std::function<void(HWND)>& script, bool bDialogTheme = true)
{
    if (bDialogTheme)
        quontest::UseDialogTestTheme("suitchooser");
    g_suitScript = script;
    UINT_PTR nTimer = SetTimer(nullptr, 0, 20, RunSuitScript);
    CSuitDlg dlg;
    INT_PTR nResult = dlg.DoModal();
    KillTimer(nullptr, nTimer);
    return nResult == IDOK ? dlg.GetSuit() : -1;
}

}  // namespace

TEST(SuitChooser, ASuitClickedThenOkIsTheChoice)
{
    int nSuit = RunSuitChooser([](HWND hDlg) {
        SendMessageA(GetDlgItem(hDlg, IDC_SUIT_HEART), BM_CLICK, 0, 0);
        char szName[32] = "";
        GetDlgItemTextA(hDlg, IDC_SUIT_NAME, szName, sizeof(szName));
        EXPECT_STREQ(szName, "红桃");
        // The skinned OK button clicked as a button is clicked.
        SendMessageA(GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(nSuit, 2);
    // OK without a suit chosen is no choice.
    EXPECT_EQ(RunSuitChooser([](HWND hDlg) { SendMessageA(hDlg, WM_COMMAND, IDOK, 0); }), -1);
}

DWORD g_dwSuitClock = 0;
DWORD SuitClock() { return g_dwSuitClock; }

TEST(SuitChooser, LeftAloneItCountsEightSecondsByTheClockAndCloses)
{
    // Each row: the time since the chooser came up when a tick arrives (however late), and what it
    // shows then; null: the chooser has closed.
    const struct { DWORD dwElapsed; const char* pszShown; } rows[] = {
        {0, "8"}, {999, "8"}, {1000, "7"}, {3600, "5"}, {7000, "1"}, {7999, "1"}, {8000, nullptr},
    };
    SetCountdownClock(SuitClock);
    g_dwSuitClock = 50000;
    std::vector<std::string> shown;
    int nSuit = RunSuitChooser([&shown, &rows](HWND hDlg) {
        SendMessageA(GetDlgItem(hDlg, IDC_SUIT_SPADE), BM_CLICK, 0, 0);  // chosen, but OK never comes
        DWORD dwStart = g_dwSuitClock;
        for (const auto& row : rows) {
            g_dwSuitClock = dwStart + row.dwElapsed;
            SendMessageA(hDlg, WM_TIMER, 1, 0);
            char sz[8] = "";
            if (IsWindow(hDlg) && IsWindowVisible(hDlg))
                GetDlgItemTextA(hDlg, IDC_SUIT_SECONDS, sz, sizeof(sz));
            else
                strcpy(sz, "closed");
            shown.push_back(sz);
        }
    });
    SetCountdownClock(nullptr);
    EXPECT_EQ(nSuit, -1);
    ASSERT_EQ(shown.size(), std::size(rows));
    for (size_t i = 0; i < shown.size(); i++)
        EXPECT_EQ(shown[i], rows[i].pszShown != nullptr ? rows[i].pszShown : "closed") << rows[i].dwElapsed;
}

TEST_F(GameViewTest, ServerFramesMustAgreeWithTheirLength)
{
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetHand(b, {7});
    });
    std::vector<BYTE> turn = ServerMessage(0x8002F011, {kOwn, 0, -1, 0, 20});
    struct Case
    {
        const char* pszName;
        size_t cbCut;      // bytes taken off the end
        int32_t nLength;   // the header's body length
    } cases[] = {
        {"body longer than it says", 0, 16},
        {"body shorter than it says", 4, 20},
        {"header only", 20, 20},
        {"less than a header", 26, 20},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> msg = turn;
        SetBlockWord(msg.data(), 4, c.nLength);
        msg.resize(msg.size() - c.cbCut);
        m_view.m_sent.clear();
        m_view.OnServerFrame(0x8002F011, msg.data(), msg.size());
        EXPECT_TRUE(m_view.m_sent.empty()) << c.pszName;  // dropped: the one card is not played
    }
    m_view.OnServerFrame(0x8002F011, turn.data(), turn.size());
    EXPECT_EQ(Sent(0x2F011).size(), 1u);
}

TEST_F(GameViewTest, ALostConnectionClosesTheMainWindowAndFreesTheLeave)
{
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT); });
    CGameView::OnNetNotify(&m_view, 0, CHANNEL_CLOSED);
    EXPECT_TRUE(m_host.m_bFreeLeave);
    EXPECT_TRUE(m_view.GetTable().m_bFreeLeave);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, m_parent.GetSafeHwnd(), WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

namespace {

// Samples the view's two-second displays from a timer while the command waits.
CGameView* g_pSampled = nullptr;
int g_nBottomShown = 0, g_nLastRoundShown = 0;

void CALLBACK SampleShowFlags(HWND, UINT, UINT_PTR, DWORD)
{
    g_nBottomShown += g_pSampled->IsShowingBottom() ? 1 : 0;
    g_nLastRoundShown += g_pSampled->IsShowingLastRound() ? 1 : 0;
}

}  // namespace

TEST_F(GameViewTest, BottomAndLastRoundShowForTwoSeconds)
{
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetBlockWord(b, kBlockActiveSeat, kOwn);
        SetBlockWord(b, kBlockTrickCounts, 1);
        SetBlockWord(b, kBlockTricks, 5);
        SetHand(b, {6, 7});
    });
    g_pSampled = &m_view;
    UINT_PTR nTimer = SetTimer(nullptr, 0, 100, SampleShowFlags);
    m_view.SendMessage(WM_COMMAND, ID_BTN_BOTTOM_CARD);
    EXPECT_GT(g_nBottomShown, 0);
    EXPECT_FALSE(m_view.IsShowingBottom());
    // Without a closed trick there is no last round to show.
    m_view.SendMessage(WM_COMMAND, ID_BTN_LAST_ROUND);
    EXPECT_EQ(g_nLastRoundShown, 0);
    // A closing play keeps the trick as the last round.
    Feed(ServerMessage(0x8002F011, {2, 3, 1, 0, 0, 5 + 54}));
    ASSERT_GT(m_view.GetTable().LastRoundCount(), 0);
    m_view.SendMessage(WM_COMMAND, ID_BTN_LAST_ROUND);
    EXPECT_GT(g_nLastRoundShown, 0);
    EXPECT_FALSE(m_view.IsShowingLastRound());
    KillTimer(nullptr, nTimer);
}

namespace {

int g_nTicksInPause = 0, g_nMarkedInPause = 0;

void CALLBACK SampleMarkInPause(HWND, UINT, UINT_PTR, DWORD)
{
    g_nTicksInPause++;
    g_nMarkedInPause += g_pSampled->GetTable().Hand()[0].nMark != 0 ? 1 : 0;
}

}  // namespace

TEST_F(GameViewTest, AClickDuringThePauseAfterATrickWaitsForItsEnd)
{
    // Seats 1-3 have played; seat 0 closes the trick and the table lets it lie 400 ms.
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetBlockWord(b, kBlockActiveSeat, 0);
        for (int nSeat = 1; nSeat < 4; nSeat++) {
            SetBlockWord(b, kBlockTrickCounts + 4 * nSeat, 1);
            SetBlockWord(b, kBlockTricks + 96 * nSeat, 5 + 54 * (nSeat - 1));
        }
        SetHand(b, {6, 7});
    });
    POINT pt;
    ASSERT_TRUE(m_view.GetHandCardPoint(0, &pt));
    // The player clicks a card just as the trick closes.
    m_view.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    m_view.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    g_pSampled = &m_view;
    g_nTicksInPause = g_nMarkedInPause = 0;
    UINT_PTR nTimer = SetTimer(nullptr, 0, 50, SampleMarkInPause);
    DWORD dwStart = GetTickCount();
    Feed(ServerMessage(0x8002F011, {0, 3, 1, 0, 400, 8}));
    DWORD dwPaused = GetTickCount() - dwStart;
    KillTimer(nullptr, nTimer);
    // The pause was taken on the view's terms: its timers ran, the click waited for the end.
    EXPECT_GE(dwPaused, 350u);
    EXPECT_GT(g_nTicksInPause, 2);
    EXPECT_EQ(g_nMarkedInPause, 0) << "the click reached the table during the pause";
    EXPECT_EQ(m_view.GetTable().Hand()[0].nMark, 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_NE(m_view.GetTable().Hand()[0].nMark, 0) << "the click is handled after the pause";
}

TEST(SuitChooser, ItCutsTheTablesShapedButtonStripsAndItsButtonsClick)
{
    // The dialog theme in a folder of its own, with the table's [respic] strips: five 48 x 24
    // frames, the last pixel the shape key.
    std::string folder = quontest::ScratchFolder("suitstrips") + "\\";
    std::string fixtures = quontest::SourceFolder() + "\\tests\\framework\\fixtures\\skin\\";
    for (const char* pszFile : {"dlg_back.bmp", "dlg_backna.bmp", "dlg_close.bmp", "dlgbutton.bmp"})
        ASSERT_TRUE(CopyFileA((fixtures + pszFile).c_str(), (folder + pszFile).c_str(), FALSE)) << pszFile;
    std::string thm = folder + "test.thm";
    for (const char* pszName : {"SPADE", "HEART", "CLUB", "DIAMOND"}) {
        std::string file = std::string(pszName) + ".bmp";
        quontest::WriteBmpFile(folder + file, 5 * 48, 24, [](int x, int y) {
            return x == 5 * 48 - 1 && y == 23 ? RGB(255, 0, 255) : RGB(200, 160, 60);
        });
        WritePrivateProfileStringA("respic", (std::string("IDB_BTN_") + pszName).c_str(), file.c_str(), thm.c_str());
    }
    WritePrivateProfileStringA("QVDLG", "backgrdbmp", "dlg_back.bmp", thm.c_str());
    WritePrivateProfileStringA("QVDLG", "backgrdbmpNA", "dlg_backna.bmp", thm.c_str());
    WritePrivateProfileStringA("QVDLG", "titleclose", "dlg_close.bmp", thm.c_str());
    strcpy(theThemeSettings.szThemeFile, thm.c_str());
    strcpy(theThemeSettings.szThemeFolder, folder.c_str());
    theThemeSettings.nThemeResMode = 0;
    int nSuit = RunSuitChooser(
        [](HWND hDlg) {
            for (int nId : {IDC_SUIT_SPADE, IDC_SUIT_HEART, IDC_SUIT_CLUB, IDC_SUIT_DIAMOND}) {
                auto* pButton = static_cast<CQVBitmapButton2*>(CWnd::FromHandlePermanent(GetDlgItem(hDlg, nId)));
                ASSERT_NE(pButton, nullptr) << nId;
                EXPECT_TRUE(pButton->IsShaped()) << nId;
                EXPECT_EQ(pButton->GetFrameSize().cx, 48) << nId;
                EXPECT_EQ(pButton->GetFrameSize().cy, 24) << nId;
                CRect rc;
                GetWindowRect(GetDlgItem(hDlg, nId), &rc);
                EXPECT_EQ(rc.Width(), 48) << nId;
            }
            SendMessageA(GetDlgItem(hDlg, IDC_SUIT_CLUB), BM_CLICK, 0, 0);
            char szName[32] = "";
            GetDlgItemTextA(hDlg, IDC_SUIT_NAME, szName, sizeof(szName));
            EXPECT_STREQ(szName, "草花");
            SendMessageA(GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
        },
        false);
    EXPECT_EQ(nSuit, 1);
}

TEST_F(GameViewTest, ThreeJokersShownAskForTheSuit)
{
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_SHOW);
        SetBlockWord(b, kBlockLevel, 12);
        SetHand(b, {53, 53 + 54, 53 + 108, 12});
    });
    ASSERT_TRUE(Enabled(ID_BTN_JOKER));
    struct Case
    {
        int nSuit;  // what the chooser answers
        size_t nSent;
    } cases[] = {
        {-1, 0},  // cancelled: nothing is shown
        {2, 1},   // hearts
    };
    for (const Case& c : cases) {
        m_view.m_sent.clear();
        m_view.m_nSuit = c.nSuit;
        ClickButton(ID_BTN_JOKER);
        std::vector<std::vector<BYTE>> sent = Sent(0x2F00B);
        ASSERT_EQ(sent.size(), c.nSent) << c.nSuit;
        if (c.nSent != 0) {
            EXPECT_EQ(MessageWord(sent[0], 5), 53);  // the big jokers shown
            EXPECT_EQ(MessageWord(sent[0], 6), c.nSuit);
        }
    }
}

TEST_F(GameViewTest, JokerShowsTheJokerThatCounts)
{
    // The button's colour is the small joker's; the shown joker is the one the show needs.
    struct Case
    {
        const char* pszName;
        int nSeriesStart, nLastCard;
        std::vector<int32_t> hand;
        int nShown;
    } cases[] = {
        {"a series start is decided by the big joker", 1, -1, {52, 53, 12}, 53},
        {"three big jokers beat three small ones", 0, 52, {52, 52 + 54, 53, 53 + 54, 53 + 108, 12}, 53},
        {"three small jokers over a level show", 0, 38, {52, 52 + 54, 52 + 108, 53, 12}, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        Import([&c](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, STAGE_SHOW);
            SetBlockWord(b, kBlockLevel, 12);
            SetBlockWord(b, kBlockSeriesStart, c.nSeriesStart);
            SetBlockWord(b, kBlockLastShowSeat, c.nSeriesStart ? -1 : 2);
            SetBlockWord(b, kBlockLastShowCount, c.nSeriesStart ? 0 : 3);
            SetBlockWord(b, kBlockLastShowCard, c.nLastCard);
            SetHand(b, c.hand);
        });
        ASSERT_TRUE(Enabled(ID_BTN_JOKER));
        m_view.m_sent.clear();
        m_view.m_nSuit = 1;
        ClickButton(ID_BTN_JOKER);
        std::vector<std::vector<BYTE>> sent = Sent(0x2F00B);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(MessageWord(sent[0], 5), c.nShown);
    }
}

TEST_F(GameViewTest, TheLanternNeverHangsOverTheTopSeat)
{
    // The program's own room pictures (lanterns, window, logo) at the sizes the table part has on
    // 1024x768 up to 1920x1080 screens, before the first deal and during a game: the first lantern
    // hangs clear of the top seat's panel, name plate and badges, or is left out; the second hangs
    // right of the room's window.
    ASSERT_NO_FATAL_FAILURE(CopyLanternRoom(m_host.m_strFolder));
    struct Size
    {
        int cx, cy;
    } sizes[] = {{780, 540}, {1010, 610}, {1270, 700}, {1270, 740}, {1450, 800}, {1910, 960}};
    for (const Size& size : sizes) {
        for (int nStage : {STAGE_RESET, STAGE_TAKE_OUT}) {
            SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy) + ", stage " + std::to_string(nStage));
            m_view.DestroyWindow();
            m_host.m_binding.Unload();
            m_parent.MoveWindow(0, 0, size.cx, size.cy);
            ASSERT_TRUE(m_view.Create(&m_parent, CRect(0, 0, size.cx, size.cy), 100, &m_host));
            Import([nStage](BYTE* b) {
                SetBlockWord(b, kBlockSchedule, nStage);
                SetBlockWord(b, kBlockBanker, 3);
            });
            RECT rcFirst, rcSecond, rcCommon;
            ASSERT_GE(m_view.GetCanvas().GetLanternRects(&rcFirst, &rcSecond), 1);
            EXPECT_FALSE(IsRectEmpty(&rcSecond));
            for (int nSeat = 0; nSeat < 4; nSeat++) {
                ScenePlace place = {};
                ASSERT_TRUE(m_view.GetSeatPlace(nSeat, &place));
                for (const RECT& rc : {place.rcSeat, NamePlateWithBadges(place)}) {
                    for (const RECT& rcLantern : {rcFirst, rcSecond})
                        EXPECT_FALSE(IntersectRect(&rcCommon, &rc, &rcLantern))
                            << "seat " << nSeat << " (" << rc.left << "," << rc.top << "," << rc.right << ","
                            << rc.bottom << ") under the lantern at " << rcLantern.left << "," << rcLantern.top << ","
                            << rcLantern.right << "," << rcLantern.bottom;
                }
            }
        }
    }
}

// The lanterns started at one size of the view, then the view made smaller or larger (as a restored or
// maximised frame): each lantern hangs in its gap of the new layout - the first between the logo and
// the room's window, clear of the top seat, the second between the window and the right-hand panel -
// or is left out, exactly where lanterns started at the new size hang; drawn, they put no pixel
// anywhere else (over the right-hand panel least of all).
TEST_F(GameViewTest, TheLanternsHangInTheGapsOfTheLayoutAfterAResize)
{
    ASSERT_NO_FATAL_FAILURE(CopyLanternRoom(m_host.m_strFolder));
    HBITMAP hWindow = (HBITMAP)LoadImageA(nullptr, (m_host.m_strFolder + "\\theme\\Window.bmp").c_str(), IMAGE_BITMAP, 0,
                                          0, LR_LOADFROMFILE);
    BITMAP bmWindow = {};
    ASSERT_NE(GetObjectA(hWindow, sizeof(bmWindow), &bmWindow), 0);
    DeleteObject(hWindow);
    const int cxWindow = bmWindow.bmWidth / 2;  // its right half is its mask

    struct Resize
    {
        SIZE from, to;
    } cases[] = {
        {{1270, 740}, {1010, 610}},
        {{1010, 610}, {780, 540}},  // the second lantern of the wide view hung over the panel of the narrow one
        {{1910, 960}, {1270, 740}},
        {{1270, 740}, {700, 500}},  // no gap at the right holds a lantern
        {{700, 500}, {1270, 740}},  // the lanterns come back, of the large pictures
    };
    auto lanterns = [&] {
        std::array<RECT, 2> rc;
        m_view.GetCanvas().GetLanternRects(&rc[0], &rc[1]);
        return rc;
    };
    // The columns of the lanterns' gaps: from the logo to the room's window, from the window to the
    // right-hand panel.
    auto gaps = [&](SIZE size) {
        const int xWindow = size.cx / 2 - cxWindow / 2;
        return std::array<std::pair<int, int>, 2>{{{(int)m_view.GetCanvas().LogoRect().right, xWindow},
                                                  {xWindow + cxWindow, size.cx - 222}}};
    };
    // Each lantern that hangs lies in its gap of the view's layout at that size.
    auto expectInGaps = [&](SIZE size, const std::array<RECT, 2>& rc) {
        const auto gap = gaps(size);
        RECT rcCommon;
        if (!IsRectEmpty(&rc[0])) {
            EXPECT_GE(rc[0].left, gap[0].first) << "over the logo";
            EXPECT_LE(rc[0].right, gap[0].second) << "over the room's window";
            for (int nSeat = 0; nSeat < 4; nSeat++) {
                ScenePlace place = {};
                if (!m_view.GetSeatPlace(nSeat, &place) || place.nSide != 2)
                    continue;
                for (const RECT& rcSeat : {place.rcSeat, NamePlateWithBadges(place)})
                    EXPECT_FALSE(IntersectRect(&rcCommon, &rcSeat, &rc[0])) << "over the top seat";
            }
        }
        if (!IsRectEmpty(&rc[1])) {
            EXPECT_GE(rc[1].left, gap[1].first) << "over the room's window";
            EXPECT_LE(rc[1].right, gap[1].second) << "over the right-hand panel";
        }
    };
    auto paint = [&](SIZE size) {
        m_view.GetCanvas().Redraw(CANVAS_BACKGROUND);
        auto pDib = std::make_unique<dibtest::Canvas>(size.cx, size.cy);
        m_view.PaintTable(CDC::FromHandle(pDib->hdc));
        ::GdiFlush();
        return pDib;
    };
    for (const Resize& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.cx) + "x" + std::to_string(c.from.cy) + " to " + std::to_string(c.to.cx) + "x" +
                     std::to_string(c.to.cy));
        m_view.DestroyWindow();
        m_host.m_binding.Unload();
        m_parent.MoveWindow(0, 0, c.from.cx, c.from.cy);
        ASSERT_TRUE(m_view.Create(&m_parent, CRect(0, 0, c.from.cx, c.from.cy), 100, &m_host));
        Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
        expectInGaps(c.from, lanterns());

        m_parent.MoveWindow(0, 0, c.to.cx, c.to.cy);
        m_view.SetWindowPos(nullptr, 0, 0, c.to.cx, c.to.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        const std::array<RECT, 2> rcHung = lanterns();
        expectInGaps(c.to, rcHung);
        // Drawn: what the lanterns change of the view lies within the places they hang at, in the
        // gaps.
        auto pWith = paint(c.to);
        m_view.GetCanvas().RemoveCartoon(-1);
        auto pWithout = paint(c.to);
        const auto gap = gaps(c.to);
        int nStray = 0, nDrawn = 0;
        for (int y = 0; y < c.to.cy; y++) {
            for (int x = 0; x < c.to.cx; x++) {
                if (pWith->pBits[(size_t)y * c.to.cx + x] == pWithout->pBits[(size_t)y * c.to.cx + x])
                    continue;
                POINT pt = {x, y};
                bool bInGap = (x >= gap[0].first && x < gap[0].second) || (x >= gap[1].first && x < gap[1].second);
                if (bInGap && (PtInRect(&rcHung[0], pt) || PtInRect(&rcHung[1], pt)))
                    nDrawn++;
                else if (nStray++ < 3)
                    ADD_FAILURE() << "a lantern drawn at (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(nStray, 0);
        EXPECT_EQ(nDrawn > 0, !IsRectEmpty(&rcHung[0]) || !IsRectEmpty(&rcHung[1]));
        // Lanterns started at the new size hang where the resized ones do.
        int nId = m_view.GetCanvas().StartLanterns();
        ASSERT_NE(nId, -1);
        const std::array<RECT, 2> rcStarted = lanterns();
        for (int k = 0; k < 2; k++)
            EXPECT_TRUE(EqualRect(&rcHung[k], &rcStarted[k]))
                << "lantern " << k + 1 << " hangs at " << rcHung[k].left << "," << rcHung[k].top << " for "
                << rcStarted[k].left << "," << rcStarted[k].top;
        m_view.GetCanvas().RemoveCartoon(nId);
    }
}

// A rounded 保存游戏 (its faces and the shape frame magenta around the outline) moved from the result
// position (below the result panel of a narrow table) to the play position and back: the table repaints the whole rectangle the button left,
// and the table paints every pixel outside the button's outline (the system leaves the outline to the
// button), so none keeps what was there before (a DIB filled with the key colour).
TEST_F(GameViewTest, AMovedShapedButtonLeavesNothingBehindAndTheTableFillsItsCorners)
{
    const COLORREF crKey = RGB(255, 0, 255);
    auto inside = [](int x, int y) { return !((x < 4 || x >= 44) && (y < 4 || y >= 20)); };
    ASSERT_TRUE(quontest::WriteBmpFile(m_host.m_strFolder + "\\respic\\SAVEGAME.bmp", 5 * 48, 24, [&](int x, int y) {
        if (x >= 4 * 48)
            return inside(x - 4 * 48, y) ? RGB(0, 0, 0) : crKey;
        return inside(x % 48, y) ? RGB(200, 160, 60) : crKey;
    }));
    CQVBitmapButton2* pSave = m_view.GetButton(ID_BTN_SAVEGAME);
    ASSERT_NE(pSave, nullptr);
    ASSERT_TRUE(pSave->SetSkin(ID_BTN_SAVEGAME, "respic", "IDB_BTN_SAVEGAME", &m_view, 0, 0, FALSE, TRUE));
    CRect rcView;
    m_view.GetClientRect(&rcView);
    auto placeOf = [&] {
        CRect rc;
        pSave->GetWindowRect(&rc);
        m_view.ScreenToClient(&rc);
        return rc;
    };
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_GAME_OVER); });
    m_view.ShowButton(ID_BTN_SAVEGAME, true);
    CRect rcResult = placeOf();
    for (int nStage : {STAGE_TAKE_OUT, STAGE_GAME_OVER}) {
        CRect rcOld = placeOf();
        m_view.UpdateWindow();
        m_view.ValidateRect(nullptr);
        Import([nStage](BYTE* b) { SetBlockWord(b, kBlockSchedule, nStage); });
        CRect rcNew = placeOf();
        ASSERT_NE(rcNew, rcOld) << "stage " << nStage << ": the button stays at " << rcOld.left << "," << rcOld.top;
        ASSERT_TRUE(pSave->IsWindowVisible());
        // Every pixel of the old rectangle outside the button's new place is to be repainted.
        HRGN hUpdate = ::CreateRectRgn(0, 0, 0, 0);
        ::GetUpdateRgn(m_view.GetSafeHwnd(), hUpdate, FALSE);
        for (POINT pt : {POINT{rcOld.left, rcOld.top}, POINT{rcOld.right - 1, rcOld.top}, POINT{rcOld.left, rcOld.bottom - 1},
                         POINT{rcOld.right - 1, rcOld.bottom - 1}, POINT{rcOld.CenterPoint()}}) {
            if (!rcNew.PtInRect(pt))
                EXPECT_TRUE(::PtInRegion(hUpdate, pt.x, pt.y)) << "stage " << nStage << " (" << pt.x << ", " << pt.y << ")";
        }
        ::DeleteObject(hUpdate);

        dibtest::Canvas dib(rcView.Width(), rcView.Height(), crKey);
        CDC* pDC = CDC::FromHandle(dib.hdc);
        m_view.PaintTable(pDC);
        ::SelectClipRgn(dib.hdc, nullptr);
        ::GdiFlush();
        HRGN hShape = ::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(::GetWindowRgn(pSave->GetSafeHwnd(), hShape), ERROR);
        ::OffsetRgn(hShape, rcNew.left, rcNew.top);
        int nKept = 0;
        for (const CRect& rc : {rcOld, rcNew}) {
            for (int y = rc.top; y < rc.bottom; y++) {
                for (int x = rc.left; x < rc.right; x++) {
                    if (!::PtInRegion(hShape, x, y) && (dib.pBits[(size_t)y * dib.nWidth + x] & 0xFFFFFF) == 0xFF00FF &&
                        nKept++ < 3)
                        ADD_FAILURE() << "stage " << nStage << ": (" << x << ", " << y << ") not painted by the table";
                }
            }
        }
        ::DeleteObject(hShape);
        EXPECT_EQ(nKept, 0) << "stage " << nStage;
    }
    EXPECT_EQ(placeOf(), rcResult);
}

// A hidden button is left where it is by the layouts that pass while it is hidden (each move of a
// child window costs the server its requests); shown by the view or by the rules library's show
// message, it stands where the layout of the moment puts it.
TEST_F(GameViewTest, AHiddenButtonMovesOnlyWhenItIsShown)
{
    CQVBitmapButton2* pButton = m_view.GetButton(ID_BTN_LAST_ROUND);
    ASSERT_NE(pButton, nullptr);
    auto placeOf = [&] {
        CRect rc;
        pButton->GetWindowRect(&rc);
        m_view.ScreenToClient(&rc);
        return rc;
    };
    auto resize = [&](int cx, int cy) { m_view.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE); };
    for (bool bByMessage : {false, true}) {
        SCOPED_TRACE(bByMessage ? "shown by the show message" : "shown by the view");
        resize(1065, 762);
        m_view.ShowButton(ID_BTN_LAST_ROUND, false);
        const CRect rcHidden = placeOf();
        resize(1385, 962);
        resize(1200, 900);
        EXPECT_EQ(placeOf(), rcHidden);
        if (bByMessage)
            m_view.SendMessage(WM_VIEW_SHOW_WINDOW, (WPARAM)pButton->GetSafeHwnd(), 1);
        else
            m_view.ShowButton(ID_BTN_LAST_ROUND, true);
        ASSERT_TRUE(pButton->IsWindowVisible());
        const CRect rcShown = placeOf();
        EXPECT_NE(rcShown, rcHidden);
        // Laid out again at that size, the shown button stays where it showed.
        resize(1200, 899);
        resize(1200, 900);
        EXPECT_EQ(placeOf(), rcShown);
    }
}

// Board callbacks in a row (seats getting ready, an import with its schedule) each ask for the table
// to be repainted: they mark its background stale, and the next paint renders it once (the paint
// after renders nothing), with the picture a render at each callback left.
TEST_F(GameViewTest, CallbacksInARowRenderTheBackgroundOnceAtTheNextPaint)
{
    CGameCanvas& canvas = m_view.GetCanvas();
    CRect rc;
    m_view.GetClientRect(&rc);
    auto paint = [&] {
        auto pDib = std::make_unique<dibtest::Canvas>(rc.Width(), rc.Height(), RGB(255, 0, 255));
        m_view.PaintTable(CDC::FromHandle(pDib->hdc));
        ::GdiFlush();
        return pDib;
    };
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    // The animations hold still, so that every picture shows them alike.
    canvas.PauseCartoon(-1);
    paint();
    const int nRenders = canvas.GetBackgroundRenders();
    for (int nSeat : {0, 2, 3})
        Feed(ServerMessage(0x8002F004, {nSeat, 1, -1, 0, 0, 0, 0, 1}));
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    canvas.PauseCartoon(-1);
    EXPECT_EQ(canvas.GetBackgroundRenders(), nRenders);
    EXPECT_EQ(canvas.GetStale(), CANVAS_BACKGROUND);

    auto pDeferred = paint();
    EXPECT_EQ(canvas.GetBackgroundRenders(), nRenders + 1);
    paint();
    EXPECT_EQ(canvas.GetBackgroundRenders(), nRenders + 1);

    canvas.Redraw(CANVAS_BACKGROUND);  // as a render at the last callback
    auto pEager = paint();
    int nWrong = 0;
    for (int y = 0; y < rc.Height(); y++)
        for (int x = 0; x < rc.Width(); x++)
            if (pDeferred->pBits[(size_t)y * rc.Width() + x] != pEager->pBits[(size_t)y * rc.Width() + x] &&
                nWrong++ < 3)
                ADD_FAILURE() << "(" << x << ", " << y << ")";
    EXPECT_EQ(nWrong, 0);
}

// The changes of one step of the game ask for the table's paint once: an import's callbacks, repaints
// and the buttons shown and hidden before the view paints ask only for areas not yet asked for (each
// call is a request to the server); once the view has painted, the next change asks again, and the
// paint leaves nothing waiting.
TEST_F(GameViewTest, ChangesBeforeAPaintAskForEachAreaOnce)
{
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    m_view.UpdateWindow();
    const HWND hView = m_view.GetSafeHwnd();
    quontest::CInvalidationCounter counter;
    ASSERT_TRUE(counter.IsHooked());
    auto toggle = [&](int nId) {
        m_view.ShowButton(nId, !m_view.IsButtonShown(nId));
        m_view.ShowButton(nId, !m_view.IsButtonShown(nId));
    };
    struct Case
    {
        const char* pszName;
        std::function<void()> change;
        int nAsks;
    };
    const Case cases[] = {
        {"a state imported", [&] { Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); }); }, 1},
        {"repaints around a button", [&] {
             m_view.Repaint();
             toggle(ID_BTN_LAST_ROUND);
             m_view.LightRepaint();
             m_view.Repaint();
         },
         1},
        {"a button hidden and shown, then a repaint", [&] {
             toggle(ID_BTN_TRUSTPLAY);
             m_view.Repaint();
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        counter.Reset();
        c.change();
        if (c.nAsks >= 0) {
            EXPECT_EQ(counter.Count(hView), c.nAsks);
        } else {
            // The same change again before the paint asks for nothing more.
            const int nFirst = counter.Count(hView);
            EXPECT_GE(nFirst, 1);
            c.change();
            EXPECT_EQ(counter.Count(hView), nFirst);
        }
        m_view.UpdateWindow();
        EXPECT_FALSE(::GetUpdateRect(hView, nullptr, FALSE));
    }
}

// The frame makes the view before it sizes it: the canvas renders nothing for a view without a size,
// and renders the table once it has one, for the first paint.
TEST_F(GameViewTest, AViewMadeWithoutASizeRendersFirstWhenSized)
{
    CGameCanvas& canvas = m_view.GetCanvas();
    m_view.DestroyWindow();
    m_host.m_binding.Unload();
    const int nRenders = canvas.GetBackgroundRenders();  // the count goes on across the canvas's lives
    ASSERT_TRUE(m_view.Create(&m_parent, CRect(0, 0, 0, 0), 100, &m_host));
    EXPECT_EQ(canvas.GetBackgroundRenders(), nRenders);
    EXPECT_EQ(canvas.GetViewWidth(TRUE), 0);

    m_view.SetWindowPos(nullptr, 0, 0, 1000, 720, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(canvas.GetViewWidth(TRUE), 1000);
    EXPECT_EQ(canvas.GetViewHeight(TRUE), 720);
    dibtest::Canvas dib(1000, 720, RGB(255, 0, 255));
    m_view.PaintTable(CDC::FromHandle(dib.hdc));
    ::GdiFlush();
    EXPECT_EQ(canvas.GetBackgroundRenders(), nRenders + 1);
    // The table is painted: the room's pixels, not the key colour the picture started with.
    int nKept = 0;
    for (int y = 0; y < 720; y += 8)
        for (int x = 0; x < 1000; x += 8)
            nKept += (dib.pBits[(size_t)y * dib.nWidth + x] & 0xFFFFFF) == 0xFF00FF;
    EXPECT_EQ(nKept, 0);
}
