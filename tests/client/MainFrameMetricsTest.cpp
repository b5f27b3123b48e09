// The main frame's size rules: the smallest window per screen and the work-area test.
#include "MainFrame.h"
#include "QuonGTest.h"

namespace {

TEST(MainFrameMetrics, SmallestWindowLeavesTheTaskbarFree)
{
    const struct
    {
        int cx, cy, nTaskbar;
        CSize expected;
    } cases[] = {
        {1024, 768, 30, CSize(1024, 738)},   // the common screen with a 30-pixel taskbar
        {1280, 1024, 30, CSize(1024, 768)},  // higher than 768: the full size
        {800, 600, 28, CSize(800, 572)},
        {1280, 720, 40, CSize(1024, 680)},
        {1024, 768, 0, CSize(1024, 768)},    // no taskbar
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMainFrame::ComputeMinTrackSize(c.cx, c.cy, c.nTaskbar), c.expected) << c.cx << "x" << c.cy;
}

TEST(MainFrameMetrics, CoversTheWorkAreaOnlyExactly)
{
    const CRect bottomBar(0, 738, 1024, 768), leftBar(0, 0, 60, 768), noBar(0, 0, 0, 0);
    const struct
    {
        CRect rcWindow;
        int cx, cy;
        CRect rcTaskbar;
        BOOL bCovers;
    } cases[] = {
        {CRect(0, 0, 1024, 738), 1024, 768, bottomBar, TRUE},
        {CRect(0, 0, 1024, 768), 1024, 768, bottomBar, FALSE},
        {CRect(0, 0, 964, 768), 1024, 768, leftBar, TRUE},   // a bar docked at the side takes width
        {CRect(0, 0, 1024, 768), 1024, 768, noBar, TRUE},
        {CRect(0, 0, 800, 570), 800, 600, CRect(0, 570, 800, 600), FALSE},  // narrow screens never
        {CRect(10, 0, 1034, 738), 1024, 768, bottomBar, FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMainFrame::CoversWorkArea(c.rcWindow, c.cx, c.cy, c.rcTaskbar), c.bCovers)
            << c.rcWindow.left << "," << c.rcWindow.right << "x" << c.rcWindow.bottom;
}

}  // namespace
