// The tip mark-up: literal brackets, breaks, tabs, alignment, rules, font and colour tags and the
// inline images from the resource module.
#include <string>

#include "DibCanvas.h"
#include "ODDrawHelpers.h"
#include "ODTooltip.h"
#include "QuonGTest.h"

namespace {

// Measures and draws tip mark-up on a small canvas and compares the result with sizes GDI reports
// for the same font, or with single pixels. Measure and Draw call one parser that differs in its
// last argument, TRUE for measuring and FALSE for drawing. Metrics and Extent build the expected
// numbers from the tip's own LOGFONT, so no pixel width of the font is hard-coded. Measuring
// leaves line widths in the tip, and the tests of alignment, percent rules and images measure a
// text before they draw it. Colours set by tags stay on the canvas DC, where the tests read them
// back.
struct CMarkupFixture
{
    CODTooltip tip;
    CDibCanvas canvas{200, 120};
    HINSTANCE hOldRes;
    CMarkupFixture()
    {
        // Resource lookups go to the test program for the fixture's lifetime, so image id 5 is the
        // test's own; the destructor puts the former handle back.
        hOldRes = ODSetResourceHandle(GetModuleHandleA(nullptr));
        LOGFONTA lf = {};
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        // Without antialiasing a glyph has no blended edge pixels, so exact colour comparisons and
        // FirstInk stay predictable.
        lf.lfQuality = NONANTIALIASED_QUALITY;
        lstrcpyA(lf.lfFaceName, "Tahoma");
        tip.SetFont(&lf);
    }
    ~CMarkupFixture() { ODSetResourceHandle(hOldRes); }

    CSize Measure(const char* text)
    {
        // Starting from -1 shows up a parser that never writes the size, which a zero start would
        // hide where (0, 0) is expected.
        SIZE size = {-1, -1};
        tip.ParseTipMarkup(&size, &canvas.dc, 0, 0, 200, 120, text, TRUE);
        return CSize(size);
    }
    void Draw(const char* text, int left = 0, int right = 200)
    {
        SIZE size;
        tip.ParseTipMarkup(&size, &canvas.dc, left, 0, right, 120, text, FALSE);
    }
    // Metrics of the base font in the canvas.
    TEXTMETRICA Metrics(LONG lWeight = FW_NORMAL)
    {
        LOGFONTA lf;
        tip.GetFont(&lf);
        lf.lfWeight = lWeight;
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* pOld = canvas.dc.SelectObject(&font);
        TEXTMETRICA tm;
        canvas.dc.GetTextMetrics(&tm);
        // The old font must be back in the DC before the local CFont is destroyed, since GDI can't
        // properly delete a font that is still selected.
        canvas.dc.SelectObject(pOld);
        return tm;
    }
    int Extent(const char* text, LONG lWeight = FW_NORMAL)
    {
        LOGFONTA lf;
        tip.GetFont(&lf);
        lf.lfWeight = lWeight;
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* pOld = canvas.dc.SelectObject(&font);
        int cx = canvas.dc.GetTextExtent(text, (int)strlen(text)).cx;
        canvas.dc.SelectObject(pOld);
        return cx;
    }
    // First column of the row range that is not white, or -1.
    int FirstInk(int yFrom, int yTo)
    {
        // Columns form the outer loop, so the first hit is the leftmost ink of the whole row
        // range, not that of the top row.
        for (int x = 0; x < canvas.nWidth; ++x)
            for (int y = yFrom; y < yTo; ++y)
                if (canvas.At(x, y) != RGB(255, 255, 255))
                    return x;
        return -1;
    }
};

}  // namespace

TEST(ODTipMarkup, LiteralBracketsBreaksAndEmptyTexts)
{
    CMarkupFixture f;
    const int nHeight = f.Metrics().tmHeight;
    EXPECT_EQ(f.Measure("a<<b"), CSize(f.Extent("a<b"), nHeight));
    // A single bracket at the end of the text opens no tag and is measured as a character.
    EXPECT_EQ(f.Measure("a<"), CSize(f.Extent("a<"), nHeight));

    // A break with count 0, without a count, and a newline character are one break each.
    for (const char* text : {"ab<br=0>c", "ab<br>c", "ab\nc", "ab\r\nc"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(f.Measure(text), CSize(f.Extent("ab"), 2 * nHeight));
        ASSERT_EQ(f.tip.GetLineWidths().GetSize(), 2);
        EXPECT_EQ((int)f.tip.GetLineWidths()[1], f.Extent("c"));
    }
    // Three breaks make four lines, and the two empty ones still take a full line height.
    EXPECT_EQ(f.Measure("a<br=3>b"), CSize(f.Extent("a"), 4 * nHeight));

    EXPECT_EQ(f.Measure("<b><i><ct=255>"), CSize(0, nHeight));
    // An empty text measures nothing and leaves the measured lines alone.
    EXPECT_EQ(f.Measure(""), CSize(0, 0));
    // The one entry left comes from the tags-only text measured just before.
    EXPECT_EQ(f.tip.GetLineWidths().GetSize(), 1);
    // Unknown tags are skipped whole, closing forms of other tags too.
    EXPECT_EQ(f.Measure("a<xyz=1 foo>b</br>"), CSize(f.Extent("ab"), nHeight));
}

TEST(ODTipMarkup, TabsAdvanceToMultiplesOfFourAverageWidths)
{
    CMarkupFixture f;
    const int nTab = 4 * f.Metrics().tmAveCharWidth;
    const int nA = f.Extent("a");
    ASSERT_LT(nA, nTab);
    EXPECT_EQ(f.Measure("a\tb").cx, nTab + f.Extent("b"));
    // Tabs go to stops, not by a fixed distance: with an average width of 5 the stops are 20 and
    // 40, so an "a" 6 wide is followed by "b" at 20, or at 40 for a count of 2.
    EXPECT_EQ(f.Measure("a<t=2>b").cx, 2 * nTab + f.Extent("b"));
    // From the left edge a tab moves a whole tab width.
    EXPECT_EQ(f.Measure("\tb").cx, nTab + f.Extent("b"));
    EXPECT_EQ(f.Measure("<t=0>b").cx, nTab + f.Extent("b"));
}

TEST(ODTipMarkup, BoldWeightDoublesOnceAndRestores)
{
    CMarkupFixture f;
    // 800 is the normal weight of 400 doubled, the weight expected of the bold tag.
    const int nBold = f.Extent("WWWW", 800);
    const int nPlain = f.Extent("WWWW");
    ASSERT_NE(nBold, nPlain);
    EXPECT_EQ(f.Measure("<b>WWWW").cx, nBold);
    // A second bold tag must not double the weight again, and the tag's case doesn't matter.
    EXPECT_EQ(f.Measure("<b><B>WWWW").cx, nBold);
    // One closing tag ends bold however many were opened; there is no nesting count.
    EXPECT_EQ(f.Measure("<b><b></b>WWWW").cx, nPlain);
}

TEST(ODTipMarkup, AlignmentOnlyWhenDrawing)
{
    CMarkupFixture f;
    CSize size = f.Measure("<al_c>ab\nabcdefgh");
    const int nShort = f.Extent("ab");
    EXPECT_EQ((int)f.tip.GetLineWidths()[0], nShort);
    EXPECT_EQ(size.cx, f.Extent("abcdefgh"));
    f.canvas.dc.SetBkMode(TRANSPARENT);
    f.canvas.dc.SetTextColor(0);
    f.Draw("<al_c>ab\nabcdefgh", 0, 200);
    const int nHeight = f.Metrics().tmHeight;
    int nFirst = f.FirstInk(0, nHeight);
    int nCentre = (200 - nShort) / 2;
    EXPECT_GE(nFirst, nCentre);
    // The slack of 3 pixels allows for the blank space a glyph may have before its first inked
    // column.
    EXPECT_LE(nFirst, nCentre + 3);
    // Right alignment from "al_r" puts the second line against the right edge.
    f.canvas.dc.FillSolidRect(0, 0, 200, 120, RGB(255, 255, 255));
    f.Measure("ab<al_r>\nab");
    f.Draw("ab<al_r>\nab", 0, 200);
    int nSecond = f.FirstInk(nHeight, 2 * nHeight);
    EXPECT_GE(nSecond, 200 - nShort);
    // The alignment tag stands after the first line's text and leaves that line at the left; it
    // takes effect on the next one.
    EXPECT_LT(f.FirstInk(0, nHeight), 5);
}

TEST(ODTipMarkup, PercentRuleLengthensTheLineAndDrawsHalfTheWidth)
{
    CMarkupFixture f;
    CSize size = f.Measure("abcdefgh\n<hr=50%>");
    const int nWide = f.Extent("abcdefgh");
    ASSERT_EQ(f.tip.GetLineWidths().GetSize(), 2);
    EXPECT_EQ((int)f.tip.GetLineWidths()[1], MulDiv(50, nWide, 100));
    EXPECT_EQ(size.cx, nWide);
    f.canvas.dc.SetTextColor(RGB(0, 0, 255));
    // When drawing, it is taken of the rectangle: 10 to 110 is 100 wide, so the rule covers 50
    // pixels from x 10, and 59 is inked while 61 is not.
    f.Draw("abcdefgh\n<hr=50%>", 10, 110);
    const int nHeight = f.Metrics().tmHeight;
    const int y = nHeight + nHeight / 2;
    EXPECT_EQ(f.canvas.At(10, y), RGB(0, 0, 255));
    EXPECT_EQ(f.canvas.At(59, y), RGB(0, 0, 255));
    EXPECT_EQ(f.canvas.At(61, y), RGB(255, 255, 255));
    // A rule in pixels moves x by its length.
    EXPECT_EQ(f.Measure("a<hr=30>").cx, f.Extent("a") + 30);
    EXPECT_EQ(f.Measure("<hr>").cx, 100);
}

TEST(ODTipMarkup, ColourTagsStayOnTheDc)
{
    CMarkupFixture f;
    f.Draw("<cti=3>x");
    EXPECT_EQ(f.canvas.dc.GetTextColor(), RGB(0, 0x80, 0x80));
    for (const char* text : {"<cti=3>x<cti>", "<cti=3>x</cti>", "<ct=0x123456>x</ct>"}) {
        SCOPED_TRACE(text);
        f.Draw(text);
        EXPECT_EQ(f.canvas.dc.GetTextColor(), f.tip.GetColor(16));
    }
    // An index outside the table leaves the colour in force; it does not fall back to colour 16 as
    // GetColor does.
    f.Draw("<cti=3><cti=99>x");
    EXPECT_EQ(f.canvas.dc.GetTextColor(), RGB(0, 0x80, 0x80));
    // The number is a COLORREF with red in the low byte, so 0x0000FF is red, not blue.
    f.Draw("<ct=0x0000FF>x");
    EXPECT_EQ(f.canvas.dc.GetTextColor(), RGB(255, 0, 0));
    f.Draw("<cb=0x00FF00>x");
    EXPECT_EQ(f.canvas.dc.GetBkColor(), RGB(0, 255, 0));
    EXPECT_EQ(f.canvas.dc.GetBkMode(), OPAQUE);
    f.Draw("<cbi=12>x</cbi>");
    EXPECT_EQ(f.canvas.dc.GetBkColor(), f.tip.GetColor(17));
    EXPECT_EQ(f.canvas.dc.GetBkMode(), TRANSPARENT);
}

TEST(ODTipMarkup, InlineImagesFromTheResourceModule)
{
    CMarkupFixture f;
    const int nHeight = f.Metrics().tmHeight;
    // Bitmap 5 is red 8 x 6 with a magenta first column; icon 5 is green 16 x 16.
    EXPECT_EQ(f.Measure("<bmp=5>"), CSize(8, nHeight > 6 ? nHeight : 6));
    EXPECT_EQ(f.Measure("<bmp=5 cx=16 cy=40>"), CSize(16, 40));
    EXPECT_EQ(f.Measure("<icon=5>"), CSize(16, nHeight > 16 ? nHeight : 16));
    EXPECT_EQ(f.Measure("<bmp=0><bmp=77><icon=0>").cx, 0);

    f.Measure("<bmp=5 cy=20>");
    f.Draw("<bmp=5 cy=20>");
    EXPECT_EQ(f.canvas.At(0, 10), RGB(255, 0, 255));
    EXPECT_EQ(f.canvas.At(4, 10), RGB(255, 0, 0));

    // The canvas is wiped first, or the magenta column of the previous drawing would still show
    // where the masked one paints nothing.
    f.canvas.dc.FillSolidRect(0, 0, 200, 120, RGB(255, 255, 255));
    f.Measure("<bmp=5 mask=0xFF00FF cy=20>");
    f.Draw("<bmp=5 mask=0xFF00FF cy=20>");
    EXPECT_EQ(f.canvas.At(0, 10), RGB(255, 255, 255));
    EXPECT_EQ(f.canvas.At(4, 10), RGB(255, 0, 0));

    f.canvas.dc.FillSolidRect(0, 0, 200, 120, RGB(255, 255, 255));
    f.Measure("<icon=5>");
    f.Draw("<icon=5>");
    EXPECT_EQ(f.canvas.At(8, 8), RGB(0, 255, 0));

    // Named images: kind 1 is the bitmap, an unknown name measures nothing.
    f.tip.AddImage("Red", 5, 1);
    f.tip.AddImage("", 5, 1);
    // Kind 3 is not accepted, so the name can't be found afterwards.
    f.tip.AddImage("Bad", 5, 3);
    EXPECT_EQ(f.tip.FindImage("red"), 0);
    EXPECT_EQ(f.tip.FindImage("Bad"), -1);
    EXPECT_EQ(f.Measure("<img=RED cx=10 cy=30>"), CSize(10, 30));
    EXPECT_EQ(f.Measure("<img=none>").cx, 0);

    // Image-list images sit at the line's top.
    HBITMAP hStrip = (HBITMAP)LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(5), IMAGE_BITMAP, 0, 0, 0);
    ASSERT_TRUE(f.tip.SetImageList(hStrip, 4, 6, 2, RGB(255, 0, 255)));
    // The strip is deleted before the images are used, so the tip must not depend on the caller's
    // bitmap after SetImageList.
    DeleteObject(hStrip);
    EXPECT_EQ(f.Measure("<ilst=1>").cx, 4);
    // Indexes start at 0: the 8-pixel strip holds two images 4 wide, so 1 is the last valid index
    // and 2 takes no width.
    EXPECT_EQ(f.Measure("<ilst=2>").cx, 0);
}
