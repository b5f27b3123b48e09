// The table's game logic against the real Quon_Board.dll in client mode: hand-made server messages
// go in, and what the window would show, play and send comes out through a recording window.
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameTable.h"
#include "PumpWait.h"
#include "QuonGTest.h"
#include "ServerMessages.h"

namespace {

// Records what the table asks of its window.
class CFakeUi : public CTableUi
{
public:
    void ShowButton(int nId, bool bShow) override
    {
        if (bShow)
            m_shown.insert(nId);
        else
            m_shown.erase(nId);
    }
    void EnableButton(int nId, bool bEnable) override
    {
        if (bEnable)
            m_enabled.insert(nId);
        else
            m_enabled.erase(nId);
    }
    bool IsButtonShown(int nId) override { return m_shown.count(nId) != 0; }
    bool IsButtonEnabled(int nId) override { return m_enabled.count(nId) != 0; }
    void SetButtonTip(int nId, int nStringId) override { m_tips[nId] = nStringId; }
    void MoveStartButton(int nX) override { m_nStartX = nX; }
    int ClientWidth() override { return 1000; }
    CString String(int nId) override
    {
        auto it = m_strings.find(nId);
        if (it != m_strings.end())
            return CString(it->second.c_str());
        CString str;
        str.Format("S%d", nId);
        return str;
    }
    int MessageBox(const CString& strText, UINT nType, int nSeconds) override
    {
        m_boxes.push_back(std::string((LPCSTR)strText) + "|" + std::to_string(nType) + "|" + std::to_string(nSeconds));
        return m_nAnswer;
    }
    int ChooseSuit() override { return m_nSuit; }
    void Repaint() override { m_nRepaints++; }
    void LightRepaint() override { m_nLightRepaints++; }
    void Wait(int nMs) override { m_waits.push_back(nMs); }
    void UpdateNow() override {}
    void PlaySeatSound(int nSound, int nSeat) override { m_sounds.push_back({nSound, nSeat}); }
    void StartTurnClock(int nSeconds) override { m_nClock = nSeconds; }
    void StopTurnClock() override { m_nClock = -1; }
    void AnimateTrickCollection() override { m_nCollections++; }
    void StartTableAnimation() override { m_bTableAnimation = true; }
    void StartTimer(int nId, int nMs) override { m_timers[nId] = nMs; }
    void StopTimer(int nId) override { m_timers.erase(nId); }
    void PostCommand(int nId) override { m_posted.push_back(nId); }
    bool SendToServer(const void* pMsg, size_t cbMsg) override
    {
        const BYTE* p = static_cast<const BYTE*>(pMsg);
        m_sent.emplace_back(p, p + cbMsg);
        return m_bConnected;
    }
    bool IsConnected() override
    {
        // A connection that drops after a number of checks.
        if (m_nChecksLeft >= 0 && m_nChecksLeft-- == 0)
            m_bConnected = false;
        return m_bConnected;
    }
    bool IsForeground() override { return m_bForeground; }
    void FlashMainWindow() override { m_nFlashes++; }
    bool PlaceAvatars(int nWidth, int nHeight) override
    {
        m_nAvatarWidth = nWidth;
        return m_bAvatarsOk;
    }
    bool StartDealThread() override
    {
        m_nDealThreads++;
        return true;
    }
    void SetupChat() override { m_bChat = true; }
    void SendPlayerNamesToChat() override { m_nChatNames++; }
    void SaveGame() override { m_nSaves++; }
    bool IsTaskPanelRunning() override { return false; }
    void CallOnUiThread(const std::function<void()>& fn) override { fn(); }
    void OnReplayDealLaid() override { m_nReplayDealLaid++; }
    bool IsReceiveSuspended() override { return m_bSuspended; }
    void ResumeReceive() override { m_bSuspended = false; }
    void SendIdleNotice() override { m_nIdleNotices++; }
    int IdleSeconds() override { return 3; }
    int RunningAnimations() override { return m_nAnimations; }

    bool HasSound(int nSound, int nSeat) const
    {
        for (auto& s : m_sounds) {
            if (s.first == nSound && s.second == nSeat)
                return true;
        }
        return false;
    }

    std::set<int> m_shown, m_enabled;
    std::map<int, int> m_tips, m_timers;
    std::map<int, std::string> m_strings;
    std::vector<std::string> m_boxes;
    std::vector<int> m_waits, m_posted;
    std::vector<std::pair<int, int>> m_sounds;
    std::vector<std::vector<BYTE>> m_sent;
    int m_nAnswer = IDNO, m_nSuit = -1, m_nStartX = 0, m_nRepaints = 0, m_nLightRepaints = 0, m_nClock = -1;
    int m_nCollections = 0, m_nFlashes = 0, m_nAvatarWidth = 0, m_nDealThreads = 0, m_nChatNames = 0, m_nSaves = 0;
    int m_nChecksLeft = -1, m_nReplayDealLaid = 0, m_nIdleNotices = 0, m_nAnimations = 0;
    bool m_bSuspended = false;
    bool m_bConnected = true, m_bForeground = true, m_bAvatarsOk = true, m_bTableAnimation = false, m_bChat = false;
};

const int kOwnSeat = 1;

class GameTableTest : public ::testing::Test
{
protected:
    GameTableTest() : m_table(m_binding, m_ui) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_binding.Load(quontest::ProgramFolder().c_str(), &m_table));
        m_table.SetOwnSeat(kOwnSeat);
    }

    void Introduce(bool bOnlooker)
    {
        m_table.m_bOnlooker = bOnlooker;
        BoardPlayerInfo own = MakeOwnPlayerInfo(kOwnSeat, bOnlooker, "me");
        ASSERT_EQ(m_binding.Event(BEV_OWN_PLAYER, 0, 0, reinterpret_cast<INT_PTR>(&own)), 1);
    }

    // Imports a board whose block the caller shapes; four seated players "p0".."p3".
    void Import(const std::function<void(BYTE*)>& shape)
    {
        std::vector<BYTE> block(kStateBlockSize, 0);
        BYTE* b = block.data();
        for (int i = 0; i < 64; i++)
            SetBlockWord(b, kBlockHand + 4 * i, -1);
        for (int i = 0; i < 96; i++)
            SetBlockWord(b, kBlockTricks + 4 * i, -1);
        for (int i = 0; i < 12; i++)
            SetBlockWord(b, kBlockBottom + 4 * i, -1);
        SetBlockWord(b, kBlockTrump, -1);
        SetBlockWord(b, kBlockActiveSeat, -1);
        SetBlockWord(b, kBlockLastShowSeat, -1);
        SetBlockWord(b, kBlockLastShowCard, -1);
        SetBlockWord(b, kBlockLastPlaySeat, -1);
        for (int nSeat = 0; nSeat < 4; nSeat++) {
            std::string name = "p" + std::to_string(nSeat);
            BoardPlayerInfo info = MakeOwnPlayerInfo(nSeat, false, name.c_str());
            memcpy(b + kBlockPlayers + 88 * nSeat, &info, sizeof(info));
        }
        shape(b);
        std::vector<BYTE> msg = ServerMessage(0x80000280, {0x01000001, 0x01000001, 0});
        msg.insert(msg.end(), block.begin(), block.end());
        SetBlockWord(msg.data(), 4, static_cast<int32_t>(msg.size() - 12));
        ASSERT_EQ(Feed(msg), 1);
    }

    INT_PTR Feed(const std::vector<BYTE>& msg)
    {
        return m_binding.Event(BEV_MESSAGE, -1, -1, reinterpret_cast<INT_PTR>(msg.data()));
    }

    static void SetHand(BYTE* b, const std::vector<int32_t>& cards)
    {
        SetBlockWord(b, kBlockHandCount, static_cast<int32_t>(cards.size()));
        for (size_t i = 0; i < cards.size(); i++)
            SetBlockWord(b, kBlockHand + 4 * static_cast<int>(i), cards[i]);
    }

    CBoardBinding m_binding;
    CFakeUi m_ui;
    CGameTable m_table;
};

}  // namespace

TEST_F(GameTableTest, ImportShowsTheTableButtonsStartsTimersAndTheClock)
{
    Introduce(false);
    m_table.m_bLateEntry = true;
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetBlockWord(b, kBlockActiveSeat, 2);
        SetBlockWord(b, kBlockTimeTotal, 20);
        SetBlockWord(b, kBlockTimeLeft, 12);
        SetHand(b, {5, 18, 40});
    });
    EXPECT_TRUE(m_table.m_bNotRecording);   // a late entry records nothing of this game
    EXPECT_EQ(m_ui.m_nAvatarWidth, 104);    // a game is under way: small panels
    for (int nId : {ID_BTN_TRUSTPLAY, ID_BTN_LAST_ROUND, ID_BTN_BOTTOM_CARD, ID_BTN_READHIS})
        EXPECT_TRUE(m_ui.IsButtonShown(nId)) << nId;
    EXPECT_TRUE(m_ui.IsButtonEnabled(ID_BTN_TRUSTPLAY));
    EXPECT_TRUE(m_ui.IsButtonEnabled(ID_BTN_LAST_ROUND));   // stage 8
    EXPECT_EQ(m_table.HandCount(), 3);                      // copied from the library and sorted
    EXPECT_GE(m_table.Hand()[0].nWeight, m_table.Hand()[1].nWeight);
    EXPECT_GE(m_table.Hand()[1].nWeight, m_table.Hand()[2].nWeight);
    EXPECT_EQ(m_ui.m_timers[TIMER_IDLE], 1000);
    EXPECT_EQ(m_ui.m_timers[TIMER_LATE_REPAINT], 5000);
    EXPECT_EQ(m_ui.m_nClock, 12);   // the time left
    EXPECT_TRUE(m_ui.m_bTableAnimation);
    EXPECT_TRUE(m_ui.m_bChat);
    EXPECT_FALSE(m_table.m_bFreeLeave);
}

TEST_F(GameTableTest, ImportFailsWhenAnAvatarPanelCannotBeMade)
{
    Introduce(false);
    m_ui.m_bAvatarsOk = false;
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    EXPECT_FALSE(m_ui.IsButtonShown(ID_BTN_TRUSTPLAY));
    EXPECT_TRUE(m_ui.m_timers.empty());
}

TEST_F(GameTableTest, ReadyOfTheOwnSeatSendsOnceAndClearsHandAndRecord)
{
    Introduce(false);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    EXPECT_TRUE(m_ui.IsButtonShown(ID_BTN_START));   // not ready yet
    EXPECT_EQ(std::string((LPCSTR)m_table.PopupText()), "S6050");

    m_ui.m_sent.clear();
    EXPECT_EQ(m_binding.Event(BEV_READY, -1, 1, 0), 1);
    ASSERT_EQ(m_ui.m_sent.size(), 1u);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 0), 0x2F004);
    EXPECT_FALSE(m_ui.IsButtonShown(ID_BTN_START));

    m_table.Record().nDeals = 3;
    EXPECT_EQ(Feed(ServerMessage(0x8002F004, {kOwnSeat, 1, 2, 0, 0, 0, 0, 3})), 1);
    EXPECT_TRUE(m_ui.HasSound(SND_READY, kOwnSeat));
    EXPECT_EQ(std::string((LPCSTR)m_table.PopupText()), "S6051");
    EXPECT_EQ(m_table.HandCount(), 0);
    EXPECT_EQ(m_table.Record().nDeals, 0);
}

TEST_F(GameTableTest, AnOnlookersBoardNeverReachesTheServer)
{
    Introduce(true);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    EXPECT_FALSE(m_ui.IsButtonEnabled(ID_BTN_TRUSTPLAY));
    EXPECT_FALSE(m_ui.IsButtonShown(ID_BTN_START));
    m_binding.Event(BEV_READY, -1, 1, 0);
    m_binding.Event(BEV_TRUSTEE, -1, 1, 0);
    EXPECT_TRUE(m_ui.m_sent.empty());
}

TEST_F(GameTableTest, TakeOutPromptWithOneCardPlaysItWithoutAsking)
{
    Introduce(false);
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetHand(b, {7});
    });
    m_ui.m_sent.clear();
    EXPECT_EQ(Feed(ServerMessage(0x8002F011, {kOwnSeat, 0, -1, 1, 20})), 1);
    ASSERT_EQ(m_ui.m_sent.size(), 1u);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 0), 0x2F011);
    EXPECT_TRUE(m_ui.m_boxes.empty());
    EXPECT_FALSE(m_ui.IsButtonShown(ID_BTN_TAKEOUT));   // hidden once the request went out
}

TEST_F(GameTableTest, FreeLeadAsksToPlayTheWholeHand)
{
    Introduce(false);
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetHand(b, {12, 25});
    });
    m_ui.m_sent.clear();
    m_ui.m_nAnswer = IDNO;
    EXPECT_EQ(Feed(ServerMessage(0x8002F011, {kOwnSeat, 0, -1, 1, 20})), 1);
    ASSERT_EQ(m_ui.m_boxes.size(), 1u);
    EXPECT_EQ(m_ui.m_boxes[0], "S6104|" + std::to_string(MB_YESNO) + "|10");
    EXPECT_TRUE(m_ui.m_sent.empty());
    EXPECT_TRUE(m_ui.IsButtonShown(ID_BTN_TAKEOUT));
    EXPECT_FALSE(m_ui.IsButtonEnabled(ID_BTN_TAKEOUT));   // nothing marked

    m_ui.m_nAnswer = IDYES;
    EXPECT_EQ(Feed(ServerMessage(0x8002F011, {kOwnSeat, 0, -1, 1, 20})), 1);
    ASSERT_EQ(m_ui.m_sent.size(), 1u);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 0), 0x2F011);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 4), 2);   // both cards
}

TEST_F(GameTableTest, ClosingPlayKeepsTheLastRoundAndTrickEndAnimates)
{
    Introduce(false);
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetHand(b, {3, 4});
        SetBlockWord(b, kBlockLastPlaySeat, 2);
        for (int nSeat : {2, 3, 0}) {
            SetBlockWord(b, kBlockTrickCounts + 4 * nSeat, 1);
            SetBlockWord(b, kBlockTricks + 96 * nSeat, 20 + nSeat);
        }
    });
    // Seat 1 closes the trick with position 3, no points, no pause.
    EXPECT_EQ(Feed(ServerMessage(0x8002F011, {kOwnSeat, 3, 1, 0, 0, 3})), 1);
    EXPECT_TRUE(m_ui.HasSound(SND_PLAY, kOwnSeat));
    EXPECT_EQ(m_table.LastRoundCount(), 1);
    EXPECT_EQ(m_table.LastRound()[0], 20);        // seat 0's card
    EXPECT_EQ(m_table.LastRound()[24], 3);        // the own card
    EXPECT_EQ(m_table.HandCount(), 1);

    CGameTable& table = m_table;
    BoardNotice end;
    end.dwCode = BCN_TAKE_OUT;
    end.nValue = -1;
    EXPECT_EQ(table.OnBoardCallback(end), 1);
    EXPECT_EQ(m_ui.m_nCollections, 1);
}

TEST_F(GameTableTest, PayPromptPreselectsThePayCount)
{
    Introduce(false);
    for (int nCount : {0, 2}) {
        Import([nCount](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, STAGE_PAY);
            SetBlockWord(b, kBlockPayPlayer, kOwnSeat);
            SetBlockWord(b, kBlockPayBackPlayer, 2);
            SetBlockWord(b, kBlockPayCount, nCount);
            SetBlockWord(b, kBlockTrump, 0);
            SetHand(b, {1, 2, 14, 30, 44, 53});
        });
        m_ui.m_enabled.erase(ID_BTN_PAY);
        EXPECT_EQ(Feed(ServerMessage(0x8002F00E, {kOwnSeat, 1, -1, 20})), 1);
        EXPECT_EQ(m_table.CountMarked(), nCount);
        EXPECT_TRUE(m_ui.IsButtonEnabled(ID_BTN_PAY));
    }
    EXPECT_EQ(std::string((LPCSTR)m_table.PopupText()), "S6069");
}

TEST_F(GameTableTest, StagePromptsNameThePlayers)
{
    Introduce(false);
    m_ui.m_strings[6067] = "%s pays %s";
    m_ui.m_strings[6070] = "pay back to %s: %d";
    m_ui.m_strings[6055] = "banker %s";
    struct Case
    {
        int nStage;
        int nPayPlayer, nPayBack, nBanker, nNoJoker;
        const char* pszPopup;
        int nButton;  // shown for the own seat, 0 none
    } cases[] = {
        {STAGE_PAY, 0, 2, 0, 0, "p0 pays p2", 0},
        {STAGE_PAY_BACK, 0, kOwnSeat, 0, 0, "pay back to p0: 3", ID_BTN_PAY_BACK},
        {STAGE_BOTTOM, 0, 2, 3, 0, "banker p3", 0},
        {STAGE_BOTTOM, 0, 2, kOwnSeat, 0, "S6056", 0},
        {STAGE_BOTTOM, 0, 2, 3, 1, "", 0},
    };
    for (const Case& c : cases) {
        m_ui.m_shown.clear();
        Import([&c](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, c.nStage);
            SetBlockWord(b, kBlockPayPlayer, c.nPayPlayer);
            SetBlockWord(b, kBlockPayBackPlayer, c.nPayBack);
            SetBlockWord(b, kBlockPayCount, 3);
            SetBlockWord(b, kBlockBanker, c.nBanker);
            SetBlockWord(b, kBlockDryBottom, c.nNoJoker);
        });
        EXPECT_EQ(std::string((LPCSTR)m_table.PopupText()), c.pszPopup) << c.nStage;
        if (c.nButton != 0) {
            EXPECT_TRUE(m_ui.IsButtonShown(c.nButton)) << c.nStage;
        }
    }
}

TEST_F(GameTableTest, TurnTimeoutActsForTheOwnSeatByStage)
{
    Introduce(false);
    struct Case
    {
        int nStage;
        DWORD dwSent;     // request sent, 0 none
        int nDisabled;    // button disabled, 0 none
    } cases[] = {
        {STAGE_PICK, 0x2F00C, 0},
        {STAGE_PAY, 0x2F00E, ID_BTN_PAY},
        {STAGE_BOTTOM, 0x2F00F, ID_BTN_SET_BOTTOM_CARD},
        {STAGE_TAKE_OUT, 539, ID_BTN_TAKEOUT},
        {STAGE_ROUND_END, 0, 0},
    };
    for (const Case& c : cases) {
        Import([&c](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, c.nStage);
            SetBlockWord(b, kBlockActiveSeat, kOwnSeat);
            SetBlockWord(b, kBlockBanker, kOwnSeat);
            SetBlockWord(b, kBlockPayPlayer, kOwnSeat);
            SetBlockWord(b, kBlockPayCount, 1);
            SetBlockWord(b, kBlockBottomCount, 1);
            SetHand(b, {1, 2, 3});
        });
        m_ui.m_sent.clear();
        if (c.nDisabled != 0)
            m_ui.EnableButton(c.nDisabled, true);
        m_table.OnTurnTimeout();
        if (c.dwSent == 0) {
            EXPECT_TRUE(m_ui.m_sent.empty()) << c.nStage;
        } else {
            ASSERT_EQ(m_ui.m_sent.size(), 1u) << c.nStage;
            EXPECT_EQ(static_cast<DWORD>(MessageWord(m_ui.m_sent[0], 0)), c.dwSent) << c.nStage;
        }
        if (c.nDisabled != 0) {
            EXPECT_FALSE(m_ui.IsButtonEnabled(c.nDisabled)) << c.nStage;
        }
    }

    // Game over: the view presses START for the player; another seat's clock does nothing.
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_GAME_OVER);
        SetBlockWord(b, kBlockActiveSeat, kOwnSeat);
    });
    m_table.OnTurnTimeout();
    EXPECT_EQ(m_ui.m_posted, std::vector<int>{ID_BTN_START});
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_PICK);
        SetBlockWord(b, kBlockActiveSeat, 3);
    });
    m_ui.m_sent.clear();
    m_table.OnTurnTimeout();
    EXPECT_TRUE(m_ui.m_sent.empty());
}

TEST_F(GameTableTest, ActiveSeatRunsTheClockOnlyWithEnoughTime)
{
    Introduce(false);
    struct Case
    {
        int nTotal, nLeft, nSeat;
        int nClock;
    } cases[] = {{20, 20, 2, 20}, {20, 3, 2, -1}, {3, 3, 2, -1}, {20, 20, -1, -1}};
    for (const Case& c : cases) {
        Import([&c](BYTE* b) {
            SetBlockWord(b, kBlockTimeTotal, c.nTotal);
            SetBlockWord(b, kBlockTimeLeft, c.nLeft);
        });
        BoardNotice notice;
        notice.dwCode = BCN_ACTIVE_SEAT;
        notice.nValue = c.nSeat;
        m_ui.m_nClock = 99;
        EXPECT_EQ(m_table.OnBoardCallback(notice), 1);
        EXPECT_EQ(m_ui.m_nClock, c.nClock);
    }
    // The own turn flashes a window in the background.
    m_ui.m_bForeground = false;
    BoardNotice own;
    own.dwCode = BCN_ACTIVE_SEAT;
    own.nValue = kOwnSeat;
    m_table.OnBoardCallback(own);
    EXPECT_EQ(m_ui.m_nFlashes, 1);
}

TEST_F(GameTableTest, GameOverPlaysTheSideSoundAndOffersTheSave)
{
    Introduce(false);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_ROUND_END); });
    std::vector<int32_t> body(39, 0);
    body[36] = 3;   // the next banker: seat 3, the own side
    body[37] = -1;  // the match is over: no wait
    EXPECT_EQ(Feed(ServerMessage(0x8002F005, body)), 1);
    EXPECT_TRUE(m_ui.HasSound(SND_WON, kOwnSeat));
    EXPECT_EQ(m_ui.m_nStartX, (1000 - 222) / 2 + 40);
    EXPECT_EQ(m_table.GameOverRecord().size(), static_cast<size_t>(kGameOverRecordSize));
    EXPECT_TRUE(m_ui.IsButtonShown(ID_BTN_START));
    EXPECT_TRUE(m_ui.IsButtonShown(ID_BTN_SAVEGAME));
    EXPECT_TRUE(m_ui.IsButtonEnabled(ID_BTN_SAVEGAME));
    EXPECT_EQ(m_ui.m_nSaves, 0);

    m_table.m_bAutoSave = true;
    body[36] = 2;
    EXPECT_EQ(Feed(ServerMessage(0x8002F005, body)), 1);
    EXPECT_TRUE(m_ui.HasSound(SND_LOST, kOwnSeat));
    EXPECT_EQ(m_ui.m_nSaves, 1);
}

TEST_F(GameTableTest, NoticesWithoutTheLibrary)
{
    // Suit choice writes the chosen suit into the library's word; a cancelled choice leaves it.
    BoardNotice suit;
    suit.dwCode = BCN_SUIT_CHOICE;
    int32_t nWord = -1;
    suit.pData = &nWord;
    m_ui.m_nSuit = -1;
    EXPECT_EQ(m_table.OnBoardCallback(suit), 1);
    EXPECT_EQ(nWord, -1);
    m_ui.m_nSuit = 2;
    EXPECT_EQ(m_table.OnBoardCallback(suit), 1);
    EXPECT_EQ(nWord, 2);

    BoardNotice cont;
    cont.dwCode = BCB_CONTINUE;
    cont.nValue = 0;
    m_table.OnBoardCallback(cont);
    EXPECT_TRUE(m_table.m_bFreeLeave);
    cont.nValue = 1;
    m_table.OnBoardCallback(cont);
    EXPECT_FALSE(m_table.m_bFreeLeave);

    BoardNotice trustee;
    trustee.dwCode = BCN_TRUSTEE;
    trustee.nValue = kOwnSeat;
    trustee.byFlag = 1;
    m_table.SetOwnSeat(kOwnSeat);
    m_table.OnBoardCallback(trustee);
    EXPECT_TRUE(m_ui.IsButtonEnabled(ID_BTN_TRUSTPLAY));
    EXPECT_EQ(m_ui.m_tips[ID_BTN_TRUSTPLAY], 6010);

    BoardNotice other;
    other.dwCode = 12345;
    EXPECT_EQ(m_table.OnBoardCallback(other), 0);
}

TEST_F(GameTableTest, DealLaysEveryArrivedCardAndAcknowledges)
{
    Introduce(false);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    // The own batch: 6 cards per seat, first index 0, 6 cards, no interval, acknowledge 2 early.
    EXPECT_EQ(Feed(ServerMessage(0x8002F00A, {kOwnSeat, 6, 0, 6, 0, 2, 1, 14, 27, 40, 52, 53})), 1);
    EXPECT_EQ(m_ui.m_nDealThreads, 1);
    EXPECT_TRUE(m_ui.IsButtonShown(ID_BTN_SPADE));
    m_ui.m_sent.clear();
    m_ui.m_sounds.clear();

    EXPECT_EQ(m_table.DoDealCard(), 0);
    EXPECT_EQ(m_table.HandCount(), 6);
    for (int i = 1; i < 6; i++)
        EXPECT_GE(m_table.Hand()[i - 1].nWeight, m_table.Hand()[i].nWeight);
    EXPECT_EQ(m_ui.m_sounds.size(), 6u);
    ASSERT_EQ(m_ui.m_sent.size(), 2u);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 0), 0x2F00A);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 3), 6);    // early acknowledgement with the dealt count
    EXPECT_EQ(MessageWord(m_ui.m_sent[1], 3), -1);   // the whole deal
}

TEST_F(GameTableTest, DealEndsWhenTheConnectionDrops)
{
    Introduce(false);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    EXPECT_EQ(Feed(ServerMessage(0x8002F00A, {kOwnSeat, 6, 0, 4, 0, 0, 1, 14, 27, 40})), 1);
    m_ui.m_sent.clear();
    m_ui.m_nChecksLeft = 5;   // two socket checks per card: the third card finds it closed
    EXPECT_EQ(m_table.DoDealCard(), 0);
    EXPECT_EQ(m_table.HandCount(), 2);
    ASSERT_EQ(m_ui.m_sent.size(), 1u);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 3), -1);
}

TEST_F(GameTableTest, IdleTickResumesReceivingAndSendsTheIdleNotice)
{
    m_ui.m_bSuspended = true;
    m_ui.m_nAnimations = 1;
    for (int i = 0; i < 3; i++)
        m_table.OnIdleTick();
    EXPECT_EQ(m_ui.m_nIdleNotices, 1);
    EXPECT_FALSE(m_ui.m_bSuspended);

    // A minute of ticks plays each drawn second once (the second 60 never comes).
    m_table.m_nSecond = 0;
    m_ui.m_sounds.clear();
    m_table.OnIdleTick();
    size_t nExpected = 0;
    for (int n = 0; n < 3; n++) {
        for (int j = 0; j < 8; j++) {
            int nSecond = m_table.AmbientList(n)[j];
            EXPECT_TRUE(nSecond >= 0 && nSecond <= 60);
            nExpected += (nSecond >= 1 && nSecond <= 59) ? 1 : 0;
        }
    }
    for (int i = 1; i < 60; i++)
        m_table.OnIdleTick();
    EXPECT_EQ(m_ui.m_sounds.size(), nExpected);
    EXPECT_EQ(m_table.m_nSecond, 0);
}

TEST(PumpWait, StepsDispatchWaitingMessagesAPlainSleepDoesNot)
{
    const UINT kMsg = WM_APP + 5;
    MSG msg;
    PostThreadMessageA(GetCurrentThreadId(), kMsg, 0, 0);
    PumpWait(20, 0);
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, kMsg, kMsg, PM_NOREMOVE));
    PumpWait(20, 10);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, kMsg, kMsg, PM_NOREMOVE));

    DWORD dwStart = GetTickCount();
    PumpWait(0, 10);    // nothing to wait
    PumpWait(-5, 10);
    EXPECT_LT(GetTickCount() - dwStart, 15u);
}
