// What the table shows, painted from the real board's state: the seats' played cards as the take-out
// messages arrive, the last round, the bottom cards, the banker's and players' markers, the
// information panel, the pop-up text, the turn clock by second, the trick collection, the result
// panel and the room at two window sizes.
#include <afxwin.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../odctrl/DibCanvas.h"
#include "GameCanvas.h"
#include "GameCanvasFiles.h"
#include "PictureDecodes.h"
#include "TableFixture.h"
#include "TableLayout.h"

namespace {

const COLORREF kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0),
               kWhite = RGB(255, 255, 255), kYellow = RGB(255, 255, 0);

// The table view's side of the scene as the tests lay it out: the game logic's state and the
// library's block, seats around a table of the client size less the right-hand panel.
class CTableHost : public IGameSceneHost
{
public:
    explicit CTableHost(CGameTable& table) : m_table(table) {}

    const BYTE* SceneBlock() override { return GetBoardState(); }
    BOOL ShowsScene() override { return m_bScene; }
    BOOL IsBigTable() override { return FALSE; }
    SIZE GetClientSize() override { return m_size; }
    int GetSeatCount() override { return 4; }
    BOOL IsOnlooker() override { return m_table.m_bOnlooker; }
    BOOL IsHistoryViewer() override { return m_table.m_bReplay; }
    LPCSTR GetThemeFolder() override { return m_strTheme.c_str(); }
    BOOL GetSeatPlace(int nSeat, ScenePlace* pPlace) override
    {
        int cx = m_size.cx - 222, cy = m_size.cy;
        int nSide = m_table.ScreenPosition(nSeat);
        *pPlace = {};
        pPlace->nSide = nSide;
        pPlace->nAvatarWidth = 104;
        POINT c = nSide == 0 ? POINT{cx / 2 - 250, cy - 110}
                  : nSide == 1 ? POINT{cx - 70, cy / 2 - 40}
                  : nSide == 2 ? POINT{cx / 2 - 200, 80}
                               : POINT{130, cy / 2 - 40};
        pPlace->rcSeat = {c.x - 52, c.y - 62, c.x + 52, c.y + 62};
        pPlace->ptAnchor = nSide == 2 ? POINT{c.x + 52, c.y + 30} : POINT{c.x, c.y + 62};
        pPlace->ptHand = c;
        pPlace->rcTrick = nSide == 0 ? RECT{cx / 2 - 150, cy / 2 + 40, cx / 2 + 150, cy / 2 + 130}
                          : nSide == 1 ? RECT{cx - 340, cy / 2 - 120, cx - 140, cy / 2 - 30}
                          : nSide == 2 ? RECT{cx / 2 - 150, 150, cx / 2 + 150, 240}
                                       : RECT{140, cy / 2 - 120, 340, cy / 2 - 30};
        return TRUE;
    }
    void GetSeatNames(int nSeat, LPCSTR* ppszSecond, LPCSTR* ppszFirst) override
    {
        static const char* const kNames[4] = {"p0", "p1", "p2", "p3"};
        *ppszSecond = kNames[nSeat & 3];
        *ppszFirst = "acct";
    }
    POINT GetSuitPicturePlace() override { return {10, 10}; }
    POINT GetResultPlace() override { return m_resultPlace; }
    LPCSTR GetResultLine(int nLine) override { return nLine >= 0 && nLine < 5 ? m_resultLines[nLine].c_str() : ""; }
    void GetOwnHand(const CardRecord** ppCards, int* pnCount, POINT* pptStart, int* pnStep, int* pnRaise) override
    {
        *ppCards = m_table.Hand();
        *pnCount = m_table.HandCount();
        *pptStart = {150, m_size.cy - 140};
        *pnStep = 18;
        *pnRaise = 15;
    }
    void GetCapturedRows(POINT* pptStart, int* pnPerRow, int* pnRowStep) override
    {
        *pptStart = {m_size.cx - 210, 300};
        *pnPerRow = 10;
        *pnRowStep = 30;
    }
    void GetReplayHand(int, const CardRecord** ppCards, int* pnCount) override
    {
        *ppCards = nullptr;
        *pnCount = 0;
    }
    RECT GetTaskPanelRect() override { return {0, 0, 0, 0}; }
    int GetTaskMode() override { return 0; }
    LPCSTR GetTaskText() override { return ""; }
    int GetTaskSeconds() override { return -1; }
    RECT GetSecondPanelRect() override { return {0, 0, 0, 0}; }
    int GetOwnSeat() override { return m_table.GetOwnSeat(); }
    void GetTableCards(SceneCards* p) override
    {
        const BYTE* b = GetBoardState();
        *p = {};
        p->nShowSeat = -1;
        if (!b)
            return;
        for (int nSeat = 0; nSeat < 4; nSeat++)
        {
            p->apTrick[nSeat] = reinterpret_cast<const int32_t*>(b + kBlockTricks + 96 * nSeat);
            p->anTrick[nSeat] = BlockWord(b, kBlockTrickCounts + 4 * nSeat);
        }
        p->pBottom = reinterpret_cast<const int32_t*>(b + kBlockBottom);
        p->nBottom = BlockWord(b, kBlockBottomCount);
        p->pTurned = reinterpret_cast<const int32_t*>(b + kBlockShown);
        p->nTurned = BlockWord(b, kBlockShownCount);
        p->nShowSeat = BlockWord(b, kBlockLastShowSeat);
        p->pCaptured = reinterpret_cast<const int32_t*>(b + 1132);
        p->nCaptured = BlockWord(b, 412);
    }
    SIZE GetCardSize() override { return m_card; }
    RECT GetBottomArea(int nCount) override
    {
        RECT rcClient = {0, 0, m_size.cx, m_size.cy};
        return BottomArea(rcClient, nCount, 20, m_card);
    }
    const CardRecord* GetBottomRecords() override { return m_table.Bottom(); }
    BOOL IsShowingBottom() override { return m_bShowBottom; }
    const int32_t* GetShownLastRound(int* pnCount) override
    {
        *pnCount = m_table.LastRoundCount();
        return m_bShowLastRound ? m_table.LastRound() : nullptr;
    }
    CString GetPopupText() override { return m_table.GetPopupText(); }
    RECT GetPopupRect() override { return {100, 250, 500, 300}; }
    POINT GetInfoPlace() override { return {m_size.cx - 222, 0}; }
    CString GetSceneString(int nId) override
    {
        auto it = m_strings.find(nId);
        return it != m_strings.end() ? CString(it->second.c_str()) : CString();
    }

    CGameTable& m_table;
    SIZE m_size = {1024, 768};
    SIZE m_card = {71, 96};
    POINT m_resultPlace = {200, 200};
    BOOL m_bScene = FALSE;
    BOOL m_bShowBottom = FALSE;
    BOOL m_bShowLastRound = FALSE;
    std::string m_strTheme;
    std::map<int, std::string> m_strings;
    std::vector<std::string> m_resultLines = std::vector<std::string>(5);
};

class CSceneUnderTest : public CGameCanvas
{
public:
    using CGameCanvas::OnUpdateCartoon;
    using CGameCanvas::StopCartoonThread;
};

// Counts the tick and time-out events of the clock.
class CClockListener : public CCartoonListener
{
public:
    void OnCartoonEvent(int nEvent, const CartoonItem* pItem) override { m_events.push_back(nEvent); }
    std::vector<int> m_events;
};

class GameCanvasTableTest : public GameTableTest
{
protected:
    GameCanvasTableTest() : m_host(m_table) {}

    void SetUp() override
    {
        GameTableTest::SetUp();
        static int nRun = 0;
        m_strApp = quontest::ScratchFolder("tableapp" + std::to_string(++nRun));
        m_host.m_strTheme = m_strApp;
        for (const char* psz : {"\\theme", "\\theme\\respic"})
            CreateDirectoryA((m_strApp + psz).c_str(), nullptr);
        // The card pictures of the program folder.
        for (const char* psz : {"\\QVCards.dll", "\\QVCards.dll.so"})
            CopyFileA((quontest::ProgramFolder() + psz).c_str(), (m_strApp + psz).c_str(), FALSE);
        // Clock: four 10 x 20 frames in red, blue, yellow, white.
        ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\respic\\Clock.BMP", 40, 20, [](int x, int) {
            static const COLORREF kFrames[4] = {kRed, kBlue, kYellow, kWhite};
            return kFrames[x / 10];
        }));
        // The banker's badge: red, its mask black but for a white (transparent) top row.
        ASSERT_TRUE(WriteSolid(m_strApp + "\\theme\\respic\\庄.BMP", 12, 12, kRed));
        ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\respic\\庄掩码.bmp", 12, 12,
            [](int, int y) { return y == 0 ? kWhite : kBlack; }));
        // Level badge blue, offline mark yellow, both with a green (key) left column.
        ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\respic\\Level.bmp", 10, 10,
            [](int x, int) { return x == 0 ? kGreen : kBlue; }));
        ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\respic\\OffLine.bmp", 10, 10,
            [](int x, int) { return x == 0 ? kGreen : kYellow; }));
        m_host.m_strings = {{6103, "第%d局"}, {1002, "主牌"}, {1000, "庄家"}, {6013, "黑桃"}, {6014, "红桃"},
            {6015, "草花"}, {6016, "方块"}};
        Introduce(false);
    }

    void TearDown() override
    {
        m_canvas.Destroy();
        if (m_wnd.GetSafeHwnd())
            m_wnd.DestroyWindow();
    }

    bool CreateScene(SIZE size)
    {
        m_host.m_size = size;
        m_wnd.CreateEx(0, AfxRegisterWndClass(0), "table", WS_POPUP, 0, 0, size.cx, size.cy, nullptr, 0);
        m_canvas.SetAppFolder(m_strApp.c_str());
        GameCanvasCreateInfo info = {};
        info.hWnd = m_wnd.GetSafeHwnd();
        info.dwStyle = CANVAS_BACKGROUND | CANVAS_FOREGROUND | CANVAS_CARTOON;
        info.cxCanvas = info.cxView = size.cx;
        info.cyCanvas = info.cyView = size.cy;
        info.pHost = &m_host;
        return m_canvas.CreateCanvas(&info) != FALSE;
    }

    // The whole scene rebuilt and copied into a fresh DIB.
    std::unique_ptr<CDibCanvas> Render()
    {
        m_canvas.Redraw(CANVAS_BACKGROUND);
        auto pDib = std::make_unique<CDibCanvas>(m_host.m_size.cx, m_host.m_size.cy, kWhite);
        m_canvas.BlitTo(&pDib->dc, 0, 0);
        return pDib;
    }

    // The card as the scene draws it, alone on black at (x, y).
    std::unique_ptr<CDibCanvas> CardAlone(int32_t nCard, int x, int y, int nMode, int cx = 0, int cy = 0,
                                          COLORREF crTable = kBlack)
    {
        auto pDib = std::make_unique<CDibCanvas>(m_host.m_size.cx, m_host.m_size.cy, crTable);
        m_canvas.DrawCard(&pDib->dc, nCard, x, y, nMode, cx, cy);
        return pDib;
    }

    // The pixels of a rectangle that differ between two pictures.
    static int Differences(const CDibCanvas& a, const CDibCanvas& b, RECT rc)
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                n += a.At(x, y) != b.At(x, y);
        return n;
    }

    // The card drawn at (x, y) matches the card alone: every pixel of the card that is not black.
    static void ExpectCardAt(const CDibCanvas& scene, const CDibCanvas& alone, int x, int y, int cx, int cy)
    {
        int nCompared = 0;
        for (int yy = y; yy < y + cy; yy += 3)
            for (int xx = x; xx < x + cx; xx += 3)
                if (alone.At(xx, yy) != kBlack)
                {
                    ASSERT_EQ(scene.At(xx, yy), alone.At(xx, yy)) << xx << "," << yy;
                    nCompared++;
                }
        EXPECT_GT(nCompared, cx * cy / 20);
    }

    std::string m_strApp;
    CTableHost m_host;
    CWnd m_wnd;
    CSceneUnderTest m_canvas;
};

// A colour through a full alpha mask (255 / 256 of it).
COLORREF Blended(COLORREF cr)
{
    return RGB(GetRValue(cr) * 255 / 256, GetGValue(cr) * 255 / 256, GetBValue(cr) * 255 / 256);
}

// Stage 8 with the own hand and an empty trick; seat 0 banker, levels 5 and 7 for the two sides.
void TakeOutBoard(BYTE* b)
{
    SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
    SetBlockWord(b, kBlockBanker, 0);
    SetBlockWord(b, kBlockTrump, 2);
    SetBlockWord(b, 16, 4);  // games played
    for (int nSeat = 0; nSeat < 4; nSeat++)
        SetBlockWord(b, 1452 + 4 * nSeat, nSeat % 2 ? 5 : 3);
    SetBlockWord(b, kBlockHandCount, 3);
    SetBlockWord(b, kBlockHand, 2);
    SetBlockWord(b, kBlockHand + 4, 3);
    SetBlockWord(b, kBlockHand + 8, 16);
}

}  // namespace

TEST_F(GameCanvasTableTest, PlayedCardsLieInTheSeatsTrickArea)
{
    Import(TakeOutBoard);
    ASSERT_TRUE(CreateScene({1024, 768}));
    auto pEmpty = Render();

    // Each seat's play (seats 2, 3 and 0 after each other) lands in that seat's area alone.
    struct
    {
        int nSeat, nPosition;
        std::vector<int32_t> cards;
    } plays[] = {{2, 0, {29, 42}}, {3, 1, {5, 18}}, {0, 2, {40, 1}}};
    std::vector<int> played;
    for (const auto& play : plays)
    {
        std::vector<int32_t> body = {play.nSeat, play.nPosition, (int32_t)play.cards.size(), 0, 0};
        body.insert(body.end(), play.cards.begin(), play.cards.end());
        std::vector<BYTE> msg = ServerMessage(MSG_TAKE_OUT, body);
        ASSERT_TRUE(m_table.DispatchMessage(MSG_TAKE_OUT, msg.data()));
        played.push_back(play.nSeat);
        auto pScene = Render();
        for (int nSeat = 0; nSeat < 4; nSeat++)
        {
            ScenePlace place;
            m_host.GetSeatPlace(nSeat, &place);
            bool bPlayed = std::find(played.begin(), played.end(), nSeat) != played.end();
            EXPECT_EQ(Differences(*pEmpty, *pScene, place.rcTrick) > 0, bPlayed) << "seat " << nSeat;
        }
        // The second card of the play, face up where the row puts it: centred, 15 pixels apart.
        ScenePlace place;
        m_host.GetSeatPlace(play.nSeat, &place);
        int x = place.rcTrick.left + (place.rcTrick.right - place.rcTrick.left - (15 + 54)) / 2 + 15;
        int y = place.rcTrick.top + (place.rcTrick.bottom - place.rcTrick.top - 72) / 2;
        auto pAlone = CardAlone(play.cards[1], x, y, 1);
        ExpectCardAt(*pScene, *pAlone, x + 15, y, 54 - 15, 72);
    }

}

TEST_F(GameCanvasTableTest, LastRoundReplacesTheTrickWhileShown)
{
    Import([](BYTE* b) {
        TakeOutBoard(b);
        SetBlockWord(b, kBlockHandCount, 1);
        SetBlockWord(b, kBlockHand, 2);
    });
    ASSERT_TRUE(CreateScene({1024, 768}));
    // A whole round (the fourth play is the own seat's last card): the last-round copy is kept.
    const int32_t plays[4][2] = {{2, 29}, {3, 5}, {0, 40}, {1, 2}};
    for (int i = 0; i < 4; i++)
    {
        std::vector<BYTE> msg = ServerMessage(MSG_TAKE_OUT, {plays[i][0], i, 1, 0, 0, plays[i][1]});
        ASSERT_TRUE(m_table.DispatchMessage(MSG_TAKE_OUT, msg.data()));
    }
    ASSERT_GT(m_table.LastRoundCount(), 0);
    // The next trick starts: seat 2 leads the king of spades.
    std::vector<BYTE> lead = ServerMessage(MSG_TAKE_OUT, {2, 0, 1, 0, 0, 50});
    ASSERT_TRUE(m_table.DispatchMessage(MSG_TAKE_OUT, lead.data()));

    ScenePlace place;
    m_host.GetSeatPlace(2, &place);
    int x = place.rcTrick.left + (place.rcTrick.right - place.rcTrick.left - 54) / 2;
    int y = place.rcTrick.top + (place.rcTrick.bottom - place.rcTrick.top - 72) / 2;
    ExpectCardAt(*Render(), *CardAlone(50, x, y, 1), x, y, 54, 72);
    m_host.m_bShowLastRound = TRUE;
    auto pShown = Render();
    ExpectCardAt(*pShown, *CardAlone(29, x, y, 1), x, y, 54, 72);
    // Seat 3's area (empty in the current trick) shows its card of the last round.
    m_host.GetSeatPlace(3, &place);
    x = place.rcTrick.left + (place.rcTrick.right - place.rcTrick.left - 54) / 2;
    y = place.rcTrick.top + (place.rcTrick.bottom - place.rcTrick.top - 72) / 2;
    ExpectCardAt(*pShown, *CardAlone(5, x, y, 1), x, y, 54, 72);
}

TEST_F(GameCanvasTableTest, BottomCardsShowByStageAndOnRequest)
{
    // The banker's view: the laid bottom is known.
    Import([](BYTE* b) {
        TakeOutBoard(b);
        SetBlockWord(b, kBlockBottomCount, 2);
        SetBlockWord(b, kBlockBottom, 12);
        SetBlockWord(b, kBlockBottom + 4, 25);
    });
    ASSERT_TRUE(CreateScene({1024, 768}));
    RECT rc = m_host.GetBottomArea(2);
    auto pHidden = Render();
    m_host.m_bShowBottom = TRUE;
    auto pShown = Render();
    EXPECT_GT(Differences(*pHidden, *pShown, rc), 0);
    ExpectCardAt(*pShown, *CardAlone(25, rc.left + 20, rc.top, 8, 71, 96), rc.left + 20, rc.top, 71, 96);
    ExpectCardAt(*pShown, *CardAlone(12, rc.left, rc.top, 8, 71, 96), rc.left, rc.top, 20, 96);
    m_host.m_bShowBottom = FALSE;
    EXPECT_EQ(Differences(*pHidden, *Render(), rc), 0);

    // The large cards (87 x 120) are the set's cards stretched: nothing of the neighbouring cells
    // of the card pictures shows at their right or lower edge.
    m_host.m_card = {87, 120};
    m_host.m_bShowBottom = TRUE;
    rc = m_host.GetBottomArea(2);
    auto pLarge = Render();
    auto pSmall = CardAlone(25, 0, 0, 8);
    int nCompared = 0;
    for (int y = 2; y < 96; y += 5)
        for (int x = 2; x < 71; x += 5)
        {
            int xLarge = rc.left + 20 + x * 87 / 71, yLarge = rc.top + y * 120 / 96;
            COLORREF cr = pSmall->At(x, y);
            bool bUniform = cr != kBlack;  // inside one colour, where scaling cannot round to another
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    bUniform = bUniform && pSmall->At(x + dx, y + dy) == cr;
            if (!bUniform)
                continue;
            ASSERT_EQ(pLarge->At(xLarge, yLarge), pSmall->At(x, y)) << x << "," << y;
            nCompared++;
        }
    EXPECT_GT(nCompared, 150);
    // Nothing of a large card lies outside its rounded corners: each pixel is either the card (the
    // same on any table) or the table itself.
    auto pOnBlack = CardAlone(25, 0, 0, 8, 87, 120);
    auto pOnWhite = CardAlone(25, 0, 0, 8, 87, 120, kWhite);
    int nTable = 0;
    for (int y = 0; y < 120; y++)
        for (int x = 0; x < 87; x++)
        {
            if (pOnBlack->At(x, y) == pOnWhite->At(x, y))
                continue;
            ASSERT_EQ(pOnBlack->At(x, y), kBlack) << x << "," << y;
            ASSERT_EQ(pOnWhite->At(x, y), kWhite) << x << "," << y;
            nTable++;
        }
    EXPECT_GT(nTable, 8);
}

TEST_F(GameCanvasTableTest, BottomCardsLieFaceDownToPick)
{
    Import([](BYTE* b) {
        TakeOutBoard(b);
        SetBlockWord(b, kBlockSchedule, STAGE_PICK);
        SetBlockWord(b, kBlockBottomCount, 6);
    });
    ASSERT_TRUE(CreateScene({1024, 768}));
    RECT rc = m_host.GetBottomArea(6);
    ExpectCardAt(*Render(), *CardAlone(-1, rc.left + 100, rc.top, 8, 71, 96), rc.left + 100, rc.top, 71, 96);
}

TEST_F(GameCanvasTableTest, MarkersInfoPanelAndPopup)
{
    Import([](BYTE* b) {
        TakeOutBoard(b);
        DWORD dwOffline = kBoardPlayerOffline;
        memcpy(b + kBlockPlayers + 88 * 3 + 84, &dwOffline, 4);
    });
    ASSERT_TRUE(CreateScene({1024, 768}));
    auto pScene = Render();

    // The banker's badge (seat 0, 12 x 12) left of its plate, centred on it (a side seat's under the
    // plate's left end), its mask's white row left out.
    ScenePlace place;
    m_host.GetSeatPlace(0, &place);
    POINT plate = NamePlateCorner(place);
    POINT badge = place.nSide == 1 || place.nSide == 3 ? POINT{plate.x, plate.y + 42} : POINT{plate.x - 14, plate.y + 9};
    EXPECT_EQ(pScene->At(badge.x + 6, badge.y + 6), kRed);
    EXPECT_NE(pScene->At(badge.x + 6, badge.y), kRed);
    EXPECT_NE(pScene->At(plate.x + 1, plate.y + 15), kRed);
    // The level badge on the top right corner of the banker's side (seats 0 and 2) only.
    EXPECT_EQ(pScene->At(plate.x + 114, plate.y), kBlue);
    for (int nSeat : {1, 3})
    {
        m_host.GetSeatPlace(nSeat, &place);
        POINT pt = NamePlateCorner(place);
        EXPECT_NE(pScene->At(pt.x + 114, pt.y), kBlue) << nSeat;
        EXPECT_NE(pScene->At(pt.x - 8, pt.y + 15), kRed) << nSeat;
    }
    // Seat 3 is offline: its mark (10 x 10) right of its plate, the key column left out; a side seat's
    // under the plate's right end.
    m_host.GetSeatPlace(3, &place);
    plate = NamePlateCorner(place);
    bool bSide = place.nSide == 1 || place.nSide == 3;
    POINT mark = bSide ? POINT{plate.x + 114 - 10, plate.y + 32 + 11} : POINT{plate.x + 116, plate.y + 10};
    EXPECT_EQ(pScene->At(mark.x + 5, mark.y + 5), kYellow);
    EXPECT_NE(pScene->At(mark.x, mark.y + 5), kGreen);
    RECT rcBadges = NamePlateWithBadges(place);
    EXPECT_TRUE(PtInRect(&rcBadges, mark));
    m_host.GetSeatPlace(2, &place);
    plate = NamePlateCorner(place);
    EXPECT_NE(pScene->At(plate.x + 116 + 5, plate.y + 15), kYellow);

    // Information panel: the two level boxes (own side first), texts in the panel's colour, all below
    // the panel's title.
    POINT info = m_canvas.InfoTextPlace();
    int x = info.x, y = info.y;
    EXPECT_GE(y, InfoTitleArea(m_host.GetClientSize()).bottom);
    EXPECT_EQ(pScene->At(x + 1, y + 21), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(pScene->At(x + 81, y + 21), RGB(0x80, 0x80, 0x80));
    auto countText = [&](RECT rc) {
        int n = 0;
        for (int yy = rc.top; yy < rc.bottom; yy++)
            for (int xx = rc.left; xx < rc.right; xx++)
                n += pScene->At(xx, yy) == (COLORREF)0xD8ECFD;
        return n;
    };
    EXPECT_GT(countText({x, y, x + 100, y + 16}), 5);  // game number
    EXPECT_GT(countText({x, y + 20, x + 70, y + 40}), 2);  // own side's level
    EXPECT_GT(countText({x, y + 48, x + 160, y + 64}), 5);  // trump
    EXPECT_GT(countText({x, y + 68, x + 160, y + 84}), 5);  // banker

    // The pop-up text on its plate, centred in its area.
    RECT rcPopup = m_host.GetPopupRect();
    POINT centre = {(rcPopup.left + rcPopup.right) / 2, (rcPopup.top + rcPopup.bottom) / 2};
    EXPECT_NE(pScene->At(centre.x, centre.y - 12), (COLORREF)0x353857);
    m_ui.m_strings[6050] = "请开始";
    m_table.m_settings.nTableTip = 1;
    m_table.OnSchedule(STAGE_RESET);
    auto pPopup = Render();
    EXPECT_EQ(pPopup->At(centre.x - 30, centre.y - 12), (COLORREF)0x353857);
    int nWhite = 0;
    for (int xx = rcPopup.left; xx < rcPopup.right; xx++)
        for (int yy = rcPopup.top; yy < rcPopup.bottom; yy++)
            nWhite += pPopup->At(xx, yy) == kWhite;
    EXPECT_GT(nWhite, 10);
    m_table.m_settings.nTableTip = 0;  // "TableTip" off: no pop-up
    EXPECT_NE(Render()->At(centre.x - 30, centre.y - 12), (COLORREF)0x353857);
}

// A mark right of a plate of the banker's side starts past the level badge on the plate's corner:
// with a badge taller than the plate's top margin the two would otherwise overlap.
TEST_F(GameCanvasTableTest, MarkBesideAPlateClearsTheLevelBadge)
{
    ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\respic\\Level.bmp", 10, 24,
        [](int x, int) { return x == 0 ? kGreen : kBlue; }));
    Import([](BYTE* b) {
        TakeOutBoard(b);
        SetBlockWord(b, kBlockBanker, 1);  // seats 1 and 3 carry the level badge
        DWORD dwOffline = kBoardPlayerOffline;
        memcpy(b + kBlockPlayers + 88 * 3 + 84, &dwOffline, 4);
    });
    ASSERT_TRUE(CreateScene({1024, 768}));
    auto pScene = Render();
    ScenePlace place;
    m_host.GetSeatPlace(3, &place);
    ASSERT_FALSE(place.nSide == 1 || place.nSide == 3);
    POINT plate = NamePlateCorner(place);
    EXPECT_EQ(pScene->At(plate.x + 117, plate.y + 11), kBlue);  // the badge's lower right, uncovered
    EXPECT_EQ(pScene->At(plate.x + 114 + 5 + 2 + 5, plate.y + 15), kYellow);
}

TEST_F(GameCanvasTableTest, TurnClockShowsAFrameEachSecondAndRunsOut)
{
    Import([](BYTE* b) {
        TakeOutBoard(b);
        SetBlockWord(b, kBlockActiveSeat, 2);
    });
    ASSERT_TRUE(CreateScene({1024, 768}));
    // The test plays the clock's seconds itself: the canvas's own thread, which plays them by the
    // wall clock, would add one whenever a step here takes a second on a busy machine.
    m_canvas.StopCartoonThread();
    CClockListener listener;
    int nId = m_canvas.StartClock(5, &listener, CARTOON_EVENT_PLAYING | CARTOON_EVENT_STOPPED);
    ASSERT_GT(nId, 0);
    ScenePlace place;
    m_host.GetSeatPlace(2, &place);  // the clock beside its area's top: left of a left seat, else right
    const COLORREF kFrames[4] = {kRed, kBlue, kYellow, kWhite};
    for (int nSecond = 0; nSecond < 5; nSecond++)
    {
        CartoonItem* pItem = m_canvas.FindCartoon(nId);
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->nFrame, nSecond);
        CDibCanvas dib(1024, 768, kBlack);
        m_canvas.OnUpdateCartoon(&dib.dc, nullptr, pItem);
        int x = place.nSide == 3 ? place.rcSeat.left - 5 : place.rcSeat.right + 5;
        EXPECT_EQ(dib.At(x, place.rcSeat.top + 10), kFrames[nSecond % 4]) << nSecond;
        m_canvas.AdvanceCartoons(1000);
    }
    // Five ticks and the run-out; the clock stays until the view removes it.
    EXPECT_EQ(std::count(listener.m_events.begin(), listener.m_events.end(), CARTOON_EVENT_PLAYING), 6);
    EXPECT_EQ(listener.m_events.back(), CARTOON_EVENT_STOPPED);
    EXPECT_NE(m_canvas.FindCartoon(nId), nullptr);
    EXPECT_EQ(m_canvas.RemoveCartoon(nId), 1);
}

// The lanterns hang in the gaps at the top of the room, both at a table; in the history viewer the top
// seat's open hand lies in the second one's gap and only the first hangs. Each lantern is a strip of
// four frames of its own colour.
TEST_F(GameCanvasTableTest, TheViewerHangsOnlyTheFirstLantern)
{
    for (const char* psz : {"灯笼1.bmp", "灯笼1(1024).BMP"})
        ASSERT_TRUE(WriteSolid(m_strApp + "\\theme\\respic\\" + psz, 4 * 20, 30, kRed));
    for (const char* psz : {"灯笼2.bmp", "灯笼2(1024).bmp"})
        ASSERT_TRUE(WriteSolid(m_strApp + "\\theme\\respic\\" + psz, 4 * 20, 30, kBlue));
    struct Case
    {
        bool bViewer;
        int nBlueLanterns;
    } cases[] = {{false, 1}, {true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bViewer ? "viewer" : "table");
        m_table.m_bReplay = c.bViewer;
        m_canvas.Destroy();
        if (m_wnd.GetSafeHwnd())
            m_wnd.DestroyWindow();
        ASSERT_TRUE(CreateScene({1024, 768}));
        int nId = m_canvas.StartLanterns();
        ASSERT_NE(nId, -1);
        CartoonItem* pItem = m_canvas.FindCartoon(nId);
        ASSERT_NE(pItem, nullptr);
        CDibCanvas dib(1024, 768, kBlack);
        m_canvas.OnUpdateCartoon(&dib.dc, nullptr, pItem);
        int nRed = 0, nBlue = 0;
        for (int y = 0; y < 768; y++)
            for (int x = 0; x < 1024; x++) {
                nRed += dib.At(x, y) == kRed;
                nBlue += dib.At(x, y) == kBlue;
            }
        EXPECT_EQ(nRed, 20 * 30) << "one frame of the first lantern";
        EXPECT_EQ(nBlue, c.nBlueLanterns * 20 * 30);
        m_canvas.RemoveCartoon(nId);
    }
}

TEST_F(GameCanvasTableTest, TrickCollectionFliesThePointCardsToTheCapturedRows)
{
    Import([](BYTE* b) {
        TakeOutBoard(b);
        SetBlockWord(b, kBlockHandCount, 1);
        SetBlockWord(b, kBlockHand, 2);
    });
    ASSERT_TRUE(CreateScene({1024, 768}));
    // A trick with a five (3) and a king (50) that the side against the banker wins: 15 points.
    const int32_t plays[4][2] = {{2, 3}, {3, 6}, {0, 50}, {1, 2}};
    for (int i = 0; i < 4; i++)
    {
        std::vector<BYTE> msg = ServerMessage(MSG_TAKE_OUT, {plays[i][0], i, 1, i == 3 ? 15 : 0, 0, plays[i][1]});
        ASSERT_TRUE(m_table.DispatchMessage(MSG_TAKE_OUT, msg.data()));
    }
    ASSERT_EQ(m_ui.m_nCollections, 1);
    ASSERT_EQ(BlockWord(GetBoardState(), 412), 2);
    POINT ptRows = {};
    int nPerRow = 0, nRowStep = 0;
    m_host.GetCapturedRows(&ptRows, &nPerRow, &nRowStep);
    RECT rcRows = {ptRows.x, ptRows.y, ptRows.x + 16 + 54, ptRows.y + 72};
    auto pLanded = Render();

    int nId = m_canvas.StartTrickCollection();
    ASSERT_GT(nId, 0);
    EXPECT_EQ(m_canvas.GetFlightCount(), 1);
    auto pFlying = Render();
    // While the cards fly the rows hold neither of them; the flight starts on the played cards.
    EXPECT_GT(Differences(*pLanded, *pFlying, rcRows), 0);
    CartoonItem* pItem = m_canvas.FindCartoon(nId);
    ASSERT_NE(pItem, nullptr);
    ASSERT_EQ(pItem->nData0, 2);
    const FlyingCard* pCards = reinterpret_cast<const FlyingCard*>(pItem->nData7);
    // By seat, as the captured list takes them: seat 0's king, then seat 2's five.
    ScenePlace place;
    m_host.GetSeatPlace(2, &place);
    EXPECT_EQ(pCards[0].nCard, 50);
    EXPECT_EQ(pCards[0].xEnd, ptRows.x);
    EXPECT_EQ(pCards[1].nCard, 3);
    EXPECT_EQ(pCards[1].xStart, place.rcTrick.left + (place.rcTrick.right - place.rcTrick.left - 54) / 2);
    EXPECT_EQ(pCards[1].xEnd, ptRows.x + 16);

    // Landed: the item is gone, its cards with it, and the rows show both again.
    m_canvas.AdvanceCartoons(8 * 40);
    EXPECT_EQ(m_canvas.FindCartoon(nId), nullptr);
    EXPECT_EQ(m_canvas.GetFlightCount(), 0);
    EXPECT_EQ(Differences(*pLanded, *Render(), rcRows), 0);
}

TEST_F(GameCanvasTableTest, DealFlightGoesToEverySeat)
{
    Import([](BYTE* b) {
        TakeOutBoard(b);
        SetBlockWord(b, kBlockSchedule, STAGE_DEAL);
    });
    ASSERT_TRUE(CreateScene({1024, 768}));
    int nId = m_canvas.StartDealFlight();
    ASSERT_GT(nId, 0);
    CartoonItem* pItem = m_canvas.FindCartoon(nId);
    ASSERT_NE(pItem, nullptr);
    ASSERT_EQ(pItem->nData0, 4);
    const FlyingCard* pCards = reinterpret_cast<const FlyingCard*>(pItem->nData7);
    RECT rcMiddle = m_host.GetBottomArea(1);
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(pCards[i].nCard, -1);
        EXPECT_EQ(pCards[i].xStart, rcMiddle.left);
    }
    // The own seat's card goes to the end of the own hand (step 18), the others' to their seats.
    EXPECT_EQ(pCards[kOwnSeat].xEnd, 150 + m_table.HandCount() * 18);
    ScenePlace place;
    m_host.GetSeatPlace(3, &place);
    EXPECT_EQ(pCards[3].xEnd, (place.rcSeat.left + place.rcSeat.right) / 2 - 20);
    m_canvas.AdvanceCartoons(10 * 30);
    EXPECT_EQ(m_canvas.GetFlightCount(), 0);
}

// The deal's flying cards are drawn from the table's card sheet, made once into a sprite. Between
// games a render of the whole view lets both go; the next deal reads the sheet again, once, and
// flies the same cards.
TEST_F(GameCanvasTableTest, TheDealsCardSheetIsNotHeldBetweenGames)
{
    const std::string strSheet = m_strApp + "\\theme\\respic\\Card1.bmp";
    ASSERT_TRUE(WriteBmp(strSheet, 13 * 20, 5 * 28, [](int x, int y) { return RGB(x % 20 * 12, y % 28 * 9, 200); }));
    std::string strKey = strSheet;
    CharLowerBuffA(strKey.data(), (DWORD)strKey.size());
    auto stage = [this](int nStage) {
        Import([nStage](BYTE* b) {
            TakeOutBoard(b);
            SetBlockWord(b, kBlockSchedule, nStage);
        });
    };
    stage(STAGE_GAME_OVER);
    ASSERT_TRUE(CreateScene({1024, 768}));
    std::unique_ptr<CDibCanvas> pFirst;
    for (int nGame = 0; nGame < 2; nGame++)
    {
        stage(STAGE_DEAL);
        ResetPictureDecodes();
        ASSERT_GT(m_canvas.StartDealFlight(), 0);
        m_canvas.AdvanceCartoons(3 * 30);
        auto pFlying = Render();
        EXPECT_TRUE(m_canvas.HasPicture(CGameCanvas::PIC_CARD1)) << "game " << nGame;
        EXPECT_EQ(GetPictureDecodes()[strKey], 1) << "game " << nGame;
        if (pFirst)
            EXPECT_EQ(Differences(*pFirst, *pFlying, {0, 0, 1024, 768}), 0) << "game " << nGame;
        else
            pFirst = std::move(pFlying);
        m_canvas.AdvanceCartoons(10 * 30);
        ASSERT_EQ(m_canvas.GetFlightCount(), 0);
        EXPECT_GT(Differences(*pFirst, *Render(), {0, 0, 1024, 768}), 200) << "the cards flew";
        EXPECT_TRUE(m_canvas.HasPicture(CGameCanvas::PIC_CARD1)) << "held while the game goes on";
        stage(STAGE_GAME_OVER);
        Render();
        EXPECT_FALSE(m_canvas.HasPicture(CGameCanvas::PIC_CARD1)) << "game " << nGame;
    }
}

TEST_F(GameCanvasTableTest, ResultPanelShowsTheFiveTextsAtGameOver)
{
    Import([](BYTE* b) {
        TakeOutBoard(b);
        SetBlockWord(b, kBlockSchedule, STAGE_GAME_OVER);
    });
    ASSERT_TRUE(WriteSolid(m_strApp + "\\theme\\respic\\框(合).BMP", 300, 160, RGB(240, 230, 200)));
    ASSERT_TRUE(CreateScene({1024, 768}));
    m_host.m_resultLines = {"本局胜", "升2级", "底分 10 x 2", "庄家 p1", ""};
    auto pScene = Render();
    POINT pt = m_host.GetResultPlace();
    EXPECT_EQ(pScene->At(pt.x + 2, pt.y + 2), RGB(240, 230, 200));
    // Four lines of text (the fifth is empty), one every 20 pixels.
    for (int nLine = 0; nLine < 4; nLine++)
    {
        int nText = 0;
        for (int y = pt.y + 45 + 20 * nLine; y < pt.y + 45 + 20 * nLine + 14; y++)
            for (int x = pt.x + 25; x < pt.x + 290; x++)
                nText += pScene->At(x, y) == (COLORREF)0x2951A9;
        EXPECT_GT(nText, 5) << "line " << nLine;
    }

    // A place where a side seat's panel (a window over the scene) would hide the lines: the panel
    // goes below that seat's panel and plate with its badges.
    m_host.m_resultPlace = {100, 300};
    ScenePlace place;
    m_host.GetSeatPlace(2, &place);  // the left seat
    int yFree = std::max<int>(place.rcSeat.bottom, NamePlateWithBadges(place).bottom) + 4;
    pScene = Render();
    RECT rcResult = m_canvas.ResultRect();
    EXPECT_EQ(rcResult.top, yFree);
    EXPECT_EQ(pScene->At(rcResult.left + 2, yFree + 2), RGB(240, 230, 200));
    EXPECT_NE(pScene->At(300, 302), RGB(240, 230, 200));

    // The top seat's card of the game's last trick (seat 3, from x 374, y 159) reaches into the
    // panel: the panel stays whole. Seat 0's card (right, 54 x 72 from 538, 249) stays.
    m_host.m_resultPlace = {200, 200};
    auto pWithTricks = [&] {
        m_canvas.Destroy();
        m_wnd.DestroyWindow();
        Import([](BYTE* b) {
            TakeOutBoard(b);
            SetBlockWord(b, kBlockSchedule, STAGE_GAME_OVER);
            for (int nSeat : {0, 3})
            {
                SetBlockWord(b, kBlockTricks + 96 * nSeat, 29);
                SetBlockWord(b, kBlockTrickCounts + 4 * nSeat, 1);
            }
        });
        EXPECT_TRUE(CreateScene({1024, 768}));
        return Render();
    }();
    EXPECT_EQ(pWithTricks->At(400, 220), RGB(240, 230, 200));
    ScenePlace right;
    m_host.GetSeatPlace(0, &right);
    int xRight = right.rcTrick.left + (right.rcTrick.right - right.rcTrick.left - 54) / 2;
    int yRight = right.rcTrick.top + (right.rcTrick.bottom - right.rcTrick.top - 72) / 2;
    ExpectCardAt(*pWithTricks, *CardAlone(29, xRight, yRight, 1), xRight, yRight, 54, 72);
}

TEST_F(GameCanvasTableTest, RoomFitsBothWindowSizes)
{
    // Right-hand panel pieces and the small table as plain alpha pictures (mask white).
    auto alpha = [&](const char* pszName, int cx, int cy, COLORREF cr) {
        ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\" + pszName, 2 * cx, cy,
            [=](int x, int) { return x < cx ? cr : kWhite; }));
    };
    alpha("RightTop.bmp", 200, 100, kRed);
    alpha("RightCenter.bmp", 200, 50, kBlue);
    alpha("RightBottom.bmp", 200, 60, kYellow);
    alpha("SmallTable.bmp", 400, 300, RGB(120, 60, 20));
    m_host.m_bScene = TRUE;
    Import(TakeOutBoard);
    for (SIZE size : {SIZE{1024, 768}, SIZE{1280, 800}})
    {
        if (m_wnd.GetSafeHwnd())
        {
            m_canvas.Destroy();
            m_wnd.DestroyWindow();
        }
        ASSERT_TRUE(CreateScene(size));
        auto pScene = Render();
        int xPanel = size.cx - 100 - 6;  // the panel's pieces end 6 pixels from the right edge
        EXPECT_EQ(pScene->At(xPanel + 50, 20), Blended(kRed)) << size.cx;
        EXPECT_EQ(pScene->At(xPanel + 50, 13 + 100 + 13 + 10), Blended(kBlue)) << size.cx;
        int yBottom = size.cy - 136 - 7 - 60;
        EXPECT_EQ(pScene->At(xPanel + 50, yBottom + 30), Blended(kYellow)) << size.cx;
        EXPECT_NE(pScene->At(size.cx - 3, 20), Blended(kRed)) << size.cx;
        // The table in the middle of the part left of the panel.
        EXPECT_EQ(pScene->At((size.cx - 222) / 2, size.cy / 2), Blended(RGB(120, 60, 20))) << size.cx;
        // Name plates and the information panel stay inside the window.
        for (int nSeat = 0; nSeat < 4; nSeat++)
        {
            ScenePlace place;
            m_host.GetSeatPlace(nSeat, &place);
            POINT plate = NamePlateCorner(place);
            ASSERT_GE(plate.x, 0);
            ASSERT_LE(plate.x + 114, size.cx);
            ASSERT_LE(plate.y + 30, size.cy);
            EXPECT_EQ(pScene->At(plate.x + 2, plate.y + 28), (COLORREF)0x353857) << nSeat;
        }
    }
}

TEST_F(GameCanvasTableTest, ALookBackLiesInACaptionedFrame)
{
    // The bottom known (the banker's view) and a finished round kept as the last round.
    Import([](BYTE* b) {
        TakeOutBoard(b);
        SetBlockWord(b, kBlockHandCount, 1);
        SetBlockWord(b, kBlockHand, 2);
        SetBlockWord(b, kBlockBottomCount, 2);
        SetBlockWord(b, kBlockBottom, 12);
        SetBlockWord(b, kBlockBottom + 4, 25);
    });
    ASSERT_TRUE(CreateScene({1024, 768}));
    const int32_t plays[4][2] = {{2, 29}, {3, 5}, {0, 40}, {1, 2}};
    for (int i = 0; i < 4; i++)
    {
        std::vector<BYTE> msg = ServerMessage(MSG_TAKE_OUT, {plays[i][0], i, 1, 0, 0, plays[i][1]});
        ASSERT_TRUE(m_table.DispatchMessage(MSG_TAKE_OUT, msg.data()));
    }
    ASSERT_GT(m_table.LastRoundCount(), 0);
    m_host.m_strings[6001] = "底牌";
    m_host.m_strings[6007] = "上轮";
    auto FramePixels = [this] {
        auto p = Render();
        int n = 0;
        for (int y = 0; y < 768; y++)
            for (int x = 0; x < 1024; x++)
                n += p->At(x, y) == RGB(240, 200, 80) ? 1 : 0;
        return n;
    };
    ASSERT_EQ(FramePixels(), 0);
    struct Case
    {
        const char* pszName;
        BOOL bLastRound, bBottom;
    } cases[] = {{"the last round", TRUE, FALSE}, {"the bottom asked for", FALSE, TRUE}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_host.m_bShowLastRound = c.bLastRound;
        m_host.m_bShowBottom = c.bBottom;
        // At least the frame's two lines round the cards.
        EXPECT_GT(FramePixels(), 4 * 2 * 80);
    }
    m_host.m_bShowLastRound = m_host.m_bShowBottom = FALSE;
    EXPECT_EQ(FramePixels(), 0);
}
