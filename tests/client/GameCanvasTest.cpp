// The game scene: picture names and their theme fall-back, the alpha blend of the room's pictures,
// card picture indexes, and the animations (cards in flight, the turn clock) drawn into memory.
#include "QuonGTest.h"

#include <afxwin.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../odctrl/DibCanvas.h"
#include "GameCanvas.h"
#include "GameCanvasFiles.h"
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
    BOOL ShowsScene() override { return FALSE; }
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

    bool Create(CGameCanvas& canvas, int cxCanvas, int cxView = 400)
    {
        canvas.SetAppFolder(m_strApp.c_str());
        GameCanvasCreateInfo info = {};
        info.hWnd = m_wnd.GetSafeHwnd();
        info.dwStyle = CANVAS_BACKGROUND | CANVAS_FOREGROUND | CANVAS_CARTOON;
        info.cxCanvas = cxCanvas;
        info.cyCanvas = 300;
        info.cxView = cxView;
        info.cyView = 300;
        info.pHost = &m_host;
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
    source.dc.SelectObject(source.pOld);
    CDibCanvas dest(3, 1, RGB(0, 0, 255));
    ASSERT_TRUE(AlphaBlendBlit(&dest.dc, 0, 0, 3, 1, (HBITMAP)source.bitmap.GetSafeHandle(), 0, 0, 3, 0));
    source.pOld = source.dc.SelectObject(&source.bitmap);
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
    source.dc.SelectObject(source.pOld);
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
    source.dc.SelectObject(source.pOld);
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
    EXPECT_EQ(std::string(canvas.GetPicturePath(CGameCanvas::PIC_LANTERN1)), m_strApp + "\\theme\\respic\\灯笼1.bmp");
    canvas.SetCanvasSize(801, 300);
    EXPECT_TRUE(canvas.IsLarge());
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
    EXPECT_TRUE(canvas.HasPicture(CGameCanvas::PIC_WALL));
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
    item.nData6 = SCENE_CARTOON_FLIGHT;  // flights do not tell: the whole view is redrawn
    EXPECT_EQ(canvas.GetCartoonAreas(&item, areas), -1);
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
}

// A card under the next one is drawn only where that one's opaque middle leaves it visible: the
// rows of the program's card sets (raised and lowered neighbours, backs, jokers, cards far apart)
// look exactly as with every card drawn whole.
TEST_F(GameCanvasTest, CardsUnderTheNextLookAsDrawnWhole)
{
    CGameCanvas canvas;
    canvas.SetAppFolder(quontest::ProgramFolder().c_str());
    GameCanvasCreateInfo info = {};
    info.hWnd = m_wnd.GetSafeHwnd();
    info.dwStyle = CANVAS_BACKGROUND | CANVAS_FOREGROUND | CANVAS_CARTOON;
    info.cxCanvas = info.cxView = 400;
    info.cyCanvas = info.cyView = 300;
    info.pHost = &m_host;
    ASSERT_TRUE(canvas.CreateCanvas(&info));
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
