// What the table view's start decodes, on the program's own theme and scene: each picture at most
// once, and none that the table does not show (the buttons the game has not called for, the card
// sheets before a card is dealt); a button's face is decoded when the button is first shown.
#include "GameViewFixture.h"  // WinSock first

#include <map>
#include <string>

#include "PictureDecodes.h"
#include "TableIds.h"
#include "ThemeFile.h"

namespace {

std::string Lower(std::string str)
{
    CharLowerBuffA(str.data(), (DWORD)str.size());
    return str;
}

class StartDecodesTest : public GameViewTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        // The program's folder as the application sets it up: its theme file, pictures and scene.
        m_host.m_strFolder = quontest::ProgramFolder();
        strcpy(theThemeSettings.szThemeFile, (m_host.m_strFolder + "\\Quon.thm").c_str());
        strcpy(theThemeSettings.szThemeFolder, (m_host.m_strFolder + "\\Theme\\").c_str());
        ResetPictureDecodes();
        m_nThemeReads = GetThemeFileReads();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "table", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 720),
                                      nullptr, 0));
        m_host.m_pMain = &m_parent;
        ASSERT_TRUE(m_view.Create(&m_parent, CRect(0, 0, 1000, 720), 100, &m_host));
        m_view.ShowWindow(SW_SHOW);
        m_view.UpdateWindow();
    }

    // The path the theme gives a button's strip, as the decodes name it.
    static std::string StripPath(LPCSTR pszKey)
    {
        char szName[MAX_PATH] = "";
        ThemeGetString("respic", pszKey, "", szName, sizeof(szName));
        return Lower(std::string(theThemeSettings.szThemeFolder) + szName);
    }

    static int Decodes(const std::string& strName)
    {
        std::map<std::string, int> decodes = GetPictureDecodes();
        auto it = decodes.find(Lower(strName));
        return it == decodes.end() ? 0 : it->second;
    }

    int m_nThemeReads = 0;
};

}  // namespace

TEST_F(StartDecodesTest, TheStartDecodesEachPictureOnceAndOnlyWhatItShows)
{
    std::map<std::string, int> decodes = GetPictureDecodes();
    ASSERT_FALSE(decodes.empty());
    for (const auto& [strName, nCount] : decodes)
        EXPECT_EQ(nCount, 1) << strName;
    // The theme file was read once for all the buttons and windows.
    EXPECT_LE(GetThemeFileReads() - m_nThemeReads, 1);

    // Nothing of the cards before a card is dealt: the library's sheets and the room's card sheet.
    for (const auto& [strName, nCount] : decodes)
        EXPECT_EQ(strName.find("qvcards.dll#"), std::string::npos) << strName;
    EXPECT_EQ(Decodes(m_host.m_strFolder + "\\theme\\respic\\Card2.bmp"), 0);
    // Nor the marks of a game's stages before the game: whose turn it is, the banker side's level,
    // the turn clock, the daily task's time left.
    for (LPCSTR pszMark : {"respic\\ActivePlayer.bmp", "respic\\Level.bmp", "respic\\Clock.BMP",
                           "TaskInfo\\TaskTime.bmp", "TaskInfo\\Colon.bmp"})
        EXPECT_EQ(Decodes(m_host.m_strFolder + "\\theme\\" + pszMark), 0) << pszMark;

    // Nor the lanterns before the table's state has come.
    for (const auto& [strName, nCount] : decodes)
        EXPECT_EQ(strName.find("灯笼"), std::string::npos) << strName;

    // The buttons of the game's later stages are hidden, and their faces not decoded yet; the
    // button still has its picture's size.
    struct HiddenButton
    {
        int nId;
        LPCSTR pszKey;
    };
    const HiddenButton kHidden[] = {{ID_BTN_TAKEOUT, "IDB_BTN_TAKEOUT"}, {ID_BTN_PAY, "IDB_BTN_PAY"},
                                    {ID_BTN_SPADE, "IDB_BTN_SPADE"}, {ID_BTN_JOKER, "IDB_BTN_JOKER"}};
    for (const HiddenButton& b : kHidden) {
        SCOPED_TRACE(b.pszKey);
        CQVBitmapButton2* pButton = m_view.GetButton(b.nId);
        ASSERT_NE(pButton, nullptr);
        ASSERT_FALSE(pButton->IsWindowVisible());
        EXPECT_EQ(Decodes(StripPath(b.pszKey)), 0);
        CRect rc;
        pButton->GetWindowRect(&rc);
        EXPECT_GT(rc.Width(), 0);
        EXPECT_EQ(rc.Width(), pButton->GetFrameSize().cx);
        EXPECT_EQ(rc.Height(), pButton->GetFrameSize().cy);
    }

    // Shown, a button decodes its face once, and is cut to its outline before it shows.
    CQVBitmapButton2* pTakeOut = m_view.GetButton(ID_BTN_TAKEOUT);
    pTakeOut->ShowWindow(SW_SHOW);
    pTakeOut->UpdateWindow();
    EXPECT_EQ(Decodes(StripPath("IDB_BTN_TAKEOUT")), 1);
    HRGN hRgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(pTakeOut->GetSafeHwnd(), hRgn), ERROR);
    DeleteObject(hRgn);
    EXPECT_NE(pTakeOut->GetPicture(0), nullptr);
    pTakeOut->ShowWindow(SW_HIDE);
    pTakeOut->ShowWindow(SW_SHOW);
    pTakeOut->Invalidate();
    pTakeOut->UpdateWindow();
    EXPECT_EQ(Decodes(StripPath("IDB_BTN_TAKEOUT")), 1);
}
