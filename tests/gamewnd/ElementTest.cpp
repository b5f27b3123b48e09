// Picture elements: child-window layout by anchors, the background read from an ini and drawn into
// the canvas (solid, tiled, stretched, centred, through a channel picture, nine-part border), clipped
// drawing and invalidation through the host.
#include "QuonGTest.h"

#include <string>

#include "../base/DibTestUtil.h"
#include "../base/FileText.h"
#include "GameWndTestUtil.h"
#include "IniFile.h"
#include "PictureElement.h"
#include "QuonGTest.h"
#include "ResPack.h"
#include "TestHost.h"
#include "TestPaths.h"

namespace {

using gwtest::CTestHost;

// Checks picture elements in two ways: child windows are laid out inside a real parent and their
// rectangles read back, and backgrounds are drawn into the test host's canvas and probed pixel by
// pixel. The host is never handed to an element, yet it receives their redraw requests and knows
// which of them are alive. Background tests go through Load, which writes pictures and an ini
// file, lets the element read them and resets the canvas, and then call SetRect and DrawClipped.
// Colours are chosen so that one probed pixel tells which picture, or which part of it, was drawn.
std::string Bmp(int w, int h, COLORREF cr)
{
    return dibtest::MakeBmpFile(w, h, 24, {}, [cr](int, int) { return cr; });
}

// The child starts at 1 by 1 and without WS_VISIBLE, so any other size or visibility seen later
// was set by the element. It is destroyed together with its parent.
HWND MakeChild(HWND hParent)
{
    return CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1, 1, hParent, nullptr, nullptr, nullptr);
}

// Blends round to within one step.
bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= 1 && abs(GetGValue(a) - GetGValue(b)) <= 1 &&
           abs(GetBValue(a) - GetBValue(b)) <= 1;
}

CRect WindowRectIn(HWND hWnd)
{
    CRect rc;
    GetWindowRect(hWnd, &rc);
    // A null source window means screen coordinates. The count of 2 treats the rectangle as two
    // points, its top left and bottom right.
    MapWindowPoints(nullptr, GetParent(hWnd), (POINT*)&rc, 2);
    return rc;
}

// Member order matters: the host is constructed before the element and destroyed after it, so it
// is there for the element's whole life.
struct ElementFixture : ::testing::Test
{
    CTestHost host;
    gwtest::COwnerWnd parent;
    CPictureElement element;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateOwner(600, 400));
        ASSERT_TRUE(element.Create("area", "area", nullptr));
    }
};

TEST_F(ElementFixture, EdgeChildrenTakeTheirMaximumAndFillerTakesTheRest)
{
    HWND hFill = MakeChild(parent.GetSafeHwnd());
    HWND hA = MakeChild(parent.GetSafeHwnd());
    HWND hB = MakeChild(parent.GetSafeHwnd());
    HWND hTop = MakeChild(parent.GetSafeHwnd());
    EXPECT_EQ(element.AddChild(hFill, CPictureElement::ANCHOR_FILL, CRect(0, 0, 0, 0)), 0);
    // Added after the filler, still placed first.
    EXPECT_EQ(element.AddChild(hA, CPictureElement::ANCHOR_LEFT | CPictureElement::FLAG_MAX_WIDTH, CRect(0, 0, 100, 0)), 0);
    // AddChild returns the child's index in placing order; the filler, first given 0, has by now
    // been pushed behind both edge children.
    EXPECT_EQ(element.AddChild(hB, CPictureElement::ANCHOR_LEFT | CPictureElement::FLAG_MAX_WIDTH, CRect(0, 0, 50, 0)), 1);
    // Adding a known window returns its present index and changes nothing: hA keeps its left
    // anchor and 100-pixel maximum, as the rectangles below show.
    EXPECT_EQ(element.AddChild(hA, CPictureElement::ANCHOR_TOP, CRect(0, 0, 1, 1)), 0);     // already there
    EXPECT_EQ(element.GetChildCount(), 3);
    // The area is 120 wide. hA takes its full 100, from 10 to 110, and hB gets the remaining 20 of
    // its 50.
    element.SetRect(CRect(10, 20, 130, 80));
    EXPECT_EQ(WindowRectIn(hA), CRect(10, 20, 110, 80));
    EXPECT_EQ(WindowRectIn(hB), CRect(110, 20, 130, 80));
    // No room is left for the filler.
    EXPECT_EQ(WindowRectIn(hFill), CRect(0, 0, 0, 0));

    // Top and bottom with maximum heights, then the filler.
    element.RemoveChild(hA);
    element.RemoveChild(hB);
    element.AddChild(hTop, CPictureElement::ANCHOR_BOTTOM | CPictureElement::FLAG_MAX_HEIGHT, CRect(0, 0, 0, 15));
    // The bottom child takes its 15 of the 100 rows, 85 to 100, and the filler gets the other 85.
    element.SetRect(CRect(0, 0, 200, 100));
    EXPECT_EQ(WindowRectIn(hTop), CRect(0, 85, 200, 100));
    EXPECT_EQ(WindowRectIn(hFill), CRect(0, 0, 200, 85));

    element.SetVisible(FALSE);
    // Reads the child's own style bit, since IsWindowVisible would also depend on the parent being
    // shown.
    EXPECT_FALSE(GetWindowLongA(hFill, GWL_STYLE) & WS_VISIBLE);
    element.SetVisible(TRUE);
    EXPECT_TRUE(GetWindowLongA(hFill, GWL_STYLE) & WS_VISIBLE);
}

struct BackgroundFixture : ElementFixture
{
    std::string folder;
    CResPack pack;
    CIniFile ini;
    // May be called several times in one test. The files must exist before the pack is opened, and
    // both pack and ini must be ready before ReadBackground. The section in the text has to be
    // [area], the name the element was created with.
    void Load(const std::string& text)
    {
        folder = quontest::ScratchFolder("bk");
        ASSERT_TRUE(basetest::WriteAll(folder + "\\red.bmp", Bmp(4, 4, RGB(255, 0, 0))));
        ASSERT_TRUE(basetest::WriteAll(folder + "\\big.bmp",
                                       dibtest::MakeBmpFile(40, 40, 24, {}, [](int x, int y) {
                                           // Each pixel's colour encodes its position, so a probe
                                           // shows which source pixel landed there. The largest
                                           // value is 39 * 5 = 195, which fits a byte.
                                           return RGB(x * 5, y * 5, 9);
                                       })));
        ASSERT_TRUE(basetest::WriteAll(folder + "\\edge.bmp", Bmp(2, 2, RGB(0, 0, 255))));
        ASSERT_TRUE(basetest::WriteAll(folder + "\\corner.bmp", Bmp(3, 3, RGB(0, 255, 0))));
        ASSERT_TRUE(basetest::WriteAll(folder + "\\white.bmp", Bmp(8, 8, RGB(255, 255, 255))));
        ASSERT_TRUE(basetest::WriteAll(folder + "\\black.bmp", Bmp(8, 8, RGB(0, 0, 0))));
        ASSERT_TRUE(basetest::WriteAll(folder + "\\a.ini", text));
        ASSERT_EQ(pack.Open(folder.c_str()), CResPack::OPEN_OK);
        ASSERT_TRUE(ini.LoadFile((folder + "\\a.ini").c_str(), FALSE, nullptr, FALSE));
        element.ReadBackground(&ini, &pack);
        // Wipes what an earlier drawing left; RGB(7, 7, 7) then means "not drawn on".
        host.m_canvas.FillRect(0, 0, 400, 300, RGB(7, 7, 7));
    }
    COLORREF At(int x, int y) { return host.m_canvas.GetPixelColor(x, y); }
};

TEST_F(BackgroundFixture, SolidFillAndBorder)
{
    // The leading space and the capital S are deliberate input: the mode is read despite them, and
    // a lower-case s works as well.
    Load("[area]\r\nbkp_draw= S,(10,20,30)\r\nbkp_top=edge.bmp\r\nbkp_lt=corner.bmp\r\nbkp_rb=missing.bmp\r\n");
    EXPECT_EQ(element.GetDrawMode(), CPictureElement::DRAW_SOLID);
    EXPECT_EQ(element.GetFillColour(), RGB(10, 20, 30));
    EXPECT_EQ(element.GetBorderPicture(CDrawElement::BORDER_RB), nullptr);
    element.SetRect(CRect(10, 10, 50, 40));
    element.DrawClipped(&host.m_canvas, nullptr);
    EXPECT_EQ(At(30, 30), RGB(10, 20, 30));
    EXPECT_EQ(At(30, 10), RGB(0, 0, 255));      // top edge repeated
    // The edge picture is 2 high, so y = 11 is its last row; with no right-hand corner picture the
    // edge runs on to that end.
    EXPECT_EQ(At(48, 11), RGB(0, 0, 255));
    EXPECT_EQ(At(11, 11), RGB(0, 255, 0));      // corner over the edge
    EXPECT_EQ(At(9, 30), RGB(7, 7, 7));         // outside untouched
    // Right and bottom are exclusive: an element from 10 to 50 ends at pixel 49.
    EXPECT_EQ(At(50, 30), RGB(7, 7, 7));
}

TEST_F(BackgroundFixture, ClippedDrawStaysInsideTheGivenRectangle)
{
    Load("[area]\r\nbkp_draw=s,(1,2,3)\r\n");
    element.SetRect(CRect(0, 0, 100, 100));
    CRect rc(20, 20, 30, 30);
    element.DrawClipped(&host.m_canvas, &rc);
    EXPECT_EQ(At(25, 25), RGB(1, 2, 3));
    // Inside the element but outside the clip rectangle.
    EXPECT_EQ(At(35, 25), RGB(7, 7, 7));
    // A rectangle outside the element draws nothing; an invisible element draws nothing.
    CRect rcOut(200, 200, 210, 210);
    element.DrawClipped(&host.m_canvas, &rcOut);
    EXPECT_EQ(At(205, 205), RGB(7, 7, 7));
    element.SetVisible(FALSE);
    element.DrawClipped(&host.m_canvas, nullptr);
    EXPECT_EQ(At(50, 50), RGB(7, 7, 7));
}

TEST_F(BackgroundFixture, TiledStretchedAndCentredPictures)
{
    Load("[area]\r\nbkp_draw=P\r\nbkp_pic=big.bmp\r\n");
    element.SetRect(CRect(0, 0, 100, 50));
    element.DrawClipped(&host.m_canvas, nullptr);
    // Tiles are 40 wide, so x = 45 is pixel 5 of the second one: (5 * 5, 3 * 5, 9).
    EXPECT_EQ(At(45, 3), RGB(25, 15, 9));        // second tile, its pixel (5, 3)

    Load("[area]\r\nbkp_draw=c\r\nbkp_pic=big.bmp\r\n");
    element.SetRect(CRect(0, 0, 20, 10));
    element.DrawClipped(&host.m_canvas, nullptr);
    // The 40 by 40 picture is larger than the 20 by 10 area, so it is cut evenly: (40 - 20) / 2 =
    // 10 and (40 - 10) / 2 = 15.
    EXPECT_EQ(At(0, 0), RGB(50, 75, 9));         // the centred part starts at (10, 15)

    Load("[area]\r\nbkp_draw=L\r\nbkp_pic=red.bmp\r\n");
    element.SetRect(CRect(0, 0, 30, 30));
    element.DrawClipped(&host.m_canvas, nullptr);
    EXPECT_EQ(At(29, 29), RGB(255, 0, 0));
    EXPECT_EQ(At(31, 29), RGB(7, 7, 7));
}

TEST_F(BackgroundFixture, ChannelPictureMasksTheBody)
{
    Load("[area]\r\nbkp_draw=P\r\nbkp_pic=red.bmp\r\nbkp_chn=white.bmp\r\n");
    ASSERT_NE(element.GetChannelPicture(), nullptr);
    element.SetRect(CRect(0, 0, 20, 20));
    element.DrawClipped(&host.m_canvas, nullptr);
    // The probe lies beyond the 8 by 8 channel picture, so the mask has to cover the whole body
    // and not just its own size. White lets the body through in full; black, below, keeps the
    // canvas.
    EXPECT_TRUE(Near(At(10, 10), RGB(255, 0, 0)));
    Load("[area]\r\nbkp_draw=P\r\nbkp_pic=red.bmp\r\nbkp_chn=black.bmp\r\n");
    element.SetRect(CRect(0, 0, 20, 20));
    element.DrawClipped(&host.m_canvas, nullptr);
    EXPECT_TRUE(Near(At(10, 10), RGB(7, 7, 7)));
}

TEST_F(BackgroundFixture, InvalidateAsksTheHostForTheRectangleOrMargins)
{
    Load("[area]\r\nbkp_draw=x\r\n");
    EXPECT_EQ(element.GetDrawMode(), CPictureElement::DRAW_NONE);
    element.SetRect(CRect(10, 20, 110, 120));
    element.Invalidate();
    // Exactly one request: neither Load nor SetRect asked for a redraw by itself.
    ASSERT_EQ(host.m_redraws.size(), 1u);
    EXPECT_EQ(CRect(host.m_redraws[0]), CRect(10, 20, 110, 120));
    CRect rcMargins(5, 6, 15, 16);
    element.Invalidate(&rcMargins);
    // The passed rectangle is relative to the element's top left and is not a set of insets: 10 +
    // 5, 20 + 6, 10 + 15, 20 + 16.
    EXPECT_EQ(CRect(host.m_redraws[1]), CRect(15, 26, 25, 36));
}

TEST_F(ElementFixture, HostKnowsLiveElements)
{
    EXPECT_TRUE(host.IsElementAlive(&element));
    // Made on the heap so that the test decides when it ends.
    auto* p = new CPictureElement;
    p->Create("x", "x", &element);
    p->MakeCurrent();
    EXPECT_EQ(host.GetCurrentElement(), p);
    // Destruction alone must take the element off the host's live ones and clear it as the current
    // one.
    delete p;
    EXPECT_FALSE(host.IsElementAlive(p));
    EXPECT_EQ(host.GetCurrentElement(), nullptr);
}

}  // namespace
