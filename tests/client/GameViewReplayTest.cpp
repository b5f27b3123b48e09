// The history viewer's replay buttons on a whole recorded game, through the real library: NEXT and
// LAST step over plays and trick ends and back to the same table, PAUSE followed by LAST, a replay
// that was stepped about ends where a plain one ends, and a dry bottom replays with its bottom.
#include "GameViewFixture.h"

#include <algorithm>

#include "HistoryFormat.h"
#include "SampleHistory.h"
#include "ShownTable.h"
#include "TestGamePeer.h"

namespace {

bool CountsInRange(CGameView& view)
{
    const ReplayDisplay& d = view.Display();
    for (int i = 0; i < 4; i++) {
        if (d.nTrick[i] < 0 || d.nTrick[i] > kTrickSlot)
            return false;
    }
    return d.nPointCards >= 0 && d.nBottom >= 0;
}

std::string WriteBytes(const std::string& strPath, const BYTE* pData, size_t cb)
{
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD cbDone = 0;
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << strPath;
    EXPECT_TRUE(WriteFile(h, pData, static_cast<DWORD>(cb), &cbDone, nullptr) && cbDone == cb) << strPath;
    CloseHandle(h);
    return strPath;
}

std::vector<BYTE> ReadBytes(const std::string& strPath)
{
    std::vector<BYTE> data;
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return data;
    data.resize(GetFileSize(h, nullptr));
    DWORD cbDone = 0;
    if (!ReadFile(h, data.data(), static_cast<DWORD>(data.size()), &cbDone, nullptr))
        cbDone = 0;
    data.resize(cbDone);
    CloseHandle(h);
    return data;
}

// A copy of a history file whose recorded deal is laid at nMs a card, as a game saved at a table
// that deals with an interval (the sample table deals at once).
std::string WithDealInterval(const std::string& strPath, const std::string& strCopy, int nMs)
{
    std::vector<BYTE> game = ReadBytes(strPath);
    const size_t cbDeals = sizeof(HistoryHeaderSection);
    int32_t nDeals = 0;
    EXPECT_GE(game.size(), cbDeals + sizeof(HistoryDealsSection));
    if (game.size() < cbDeals + sizeof(HistoryDealsSection))
        return std::string();
    memcpy(&nDeals, game.data() + cbDeals + 4, 4);
    memcpy(game.data() + offsetof(HistoryHeaderSection, block) + kBlockDealInterval, &nMs, 4);
    for (int i = 0; i < nDeals && cbDeals + 8 + (i + 1) * sizeof(DealEntry) <= game.size(); i++)
        memcpy(game.data() + cbDeals + 8 + i * sizeof(DealEntry) + offsetof(DealEntry, head) + 7 * 4, &nMs, 4);
    return WriteBytes(strCopy, game.data(), game.size());
}

}  // namespace

class GameViewReplayTest : public GameViewTest
{
protected:
    void TearDown() override
    {
        if (m_replay.GetSafeHwnd() != nullptr)
            m_replay.DestroyWindow();
        GameViewTest::TearDown();
    }

    // The game's view gives way to a history viewer of seat 0 with the file loaded.
    void OpenViewer(const std::string& strPath)
    {
        m_view.DestroyWindow();
        m_host.m_binding.Unload();
        m_host.m_bHistoryViewer = TRUE;
        m_host.m_nOwnSeat = 0;
        ASSERT_TRUE(m_replay.Create(&m_parent, CRect(0, 0, 1000, 720), 101, &m_host));
        ASSERT_TRUE(m_replay.LoadHistoryFile(strPath.c_str()));
    }

    int Section() { return m_replay.GetTable().Record().nNextSection; }
    int PlayStep() { return m_replay.GetHistoryFile().GetPlayStep(); }
    bool ReplayShown(int nId) { return m_replay.IsButtonShown(nId); }
    bool ReplayEnabled(int nId) { return m_replay.IsButtonEnabled(nId); }
    void Press(int nId) { ClickButtonOf(m_replay, nId); }
    // NEXT, and the delayed start of a trick it may leave to timer 5; pFinished receives the table
    // shown meanwhile (the finished trick), when there is one.
    void Next(std::vector<ShownTable>* pFinished = nullptr)
    {
        Press(ID_BTN_NEXT);
        if (m_replay.IsReplayStepDelayed() && pFinished != nullptr)
            pFinished->push_back(Capture(m_replay));
        EXPECT_TRUE(nettest::PumpUntil([&] { return !m_replay.IsReplayStepDelayed(); }, 3000));
    }
    bool PlayToEnd()
    {
        Press(ID_BTN_PLAY);
        return nettest::PumpUntil([&] { return m_replay.GetTable().m_bReplayEnded; }, 60000) != FALSE;
    }

    // Plays a file whose deal is laid slowly until some of its cards are on show.
    void PlayIntoSlowDeal(const std::string& strFolder)
    {
        SampleHistory sample = MakeSampleHistory(strFolder, false);
        ASSERT_FALSE(sample.strPath.empty());
        std::string strSlow = WithDealInterval(sample.strPath, strFolder + "\\slow.Quonh", 500);
        OpenViewer(strSlow);
        Press(ID_BTN_PLAY);
        ASSERT_TRUE(nettest::PumpUntil([&] { return m_replay.GetTable().HandCount() >= 2; }, 5000));
        ASSERT_LT(m_replay.GetTable().HandCount(), 10);
        ASSERT_NE(m_replay.GetDealThreadId(), 0u);
    }

    CTestView m_replay;
};

TEST_F(GameViewReplayTest, ClosingDuringASlowDealEndsTheDealAtOnce)
{
    PlayIntoSlowDeal(quontest::ScratchFolder("replay_close_in_deal"));
    HANDLE hThread = OpenThread(SYNCHRONIZE, FALSE, m_replay.GetDealThreadId());
    ASSERT_NE(hThread, nullptr);
    DWORD dwStart = GetTickCount();
    m_replay.DestroyWindow();
    DWORD dwTook = GetTickCount() - dwStart;
    // The close does not wait out the deal, and the thread is gone before the view is.
    EXPECT_LT(dwTook, 2000u);
    EXPECT_EQ(WaitForSingleObject(hThread, 0), WAIT_OBJECT_0);
    CloseHandle(hThread);
}

TEST_F(GameViewReplayTest, AFileOpenedDuringADealReplaysFromItsStart)
{
    // A second viewer hands over a file while the deal of the first is being laid: the old deal lays
    // nothing more, and the new file plays to its end without being called damaged.
    std::string strFolder = quontest::ScratchFolder("replay_open_in_deal");
    PlayIntoSlowDeal(strFolder);
    size_t nBoxes = m_replay.m_boxes.size();
    ASSERT_TRUE(m_replay.LoadHistoryFile((strFolder + "\\sample.Quonh").c_str()));
    EXPECT_EQ(m_replay.GetTable().HandCount(), 0);
    nettest::PumpUntil([] { return false; }, 1200);
    EXPECT_EQ(m_replay.GetTable().HandCount(), 0);
    ASSERT_TRUE(PlayToEnd()) << "section " << Section();
    EXPECT_EQ(m_replay.m_boxes.size(), nBoxes);
    EXPECT_FALSE(Capture(m_replay).texts[1].empty());
}

TEST_F(GameViewReplayTest, NextAndLastStepOverPlaysAndTrickEnds)
{
    SampleHistory sample = MakeSampleHistory(quontest::ScratchFolder("replay_sample"), false);
    ASSERT_FALSE(sample.strPath.empty());
    OpenViewer(sample.strPath);

    // The game as a plain replay shows it at its end.
    ASSERT_TRUE(PlayToEnd()) << "section " << Section();
    ShownTable end = Capture(m_replay);
    EXPECT_FALSE(end.texts[1].empty());
    EXPECT_FALSE(ReplayEnabled(ID_BTN_NEXT));

    // A file that cannot be read, a foreign one and a cut one each say so in a box and leave the
    // open one and its replay as they are.
    std::string strFolder = quontest::ScratchFolder("replay_not_a_file");
    std::vector<BYTE> picture(4096, 0x5A);
    memcpy(picture.data(), "\x89PNG\r\n\x1a\n", 8);
    std::string strForeign = WriteBytes(strFolder + "\\picture.Quonh", picture.data(), picture.size());
    std::vector<BYTE> game = ReadBytes(sample.strPath);
    ASSERT_GT(game.size(), 200u);
    std::string strCut = WriteBytes(strFolder + "\\cut.Quonh", game.data(), 200);
    size_t nBoxes = m_replay.m_boxes.size();
    for (const std::string& strBad : {strFolder, std::string("Z:\\no\\such\\game.Quonh"), strForeign, strCut})
        EXPECT_FALSE(m_replay.LoadHistoryFile(strBad.c_str())) << strBad;
    EXPECT_EQ(m_replay.m_boxes.size(), nBoxes + 4);
    EXPECT_TRUE(m_replay.GetHistoryFile().IsOpen());
    EXPECT_TRUE(m_replay.GetTable().m_bReplayEnded);
    EXPECT_TRUE(Capture(m_replay) == end);

    // Again from the start, paused at the first plays.
    Press(ID_BTN_PLAY);
    ASSERT_TRUE(nettest::PumpUntil([&] { return Section() == kTagPlays && PlayStep() >= 3; }, 30000));
    Press(ID_BTN_PAUSE);
    EXPECT_TRUE(m_replay.IsReplayPaused());
    EXPECT_TRUE(ReplayShown(ID_BTN_PLAY) && !ReplayShown(ID_BTN_PAUSE));

    // NEXT over the plays: the tables it shows. NEXT on a trick's fourth card shows the full trick,
    // and it stays on show (nothing is left to a timer) until the next NEXT starts the next trick.
    std::vector<ShownTable> seen{Capture(m_replay)};
    auto full = [](const ShownTable& t) {
        return !t.trick[0].empty() && !t.trick[1].empty() && !t.trick[2].empty() && !t.trick[3].empty();
    };
    int nTrickEnds = 0;
    while (Section() == kTagPlays && seen.size() < 60) {
        bool bWasFull = full(seen.back());
        Press(ID_BTN_NEXT);
        EXPECT_FALSE(m_replay.IsReplayStepDelayed()) << "after NEXT " << seen.size();
        if (full(Capture(m_replay)))
            nTrickEnds++;
        if (bWasFull) {
            // The next trick begins with its lead alone.
            ShownTable t = Capture(m_replay);
            int nCards = 0;
            for (const auto& row : t.trick)
                nCards += row.empty() ? 0 : 1;
            EXPECT_EQ(nCards, 1) << Describe(t);
        }
        ASSERT_TRUE(CountsInRange(m_replay)) << "after NEXT " << seen.size();
        EXPECT_TRUE(m_replay.IsReplayPaused());
        EXPECT_TRUE(ReplayEnabled(ID_BTN_LAST));
        seen.push_back(Capture(m_replay));
    }
    ASSERT_GE(seen.size(), 60u);
    EXPECT_GE(nTrickEnds, 3);

    // LAST back over them: every table it shows is one NEXT showed, going back, and a trick end
    // stepped back over shows the finished trick again; counts never fall below 0.
    size_t nAt = seen.size() - 1;
    int nFullAgain = 0;
    for (size_t nPresses = 0; nAt > 0; nPresses++) {
        ASSERT_LT(nPresses, seen.size()) << "LAST stays at " << nAt << ", play " << PlayStep();
        ASSERT_TRUE(ReplayEnabled(ID_BTN_LAST)) << nAt;
        Press(ID_BTN_LAST);
        ASSERT_TRUE(CountsInRange(m_replay)) << "after LAST from " << nAt;
        ShownTable back = Capture(m_replay);
        size_t j = nAt;
        while (j > 0 && !(seen[j - 1] == back))
            j--;
        ASSERT_GT(j, 0u) << "LAST from " << nAt << " shows a table NEXT never showed:\n" << Describe(back) << "\nafter\n"
                         << Describe(seen[nAt]) << "\n" << Describe(seen[nAt - 1]) << "\n" << Describe(seen[nAt - 2]);
        nFullAgain += full(back) && !full(seen[nAt]) ? 1 : 0;
        nAt = j - 1;
        EXPECT_TRUE(m_replay.IsReplayPaused());
        EXPECT_TRUE(ReplayEnabled(ID_BTN_NEXT));
    }
    EXPECT_GE(nFullAgain, 3);

    // NEXT from there brings the tables back in their order.
    for (size_t k = nAt + 1; k < 12; k++) {
        std::vector<ShownTable> finished;
        Next(&finished);
        size_t j = nAt + 1;
        while (j < seen.size() && !(seen[j] == Capture(m_replay)))
            j++;
        ASSERT_LT(j, seen.size()) << "NEXT after LAST shows a table NEXT never showed:\n" << Describe(Capture(m_replay));
        EXPECT_GT(j, nAt);
        nAt = j;
    }

    // Stepped about, the replay still ends with the same table.
    ASSERT_TRUE(PlayToEnd());
    EXPECT_TRUE(Capture(m_replay) == end) << Describe(Capture(m_replay)) << "\ninstead of\n" << Describe(end);
    EXPECT_TRUE(m_replay.m_sent.empty());
}

TEST_F(GameViewReplayTest, PauseThenLastWhilePlaying)
{
    SampleHistory sample = MakeSampleHistory(quontest::ScratchFolder("replay_pause"), false);
    ASSERT_FALSE(sample.strPath.empty());
    OpenViewer(sample.strPath);
    ASSERT_TRUE(PlayToEnd());
    ShownTable end = Capture(m_replay);

    struct Case
    {
        int nPlays;   // pause once this many play records are replayed
        int nLasts;   // LAST presses after the pause
    } cases[] = {{9, 1}, {16, 2}, {40, 3}, {60, 1}, {2, 3}};
    for (const Case& c : cases) {
        Press(ID_BTN_PLAY);
        ASSERT_TRUE(nettest::PumpUntil([&] { return Section() == kTagPlays && PlayStep() >= c.nPlays; }, 30000));
        Press(ID_BTN_PAUSE);
        int nPaused = PlayStep();
        for (int i = 0; i < c.nLasts && ReplayEnabled(ID_BTN_LAST); i++) {
            Press(ID_BTN_LAST);
            ASSERT_TRUE(CountsInRange(m_replay)) << c.nPlays << ", LAST " << i;
        }
        EXPECT_LT(PlayStep(), nPaused) << c.nPlays;
        EXPECT_TRUE(m_replay.IsReplayPaused());
        EXPECT_TRUE(ReplayShown(ID_BTN_PLAY) && ReplayEnabled(ID_BTN_PLAY));
        EXPECT_FALSE(ReplayShown(ID_BTN_PAUSE));
        EXPECT_TRUE(ReplayEnabled(ID_BTN_NEXT));
        ASSERT_TRUE(PlayToEnd()) << c.nPlays;
        EXPECT_TRUE(Capture(m_replay) == end) << c.nPlays << ": " << Describe(Capture(m_replay));
    }
}

TEST_F(GameViewReplayTest, NextAfterPausingOnAFinishedTrickStartsTheNextTrickAlone)
{
    // Playing, paused while a finished trick is on show: NEXT takes it off and shows the next
    // trick's lead alone, never the new cards among the old ones; the same for PLAY going on.
    SampleHistory sample = MakeSampleHistory(quontest::ScratchFolder("replay_pause_full"), false);
    ASSERT_FALSE(sample.strPath.empty());
    OpenViewer(sample.strPath);
    auto cardsOnTable = [](const ShownTable& t) {
        int nSeats = 0;
        for (const auto& row : t.trick)
            nSeats += row.empty() ? 0 : 1;
        return nSeats;
    };
    Press(ID_BTN_PLAY);
    for (int nTrick = 0; nTrick < 4; nTrick++) {
        ASSERT_TRUE(nettest::PumpUntil([&] { return Section() == kTagPlays && cardsOnTable(Capture(m_replay)) == 4; },
                                       30000))
            << "trick " << nTrick;
        ShownTable finished = Capture(m_replay);
        Press(ID_BTN_PAUSE);
        ASSERT_TRUE(m_replay.IsReplayPaused());
        Next();
        ShownTable next = Capture(m_replay);
        EXPECT_EQ(cardsOnTable(next), 1) << "trick " << nTrick << ":\n" << Describe(next) << "\nafter\n"
                                         << Describe(finished);
        for (int nSeat = 0; nSeat < 4; nSeat++) {
            if (!next.trick[nSeat].empty())
                EXPECT_NE(next.trick[nSeat], finished.trick[nSeat]) << "trick " << nTrick << ", seat " << nSeat;
        }
        // NEXT once more: the lead's trick grows by one seat, nothing of the old trick comes back.
        Next();
        EXPECT_EQ(cardsOnTable(Capture(m_replay)), 2) << "trick " << nTrick << ": " << Describe(Capture(m_replay));
        Press(ID_BTN_PLAY);
        ASSERT_TRUE(nettest::PumpUntil([&] { return cardsOnTable(Capture(m_replay)) < 4; }, 30000));
    }
    // Paused on a finished trick and played on: the next trick starts from an empty table too.
    ASSERT_TRUE(nettest::PumpUntil([&] { return Section() == kTagPlays && cardsOnTable(Capture(m_replay)) == 4; }, 30000));
    ShownTable finished = Capture(m_replay);
    Press(ID_BTN_PAUSE);
    Press(ID_BTN_PLAY);
    ASSERT_TRUE(nettest::PumpUntil([&] { return !(Capture(m_replay) == finished); }, 30000));
    EXPECT_EQ(cardsOnTable(Capture(m_replay)), 0) << Describe(Capture(m_replay));
    ASSERT_TRUE(nettest::PumpUntil([&] { return m_replay.GetTable().m_bReplayEnded; }, 60000));
}

TEST_F(GameViewReplayTest, TheReplayButtonsLieClearOfTheOwnPlateAndItsBankerMark)
{
    // The saved game's banker is the viewer's own seat at times: its mark beside the own plate is
    // never under the replay buttons, at any size of the table part.
    SampleHistory sample = MakeSampleHistory(quontest::ScratchFolder("replay_plate"), false);
    ASSERT_FALSE(sample.strPath.empty());
    OpenViewer(sample.strPath);
    ASSERT_TRUE(PlayToEnd());
    for (SIZE size : {SIZE{780, 540}, SIZE{1010, 610}, SIZE{1270, 700}, SIZE{1910, 960}}) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        m_replay.MoveWindow(0, 0, size.cx, size.cy);
        ScenePlace own = {};
        ASSERT_TRUE(m_replay.GetSeatPlace(m_replay.GetTable().GetOwnSeat(), &own));
        RECT rcPlate = NamePlateWithBadges(own), rcCommon;
        for (int nId : {ID_BTN_OPEN, ID_BTN_PLAY, ID_BTN_PAUSE, ID_BTN_LAST, ID_BTN_NEXT}) {
            CRect rcButton;
            m_replay.GetButton(nId)->GetWindowRect(&rcButton);
            m_replay.ScreenToClient(&rcButton);
            EXPECT_FALSE(IntersectRect(&rcCommon, &rcPlate, &rcButton)) << "button " << nId << " at " << rcButton.left;
            EXPECT_LE(rcButton.right, size.cx) << "button " << nId;
        }
    }
}

// A replay never shows the game's buttons: the viewer makes only its own, and plays a saved game to
// its end without the others.
TEST_F(GameViewReplayTest, TheViewerMakesOnlyItsOwnButtons)
{
    SampleHistory sample = MakeSampleHistory(quontest::ScratchFolder("replay_buttons"), false);
    ASSERT_FALSE(sample.strPath.empty());
    OpenViewer(sample.strPath);
    ASSERT_TRUE(PlayToEnd());
    for (int nId : {ID_BTN_TRUSTPLAY, ID_BTN_LAST_ROUND, ID_BTN_BOTTOM_CARD, ID_BTN_READHIS, ID_BTN_START,
                    ID_BTN_SAVEGAME, ID_BTN_FINISH_SET_JOKER, ID_BTN_PAY, ID_BTN_PAY_BACK, ID_BTN_SET_BOTTOM_CARD,
                    ID_BTN_TAKEOUT, ID_BTN_SPADE, ID_BTN_HEART, ID_BTN_CLUB, ID_BTN_DIAMOND, ID_BTN_JOKER})
        EXPECT_EQ(m_replay.GetButton(nId), nullptr) << nId;
    for (int nId : {ID_BTN_OPEN, ID_BTN_PLAY, ID_BTN_PAUSE, ID_BTN_LAST, ID_BTN_NEXT})
        EXPECT_NE(m_replay.GetButton(nId), nullptr) << nId;
}

TEST_F(GameViewReplayTest, ASecondClickWherePlayWasPausesTheReplay)
{
    // At the table sizes of 1024x768, 1280x800 and 1920x1080 screens: PAUSE stands where PLAY stood,
    // and the mouse pressed twice at one point starts the replay and pauses it. The viewer never
    // writes a prompt that asks the player to act.
    SampleHistory sample = MakeSampleHistory(quontest::ScratchFolder("replay_one_place"), false);
    ASSERT_FALSE(sample.strPath.empty());
    OpenViewer(sample.strPath);
    // The window under the point, as the mouse finds it, is sent the press and the release.
    auto clickAt = [this](POINT pt) {
        HWND hHit = ::ChildWindowFromPointEx(m_replay.GetSafeHwnd(), pt, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
        POINT ptIn = pt;
        ::MapWindowPoints(m_replay.GetSafeHwnd(), hHit, &ptIn, 1);
        Click(hHit, ptIn);
        return hHit;
    };
    for (SIZE size : {SIZE{1010, 610}, SIZE{1270, 700}, SIZE{1910, 960}}) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        m_replay.MoveWindow(0, 0, size.cx, size.cy);
        ASSERT_TRUE(ReplayShown(ID_BTN_PLAY) && ReplayEnabled(ID_BTN_PLAY));
        CRect rcPlay;
        m_replay.GetButton(ID_BTN_PLAY)->GetWindowRect(&rcPlay);
        const CRect rcPlayOnScreen = rcPlay;
        m_replay.ScreenToClient(&rcPlay);
        for (POINT pt : {rcPlay.CenterPoint(), CPoint(rcPlay.left + 1, rcPlay.top + 1), CPoint(rcPlay.right - 2, rcPlay.bottom - 2)}) {
            SCOPED_TRACE(std::to_string(pt.x) + "," + std::to_string(pt.y));
            EXPECT_EQ(clickAt(pt), m_replay.GetButton(ID_BTN_PLAY)->GetSafeHwnd());
            ASSERT_TRUE(ReplayShown(ID_BTN_PAUSE) && !ReplayShown(ID_BTN_PLAY));
            // A hidden button is placed when shown: PAUSE, shown, stands where PLAY stood.
            CRect rcPause;
            m_replay.GetButton(ID_BTN_PAUSE)->GetWindowRect(&rcPause);
            EXPECT_EQ(rcPause, rcPlayOnScreen);
            ASSERT_TRUE(nettest::PumpUntil([&] { return Section() >= kTagPlays; }, 30000));
            EXPECT_EQ(clickAt(pt), m_replay.GetButton(ID_BTN_PAUSE)->GetSafeHwnd());
            EXPECT_TRUE(m_replay.IsReplayPaused());
            EXPECT_TRUE(ReplayShown(ID_BTN_PLAY) && !ReplayShown(ID_BTN_PAUSE));
        }
    }
    // Played to its end, the replay's prompts name seats; none asks the player to show, pay, lay the
    // bottom, pick or set jokers.
    std::vector<CString> addressed;
    for (int nId : {6050, 6053, 6056, 6058, 6060, 6082})
        addressed.push_back(m_replay.String(nId));
    std::vector<CString> prompts;
    ASSERT_TRUE(PlayToEnd());
    Press(ID_BTN_PLAY);  // again from the start
    nettest::PumpUntil([&] {
        const CString& strPopup = m_replay.GetTable().PopupText();
        if (prompts.empty() || prompts.back() != strPopup)
            prompts.push_back(strPopup);
        return m_replay.GetTable().m_bReplayEnded;
    }, 60000);
    ASSERT_TRUE(m_replay.GetTable().m_bReplayEnded);
    for (const CString& strPrompt : prompts) {
        EXPECT_TRUE(strPrompt.Find("请") < 0 && strPrompt.Find("可以") < 0) << (LPCSTR)strPrompt;
        for (const CString& strAddressed : addressed)
            EXPECT_NE(strPrompt, strAddressed);
    }
}

TEST_F(GameViewReplayTest, AFileThatBreaksOffEndsItsReplayWithABox)
{
    // Cut in the deal (laid by a thread that then never runs) and in the plays: either way the
    // replay ends with a box and the buttons of an ended replay, not with every button dead; the
    // next file opened starts from an empty table.
    std::string strFolder = quontest::ScratchFolder("replay_cut");
    SampleHistory sample = MakeSampleHistory(strFolder, false);
    ASSERT_FALSE(sample.strPath.empty());
    std::vector<BYTE> game = ReadBytes(sample.strPath);
    ASSERT_GT(game.size(), 6000u);
    OpenViewer(sample.strPath);
    for (size_t cb : {size_t(3000), game.size() * 3 / 4}) {
        std::string strCut = WriteBytes(strFolder + "\\cut" + std::to_string(cb) + ".Quonh", game.data(), cb);
        ASSERT_TRUE(m_replay.LoadHistoryFile(strCut.c_str())) << cb;
        // A new file starts from an empty table: no seat of the replay before it is left on show.
        for (int nSeat = 0; nSeat < 4; nSeat++) {
            ScenePlace place = {};
            EXPECT_FALSE(m_replay.GetSeatPlace(nSeat, &place)) << cb << " seat " << nSeat;
        }
        size_t nBoxes = m_replay.m_boxes.size();
        Press(ID_BTN_PLAY);
        ASSERT_TRUE(nettest::PumpUntil([&] { return m_replay.m_boxes.size() > nBoxes; }, 60000)) << cb;
        EXPECT_TRUE(m_replay.GetTable().m_bReplayEnded) << cb;
        EXPECT_TRUE(ReplayShown(ID_BTN_PLAY) && ReplayEnabled(ID_BTN_PLAY)) << cb;
        EXPECT_FALSE(ReplayShown(ID_BTN_PAUSE)) << cb;
        EXPECT_TRUE(ReplayEnabled(ID_BTN_OPEN)) << cb;
        EXPECT_FALSE(ReplayEnabled(ID_BTN_NEXT)) << cb;
        EXPECT_TRUE(CountsInRange(m_replay)) << cb;
    }
}

TEST_F(GameViewReplayTest, ADryBottomReplaysWithItsBottom)
{
    SampleHistory sample = MakeSampleHistory(quontest::ScratchFolder("replay_dry"), true);
    ASSERT_FALSE(sample.strPath.empty());
    OpenViewer(sample.strPath);
    Press(ID_BTN_PLAY);
    ASSERT_TRUE(nettest::PumpUntil([&] { return Section() == kTagPlays || m_replay.GetTable().m_bReplayEnded; }, 30000));
    // Straight from the bottom to the plays: no second bottom, no set-joker section.
    EXPECT_NE(BlockWord(m_replay.ReplayBlock(), kBlockDryBottom), 0);
    EXPECT_EQ(Section(), kTagPlays);
    ASSERT_TRUE(nettest::PumpUntil([&] { return m_replay.GetTable().m_bReplayEnded; }, 60000)) << Section();
    ShownTable end = Capture(m_replay);
    std::vector<int32_t> bottom(sample.bottom.begin(), sample.bottom.end());
    EXPECT_EQ(end.bottom, bottom) << Describe(end);
    EXPECT_FALSE(end.texts[1].empty());
}

TEST_F(GameViewReplayTest, TheLastTrickStaysOnShowBeforeTheRoundEnd)
{
    SampleHistory sample = MakeSampleHistory(quontest::ScratchFolder("replay_last_trick"), false);
    ASSERT_FALSE(sample.strPath.empty());
    OpenViewer(sample.strPath);
    auto trickShown = [&] {
        ShownTable t = Capture(m_replay);
        return !t.trick[0].empty() || !t.trick[1].empty() || !t.trick[2].empty() || !t.trick[3].empty();
    };

    // PLAY: the step after the last play leaves the round end to timer 5, with the trick on show.
    Press(ID_BTN_PLAY);
    ASSERT_TRUE(nettest::PumpUntil([&] { return Section() == kTagRoundEnd; }, 60000)) << Section();
    EXPECT_TRUE(m_replay.IsReplayStepDelayed());
    EXPECT_TRUE(trickShown());
    ASSERT_TRUE(nettest::PumpUntil([&] { return m_replay.GetTable().m_bReplayEnded; }, 5000)) << Section();

    // NEXT onto the last play: its trick stays on show, nothing left to a timer; the NEXT after it
    // takes the trick away and plays the round end.
    ASSERT_TRUE(m_replay.LoadHistoryFile(sample.strPath.c_str()));
    Press(ID_BTN_PLAY);
    ASSERT_TRUE(nettest::PumpUntil([&] { return Section() == kTagPlays && PlayStep() >= 3; }, 30000));
    Press(ID_BTN_PAUSE);
    for (int n = 0; n < 400 && Section() == kTagPlays; n++)
        Next();
    ASSERT_EQ(Section(), kTagRoundEnd);
    ASSERT_TRUE(trickShown());
    EXPECT_FALSE(m_replay.IsReplayStepDelayed());
    Press(ID_BTN_NEXT);
    EXPECT_FALSE(m_replay.IsReplayStepDelayed());
    EXPECT_FALSE(trickShown());
    EXPECT_EQ(Section(), kTagGameOver);
}

TEST_F(GameViewReplayTest, AGameAtAnotherLevelDealtWithAnIntervalReplaysToItsEnd)
{
    // Level 7, the deal laid at 20 ms a card (the sample's players show nothing: the level show
    // itself is checked on the file's replay alone).
    std::string strFolder = quontest::ScratchFolder("replay_level");
    SampleHistory sample = MakeSampleHistory(strFolder, false, 7);
    ASSERT_FALSE(sample.strPath.empty());
    OpenViewer(WithDealInterval(sample.strPath, strFolder + "\\paced.Quonh", 20));
    size_t nBoxes = m_replay.m_boxes.size();
    ASSERT_TRUE(PlayToEnd()) << "section " << Section();
    EXPECT_EQ(BlockWord(m_replay.ReplayBlock(), kBlockLevel), 7);
    EXPECT_EQ(m_replay.m_boxes.size(), nBoxes);
    EXPECT_FALSE(Capture(m_replay).texts[1].empty());
    EXPECT_TRUE(CountsInRange(m_replay));
}

TEST_F(GameViewReplayTest, TheViewerNamesTheSavedGamesPlayers)
{
    // The viewer's application holds the stand-alone start's players; the saved game's are others.
    m_host.m_names = {{0, {"bbb", "aaa"}}, {1, {"东家", "ccc"}}, {2, {"南家", "ddd"}}, {3, {"西家", "eee"}}};
    SampleHistory sample = MakeSampleHistory(quontest::ScratchFolder("replay_names"), false);
    ASSERT_FALSE(sample.strPath.empty());
    int nChats = m_host.m_nChats;
    OpenViewer(sample.strPath);
    // The member list is set up (its columns captioned) with the file, before anything is played.
    EXPECT_GT(m_host.m_nChats, nChats);
    Press(ID_BTN_PLAY);
    ASSERT_TRUE(nettest::PumpUntil([&] { return Section() == kTagPlays; }, 30000));
    Press(ID_BTN_PAUSE);
    ASSERT_TRUE(m_replay.PlaceAvatars(104, 124));
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        SCOPED_TRACE(nSeat);
        const BoardPlayerInfo* pInfo = BoardStatePlayer(nSeat);
        ASSERT_NE(pInfo, nullptr);
        std::string saved(pInfo->szName, strnlen(pInfo->szName, sizeof(pInfo->szName)));
        ASSERT_FALSE(saved.empty());
        LPCSTR pszSecond = nullptr, pszFirst = nullptr;
        m_replay.GetSeatNames(nSeat, &pszSecond, &pszFirst);
        EXPECT_EQ(std::string(pszSecond), saved);
        EXPECT_STREQ(pszFirst, "");
        EXPECT_EQ(std::string((LPCSTR)m_replay.PlateName(nSeat)), saved);
    }
}
