// The colour-stop gradient: band layout, steps of a band, rotation and painting in four directions.
#include <vector>

#include "DibCanvas.h"
#include "ODGradient.h"
#include "QuonGTest.h"

namespace {

// Copies the steps in order into a vector, for the size and index checks.
std::vector<GradientStep> Steps(const CGradientStepArray& steps)
{
    std::vector<GradientStep> out;
    for (int i = 0; i < steps.GetSize(); ++i)
        out.push_back(steps[i]);
    return out;
}

// One colour per pixel.
std::vector<COLORREF> Pixels(const CGradientStepArray& steps)
{
    // Each step adds its colour width times, so an index in the result is a pixel offset and the
    // size is the sum of the widths.
    std::vector<COLORREF> out;
    for (int i = 0; i < steps.GetSize(); ++i)
        out.insert(out.end(), steps[i].width, steps[i].color);
    return out;
}

}  // namespace

TEST(ODGradient, TwoColoursAlwaysEndAtTheTotal)
{
    CODGradient gradient;
    gradient.SetColors(RGB(0, 0, 0), RGB(40, 0, 0));
    // Two colours have one band, so its share is scaled up to the whole: 30 of 30 is 100 percent.
    gradient.SetPercents({30.0f});
    EXPECT_FLOAT_EQ(gradient.GetPercents()[0], 100.0f);
    // The colours are 40 levels apart: 1 and 7 are shorter than that, 50 and 333 longer, so bands
    // with fewer and with more pixels than levels are both covered.
    for (int nTotal : {1, 7, 50, 333}) {
        CGradientStepArray steps;
        // The last two arguments are the range to return; an end of -1 means up to the total.
        gradient.Split(steps, nTotal, 0, -1);
        EXPECT_EQ((int)Pixels(steps).size(), nTotal) << nTotal;
    }
}

TEST(ODGradient, ThreeEqualBandsSplitAt49)
{
    CODGradient gradient;
    // Three colours make two bands. Over 100 pixels the second one starts at 49, not at 50.
    gradient.SetColors({RGB(0, 0, 0), RGB(200, 0, 0), RGB(200, 200, 0)});
    CGradientStepArray steps;
    gradient.Split(steps, 100, 0, -1);
    std::vector<COLORREF> pixels = Pixels(steps);
    ASSERT_EQ(pixels.size(), 100u);
    // The second band starts exactly at its first colour, at offset 49.
    EXPECT_EQ(pixels[49], RGB(200, 0, 0));
    EXPECT_NE(pixels[48], RGB(200, 0, 0));
    EXPECT_EQ(pixels[0], RGB(0, 0, 0));

    // A part of the range: only the steps from 40 to 60, clipped.
    CGradientStepArray part;
    // The end is exclusive: 40 to 60 gives the 20 pixels 40 to 59. Steps that cross an edge are
    // cut there, and the colours stay those of the full gradient.
    gradient.Split(part, 100, 40, 60);
    std::vector<COLORREF> partPixels = Pixels(part);
    ASSERT_EQ(partPixels.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(partPixels[i], pixels[40 + i]) << i;

    CGradientStepArray beyond;
    // A range that starts past the total of 100 gives no steps.
    gradient.Split(beyond, 100, 150, -1);
    EXPECT_EQ(beyond.GetSize(), 0);
}

TEST(ODGradient, BandSteps)
{
    CODGradient gradient;
    CGradientStepArray steps;
    // 256 pixels for 255 levels: one step per level, from 0 to 254, and the last one takes the
    // spare pixel, 254 * 1 + 2 = 256. White itself is not reached.
    gradient.SplitBand(steps, RGB(0, 0, 0), RGB(255, 255, 255), 256, 0, -1);
    std::vector<GradientStep> v = Steps(steps);
    ASSERT_EQ(v.size(), 255u);
    for (int i = 0; i < 255; ++i)
        EXPECT_EQ(v[i].color, RGB(i, i, i)) << i;
    EXPECT_EQ(v[253].width, 1);
    EXPECT_EQ(v[254].width, 2);

    // Equal colours: one step; a band shorter than its difference: one step per pixel.
    CGradientStepArray equal;
    gradient.SplitBand(equal, RGB(5, 6, 7), RGB(5, 6, 7), 80, 0, -1);
    ASSERT_EQ(equal.GetSize(), 1);
    EXPECT_EQ(equal[0].width, 80);
    CGradientStepArray shortBand;
    // 255 levels do not fit into 10 pixels, so the pixels set the number of steps, and a step
    // jumps several levels.
    gradient.SplitBand(shortBand, RGB(0, 0, 0), RGB(0, 0, 255), 10, 0, -1);
    ASSERT_EQ(shortBand.GetSize(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(shortBand[i].width, 1);

    // A falling channel moves in whole steps from the first colour.
    CGradientStepArray falling;
    // 10 levels down over 10 pixels is one level per pixel, from 10 to 1. The second colour is
    // where a following band would begin.
    gradient.SplitBand(falling, RGB(10, 0, 0), RGB(0, 0, 0), 10, 0, -1);
    ASSERT_EQ(falling.GetSize(), 10);
    EXPECT_EQ(falling[0].color, RGB(10, 0, 0));
    EXPECT_EQ(falling[9].color, RGB(1, 0, 0));
}

TEST(ODGradient, ShiftRotatesTheGradient)
{
    CODGradient gradient;
    // 99 levels over 100 pixels make neighbours differ nearly everywhere, so a shift that is off
    // by one would show.
    gradient.SetColors(RGB(0, 0, 0), RGB(0, 99, 0));
    CGradientStepArray plain;
    gradient.Split(plain, 100, 0, -1);
    std::vector<COLORREF> original = Pixels(plain);
    ASSERT_EQ(original.size(), 100u);

    // Whole multiples of the total, negative ones too, leave the gradient as it was.
    for (int nShift : {100, -200, 0}) {
        CGradientStepArray steps;
        gradient.SplitShifted(steps, nShift, 100, 0, -1);
        EXPECT_EQ(Pixels(steps), original) << nShift;
    }
    for (int nShift : {-1, 99, 30}) {
        CGradientStepArray steps;
        gradient.SplitShifted(steps, nShift, 100, 0, -1);
        std::vector<COLORREF> rotated = Pixels(steps);
        ASSERT_EQ(rotated.size(), 100u);
        // In C++ the remainder of a negative number is negative, so 100 is added and the remainder
        // taken again: -1 becomes 99, the same rotation as the shift of 99.
        int nRotate = ((nShift % 100) + 100) % 100;
        // A positive shift moves the colours to higher offsets. With 30, pixel 30 shows the
        // original pixel 0, and pixel 0 shows the original pixel 70.
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(rotated[x], original[(x - nRotate + 100) % 100]) << nShift << " " << x;
    }
    // A window of the rotated gradient.
    CGradientStepArray window;
    // The window takes in the seam of the rotation: its first pixel shows original 90, and at its
    // eleventh, offset 30, the gradient starts again at 0.
    gradient.SplitShifted(window, 30, 100, 20, 50);
    std::vector<COLORREF> windowPixels = Pixels(window);
    ASSERT_EQ(windowPixels.size(), 30u);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(windowPixels[x], original[(20 + x - 30 + 100) % 100]);
}

TEST(ODGradient, ColoursPercentsAndScale)
{
    CODGradient gradient;
    COLORREF a = 0, b = 0;
    // With no colours set, both come back as 0xFFFFFFFF.
    gradient.GetColors(a, b);
    EXPECT_EQ(a, 0xFFFFFFFFu);
    EXPECT_EQ(b, 0xFFFFFFFFu);

    gradient.AddColor(RGB(1, 0, 0));
    // The percents belong to the bands between the colours, so one colour has none, two have one
    // and three have two. Adding a colour shares them out evenly again.
    EXPECT_EQ(gradient.GetPercents().GetSize(), 0);
    gradient.GetColors(a, b);
    EXPECT_EQ(a, RGB(1, 0, 0));
    EXPECT_EQ(b, RGB(1, 0, 0));
    gradient.AddColor(RGB(2, 0, 0));
    ASSERT_EQ(gradient.GetPercents().GetSize(), 1);
    EXPECT_FLOAT_EQ(gradient.GetPercents()[0], 100.0f);
    gradient.AddColor(RGB(3, 0, 0));
    ASSERT_EQ(gradient.GetPercents().GetSize(), 2);
    EXPECT_FLOAT_EQ(gradient.GetPercents()[0], 50.0f);
    EXPECT_FLOAT_EQ(gradient.GetPercents()[1], 50.0f);
    // Shares are relative: 1 and 3 add up to 4, which gives 25 and 75 percent.
    gradient.SetPercents({1.0f, 3.0f});
    EXPECT_FLOAT_EQ(gradient.GetPercents()[0], 25.0f);
    EXPECT_FLOAT_EQ(gradient.GetPercents()[1], 75.0f);
    gradient.GetColors(a, b);
    // The second result is the second colour, not the last one, although three are set.
    EXPECT_EQ(b, RGB(2, 0, 0));
    EXPECT_EQ(gradient.GetColorArray().GetSize(), 3);

    gradient.SetScale(0.5f);
    // Scales below 1 are not taken over; the value reads back as 1.
    EXPECT_FLOAT_EQ(gradient.GetScale(), 1.0f);
    gradient.SetScale(2.5f);
    EXPECT_FLOAT_EQ(gradient.GetScale(), 2.5f);
}

TEST(ODGradient, PaintsInFourDirections)
{
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    // Directions 0 to 3 run to the right, to the left, down and up. The points are the first and
    // last pixels of the run inside the rectangle.
    struct Case
    {
        int direction;
        POINT first, last;
    } cases[] = {
        {0, {2, 3}, {21, 3}},
        {1, {21, 3}, {2, 3}},
        {2, {3, 2}, {3, 21}},
        {3, {3, 21}, {3, 2}},
    };
    for (const Case& c : cases) {
        CDibCanvas canvas(24, 24);
        CODGradient gradient;
        gradient.SetDirection(c.direction);
        gradient.SetColors(red, blue);
        // The right and bottom edges are exclusive, so pixels 2 to 21 are painted, and (1, 1) and
        // (22, 22) must stay white.
        gradient.Draw(&canvas.dc, CRect(2, 2, 22, 22), 0, -1, 0);
        EXPECT_EQ(canvas.At(c.first.x, c.first.y), red) << c.direction;
        // 20 steps of -12.75 red: the last stops one step short of the second colour, 255 - 242.
        COLORREF last = canvas.At(c.last.x, c.last.y);
        EXPECT_EQ(last, RGB(13, 0, 242)) << c.direction;
        EXPECT_EQ(canvas.At(1, 1), RGB(255, 255, 255)) << c.direction;
        EXPECT_EQ(canvas.At(22, 22), RGB(255, 255, 255)) << c.direction;
    }

    // A scale of 2 paints the first half of the gradient across the rectangle.
    CDibCanvas canvas(40, 2);
    CODGradient gradient;
    gradient.SetColors(RGB(0, 0, 0), RGB(0, 0, 80));
    gradient.SetScale(2.0f);
    gradient.Draw(&canvas.dc, CRect(0, 0, 40, 2), 0, -1, 0);
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
    // At scale 2 the 80 levels spread over 80 pixels, one level each, of which the rectangle shows
    // the first 40. Its last pixel therefore has level 39.
    EXPECT_EQ(canvas.At(39, 1), RGB(0, 0, 39));
}
