// Title-bar buttons and the splitter grid: definitions, frames, clicks, the grid's settings, layout,
// drag, hide buttons and the state kept in the profile.
#include "QuonGTest.h"

#include <string>

#include "../base/DibTestUtil.h"
#include "../base/FileText.h"
#include "GridElement.h"
#include "IniFile.h"
#include "PictureElement.h"
#include "ResPack.h"
#include "TestHost.h"
#include "TestPaths.h"
#include "TitleButton.h"

namespace {

using gwtest::CTestHost;

// A strip of nFrames frames of 10 x 8, frame k coloured (40 k, 0, 100).
std::string Strip(int nFrames)
{
    return dibtest::MakeBmpFile(10 * nFrames, 8, 24, {}, [](int x, int) { return RGB(x / 10 * 40, 0, 100); });
}

struct PackFixture : ::testing::Test
{
    CTestHost host;
    std::string folder;
    CResPack pack;
    void SetUp() override
    {
        folder = quontest::ScratchFolder("grid");
        ASSERT_TRUE(basetest::WriteAll(folder + "\\b4.bmp", Strip(4)));
        ASSERT_TRUE(basetest::WriteAll(folder + "\\b5.bmp", Strip(5)));
        ASSERT_TRUE(basetest::WriteAll(folder + "\\bar.bmp", dibtest::MakeBmpFile(6, 2, 24, {}, [](int, int) { return RGB(9, 9, 9); })));
        ASSERT_EQ(pack.Open(folder.c_str()), CResPack::OPEN_OK);
    }
};

TEST_F(PackFixture, TitleButtonDefinitions)
{
    EXPECT_EQ(CTitleButton::ParseCommand(" EXIT "), 1);
    EXPECT_EQ(CTitleButton::ParseCommand("left"), 1);
    EXPECT_EQ(CTitleButton::ParseCommand("1"), 1);
    EXPECT_EQ(CTitleButton::ParseCommand("right"), 2);
    EXPECT_EQ(CTitleButton::ParseCommand("42"), 42);
    EXPECT_EQ(CTitleButton::ParseCommand("bogus"), 0);
    EXPECT_EQ(CTitleButton::ParseAnchor("RB"), 4);
    EXPECT_EQ(CTitleButton::ParseAnchor("cb"), 8);
    EXPECT_EQ(CTitleButton::ParseAnchor("x"), 0);
    EXPECT_EQ(CTitleButton::Create("nothing,RT,(4,2,14,10),b4.bmp", &pack), nullptr);
    EXPECT_EQ(CTitleButton::Create("exit,RT,(4,2,14,10),none.bmp", &pack), nullptr);
    EXPECT_EQ(CTitleButton::Create("exit,RT,(4,2,7,10),b4.bmp", &pack), nullptr);     // third not > first + 3
    CTitleButton* p = CTitleButton::Create("max, RT,(4,2,14,10),b4.bmp", &pack);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetCommand(), 2);
    p->Place(CRect(0, 0, 200, 30));
    EXPECT_EQ(p->GetRect(), CRect(186, 2, 196, 10));
    delete p;
}

TEST_F(PackFixture, TitleButtonStatesDrawAndClick)
{
    CTitleButton* p = CTitleButton::Create("exit,LT,(0,0,10,8),b4.bmp", &pack);
    ASSERT_NE(p, nullptr);
    p->Place(CRect(20, 20, 100, 100));
    CPoint in(25, 25), out(5, 5);
    EXPECT_EQ(p->CurrentFrame(), 0);
    p->SetTips("Close", nullptr);
    EXPECT_TRUE(p->OnMouseMove(in));
    EXPECT_EQ(p->CurrentFrame(), 1);
    EXPECT_EQ(host.m_tips.back(), "Close");
    EXPECT_TRUE(p->OnMouseDown(in));
    EXPECT_EQ(host.GetCapturedItem(), (void*)p);
    EXPECT_EQ(p->CurrentFrame(), 2);
    p->OnMouseMove(out);
    EXPECT_EQ(p->GetMouse(), CTitleButton::MOUSE_PRESSED_OUT);
    EXPECT_EQ(p->CurrentFrame(), 0);
    p->OnMouseMove(in);
    EXPECT_TRUE(p->OnMouseUp(in));
    ASSERT_EQ(host.m_commands.size(), 1u);
    EXPECT_EQ(host.m_commands[0], 1);
    EXPECT_EQ(host.GetCapturedItem(), nullptr);
    // Released outside: no command.
    p->OnMouseDown(in);
    p->OnMouseUp(out);
    EXPECT_EQ(host.m_commands.size(), 1u);

    host.m_canvas.FillRect(0, 0, 400, 300, RGB(7, 7, 7));
    p->SetEnabled(FALSE, FALSE);
    p->Draw(&host.m_canvas);
    EXPECT_EQ(host.m_canvas.GetPixelColor(21, 21), RGB(120, 0, 100));     // disabled frame 3
    p->SetEnabled(TRUE, FALSE);
    p->SetSuppressed(TRUE);
    EXPECT_EQ(p->CurrentFrame(), -1);
    EXPECT_FALSE(p->OnMouseDown(in));
    delete p;

    // A strip of five frames sends nothing.
    p = CTitleButton::Create("exit,LT,(0,0,10,8),b5.bmp", &pack);
    p->Place(CRect(20, 20, 100, 100));
    p->OnMouseDown(in);
    p->OnMouseUp(in);
    EXPECT_EQ(host.m_commands.size(), 1u);
    delete p;
}

// Each test starts from an empty profile and leaves none behind: the splitters keep their state there.
struct GridFixture : PackFixture
{
    static constexpr const char* kProfileKey = "Software\\QuonTestVendor\\QuonGridTest";
    CWinApp app{"QuonGridTest"};
    CIniFile ini;
    void SetUp() override
    {
        PackFixture::SetUp();
        RegDeleteTreeA(HKEY_CURRENT_USER, kProfileKey);
        app.SetRegistryKey("QuonTestVendor");
    }
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, kProfileKey);
        PackFixture::TearDown();
    }
    CGridElement* Make(const char* pszText, const char* pszSection = "sp")
    {
        EXPECT_TRUE(ini.LoadFromMemory(pszText, (int)strlen(pszText), FALSE, nullptr));
        auto* pGrid = new CGridElement;
        pGrid->Create("sp", pszSection, nullptr);
        auto* pLeft = new CPictureElement;
        pLeft->Create("l", "l", pGrid);
        auto* pRight = new CPictureElement;
        pRight->Create("r", "r", pGrid);
        pGrid->SetChildren(pLeft, pRight);
        EXPECT_TRUE(pGrid->LoadInfo(&ini, pszSection, &pack));
        return pGrid;
    }
};

TEST_F(GridFixture, DefaultProportionsAndBars)
{
    CGridElement* p = Make("[s1]\r\nframe=w\r\n", "s1");
    EXPECT_EQ(p->GetLeftPart(), 4);
    EXPECT_EQ(p->GetRightPart(), 1);
    EXPECT_EQ(p->GetBarSize(), 0);          // no slpic
    delete p;
    p = Make("[s2]\r\nframe= t\r\nslsize=5\r\nslpic=x\r\nslpicm=none.bmp\r\n", "s2");
    EXPECT_TRUE(p->IsStacked());
    EXPECT_EQ(p->GetLeftPart(), 1);
    EXPECT_EQ(p->GetRightPart(), 2);
    EXPECT_EQ(p->GetBarSize(), 0);          // middle picture missing
    delete p;
    p = Make("[s3]\r\ndefsize=1:3\r\nslsize=4\r\nslpic= s,(10,20,30)\r\nminsize=20,30\r\nkeepwidth=R\r\ndrag=0\r\nhide=l\r\n"
             "btn_left=b4.bmp\r\nbtn_right=b4.bmp\r\n", "s3");
    EXPECT_EQ(p->GetLeftPart(), 1);
    EXPECT_EQ(p->GetBarSize(), 4);
    EXPECT_EQ(p->GetBarColour(), RGB(10, 20, 30));
    EXPECT_EQ(p->GetMinLeft(), 20);
    EXPECT_EQ(p->GetMinRight(), 30);
    EXPECT_EQ(p->GetKeepWidth(), 2);
    EXPECT_FALSE(p->GetDrag());
    EXPECT_EQ(p->GetButtonCount(), 1);      // hide=l: only the left button
    delete p;
    p = Make("[s4]\r\nslsize=7\r\nslpic=p\r\nslpicm=bar.bmp\r\n", "s4");
    EXPECT_EQ(p->GetBarSize(), 6);          // the middle picture's width
    delete p;
}

TEST_F(GridFixture, LayoutDragAndHideButtons)
{
    CGridElement* p = Make("[g1]\r\ndefsize=3:1\r\nslsize=4\r\nslpic=s,(1,2,3)\r\nminsize=20,30\r\nbtn_left=b4.bmp\r\n", "g1");
    p->SetRect(CRect(0, 0, 404, 100));
    EXPECT_EQ(p->GetLeft()->GetRect(), CRect(0, 0, 300, 100));
    EXPECT_EQ(p->GetBarRect(), CRect(300, 0, 304, 100));
    EXPECT_EQ(p->GetRight()->GetRect(), CRect(304, 0, 404, 100));
    host.m_canvas.FillRect(0, 0, 400, 300, RGB(7, 7, 7));
    p->DrawClipped(&host.m_canvas, nullptr);
    EXPECT_EQ(host.m_canvas.GetPixelColor(301, 90), RGB(1, 2, 3));
    // Drag the bar towards the right edge: the right side keeps its minimum.
    EXPECT_EQ(p->OnButtonDown(301, 90), 1);
    EXPECT_EQ(host.m_pCapture, p);
    p->OnMouseMove(395, 90, 0);
    p->OnButtonUp(395, 90);
    EXPECT_EQ(p->GetRight()->GetRect().Width(), 30);
    // The hide button of the left side (on the bar's upper half) hides it; the right takes all.
    ASSERT_EQ(p->GetButtonCount(), 1);
    CPoint pt = p->GetButton(0)->GetRect().CenterPoint();
    EXPECT_EQ(p->OnButtonDown(pt.x, pt.y), 1);
    EXPECT_EQ(p->OnButtonUp(pt.x, pt.y), 1);
    EXPECT_FALSE(p->GetLeft()->IsVisible());
    EXPECT_EQ(p->GetRight()->GetRect(), CRect(4, 0, 404, 100));
    delete p;   // writes the state

    EXPECT_EQ(app.GetProfileInt("GD_g1", "LeftShow", 9), 0u);
    EXPECT_EQ(app.GetProfileInt("GD_g1", "RightWidth", 0), 30u);
    // A stored LeftShow of 0 keeps the default 1 at the next start; the widths come back.
    p = Make("[g1]\r\ndefsize=3:1\r\nslsize=4\r\nslpic=s,(1,2,3)\r\nminsize=20,30\r\n", "g1");
    p->SetRect(CRect(0, 0, 404, 100));
    EXPECT_TRUE(p->GetLeft()->IsVisible());
    EXPECT_EQ(p->GetRight()->GetRect().Width(), 30);
    delete p;
}

TEST_F(GridFixture, AKeptWidthComesBackAsItWasSaved)
{
    // The frame is laid out first at its opening size, then at its restored size: the kept side keeps
    // its pixels through both, start after start, on either side; a grid closed before any layout
    // leaves the ini's proportions.
    struct Case
    {
        const char* pszKeep;
        bool bRight;
    } cases[] = {{"R", true}, {"L", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszKeep);
        RegDeleteTreeA(HKEY_CURRENT_USER, kProfileKey);
        CString strIni;
        strIni.Format("[k]\r\ndefsize=4:1\r\nslsize=5\r\nslpic=s,(1,2,3)\r\nminsize=100,100\r\nkeepwidth=%s\r\n",
                      c.pszKeep);
        delete Make(strIni, "k");  // never laid out
        auto KeptWidth = [&](CGridElement* p) {
            return (c.bRight ? p->GetRight() : p->GetLeft())->GetRect().Width();
        };
        int nSaved = 0;
        for (int nStart = 0; nStart < 3; nStart++) {
            CGridElement* p = Make(strIni, "k");
            p->SetRect(CRect(0, 0, 1019, 700));
            p->SetRect(CRect(0, 0, 1275, 760));
            if (nStart == 0)
                nSaved = KeptWidth(p);
            EXPECT_EQ(KeptWidth(p), nSaved) << "start " << nStart;
            delete p;
        }
        EXPECT_EQ(nSaved, c.bRight ? 1014 - 1014 * 4 / 5 : 1014 * 4 / 5);  // 4:1 of the first layout's 1014
    }
}

}  // namespace
