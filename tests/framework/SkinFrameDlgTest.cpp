// The skinned dialog frame: pictures, client area, painting, hit tests, the close button and the
// rounded region, on real dialogs.
#include "SkinFrameDlg.h"

#include "QuonGTest.h"
#include "SkinTestRes.h"
#include "SkinTestSupport.h"

namespace {

// Window size used by every test: 200 x 100 at the screen's origin, so window and screen
// coordinates agree.
const int kW = 200;
const int kH = 100;

class CFrameTestDlg : public CSkinFrameDlg
{
public:
    CFrameTestDlg() : CSkinFrameDlg(IDD_SKIN_FRAME) {}
    std::vector<MSG> m_script;  // posted to the dialog once the modal loop runs
    int m_nFrames = 0;

    void DrawFrame() override
    {
        m_nFrames++;
        CSkinFrameDlg::DrawFrame();
    }
    BOOL OnInitDialog() override
    {
        CSkinFrameDlg::OnInitDialog();
        LoadFramePictures(::GetModuleHandleA(nullptr), IDB_SKIN_FRAME_FIRST, "SKINFRAME");
        SetWindowPos(nullptr, 0, 0, kW, kH, SWP_NOZORDER);
        for (const MSG& msg : m_script)
            ::PostMessageA(m_hWnd, msg.message, msg.wParam, msg.lParam);
        return TRUE;
    }
    void Post(UINT message, WPARAM wParam, LPARAM lParam)
    {
        MSG msg = {};
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        m_script.push_back(msg);
    }
};

class SkinFrameDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dlg.Create(IDD_SKIN_FRAME));
        m_dlg.LoadFramePictures(::GetModuleHandleA(nullptr), IDB_SKIN_FRAME_FIRST, "SKINFRAME");
        m_dlg.SetWindowPos(nullptr, 0, 0, kW, kH, SWP_NOZORDER);
    }
    void TearDown() override { m_dlg.DestroyWindow(); }
    LRESULT HitTest(int x, int y) { return m_dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)); }

    CFrameTestDlg m_dlg;
};

TEST_F(SkinFrameDlgTest, PicturesSetTheClientAreaAndTheCloseButton)
{
    for (int i = 0; i < CSkinFrameDlg::FRAME_PICTURES; i++)
        EXPECT_NE(m_dlg.GetFramePicture(i), nullptr) << i;
    // The client area is the window less the left (5), top (20), right (7) and bottom (6) edges.
    CRect rcClient;
    m_dlg.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Width(), kW - 5 - 7);
    EXPECT_EQ(rcClient.Height(), kH - 20 - 6);
    // Close button: right = W - right edge - 4, a quarter of the strip wide, centred on the corner.
    EXPECT_EQ(m_dlg.GetCloseRect(kW, kH), CRect(kW - 7 - 4 - 12, 5, kW - 7 - 4, 15));
    EXPECT_STREQ((m_dlg.GetStyle() & (WS_SYSMENU | WS_BORDER)) == 0 ? "removed" : "kept", "removed");
}

TEST_F(SkinFrameDlgTest, MissingPicturesStayEmpty)
{
    // Only the first five ids after 3005 exist.
    m_dlg.LoadFramePictures(::GetModuleHandleA(nullptr), IDB_SKIN_FRAME_FIRST + 5, "SKINFRAME");
    for (int i = 0; i < CSkinFrameDlg::FRAME_PICTURES; i++)
        EXPECT_EQ(m_dlg.GetFramePicture(i) != nullptr, i < 5) << i;
    CTestCanvas canvas(kW, kH);
    m_dlg.PaintFrame(canvas.DC(), kW, kH);  // nothing to draw for empty pictures, no failure
    m_dlg.FreeFramePictures();
    EXPECT_EQ(m_dlg.GetFramePicture(0), nullptr);
}

TEST_F(SkinFrameDlgTest, PaintsCornersEdgesAndCloseFrames)
{
    m_dlg.ShowTitle(FALSE);
    CTestCanvas canvas(kW, kH, RGB(1, 2, 3));
    m_dlg.PaintFrame(canvas.DC(), kW, kH);
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(1, 2, 3));          // key colour of the corner left out
    EXPECT_EQ(canvas.Pixel(5, 5), RGB(0, 0, 200));        // top-left corner
    EXPECT_EQ(canvas.Pixel(100, 10), RGB(0, 200, 0));     // top edge tiled
    EXPECT_EQ(canvas.Pixel(kW - 1, 0), RGB(0, 200, 0));   // top-right key shows the top edge below
    EXPECT_EQ(canvas.Pixel(kW - 5, 5), RGB(0, 0, 201));
    EXPECT_EQ(canvas.Pixel(2, 50), RGB(200, 0, 0));       // left edge
    EXPECT_EQ(canvas.Pixel(kW - 3, 50), RGB(201, 0, 0));  // right edge
    EXPECT_EQ(canvas.Pixel(100, kH - 2), RGB(0, 202, 0)); // bottom edge
    EXPECT_EQ(canvas.Pixel(2, kH - 2), RGB(0, 0, 202));
    EXPECT_EQ(canvas.Pixel(kW - 2, kH - 2), RGB(0, 0, 203));
    EXPECT_EQ(canvas.Pixel(50, 50), RGB(1, 2, 3));        // client area untouched
    EXPECT_EQ(canvas.Pixel(kW - 20, 8), RGB(10, 10, 10)); // close button, normal frame

    // Hot, then hot and pressed.
    HitTest(kW - 20, 8);
    ASSERT_TRUE(m_dlg.IsCloseHot());
    m_dlg.PaintFrame(canvas.DC(), kW, kH);
    EXPECT_EQ(canvas.Pixel(kW - 20, 8), RGB(20, 20, 20));
    m_dlg.SendMessage(WM_NCLBUTTONDOWN, HTSYSMENU, MAKELPARAM(kW - 20, 8));
    ASSERT_TRUE(m_dlg.IsClosePressed());
    m_dlg.PaintFrame(canvas.DC(), kW, kH);
    EXPECT_EQ(canvas.Pixel(kW - 20, 8), RGB(30, 30, 30));

    // Client background tiled from the rectangle's corner.
    m_dlg.PaintClientBackground(canvas.DC(), CRect(40, 40, 47, 47));
    EXPECT_EQ(canvas.Pixel(40, 40), RGB(255, 255, 0));
    EXPECT_EQ(canvas.Pixel(41, 40), RGB(0, 255, 255));
    EXPECT_EQ(canvas.Pixel(44, 44), RGB(255, 255, 0));
    EXPECT_EQ(canvas.Pixel(47, 47), RGB(1, 2, 3));
}

TEST_F(SkinFrameDlgTest, TitleIsDrawnInItsColourOnTheTopEdge)
{
    m_dlg.SetWindowText("WWWW");
    m_dlg.SetTitleColor(RGB(255, 0, 0));
    CTestCanvas canvas(kW, kH);
    m_dlg.PaintFrame(canvas.DC(), kW, kH);
    int nRed = 0;
    for (int y = 0; y < 20; y++)
        for (int x = 16; x < 80; x++)
            nRed += canvas.Pixel(x, y) == RGB(255, 0, 0);
    EXPECT_GT(nRed, 0);
    EXPECT_EQ(canvas.Pixel(12, 10), RGB(0, 200, 0));  // left of the text's start (10 + 6)
}

TEST_F(SkinFrameDlgTest, HitTestAnswersClientCloseCaptionAndNowhere)
{
    struct Case { int x, y; LRESULT lHit; BOOL bHot; } cases[] = {
        {50, 50, HTCLIENT, FALSE},
        {kW - 20, 8, HTSYSMENU, TRUE},
        {kW - 20, 30, HTCLIENT, FALSE},  // from the close button into the client: hot is cleared
        {60, 10, HTCAPTION, FALSE},
        {60, 2, HTNOWHERE, FALSE},       // above the caption strip (4 .. 24)
        {100, kH - 2, HTNOWHERE, FALSE},
        {2, 50, HTNOWHERE, FALSE},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HitTest(c.x, c.y), c.lHit) << c.x << "," << c.y;
        EXPECT_EQ(m_dlg.IsCloseHot(), c.bHot) << c.x << "," << c.y;
    }
    // A press that was not released is forgotten at the next hit test when the button is up.
    m_dlg.SendMessage(WM_NCLBUTTONDOWN, HTSYSMENU, MAKELPARAM(kW - 20, 8));
    EXPECT_TRUE(m_dlg.IsClosePressed());
    HitTest(50, 50);
    EXPECT_FALSE(m_dlg.IsClosePressed());
}

TEST_F(SkinFrameDlgTest, RoundRegionIsSetAndRemoved)
{
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_TRUE(m_dlg.SetRoundRegion(20, 20));
    ASSERT_NE(::GetWindowRgn(m_dlg.m_hWnd, hRgn), ERROR);
    EXPECT_FALSE(::PtInRegion(hRgn, 0, 0));
    EXPECT_TRUE(::PtInRegion(hRgn, 10, 10));
    EXPECT_TRUE(::PtInRegion(hRgn, kW - 1, kH / 2));
    EXPECT_TRUE(m_dlg.SetRoundRegion(0, 5));
    EXPECT_EQ(::GetWindowRgn(m_dlg.m_hWnd, hRgn), ERROR);
    ::DeleteObject(hRgn);
}

TEST(SkinFrameDlgModalTest, ReleasingOverTheCloseButtonCancels)
{
    // Released over the close button although it went down elsewhere.
    CFrameTestDlg dlg;
    dlg.Post(WM_NCLBUTTONDOWN, HTCLIENT, MAKELPARAM(50, 50));
    dlg.Post(WM_NCLBUTTONUP, HTSYSMENU, MAKELPARAM(kW - 20, 8));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_GT(dlg.m_nFrames, 0);
    EXPECT_EQ(dlg.GetFramePicture(0), nullptr);  // freed with the window

    // Released elsewhere: the dialog stays until it is ended otherwise.
    CFrameTestDlg other;
    other.Post(WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(60, 10));
    other.Post(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(other.DoModal(), IDOK);
}

}  // namespace
