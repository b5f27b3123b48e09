// The image button: frames per state, the state order, the animation counter, the outline region and
// the keyed and alpha paints, on a real (null-driver) button.
#include "QuonGTest.h"

#include <afxwin.h>

#include <string>

#include "../odctrl/DibCanvas.h"
#include "ImageButton.h"

namespace {

const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kFrameColours[5] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
    RGB(128, 128, 128)};

// nFrames frames of 8 x 6 pixels in kFrameColours, each with a magenta top-left pixel.
HBITMAP MakeStrip(int nFrames)
{
    CDibCanvas dib(8 * nFrames, 6);
    for (int i = 0; i < nFrames; i++)
    {
        dib.dc.FillSolidRect(8 * i, 0, 8, 6, kFrameColours[i]);
        dib.dc.SetPixel(8 * i, 0, kMagenta);
    }
    dib.dc.SelectObject(dib.hOld);
    dib.hOld = nullptr;
    return (HBITMAP)dib.bitmap.Detach();
}

class CTestImageButton : public CImageButton
{
public:
    using CImageButton::DrawItem;
};

class ImageButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
            nullptr, 0));
        ASSERT_TRUE(m_button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), &m_parent, 100));
    }
    void TearDown() override
    {
        m_button.DestroyWindow();
        m_parent.DestroyWindow();
        for (HBITMAP h : m_strips)
            DeleteObject(h);
    }
    HBITMAP Strip(int nFrames)
    {
        m_strips.push_back(MakeStrip(nFrames));
        return m_strips.back();
    }
    // Paints the button into a fresh 8 x 6 white canvas and returns the colour at (x, y).
    COLORREF Painted(int x, int y)
    {
        CDibCanvas dib(8, 6);
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_BUTTON;
        dis.hwndItem = m_button.GetSafeHwnd();
        dis.hDC = dib.dc.GetSafeHdc();
        dis.rcItem = {0, 0, 8, 6};
        m_button.DrawItem(&dis);
        return dib.At(x, y);
    }

    CWnd m_parent;
    CTestImageButton m_button;
    std::vector<HBITMAP> m_strips;
};

}  // namespace

TEST_F(ImageButtonTest, FourFramesGiveEachStateItsOwn)
{
    ASSERT_TRUE(m_button.SetImage(Strip(4), 4, -1, 0, nullptr, nullptr, 0, FALSE));
    EXPECT_EQ(m_button.GetFrameSize().cx, 8);
    CRect rc;
    m_button.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 8);
    EXPECT_EQ(rc.Height(), 6);
    EXPECT_FALSE(m_button.HasRegion());

    EXPECT_EQ(m_button.GetFrameToDraw(), 0);
    EXPECT_EQ(Painted(3, 3), kFrameColours[0]);
    EXPECT_EQ(Painted(0, 0), RGB(255, 255, 255));  // the key colour is left out

    m_button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(m_button.IsHovering());
    EXPECT_EQ(m_button.GetDrawState(), CImageButton::STATE_HOVER);
    EXPECT_EQ(Painted(3, 3), kFrameColours[1]);

    m_button.SendMessage(BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(m_button.GetDrawState(), CImageButton::STATE_PRESSED);  // pressed over hover
    m_button.Disable();
    EXPECT_EQ(m_button.GetDrawState(), CImageButton::STATE_DISABLED);  // disabled over pressed
    EXPECT_EQ(Painted(3, 3), kFrameColours[3]);
    m_button.Enable();
    m_button.SendMessage(BM_SETSTATE, FALSE, 0);

    m_button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
    EXPECT_FALSE(m_button.IsHovering());
    EXPECT_EQ(m_button.GetDrawState(), CImageButton::STATE_NORMAL);
}

TEST_F(ImageButtonTest, OtherCountsShareFrameZeroUntilStatesAreSet)
{
    ASSERT_TRUE(m_button.SetImage(Strip(3), 3, -1, 0, nullptr, nullptr, 0, FALSE));
    m_button.Disable();
    EXPECT_EQ(m_button.GetFrameToDraw(), 0);
    m_button.Enable();

    EXPECT_FALSE(m_button.SetStateFrames(1, 2, 2));  // past the strip
    EXPECT_FALSE(m_button.SetStateFrames(1, -1, 1));
    EXPECT_FALSE(m_button.SetStateFrames(1, 0, 0));
    EXPECT_FALSE(m_button.SetStateFrames(4, 0, 1));
    ASSERT_TRUE(m_button.SetStateFrames(0, 1, 2));
    // The animation counter walks the state's frames and starts over.
    EXPECT_EQ(m_button.GetFrameToDraw(), 1);
    m_button.SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(m_button.GetFrameToDraw(), 2);
    m_button.SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(m_button.GetFrameToDraw(), 1);
}

TEST_F(ImageButtonTest, RegionFrameShapesTheWindow)
{
    ASSERT_TRUE(m_button.SetImage(Strip(4), 4, 1, 0, nullptr, nullptr, 0, FALSE));
    ASSERT_TRUE(m_button.HasRegion());
    HRGN hRgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(m_button.GetSafeHwnd(), hRgn), ERROR);
    EXPECT_FALSE(PtInRegion(hRgn, 0, 0));  // the magenta pixel
    EXPECT_TRUE(PtInRegion(hRgn, 1, 0));
    EXPECT_TRUE(PtInRegion(hRgn, 7, 5));
    DeleteObject(hRgn);

    // A region frame outside the strip leaves the button rectangular.
    ASSERT_TRUE(m_button.SetImage(Strip(4), 4, 4, 0, nullptr, nullptr, 0, FALSE));
    EXPECT_FALSE(m_button.HasRegion());
    hRgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(m_button.GetSafeHwnd(), hRgn), ERROR);
    DeleteObject(hRgn);
}

TEST_F(ImageButtonTest, AlphaStripEndsInItsMask)
{
    // Frames red, green, blue, yellow and a grey mask (128): half of each frame over white.
    ASSERT_TRUE(m_button.SetImage(Strip(5), 4, 0, 0, nullptr, nullptr, 0, TRUE));
    EXPECT_EQ(m_button.GetFrameSize().cx, 8);
    EXPECT_FALSE(m_button.HasRegion());
    EXPECT_EQ(Painted(3, 3), RGB((255 * 128 + 255 * 127) / 256, 255 * 127 / 256, 255 * 127 / 256));
}

TEST_F(ImageButtonTest, CaptionAndRefusals)
{
    CImageButton unattached;
    EXPECT_FALSE(unattached.SetImage(Strip(4), 4, -1, 0, nullptr, nullptr, 0, FALSE));
    EXPECT_FALSE(m_button.SetImage(Strip(4), 0, -1, 0, nullptr, nullptr, 0, FALSE));

    CFont font;
    font.CreateFont(12, 6, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "");
    std::string longText(40, 'x');
    ASSERT_TRUE(m_button.SetImage(Strip(4), 4, -1, 0, longText.c_str(), &font, 0, FALSE));
    EXPECT_EQ(std::string(m_button.GetCaption()), std::string(31, 'x'));
    m_button.SetCaption("", &font, 0);  // an empty text keeps the caption
    m_button.SetCaption("new", nullptr, 0);  // so does a missing font
    EXPECT_EQ(std::string(m_button.GetCaption()), std::string(31, 'x'));
    m_button.SetCaption("任务", &font, 0);
    EXPECT_STREQ(m_button.GetCaption(), "任务");
}
