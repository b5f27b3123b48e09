// Scenes: the scene file read into a scene element (settings, seats, layers, items), its layout,
// drawing, name index, dirty rectangles, ticks, mouse input on buttons and effects, and balloons.
#include "QuonGTest.h"

#include <string>

#include "../base/DibTestUtil.h"
#include "../base/FileText.h"
#include "BalloonWnd.h"
#include "Effect.h"
#include "GameWndTestUtil.h"
#include "IniFile.h"
#include "SceneElement.h"
#include "SceneItem.h"
#include "SkinText.h"
#include "TestHost.h"
#include "TestPaths.h"

namespace {

using gwtest::CTestHost;

std::string Bmp(int w, int h, COLORREF cr)
{
    return dibtest::MakeBmpFile(w, h, 24, {}, [cr](int, int) { return cr; });
}

const char kScene[] =
    "[scene]\r\n"
    "avatasize=60,80,3\r\n"
    "nameformat=%s\\n%n\\nx\r\n"
    "namesize=0,16\r\n"
    "textfont=宋体,12,b, i\r\n"
    "namecolor=1,2,3\r\n"
    "avatacnt=4\r\n"
    "avata_1=LT,10,20\r\n"
    "name_1=A1,0,5\r\n"
    "balloon_1=A1,0,30,-10,100,500\r\n"
    "avata_2= rb,-10,-20\r\n"
    "name_2=A5,1,1\r\n"
    "balloon_2=A9,0,0,0,0,0\r\n"
    "avata_3=T\r\n"
    "name_3=L,0,0\r\n"
    "avata_4=\r\n"
    "name_4=R,-5,0\r\n"
    "laycnt=7\r\n"
    "[lay_1]\r\nstyle=B\r\nitemcnt=3\r\n"
    "item_1=P,Z,5,6,red.bmp\r\nitem_name_1=back\r\n"
    "item_2=P,A0,5,6,red.bmp\r\nitem_name_2=bad\r\n"
    "item_3=B,LT,0,0,btn.bmp\r\nitem_name_3=nobutton\r\n"
    "[lay_2]\r\nstyle=An\r\n"
    "[lay_3]\r\nstyle=X\r\n"
    "[lay_4]\r\nstyle= a\r\n"
    "[lay_5]\r\nstyle=O\r\nitemcnt=3\r\n"
    "item_1=P,LT,0,0,red.bmp\r\nitem_name_1=skipped\r\n"
    "item_2=b,LT,100,100,btn.bmp\r\nitem_draw_2=4,0,0\r\nitem_name_2=0,go\r\nitem_tip_2=Go!\r\n"
    "item_3=E,A1,0,0,fx.ini\r\nitem_name_3=star\r\n"
    "[lay_6]\r\nstyle=M\r\nitemcnt=1\r\nitem_1=P,LT,0,0,red.bmp\r\nitem_name_1=never\r\n"
    "[lay_7]\r\nstyle=E\r\nitemcnt=2\r\n"
    "item_1=P,N1,0,0,red.bmp\r\nitem_name_1=star\r\n"
    "item_2=E,LT,0,0,nofx.ini\r\nitem_name_2=nofx\r\n"
    "[sceneitem]\r\nbang=P,RB,-4,-4,red.bmp\r\nbang_name=bang\r\n"
    "[hall]\r\nscenepic=green.bmp\r\n";

struct SceneFixture : ::testing::Test
{
    CTestHost host;
    std::string app;
    CSceneElement scene;
    void SetUp() override
    {
        app = quontest::ScratchFolder("scene");
        host.m_strAppPath = app + "\\";
        CreateDirectoryA((app + "\\picture").c_str(), nullptr);
        std::string pics = app + "\\picture\\";
        ASSERT_TRUE(basetest::WriteAll(pics + "red.bmp", Bmp(4, 4, RGB(255, 0, 0))));
        ASSERT_TRUE(basetest::WriteAll(pics + "green.bmp", Bmp(2, 2, RGB(0, 255, 0))));
        ASSERT_TRUE(basetest::WriteAll(pics + "btn.bmp", dibtest::MakeBmpFile(40, 10, 24, {}, [](int x, int) {
                                           return RGB(x / 10 * 50, 0, 200);
                                       })));
        ASSERT_TRUE(basetest::WriteAll(pics + "fx.ini",
                                       "[generic]\r\neffectcount=1\r\n[effect1]\r\nframecount=2\r\n"
                                       "pic1=green.bmp\r\ndraw1=0,0,1,0\r\npic2=red.bmp\r\ndraw2=0,0,1,0\r\n"));
        ASSERT_TRUE(basetest::WriteAll(app + "\\test.scn", kScene));
        ASSERT_TRUE(scene.Create("game", "game", nullptr));
    }
    void Load()
    {
        ASSERT_EQ(scene.LoadScene(nullptr, "test"), 1);
        scene.SetRect(CRect(0, 0, 400, 300));
    }
};

TEST_F(SceneFixture, SettingsOfTheSceneSection)
{
    Load();
    EXPECT_EQ(scene.m_nAvatarWidth, 60);
    EXPECT_EQ(scene.m_nAvatarHeight, 80);
    EXPECT_EQ(scene.m_nAvatarThird, 3);
    EXPECT_EQ(scene.m_strNameFormat, CString("%s\n%n\\nx"));     // only the first pair
    EXPECT_EQ(scene.m_nNameWidth, 60);                              // width 0: the avatar's
    EXPECT_EQ(scene.m_bNameLeft, 1);
    EXPECT_EQ(scene.m_nNameHeight, 16);
    EXPECT_STREQ(scene.m_lfName.lfFaceName, "宋体");
    EXPECT_EQ(scene.m_lfName.lfHeight, 12);
    EXPECT_EQ(scene.m_lfName.lfWeight, 900);
    EXPECT_EQ(scene.m_lfName.lfItalic, 1);
    EXPECT_EQ(scene.m_crName, RGB(1, 2, 3));
    EXPECT_EQ(scene.GetScenePath(), CString((app + "\\test.scn").c_str()));
}

TEST_F(SceneFixture, DefaultsAndFontWithoutComma)
{
    CIniFile ini;
    const char kText[] = "[scene]\r\ntextfont=Arial\r\nnamesize=50,10, left\r\n";
    ASSERT_TRUE(ini.LoadFromMemory(kText, sizeof(kText) - 1, FALSE, nullptr));
    ASSERT_EQ(scene.LoadScene(&ini, nullptr), 1);
    EXPECT_STREQ(scene.m_lfName.lfFaceName, "");
    EXPECT_EQ(scene.m_lfName.lfHeight, 0);
    EXPECT_EQ(scene.m_strNameFormat, CString("%s\n%n"));
    EXPECT_EQ(scene.m_crName, RGB(255, 255, 255));
    EXPECT_EQ(scene.m_nNameWidth, 50);
    EXPECT_EQ(scene.m_bNameLeft, 1);
}

TEST_F(SceneFixture, FontSizesFromTheFileAreBoundedAndTheNamesDrawSoon)
{
    // A height of 32768 held each paint for a minute: the file's size is cut (logged) and a paint
    // of the names ends well within a fraction of that.
    const struct
    {
        const char* pszFont;
        LONG nHeight;
    } kCases[] = {{"宋体,65536", kMaxFontHeight}, {"宋体,-32768,b", -kMaxFontHeight}, {"宋体,99999999999", kMaxFontHeight},
                  {"宋体,256", 256}, {"宋体,-14", -14}};
    CGamePlayer one;
    one.m_pszAccount = "acc1";
    one.m_pszNickname = "Nick";
    host.m_players = {one};
    host.m_crFigure = CLR_INVALID;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszFont);
        std::string text = kScene;
        text.replace(text.find("宋体,12,b, i"), strlen("宋体,12,b, i"), c.pszFont);
        ASSERT_TRUE(basetest::WriteAll(app + "\\test.scn", text));
        Load();
        EXPECT_EQ(scene.m_lfName.lfHeight, c.nHeight);
        EXPECT_STREQ(scene.m_lfName.lfFaceName, "宋体");
        DWORD dwStart = GetTickCount();
        scene.DrawClipped(&host.m_canvas, nullptr);
        EXPECT_LT(GetTickCount() - dwStart, 20000u);
    }
    EXPECT_TRUE(host.Logged("[ReadFontValue] name font of the scene: font height 65536 cut to 256"));
}

TEST_F(SceneFixture, SeatsAreListedInOrderOfSuccessAndLaidOut)
{
    Load();
    // avata_3 has no comma: its name and balloon are skipped; avata_4 is empty: its name is read.
    ASSERT_EQ(scene.GetAvatarCount(), 2);
    ASSERT_EQ(scene.GetNameCount(), 3);
    ASSERT_EQ(scene.GetBalloonCount(), 2);
    EXPECT_EQ(scene.GetAvatarPlace(1)->nAnchor, 5);
    EXPECT_EQ(scene.GetNamePlace(0)->nAnchor, 16);
    EXPECT_EQ(scene.GetNamePlace(1)->nAnchor, 17);      // A5 of 4 seats: its own index, 1
    EXPECT_EQ(scene.GetNamePlace(2)->nAnchor, 4);
    SceneBalloon* pBalloon = scene.GetBalloon(0);
    EXPECT_EQ(pBalloon->nAnchor, 16);
    EXPECT_EQ(pBalloon->nOffsetX, 30);
    EXPECT_EQ(pBalloon->nShowTime, 500);
    POINT pt;
    ASSERT_TRUE(scene.GetAvatarPos(0, &pt));
    EXPECT_EQ(CPoint(pt), CPoint(10, 20));
    ASSERT_TRUE(scene.GetAvatarPos(1, &pt));
    EXPECT_EQ(CPoint(pt), CPoint(390, 280));
    ASSERT_TRUE(scene.GetNamePos(0, &pt));
    EXPECT_EQ(CPoint(pt), CPoint(10, 25));
    ASSERT_TRUE(scene.GetNamePos(1, &pt));
    EXPECT_EQ(CPoint(pt), CPoint(391, 281));
    ASSERT_TRUE(scene.GetNamePos(2, &pt));
    EXPECT_EQ(CPoint(pt), CPoint(395, 150));
    EXPECT_FALSE(scene.GetAvatarPos(2, &pt));
}

TEST_F(SceneFixture, LayersAndTheItemsTheyAllow)
{
    Load();
    // X is skipped: B, An, a, O, M, E.
    ASSERT_EQ(scene.GetLayerCount(), 6);
    const DWORD types[] = {0, 2, 1, 4, 6, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(scene.GetLayer(i)->dwType, types[i]) << i;
    EXPECT_EQ(scene.GetLayer(0)->items.GetSize(), 1);     // A0 invalid, a button not in B
    EXPECT_EQ(scene.GetLayer(3)->items.GetSize(), 2);     // the picture is skipped in O
    EXPECT_EQ(scene.GetLayer(5)->items.GetSize(), 1);     // the unknown effect is refused
    EXPECT_TRUE(host.Logged("[LoadData] effect name error ( LT,0,0,nofx.ini )!"));
    EXPECT_TRUE(host.Logged("[SetName]  que item name( star )!"));
    CSceneItem* pGo = scene.FindItem("go");
    ASSERT_NE(pGo, nullptr);
    EXPECT_EQ(pGo->GetKind(), CSceneItem::KIND_BUTTON);
    EXPECT_EQ(pGo->GetState(), 0);                        // "0,go"
    EXPECT_EQ(((CButtonItem*)pGo)->GetTip(), CString("Go!"));
    EXPECT_EQ(scene.FindItem("back")->GetAnchor(), 0);
    EXPECT_EQ(scene.FindItem("nobody"), nullptr);
    EXPECT_EQ(scene.SetItemState("go", 1), pGo);
    EXPECT_EQ(scene.GetItemState("go"), 1);
    EXPECT_EQ(scene.GetItemState("nobody"), 0);
    // Both items named star are in the index; layer M loads no items.
    EXPECT_EQ(scene.GetNameIndexSize(), 4);
    EXPECT_EQ(scene.FindItem("never"), nullptr);
}

TEST_F(SceneFixture, ItemDefinitionSyntax)
{
    int nAnchor = 0, x = 0, y = 0;
    CString strRest;
    EXPECT_FALSE(CSceneItem::ParseDefinition("A0,1,2,pic", &nAnchor, &x, &y, &strRest));
    EXPECT_FALSE(CSceneItem::ParseDefinition("LT,1,2", &nAnchor, &x, &y, &strRest));
    ASSERT_TRUE(CSceneItem::ParseDefinition("A1,-3,4, pic.bmp ", &nAnchor, &x, &y, &strRest));
    EXPECT_EQ(nAnchor, 16);
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(strRest, CString("pic.bmp"));
    const struct { const char* text; int code; } cases[] = {
        {"N2", 49}, {"B", 6}, {"LT", 1}, {"LB", 7}, {"L", 8}, {"RT", 3}, {"RB", 5}, {"R", 4}, {"T", 2}, {"Q", 0}, {"N0", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CSceneItem::ParseItemAnchor(c.text), c.code) << c.text;
    EXPECT_EQ(CSceneItem::KindOfClass("  e,LT,0,0,x"), CSceneItem::KIND_EFFECT);
    EXPECT_EQ(CSceneItem::KindOfClass("P LT"), -1);
    EXPECT_EQ(CSceneItem::KindOfClass("X,LT,0,0,x"), -1);
}

TEST_F(SceneFixture, FailuresAreLoggedAndReturnZero)
{
    EXPECT_EQ(scene.LoadScene(nullptr, "absent"), 0);
    EXPECT_TRUE(host.Logged("[LoadScene] load inifile " + app + "\\absent.scn failed!"));
    ASSERT_TRUE(basetest::WriteAll(app + "\\nopack.scn", "[pack]\r\nscene=nowhere\r\n"));
    EXPECT_EQ(scene.LoadScene(nullptr, "nopack"), 0);
    EXPECT_TRUE(host.Logged("[LoadScene] load scene packfile " + app + "\\nowhere failed!"));
}

TEST_F(SceneFixture, SceneListNeedsTwoNames)
{
    CIniFile ini;
    const char kOne[] = "[game]\r\nscenecnt=1\r\nSceneName1=a\r\n";
    ASSERT_TRUE(ini.LoadFromMemory(kOne, sizeof(kOne) - 1, FALSE, nullptr));
    EXPECT_EQ(scene.ReadSceneList(&ini, "game"), 1);
    EXPECT_EQ(scene.GetSceneNames().GetCount(), 0);
    const char kThree[] = "[game]\r\nscenecnt=3\r\nSceneName1=a\r\nSceneName3=c\r\n";
    ASSERT_TRUE(ini.LoadFromMemory(kThree, sizeof(kThree) - 1, FALSE, nullptr));
    scene.ReadSceneList(&ini, "game");
    ASSERT_EQ(scene.GetSceneNames().GetCount(), 2);
    EXPECT_EQ(scene.GetSceneNames().GetTail(), CString("c"));
}

TEST_F(SceneFixture, UnderLayersAndItemLayersDrawIntoTheCanvas)
{
    Load();
    host.m_canvas.FillRect(0, 0, 400, 300, RGB(7, 7, 7));
    scene.DrawClipped(&host.m_canvas, nullptr);
    // The background picture at the centre plus (5, 6).
    EXPECT_EQ(host.m_canvas.GetPixelColor(206, 157), RGB(255, 0, 0));
    // Item layers are not drawn by the under-layer pass; the hidden layer never is.
    EXPECT_EQ(host.m_canvas.GetPixelColor(1, 1), RGB(7, 7, 7));
    scene.SetItemState("go", 1);
    scene.RedrawItems(&host.m_canvas, nullptr);
    EXPECT_EQ(host.m_canvas.GetPixelColor(101, 101), RGB(0, 0, 200));    // button frame 0
    EXPECT_EQ(host.m_canvas.GetPixelColor(1, 1), RGB(7, 7, 7));          // layer M
    // The picture anchored to name 1 (10, 25) in layer E.
    EXPECT_EQ(host.m_canvas.GetPixelColor(11, 26), RGB(255, 0, 0));
}

TEST_F(SceneFixture, AvatarsAndNameLabelsOfThePlayers)
{
    Load();
    CGamePlayer one, two;
    one.m_pszAccount = "acc1";
    one.m_pszNickname = "Nick";
    two.m_pszAccount = "acc2";
    two.m_pszNickname = "Two";
    host.m_players = {one, two};
    host.m_crFigure = RGB(0, 200, 0);
    EXPECT_EQ(scene.FormatName("Nick", "acc1"), CString("Nick\nacc1\\nx"));
    host.m_canvas.FillRect(0, 0, 400, 300, RGB(7, 7, 7));
    scene.DrawClipped(&host.m_canvas, nullptr);
    // Figure 1 (150 x 190) centred on avatar 1 (10, 20); figure 2 on (390, 280).
    EXPECT_EQ(host.m_canvas.GetPixelColor(80, 110), RGB(0, 200, 0));
    EXPECT_EQ(host.m_canvas.GetPixelColor(90, 110), RGB(7, 7, 7));
    EXPECT_EQ(host.m_canvas.GetPixelColor(320, 190), RGB(0, 200, 0));
    // The first label (left-aligned, 60 wide, from (10, 25)) is drawn in the name colour (without
    // figures: the later avatar layer A would cover it).
    host.m_crFigure = CLR_INVALID;
    host.m_canvas.FillRect(0, 0, 400, 300, RGB(7, 7, 7));
    scene.DrawClipped(&host.m_canvas, nullptr);
    int nText = 0;
    for (int y = 25; y < 60; ++y)
        for (int x = 10; x < 70; ++x)
            nText += host.m_canvas.GetPixelColor(x, y) == RGB(1, 2, 3);
    EXPECT_GT(nText, 0);
}

TEST_F(SceneFixture, DirtyRectanglesMergeWhenTheyTouch)
{
    scene.AddDirtyRect(CRect(0, 0, 10, 10));
    scene.AddDirtyRect(CRect(0, 10, 10, 20));       // below, same columns
    scene.AddDirtyRect(CRect(10, 0, 20, 20));       // right, same rows as the merged one
    ASSERT_EQ(scene.GetDirtyRects().size(), 1u);
    EXPECT_EQ(CRect(scene.GetDirtyRects()[0]), CRect(0, 0, 20, 20));
    scene.AddDirtyRect(CRect(5, 5, 8, 8));          // covered
    scene.AddDirtyRect(CRect(50, 50, 60, 60));
    EXPECT_EQ(scene.GetDirtyRects().size(), 2u);
}

TEST_F(SceneFixture, ButtonPressAndClickReachTheHost)
{
    Load();
    CSceneItem* pGo = scene.SetItemState("go", 1);
    scene.MakeCurrent();
    scene.OnMouseMove(105, 105, 0);
    EXPECT_EQ(((CButtonItem*)pGo)->GetMouse(), CButtonItem::MOUSE_HOVER);
    ASSERT_FALSE(host.m_tips.empty());
    EXPECT_EQ(host.m_tips.back(), "Go!");
    EXPECT_EQ(scene.OnButtonDown(105, 105), 1);
    EXPECT_EQ((CSceneItem*)scene.m_pPressedButton, pGo);
    EXPECT_EQ(scene.OnButtonUp(105, 105), 1);
    ASSERT_EQ(host.m_buttonClicks.size(), 1u);
    EXPECT_EQ(host.m_buttonClicks[0], pGo->GetNameEntry());
    EXPECT_EQ(scene.m_pPressedButton, nullptr);
    // Released outside: no click.
    scene.OnButtonDown(105, 105);
    scene.OnButtonUp(300, 5);
    EXPECT_EQ(host.m_buttonClicks.size(), 1u);
    // A press older than 3000 ms is released by the tick.
    scene.OnButtonDown(105, 105);
    scene.m_dwPressTime = GetTickCount() - 4000;
    scene.Tick();
    EXPECT_EQ(scene.m_pPressedButton, nullptr);
    EXPECT_EQ(scene.m_dwPressTime, 0u);
    // Clicks outside every item are not taken.
    EXPECT_EQ(scene.OnButtonDown(399, 5), 0);
}

TEST_F(SceneFixture, EffectsPlayOnTicksReportClicksAndEnd)
{
    Load();
    scene.m_dwFramePeriod = 40;
    CEffectItem* pStar = nullptr;
    for (INT_PTR j = 0; j < scene.GetLayer(3)->items.GetSize(); ++j)
        if (((CSceneItem*)scene.GetLayer(3)->items[j])->GetKind() == CSceneItem::KIND_EFFECT)
            pStar = (CEffectItem*)scene.GetLayer(3)->items[j];
    ASSERT_NE(pStar, nullptr);
    pStar->SetAutoRemove(1);
    pStar->Restart();
    EXPECT_EQ(pStar->GetFrameIndex(0, 0), 0);
    EXPECT_EQ(pStar->GetFrameIndex(0, 1), 1);
    EXPECT_EQ(pStar->GetFrameIndex(0, 2), -1);
    scene.Tick();
    EXPECT_GE(host.m_nDirtyRedraws, 1);
    EXPECT_FALSE(scene.GetDirtyRects().empty());
    // The effect sits on avatar 1 (10, 20): a click there reaches the host.
    EXPECT_EQ(scene.OnButtonDown(11, 21), 1);
    ASSERT_EQ(host.m_itemClicks.size(), 1u);
    EXPECT_EQ(host.m_itemClicks[0].second, (void*)pStar);
    // After its frames it hides itself and leaves its layer (kept, auto-remove 1).
    Sleep(120);
    scene.Tick();
    scene.Tick();
    EXPECT_EQ(pStar->GetState(), 0);
    EXPECT_EQ(scene.GetLayer(3)->items.GetSize(), 1);
    delete pStar;
    EXPECT_EQ(scene.FindItem("star") == nullptr, false);   // the other "star" remains
}

// The host ticks the scene only while something moves: an effect that plays, a held press, an item
// that changed; each change asks the host for ticks again.
TEST_F(SceneFixture, TicksAreWantedOnlyWhileSomethingMoves)
{
    Load();
    scene.m_dwFramePeriod = 40;
    for (int i = 0; i < 10 && scene.NeedsTick(); i++) {
        Sleep(50);
        scene.Tick();
    }
    ASSERT_FALSE(scene.NeedsTick());
    int nWakes = host.m_nWakes;
    // An effect played: ticks until its two frames have run and it has left the picture.
    CSceneItem* pStar = nullptr;
    for (INT_PTR j = 0; j < scene.GetLayer(3)->items.GetSize(); ++j)
        if (((CSceneItem*)scene.GetLayer(3)->items[j])->GetKind() == CSceneItem::KIND_EFFECT)
            pStar = (CSceneItem*)scene.GetLayer(3)->items[j];
    ASSERT_NE(pStar, nullptr);
    ASSERT_EQ(pStar->GetState(), 0);
    pStar->SetState(1);
    EXPECT_GT(host.m_nWakes, nWakes);
    EXPECT_TRUE(scene.NeedsTick());
    for (int i = 0; i < 20 && scene.NeedsTick(); i++) {
        Sleep(50);
        scene.Tick();
    }
    EXPECT_EQ(pStar->GetState(), 0);
    EXPECT_FALSE(scene.NeedsTick());
    // A press is held until released or timed out by a tick.
    scene.SetItemState("go", 1);
    scene.Tick();
    nWakes = host.m_nWakes;
    ASSERT_EQ(scene.OnButtonDown(105, 105), 1);
    EXPECT_GT(host.m_nWakes, nWakes);
    EXPECT_TRUE(scene.NeedsTick());
    scene.OnButtonUp(105, 105);
    scene.Tick();
    EXPECT_FALSE(scene.NeedsTick());
}

TEST_F(SceneFixture, HostileCountsAndPathsAreBounded)
{
    // Counts far beyond the file's keys and sections end with the file.
    std::string text = kScene;
    text.replace(text.find("avatacnt=4"), 10, "avatacnt=99999999999");
    text.replace(text.find("laycnt=7"), 8, "laycnt=2147483647");
    text.replace(text.find("itemcnt=3"), 9, "itemcnt=99999999999");
    ASSERT_TRUE(basetest::WriteAll(app + "\\test.scn", text));
    // Path counts that sum to 2^32: the walk along the path must not divide by a wrapped total.
    ASSERT_TRUE(basetest::WriteAll(app + "\\picture\\fx.ini",
                                   "[generic]\r\neffectcount=1\r\n[effect1]\r\nframecount=1\r\npathlen=3\r\n"
                                   "path=(1,1,2147483647)(2,2,2147483647)(3,3,2)\r\npic1=green.bmp\r\n"));
    Load();
    EXPECT_EQ(scene.GetLayerCount(), 6);
    CEffectItem* pStar = nullptr;
    for (INT_PTR j = 0; j < scene.GetLayer(3)->items.GetSize(); ++j)
        if (((CSceneItem*)scene.GetLayer(3)->items[j])->GetKind() == CSceneItem::KIND_EFFECT)
            pStar = (CEffectItem*)scene.GetLayer(3)->items[j];
    ASSERT_NE(pStar, nullptr);
    pStar->Restart();
    EXPECT_EQ(pStar->GetArea().Width(), 2);
    scene.Tick();
}

TEST_F(SceneFixture, ItemsMadeOnDemandAndAddedToLayers)
{
    Load();
    CSceneItem* pBang = scene.CreateSceneItem("bang", nullptr);
    ASSERT_NE(pBang, nullptr);
    EXPECT_EQ(pBang->GetAnchor(), 5);
    EXPECT_EQ(scene.AddItemToLayer(pBang, -1, 1), 0);
    EXPECT_EQ(scene.AddItemToLayer(pBang, 3, 1), 0);      // a picture does not fit layer O
    EXPECT_EQ(scene.AddItemToLayer(pBang, 99, 1), 1);     // beyond the last: a new layer E
    EXPECT_EQ(scene.GetLayer(6)->dwType, 5u);
    EXPECT_EQ(scene.CreateSceneItem("nothing", nullptr), nullptr);
    CFIBitmap* pPic = scene.GetScenePic("hall", nullptr);
    ASSERT_NE(pPic, nullptr);
    EXPECT_EQ(pPic->GetWidth(), 2);
    EXPECT_EQ(scene.GetScenePic("nohall", nullptr), nullptr);
}

TEST_F(SceneFixture, BalloonsShowAtTheirSeat)
{
    gwtest::COwnerWnd owner;
    ASSERT_TRUE(owner.CreateOwner());
    host.m_pHostWnd = &owner;
    Load();
    scene.ShowBalloon("   ", 0);
    EXPECT_EQ(scene.GetBalloon(0)->pWnd->GetSafeHwnd(), nullptr);
    scene.ShowBalloon(" hi ", 0);
    CBalloonWnd* pWnd = scene.GetBalloon(0)->pWnd;
    ASSERT_TRUE(pWnd->IsShown());
    EXPECT_EQ(pWnd->GetText(), CString("hi"));
    // The balloon of seat 2 is anchored to an avatar that does not exist (A9 falls back to the
    // name count, 2): nothing is shown.
    scene.ShowBalloon("hello", 1);
    EXPECT_FALSE(scene.GetBalloon(1)->pWnd->IsShown());
    scene.ShowBalloon("hello", 5);
}

}  // namespace
