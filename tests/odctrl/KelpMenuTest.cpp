// The owner-drawn menu: items and separators, popups and lookups, removal, menu and toolbar
// resources, the two looks, measuring and painting, shortcuts and synchronising.
#include "DibCanvas.h"
#include "KelpMenu.h"
#include "ODCtrlTestRes.h"
#include "QuonGTest.h"

namespace {

// Each test chooses its look; the settings are put back afterwards.
class KelpMenuTest : public ::testing::Test
{
protected:
    // The look settings are static and so shared by every menu in the process. They are saved
    // before a test changes them, and every test starts with the standard look unless it picks
    // another.
    void SetUp() override
    {
        m_nVersion = KelpMenu::s_nWindowsVersion;
        m_nClassic = KelpMenu::s_nDrawModeClassic;
        m_nThemed = KelpMenu::s_nDrawModeThemed;
        UseStandardLook();
    }
    void TearDown() override
    {
        KelpMenu::s_nWindowsVersion = m_nVersion;
        KelpMenu::s_nDrawModeClassic = m_nClassic;
        KelpMenu::s_nDrawModeThemed = m_nThemed;
        // The theme answer is not saved but set to -1, which makes the next question read the
        // theme again. A value left over from one test would otherwise decide the look in the
        // next.
        KelpMenu::s_nClassicTheme = -1;
    }
    static void UseStandardLook()
    {
        KelpMenu::s_nWindowsVersion = 1;
        KelpMenu::s_nDrawModeClassic = 0;
    }
    static void UseXPLook()
    {
        KelpMenu::s_nWindowsVersion = 1;
        KelpMenu::s_nDrawModeClassic = 1;
    }
    int m_nVersion = 0, m_nClassic = 0, m_nThemed = 0;
};

// Fetches the record that the menu attached to its Windows item. mii starts zeroed, so a failed
// lookup yields null. The record belongs to the menu: the pointer must not be deleted, nor used
// after the item is removed.
KelpMenuItem* ItemData(HMENU hMenu, int nPosition)
{
    MENUITEMINFOW mii = {sizeof(mii), MIIM_DATA};
    GetMenuItemInfoW(hMenu, (UINT)nPosition, TRUE, &mii);
    return (KelpMenuItem*)mii.dwItemData;
}

CString Text(KelpMenu& menu, UINT nPosition)
{
    CString text;
    menu.GetMenuText(nPosition, text, MF_BYPOSITION);
    return text;
}

}  // namespace

TEST_F(KelpMenuTest, SeparatorsAndItems)
{
    KelpMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendODMenu("Open", MF_STRING, 11));
    // The command 0 alone makes this a separator, although MF_SEPARATOR is not passed. The text,
    // the check and the grey state are dropped, while MF_BYPOSITION remains in the stored flags.
    ASSERT_TRUE(menu.AppendODMenu("ignored", MF_CHECKED | MF_GRAYED | MF_BYPOSITION, 0));
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    EXPECT_EQ(ItemData(menu.m_hMenu, 0)->flags, (UINT)MF_OWNERDRAW);
    EXPECT_EQ(ItemData(menu.m_hMenu, 1)->flags, (UINT)(MF_SEPARATOR | MF_OWNERDRAW | MF_BYPOSITION));
    UINT nState = menu.GetMenuState(1, MF_BYPOSITION);
    EXPECT_TRUE(nState & MF_SEPARATOR);
    EXPECT_FALSE(nState & MF_CHECKED);
    EXPECT_EQ(menu.GetItemCount(), 2);

    // Insert before a command and by position; texts by command and by position.
    ASSERT_TRUE(menu.InsertODMenu(11, "New", MF_STRING, 10));
    // Position 3 equals the number of items at this point, so the new item goes to the end, behind
    // the separator.
    ASSERT_TRUE(menu.InsertODMenu(3, "Last", MF_BYPOSITION, 12));
    EXPECT_EQ(Text(menu, 0), "New");
    EXPECT_EQ(Text(menu, 1), "Open");
    EXPECT_EQ(Text(menu, 3), "Last");
    EXPECT_TRUE(menu.SetMenuText(11, "打开"));
    CString text;
    EXPECT_TRUE(menu.GetMenuText(11, text));
    EXPECT_EQ(text, "打开");
    EXPECT_FALSE(menu.GetMenuText(99, text));
    EXPECT_EQ(menu.GetMenuPosition("Last"), 3);
    EXPECT_EQ(menu.GetMenuPosition("none"), -1);

    // Modify: by command, and an unknown command gets a new item.
    EXPECT_TRUE(menu.ModifyODMenu("Neu", 10));
    EXPECT_EQ(Text(menu, 0), "Neu");
    EXPECT_TRUE(menu.ModifyODMenu("Extra", 13));
    EXPECT_EQ(menu.GetMenuItemCount(), 5u);
    // This form finds the item by its present text, here the one that the call before has just
    // added.
    EXPECT_TRUE(menu.ModifyODMenu("Extra", "More", -1));
    EXPECT_EQ(Text(menu, 4), "More");
}

TEST_F(KelpMenuTest, PopupsAndLookups)
{
    KelpMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendODMenu("A", MF_STRING, 1);
    // The popup object belongs to the parent menu. The caller only borrows the pointer, which is
    // valid until the popup is deleted from the parent.
    KelpMenu* pPopup = menu.AppendODPopupMenu("Sub");
    ASSERT_NE(pPopup, nullptr);
    pPopup->AppendODMenu("B", MF_STRING, 2);
    KelpMenu* pDeeper = pPopup->AppendODPopupMenu("Deeper");
    pDeeper->AppendODMenu("C", MF_STRING, 3);
    EXPECT_TRUE(KelpMenu::IsMenu(pPopup->m_hMenu));

    int nPos = -1;
    // The result is the menu that directly holds the command, and nPos is the place within that
    // menu: command 3 sits two levels down but at position 0. On failure nPos becomes -1, so no
    // old position is left behind.
    EXPECT_EQ(menu.FindMenuOption(3, nPos), pDeeper);
    EXPECT_EQ(nPos, 0);
    EXPECT_EQ(menu.FindMenuOption(2, nPos), pPopup);
    EXPECT_EQ(menu.FindMenuOption(9, nPos), nullptr);
    EXPECT_EQ(nPos, -1);
    ASSERT_NE(menu.FindMenuItem(3), nullptr);
    EXPECT_EQ(menu.FindMenuItem(3)->id, 3u);
    ASSERT_NE(menu.FindMenuItem("C"), nullptr);
    EXPECT_EQ(menu.FindMenuItem("C")->id, 3u);
    EXPECT_EQ(menu.GetSubKelpMenu(1), pPopup);
    EXPECT_EQ(menu.GetSubKelpMenu("Sub"), pPopup);
    // Position 0 holds a plain command, so there is no submenu to return.
    EXPECT_EQ(menu.GetSubKelpMenu(0), nullptr);

    // Deleting the popup deletes its object and forgets its handle.
    HMENU hPopup = pPopup->m_hMenu;
    EXPECT_TRUE(menu.DeleteMenu(1, MF_BYPOSITION));
    EXPECT_FALSE(KelpMenu::IsMenu(hPopup));
    EXPECT_FALSE(::IsMenu(hPopup));
    EXPECT_EQ(menu.GetMenuItemCount(), 1u);
    EXPECT_EQ(menu.GetItemCount(), 1);
    // By command, through the popups.
    KelpMenu* pOther = menu.AppendODPopupMenu("Other");
    pOther->AppendODMenu("D", MF_STRING, 4);
    EXPECT_TRUE(menu.RemoveMenu(4, MF_BYCOMMAND));
    // Only the command goes; the popup that held it stays in the menu, empty, and pOther can still
    // be used.
    EXPECT_EQ(pOther->GetMenuItemCount(), 0u);
    EXPECT_FALSE(menu.RemoveMenu(4, MF_BYCOMMAND));
}

TEST_F(KelpMenuTest, RemoveByTextWithTheItemsBefore)
{
    // Each case starts with five items and removes "Target" and some items before it. The second
    // argument is not a plain count: 0 removes one item, 1 and 2 both remove two, and 3 removes
    // three.
    struct Case
    {
        int extra;
        int left;
    } cases[] = {{0, 4}, {1, 3}, {2, 3}, {3, 2}};
    for (const Case& c : cases) {
        KelpMenu menu;
        menu.CreatePopupMenu();
        for (int i = 1; i <= 4; ++i)
            menu.AppendODMenu(i == 3 ? "sep" : "x", MF_STRING, (UINT_PTR)i);
        menu.AppendODMenu("Target", MF_STRING, 5);
        EXPECT_TRUE(menu.DeleteMenu("Target", c.extra));
        EXPECT_EQ((int)menu.GetMenuItemCount(), c.left) << c.extra;
        // Windows and the menu object each keep their own list of items, so both counts are
        // checked after a removal.
        EXPECT_EQ(menu.GetItemCount(), c.left) << c.extra;
    }
    KelpMenu menu;
    menu.CreatePopupMenu();
    EXPECT_FALSE(menu.RemoveMenu("none", 1));
}

TEST_F(KelpMenuTest, LooksAndTheClassicTheme)
{
    struct Case
    {
        // The platform comes first in this table but last in OSVERSIONINFOA, hence the changed
        // order where info is filled.
        DWORD platform, major, minor;
        int expected;
    } versions[] = {
        {VER_PLATFORM_WIN32s, 3, 10, 0},      {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 2}, {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 3},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 4}, {VER_PLATFORM_WIN32_NT, 4, 0, 5},    {VER_PLATFORM_WIN32_NT, 5, 0, 6},
        {VER_PLATFORM_WIN32_NT, 5, 1, 7},      {VER_PLATFORM_WIN32_NT, 6, 1, 1},
    };
    for (const Case& c : versions) {
        OSVERSIONINFOA info = {sizeof(info), c.major, c.minor, 0, c.platform};
        // NT 5.1 gives 7, the value that the theme checks below use. NT 6.1 gives 1, the same
        // value that both look helpers set.
        EXPECT_EQ(KelpMenu::WindowsVersionOf(info), c.expected) << c.major << "." << c.minor;
    }

    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    // The spelling mixes upper and lower case, and it still has to be recognised as the classic
    // theme.
    const char szClassic[] = "C:\\WINDOWS\\Resources\\Themes\\WINDOWS classic.THEME";
    // sizeof counts the closing zero as well, which a REG_SZ value needs.
    RegSetValueExA(hKey, nullptr, 0, REG_SZ, (const BYTE*)szClassic, sizeof(szClassic));
    KelpMenu::s_nWindowsVersion = 7;
    // The answer about the theme is kept once found; -1 forces a new look at the registry value
    // just written.
    KelpMenu::s_nClassicTheme = -1;
    KelpMenu::s_nDrawModeThemed = 1;
    KelpMenu::s_nDrawModeClassic = 0;
    EXPECT_TRUE(KelpMenu::IsClassicTheme());
    EXPECT_FALSE(KelpMenu::IsThemedXP());
    EXPECT_FALSE(KelpMenu::IsXPLook());
    // Under the classic theme s_nDrawModeClassic decides the look; s_nDrawModeThemed is 1 the
    // whole time and has no effect here.
    KelpMenu::s_nDrawModeClassic = 1;
    EXPECT_TRUE(KelpMenu::IsXPLook());

    const char szLuna[] = "C:\\WINDOWS\\Resources\\Themes\\Luna.theme";
    RegSetValueExA(hKey, nullptr, 0, REG_SZ, (const BYTE*)szLuna, sizeof(szLuna));
    KelpMenu::s_nClassicTheme = -1;
    // Now the roles are swapped: under another theme s_nDrawModeThemed gives the XP look, even
    // with the classic mode at 0.
    KelpMenu::s_nDrawModeClassic = 0;
    EXPECT_TRUE(KelpMenu::IsThemedXP());
    EXPECT_TRUE(KelpMenu::IsXPLook());
    RegCloseKey(hKey);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current");

    // Each channel moves half of its way to 255 and is cut to a whole number: 0 to 127.5 gives
    // 127, 100 to 177.5 gives 177, and 255 stays.
    EXPECT_EQ(KelpMenu::LightenColor(RGB(0, 100, 255), 0.5), RGB(127, 177, 255));
    // A factor above 1 is out of range and returns the colour unchanged.
    EXPECT_EQ(KelpMenu::LightenColor(RGB(0, 100, 255), 1.5), RGB(0, 100, 255));
    // Darkening scales towards 0, so 100 becomes 50 and 255 becomes 127.
    EXPECT_EQ(KelpMenu::DarkenColor(RGB(0, 100, 255), 0.5), RGB(0, 50, 127));
    EXPECT_EQ(KelpMenu::DarkenColor(RGB(10, 10, 10), 0.0), RGB(10, 10, 10));
}

TEST_F(KelpMenuTest, MeasuresBothLooks)
{
    KelpMenu menu;
    menu.CreatePopupMenu();
    menu.SetIconSize(16, 20);
    menu.AppendODMenu("Item", MF_STRING, 1);
    // The command 0 makes this a separator, which is measured at the end of the test.
    menu.AppendODMenu("", MF_STRING, 0);
    MEASUREITEMSTRUCT mis = {ODT_MENU, 0, 1, 0, 0, (ULONG_PTR)ItemData(menu.m_hMenu, 0)};
    menu.MeasureItem(&mis);
    int nMenu = GetSystemMetrics(SM_CYMENU);
    UINT nStandard = mis.itemHeight;
    // The system's menu height is the lower limit: with a height of 19 the item gets 24, with 30
    // it gets 30.
    EXPECT_EQ((int)nStandard, nMenu > 24 ? nMenu : 24);
    // Saved now because the same structure is measured again in the other look and overwritten.
    UINT nStandardWidth = mis.itemWidth;
    UseXPLook();
    menu.MeasureItem(&mis);
    EXPECT_EQ((int)mis.itemHeight, nMenu > 27 ? nMenu : 27);
    // The difference of 3 holds only while the system height does not lift the standard item: with
    // 25 the results would be 25 and 27.
    if (nMenu <= 24) {
        EXPECT_EQ(mis.itemHeight, nStandard + 3);
    }
    // Text width + 2 x icon + 1 against icon + text width + pad + 8.
    EXPECT_EQ((int)mis.itemWidth - (int)nStandardWidth, (16 + 7 + 8) - (2 * 16 + 1));

    MEASUREITEMSTRUCT sep = {ODT_MENU, 0, 0, 0, 0, (ULONG_PTR)ItemData(menu.m_hMenu, 1)};
    menu.MeasureItem(&sep);
    EXPECT_EQ(sep.itemWidth, 0u);
    // A separator takes half the menu height but at least 13: a height of 19 gives 13, and 30
    // gives 15.
    EXPECT_EQ((int)sep.itemHeight, nMenu / 2 > 13 ? nMenu / 2 : 13);
}

TEST_F(KelpMenuTest, ToolbarImagesAndPainting)
{
    KelpMenu menu;
    menu.CreatePopupMenu();
    ASSERT_TRUE(menu.AppendODMenu("Cut", MF_STRING, ID_TEST_CUT, IDR_TEST_TOOLBAR));
    // The -1 names no toolbar, so the item has no image yet and its globalImage is -1.
    ASSERT_TRUE(menu.AppendODMenu("Copy", MF_STRING, ID_TEST_COPY, -1));
    KelpMenuItem* pCut = ItemData(menu.m_hMenu, 0);
    KelpMenuItem* pCopy = ItemData(menu.m_hMenu, 1);
    EXPECT_GE(pCut->globalImage, 0);
    EXPECT_EQ(pCopy->globalImage, -1);
    // Loading a toolbar also serves items that exist already: "Copy" gets its image now through
    // its command.
    ASSERT_TRUE(menu.LoadToolbar(IDR_TEST_TOOLBAR));
    EXPECT_GE(pCopy->globalImage, 0);
    EXPECT_FALSE(menu.LoadToolbar(999));

    // Standard look, selected: the highlight from icon + 5, the image in its box (red for Cut).
    CDibCanvas canvas(120, 24);
    // Built by hand instead of waiting for WM_DRAWITEM, with a rectangle that fills the canvas
    // exactly.
    DRAWITEMSTRUCT dis = {ODT_MENU, 0, ID_TEST_CUT, ODA_DRAWENTIRE, ODS_SELECTED, nullptr, canvas.dc.m_hDC,
                          {0, 0, 120, 24}, (ULONG_PTR)pCut};
    menu.DrawItem(&dis);
    EXPECT_EQ(canvas.At(22, 1), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(canvas.At(20, 1), GetSysColor(COLOR_MENU));
    EXPECT_EQ(canvas.At(9, 12), RGB(255, 0, 0));
    // Copy is the second button's image: blue.
    CDibCanvas copy(120, 24);
    dis.hDC = copy.dc.m_hDC;
    // Only the record changes, while itemID still names "Cut". The blue image below shows that the
    // item is chosen by itemData.
    dis.itemData = (ULONG_PTR)pCopy;
    dis.itemState = 0;
    menu.DrawItem(&dis);
    EXPECT_EQ(copy.At(9, 12), RGB(0, 0, 255));
    EXPECT_EQ(copy.At(60, 1), GetSysColor(COLOR_MENU));

    // XP look: the image column and the framed highlight.
    UseXPLook();
    CDibCanvas xp(120, 24);
    dis.hDC = xp.dc.m_hDC;
    dis.itemState = ODS_SELECTED;
    menu.DrawItem(&dis);
    // The corner pixel belongs to the frame and has the full highlight colour; the area inside is
    // the same colour lightened by 0.6.
    EXPECT_EQ(xp.At(0, 0), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(xp.At(60, 5), KelpMenu::LightenColor(GetSysColor(COLOR_HIGHLIGHT), 0.6));
    CDibCanvas plain(120, 24);
    dis.hDC = plain.dc.m_hDC;
    dis.itemState = 0;
    menu.DrawItem(&dis);
    // Unselected, the image column has a lightened button face colour, and the part to its right
    // has the window colour, not the menu colour of the standard look.
    EXPECT_EQ(plain.At(1, 1), KelpMenu::LightenColor(GetSysColor(COLOR_3DFACE), 0.25));
    EXPECT_EQ(plain.At(60, 1), GetSysColor(COLOR_WINDOW));
}

TEST_F(KelpMenuTest, CheckMarkWithoutImage)
{
    KelpMenu menu;
    menu.CreatePopupMenu();
    menu.AppendODMenu("Checked", MF_STRING, 77);
    CDibCanvas canvas(120, 24);
    DRAWITEMSTRUCT dis = {ODT_MENU, 0, 77, ODA_DRAWENTIRE, ODS_CHECKED, nullptr, canvas.dc.m_hDC, {0, 0, 120, 24},
                          (ULONG_PTR)ItemData(menu.m_hMenu, 0)};
    menu.DrawItem(&dis);
    // The tick's left column starts two rows lower than its right end.
    int nInk = 0;
    // Only the first 20 columns are counted, because the item's text further right is drawn in the
    // same colour. Counting pixels makes the test independent of the tick's exact place.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 20; ++x)
            nInk += canvas.At(x, y) == GetSysColor(COLOR_MENUTEXT);
    EXPECT_EQ(nInk, 21);
}

TEST_F(KelpMenuTest, MenuResourceShortcutsAndSynchronising)
{
    KelpMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_TEST_MENU));
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    // The top level is plain text again; the popup's items are owner-drawn.
    EXPECT_FALSE(menu.GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW);
    char szTop[32] = "";
    // Asks Windows directly and not the KelpMenu, to show that the system itself holds the text of
    // a top-level item.
    GetMenuStringA(menu.m_hMenu, 1, szTop, sizeof(szTop), MF_BYPOSITION);
    EXPECT_STREQ(szTop, "Cu&t");
    KelpMenu* pFile = menu.GetSubKelpMenu(0);
    ASSERT_NE(pFile, nullptr);
    ASSERT_EQ(pFile->GetMenuItemCount(), 4u);
    EXPECT_TRUE(pFile->GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW);
    EXPECT_TRUE(pFile->GetMenuState(2, MF_BYPOSITION) & MF_SEPARATOR);
    int nPos = -1;
    EXPECT_EQ(menu.FindMenuOption(ID_TEST_EXIT, nPos), pFile);
    EXPECT_EQ(nPos, 3);
    // A load that fails has to leave the menus as they are, since pFile is still used below.
    EXPECT_FALSE(menu.LoadMenu(999));

    // Shortcuts: the character after "&", without regard to case.
    EXPECT_EQ(KelpMenu::FindKeyboardShortcut('x', MF_POPUP, pFile), (LRESULT)(3 | (MNC_EXECUTE << 16)));
    EXPECT_EQ(KelpMenu::FindKeyboardShortcut('A', MF_POPUP, pFile), (LRESULT)(1 | (MNC_EXECUTE << 16)));
    // Zero means no match. It is also the answer when the flags lack MF_POPUP or the menu is null.
    EXPECT_EQ(KelpMenu::FindKeyboardShortcut('q', MF_POPUP, pFile), 0);
    EXPECT_EQ(KelpMenu::FindKeyboardShortcut('x', 0, pFile), 0);
    EXPECT_EQ(KelpMenu::FindKeyboardShortcut('x', MF_POPUP, nullptr), 0);

    // An item added from outside is taken in before the search.
    ::AppendMenuA(pFile->m_hMenu, MF_STRING, 200, "&Zoom");
    // The item was added through the Windows function, so the KelpMenu has no record of it at
    // first. The search creates the record, makes the item owner-drawn and finds it at position 4.
    EXPECT_EQ(KelpMenu::FindKeyboardShortcut('z', MF_POPUP, pFile), (LRESULT)(4 | (MNC_EXECUTE << 16)));
    EXPECT_EQ(pFile->GetItemCount(), 5);
    EXPECT_TRUE(pFile->GetMenuState(4, MF_BYPOSITION) & MF_OWNERDRAW);
    ::DeleteMenu(pFile->m_hMenu, 0, MF_BYPOSITION);
    // The opposite case: Windows has lost its first item, and synchronising drops the matching
    // record, so five records become four and the command can no longer be found.
    KelpMenu::SynchronizeMenu(pFile);
    EXPECT_EQ(pFile->GetItemCount(), 4);
    EXPECT_EQ(pFile->FindMenuItem(ID_TEST_OPEN), nullptr);
}

TEST_F(KelpMenuTest, TabsAreAligned)
{
    KelpMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_TEST_MENU));
    KelpMenu* pFile = menu.GetSubKelpMenu(0);
    ASSERT_NE(pFile, nullptr);
    KelpMenuItem* pOpen = ItemData(pFile->m_hMenu, 0);
    KelpMenuItem* pSave = ItemData(pFile->m_hMenu, 1);
    // ItemData yields null for an item without a record, so both pointers are checked before pOpen
    // is used.
    ASSERT_TRUE(pOpen && pSave);
    // The shorter head is padded with blanks.
    size_t nOpenTab = pOpen->text.find(u'\t');
    // The tab separates the head from the shortcut text. Without it nOpenTab would be npos, and
    // the index used below would lie far outside the text.
    ASSERT_NE(nOpenTab, KelpString::npos);
    EXPECT_GT(nOpenTab, 5u);
    // A blank directly before the tab is the padding itself, which lets the shortcut texts of all
    // items start in one column.
    EXPECT_EQ(pOpen->text[nOpenTab - 1], u' ');
}
