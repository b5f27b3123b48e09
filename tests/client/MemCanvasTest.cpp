// The off-screen canvas: layer caches, what each redraw restores and repaints, the layers' size, and the
// scene painter's blits, read back from DIB sections.
#include "QuonGTest.h"

#include <afxwin.h>

#include <functional>

#include "../odctrl/DibCanvas.h"
#include "CartoonList.h"
#include "MemCanvas.h"

namespace {

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

// Background: the whole view in one colour; foreground: a green square at (10, 10)-(30, 30) of the
// view; each cartoon: a blue 5 x 5 square at its data words (view coordinates).
class CTestMemCanvas : public CMemCanvas
{
public:
    ~CTestMemCanvas() override { Destroy(); }
    void UseList(CCartoonList* pList) { m_pCartoon = pList; }

    COLORREF crBackground = kRed, crForeground = kGreen;
    int nBackground = 0, nForeground = 0, nCartoon = 0;
    bool bTellsAreas = false;  // each cartoon tells its square

protected:
    int GetCartoonAreas(const CartoonItem* pItem, RECT* pAreas) override
    {
        if (!bTellsAreas)
            return -1;
        SetRect(pAreas, (int)pItem->nData0, (int)pItem->nData1, (int)pItem->nData0 + 5, (int)pItem->nData1 + 5);
        return 1;
    }
    void OnUpdateBackground(CDC* pDC, const RECT* prcView, const RECT* prcClip) override
    {
        nBackground++;
        pDC->FillSolidRect(0, 0, prcView->right - prcView->left, prcView->bottom - prcView->top, crBackground);
    }
    void OnUpdateForeground(CDC* pDC, const RECT* prcView, const RECT* prcClip) override
    {
        nForeground++;
        pDC->FillSolidRect(10, 10, 20, 20, crForeground);
    }
    void OnUpdateCartoon(CDC* pDC, const RECT* prcView, CartoonItem* pItem) override
    {
        nCartoon++;
        pDC->FillSolidRect((int)pItem->nData0, (int)pItem->nData1, 5, 5, kBlue);
    }
};

class MemCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_wnd.CreateEx(0, AfxRegisterWndClass(0), "canvas", WS_POPUP, 0, 0, 300, 200, nullptr, 0));
    }
    void TearDown() override { m_wnd.DestroyWindow(); }

    bool CreateCanvas(CTestMemCanvas& canvas, DWORD dwStyle)
    {
        CanvasCreateInfo info = {m_wnd.GetSafeHwnd(), dwStyle, 400, 300, 0, 0, 200, 100};
        return canvas.CreateCanvas(&info);
    }
    static COLORREF Pixel(CMemCanvas& canvas, int x, int y)
    {
        CDibCanvas dib(200, 100, RGB(1, 2, 3));
        canvas.BlitTo(&dib.dc, 0, 0);
        return dib.At(x, y);
    }
    static int AddPlaying(CCartoonList& list, int x, int y)
    {
        CartoonItem item = {};
        item.nData0 = x;
        item.nData1 = y;
        item.nInterval = 10;
        item.nFrameCount = 5;
        item.nEndMode = CARTOON_END_LOOP;
        int nId = list.AddCartoon(&item);
        list.PlayCartoon(nId);
        return nId;
    }

    CWnd m_wnd;
};

TEST_F(MemCanvasTest, BackgroundRedrawBuildsAllLayersAndCachesThem)
{
    CTestMemCanvas canvas;
    ASSERT_TRUE(CreateCanvas(canvas, CANVAS_BACKGROUND | CANVAS_FOREGROUND | CANVAS_CARTOON));
    EXPECT_TRUE(canvas.HasBackgroundCache());
    EXPECT_TRUE(canvas.HasForegroundCache());
    EXPECT_FALSE(canvas.IsOldSystem());
    // Sizing the view redrew from the background: the foreground followed.
    EXPECT_EQ(1, canvas.nBackground);
    EXPECT_EQ(1, canvas.nForeground);
    EXPECT_EQ(kRed, Pixel(canvas, 0, 0));
    EXPECT_EQ(kGreen, Pixel(canvas, 15, 15));
    EXPECT_EQ(kRed, Pixel(canvas, 199, 99));
}

TEST_F(MemCanvasTest, CartoonRedrawStartsFromTheForegroundCache)
{
    CTestMemCanvas canvas;
    ASSERT_TRUE(CreateCanvas(canvas, CANVAS_BACKGROUND | CANVAS_FOREGROUND | CANVAS_CARTOON));
    CCartoonList list;
    canvas.UseList(&list);
    int nId = AddPlaying(list, 12, 12);  // over the foreground's square
    CartoonItem idle = {};
    idle.nData0 = 100;
    idle.nData1 = 50;
    list.AddCartoon(&idle);  // state 0: never drawn

    canvas.Redraw(CANVAS_CARTOON);
    EXPECT_EQ(1, canvas.nBackground);
    EXPECT_EQ(1, canvas.nForeground);
    EXPECT_EQ(1, canvas.nCartoon);
    EXPECT_EQ(kBlue, Pixel(canvas, 14, 14));
    EXPECT_EQ(kRed, Pixel(canvas, 102, 52));

    // The item moves: its old place shows the cached foreground again, not the background.
    list.FindCartoon(nId)->nData0 = 60;
    canvas.Redraw(CANVAS_CARTOON);
    EXPECT_EQ(kGreen, Pixel(canvas, 14, 14));
    EXPECT_EQ(kBlue, Pixel(canvas, 62, 14));
    EXPECT_EQ(1, canvas.nBackground);
    EXPECT_EQ(1, canvas.nForeground);
}

TEST_F(MemCanvasTest, WithoutBackgroundBitAForegroundRedrawComposesOnWhatIsThere)
{
    CTestMemCanvas canvas;
    ASSERT_TRUE(CreateCanvas(canvas, CANVAS_FOREGROUND | CANVAS_CARTOON));
    EXPECT_FALSE(canvas.HasBackgroundCache());
    EXPECT_TRUE(canvas.HasForegroundCache());
    CCartoonList list;
    canvas.UseList(&list);
    int nId = AddPlaying(list, 50, 50);
    canvas.Redraw(CANVAS_FOREGROUND);
    EXPECT_EQ(0, canvas.nBackground);
    EXPECT_EQ(1, canvas.nForeground);
    EXPECT_EQ(kBlue, Pixel(canvas, 52, 52));

    // Nothing restores under a foreground redraw here: the old cartoon place keeps its pixels.
    list.FindCartoon(nId)->nData0 = 80;
    canvas.Redraw(CANVAS_FOREGROUND);
    EXPECT_EQ(kBlue, Pixel(canvas, 52, 52));
    EXPECT_EQ(kBlue, Pixel(canvas, 82, 52));
    EXPECT_EQ(kGreen, Pixel(canvas, 15, 15));
}

TEST_F(MemCanvasTest, PartialRedrawRepaintsOnlyTheClip)
{
    CTestMemCanvas canvas;
    ASSERT_TRUE(CreateCanvas(canvas, CANVAS_BACKGROUND | CANVAS_FOREGROUND));
    canvas.crBackground = RGB(255, 255, 0);
    RECT rc = {40, 40, 60, 60};  // canvas coordinates; the view's origin is 0, 0
    canvas.Redraw(CANVAS_BACKGROUND, &rc);
    EXPECT_EQ(RGB(255, 255, 0), Pixel(canvas, 45, 45));
    EXPECT_EQ(kRed, Pixel(canvas, 70, 45));
    EXPECT_EQ(kGreen, Pixel(canvas, 15, 15));

    // The caches took only the clip: a foreground redraw restores the same picture.
    canvas.Redraw(CANVAS_FOREGROUND);
    EXPECT_EQ(RGB(255, 255, 0), Pixel(canvas, 45, 45));
    EXPECT_EQ(kRed, Pixel(canvas, 70, 45));
}

TEST_F(MemCanvasTest, BitmapsFollowTheViewSizeAndBlitToStretches)
{
    CTestMemCanvas canvas;
    ASSERT_TRUE(CreateCanvas(canvas, CANVAS_BACKGROUND | CANVAS_FOREGROUND));
    EXPECT_EQ(200, canvas.GetBitmapSize().cx);
    EXPECT_EQ(100, canvas.GetBitmapSize().cy);
    // A smaller view keeps no larger layers, and is drawn whole at its new size.
    canvas.SetViewSize(100, 50);
    EXPECT_EQ(100, canvas.GetBitmapSize().cx);
    EXPECT_EQ(50, canvas.GetBitmapSize().cy);
    EXPECT_EQ(kGreen, Pixel(canvas, 15, 15));
    EXPECT_EQ(kRed, Pixel(canvas, 99, 49));
    canvas.SetViewSize(150, 120);
    EXPECT_EQ(150, canvas.GetBitmapSize().cx);
    EXPECT_EQ(120, canvas.GetBitmapSize().cy);

    canvas.SetViewSize(200, 100);
    CDibCanvas dib(400, 200, RGB(1, 2, 3));
    canvas.BlitTo(&dib.dc, 0, 0, 400, 200);
    EXPECT_EQ(kGreen, dib.At(30, 30));  // the view's (15, 15), doubled
    EXPECT_EQ(kRed, dib.At(399, 199));
}

TEST_F(MemCanvasTest, AWindowWithoutDCFailsCreation)
{
    CWnd gone;
    ASSERT_TRUE(gone.CreateEx(0, AfxRegisterWndClass(0), "gone", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    HWND hGone = gone.GetSafeHwnd();
    gone.DestroyWindow();
    CTestMemCanvas canvas;
    CanvasCreateInfo info = {hGone, CANVAS_BACKGROUND | CANVAS_FOREGROUND, 400, 300, 0, 0, 200, 100};
    EXPECT_FALSE(canvas.CreateCanvas(&info));
    EXPECT_FALSE(canvas.HasBackgroundCache());
    canvas.Redraw(CANVAS_BACKGROUND);  // nothing to draw into: no harm
    EXPECT_EQ(0, canvas.nBackground);
}

// A 4 x 2 picture: magenta key pixels in column 0, blue elsewhere.
HBITMAP MakeKeyedPicture(CDibCanvas& dib)
{
    dib.dc.FillSolidRect(0, 0, 4, 2, kBlue);
    dib.dc.FillSolidRect(0, 0, 1, 2, RGB(255, 0, 255));
    return (HBITMAP)dib.bitmap.GetSafeHandle();
}

TEST_F(MemCanvasTest, TransparentBlitsLeaveTheKeyOutAndTheSourceUntouched)
{
    CTestMemCanvas canvas;
    ASSERT_TRUE(CreateCanvas(canvas, CANVAS_BACKGROUND));
    for (int nWay = 0; nWay < 2; nWay++) {
        CDibCanvas source(4, 2);
        HBITMAP hbm = MakeKeyedPicture(source);
        source.dc.SelectObject(source.hOld);  // a bitmap is drawn from one DC at a time
        CDibCanvas target(10, 10, RGB(200, 200, 200));
        BOOL bOk = nWay == 0 ? canvas.DrawTransparent(&target.dc, 3, 3, 4, 2, hbm, 0, 0, RGB(255, 0, 255))
                             : canvas.TransparentBltMask(&target.dc, 3, 3, 4, 2, hbm, 0, 0, RGB(255, 0, 255));
        ASSERT_TRUE(bOk) << nWay;
        EXPECT_EQ(RGB(200, 200, 200), target.At(3, 3)) << nWay;
        EXPECT_EQ(kBlue, target.At(4, 3)) << nWay;
        EXPECT_EQ(kBlue, target.At(6, 4)) << nWay;
        EXPECT_EQ(RGB(200, 200, 200), target.At(7, 3)) << nWay;
        source.hOld = source.dc.SelectObject(source.bitmap.GetSafeHandle());
        EXPECT_EQ(RGB(255, 0, 255), source.At(0, 0)) << nWay;
        EXPECT_EQ(kBlue, source.At(1, 0)) << nWay;
    }
}

TEST_F(MemCanvasTest, MaskedAndPlainBlits)
{
    CTestMemCanvas canvas;
    ASSERT_TRUE(CreateCanvas(canvas, CANVAS_BACKGROUND));
    // Picture (0..1) and mask (2..3): column 0/2 transparent, column 1/3 drawn.
    CDibCanvas source(4, 1);
    source.dc.SetPixel(0, 0, RGB(0, 0, 0));
    source.dc.SetPixel(1, 0, kGreen);
    source.dc.SetPixel(2, 0, RGB(255, 255, 255));
    source.dc.SetPixel(3, 0, RGB(0, 0, 0));
    source.dc.SelectObject(source.hOld);
    HBITMAP hbm = (HBITMAP)source.bitmap.GetSafeHandle();

    CDibCanvas target(4, 1, RGB(100, 100, 100));
    ASSERT_TRUE(canvas.DrawMasked(&target.dc, 0, 0, 2, 1, hbm, 0, 0, 2, 0));
    EXPECT_EQ(RGB(100, 100, 100), target.At(0, 0));
    EXPECT_EQ(kGreen, target.At(1, 0));

    ASSERT_TRUE(canvas.DrawBitmap(&target.dc, 2, 0, 2, 1, hbm, 0, 0, SRCCOPY));
    EXPECT_EQ(RGB(0, 0, 0), target.At(2, 0));
    EXPECT_EQ(kGreen, target.At(3, 0));
    EXPECT_FALSE(canvas.DrawBitmap(&target.dc, 0, 0, 0, 1, hbm, 0, 0, SRCCOPY));
    EXPECT_FALSE(canvas.DrawBitmap(&target.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    source.hOld = source.dc.SelectObject(source.bitmap.GetSafeHandle());
}

// Animations whose areas the canvas knows are drawn over the foreground rendered into the
// composition, with what they cover kept aside: as they move over each other and over layers
// rendered again, in parts or whole, the view is always what a render of everything shows.
TEST_F(MemCanvasTest, AnimationsOverTheKeptForegroundLookAsAWholeRender)
{
    CCartoonList list;
    int nA = AddPlaying(list, 12, 12);  // over the foreground's square
    int nB = AddPlaying(list, 100, 50);
    CTestMemCanvas canvas, whole;
    for (CTestMemCanvas* p : {&canvas, &whole}) {
        p->bTellsAreas = true;
        p->UseList(&list);
        ASSERT_TRUE(CreateCanvas(*p, CANVAS_BACKGROUND | CANVAS_FOREGROUND | CANVAS_CARTOON));
    }
    // An item moves: its old and its new square are drawn again, as the cartoon thread does.
    auto move = [&](int nId, int x, int y) {
        CartoonItem* pItem = list.FindCartoon(nId);
        RECT rcOld = {(int)pItem->nData0, (int)pItem->nData1, (int)pItem->nData0 + 5, (int)pItem->nData1 + 5};
        pItem->nData0 = x;
        pItem->nData1 = y;
        RECT rcNew = {x, y, x + 5, y + 5};
        canvas.Redraw(CANVAS_CARTOON, &rcOld);
        canvas.Redraw(CANVAS_CARTOON, &rcNew);
    };
    const RECT rcSquare = {10, 10, 30, 30};
    const struct
    {
        const char* pszStep;
        std::function<void()> step;
    } kSteps[] = {
        {"first frame", [&] { canvas.Redraw(CANVAS_CARTOON); }},
        {"A on the square's edge", [&] { move(nA, 26, 14); }},
        {"the square in another colour", [&] {
             canvas.crForeground = whole.crForeground = RGB(255, 255, 0);
             canvas.Redraw(CANVAS_FOREGROUND, &rcSquare);
         }},
        {"A over B", [&] { move(nA, 102, 52); }},
        {"the background in another colour", [&] {
             canvas.crBackground = whole.crBackground = RGB(255, 255, 255);
             canvas.Redraw(CANVAS_BACKGROUND);
         }},
        {"B away from A", [&] { move(nB, 150, 80); }},
        {"A back over the square", [&] { move(nA, 8, 20); }},
        {"the whole cartoon layer", [&] { canvas.Redraw(CANVAS_CARTOON); }},
    };
    for (const auto& s : kSteps) {
        s.step();
        whole.Redraw(CANVAS_BACKGROUND);
        CDibCanvas shown(200, 100), expected(200, 100);
        canvas.BlitTo(&shown.dc, 0, 0);
        whole.BlitTo(&expected.dc, 0, 0);
        int nWrong = 0;
        for (int y = 0; y < 100; y++)
            for (int x = 0; x < 200; x++)
                if (shown.At(x, y) != expected.At(x, y) && nWrong++ < 3)
                    ADD_FAILURE() << s.pszStep << ": (" << x << ", " << y << ")";
        EXPECT_EQ(nWrong, 0) << s.pszStep;
    }
}

// Marks in a row leave the stale layer to the next time the view is shown, which renders it once;
// redraws of that layer or of one above it wait for it, a whole render of a lower layer takes it.
TEST_F(MemCanvasTest, AStaleLayerIsRenderedOnceWhenTheViewIsShown)
{
    CTestMemCanvas canvas;
    ASSERT_TRUE(CreateCanvas(canvas, CANVAS_BACKGROUND | CANVAS_FOREGROUND | CANVAS_CARTOON));
    const int nBackground = canvas.nBackground, nForeground = canvas.nForeground;
    canvas.crBackground = kBlue;
    for (int i = 0; i < 5; i++)
        canvas.MarkStale(CANVAS_BACKGROUND);
    canvas.MarkStale(CANVAS_FOREGROUND);  // never less than what is marked
    EXPECT_EQ(canvas.GetStale(), CANVAS_BACKGROUND);
    canvas.Redraw(CANVAS_FOREGROUND);
    canvas.Redraw(CANVAS_BACKGROUND, nullptr);
    RECT rcPart = {0, 0, 50, 50};
    canvas.Redraw(CANVAS_CARTOON, &rcPart);
    EXPECT_EQ(canvas.nBackground, nBackground);
    EXPECT_EQ(canvas.nForeground, nForeground);
    EXPECT_EQ(kBlue, Pixel(canvas, 0, 0));
    EXPECT_EQ(kGreen, Pixel(canvas, 15, 15));
    EXPECT_EQ(canvas.nBackground, nBackground + 1);
    EXPECT_EQ(canvas.nForeground, nForeground + 1);
    EXPECT_EQ(canvas.GetStale(), 0u);

    canvas.MarkStale(CANVAS_FOREGROUND);
    canvas.Redraw(CANVAS_BACKGROUND, &rcPart);  // a part: the rest is still to render
    EXPECT_EQ(canvas.GetStale(), CANVAS_FOREGROUND);
    canvas.Redraw(CANVAS_BACKGROUND);
    EXPECT_EQ(canvas.GetStale(), 0u);
    EXPECT_EQ(canvas.nBackground, nBackground + 3);
    EXPECT_EQ(canvas.nForeground, nForeground + 3);
    EXPECT_EQ(kBlue, Pixel(canvas, 0, 0));
    EXPECT_EQ(canvas.nForeground, nForeground + 3);
}

// The cartoon thread composes while this thread resizes, redraws and blits; then the canvas goes
// away with the thread running.
TEST_F(MemCanvasTest, CartoonThreadAndUserInterfaceThreadShareTheCanvas)
{
    CCartoonList list;
    AddPlaying(list, 20, 20);
    {
        CTestMemCanvas canvas;
        ASSERT_TRUE(CreateCanvas(canvas, CANVAS_BACKGROUND | CANVAS_FOREGROUND | CANVAS_CARTOON));
        ASSERT_TRUE(canvas.SetCartoon(&list, 1));
        CDibCanvas dib(300, 200);
        DWORD dwStart = GetTickCount();
        int nRound = 0;
        while (GetTickCount() - dwStart < 300) {
            canvas.SetViewSize(nRound % 2 ? 200 : 260, nRound % 2 ? 100 : 160);
            canvas.Redraw(CANVAS_FOREGROUND);
            canvas.BlitTo(&dib.dc, 0, 0);
            nRound++;
        }
        canvas.LockDrawing();
        int nCartoons = canvas.nCartoon;
        canvas.UnlockDrawing();
        EXPECT_GT(nCartoons, 0);
    }
    EXPECT_EQ(1, list.GetCartoonCount());
}

}  // namespace
