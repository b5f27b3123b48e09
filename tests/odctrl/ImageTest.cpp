// Theme images (cells, keys, draw modes, animation), edge frames, the memory DCs and the bitmap helpers.
#include <functional>

#include "DibCanvas.h"
#include "ODBufferDC.h"
#include "ODDrawHelpers.h"
#include "ODFrame.h"
#include "ODImage.h"
#include "ODMemDC.h"
#include "QuonGTest.h"

namespace {

// A bitmap whose pixel (x, y) is colorAt(x, y).
void MakeBitmap(CBitmap& bitmap, int cx, int cy, const std::function<COLORREF(int, int)>& colorAt)
{
    CDibCanvas canvas(cx, cy);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            canvas.dc.SetPixel(x, y, colorAt(x, y));
    // The bitmap has to leave the DC before it is handed on, because GDI lets a bitmap be selected
    // into only one DC at a time and the image code still has to read it. hOld is cleared because
    // the old bitmap is already back in the DC.
    canvas.dc.SelectObject(canvas.hOld);
    canvas.hOld = nullptr;
    // Ownership moves from the canvas to the caller's CBitmap, which deletes the handle when it is
    // destroyed. The caller must pass a CBitmap that holds no bitmap yet.
    bitmap.Attach(canvas.bitmap.Detach());
}

// Three cells side by side: red, green, blue; the bottom-left pixel of the strip is magenta.
const COLORREF kCell[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
const COLORREF kMagenta = RGB(255, 0, 255);

void MakeStrip(CBitmap& bitmap, int nCellWidth, int nHeight)
{
    MakeBitmap(bitmap, 3 * nCellWidth, nHeight, [=](int x, int y) {
        // With cells of 10x10 this is pixel (0, 9), so magenta occurs in the first cell only.
        if (x == 0 && y == nHeight - 1)
            return kMagenta;
        // Integer division picks the cell: with a width of 30, x = 29 gives 0, x = 30 gives 1 and
        // x = 89 gives 2. The strip is exactly three cells wide, so the index stays below 3.
        return kCell[x / nCellWidth];
    });
}

}  // namespace

TEST(ODImage, CellsOfStripAndGrid)
{
    CBitmap bitmap;
    MakeStrip(bitmap, 30, 20);
    CODImage image;
    // The numbers after the bitmap start with the key, the columns, the states and the frames. The
    // strip is 90 pixels wide, so 3 columns give cells of 30x20.
    ASSERT_TRUE(image.LoadFromBitmap(&bitmap, -1, 3, 1, 3, 0, FALSE));
    EXPECT_EQ(image.GetFrameSize(), CSize(30, 20));
    EXPECT_EQ(image.GetKind(), ODIMAGE_BITMAP);
    EXPECT_FALSE(image.IsEmpty());
    EXPECT_EQ(image.GetFrameCount(), 3);

    CODImage grid;
    // With TRUE at the end a column count of 0 is accepted: the frames run across and the states
    // run down, so a cell is 90 / 3 = 30 wide and 20 / 2 = 10 high.
    ASSERT_TRUE(grid.LoadFromBitmap(&bitmap, -1, 0, 2, 3, 0, TRUE));
    EXPECT_EQ(grid.GetFrameSize(), CSize(30, 10));
    EXPECT_EQ(grid.GetStateCount(), 2);

    // Refusals leave the image as it was.
    EXPECT_FALSE(grid.LoadFromBitmap(nullptr, -1, 1, 1, 1, 0, FALSE));
    EXPECT_FALSE(grid.LoadFromBitmap(&bitmap, -1, 1, 0, 1, 0, FALSE));
    EXPECT_FALSE(grid.LoadFromBitmap(&bitmap, -1, 1, 1, 0, 0, FALSE));
    EXPECT_FALSE(grid.LoadFromBitmap(&bitmap, -1, 1, 1, 1, -1, FALSE));
    // The column count of 0 that the grid load accepted is refused when the last argument is
    // FALSE.
    EXPECT_FALSE(grid.LoadFromBitmap(&bitmap, -1, 0, 1, 1, 0, FALSE));
    EXPECT_EQ(grid.GetFrameSize(), CSize(30, 10));

    grid.Clear();
    EXPECT_TRUE(grid.IsEmpty());
    EXPECT_EQ(grid.GetKind(), ODIMAGE_EMPTY);
    // Canvas and rectangle are both usable, so the FALSE from Draw can only come from the image
    // being empty.
    CDibCanvas canvas(40, 40);
    CRect rc(0, 0, 40, 40);
    EXPECT_FALSE(grid.Draw(&canvas.dc, &rc, 0));
}

TEST(ODImage, DrawsStatesWithAndWithoutKey)
{
    // Three states of one frame each, a strip of 3 columns.
    CBitmap bitmap;
    MakeStrip(bitmap, 10, 10);
    CODImage keyed;
    // Key 1 takes the colour of the bitmap's bottom-left pixel, which is magenta in this strip.
    ASSERT_TRUE(keyed.LoadFromBitmap(&bitmap, 1, 3, 3, 1, 0, FALSE));
    CDibCanvas canvas(30, 30);
    CRect rc(5, 5, 25, 25);
    // State 1 is the green cell. Its 10x10 pixels start at the rectangle's corner and cover 5 to
    // 14, so (15, 15) keeps the canvas's white although the rectangle reaches to 25.
    ASSERT_TRUE(keyed.Draw(&canvas.dc, &rc, 1));
    EXPECT_EQ(canvas.At(5, 5), kCell[1]);
    EXPECT_EQ(canvas.At(14, 14), kCell[1]);
    EXPECT_EQ(canvas.At(15, 15), RGB(255, 255, 255));  // natural size only

    // State 5 of a three-state image draws state 0; its magenta key pixel is left out.
    CDibCanvas state0(30, 30);
    ASSERT_TRUE(keyed.Draw(&state0.dc, &rc, 5));
    EXPECT_EQ(state0.At(6, 6), kCell[0]);
    // The key pixel (0, 9) of the cell would land at (5, 5 + 9), so the white seen here is the
    // background showing through.
    EXPECT_EQ(state0.At(5, 14), RGB(255, 255, 255));

    // Without a key the image is opaque and its region is its rectangle.
    CODImage opaque;
    ASSERT_TRUE(opaque.LoadFromBitmap(&bitmap, -1, 3, 3, 1, 0, FALSE));
    CDibCanvas plain(30, 30);
    ASSERT_TRUE(opaque.Draw(&plain.dc, &rc, 0));
    EXPECT_EQ(plain.At(5, 14), kMagenta);
    // The caller owns the returned region and has to delete it. It spans the whole 20x20
    // rectangle, not just the 10x10 pixels that Draw fills.
    HRGN hRgn = opaque.GetRegion(&rc, 0);
    ASSERT_NE(hRgn, nullptr);
    CRect box;
    EXPECT_EQ(GetRgnBox(hRgn, &box), SIMPLEREGION);
    EXPECT_EQ(box, rc);
    DeleteObject(hRgn);
    // Without a key there is no see-through part, so no region is made and there is nothing to
    // delete.
    EXPECT_EQ(opaque.GetClipRegion(&rc, 0), nullptr);

    // An empty rectangle or a missing DC draws nothing.
    CRect empty(5, 5, 5, 5);
    EXPECT_FALSE(opaque.Draw(&plain.dc, &empty, 0));
    EXPECT_FALSE(opaque.Draw(nullptr, &rc, 0));
}

TEST(ODImage, KeyChoices)
{
    // Corners: top-left red, bottom-left green, top-right blue, bottom-right black; the rest white.
    CBitmap bitmap;
    MakeBitmap(bitmap, 4, 4, [](int x, int y) {
        if (x == 0 && y == 0)
            return RGB(255, 0, 0);
        if (x == 0 && y == 3)
            return RGB(0, 255, 0);
        if (x == 3 && y == 0)
            return RGB(0, 0, 255);
        if (x == 3 && y == 3)
            return RGB(0, 0, 0);
        return RGB(255, 255, 255);
    });
    // This colour occurs nowhere in the bitmap, so a canvas pixel that still has it was left out
    // by the key.
    const COLORREF background = RGB(10, 20, 30);
    struct Case
    {
        // Values 0 to 3 name a corner whose colour becomes the key, while the white of the last
        // case is used as a colour itself. The point x, y is a pixel that must then be
        // see-through.
        int key;
        int x, y;
    } cases[] = {{0, 0, 0}, {1, 0, 3}, {2, 3, 0}, {3, 3, 3}, {(int)RGB(255, 255, 255), 1, 1}};
    for (const Case& c : cases) {
        CODImage image;
        ASSERT_TRUE(image.LoadFromBitmap(&bitmap, c.key, 1, 1, 1, 0, FALSE));
        CDibCanvas canvas(4, 4, background);
        CRect rc(0, 0, 4, 4);
        image.Draw(&canvas.dc, &rc, 0);
        EXPECT_EQ(canvas.At(c.x, c.y), background) << c.key;
        // The other corners stay.
        int nOpaque = 0;
        // Each comparison adds 0 or 1. The corner colours all differ, so a corner key removes one
        // of them and leaves 3; white matches only pixels between the corners and leaves all 4.
        for (POINT pt : {POINT{0, 0}, POINT{0, 3}, POINT{3, 0}, POINT{3, 3}})
            nOpaque += canvas.At(pt.x, pt.y) != background;
        EXPECT_EQ(nOpaque, c.key <= 3 ? 3 : 4) << c.key;
    }
}

TEST(ODImage, TiledAndStretched)
{
    // A 4x4 cell: left half red, right half blue.
    CBitmap bitmap;
    MakeBitmap(bitmap, 4, 4, [](int x, int) { return x < 2 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
    CODImage image;
    ASSERT_TRUE(image.LoadFromBitmap(&bitmap, -1, 1, 1, 1, 0, FALSE));
    // SetDrawMode returns the mode it replaces, which shows that a new image starts with natural
    // size.
    EXPECT_EQ(image.SetDrawMode(ODDRAW_TILE), ODDRAW_NATURAL);
    CDibCanvas canvas(20, 20);
    // The rectangle is 10 wide and 6 high, so tiles start at x = 1, 5 and 9 and at y = 1 and 5.
    // Pixel 7 is column (7 - 1) % 4 = 2 of its tile and therefore blue; pixel 10 is column 1 and
    // red.
    CRect rc(1, 1, 11, 7);
    ASSERT_TRUE(image.Draw(&canvas.dc, &rc, 0));
    EXPECT_EQ(canvas.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(5, 5), RGB(255, 0, 0));  // second tile, left half
    EXPECT_EQ(canvas.At(7, 6), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(10, 1), RGB(255, 0, 0));  // third tile, cut at the rectangle
    EXPECT_EQ(canvas.At(11, 1), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(1, 7), RGB(255, 255, 255));
    // A smaller rectangle reuses the cached tile.
    CRect rcSmall(12, 12, 15, 15);
    ASSERT_TRUE(image.Draw(&canvas.dc, &rcSmall, 0));
    // The pattern starts at the rectangle's own corner, not at the canvas origin: 14 - 12 = 2 is
    // the first blue column.
    EXPECT_EQ(canvas.At(14, 14), RGB(0, 0, 255));

    image.SetDrawMode(ODDRAW_STRETCH);
    CDibCanvas stretched(20, 20);
    // Four columns stretched to 16 make each one 4 wide, so red covers x = 0 to 7 and blue 8 to
    // 15.
    CRect big(0, 0, 16, 8);
    ASSERT_TRUE(image.Draw(&stretched.dc, &big, 0));
    EXPECT_EQ(stretched.At(7, 7), RGB(255, 0, 0));
    EXPECT_EQ(stretched.At(8, 0), RGB(0, 0, 255));
    EXPECT_EQ(stretched.At(15, 7), RGB(0, 0, 255));
    EXPECT_EQ(stretched.At(16, 0), RGB(255, 255, 255));
}

namespace {

// Stands between the window's timer and the image: each WM_TIMER with id 3 becomes one call of
// Run. The id must match the one given to SetOwner, otherwise the animation stays on its first
// frame.
class CTimerOwner : public CWnd
{
public:
    // Not owned. It stays null until the test has loaded the image, and the image must outlive the
    // window's last timer message.
    CODImage* m_pImage = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == 3 && m_pImage) {
            m_pImage->Run();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Dispatches this thread's messages for about dwMs milliseconds. A window timer needs this,
// because WM_TIMER is only delivered when the thread asks for messages.
void Pump(DWORD dwMs)
{
    DWORD dwEnd = GetTickCount() + dwMs;
    // Taking the difference as a signed number keeps the loop right when the tick count wraps: an
    // end of 5 and a current count of 0xFFFFFFFB still give 10 ms to go.
    while ((int)(dwEnd - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(5);
    }
}

// Tells which frame is showing by drawing it on a fresh canvas. Pixel (1, 1) is read because the
// first cell's magenta pixel lies at (0, 3) when cells are 4x4. If nothing is drawn, the result is
// the canvas's white, which matches no cell.
COLORREF DrawnColor(CODImage& image)
{
    CDibCanvas canvas(4, 4);
    CRect rc(0, 0, 4, 4);
    image.Draw(&canvas.dc, &rc, 0);
    return canvas.At(1, 1);
}

}  // namespace

TEST(ODImage, AnimatesByTimerOrThread)
{
    // Three frames of one state.
    CBitmap bitmap;
    MakeStrip(bitmap, 4, 4);
    CTimerOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, CRect(0, 0, 40, 40), nullptr, 0));
    CODImage image;
    ASSERT_TRUE(image.LoadFromBitmap(&bitmap, -1, 3, 1, 3, 20, FALSE));
    owner.m_pImage = &image;
    image.SetOwner(&owner, 3, TRUE);
    EXPECT_EQ(DrawnColor(image), kCell[0]);
    image.Animate();
    EXPECT_TRUE(image.IsAnimating());
    // A running image refuses a new picture.
    EXPECT_FALSE(image.LoadFromBitmap(&bitmap, -1, 3, 1, 3, 20, FALSE));
    bool bSeen[3] = {};
    // Forty rounds of at least 10 ms give the timer ample time. Only the sight of frames 1 and 2
    // counts, not their order or number, so a slow machine does not upset the result.
    for (int i = 0; i < 40; ++i) {
        Pump(10);
        COLORREF color = DrawnColor(image);
        for (int c = 0; c < 3; ++c)
            bSeen[c] |= color == kCell[c];
    }
    EXPECT_TRUE(bSeen[1] && bSeen[2]);
    // Stopping this way also goes back to the first frame, as the red cell below shows.
    image.StopIfRunning(TRUE);
    EXPECT_FALSE(image.IsAnimating());
    EXPECT_EQ(DrawnColor(image), kCell[0]);
    // The window goes while the image still exists, so no late timer message can reach m_pImage
    // after the image is gone.
    owner.DestroyWindow();

    // No owner: a thread of its own.
    CODImage threaded;
    ASSERT_TRUE(threaded.LoadFromBitmap(&bitmap, -1, 3, 1, 3, 5, FALSE));
    threaded.Animate();
    EXPECT_TRUE(threaded.IsAnimating());
    bool bMoved = false;
    // No messages are pumped here, so a change of colour proves that the image advances without a
    // window. The loop ends at the first change and gives up after 50 waits.
    for (int i = 0; i < 50 && !bMoved; ++i) {
        Sleep(5);
        bMoved = DrawnColor(threaded) != kCell[0];
    }
    EXPECT_TRUE(bMoved);
    threaded.StopAnimation();
    EXPECT_FALSE(threaded.IsAnimating());
    // The thread may stop at any frame, so the test remembers the colour found and checks that it
    // is unchanged 30 ms later.
    COLORREF stopped = DrawnColor(threaded);
    Sleep(30);
    EXPECT_EQ(DrawnColor(threaded), stopped);

    // One frame never animates.
    CODImage still;
    ASSERT_TRUE(still.LoadFromBitmap(&bitmap, -1, 3, 1, 1, 5, FALSE));
    still.Animate();
    EXPECT_FALSE(still.IsAnimating());
}

TEST(ODFrame, BordersEdgesAndCorners)
{
    CODFrame frame;
    // Index 4 is out of range. The result 0xFFFFFFFF cannot be mistaken for a colour, because RGB
    // leaves the top byte zero.
    EXPECT_EQ(frame.SetColor(RGB(1, 2, 3), 4), 0xFFFFFFFFu);
    EXPECT_EQ(frame.GetColor(4), 0xFFFFFFFFu);
    EXPECT_EQ(frame.GetColor(0), GetSysColor(COLOR_BTNHIGHLIGHT));
    // Setting colour 0 returns the previous one, and this single call turns all four edges green
    // when DrawFrame is given 0 below.
    EXPECT_EQ(frame.SetColor(RGB(0, 128, 0), 0), GetSysColor(COLOR_BTNHIGHLIGHT));

    // The RECT carries four widths, not a rectangle: left 3, top 1, right 2, bottom 4. On the
    // 20x20 canvas this gives columns 0 to 2, row 0, columns 18 and 19, and rows 16 to 19.
    RECT widths = {3, 1, 2, 4}, old = {};
    frame.SetBorderWidths(&old, &widths);
    EXPECT_EQ(CRect(old), CRect(2, 2, 2, 2));

    CDibCanvas canvas(20, 20);
    CRect rc(0, 0, 20, 20);
    frame.DrawFrame(&canvas.dc, &rc, 0);
    EXPECT_EQ(canvas.At(2, 10), RGB(0, 128, 0));
    EXPECT_EQ(canvas.At(3, 10), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(18, 10), RGB(0, 128, 0));
    EXPECT_EQ(canvas.At(17, 10), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(10, 0), RGB(0, 128, 0));
    EXPECT_EQ(canvas.At(10, 1), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(10, 16), RGB(0, 128, 0));

    // Images: a red top edge (tiled), a blue left-top corner.
    CBitmap edge, corner;
    MakeBitmap(edge, 2, 2, [](int, int) { return RGB(255, 0, 0); });
    MakeBitmap(corner, 3, 3, [](int, int) { return RGB(0, 0, 255); });
    ASSERT_TRUE(frame.m_imgTop.LoadFromBitmap(&edge, -1, 1, 1, 1, 0, FALSE));
    ASSERT_TRUE(frame.m_imgLeftTop.LoadFromBitmap(&corner, -1, 1, 1, 1, 0, FALSE));
    CDibCanvas images(20, 20);
    frame.DrawFrame(&images.dc, &rc, 0);
    // The edge image sets its own height of 2, although the top border width is 1. It starts at x
    // = 3, behind the 3x3 corner, and is repeated up to the right end.
    EXPECT_EQ(images.At(19, 1), RGB(255, 0, 0));
    EXPECT_EQ(images.At(2, 2), RGB(0, 0, 255));
    EXPECT_EQ(images.At(3, 1), RGB(255, 0, 0));
    EXPECT_EQ(images.At(10, 2), RGB(255, 255, 255));

    // The frame's region covers its images' places.
    HRGN hRgn = frame.GetFrameRegion(&rc);
    ASSERT_NE(hRgn, nullptr);
    EXPECT_TRUE(PtInRegion(hRgn, 19, 1));
    EXPECT_TRUE(PtInRegion(hRgn, 2, 2));
    EXPECT_FALSE(PtInRegion(hRgn, 10, 10));
    DeleteObject(hRgn);

    RECT none = {0, 0, 0, 0};
    // The old widths are optional. With all four at zero DrawFrame reports FALSE, even though two
    // images are still loaded.
    frame.SetBorderWidths(nullptr, &none);
    EXPECT_FALSE(frame.DrawFrame(&images.dc, &rc, 0));
}

TEST(ODDrawHelpers, MemoryAndBufferDCs)
{
    CDibCanvas canvas(30, 30);
    {
        // The block matters: leaving it runs the destructor, and the pixels reach the canvas only
        // then.
        CODMemDC mem;
        ASSERT_TRUE(mem.Begin(&canvas.dc, CRect(10, 10, 20, 20)));
        // One target at a time: a second Begin is refused, and the first rectangle stays in force,
        // as the ToLocal results show.
        EXPECT_FALSE(mem.Begin(&canvas.dc, CRect(0, 0, 5, 5)));
        EXPECT_EQ(mem.ToLocal(CPoint(12, 13)), CPoint(2, 3));
        EXPECT_EQ(mem.ToLocal(CRect(10, 10, 12, 12)), CRect(0, 0, 2, 2));
        // Fetches the target's pixels first, so that the parts not painted afterwards go back
        // unchanged; (15, 15) is still white at the end.
        mem.CopyFromTarget();
        EXPECT_EQ(mem.GetPixel(0, 0) & 0xFFFFFF, RGB(255, 255, 255));
        // This DC counts from its rectangle's corner, so (0, 0) to (4, 4) become (10, 10) to (14,
        // 14) on the canvas.
        mem.FillSolidRect(0, 0, 5, 5, RGB(255, 0, 0));
        EXPECT_EQ(canvas.At(10, 10), RGB(255, 255, 255));
    }  // copied back by the destructor
    EXPECT_EQ(canvas.At(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(15, 15), RGB(255, 255, 255));

    {
        CODMemDC discarded;
        ASSERT_TRUE(discarded.Begin(&canvas.dc, CRect(0, 0, 5, 5)));
        discarded.FillSolidRect(0, 0, 5, 5, RGB(0, 0, 255));
        // Ending with FALSE drops the drawing, and the destructor that follows does not copy it
        // either.
        discarded.End(FALSE);
    }
    EXPECT_EQ(canvas.At(1, 1), RGB(255, 255, 255));

    {
        CRect rc(20, 20, 30, 30);
        CODBufferDC buffer(&canvas.dc, &rc, TRUE);
        EXPECT_TRUE(buffer.IsMemory());
        // Drawn in the target's coordinates.
        buffer.FillSolidRect(22, 22, 2, 2, RGB(0, 128, 0));
        EXPECT_EQ(buffer.GetPixel(20, 20) & 0xFFFFFF, RGB(255, 255, 255));
        EXPECT_EQ(canvas.At(22, 22), RGB(255, 255, 255));
    }
    EXPECT_EQ(canvas.At(22, 22), RGB(0, 128, 0));
    EXPECT_EQ(canvas.At(24, 24), RGB(255, 255, 255));
}

TEST(ODDrawHelpers, DrawBitmapModes)
{
    CBitmap bitmap;
    MakeBitmap(bitmap, 4, 4, [](int x, int y) { return (x < 2 && y < 2) ? RGB(255, 0, 0) : RGB(0, 0, 255); });
    HBITMAP h = (HBITMAP)bitmap.GetSafeHandle();

    CDibCanvas tiled(20, 20);
    CRect rc(2, 2, 12, 12);
    // Mode 3 tiles from the rectangle's corner, with tiles at 2, 6 and 10. Pixel 9 is column 7 % 4
    // = 3 and blue.
    ODDrawBitmap(&tiled.dc, &rc, h, 3);
    EXPECT_EQ(tiled.At(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(tiled.At(6, 6), RGB(255, 0, 0));
    EXPECT_EQ(tiled.At(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(tiled.At(9, 9), RGB(0, 0, 255));
    EXPECT_EQ(tiled.At(12, 12), RGB(255, 255, 255));  // nothing beyond the rectangle

    CDibCanvas copied(20, 20);
    CRect rcSmall(2, 2, 5, 5);
    // Mode 1 copies at natural size and cuts at the rectangle: only 3x3 of the 4x4 pixels arrive,
    // and (4, 4) is bitmap pixel (2, 2).
    ODDrawBitmap(&copied.dc, &rcSmall, h, 1);
    EXPECT_EQ(copied.At(4, 4), RGB(0, 0, 255));
    EXPECT_EQ(copied.At(5, 5), RGB(255, 255, 255));

    CDibCanvas stretched(20, 20);
    // Mode 0 stretches 4 pixels to 10, a factor of 2.5, so the two red columns cover x = 2 to 6.
    ODDrawBitmap(&stretched.dc, &rc, h, 0);
    EXPECT_EQ(stretched.At(6, 6), RGB(255, 0, 0));
    EXPECT_EQ(stretched.At(7, 7), RGB(0, 0, 255));
    EXPECT_EQ(stretched.At(11, 11), RGB(0, 0, 255));
    // There is nothing to compare here; the call only has to return when given no bitmap.
    ODDrawBitmap(&stretched.dc, &rc, nullptr, 0);
}

TEST(ODDrawHelpers, HexAndResourceNames)
{
    // A writable array is needed, because the function turns the text into upper case in place.
    char text[] = "ff";
    EXPECT_EQ(ODHexToUInt(text), 255u);
    EXPECT_STREQ(text, "FF");
    char mixed[] = "1g0";
    // The "g" counts as a zero digit but keeps its place: 1 * 256 + 0 * 16 + 0 = 0x100.
    EXPECT_EQ(ODHexToUInt(mixed), 0x100u);
    char empty[] = "";
    EXPECT_EQ(ODHexToUInt(empty), 0u);

    EXPECT_STREQ(ODGetResTypeName(0), "ODRES_BITMAP");
    EXPECT_STREQ(ODGetResTypeName(3), "ODRES_PNG");
    EXPECT_EQ(ODGetResTypeName(4), nullptr);
    EXPECT_NE(ODGetResourceHandle(), nullptr);
    HINSTANCE hOld = ODSetResourceHandle((HINSTANCE)0x1234);
    EXPECT_EQ(ODGetResourceHandle(), (HINSTANCE)0x1234);
    // The handle is shared by the whole process, so the old one is put back; later tests would
    // otherwise be left with 0x1234.
    EXPECT_EQ(ODSetResourceHandle(hOld), (HINSTANCE)0x1234);
}

TEST(ODImage, RegionsOfTheOpaquePixels)
{
    // Two 4x4 cells; the key (top-left pixel, magenta) also fills the first cell's left column.
    CBitmap bitmap;
    MakeBitmap(bitmap, 8, 4, [](int x, int) { return x == 0 ? kMagenta : RGB(0, 0, 255); });
    CODImage image;
    ASSERT_TRUE(image.LoadFromBitmap(&bitmap, 0, 2, 1, 2, 0, FALSE));
    // The rectangle is two cells wide, but the cell at natural size takes only x = 10 to 13, with
    // its key column at 10.
    CRect rc(10, 10, 18, 14);
    HRGN hRgn = image.GetRegion(&rc, 0);
    ASSERT_NE(hRgn, nullptr);
    EXPECT_FALSE(PtInRegion(hRgn, 10, 10));
    EXPECT_TRUE(PtInRegion(hRgn, 11, 13));
    EXPECT_FALSE(PtInRegion(hRgn, 14, 11));  // natural size: one cell only
    DeleteObject(hRgn);
    // The counterpart of GetRegion: the key pixels inside the drawn cell. The area beyond the
    // cell, such as x = 15, belongs to neither region.
    HRGN hClip = image.GetClipRegion(&rc, 0);
    ASSERT_NE(hClip, nullptr);
    EXPECT_TRUE(PtInRegion(hClip, 10, 12));
    EXPECT_FALSE(PtInRegion(hClip, 12, 12));
    EXPECT_FALSE(PtInRegion(hClip, 15, 12));
    DeleteObject(hClip);

    // Tiled: the cell's region repeated across the rectangle, cut at its edges.
    image.SetDrawMode(ODDRAW_TILE);
    // Nine pixels hold tiles at 10, 14 and 18. The key columns at 14 and 18 are left out, and 19
    // is already outside because the right edge is exclusive.
    CRect wide(10, 10, 19, 14);
    hRgn = image.GetRegion(&wide, 0);
    EXPECT_FALSE(PtInRegion(hRgn, 14, 11));
    EXPECT_TRUE(PtInRegion(hRgn, 15, 11));
    EXPECT_FALSE(PtInRegion(hRgn, 18, 11));
    EXPECT_FALSE(PtInRegion(hRgn, 19, 11));
    DeleteObject(hRgn);
    // Stretched: the plain rectangle, and no see-through part.
    image.SetDrawMode(ODDRAW_STRETCH);
    hRgn = image.GetRegion(&rc, 0);
    EXPECT_TRUE(PtInRegion(hRgn, 10, 10));
    DeleteObject(hRgn);
    EXPECT_EQ(image.GetClipRegion(&rc, 0), nullptr);
}
