// The avatar control's stand-in, created by its class id as the prefix registers it, through the
// game window's avatar panel: the panel is made, the control answers the panel's calls and draws
// a figure chosen by the figure value with the player's name.
#include "QuonGTest.h"

#include "../base/DibTestUtil.h"
#include "../gamewnd/GameWndTestUtil.h"
#include "AvatarPanel.h"
#include "ImportPatch.h"
#include "InvalidationCounter.h"
#include "TestPaths.h"

namespace {

struct AvatarStandInTest : ::testing::Test
{
    gwtest::COwnerWnd parent;
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        ASSERT_TRUE(parent.CreateOwner(600, 500));
    }
};

// The picture of a panel drawn at the default drawing size (71 x 96).
struct Drawn
{
    dibtest::Canvas canvas{71, 96, RGB(1, 2, 3)};
    explicit Drawn(CAvatarPanel& panel) { panel.DrawAvatar((INT_PTR)canvas.hdc, 0, 0, 71, 96); }
};

int CountDiffering(const Drawn& a, const Drawn& b, int top, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < 71; ++x)
            n += a.canvas.At(x, y) != b.canvas.At(x, y);
    return n;
}

TEST_F(AvatarStandInTest, PanelIsMadeAndTheControlDrawsTheFigureOfTheValueWithTheName)
{
    CAvatarPanel panelA, panelB, panelC;
    ASSERT_TRUE(panelA.Create("玩家一", 0, &parent, 1, 2));
    ASSERT_TRUE(panelB.Create("玩家一", 1, &parent, 2, 2));
    ASSERT_TRUE(panelC.Create("", 0, &parent, 3, 2));
    ASSERT_NE(panelA.GetAvatar().GetSafeHwnd(), nullptr);
    EXPECT_EQ(panelB.GetAvatarValue(), 1);
    EXPECT_EQ(panelA.StartAvatar(), 1);

    Drawn a(panelA), b(panelB), c(panelC);
    // The whole drawing area is the figure's picture.
    EXPECT_NE(a.canvas.At(0, 0), RGB(1, 2, 3));
    EXPECT_NE(a.canvas.At(70, 95), RGB(1, 2, 3));
    // The body (around the middle below the name band) has the colour of the figure value.
    EXPECT_NE(a.canvas.At(36, 88), b.canvas.At(36, 88));
    // The name band shows the name: the panel without a name differs there and only there.
    EXPECT_GT(CountDiffering(a, c, 66, 82), 10);
    EXPECT_EQ(CountDiffering(a, c, 0, 60), 0);
}

TEST_F(AvatarStandInTest, StatusMarkIsPaintedAtItsPlaceAndCleared)
{
    CAvatarPanel panel;
    ASSERT_TRUE(panel.Create("玩家二", 5, &parent, 1, 2));
    Drawn before(panel);
    // A 10 x 10 blue mark handed as the panel hands a bitmap record.
    HBITMAP hMark = dibtest::MakeBitmap24(10, 10, [](int, int) { return RGB(0, 0, 255); });
    BITMAP bm = {};
    GetObjectA(hMark, sizeof(bm), &bm);
    panel.GetAvatar().SetStatusMark(40, 30, 10, 10, &bm);
    DeleteObject(hMark);
    Drawn marked(panel);
    // Picture (45, 35) is drawn at (45 - 39, 35 - 26).
    EXPECT_EQ(marked.canvas.At(6, 9), RGB(0, 0, 255));
    EXPECT_NE(before.canvas.At(6, 9), RGB(0, 0, 255));
    panel.GetAvatar().SetStatusMark(0, 0, 14, 14, nullptr);
    Drawn cleared(panel);
    EXPECT_EQ(cleared.canvas.At(6, 9), before.canvas.At(6, 9));
}

// The panel's own status mark (trusteeship) from the resource library reaches the control as a
// picture it can copy: never the plain dot the control draws for a record without pixels.
TEST_F(AvatarStandInTest, PanelStatusMarkShowsThePictureOfTheResourceLibrary)
{
    HMODULE hRes = LoadLibraryA((quontest::ProgramFolder() + "\\Quon_Res.dll").c_str());
    ASSERT_NE(hRes, nullptr);
    HINSTANCE hOld = AfxGetResourceHandle();
    AfxSetResourceHandle(hRes);
    CAvatarPanel panel;
    ASSERT_TRUE(panel.Create("玩家四", 3, &parent, 1, 2));
    Drawn before(panel);
    panel.UpdateStatusMark(0x20);
    Drawn marked(panel);
    AfxSetResourceHandle(hOld);
    int nChanged = 0, nDot = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 71; ++x)
            if (marked.canvas.At(x, y) != before.canvas.At(x, y)) {
                ++nChanged;
                nDot += marked.canvas.At(x, y) == RGB(220, 40, 40);
            }
    EXPECT_GT(nChanged, 20);
    EXPECT_EQ(nDot, 0);
    FreeLibrary(hRes);
}

TEST_F(AvatarStandInTest, DrawingOutsideThePictureCopiesNothing)
{
    CAvatarPanel panel;
    ASSERT_TRUE(panel.Create("玩家三", 2, &parent, 1, 2));
    dibtest::Canvas canvas(20, 20, RGB(1, 2, 3));
    EXPECT_EQ(panel.GetAvatar().DrawTo((int)(INT_PTR)canvas.hdc, 0, 0, 150, 0, 20, 20, 0, 0), 0);
    EXPECT_EQ(panel.GetAvatar().DrawTo((int)(INT_PTR)canvas.hdc, 0, 0, -5, 0, 20, 20, 0, 0), 0);
    EXPECT_EQ(canvas.At(5, 5), RGB(1, 2, 3));
}

}  // namespace

// A panel made, placed and shown asks for its control's paint once before the control paints (each
// ask is a request to the server); once painted, a change of look asks again.
TEST_F(AvatarStandInTest, APanelMadeAsksForTheControlsPaintOnce)
{
    parent.ShowWindow(SW_SHOWNA);
    CAvatarPanel first, panel;
    ASSERT_TRUE(first.Create("玩家一", 0, &parent, 1, 2));  // the control's library is loaded
    quontest::CInvalidationCounter counter(::GetModuleHandleA("QVAvatar.ocx"));
    ASSERT_TRUE(counter.IsHooked());
    ASSERT_TRUE(panel.Create("玩家二", 1, &parent, 2, 2));
    panel.MoveAvatar(0, 10, 20, 104, 124);
    panel.ShowWindow(SW_SHOW);
    const HWND hControl = panel.GetAvatar().GetSafeHwnd();
    ASSERT_NE(hControl, nullptr);
    EXPECT_EQ(counter.Count(hControl), 1);
    ::UpdateWindow(parent.GetSafeHwnd());
    EXPECT_FALSE(::GetUpdateRect(hControl, nullptr, FALSE));
    counter.Reset();
    HBITMAP hMark = dibtest::MakeBitmap24(10, 10, [](int, int) { return RGB(0, 0, 255); });
    BITMAP bm = {};
    GetObjectA(hMark, sizeof(bm), &bm);
    panel.GetAvatar().SetStatusMark(40, 30, 10, 10, &bm);
    DeleteObject(hMark);
    EXPECT_EQ(counter.Count(hControl), 1);
}

namespace {

// Each render of the control's picture makes the font of its name band: the fonts made count the
// renders.
int s_nFontsMade = 0;
HFONT WINAPI CountedCreateFontA(int h, int w, int e, int o, int wt, DWORD i, DWORD u, DWORD s, DWORD cs, DWORD op,
                                DWORD cp, DWORD q, DWORD pf, LPCSTR face)
{
    ++s_nFontsMade;
    return ::CreateFontA(h, w, e, o, wt, i, u, s, cs, op, cp, q, pf, face);
}

}  // namespace

// The table makes a panel and hands it the name, the figure value, the label and the status mark
// one call after the other: the control draws its picture once, when it is painted, for all of them.
TEST_F(AvatarStandInTest, APanelSetUpAsTheTableDoesDrawsItsPictureOnce)
{
    parent.ShowWindow(SW_SHOWNA);
    CAvatarPanel first;
    ASSERT_TRUE(first.Create("玩家一", 0, &parent, 1, 2));  // the control's library is loaded
    ::UpdateWindow(parent.GetSafeHwnd());
    quontest::CImportPatch patch;
    ASSERT_TRUE(patch.Hook(::GetModuleHandleA("QVAvatar.ocx"), (void*)::GetProcAddress(::GetModuleHandleA("gdi32.dll"), "CreateFontA"),
                           (void*)&CountedCreateFontA));
    s_nFontsMade = 0;
    CAvatarPanel panels[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(panels[i].Create("玩家二", i, &parent, 2 + i, 2));
        panels[i].SendAvatarStrings("昵称", "", "");
        panels[i].MoveAvatar(10 + 110 * i, 10, 0, 104, 124);
        panels[i].UpdateStatusMark(0);
        panels[i].ShowWindow(SW_SHOW);
    }
    EXPECT_EQ(s_nFontsMade, 0);
    ::UpdateWindow(parent.GetSafeHwnd());
    EXPECT_EQ(s_nFontsMade, 3);
    // Painted again without a change, or copied, the picture is not drawn again; a change draws it once.
    ::RedrawWindow(parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Drawn copied(panels[0]);
    EXPECT_EQ(s_nFontsMade, 3);
    panels[0].SendAvatarStrings("另一个", "", "");
    panels[0].SendAvatarStrings("第三个", "", "");
    Drawn changed(panels[0]);
    EXPECT_EQ(s_nFontsMade, 4);
}
