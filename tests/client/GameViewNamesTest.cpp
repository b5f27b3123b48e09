// What the table says of its seats and of the game: every text names a seat as its plate does, the
// avatar's state mark follows the seat's flags, and the information panel names one game.
#include "GameViewFixture.h"  // WinSock first

#include "../base/DibTestUtil.h"
#include "AvatarPanel.h"
#include "TableMember.h"

namespace {

const int kOwn = 1;

std::vector<DWORD> AvatarPicture(CAvatarPanel& panel)
{
    dibtest::Canvas canvas(150, 190);
    panel.GetAvatar().DrawTo((int)(INT_PTR)canvas.hdc, 0, 0, 0, 0, 150, 190, 0, 0);
    return std::vector<DWORD>(canvas.pBits, canvas.pBits + 150 * 190);
}

}  // namespace

TEST_F(GameViewTest, EveryTextNamesASeatByTheNameItsPlateLeadsWith)
{
    // The player table knows seats 0, 2 and 3 by nickname; the board's records are "p0".."p3".
    m_host.m_names[0] = {"电脑0", "p0"};
    m_host.m_names[2] = {"电脑2", "p2"};
    m_host.m_names[3] = {"电脑3", "p3"};
    struct Case
    {
        int nStage, nPayPlayer, nPayBack, nBanker;
        const char* pszPopup;
    } cases[] = {
        {STAGE_PAY, 0, 2, 3, "等待 电脑0 向 电脑2 进贡"},
        {STAGE_PAY_BACK, 0, 2, 3, "等待 电脑2 向 电脑0 返贡"},
        {STAGE_BOTTOM, 0, 2, 3, "等待庄家 电脑3 扣底"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszPopup);
        Import([&c](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, c.nStage);
            SetBlockWord(b, kBlockPayPlayer, c.nPayPlayer);
            SetBlockWord(b, kBlockPayBackPlayer, c.nPayBack);
            SetBlockWord(b, kBlockPayCount, 3);
            SetBlockWord(b, kBlockBanker, c.nBanker);
        });
        EXPECT_EQ(std::string((LPCSTR)m_view.GetTable().PopupText()), c.pszPopup);
        LPCSTR pszPlate = nullptr;
        m_view.GetSeatNames(c.nBanker, &pszPlate, nullptr);
        EXPECT_STREQ(pszPlate, "电脑3");
    }

    // The set-joker prompt for another seat, and the result's next banker.
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_BOTTOM);
        SetBlockWord(b, kBlockBanker, 3);
    });
    Feed(ServerMessage(0x8002F010, {3, 2, 20, 2, 0, 0}));  // seat 3 sets jokers
    EXPECT_EQ(std::string((LPCSTR)m_view.GetTable().PopupText()), "等待 电脑3 扣王");

    std::vector<int32_t> record(42, 0);
    record[30] = 1, record[32] = 1, record[34] = 2, record[35] = 1, record[39] = 1, record[7] = 77;
    std::vector<BYTE> bytes(4 * record.size());
    memcpy(bytes.data(), record.data(), bytes.size());
    m_view.FormatGameOverTexts(bytes.data(), bytes.size());
    EXPECT_EQ(std::string((LPCSTR)m_view.GetTable().SeatText(4)), "本局 77 升3级 电脑2");
    // A seat the player table does not hold goes by its record's name (the next board names the
    // players as they are then).
    m_host.m_names.erase(2);
    Import([](BYTE*) {});
    m_view.FormatGameOverTexts(bytes.data(), bytes.size());
    EXPECT_EQ(std::string((LPCSTR)m_view.GetTable().SeatText(4)), "本局 77 升3级 p2");
}

TEST_F(GameViewTest, APlayerTheServerNamesLaterIsNamedByHisNicknameEverywhere)
{
    // The player table knows only the own seat; the server then names the player at seat 3.
    m_host.m_names[kOwn] = {"玩家1", "p1"};
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_BOTTOM);
        SetBlockWord(b, kBlockBanker, 3);
    });
    ASSERT_TRUE(m_view.PlaceAvatars(104, 124));
    EXPECT_EQ(std::string((LPCSTR)m_view.PlateName(3)), "p3");

    auto member = [](DWORD dwSeat, const char* pszAccount, const char* pszNickname) {
        ChannelPlayerRecord record = {};
        record.dwSeat = dwSeat;
        lstrcpynA(record.szAccountName, pszAccount, sizeof(record.szAccountName));
        lstrcpynA(record.szNickname, pszNickname, sizeof(record.szNickname));
        return BuildTableMember(record);
    };
    // Hostile ones change nothing: a seat outside the table, a short body, a text without its end,
    // no account name.
    std::vector<std::vector<BYTE>> bad = {member(7, "p3", "x"), member(3, "p3", "x"), member(3, "p3", "x"),
                                          member(3, "", "x")};
    bad[1].resize(bad[1].size() - 4);
    bad[1][4] = 44;
    memset(bad[2].data() + 12, 'a', 20);
    for (const auto& msg : bad)
        Feed(msg);
    EXPECT_EQ(m_host.m_nMembers, 0);
    EXPECT_EQ(std::string((LPCSTR)m_view.PlateName(3)), "p3");

    Feed(member(3, "p3", "电脑3"));
    EXPECT_EQ(m_host.m_nMembers, 1);
    LPCSTR pszFirst = nullptr, pszSecond = nullptr;
    m_view.GetSeatNames(3, &pszFirst, &pszSecond);
    EXPECT_STREQ(pszFirst, "电脑3");
    EXPECT_STREQ(pszSecond, "p3");
    // The avatar's label, as a panel labelled so shows it, and the prompts from now on.
    CAvatarPanel named, unnamed;
    for (CAvatarPanel* p : {&named, &unnamed}) {
        ASSERT_TRUE(p->Create("p3", 20027, &m_view, p == &named ? 900 : 901, 1, RGB(255, 255, 255)));
        p->SendAvatarStrings(p == &named ? "电脑3" : "p3", "", "");
        p->MoveAvatar(0, 0, 0, 104, 124);
        p->UpdateStatusMark(0);
    }
    auto* pSeat3 = static_cast<CAvatarPanel*>(m_view.GetAvatarPanel(3));
    ASSERT_NE(pSeat3, nullptr);
    ASSERT_FALSE(AvatarPicture(named) == AvatarPicture(unnamed));
    EXPECT_TRUE(AvatarPicture(*pSeat3) == AvatarPicture(named));
    Feed(ServerMessage(0x8002F010, {3, 2, 20, 2, 0, 0}));
    EXPECT_EQ(std::string((LPCSTR)m_view.GetTable().PopupText()), "等待 电脑3 扣王");
}

TEST_F(GameViewTest, NamesAreReadWhileTheCartoonThreadDrawsWithoutBeingWritten)
{
    // The player table is looked into on the user-interface thread, where the players change, and
    // only then: reading the names (the prompts on this thread, the plates and the information
    // panel on the cartoon thread) never writes them.
    m_host.m_names[0] = {"电脑0", "p0"};
    m_host.m_names[2] = {"电脑2", "p2"};
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetBlockWord(b, kBlockBanker, 2);
    });
    ASSERT_FALSE(m_host.m_nameReaders.empty());
    for (DWORD dwThread : m_host.m_nameReaders)
        EXPECT_EQ(dwThread, GetCurrentThreadId());
    m_host.m_nameReaders.clear();
    LPCSTR apszNames[4] = {};
    for (int nSeat = 0; nSeat < 4; nSeat++)
        m_view.GetSeatNames(nSeat, &apszNames[nSeat], nullptr);
    ASSERT_TRUE(m_view.GetCanvas().IsCartoonRunning());
    DWORD dwStart = GetTickCount();
    int nReads = 0;
    while (GetTickCount() - dwStart < 300 || nReads < 1000) {
        m_view.Repaint();
        for (int nSeat = 0; nSeat < 4; nSeat++, nReads++) {
            EXPECT_EQ(std::string((LPCSTR)m_view.GetTable().SeatName(nSeat)), nSeat == 0 ? "电脑0" : nSeat == 2 ? "电脑2" : "p" + std::to_string(nSeat));
            LPCSTR pszName = nullptr;
            m_view.GetSeatNames(nSeat, &pszName, nullptr);
            ASSERT_EQ(pszName, apszNames[nSeat]) << "seat " << nSeat << " rewritten on read";
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(1);
    }
    EXPECT_TRUE(m_host.m_nameReaders.empty()) << m_host.m_nameReaders.size() << " looks into the player table on reading";
}

TEST_F(GameViewTest, TheOwnAvatarsTrusteeMarkGoesWithTheTrusteeship)
{
    // The marks are pictures of the game's resource library.
    HMODULE hRes = LoadLibraryA((quontest::ProgramFolder() + "\\Quon_Res.dll").c_str());
    ASSERT_NE(hRes, nullptr);
    HINSTANCE hOld = AfxGetResourceHandle();
    AfxSetResourceHandle(hRes);
    struct Restore
    {
        HINSTANCE h;
        ~Restore() { AfxSetResourceHandle(h); }
    } restore{hOld};
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT); });
    ASSERT_TRUE(m_view.PlaceAvatars(104, 124));
    auto* pOwn = static_cast<CAvatarPanel*>(m_view.GetAvatarPanel(kOwn));
    ASSERT_NE(pOwn, nullptr);
    // Panels as the own one looks without a mark and with the trusteeship's.
    CAvatarPanel plain, marked;
    LPCSTR pszLabel = nullptr;
    m_view.GetSeatNames(kOwn, &pszLabel, nullptr);
    for (CAvatarPanel* p : {&plain, &marked}) {
        ASSERT_TRUE(p->Create(pszLabel, 20027, &m_view, p == &plain ? 900 : 901, 1, RGB(255, 255, 255)));
        p->MoveAvatar(0, 0, 0, 104, 124);
    }
    plain.UpdateStatusMark(0);
    marked.UpdateStatusMark(0x20);
    ASSERT_FALSE(AvatarPicture(plain) == AvatarPicture(marked));
    ASSERT_TRUE(AvatarPicture(*pOwn) == AvatarPicture(plain));

    struct Step
    {
        int nOn;
        bool bMarked;
    } steps[] = {{1, true}, {0, false}, {1, true}, {0, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.nOn);
        // The board reports the seat's new flags (as it does on the room's trusteeship notice).
        BoardNotice notice;
        notice.dwCode = BCB_PLAYER_STATE;
        notice.nValue = kOwn;
        notice.dwFlagWord = s.nOn ? kBoardPlayerTrustee : 0;
        m_view.OnBoardCallback(notice);
        EXPECT_EQ((BoardStatePlayer(kOwn)->dwFlags & kBoardPlayerTrustee) != 0, s.bMarked);
        EXPECT_TRUE(AvatarPicture(*pOwn) == AvatarPicture(s.bMarked ? marked : plain));
    }
}

TEST_F(GameViewTest, AtTheResultThePanelNamesTheGameThatEnded)
{
    // The third game, played at 3 with clubs trump (suit 2) and seat 3 the banker; the sides at 3 and 5.
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_ROUND_END);
        SetBlockWord(b, 16, 2);
        SetBlockWord(b, kBlockLevel, 3);
        SetBlockWord(b, kBlockTrump, 2);
        SetBlockWord(b, kBlockBanker, 3);
        SetBlockWord(b, 1452, 5);
        SetBlockWord(b, 1456, 3);
        SetBlockWord(b, 1460, 5);
        SetBlockWord(b, 1464, 3);
    });
    // Any notice of the game under way (the round's end shown) lets the view see it.
    Feed(ServerMessage(0x8002F011, {kOwn, 0, -1, 0, 20}));
    auto Shown = [this] {
        PanelGame g = m_view.GetCanvas().InfoPanelGame(GetBoardState());
        return std::vector<int>{g.nGame, g.anSideLevel[0], g.anSideLevel[1], g.nTrump, g.nLevel, g.nBanker};
    };
    const std::vector<int> played = {3, 5, 3, 2, 3, 3};
    EXPECT_EQ(Shown(), played);

    // The result: the block counts the game and holds the next game's levels.
    std::vector<int32_t> body(39, 0);
    body[0] = 3;                                       // games played
    body[15] = 5, body[16] = 4, body[17] = 5, body[18] = 4;  // the levels after the game
    body[32] = 4;                                      // the next level
    body[36] = 3;
    body[37] = 30;
    Feed(ServerMessage(0x8002F005, body));
    ASSERT_EQ(BlockWord(GetBoardState(), kBlockSchedule), STAGE_GAME_OVER);
    ASSERT_EQ(BlockWord(GetBoardState(), kBlockLevel), 4);
    EXPECT_EQ(Shown(), played);
    // A board imported at the result (a late entry) has only its block to show.
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_GAME_OVER);
        SetBlockWord(b, 16, 3);
        SetBlockWord(b, kBlockLevel, 4);
        SetBlockWord(b, kBlockTrump, 2);
        SetBlockWord(b, kBlockBanker, 3);
    });
    EXPECT_EQ(Shown(), (std::vector<int>{4, 0, 0, 2, 4, 3}));
}
