// The themed progress bar: range and position, value text, moving segment, gradient fill and the
// block painter.
#include "DibCanvas.h"
#include "ODProgressCtrl.h"
#include "QuonGTest.h"

namespace {

// Puts a real window pair behind each test: a popup parent with the bar as its child, so that
// styles, properties and drawing have handles to work on. The bar is 200 by 20 unless a test needs
// other pixel arithmetic.
struct CProgressFixture
{
    CWnd parent;
    CODProgressCtrl bar;
    CProgressFixture(int cx = 200, int cy = 20)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0);
        bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, cx, cy), &parent, 3);
    }
    // Destroying the parent destroys the bar's window too. This happens before the member
    // destructors run, so both C++ objects are still alive at that point.
    ~CProgressFixture() { parent.DestroyWindow(); }
};

}  // namespace

TEST(ODProgress, RangePositionAndColours)
{
    CProgressFixture f;
    EXPECT_EQ((INT_PTR)GetPropA(f.bar.m_hWnd, "ODProgressCtrl"), 4098);
    // The bounds are given in reverse order; the control must sort them, so 0 comes back as the
    // lower one.
    f.bar.SetRange(100, 0);
    int lo, hi;
    f.bar.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    // SetPos returns the previous position, not the new one, and clamps to the range: 150 is
    // stored as 100, and -4 as 0.
    EXPECT_EQ(f.bar.SetPos(150), 0);
    EXPECT_EQ(f.bar.GetPos(), 100);
    f.bar.SetPos(-4);
    EXPECT_EQ(f.bar.GetPos(), 0);
    f.bar.SetStep(7);
    // StepIt also returns the old position: 0 goes to 7, then OffsetPos(-3) returns 7 and leaves
    // 4.
    EXPECT_EQ(f.bar.StepIt(), 0);
    EXPECT_EQ(f.bar.OffsetPos(-3), 7);
    EXPECT_EQ(f.bar.GetPos(), 4);
    // A colour index outside the known ones gives -1 for both setting and reading.
    EXPECT_EQ(f.bar.SetColor(RGB(1, 2, 3), 5), (COLORREF)-1);
    EXPECT_EQ(f.bar.GetColor(5), (COLORREF)-1);
    // A COLORREF holds blue in its high byte, so the earlier colour returned here is pure blue.
    EXPECT_EQ(f.bar.SetColor(RGB(1, 2, 3), ODPRG_BAR_START), 0xFF0000u);
}

TEST(ODProgress, ValueText)
{
    CProgressFixture f;
    // The first argument holds the style bits to clear and the second those to set; clearing the
    // whole mask first keeps percent and position from being on together.
    f.bar.ModifyProgressStyle(ODPRG_VALUE_MASK, ODPRG_PERCENT);
    f.bar.SetText("done");
    // At position 0 only the text is shown; the percentage joins it once the position is 50.
    EXPECT_EQ(f.bar.GetDisplayText(), "done");
    f.bar.SetPos(50);
    EXPECT_EQ(f.bar.GetDisplayText(), "done : 50%");
    f.bar.ModifyProgressStyle(ODPRG_VALUE_MASK, ODPRG_POSITION);
    f.bar.SetText("");
    EXPECT_EQ(f.bar.GetDisplayText(), "50");
    // With the full mask set, neither kind of value is shown, and since the text is empty too,
    // nothing is left.
    f.bar.ModifyProgressStyle(0, ODPRG_VALUE_MASK);
    EXPECT_EQ(f.bar.GetDisplayText(), "");
}

TEST(ODProgress, MovingSegmentWrapsAndTurns)
{
    CProgressFixture f;
    f.bar.ModifyProgressStyle(0, ODPRG_MOVING);
    // The segment is 40 long, so at 30 its start would be -10 and is held at 0. At 120 it starts
    // at 120 - 40 = 80.
    f.bar.SetPos(30);
    EXPECT_EQ(f.bar.GetSegmentStart(), 0);
    f.bar.SetPos(120);  // past the end by less than the segment: the segment runs out
    EXPECT_EQ(f.bar.GetPos(), 100);
    EXPECT_EQ(f.bar.GetSegmentStart(), 80);
    EXPECT_FALSE(f.bar.GetProgressStyle() & ODPRG_REVERSED);
    f.bar.SetPos(150);  // beyond 100 + 40: wraps to 10 and turns
    EXPECT_EQ(f.bar.GetPos(), 10);
    EXPECT_TRUE(f.bar.GetProgressStyle() & ODPRG_REVERSED);
    // Stepping from the upper bound while the segment has not left it counts from its end.
    f.bar.SetPos(100);
    f.bar.OffsetPos(-5);
    EXPECT_EQ(f.bar.GetSegmentStart(), 65);
}

TEST(ODProgress, GradientFillsTheFilledPart)
{
    CProgressFixture f;
    // Equal start and end colours make the gradient flat, so one exact colour can be expected
    // anywhere in the filled part.
    f.bar.SetColor(RGB(0, 0, 255), ODPRG_BAR_START);
    f.bar.SetColor(RGB(0, 0, 255), ODPRG_BAR_END);
    f.bar.SetColor(RGB(200, 200, 200), ODPRG_BKGND);
    // No value text, so that no glyph can cover a sampled pixel.
    f.bar.ModifyProgressStyle(ODPRG_VALUE_MASK, 0);
    f.bar.SetPos(50);
    CDibCanvas canvas(200, 20);
    f.bar.DrawControl(&canvas.dc);
    // Half of 200 pixels is filled, so x 20 lies well inside the bar and x 150 well outside it.
    EXPECT_EQ(canvas.At(20, 10), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(150, 10), RGB(200, 200, 200));
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));  // the border
}

TEST(ODProgress, BlocksMarkOneOrFillUpToTheValue)
{
    CProgressFixture f(219, 10);  // 20 blocks of 10 with 1 between: 20 * 10 + 19 = 219
    f.bar.SetPrgMode(2);
    f.bar.SetBlockValue(BLOCK_COUNT, 20);
    f.bar.SetBlockValue(BLOCK_SPACE, 1);
    f.bar.SetBlockValue(BLOCK_FILL, 0);
    f.bar.ModifyProgressStyle(ODPRG_VALUE_MASK, 0);
    f.bar.SetPos(50);
    CDibCanvas canvas(219, 10);
    CRect rc(0, 0, 219, 10);
    f.bar.DrawBlocks(&canvas.dc, &rc, 0.5);
    // Blocks repeat every 10 + 1 = 11 pixels and the 5 aims at the middle of one: block 9 is
    // sampled at x 104.
    auto Face = [&](int nBlock) { return canvas.At(nBlock * 11 + 5, 5); };
    // A fraction of 0.5 of 20 blocks reaches the tenth, index 9. With BLOCK_FILL 0 only that block
    // is lit; with 1, blocks 0 to 9 are.
    EXPECT_EQ(Face(9), f.bar.GetBlockColor(BLOCK_FACE_HI));
    EXPECT_EQ(Face(8), f.bar.GetBlockColor(BLOCK_FACE));
    EXPECT_EQ(Face(10), f.bar.GetBlockColor(BLOCK_FACE));
    f.bar.SetBlockValue(BLOCK_FILL, 1);
    f.bar.DrawBlocks(&canvas.dc, &rc, 0.5);
    EXPECT_EQ(Face(0), f.bar.GetBlockColor(BLOCK_FACE_HI));
    EXPECT_EQ(Face(9), f.bar.GetBlockColor(BLOCK_FACE_HI));
    EXPECT_EQ(Face(10), f.bar.GetBlockColor(BLOCK_FACE));
    // No blocks at all for a count of 0.
    f.bar.SetBlockValue(BLOCK_COUNT, 0);
    // Wipes the blocks of the previous call, which would otherwise still be there to sample.
    canvas.dc.FillSolidRect(0, 0, 219, 10, RGB(1, 1, 1));
    f.bar.DrawBlocks(&canvas.dc, &rc, 0.5);
    EXPECT_EQ(Face(3), RGB(1, 1, 1));
}

TEST(ODProgress, ValueTextInTwoColoursAcrossTheFilledPart)
{
    CProgressFixture f(200, 24);
    f.bar.SetColor(RGB(0, 0, 255), ODPRG_BAR_START);
    f.bar.SetColor(RGB(0, 0, 255), ODPRG_BAR_END);
    f.bar.SetColor(RGB(255, 255, 255), ODPRG_BKGND);
    f.bar.SetColor(RGB(255, 0, 0), ODPRG_TEXT);
    // The text colours differ from each other and from both backgrounds, so a pixel's colour alone
    // tells which text pass drew it.
    f.bar.SetColor(RGB(0, 255, 0), ODPRG_TEXT_ON_BAR);
    LOGFONTA lf = {};
    lf.lfHeight = -16;
    lf.lfWeight = FW_BOLD;
    // Smoothed glyph edges would mix text and background colours and escape the exact comparisons
    // below.
    lf.lfQuality = NONANTIALIASED_QUALITY;
    lstrcpyA(lf.lfFaceName, "Tahoma");
    f.bar.SetLogFont(&lf);
    f.bar.ModifyProgressStyle(ODPRG_VALUE_MASK, ODPRG_PERCENT);
    // Wide letters make the text reach across x 100, where the fill ends, so both colours must
    // appear.
    f.bar.SetText("WWWWWWWW");
    f.bar.SetPos(50);
    CDibCanvas canvas(200, 24);
    f.bar.DrawControl(&canvas.dc);
    int nOnBar = 0, nOffBar = 0, nWrong = 0;
    // Starts at 1 and stops one short to leave out the border.
    for (int y = 1; y < 23; ++y)
        for (int x = 1; x < 199; ++x) {
            COLORREF c = canvas.At(x, y);
            if (c == RGB(0, 255, 0))
                (x < 100 ? nOnBar : nWrong)++;
            else if (c == RGB(255, 0, 0))
                (x >= 100 ? nOffBar : nWrong)++;
        }
    EXPECT_GT(nOnBar, 0);
    EXPECT_GT(nOffBar, 0);
    EXPECT_EQ(nWrong, 0);
}
