// The game scene: picture names and their theme fall-back, the alpha blend of the room's pictures,
// card picture indexes, and the animations (cards in flight, the turn clock) drawn into memory.
#include "QuonGTest.h"

#include <afxwin.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../odctrl/DibCanvas.h"
#include "GameCanvas.h"
#include "GameCanvasFiles.h"
#include "LogFile.h"
#include "PictureDecodes.h"
#include "ProcessMemory.h"
#include "TestPaths.h"

namespace {

class CTestHost : public IGameSceneHost
{
public:
    CTestHost()
    {
        memset(block, 0, sizeof(block));
        SetBlockWord(block, 1424, -1);
    }
    const BYTE* SceneBlock() override { return bHasBlock ? block : nullptr; }
    BOOL ShowsScene() override { return bScene; }
    BOOL bScene = FALSE;
    BOOL IsBigTable() override { return bBigTable; }
    SIZE GetClientSize() override { return client; }
    SIZE client = {400, 300};
    int GetSeatCount() override { return 4; }
    BOOL IsOnlooker() override { return FALSE; }
    BOOL IsHistoryViewer() override { return FALSE; }
    LPCSTR GetThemeFolder() override { return strTheme.c_str(); }
    BOOL GetSeatPlace(int nSeat, ScenePlace* pPlace) override
    {
        *pPlace = {};
        pPlace->rcSeat = {100, 100, 150, 160};
        pPlace->ptAnchor = nSeat == 2 ? POINT{200, 100} : POINT{200, 250};
        pPlace->nAvatarWidth = 40;
        pPlace->nSide = nSeat == 1 ? 1 : nSeat == 3 ? 3 : nSeat == 2 ? 2 : 0;
        return TRUE;
    }
    void GetSeatNames(int, LPCSTR* ppszSecond, LPCSTR* ppszFirst) override
    {
        *ppszSecond = "a";
        *ppszFirst = "b";
    }
    POINT GetSuitPicturePlace() override { return {0, 0}; }
    POINT GetResultPlace() override { return {0, 0}; }
    LPCSTR GetResultLine(int) override { return ""; }
    void GetOwnHand(const CardRecord** ppCards, int* pnCount, POINT* pptStart, int* pnStep, int* pnRaise) override
    {
        *ppCards = hand;
        *pnCount = nHand;
        *pptStart = {0, yHand};
        *pnStep = 18;
        *pnRaise = 15;
    }
    CardRecord hand[1] = {{0, 0, 0, 0, 0}};
    int nHand = 0;
    int yHand = 0;
    void GetCapturedRows(POINT* pptStart, int* pnPerRow, int* pnRowStep) override
    {
        *pptStart = {0, 0};
        *pnPerRow = 0;
        *pnRowStep = 0;
    }
    void GetReplayHand(int, const CardRecord** ppCards, int* pnCount) override
    {
        *ppCards = nullptr;
        *pnCount = 0;
    }
    RECT GetTaskPanelRect() override { return {100, 100, 300, 200}; }
    int GetTaskMode() override { return 1; }
    LPCSTR GetTaskText() override { return ""; }
    int GetTaskSeconds() override { return nTaskSeconds; }
    int nTaskSeconds = -1;
    RECT GetSecondPanelRect() override { return {0, 0, 10, 10}; }
    int GetOwnSeat() override { return 0; }
    void GetTableCards(SceneCards* pCards) override { *pCards = {}; }
    SIZE GetCardSize() override { return {71, 96}; }
    RECT GetBottomArea(int) override { return {0, 0, 71, 96}; }
    const CardRecord* GetBottomRecords() override { return nullptr; }
    BOOL IsShowingBottom() override { return FALSE; }
    const int32_t* GetShownLastRound(int* pnCount) override
    {
        *pnCount = 0;
        return nullptr;
    }
    CString GetPopupText() override { return CString(); }
    RECT GetPopupRect() override { return {0, 0, 10, 10}; }
    POINT GetInfoPlace() override { return {300, 0}; }
    CString GetSceneString(int) override { return CString(); }

    BYTE block[kStateBlockSize];
    bool bHasBlock = true;
    BOOL bBigTable = FALSE;
    std::string strTheme;
};

class CTestGameCanvas : public CGameCanvas
{
public:
    using CGameCanvas::GetCartoonAreas;
    using CGameCanvas::OnUpdateCartoon;
    // The foreground's top band in this colour (none when CLR_INVALID).
    COLORREF crForeground = CLR_INVALID;

protected:
    void OnUpdateForeground(CDC* pDC, const RECT* prcView, const RECT* prcClip) override
    {
        CGameCanvas::OnUpdateForeground(pDC, prcView, prcClip);
        if (crForeground != CLR_INVALID)
            pDC->FillSolidRect(0, 0, 800, 100, crForeground);
    }
};

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

class GameCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int nRun = 0;
        m_strApp = quontest::ScratchFolder("app" + std::to_string(++nRun));
        m_host.strTheme = quontest::ScratchFolder("skin" + std::to_string(nRun));
        CreateDirectoryA((m_strApp + "\\theme").c_str(), nullptr);
        CreateDirectoryA((m_strApp + "\\theme\\respic").c_str(), nullptr);
        CreateDirectoryA((m_host.strTheme + "\\theme").c_str(), nullptr);
        // A clock strip of four 10 x 20 frames: red, blue, red, blue, with a green (key) top row.
        ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\respic\\Clock.BMP", 40, 20,
            [](int x, int y) { return y == 0 ? kGreen : (x / 10) % 2 ? kBlue : kRed; }));
        ASSERT_TRUE(m_wnd.CreateEx(0, AfxRegisterWndClass(0), "scene", WS_POPUP, 0, 0, 400, 300, nullptr, 0));
    }
    void TearDown() override { m_wnd.DestroyWindow(); }

    // pHost null: the fixture's host; pszFolder null: the fixture's application folder.
    bool Create(CGameCanvas& canvas, int cxCanvas, int cxView = 400, IGameSceneHost* pHost = nullptr,
        LPCSTR pszFolder = nullptr)
    {
        canvas.SetAppFolder(pszFolder != nullptr ? pszFolder : m_strApp.c_str());
        GameCanvasCreateInfo info = {};
        info.hWnd = m_wnd.GetSafeHwnd();
        info.dwStyle = CANVAS_BACKGROUND | CANVAS_FOREGROUND | CANVAS_CARTOON;
        info.cxCanvas = cxCanvas;
        info.cyCanvas = 300;
        info.cxView = cxView;
        info.cyView = 300;
        info.pHost = pHost != nullptr ? pHost : &m_host;
        return canvas.CreateCanvas(&info);
    }

    std::string m_strApp;
    CTestHost m_host;
    CWnd m_wnd;
};

}  // namespace

TEST(GameScenePicturesTest, NamesAndCardIndexes)
{
    char sz[MAX_PATH];
    ASSERT_TRUE(ThemePicturePath("C:\\Quon", 8013, sz));
    EXPECT_STREQ(sz, "C:\\Quon\\theme\\respic\\红.BMP");
    ASSERT_TRUE(ThemePicturePath("C:\\Quon", 317, sz));
    EXPECT_STREQ(sz, "C:\\Quon\\theme\\respic\\TrustPlay.bmp");
    EXPECT_STREQ(ThemePictureName(8046), "灯笼2(1024).bmp");
    EXPECT_FALSE(ThemePicturePath("C:\\Quon", 8023, sz));
    EXPECT_EQ(ThemePictureName(0), nullptr);

    struct
    {
        int32_t nCode;
        int nIndex;
    } cards[] = {{-1, 62}, {52, 46}, {106, 46}, {53, 30}, {12, 3 * 16 + 1}, {0, 3 * 16 + 2}, {13 + 3, 4 * 16 + 5},
        {26 + 11, 2 * 16 + 13}, {54 + 39, 1 * 16 + 2}};
    for (const auto& c : cards)
        EXPECT_EQ(CardPictureIndex(c.nCode), c.nIndex) << c.nCode;
}

TEST(GameScenePicturesTest, AlphaBlendMixesByTheMaskByte)
{
    // Picture (left 3 pixels) over a blue destination, mask bytes 255, 128 and 0 (right 3 pixels).
    CDibCanvas source(6, 1, kWhite);
    const BYTE masks[3] = {255, 128, 0};
    for (int x = 0; x < 3; x++)
    {
        source.dc.SetPixel(x, 0, RGB(200, 100, 40));
        source.dc.SetPixel(3 + x, 0, RGB(masks[x], masks[x], masks[x]));
    }
    source.dc.SelectObject(source.hOld);
    CDibCanvas dest(3, 1, RGB(0, 0, 255));
    ASSERT_TRUE(AlphaBlendBlit(&dest.dc, 0, 0, 3, 1, (HBITMAP)source.bitmap.GetSafeHandle(), 0, 0, 3, 0));
    source.hOld = source.dc.SelectObject(source.bitmap.GetSafeHandle());
    for (int x = 0; x < 3; x++)
    {
        int a = masks[x];
        COLORREF expected = RGB(200 * a / 256, 100 * a / 256, (40 * a + 255 * (255 - a)) / 256);
        EXPECT_EQ(dest.At(x, 0), expected) << x;
    }
    EXPECT_FALSE(AlphaBlendBlit(&dest.dc, 0, 0, 0, 1, (HBITMAP)source.bitmap.GetSafeHandle(), 0, 0, 3, 0));
}

// A picture taller than the blend's work space (it blends band by band): every row is mixed, at the
// destination's own offset, and nothing above it is touched.
TEST(GameScenePicturesTest, AlphaBlendOfATallPictureMixesEveryRow)
{
    const int cy = 150, yAt = 5;
    CDibCanvas source(2, cy, kWhite);
    for (int y = 0; y < cy; y++)
    {
        source.dc.SetPixel(0, y, RGB(200, 100, y));
        BYTE a = y % 3 == 0 ? 255 : 0;
        source.dc.SetPixel(1, y, RGB(a, a, a));
    }
    source.dc.SelectObject(source.hOld);
    CDibCanvas dest(1, yAt + cy, RGB(0, 0, 255));
    ASSERT_TRUE(AlphaBlendBlit(&dest.dc, 0, yAt, 1, cy, (HBITMAP)source.bitmap.GetSafeHandle(), 0, 0, 1, 0));
    for (int y = 0; y < yAt; y++)
        EXPECT_EQ(dest.At(0, y), RGB(0, 0, 255)) << y;
    for (int y = 0; y < cy; y++)
    {
        COLORREF expected = y % 3 == 0 ? RGB(200 * 255 / 256, 100 * 255 / 256, y * 255 / 256) : RGB(0, 0, 255 * 255 / 256);
        EXPECT_EQ(dest.At(0, yAt + y), expected) << y;
    }
}

// Blended straight on a section's bits, the picture keeps to the DC's clip as a blit does; a clip of
// more than one rectangle, or a picture that is no section, gives the same pixels the other way.
TEST(GameScenePicturesTest, AlphaBlendKeepsToTheClip)
{
    const int cx = 8, cy = 4;
    CDibCanvas source(2 * cx, cy, kWhite);
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
        {
            source.dc.SetPixel(x, y, RGB(200, 10 * x, 40 * y));
            BYTE a = (BYTE)(x * 36 + y);
            source.dc.SetPixel(cx + x, y, RGB(a, a, a));
        }
    source.dc.SelectObject(source.hOld);
    HBITMAP hSection = (HBITMAP)source.bitmap.GetSafeHandle();
    // The same picture as a device bitmap.
    CWindowDC screen(nullptr);
    CBitmap device;
    ASSERT_TRUE(device.CreateCompatibleBitmap(&screen, 2 * cx, cy));
    {
        CDC dcFrom, dcTo;
        dcFrom.CreateCompatibleDC(nullptr);
        dcTo.CreateCompatibleDC(nullptr);
        HGDIOBJ hOldFrom = SelectObject(dcFrom.GetSafeHdc(), hSection);
        CBitmap* pOldTo = dcTo.SelectObject(&device);
        dcTo.BitBlt(0, 0, 2 * cx, cy, &dcFrom, 0, 0, SRCCOPY);
        dcTo.SelectObject(pOldTo);
        SelectObject(dcFrom.GetSafeHdc(), hOldFrom);
    }
    struct Case
    {
        const char* pszName;
        HBITMAP hPicture;
        bool bTwoParts;  // the clip is two rectangles
    } cases[] = {{"section", hSection, false}, {"device bitmap", (HBITMAP)device.GetSafeHandle(), false},
        {"two-part clip", hSection, true}};
    std::vector<COLORREF> first;
    for (const Case& c : cases)
    {
        CDibCanvas dest(cx + 2, cy + 2, RGB(0, 0, 255));
        dest.dc.IntersectClipRect(2, 1, 7, 4);
        if (c.bTwoParts)
            dest.dc.ExcludeClipRect(4, 2, 5, 3);
        ASSERT_TRUE(AlphaBlendBlit(&dest.dc, 1, 0, cx, cy, c.hPicture, 0, 0, cx, 0)) << c.pszName;
        std::vector<COLORREF> pixels;
        for (int y = 0; y < cy + 2; y++)
            for (int x = 0; x < cx + 2; x++)
            {
                pixels.push_back(dest.At(x, y));
                bool bInClip = x >= 2 && x < 7 && y >= 1 && y < 4 && !(c.bTwoParts && x == 4 && y == 2);
                if (!bInClip)
                    EXPECT_EQ(dest.At(x, y), RGB(0, 0, 255)) << c.pszName << " " << x << "," << y;
                else
                {
                    int a = (x - 1) * 36 + y;
                    COLORREF expected = RGB(200 * a / 256, 10 * (x - 1) * a / 256, (40 * y * a + 255 * (255 - a)) / 256);
                    EXPECT_EQ(dest.At(x, y), expected) << c.pszName << " " << x << "," << y;
                }
            }
        if (first.empty())
            first = pixels;
        else if (!c.bTwoParts)
            EXPECT_EQ(pixels, first) << c.pszName;
    }
}

TEST_F(GameCanvasTest, CreateNeedsTheClockStrip)
{
    DeleteFileA((m_strApp + "\\theme\\respic\\Clock.BMP").c_str());
    CGameCanvas canvas;
    EXPECT_FALSE(Create(canvas, 400));
}

TEST_F(GameCanvasTest, ThemePicturesFallBackToTheApplicationFolder)
{
    ASSERT_TRUE(WriteSolid(m_host.strTheme + "\\theme\\Wall.bmp", 4, 4, kRed));
    ASSERT_TRUE(WriteSolid(m_strApp + "\\theme\\Wall.bmp", 4, 4, kBlue));
    ASSERT_TRUE(WriteSolid(m_strApp + "\\theme\\Door.bmp", 4, 4, kBlue));
    ASSERT_TRUE(WriteSolid(m_strApp + "\\theme\\respic\\灯笼1.bmp", 4, 4, kBlue));
    ASSERT_TRUE(WriteSolid(m_strApp + "\\theme\\respic\\灯笼1(1024).BMP", 4, 4, kBlue));

    CGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 800, 800));
    EXPECT_EQ(std::string(canvas.GetPicturePath(CGameCanvas::PIC_WALL)), m_host.strTheme + "\\theme\\Wall.bmp");
    EXPECT_EQ(std::string(canvas.GetPicturePath(CGameCanvas::PIC_DOOR)), m_strApp + "\\theme\\Door.bmp");
    EXPECT_FALSE(canvas.HasPicture(CGameCanvas::PIC_CORN));
    // 800 wide is still the small canvas.
    EXPECT_FALSE(canvas.IsLarge());
    canvas.ScenePicture(CGameCanvas::PIC_LANTERN1);
    EXPECT_EQ(std::string(canvas.GetPicturePath(CGameCanvas::PIC_LANTERN1)), m_strApp + "\\theme\\respic\\灯笼1.bmp");
    canvas.SetCanvasSize(801, 300);
    EXPECT_TRUE(canvas.IsLarge());
    canvas.ScenePicture(CGameCanvas::PIC_LANTERN1);
    EXPECT_EQ(std::string(canvas.GetPicturePath(CGameCanvas::PIC_LANTERN1)),
        m_strApp + "\\theme\\respic\\灯笼1(1024).BMP");
}

TEST_F(GameCanvasTest, PicturesOfAnotherLayoutAreReadWhenFirstAsked)
{
    ASSERT_TRUE(WriteSolid(m_strApp + "\\theme\\SmallTable.bmp", 8, 4, kRed));
    ASSERT_TRUE(WriteSolid(m_strApp + "\\theme\\BigTable.bmp", 12, 6, kBlue));
    ASSERT_TRUE(WriteSolid(m_strApp + "\\theme\\respic\\Card1.bmp", 26, 10, kBlue));
    ASSERT_TRUE(WriteSolid(m_strApp + "\\theme\\Wall.bmp", 4, 4, kBlue));

    CGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400));
    EXPECT_EQ(std::string(canvas.GetPicturePath(CGameCanvas::PIC_WALL)), m_strApp + "\\theme\\Wall.bmp");
    // The small table is the one laid (the scene measures it); the big one is not read yet.
    SIZE size = canvas.GetTableSize(FALSE);
    EXPECT_EQ(size.cx, 4);
    EXPECT_EQ(size.cy, 4);
    EXPECT_EQ(std::string(canvas.GetPicturePath(CGameCanvas::PIC_SMALL_TABLE)), m_strApp + "\\theme\\SmallTable.bmp");
    for (int n : {CGameCanvas::PIC_BIG_TABLE, CGameCanvas::PIC_CARD1})
    {
        EXPECT_FALSE(canvas.HasPicture(n)) << n;
        EXPECT_STREQ(canvas.GetPicturePath(n), "") << n;
    }
    // Measuring it reads it: its left half is the picture.
    size = canvas.GetTableSize(TRUE);
    EXPECT_EQ(size.cx, 6);
    EXPECT_EQ(size.cy, 6);
    EXPECT_EQ(std::string(canvas.GetPicturePath(CGameCanvas::PIC_BIG_TABLE)), m_strApp + "\\theme\\BigTable.bmp");
    EXPECT_NE(canvas.ScenePicture(CGameCanvas::PIC_CARD1).GetSafeHandle(), nullptr);
    // A picture that is not there is looked for once and leaves the default in place.
    EXPECT_EQ(canvas.ScenePicture(CGameCanvas::PIC_BACK).GetSafeHandle(), nullptr);
    // A new canvas size reads the scene again, and these again when asked for.
    canvas.SetCanvasSize(801, 300);
    EXPECT_FALSE(canvas.HasPicture(CGameCanvas::PIC_BIG_TABLE));
    EXPECT_EQ(canvas.GetTableSize(TRUE).cx, 6);
}

TEST_F(GameCanvasTest, ClockDrawsItsFrameBesideTheActiveSeat)
{
    CTestGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400));
    CartoonItem item = {};
    item.nData6 = SCENE_CARTOON_CLOCK;
    item.nFrameCount = 4;
    item.nFrame = 5;  // frame 1: blue

    // No active seat: nothing.
    CDibCanvas dib(400, 300, kWhite);
    canvas.OnUpdateCartoon(&dib.dc, nullptr, &item);
    for (int y = 0; y < 300; y += 5)
        for (int x = 0; x < 400; x += 5)
            ASSERT_EQ(dib.At(x, y), kWhite) << x << "," << y;

    // Seat 1 (right side): right of its area, top-aligned, the key row left out.
    SetBlockWord(m_host.block, 1424, 1);
    canvas.OnUpdateCartoon(&dib.dc, nullptr, &item);
    EXPECT_EQ(dib.At(155, 110), kBlue);
    EXPECT_EQ(dib.At(150, 100), kWhite);  // the key-coloured top row
    EXPECT_EQ(dib.At(160, 110), kWhite);

    // Seat 3 (left side): left of its area.
    CDibCanvas left(400, 300, kWhite);
    SetBlockWord(m_host.block, 1424, 3);
    item.nFrame = 2;  // red
    canvas.OnUpdateCartoon(&left.dc, nullptr, &item);
    EXPECT_EQ(left.At(95, 110), kRed);
    EXPECT_EQ(left.At(101, 110), kWhite);

    // The own seat: on its area's top edge, clear of the button row and the hand in the middle.
    CDibCanvas own(400, 300, kWhite);
    SetBlockWord(m_host.block, 1424, 0);
    canvas.OnUpdateCartoon(&own.dc, nullptr, &item);
    EXPECT_EQ(own.At(105, 100 - 2 - 10), kRed);
    EXPECT_EQ(own.At(105, 99), kWhite);
    EXPECT_EQ(own.At((400 - 222) / 2 - 80 + 5, 300 - 184 + 10), kWhite);
}

// The cartoon thread redraws only the area the clock tells: everything the clock draws lies in it.
TEST_F(GameCanvasTest, ClockAreaHoldsAllItDraws)
{
    CTestGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400));
    CartoonItem item = {};
    item.nData6 = SCENE_CARTOON_CLOCK;
    item.nFrameCount = 4;
    RECT areas[CCanvas::kMaxCartoonAreas];
    EXPECT_EQ(canvas.GetCartoonAreas(&item, areas), 0);  // no active seat: nothing drawn
    for (int nSeat : {0, 1, 3}) {
        SetBlockWord(m_host.block, 1424, nSeat);
        CDibCanvas dib(400, 300, kWhite);
        canvas.OnUpdateCartoon(&dib.dc, nullptr, &item);
        ASSERT_EQ(canvas.GetCartoonAreas(&item, areas), 1) << nSeat;
        int nDrawn = 0;
        for (int y = 0; y < 300; y++)
            for (int x = 0; x < 400; x++)
                if (dib.At(x, y) != kWhite) {
                    nDrawn++;
                    POINT pt = {x, y};
                    ASSERT_TRUE(PtInRect(&areas[0], pt)) << nSeat << ": " << x << "," << y;
                }
        EXPECT_GT(nDrawn, 0) << nSeat;
    }
    item.nData6 = SCENE_CARTOON_FLIGHT;  // a flight without cards draws nothing
    EXPECT_EQ(canvas.GetCartoonAreas(&item, areas), 0);
}

// No clock runs before a game: the canvas reads the clock's strip when a clock is first drawn, once.
TEST_F(GameCanvasTest, TheClockStripIsReadWhenAClockIsFirstDrawn)
{
    const std::string strClock = m_strApp + "\\theme\\respic\\Clock.BMP";
    auto clockDecodes = [&] {
        std::map<std::string, int> decodes = GetPictureDecodes();
        std::string strName = strClock;
        CharLowerBuffA(strName.data(), (DWORD)strName.size());
        return decodes.count(strName) ? decodes[strName] : 0;
    };
    ResetPictureDecodes();
    CTestGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400));
    CartoonItem item = {};
    item.nData6 = SCENE_CARTOON_CLOCK;
    item.nFrameCount = 4;
    item.nFrame = 1;
    CDibCanvas dib(400, 300, kWhite);
    canvas.OnUpdateCartoon(&dib.dc, nullptr, &item);  // no active seat: no clock
    EXPECT_EQ(clockDecodes(), 0);

    SetBlockWord(m_host.block, 1424, 1);
    for (int i = 0; i < 2; i++) {
        canvas.OnUpdateCartoon(&dib.dc, nullptr, &item);
        EXPECT_EQ(clockDecodes(), 1) << i;
        EXPECT_EQ(dib.At(155, 110), kBlue) << i;
    }
}

// Cards in flight tell where they lie at the item's frame: a card each, or one area around them all
// when there are more cards than areas; every pixel drawn lies in them.
TEST_F(GameCanvasTest, FlightAreasHoldAllItDraws)
{
    ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\respic\\Card1.bmp", 13 * 4, 5 * 4, [](int, int) { return kBlue; }));
    CTestGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400));
    const struct
    {
        int nCards;
        int nAreas;
    } kCases[] = {{1, 1}, {4, 4}, {6, 1}};
    for (const auto& c : kCases) {
        std::vector<FlyingCard> cards;
        for (int i = 0; i < c.nCards; i++)
            cards.push_back({-1, 10 + 30 * i, 20, 200 - 10 * i, 150 + 7 * i, 0, 0});
        CartoonItem item = {};
        item.nData6 = SCENE_CARTOON_FLIGHT;
        item.nData0 = c.nCards;
        item.nData7 = reinterpret_cast<INT_PTR>(cards.data());
        item.nFrameCount = 8;
        for (int nFrame : {0, 3, 8}) {
            item.nFrame = nFrame;
            RECT areas[CCanvas::kMaxCartoonAreas];
            ASSERT_EQ(canvas.GetCartoonAreas(&item, areas), c.nAreas) << c.nCards;
            CDibCanvas dib(400, 300, kWhite);
            canvas.OnUpdateCartoon(&dib.dc, nullptr, &item);
            int nDrawn = 0;
            for (int y = 0; y < 300; y++)
                for (int x = 0; x < 400; x++)
                    if (dib.At(x, y) != kWhite) {
                        nDrawn++;
                        bool bIn = false;
                        for (int n = 0; n < c.nAreas; n++)
                            bIn = bIn || PtInRect(&areas[n], POINT{x, y});
                        ASSERT_TRUE(bIn) << c.nCards << " cards, frame " << nFrame << ": " << x << "," << y;
                    }
            EXPECT_EQ(nDrawn, 16 * c.nCards) << c.nCards << " cards, frame " << nFrame;
        }
    }
}

TEST_F(GameCanvasTest, CardsInFlightMoveByFrame)
{
    ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\respic\\Card1.bmp", 13 * 4, 5 * 4,
        [](int x, int y) { return (x / 4 == 2 && y / 4 == 4) ? kBlue : kRed; }));
    CTestGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400));
    FlyingCard cards[2] = {{-1, 0, 0, 100, 200, 0, 0}, {-1, 100, 100, 0, 0, 0, 0}};
    CartoonItem item = {};
    item.nData6 = SCENE_CARTOON_FLIGHT;
    item.nData0 = 2;
    item.nData7 = reinterpret_cast<INT_PTR>(cards);
    item.nFrameCount = 4;
    item.nFrame = 1;
    CDibCanvas dib(400, 300, kWhite);
    canvas.OnUpdateCartoon(&dib.dc, nullptr, &item);
    EXPECT_EQ(cards[0].x, 25);
    EXPECT_EQ(cards[0].y, 50);
    EXPECT_EQ(cards[1].x, 75);
    EXPECT_EQ(cards[1].y, 75);
    EXPECT_EQ(dib.At(26, 51), kBlue);  // the back's cell of the sheet
    EXPECT_EQ(dib.At(76, 76), kBlue);

    item.nFrameCount = 0;  // nothing to travel: the card lands
    canvas.OnUpdateCartoon(&dib.dc, nullptr, &item);
    EXPECT_EQ(cards[0].x, 100);
    EXPECT_EQ(cards[0].y, 200);
}

TEST_F(GameCanvasTest, NamePlatesSitByTheSeatSide)
{
    CGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400));
    canvas.Redraw(CANVAS_BACKGROUND);
    CDibCanvas dib(400, 300, kWhite);
    canvas.BlitTo(&dib.dc, 0, 0);
    const COLORREF kPlate = 0x353857;
    // The top seat: right of and above its anchor (200, 100).
    EXPECT_EQ(dib.At(206, 71), kPlate);
    EXPECT_EQ(dib.At(318, 99), kPlate);
    EXPECT_NE(dib.At(204, 71), kPlate);
    // The others: left of the avatar and below the anchor (200, 250).
    EXPECT_EQ(dib.At(200 - 20 - 57, 255), kPlate);
    EXPECT_EQ(dib.At(200 - 20 - 57 + 113, 284), kPlate);
    EXPECT_NE(dib.At(200 - 20 - 57, 254), kPlate);
}

TEST_F(GameCanvasTest, TaskTimeFromTheDigitStrip)
{
    // Digit cells 4 x 6: digit d in blue d * 20, its mask (full) in cell d + 10; the colon 2 x 6 white.
    CreateDirectoryA((m_strApp + "\\theme\\TaskInfo").c_str(), nullptr);
    ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\TaskInfo\\TaskTime.bmp", 80, 6,
        [](int x, int) { return x < 40 ? RGB(0, 0, 20 * (x / 4)) : RGB(255, 255, 255); }));
    ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\TaskInfo\\Colon.bmp", 4, 6,
        [](int, int) { return RGB(255, 255, 255); }));
    CGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400));
    SetBlockWord(m_host.block, 1420, 8);
    m_host.nTaskSeconds = 3600 + 2 * 60 + 59;  // 01:02:59

    canvas.Redraw(CANVAS_FOREGROUND);
    CDibCanvas dib(400, 300, kWhite);
    canvas.BlitTo(&dib.dc, 0, 0);
    // Six digits of 4 and two colons of 2 (28 pixels) centred in 100..300: from x = 186, at y = 150.
    const int digits[6] = {0, 1, 0, 2, 5, 9};
    const int xDigit[6] = {186, 190, 196, 200, 206, 210};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(dib.At(xDigit[i] + 1, 152), RGB(0, 0, 20 * digits[i] * 255 / 256)) << i;  // a full mask is 255/256
    EXPECT_EQ(dib.At(194, 153), RGB(254, 254, 254));  // a colon
}

// A lantern's frame is composed once over the foreground under it: when the foreground there changes,
// the lantern shows over the new one, and its key colour lets the new foreground through.
TEST_F(GameCanvasTest, LanternShowsOverTheForegroundAsItIsNow)
{
    // Four 10 x 20 frames in grey levels, each with a key-coloured (green) left column.
    for (LPCSTR pszName : {"\\theme\\respic\\灯笼1.bmp", "\\theme\\respic\\灯笼2.bmp"})
        ASSERT_TRUE(WriteBmp(m_strApp + pszName, 40, 20,
            [](int x, int) { return x % 10 == 0 ? kGreen : RGB(50 * (x / 10 + 1), 50 * (x / 10 + 1), 50 * (x / 10 + 1)); }));
    // A room wide enough for both lanterns beside the top seat.
    m_host.client = {800, 300};
    CTestGameCanvas canvas;
    canvas.crForeground = kRed;
    ASSERT_TRUE(Create(canvas, 800, 800));
    ASSERT_NE(canvas.StartLanterns(), -1);
    canvas.PauseCartoon(-1);
    canvas.Lock();
    CartoonItem item = *canvas.CCartoonList::GetCartoon(0);
    canvas.Unlock();
    RECT areas[CCanvas::kMaxCartoonAreas];
    ASSERT_EQ(canvas.GetCartoonAreas(&item, areas), 2);
    auto check = [&](COLORREF crUnder, const char* pszWhen) {
        CDibCanvas dib(800, 300, kWhite);
        canvas.BlitTo(&dib.dc, 0, 0);
        for (int i = 0; i < 2; i++)
        {
            int nFrame = (item.nFrame + i * 2) % 4;
            BYTE g = (BYTE)(50 * (nFrame + 1));
            EXPECT_EQ(dib.At(areas[i].left, areas[i].top + 5), crUnder) << pszWhen << " lantern " << i;
            EXPECT_EQ(dib.At(areas[i].left + 5, areas[i].top + 5), RGB(g, g, g)) << pszWhen << " lantern " << i;
            EXPECT_EQ(dib.At(areas[i].left + 5, areas[i].bottom + 1), crUnder) << pszWhen << " lantern " << i;
        }
    };
    canvas.Redraw(CANVAS_BACKGROUND);
    check(kRed, "first");
    canvas.Redraw(CANVAS_CARTOON);
    check(kRed, "next frame");
    canvas.crForeground = kBlue;
    canvas.Redraw(CANVAS_FOREGROUND);
    check(kBlue, "new foreground");
    canvas.Redraw(CANVAS_CARTOON);
    check(kBlue, "next frame over the new foreground");
    // Only a part redrawn, across the first lantern: the part shows the new foreground, with the
    // lantern over it.
    canvas.crForeground = kRed;
    RECT rcPart = {areas[0].left, areas[0].top, areas[0].left + 3, areas[0].bottom + 5};
    canvas.Redraw(CANVAS_FOREGROUND, &rcPart);
    CDibCanvas dib(800, 300, kWhite);
    canvas.BlitTo(&dib.dc, 0, 0);
    EXPECT_EQ(dib.At(areas[0].left, areas[0].top + 5), kRed);
    EXPECT_EQ(dib.At(areas[0].left + 5, areas[0].bottom + 1), kBlue);
    canvas.Redraw(CANVAS_CARTOON, &areas[0]);
    canvas.BlitTo(&dib.dc, 0, 0);
    EXPECT_EQ(dib.At(areas[0].left, areas[0].top + 5), kRed);
    BYTE g = (BYTE)(50 * (item.nFrame % 4 + 1));
    EXPECT_EQ(dib.At(areas[0].left + 5, areas[0].top + 5), RGB(g, g, g));
    // Its frame composed, the lantern's next frame there covers its place whole: nothing kept is put
    // back first, and it looks the same.
    int nRestores = canvas.GetKeptRestores();
    canvas.Redraw(CANVAS_CARTOON, &areas[0]);
    EXPECT_EQ(canvas.GetKeptRestores(), nRestores);
    canvas.BlitTo(&dib.dc, 0, 0);
    EXPECT_EQ(dib.At(areas[0].left, areas[0].top + 5), kRed);
    EXPECT_EQ(dib.At(areas[0].left + 5, areas[0].top + 5), RGB(g, g, g));

    // A card in flight under the lantern (a 4 x 4 cell of the card sheet, standing still): drawn
    // before the lantern, it shows through the lantern's key colour.
    ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\respic\\Card1.bmp", 13 * 4, 5 * 4, [](int, int) { return kWhite; }));
    canvas.SetCanvasSize(801, 300);  // the pictures again, with the card sheet
    canvas.Redraw(CANVAS_BACKGROUND);
    FlyingCard card = {-1, areas[0].left, areas[0].top + 3, areas[0].left, areas[0].top + 3, 0, 0};
    ASSERT_NE(canvas.StartFlight(&card, 1, 1000, 1000), -1);
    canvas.Redraw(CANVAS_CARTOON);
    canvas.BlitTo(&dib.dc, 0, 0);
    EXPECT_EQ(dib.At(areas[0].left, areas[0].top + 5), kWhite);
    EXPECT_EQ(dib.At(areas[0].left, areas[0].top + 10), kRed);
    // With the card there the lantern's place is put back before each frame.
    nRestores = canvas.GetKeptRestores();
    canvas.Redraw(CANVAS_CARTOON, &areas[0]);
    EXPECT_EQ(canvas.GetKeptRestores(), nRestores + 1);
    canvas.BlitTo(&dib.dc, 0, 0);
    EXPECT_EQ(dib.At(areas[0].left, areas[0].top + 5), kWhite);
    EXPECT_EQ(dib.At(areas[0].left, areas[0].top + 10), kRed);
}

// A card under the next one is drawn only where that one's opaque middle leaves it visible: the
// rows of the program's card sets (raised and lowered neighbours, backs, jokers, cards far apart)
// look exactly as with every card drawn whole.
TEST_F(GameCanvasTest, CardsUnderTheNextLookAsDrawnWhole)
{
    CGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400, 400, nullptr, quontest::ProgramFolder().c_str()));
    const int32_t codes[] = {0, 12, 52, -1, 53, 27, 40, 13, 105, 7};
    const int nCount = sizeof(codes) / sizeof(codes[0]);
    struct Row
    {
        int nMode, cx, cy, nStep, nRowStep;
    } rows[] = {{8, 71, 96, 18, 0}, {8, 60, 80, 12, 0}, {1, 0, 0, 14, 0}, {4, 0, 0, 12, 3}, {1, 0, 0, 90, 0}};
    for (const Row& row : rows)
    {
        auto place = [&](int i) { return POINT{10 + i * row.nStep, 40 + (i % 3 == 1 ? 15 : 0) + i * row.nRowStep}; };
        CDibCanvas whole(400, 300, RGB(0, 80, 0)), covered(400, 300, RGB(0, 80, 0)), blitted(400, 300, RGB(0, 80, 0));
        // A clip of two parts: there the cards go through GDI's own blits instead of the bits.
        blitted.dc.ExcludeClipRect(0, 0, 1, 1);
        for (int i = 0; i < nCount; i++)
        {
            POINT pt = place(i), ptNext = place(i + 1);
            CGameCanvas::CardCover next = {i + 1 < nCount ? codes[i + 1] : 0, ptNext.x, ptNext.y};
            canvas.DrawCard(&whole.dc, codes[i], pt.x, pt.y, row.nMode, row.cx, row.cy);
            canvas.DrawCard(&covered.dc, codes[i], pt.x, pt.y, row.nMode, row.cx, row.cy, i + 1 < nCount ? &next : nullptr);
            canvas.DrawCard(&blitted.dc, codes[i], pt.x, pt.y, row.nMode, row.cx, row.cy, i + 1 < nCount ? &next : nullptr);
        }
        int nCard = 0;
        for (int y = 0; y < 300; y++)
            for (int x = 0; x < 400; x++)
            {
                ASSERT_EQ(covered.At(x, y), whole.At(x, y)) << "mode " << row.nMode << " step " << row.nStep << " at " << x
                                                             << "," << y;
                if (x > 0 || y > 0)
                    ASSERT_EQ(blitted.At(x, y), whole.At(x, y)) << "blitted, mode " << row.nMode << " at " << x << "," << y;
                nCard += whole.At(x, y) != RGB(0, 80, 0);
            }
        EXPECT_GT(nCard, 1000) << "mode " << row.nMode;
    }
}

namespace {

// Full red through an opaque mask byte: 255 x 255 / 256.
const COLORREF kBlendedRed = RGB(254, 0, 0);

// The whole view as the canvas shows it.
std::vector<COLORREF> ViewPixels(CGameCanvas& canvas, int cx, int cy)
{
    CDibCanvas dib(cx, cy, kWhite);
    canvas.BlitTo(&dib.dc, 0, 0);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
            pixels.push_back(dib.At(x, y));
    return pixels;
}

std::string ReadText(const std::string& path)
{
    std::string str;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
        nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return str;
    char buffer[4096];
    DWORD cb = 0;
    while (ReadFile(h, buffer, sizeof(buffer), &cb, nullptr) && cb > 0)
        str.append(buffer, cb);
    CloseHandle(h);
    return str;
}

size_t CountOf(const std::string& str, const std::string& part)
{
    size_t n = 0;
    for (size_t at = str.find(part); at != std::string::npos; at = str.find(part, at + 1))
        n++;
    return n;
}

}  // namespace

// The cards of the hand are composed (from the card library's sheet) for as long as a game goes on,
// the hand empty or not; between games (the result up, or no game yet) a render of the whole view
// keeps only the cards it shows: the hand's are composed again, once, when a hand is next shown, and
// look as before. The library's sheet is not held once its cards are composed.
TEST_F(GameCanvasTest, TheHandsCardsAreNotHeldBetweenGames)
{
    CGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400, 400, nullptr, quontest::ProgramFolder().c_str()));
    ResetPictureDecodes();
    auto sheetDecodes = [] {
        int n = 0;
        for (const auto& [strName, nCount] : GetPictureDecodes())
            n += strName.rfind("qvcards.dll#", 0) == 0 ? nCount : 0;
        return n;
    };
    m_host.hand[0] = {0x2B, 0, 0, 0, 0};
    m_host.yHand = 150;
    const int kTakeOut = 8, kGameOver = 10, kReset = 0;
    struct Step
    {
        int nStage, nHand, nAtlases, nSheetDecodes;
    } steps[] = {
        {kReset, 0, 0, 0},     {kTakeOut, 1, 1, 1}, {kTakeOut, 0, 1, 1}, {kGameOver, 1, 1, 1},
        {kGameOver, 0, 0, 1},  {kReset, 0, 0, 1},   {kTakeOut, 1, 1, 2}, {kGameOver, 0, 0, 2},
    };
    std::map<int, std::vector<COLORREF>> shown;  // the view with the hand, by stage
    int nStep = 0;
    for (const Step& step : steps)
    {
        SetBlockWord(m_host.block, 1420, step.nStage);
        m_host.nHand = step.nHand;
        canvas.Redraw(CANVAS_BACKGROUND);
        std::vector<COLORREF> pixels = ViewPixels(canvas, 400, 300);
        EXPECT_EQ(canvas.GetCardAtlasCount(), step.nAtlases) << "step " << nStep;
        EXPECT_EQ(sheetDecodes(), step.nSheetDecodes) << "step " << nStep;
        if (step.nHand == 1 && !shown.count(step.nStage))
            shown[step.nStage] = pixels;
        else if (step.nHand == 1)
            EXPECT_EQ(pixels, shown[step.nStage]) << "step " << nStep;
        nStep++;
    }
    ASSERT_EQ(shown.size(), 2u);
}

// What a game freed in the C library's heap is not kept resident at rest: 16 MiB freed in blocks that
// lie below one still held (the heap cannot shrink past it) are given back by a render with the
// game's result up, not by one while the game goes on or before it (the start renders often).
TEST_F(GameCanvasTest, TheHeapFreedInAGameIsGivenBackBetweenGames)
{
    CGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400));
    auto freeInHeap = [] {
        std::vector<char*> blocks;
        for (int i = 0; i < 256; i++)
        {
            blocks.push_back(static_cast<char*>(__libc_malloc(64 * 1024)));
            memset(blocks.back(), i, 64 * 1024);
        }
        char* pKept = static_cast<char*>(__libc_malloc(64 * 1024));
        for (char* p : blocks)
            __libc_free(p);
        return pKept;
    };
    struct Case
    {
        int nStage;
        bool bGivenBack;
    } cases[] = {{8, false}, {10, true}, {0, false}};
    for (const Case& c : cases)
    {
        char* pKept = freeInHeap();
        long nBefore = quontest::ResidentKiB();
        SetBlockWord(m_host.block, 1420, c.nStage);
        canvas.Redraw(CANVAS_BACKGROUND);
        long nAfter = quontest::ResidentKiB();
        __libc_free(pKept);
        ASSERT_GT(nBefore, 0);
        if (c.bGivenBack)
            EXPECT_LT(nAfter, nBefore - 12 * 1024) << "stage " << c.nStage;
        else
            EXPECT_GT(nAfter, nBefore - 4 * 1024) << "stage " << c.nStage;
    }
}

// The room's DC gets back what it held before (the DC's own bitmap) each time the room is composed
// again. Composed, then the thread's idle time (which deletes the framework's temporary wrappers,
// their memory then taken by wrappers of clip regions), then composed again: the room looks the same.
TEST_F(GameCanvasTest, TheRoomComposedAgainAfterIdleTimeLooksAsBefore)
{
    // A wall of red tiles (the right half of the picture is its opaque mask) and a blue logo.
    ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\Wall.bmp", 40, 20, [](int x, int) { return x < 20 ? kRed : kWhite; }));
    ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\logo_0.bmp", 20, 10, [](int x, int) { return x < 10 ? kBlue : kWhite; }));
    m_host.bScene = TRUE;
    CGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400));
    canvas.Redraw(CANVAS_BACKGROUND);
    ASSERT_TRUE(canvas.HasComposedRoom());
    std::vector<COLORREF> first = ViewPixels(canvas, 400, 300);
    ASSERT_EQ(first[5 * 400 + 5], kBlendedRed);
    ASSERT_EQ(first[12 * 400 + 12], RGB(0, 0, 254));

    for (int nRound = 0; nRound < 3; nRound++)
    {
        AfxDeleteTempMaps();
        std::vector<HRGN> regions;
        for (int i = 0; i < 64; i++)
        {
            regions.push_back(CreateRectRgn(0, 0, 1, 1));
            CGdiObject::FromHandle(regions.back());
        }
        // Another table place: the room is composed again.
        canvas.SetTablePlace({10 + nRound, 10, 60, 60});
        canvas.Redraw(CANVAS_BACKGROUND);
        EXPECT_TRUE(canvas.HasComposedRoom()) << "round " << nRound;
        std::vector<COLORREF> again = ViewPixels(canvas, 400, 300);
        size_t nDiffer = 0;
        for (size_t i = 0; i < first.size(); i++)
            nDiffer += first[i] != again[i] ? 1 : 0;
        EXPECT_EQ(nDiffer, 0u) << "round " << nRound << "\n" << (LPCSTR)canvas.CompositionAccount();
        AfxDeleteTempMaps();
        for (HRGN h : regions)
            DeleteObject(h);
    }
}

namespace {

// How often a picture file was decoded since the count was last reset.
int DecodesOf(std::string strPath)
{
    for (char& c : strPath)
        c = (char)tolower((unsigned char)c);
    std::map<std::string, int> all = GetPictureDecodes();
    return all.count(strPath) ? all[strPath] : 0;
}

}  // namespace

// Once a game's result is up the kept room is let go (the background layer holds it): a foreground
// render at rest reads nothing, a background render at rest composes it and lets it go again, the next
// game's first background render composes it once and keeps it through the game, and every view
// looks as the same stage's first.
TEST_F(GameCanvasTest, TheRoomIsNotKeptAtAGamesResult)
{
    const std::string strWall = m_strApp + "\\theme\\Wall.bmp", strLogo = m_strApp + "\\theme\\logo_0.bmp";
    ASSERT_TRUE(WriteBmp(strWall, 40, 20, [](int x, int) { return x < 20 ? kRed : kWhite; }));
    ASSERT_TRUE(WriteBmp(strLogo, 20, 10, [](int x, int) { return x < 10 ? kBlue : kWhite; }));
    auto decodes = [&strWall, &strLogo]() { return DecodesOf(strWall) + DecodesOf(strLogo); };
    m_host.bScene = TRUE;
    CGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400));
    const int kTakeOut = 8, kGameOver = 10;
    struct Step
    {
        int nStage;
        DWORD dwLayer;
        bool bRoomKept;
        int nDecodes;  // of the wall and the logo, by this step (-1: the room as the start left it)
    } steps[] = {
        {kTakeOut, CANVAS_BACKGROUND, true, -1},  {kGameOver, CANVAS_BACKGROUND, false, 0},
        {kGameOver, CANVAS_FOREGROUND, false, 0}, {kGameOver, CANVAS_BACKGROUND, false, 2},
        {kTakeOut, CANVAS_BACKGROUND, true, 2},   {kTakeOut, CANVAS_BACKGROUND, true, 0},
        {kGameOver, CANVAS_BACKGROUND, false, 0}, {kGameOver, CANVAS_FOREGROUND, false, 0},
    };
    std::map<int, std::vector<COLORREF>> shown;
    int nStep = 0;
    for (const Step& step : steps)
    {
        ResetPictureDecodes();
        SetBlockWord(m_host.block, 1420, step.nStage);
        canvas.Redraw(step.dwLayer);
        EXPECT_EQ(canvas.HasComposedRoom(), step.bRoomKept) << "step " << nStep;
        if (step.nDecodes >= 0)
        {
            EXPECT_EQ(decodes(), step.nDecodes) << "step " << nStep;
        }
        std::vector<COLORREF> pixels = ViewPixels(canvas, 400, 300);
        if (!shown.count(step.nStage))
            shown[step.nStage] = pixels;
        else
            EXPECT_EQ(pixels, shown[step.nStage]) << "step " << nStep << "\n" << (LPCSTR)canvas.CompositionAccount();
        nStep++;
    }
    EXPECT_EQ(shown[kTakeOut][5 * 400 + 5], kBlendedRed);
}

// The pictures the room alone is made of are not held once the kept room is copied in (the room
// stood through a render): copying it again and measuring the logo read nothing; a room composed
// anew (another table place) reads each of them once more and looks as before.
TEST_F(GameCanvasTest, TheRoomsPicturesAreNotHeldOnceItIsKept)
{
    const std::string strWall = m_strApp + "\\theme\\Wall.bmp", strLogo = m_strApp + "\\theme\\logo_0.bmp";
    ASSERT_TRUE(WriteBmp(strWall, 40, 20, [](int x, int) { return x < 20 ? kRed : kWhite; }));
    ASSERT_TRUE(WriteBmp(strLogo, 20, 10, [](int x, int) { return x < 10 ? kBlue : kWhite; }));
    auto decodes = [&strWall, &strLogo]() { return std::make_pair(DecodesOf(strWall), DecodesOf(strLogo)); };
    m_host.bScene = TRUE;
    CGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400));
    canvas.Redraw(CANVAS_BACKGROUND);
    ASSERT_TRUE(canvas.HasComposedRoom());
    const std::vector<COLORREF> first = ViewPixels(canvas, 400, 300);
    ASSERT_EQ(first[5 * 400 + 5], kBlendedRed);
    ASSERT_EQ(first[12 * 400 + 12], RGB(0, 0, 254));
    for (int nRound = 0; nRound < 2; nRound++)
    {
        canvas.Redraw(CANVAS_BACKGROUND);
        EXPECT_FALSE(canvas.HasPicture(CGameCanvas::PIC_WALL)) << "round " << nRound;
        EXPECT_FALSE(canvas.HasPicture(CGameCanvas::PIC_LOGO)) << "round " << nRound;
        ResetPictureDecodes();
        EXPECT_EQ(canvas.LogoRect().right, 20);
        canvas.Redraw(CANVAS_BACKGROUND);
        EXPECT_EQ(decodes(), std::make_pair(0, 0)) << "round " << nRound;

        canvas.SetTablePlace({10 + nRound, 10, 60, 60});
        canvas.Redraw(CANVAS_BACKGROUND);
        ASSERT_TRUE(canvas.HasComposedRoom()) << "round " << nRound;
        EXPECT_EQ(decodes(), std::make_pair(1, 1)) << "round " << nRound;
        EXPECT_EQ(ViewPixels(canvas, 400, 300), first) << "round " << nRound << "\n"
                                                       << (LPCSTR)canvas.CompositionAccount();
    }
}

// A room of which a piece cannot be drawn is shown as far as it goes but not kept: each redraw
// composes it again, the game log says once which piece and which step failed, and the canvas's
// account names it too. Once the piece can be drawn, the room is kept.
TEST_F(GameCanvasTest, ARoomWithAPieceThatFailsIsNotKept)
{
    struct Case
    {
        const char* pszFile;
        std::function<bool(const std::string&)> fnWrite;
        const char* pszFault;
    };
    const Case cases[] = {
        // A picture one pixel wide has no picture half to blend.
        {"Door.bmp", [](const std::string& path) { return WriteSolid(path, 1, 8, kBlue); }, "Door.bmp: measure failed"},
        // A picture file that is there and cannot be read.
        {"Window.bmp",
            [](const std::string& path) {
                HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
                DWORD cb = 0;
                bool bOk = h != INVALID_HANDLE_VALUE && WriteFile(h, "BM\x10\x00garbage", 11, &cb, nullptr);
                CloseHandle(h);
                return bOk;
            },
            "Window.bmp: read failed"},
    };
    ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\Wall.bmp", 40, 20, [](int x, int) { return x < 20 ? kRed : kWhite; }));
    m_host.bScene = TRUE;
    const std::string strLog = theLog.GetPath();
    int nWidth = 400;
    for (const Case& c : cases)
    {
        const std::string path = m_strApp + "\\theme\\" + c.pszFile;
        ASSERT_TRUE(c.fnWrite(path)) << c.pszFile;
        size_t nBefore = CountOf(ReadText(strLog), c.pszFault);
        CGameCanvas canvas;
        ASSERT_TRUE(Create(canvas, nWidth));  // composed once already
        for (int i = 0; i < 3; i++)
        {
            canvas.Redraw(CANVAS_BACKGROUND);
            EXPECT_FALSE(canvas.HasComposedRoom()) << c.pszFile << " redraw " << i;
        }
        theLog.Close();
        EXPECT_EQ(CountOf(ReadText(strLog), c.pszFault), nBefore + 1) << c.pszFile;
        std::string strAccount = (LPCSTR)canvas.CompositionAccount();
        EXPECT_EQ(CountOf(strAccount, c.pszFault), 4u) << strAccount;
        // The rest of the room is shown.
        EXPECT_EQ(ViewPixels(canvas, 400, 300)[5 * 400 + 5], kBlendedRed) << c.pszFile;

        // The piece drawable again (the pictures are read for a new canvas size): the room is kept.
        ASSERT_TRUE(WriteBmp(path, 4, 4, [](int x, int) { return x < 2 ? kBlue : kWhite; }));
        canvas.SetCanvasSize(++nWidth, 300);
        canvas.Redraw(CANVAS_BACKGROUND);
        EXPECT_TRUE(canvas.HasComposedRoom()) << c.pszFile << "\n" << (LPCSTR)canvas.CompositionAccount();
        DeleteFileA(path.c_str());
    }
}

namespace {

// A table view whose pop-up text, task title and own hand change on its own thread; every question
// the scene asks it from another thread is counted.
class CChangingHost : public CTestHost
{
public:
    const BYTE* SceneBlock() override { return Asked(CTestHost::SceneBlock()); }
    SIZE GetClientSize() override { return Asked(CTestHost::GetClientSize()); }
    BOOL GetSeatPlace(int nSeat, ScenePlace* pPlace) override { return Asked(CTestHost::GetSeatPlace(nSeat, pPlace)); }
    CString GetPopupText() override { return Asked(strPopup); }
    LPCSTR GetTaskText() override { return Asked((LPCSTR)strTask); }
    void GetOwnHand(const CardRecord** ppCards, int* pnCount, POINT* pptStart, int* pnStep, int* pnRaise) override
    {
        Asked(0);
        *ppCards = hand;
        *pnCount = nHandCount;
        *pptStart = {10, 150};
        *pnStep = 18;
        *pnRaise = 15;
    }

    // The view changes what it shows: new texts (each assignment frees the old one) and another hand.
    void Change(int n)
    {
        strPopup.Format("turn %d: %s", n, n % 3 ? "waiting for the next seat to play its cards" : "");
        strTask.Format("task %d of the day", n % 97);
        nHandCount = n % 21;
        for (int i = 0; i < nHandCount; i++)
            hand[i] = {(n + i) % 54, 0, 0, 0, (n + i) % 5 == 0};
    }

    DWORD dwOwnThread = GetCurrentThreadId();
    volatile LONG nForeignCalls = 0;

private:
    template <typename T>
    T Asked(T value)
    {
        if (GetCurrentThreadId() != dwOwnThread)
            InterlockedIncrement(&nForeignCalls);
        return value;
    }
    CString strPopup;
    CString strTask;
    CardRecord hand[20] = {};
    int nHandCount = 0;
};

// Counts the foreground renders of the cartoon thread.
class CCountingGameCanvas : public CGameCanvas
{
public:
    volatile LONG nOtherThreadForegrounds = 0;
    DWORD dwOwnThread = GetCurrentThreadId();

protected:
    void OnUpdateForeground(CDC* pDC, const RECT* prcView, const RECT* prcClip) override
    {
        if (GetCurrentThreadId() != dwOwnThread)
            InterlockedIncrement(&nOtherThreadForegrounds);
        CGameCanvas::OnUpdateForeground(pDC, prcView, prcClip);
    }
};

}  // namespace

// The cartoon thread draws the foreground (asked to by the view, and for a card in flight) while the
// view changes its pop-up text, its task title and its hand 10,000 times, each change handed over with
// a render of the view's own: the thread draws from what was handed over and never asks the view.
TEST_F(GameCanvasTest, TheCartoonThreadDrawsOnlyWhatTheViewHandedOver)
{
    ASSERT_TRUE(WriteBmp(m_strApp + "\\theme\\respic\\Card1.bmp", 13 * 4, 5 * 4, [](int, int) { return kWhite; }));
    CChangingHost host;
    host.strTheme = m_host.strTheme;
    SetBlockWord(host.block, 1420, 8);  // a game being played: the task's title shows
    CCountingGameCanvas canvas;
    ASSERT_TRUE(Create(canvas, 400, 400, &host));
    FlyingCard card = {-1, 0, 0, 300, 200, 0, 0};
    ASSERT_NE(canvas.StartFlight(&card, 1, 1000000, 5), -1);

    // 10,000 changes, and on until the thread drew the foreground a few times (a thread that never
    // draws ends the loop at its bound).
    DWORD dwStart = GetTickCount();
    int nChanges = 0;
    while (nChanges < 10000 || (canvas.nOtherThreadForegrounds < 20 && GetTickCount() - dwStart < 60000))
    {
        host.Change(++nChanges);
        canvas.Redraw(CANVAS_FOREGROUND);
        canvas.RaiseRedraw(CANVAS_FOREGROUND);
        if (nChanges % 50 == 0)
            Sleep(1);
    }
    canvas.Destroy();
    EXPECT_GE(canvas.nOtherThreadForegrounds, 20) << "the cartoon thread drew the foreground too seldom to tell";
    EXPECT_EQ(host.nForeignCalls, 0) << "the cartoon thread asked the view " << host.nForeignCalls << " times";
}
