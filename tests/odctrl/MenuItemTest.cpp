// Menu items and edge bands: setters, state rules and what each part paints.
#include "DibCanvas.h"
#include "ODMenuEdge.h"
#include "ODMenuItem.h"
#include "QuonGTest.h"
#include "SolidImage.h"

namespace {

// Matches exact COLORREF values, so a blended pixel at a glyph edge does not count.
BOOL HasColour(CDibCanvas& canvas, COLORREF color)
{
    for (int y = 0; y < canvas.nHeight; ++y)
        for (int x = 0; x < canvas.nWidth; ++x)
            if (canvas.At(x, y) == color)
                return TRUE;
    return FALSE;
}

}  // namespace

TEST(ODMenuItem, SettersAndStates)
{
    CODMenuItem item;
    EXPECT_EQ(item.GetColor(ODMI_BACKGROUND, ODMI_HOT), 0xC56A31u);
    EXPECT_EQ(item.GetColor(ODMI_TEXT, ODMI_DISABLED), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(item.GetColor(ODMI_TEXT, ODMI_NORMAL), ODMENU_NO_COLOR);
    // Kinds run from 0 to 3, so kind 4 is refused with -1; the getter answers a bad state the same
    // way.
    EXPECT_EQ(item.SetColor(RGB(1, 2, 3), 4, 0), (COLORREF)-1);
    EXPECT_EQ(item.GetColor(0, 5), (COLORREF)-1);
    EXPECT_EQ(item.SetColor(RGB(1, 2, 3), 0, 0), ODMENU_NO_COLOR);

    EXPECT_EQ(item.SetState(5), -1);
    EXPECT_EQ(item.GetState(), 0);
    EXPECT_EQ(item.SetState(2), 0);
    // The setters return the old value, and both flags drive the state: checking gives
    // ODMI_CHECKED, and disabling then wins over the check mark.
    EXPECT_EQ(item.SetChecked(1), 0);
    EXPECT_EQ(item.GetState(), ODMI_CHECKED);
    EXPECT_EQ(item.SetEnabled(0), 1);
    EXPECT_EQ(item.GetState(), ODMI_DISABLED);

    // 0xFFFF is both the answer for the bad slot 3 and the old value of the unset slot 1, so the
    // read below is what shows that slot 1 took the index.
    EXPECT_EQ(item.SetStripIndex(3, 4), 0xFFFF);
    EXPECT_EQ(item.SetStripIndex(1, 4), 0xFFFF);
    EXPECT_EQ(item.GetStripIndex(1), 4u);
    EXPECT_EQ(item.GetStripIndex(-1), 0xFFFFu);
    EXPECT_EQ(item.SetImage(3, nullptr), nullptr);
    EXPECT_EQ(item.SetText("a"), "");
    EXPECT_EQ(item.SetText("b"), "a");
    LOGFONTA lf;
    item.GetFont(&lf);
    EXPECT_EQ(lf.lfHeight, 12);
    item.GetFont(nullptr);
}

TEST(ODMenuItem, PaintsOnlyWhatIsSet)
{
    CODMenuItem item;
    // A new item has default colours, such as its hot background; they are cleared so that the
    // text is all that is left to paint.
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s < ODMI_STATE_COUNT; ++s)
            item.SetColor(ODMENU_NO_COLOR, k, s);
    item.SetText("MMMM");
    CDibCanvas canvas(80, 20, RGB(255, 255, 255));
    canvas.dc.SetTextColor(RGB(0, 0, 255));
    CRect rc(0, 0, 80, 20);
    item.Paint(&canvas.dc, &rc, 10, 2, 10);
    // Only text in the DC's colour; nothing left of the text column.
    EXPECT_TRUE(HasColour(canvas, RGB(0, 0, 255)));
    // x = 5 lies inside the 10-pixel left column passed to Paint.
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(canvas.At(5, y), RGB(255, 255, 255));
    EXPECT_EQ(canvas.dc.GetTextColor(), RGB(0, 0, 255));

    // Disabled: the text takes colour [2][3] whatever the state.
    item.SetColor(RGB(0, 128, 0), ODMI_TEXT, ODMI_DISABLED);
    // Red would show if the hot state still chose the text colour of a disabled item.
    item.SetColor(RGB(255, 0, 0), ODMI_TEXT, ODMI_HOT);
    item.SetEnabled(0);
    item.SetState(ODMI_HOT);
    CDibCanvas grey(80, 20, RGB(255, 255, 255));
    item.Paint(&grey.dc, &rc, 10, 2, 10);
    EXPECT_TRUE(HasColour(grey, RGB(0, 128, 0)));
    EXPECT_FALSE(HasColour(grey, RGB(255, 0, 0)));
}

TEST(ODMenuItem, BackgroundBorderAndLeftImage)
{
    CODMenuItem item;
    item.SetState(ODMI_HOT);
    item.SetColor(RGB(0, 0, 255), ODMI_BORDER, ODMI_HOT);
    item.SetColor(RGB(255, 0, 0), ODMI_IMAGE_FRAME, ODMI_HOT);
    CODImage icon;
    LoadSolidImage(icon, 6, 6, RGB(0, 255, 0));
    item.SetImage(0, &icon);
    // Larger than the 50 x 20 rectangle, because the outline also covers x = 50 and y = 20, one
    // past its right and bottom edges.
    CDibCanvas canvas(60, 30, RGB(255, 255, 255));
    CRect rc(0, 0, 50, 20);
    item.Paint(&canvas.dc, &rc, 20, 2, 0);
    EXPECT_EQ(canvas.At(30, 10), RGB(0x31, 0x6A, 0xC5));  // background 0xC56A31
    EXPECT_EQ(canvas.At(30, 0), RGB(0, 0, 255));          // outline
    EXPECT_EQ(canvas.At(50, 10), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(30, 20), RGB(0, 0, 255));
    // The picture at x = (20 - 6) / 2 + 1 = 8, y = (20 - 6) / 2 + 1 = 8, framed in red.
    EXPECT_EQ(canvas.At(9, 9), RGB(0, 255, 0));
    // The frame replaces the picture's outer pixels: six pixels from 8 end at 13, so 8 and 13 are
    // red, 9 stays green and 7 is background.
    EXPECT_EQ(canvas.At(8, 8), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(13, 13), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(7, 9), RGB(0x31, 0x6A, 0xC5));
}

TEST(ODMenuEdge, GradientPictureAndDecorations)
{
    CODMenuEdge edge;
    EXPECT_EQ(edge.GetThickness(), 20);
    EXPECT_EQ(edge.SetThickness(12), 20);
    CDibCanvas canvas(40, 12, RGB(255, 255, 255));
    CRect band(0, 0, 40, 12);
    edge.Paint(&canvas.dc, &band);
    EXPECT_EQ(canvas.At(20, 6), RGB(0, 0, 255));  // 0xFF0000 is blue

    // An empty decoration is skipped; a loaded one draws at its place in the band.
    edge.AddDecoration(new CODImage, new RECT{0, 0, 5, 5});
    CODImage* pMark = new CODImage;
    LoadSolidImage(*pMark, 4, 4, RGB(0, 255, 0));
    // The place is relative to the band: with band2 starting at (10, 5) the mark covers 20,7 to
    // 24,11, which holds the sample (21, 8).
    edge.AddDecoration(pMark, new RECT{10, 2, 14, 6});
    edge.AddDecoration(nullptr, new RECT{0, 0, 1, 1});
    CDibCanvas shifted(60, 20, RGB(255, 255, 255));
    CRect band2(10, 5, 50, 17);
    edge.Paint(&shifted.dc, &band2);
    EXPECT_EQ(shifted.At(21, 8), RGB(0, 255, 0));
    // This point lies where the empty decoration would go, 10,5 to 15,10, so blue shows that it
    // painted nothing.
    EXPECT_EQ(shifted.At(11, 6), RGB(0, 0, 255));
    EXPECT_EQ(edge.GetDecorationCount(), 3);
}
