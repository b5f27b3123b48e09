/*
 * Builds owner-drawn popup menus on top of MFC's CMenu. An item's text, flags and image live in a
 * heap record whose address Windows keeps as the item's data and hands back when the item is
 * measured or painted. Menus grow through the append and insert calls or from a parsed menu
 * resource. Submenus are objects of the same class, found again through MFC's permanent handle
 * map. Command images go into one image list shared by all menus, with a parallel array of command
 * ids. Painting then takes the XP look or the standard look, by Windows version, theme and colour
 * depth.
 */
#include "KelpMenu.h"

#include <cwctype>
#include <vector>

#include "LogFile.h"
#include "ODMemDC.h"

IMPLEMENT_DYNAMIC(KelpMenu, CMenu)

int KelpMenu::s_nDrawModeThemed = 1;
// Draw mode 1 selects the XP look and other values the standard one, so with these defaults the XP
// look appears on themed XP alone.
int KelpMenu::s_nDrawModeClassic = 0;
int KelpMenu::s_nSelectDisabledStandard = 1;
int KelpMenu::s_nSelectDisabledXP = 0;
int KelpMenu::s_nXPBlendImages = 1;
// -1 means the registry has not been asked yet; IsClassicTheme replaces it with 0 or 1.
int KelpMenu::s_nClassicTheme = -1;

namespace {

// Returns the structure by value so that it can feed the static initialiser of s_nWindowsVersion.
// The size field has to be filled in before the call, or GetVersionExA refuses it.
OSVERSIONINFOA CurrentVersion()
{
    OSVERSIONINFOA info = {sizeof(info)};
    GetVersionExA(&info);
    return info;
}

// Shared by all menus and created on first use by GetImageList. Entry i of s_imageIds names the
// command that image i belongs to, so the two must grow together, as they do in AddImageCopies.
CImageList s_imageList;
CArray<UINT_PTR, UINT_PTR> s_imageIds;
// Handles of the popups that have been entered as items in some menu. NewItem adds them,
// ForgetPopup and DestroyMenu take them out, and IsMenu searches them.
CArray<HMENU, HMENU> s_popupList;
CPINFO s_cpInfo;

// Converts from the ANSI code page in two passes, the first asking for the length. Null, empty and
// unconvertible text all give an empty string.
KelpString Widen(LPCSTR psz)
{
    if (!psz)
        return KelpString();
    int n = MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
    // The length includes the terminating null: "Cut" gives 4, and 3 characters are kept below. A
    // result of 1 is an empty string and 0 is a failure.
    if (n <= 1)
        return KelpString();
    std::vector<WCHAR> buffer((size_t)n);
    MultiByteToWideChar(CP_ACP, 0, psz, -1, buffer.data(), n);
    return KelpString(reinterpret_cast<const char16_t*>(buffer.data()), (size_t)(n - 1));
}

CString Narrow(const KelpString& text)
{
    int n = WideCharToMultiByte(CP_ACP, 0, KelpText(text), -1, nullptr, 0, nullptr, nullptr);
    CString out;
    // The count covers the terminator, which ReleaseBuffer relies on to find the new length. Empty
    // or failed conversions leave the result empty.
    if (n > 1) {
        char* p = out.GetBuffer(n);
        WideCharToMultiByte(CP_ACP, 0, KelpText(text), -1, p, n, nullptr, nullptr);
        out.ReleaseBuffer();
    }
    return out;
}

// Reads the system's current menu font anew on each call, so a changed setting shows at the next
// paint. The caller owns the font and must delete it after selecting it out of its DC.
HFONT CreateMenuFont()
{
    NONCLIENTMETRICSW ncm = {};
    ncm.cbSize = sizeof(ncm);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
    return CreateFontIndirectW(&ncm.lfMenuFont);
}

// The window whose DC measures the items: the main window, or the desktop while there is no main
// window yet.
HWND MeasureWindow()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain && pMain->GetSafeHwnd() ? pMain->GetSafeHwnd() : GetDesktopWindow();
}

// The command ids of a toolbar resource (RT_TOOLBAR: version, width, height, count, ids).
BOOL ReadToolbar(UINT nId, CArray<WORD, WORD>& ids, SIZE* pSize)
{
    HINSTANCE hModule = AfxGetResourceHandle();
    HRSRC hRes = FindResourceA(hModule, MAKEINTRESOURCEA(nId), MAKEINTRESOURCEA(241));
    if (!hRes) {
        // The resource module may be a separate DLL, so the executable itself is tried second.
        hModule = GetModuleHandleA(nullptr);
        hRes = FindResourceA(hModule, MAKEINTRESOURCEA(nId), MAKEINTRESOURCEA(241));
    }
    if (!hRes)
        return FALSE;
    DWORD dwSize = SizeofResource(hModule, hRes);
    const WORD* pWords = (const WORD*)LockResource(LoadResource(hModule, hRes));
    if (!pWords || dwSize < 8)
        return FALSE;
    // The header is four words, 8 bytes, and the ids follow from word 4. With 5 ids the resource
    // must hold at least 18 bytes, which the next test checks before they are read.
    WORD nCount = pWords[3];
    if (dwSize < 8u + 2u * nCount)
        return FALSE;
    if (pSize)
        *pSize = {pWords[1], pWords[2]};
    // An id of 0 is a separator and is passed on too. Callers that count images have to skip it,
    // because it has no picture in the bitmap.
    for (WORD i = 0; i < nCount; ++i)
        ids.Add(pWords[4 + i]);
    return TRUE;
}

}  // namespace

// Reduces a version to a small code: 0 for Win32s or a major version below 4, 2 for Windows 95, 3
// for 98, 4 for Me, 5 for NT 4, 6 for 2000 and 7 for XP. Everything else gives 1; version 6.1, for
// example, falls through to it, so the codes are not in order of age.
int KelpMenu::WindowsVersionOf(const OSVERSIONINFOA& info)
{
    if (info.dwPlatformId == VER_PLATFORM_WIN32s || info.dwMajorVersion < 4)
        return 0;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (info.dwMinorVersion >= 90)
            return 4;
        return info.dwMinorVersion >= 10 ? 3 : 2;
    }
    if (info.dwMajorVersion == 4)
        return 5;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0)
        return 6;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1)
        return 7;
    return 1;
}

// Set by a dynamic initialiser. Static objects of other source files that are built earlier would
// still read 0 here.
int KelpMenu::s_nWindowsVersion = KelpMenu::WindowsVersionOf(CurrentVersion());

// Tells from the registry whether the user's current theme is the classic one. The answer is kept
// for the life of the process, so a later change of theme is not noticed.
BOOL KelpMenu::IsClassicTheme()
{
    if (s_nClassicTheme != -1)
        return s_nClassicTheme;
    // Stored before the registry is opened, so a missing key also counts as an answer and is not
    // looked up again.
    s_nClassicTheme = 0;
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, KEY_READ, &hKey) !=
        ERROR_SUCCESS)
        return FALSE;
    char szValue[261] = "";
    DWORD dwSize = 260, dwType = 0;
    if (RegQueryValueExA(hKey, nullptr, nullptr, &dwType, (BYTE*)szValue, &dwSize) == ERROR_SUCCESS) {
        // Registry strings need not end in a null. The buffer has 261 bytes and the query may fill
        // 260, which leaves index 260 free for the terminator.
        szValue[dwSize < 260 ? dwSize : 260] = '\0';
        const char kSuffix[] = "Windows Classic.theme";
        size_t nLength = strlen(szValue), nSuffix = sizeof(kSuffix) - 1;
        // The value is a path, so its ending alone is compared, ignoring case. The length test
        // comes first because a shorter value would put the start of the comparison before the
        // buffer.
        if (nLength >= nSuffix &&
            CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, szValue + nLength - nSuffix, (int)nSuffix, kSuffix,
                           (int)nSuffix) == CSTR_EQUAL)
            s_nClassicTheme = 1;
    }
    RegCloseKey(hKey);
    return s_nClassicTheme;
}

BOOL KelpMenu::IsThemedXP()
{
    return s_nWindowsVersion == 7 && !IsClassicTheme();
}

int KelpMenu::GetMenuDrawMode()
{
    return IsThemedXP() ? s_nDrawModeThemed : s_nDrawModeClassic;
}

BOOL KelpMenu::IsXPLook()
{
    return GetMenuDrawMode() == 1;
}

// A value of 1 lets a greyed item show the selection bar. The two paint methods read the same
// settings directly.
int KelpMenu::GetSelectDisabledMode()
{
    return IsXPLook() ? s_nSelectDisabledXP : s_nSelectDisabledStandard;
}

COLORREF KelpMenu::LightenColor(COLORREF color, double f)
{
    if (!(f > 0.0 && f <= 1.0))
        return color;
    auto channel = [f](int c) { return (int)(c + (255 - c) * f); };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

// The counterpart of LightenColor, moving each channel towards 0: 192 with 0.25 becomes 144. The
// same range of f applies.
COLORREF KelpMenu::DarkenColor(COLORREF color, double f)
{
    if (!(f > 0.0 && f <= 1.0))
        return color;
    auto channel = [f](int c) { return (int)(c - c * f); };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

// The size counts on the first call, which creates the list. Later calls get the same list
// whatever size they pass, so the icon size has to be settled before the first image is added.
CImageList* KelpMenu::GetImageList(int cx, int cy)
{
    if (!s_imageList.GetSafeHandle())
        s_imageList.Create(cx, cy, ILC_COLORDDB | ILC_MASK, 1, 1);
    return &s_imageList;
}

// Returns the first match. Where a command has three copies in a row, that is the normal image,
// and the pale and shadow copies follow it.
int KelpMenu::GlobalImageIndex(UINT_PTR nID)
{
    for (int i = 0; i < s_imageIds.GetSize(); ++i) {
        if (s_imageIds[i] == nID)
            return i;
    }
    return -1;
}

// Answers whether the handle was entered as a popup item through NewItem and has not been
// forgotten since.
BOOL KelpMenu::IsMenu(HMENU hMenu)
{
    for (int i = 0; i < s_popupList.GetSize(); ++i) {
        if (s_popupList[i] == hMenu)
            return TRUE;
    }
    return FALSE;
}

KelpMenu::KelpMenu()
    : m_nIconX(16), m_nIconY(15), m_crBitmapBackground(RGB(192, 192, 192)), m_bUseBitmapBackground(FALSE),
      m_pCheckMarkImages(nullptr), m_bSharedCheckMarks(FALSE), m_nUncheckedImage(-1), m_nCheckedImage(-1),
      m_bLoadedFromResource(FALSE)
{
    GetCPInfo(CP_ACP, &s_cpInfo);
}

// Frees the records, the submenu objects and the handle. DestroyMenu leaves the handle empty, so
// the base class destructor has nothing left to destroy.
KelpMenu::~KelpMenu()
{
    DestroyMenu();
}

// Image lists take their size from these values when they are created, so call this before loading
// images. Popups created by this menu copy the size at that moment.
void KelpMenu::SetIconSize(int cx, int cy)
{
    m_nIconX = cx;
    m_nIconY = cy;
}

// Replaces the system's 3D face colour as the transparent colour for bitmaps loaded afterwards.
// Images already in a list keep their mask.
void KelpMenu::SetBitmapBackground(COLORREF color)
{
    m_crBitmapBackground = color;
    m_bUseBitmapBackground = TRUE;
}

void KelpMenu::UnSetBitmapBackground()
{
    m_bUseBitmapBackground = FALSE;
}

// Items.

KelpMenuItem* KelpMenu::NewItem(const KelpString& text, UINT& nFlags, UINT_PTR nID)
{
    // An id of 0 makes a separator and drops the other flags except MF_BYPOSITION. MF_OWNERDRAW is
    // what makes Windows ask the owner to measure and paint the item. The flags go back to the
    // caller through the reference.
    if (nID == 0)
        nFlags = MF_SEPARATOR | MF_OWNERDRAW | (nFlags & MF_BYPOSITION);
    else
        nFlags |= MF_OWNERDRAW;
    // For a popup the id is the submenu's handle. It goes into the process-wide list and into this
    // menu's own list, which DestroyMenu walks to free the submenu objects.
    if (nFlags & MF_POPUP) {
        s_popupList.Add((HMENU)nID);
        m_subMenus.Add((HMENU)nID);
    }
    KelpMenuItem* pItem = new KelpMenuItem;
    pItem->text = text;
    pItem->flags = nFlags;
    pItem->id = nID;
    return pItem;
}

// Takes over the record in both outcomes: it joins m_menuItems on success and is deleted on
// failure. A caller must not touch pItem after a FALSE result.
BOOL KelpMenu::AppendItem(KelpMenuItem* pItem, UINT nPosition, BOOL bInsert)
{
    BOOL bResult;
    if (!bInsert) {
        // For an owner-drawn item the text argument is not text but the item's data, so the
        // record's address is passed. It comes back as itemData in MeasureItem and DrawItem.
        bResult = ::AppendMenuW(m_hMenu, pItem->flags & ~MF_BYPOSITION, pItem->id, (LPCWSTR)pItem);
        if (bResult)
            m_menuItems.Add(pItem);
    } else {
        bResult = ::InsertMenuW(m_hMenu, nPosition, pItem->flags | MF_BYPOSITION, pItem->id, (LPCWSTR)pItem);
        // Keeps the records in menu order. A position past the end of the array becomes an append:
        // 5 with 3 records inserts at index 3.
        if (bResult)
            m_menuItems.InsertAt(nPosition < (UINT)m_menuItems.GetSize() ? (int)nPosition : m_menuItems.GetSize(), pItem);
    }
    if (!bResult) {
        theLog.WriteLine("[KelpMenu::AppendItem] the menu refused the item (%lu)", GetLastError());
        delete pItem;
    }
    return bResult;
}

BOOL KelpMenu::AppendODMenu(LPCWSTR lpszText, UINT nFlags, UINT_PTR nID, int nIconId)
{
    if (!m_hMenu)
        return FALSE;
    KelpMenuItem* pItem = NewItem(KelpFromWide(lpszText), nFlags, nID);
    SetItemImageFromResource(pItem, nIconId);
    BOOL bResult = AppendItem(pItem, 0, FALSE);
    // The top level of a menu loaded from a resource consists of plain string items, so a newly
    // added item has to be converted as well.
    if (bResult && m_bLoadedFromResource)
        TopLevelToStrings();
    return bResult;
}

BOOL KelpMenu::AppendODMenu(LPCSTR lpszText, UINT nFlags, UINT_PTR nID, int nIconId)
{
    // The widened temporary lives until the call returns, long enough for its text to be copied
    // into the record.
    return AppendODMenu(KelpText(Widen(lpszText)), nFlags, nID, nIconId);
}

// Gives the item a private copy of one image, so the caller keeps its list and may free it
// afterwards. An index outside the list leaves the item without a private image.
BOOL KelpMenu::AppendODMenu(LPCWSTR lpszText, UINT nFlags, UINT_PTR nID, CImageList* pImageList, int nIndex)
{
    if (!m_hMenu)
        return FALSE;
    KelpMenuItem* pItem = NewItem(KelpFromWide(lpszText), nFlags, nID);
    if (pImageList && pImageList->GetSafeHandle() && nIndex >= 0 && nIndex < pImageList->GetImageCount()) {
        pItem->bitmap = new CImageList;
        pItem->bitmap->Create(m_nIconX, m_nIconY, ILC_COLORDDB | ILC_MASK, 1, 1);
        // ExtractIcon creates a new icon and Add copies it into the list, so the icon must be
        // destroyed here.
        HICON hIcon = pImageList->ExtractIcon(nIndex);
        if (hIcon) {
            pItem->bitmap->Add(hIcon);
            DestroyIcon(hIcon);
            pItem->ownImage = 0;
        }
    }
    // The shared image is looked up as well; DrawItemImage uses it when the item has no private
    // one.
    pItem->globalImage = GlobalImageIndex(nID);
    return AppendItem(pItem, 0, FALSE);
}

BOOL KelpMenu::AppendODMenu(LPCSTR lpszText, UINT nFlags, UINT_PTR nID, CImageList* pImageList, int nIndex)
{
    return AppendODMenu(KelpText(Widen(lpszText)), nFlags, nID, pImageList, nIndex);
}

BOOL KelpMenu::AppendMenu(UINT nFlags, UINT_PTR nID, LPCSTR lpszText, int nIconId)
{
    return AppendODMenu(lpszText, nFlags, nID, nIconId);
}

// Wraps the bitmap in a temporary list, with pixels of the 3D face colour made transparent. The
// list may live on the stack because the image is copied into the item before the call returns.
BOOL KelpMenu::AppendMenu(UINT nFlags, UINT_PTR nID, LPCSTR lpszText, CBitmap* pBitmap)
{
    if (!pBitmap || !pBitmap->GetSafeHandle())
        return AppendODMenu(lpszText, nFlags, nID, -1);
    CImageList list;
    list.Create(m_nIconX, m_nIconY, ILC_COLORDDB | ILC_MASK, 1, 1);
    list.Add(pBitmap, GetSysColor(COLOR_3DFACE));
    return AppendODMenu(lpszText, nFlags, nID, &list, 0);
}

// Inserts ahead of a position or, without MF_BYPOSITION, ahead of the command with that id. That
// command may sit in a submenu, in which case the submenu gets the new item and owns its record.
BOOL KelpMenu::InsertODMenu(UINT nPosition, LPCWSTR lpszText, UINT nFlags, UINT_PTR nID, int nIconId)
{
    if (!m_hMenu)
        return FALSE;
    KelpMenu* pHolder = this;
    int nAt = PositionOf(nPosition, nFlags, pHolder);
    if (nAt < 0)
        return FALSE;
    // The place is already resolved to a position, and AppendItem sets MF_BYPOSITION itself.
    UINT nItemFlags = nFlags & ~MF_BYPOSITION;
    KelpMenuItem* pItem = pHolder->NewItem(KelpFromWide(lpszText), nItemFlags, nID);
    pHolder->SetItemImageFromResource(pItem, nIconId);
    return pHolder->AppendItem(pItem, (UINT)nAt, TRUE);
}

BOOL KelpMenu::InsertODMenu(UINT nPosition, LPCSTR lpszText, UINT nFlags, UINT_PTR nID, int nIconId)
{
    return InsertODMenu(nPosition, KelpText(Widen(lpszText)), nFlags, nID, nIconId);
}

// Changes the record in place, so the owner-drawn item shows the change when it is next painted.
// An id found neither here nor in a submenu is appended as a new item, and null text keeps the old
// text.
BOOL KelpMenu::ModifyODMenu(LPCWSTR lpszText, UINT nID, int nIconId)
{
    KelpMenuItem* pItem = FindMenuItem(nID);
    if (!pItem)
        return AppendODMenu(lpszText, MF_OWNERDRAW, nID, nIconId);
    if (lpszText)
        pItem->text = KelpFromWide(lpszText);
    SetItemImageFromResource(pItem, nIconId);
    return TRUE;
}

BOOL KelpMenu::ModifyODMenu(LPCSTR lpszText, UINT nID, int nIconId)
{
    // Null has to be passed on as null, meaning "keep the text". Widening it would give an empty
    // string and erase the item's text.
    if (!lpszText)
        return ModifyODMenu((LPCWSTR)nullptr, nID, nIconId);
    return ModifyODMenu(KelpText(Widen(lpszText)), nID, nIconId);
}

BOOL KelpMenu::ModifyODMenu(LPCSTR lpszText, UINT nID, CImageList* pImageList, int nIndex)
{
    KelpMenuItem* pItem = FindMenuItem(nID);
    if (!pItem)
        return AppendODMenu(lpszText, MF_OWNERDRAW, nID, pImageList, nIndex);
    if (lpszText)
        pItem->text = Widen(lpszText);
    if (pImageList && pImageList->GetSafeHandle() && nIndex >= 0 && nIndex < pImageList->GetImageCount()) {
        // The record owns its private list, so the old one is freed before it is replaced.
        // Deleting null is harmless for an item that had none.
        delete pItem->bitmap;
        pItem->bitmap = new CImageList;
        pItem->bitmap->Create(m_nIconX, m_nIconY, ILC_COLORDDB | ILC_MASK, 1, 1);
        HICON hIcon = pImageList->ExtractIcon(nIndex);
        if (hIcon) {
            pItem->bitmap->Add(hIcon);
            DestroyIcon(hIcon);
        }
        pItem->ownImage = 0;
    }
    return TRUE;
}

// Paints a colour swatch with a border and gives it to the item as its private image. The swatch
// is cut to the icon size and centred: 10 by 9 in a 16 by 15 icon starts at (3, 3).
BOOL KelpMenu::ModifyODMenu(LPCSTR lpszText, UINT nID, COLORREF crFill, COLORREF crBorder, int nHatchStyle, CSize size)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HDC hdcScreen = ::GetDC(nullptr);
    CBitmap bitmap;
    // The bitmap is made for the screen DC because a fresh memory DC holds a monochrome bitmap,
    // and a bitmap compatible with that would lose the colours.
    bitmap.Attach(CreateCompatibleBitmap(hdcScreen, m_nIconX, m_nIconY));
    ::ReleaseDC(nullptr, hdcScreen);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    COLORREF crBack = GetSysColor(COLOR_3DFACE);
    dc.FillSolidRect(0, 0, m_nIconX, m_nIconY, crBack);
    int cx = size.cx < m_nIconX ? size.cx : m_nIconX, cy = size.cy < m_nIconY ? size.cy : m_nIconY;
    CRect rc(CPoint((m_nIconX - cx) / 2, (m_nIconY - cy) / 2), CSize(cx, cy));
    CBrush brush;
    // A negative hatch style asks for a solid fill.
    if (nHatchStyle >= 0)
        brush.CreateHatchBrush(nHatchStyle, crFill);
    else
        brush.CreateSolidBrush(crFill);
    dc.FillRect(&rc, &brush);
    CBrush border(crBorder);
    dc.FrameRect(&rc, &border);
    // The bitmap has to be out of the DC before the image list can read it.
    dc.SelectObject(pOld);
    CImageList list;
    list.Create(m_nIconX, m_nIconY, ILC_COLORDDB | ILC_MASK, 1, 1);
    // The surround was filled with this colour and becomes transparent.
    list.Add(&bitmap, crBack);
    return ModifyODMenu(lpszText, nID, &list, 0);
}

// Finds the item by its full text, including '&' and tab. In contrast to the overloads that take
// an id, a missing item is reported with FALSE and nothing is appended.
BOOL KelpMenu::ModifyODMenu(LPCSTR lpszOldText, LPCSTR lpszNewText, int nIconId)
{
    KelpMenuItem* pItem = FindMenuItem(lpszOldText);
    if (!pItem)
        return FALSE;
    if (lpszNewText)
        pItem->text = Widen(lpszNewText);
    SetItemImageFromResource(pItem, nIconId);
    return TRUE;
}

// Returns the record at a position, or null. The item's data is compared with this menu's own
// records before it is used, so foreign data is not taken for a record pointer.
KelpMenuItem* KelpMenu::ItemAt(int nPosition) const
{
    MENUITEMINFOW mii = {sizeof(mii), MIIM_DATA};
    if (!GetMenuItemInfoW(m_hMenu, (UINT)nPosition, TRUE, &mii))
        return nullptr;
    for (int i = 0; i < m_menuItems.GetSize(); ++i) {
        if ((ULONG_PTR)m_menuItems[i] == mii.dwItemData)
            return m_menuItems[i];
    }
    return nullptr;
}

// Turns a position or a command id into a position within pHolder, the menu that contains it. Test
// the result before using pHolder, which is null when a command is not found.
int KelpMenu::PositionOf(UINT nPosition, UINT nFlags, KelpMenu*& pHolder)
{
    pHolder = this;
    if (nFlags & MF_BYPOSITION) {
        int nCount = ::GetMenuItemCount(m_hMenu);
        // The count itself is accepted, as an insert at the end needs it. Callers that want an
        // existing item have to rule that position out themselves.
        return (int)nPosition <= nCount ? (int)nPosition : -1;
    }
    int nAt = -1;
    pHolder = FindMenuOption(nPosition, nAt);
    return pHolder ? nAt : -1;
}

BOOL KelpMenu::SetMenuText(UINT nID, LPCSTR lpszText, UINT nFlags)
{
    KelpMenu* pHolder = nullptr;
    int nAt = PositionOf(nID, nFlags, pHolder);
    // A negative position may come with a null holder, so the position is tested first. A position
    // equal to the count yields no record and ends in FALSE.
    KelpMenuItem* pItem = nAt >= 0 ? pHolder->ItemAt(nAt) : nullptr;
    if (!pItem)
        return FALSE;
    pItem->text = Widen(lpszText);
    return TRUE;
}

BOOL KelpMenu::GetMenuText(UINT nID, CString& text, UINT nFlags)
{
    KelpMenu* pHolder = nullptr;
    int nAt = PositionOf(nID, nFlags, pHolder);
    KelpMenuItem* pItem = nAt >= 0 ? pHolder->ItemAt(nAt) : nullptr;
    if (!pItem)
        return FALSE;
    text = Narrow(pItem->text);
    return TRUE;
}

// Drops a submenu from both handle lists and deletes its object. The lists are walked backwards so
// that RemoveAt does not make the loop skip an entry.
void KelpMenu::ForgetPopup(HMENU hPopup, BOOL bDestroy)
{
    for (int i = m_subMenus.GetSize() - 1; i >= 0; --i) {
        if (m_subMenus[i] == hPopup)
            m_subMenus.RemoveAt(i);
    }
    for (int i = s_popupList.GetSize() - 1; i >= 0; --i) {
        if (s_popupList[i] == hPopup)
            s_popupList.RemoveAt(i);
    }
    if (KelpMenu* pSub = dynamic_cast<KelpMenu*>(CMenu::FromHandlePermanent(hPopup))) {
        // Detach takes the handle out of the object, so the destructor does not destroy it. This
        // matches Windows' RemoveMenu, which leaves the submenu's handle alive.
        if (!bDestroy)
            pSub->Detach();
        delete pSub;
    }
}

// Takes out one item together with its record and submenu object. A search by command passes over
// items that open a submenu, so those have to be named by position.
BOOL KelpMenu::RemoveOrDelete(UINT nPosition, UINT nFlags, BOOL bDelete)
{
    KelpMenu* pHolder = nullptr;
    int nAt = PositionOf(nPosition, nFlags, pHolder);
    if (nAt < 0 || nAt >= ::GetMenuItemCount(pHolder->m_hMenu))
        return FALSE;
    // The record and the submenu are fetched before the item goes; afterwards the same position
    // would name the next item.
    KelpMenuItem* pItem = pHolder->ItemAt(nAt);
    HMENU hPopup = ::GetSubMenu(pHolder->m_hMenu, nAt);
    BOOL bResult = bDelete ? ::DeleteMenu(pHolder->m_hMenu, (UINT)nAt, MF_BYPOSITION)
                           : ::RemoveMenu(pHolder->m_hMenu, (UINT)nAt, MF_BYPOSITION);
    if (!bResult)
        return FALSE;
    // Runs after Windows has given up the item. The holder does the forgetting because the
    // submenu's handle is in its list, which need not be this menu's.
    if (hPopup)
        pHolder->ForgetPopup(hPopup, bDelete);
    if (pItem) {
        for (int i = 0; i < pHolder->m_menuItems.GetSize(); ++i) {
            if (pHolder->m_menuItems[i] == pItem) {
                pHolder->m_menuItems.RemoveAt(i);
                break;
            }
        }
        delete pItem;
    }
    return TRUE;
}

BOOL KelpMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    return RemoveOrDelete(nPosition, nFlags, FALSE);
}

BOOL KelpMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return RemoveOrDelete(nPosition, nFlags, TRUE);
}

// Removes the command with this text and, by nExtra, items just before it: one for 1 or 2, two for
// 3. The number is cut when the menu does not have that many in front.
BOOL KelpMenu::RemoveByText(LPCSTR lpszText, int nExtra, BOOL bDelete)
{
    int nAt = GetMenuPosition(lpszText);
    if (nAt < 0)
        return FALSE;
    int nBefore = (nExtra == 1 || nExtra == 2) ? 1 : (nExtra == 3 ? 2 : 0);
    if (nBefore > nAt)
        nBefore = nAt;
    // Later items move up after a removal, so the same position is used each time. For position 4
    // with nExtra 3, position 2 is removed three times, which takes the former items 2, 3 and 4.
    for (int i = 0; i <= nBefore; ++i)
        RemoveOrDelete((UINT)(nAt - nBefore), MF_BYPOSITION, bDelete);
    return TRUE;
}

BOOL KelpMenu::RemoveMenu(LPCSTR lpszText, int nExtra)
{
    return RemoveByText(lpszText, nExtra, FALSE);
}

BOOL KelpMenu::DeleteMenu(LPCSTR lpszText, int nExtra)
{
    return RemoveByText(lpszText, nExtra, TRUE);
}

// The returned submenu belongs to this menu, which deletes it when the item or the menu goes; the
// caller just fills it. Null means that creating or appending it failed.
KelpMenu* KelpMenu::AppendODPopupMenu(LPCSTR lpszText)
{
    KelpMenu* pPopup = new KelpMenu;
    pPopup->SetIconSize(m_nIconX, m_nIconY);
    if (!pPopup->CreatePopupMenu() || !AppendODMenu(lpszText, MF_POPUP, (UINT_PTR)pPopup->m_hMenu, -1)) {
        delete pPopup;
        return nullptr;
    }
    return pPopup;
}

KelpMenu* KelpMenu::GetSubKelpMenu(int nPosition)
{
    HMENU hPopup = ::GetSubMenu(m_hMenu, nPosition);
    // The permanent map knows menus that are attached to an object. A submenu without a KelpMenu
    // object gives null.
    return hPopup ? dynamic_cast<KelpMenu*>(CMenu::FromHandlePermanent(hPopup)) : nullptr;
}

KelpMenu* KelpMenu::GetSubKelpMenu(LPCSTR lpszText)
{
    KelpString text = Widen(lpszText);
    int nCount = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < nCount; ++i) {
        KelpMenuItem* pItem = ItemAt(i);
        if (pItem && (pItem->flags & MF_POPUP) && pItem->text == text)
            return GetSubKelpMenu(i);
    }
    return nullptr;
}

// Compares the whole text, on this level alone, and passes over items that open a submenu. Returns
// -1 when nothing matches.
int KelpMenu::GetMenuPosition(LPCSTR lpszText)
{
    KelpString text = Widen(lpszText);
    int nCount = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < nCount; ++i) {
        KelpMenuItem* pItem = ItemAt(i);
        if (pItem && !(pItem->flags & MF_POPUP) && pItem->text == text)
            return i;
    }
    return -1;
}

// Searches depth first and returns the menu that holds the command, with nPosition counted in that
// menu. Items that open a submenu are not matched themselves, and submenus without a KelpMenu
// object are not entered.
KelpMenu* KelpMenu::FindMenuOption(UINT nID, int& nPosition)
{
    nPosition = -1;
    int nCount = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < nCount; ++i) {
        HMENU hPopup = ::GetSubMenu(m_hMenu, i);
        if (!hPopup && ::GetMenuItemID(m_hMenu, i) == nID) {
            nPosition = i;
            return this;
        }
        if (KelpMenu* pSub = hPopup ? dynamic_cast<KelpMenu*>(CMenu::FromHandlePermanent(hPopup)) : nullptr) {
            if (KelpMenu* pFound = pSub->FindMenuOption(nID, nPosition))
                return pFound;
        }
    }
    return nullptr;
}

KelpMenuItem* KelpMenu::FindMenuItem(UINT nID)
{
    int nAt = -1;
    KelpMenu* pHolder = FindMenuOption(nID, nAt);
    return pHolder ? pHolder->ItemAt(nAt) : nullptr;
}

// Looks through this menu's records first and then through its submenus. Other than the search by
// id, it can also return the record of an item that opens a submenu.
KelpMenuItem* KelpMenu::FindMenuItem(LPCSTR lpszText)
{
    KelpString text = Widen(lpszText);
    for (int i = 0; i < m_menuItems.GetSize(); ++i) {
        if (m_menuItems[i]->text == text)
            return m_menuItems[i];
    }
    for (int i = 0; i < m_subMenus.GetSize(); ++i) {
        if (KelpMenu* pSub = dynamic_cast<KelpMenu*>(CMenu::FromHandlePermanent(m_subMenus[i]))) {
            if (KelpMenuItem* pFound = pSub->FindMenuItem(lpszText))
                return pFound;
        }
    }
    return nullptr;
}

// Images.

BOOL KelpMenu::LoadBitmapResource(CImageList& list, UINT nId)
{
    // Fills the list from a bitmap strip cut into pieces of the icon width: a strip 48 pixels wide
    // gives three images of 16. The module found here is used for the later calls too, so header
    // and bitmap come from the same place.
    HINSTANCE hModule = AfxGetResourceHandle();
    HRSRC hRes = FindResourceA(hModule, MAKEINTRESOURCEA(nId), (LPCSTR)RT_BITMAP);
    if (!hRes) {
        hModule = GetModuleHandleA(nullptr);
        hRes = FindResourceA(hModule, MAKEINTRESOURCEA(nId), (LPCSTR)RT_BITMAP);
    }
    if (!hRes)
        return FALSE;
    const BITMAPINFOHEADER* pHeader = (const BITMAPINFOHEADER*)LockResource(LoadResource(hModule, hRes));
    // With 16 colours the loader maps the standard greys to the system's 3D colours. Light grey
    // becomes COLOR_3DFACE, which is the default transparent colour below. The size is tested
    // before the header field is read.
    BOOL b16Colours = pHeader && SizeofResource(hModule, hRes) >= sizeof(BITMAPINFOHEADER) && pHeader->biBitCount == 4;
    HBITMAP hBitmap = (HBITMAP)LoadImageA(hModule, MAKEINTRESOURCEA(nId), IMAGE_BITMAP, 0, 0,
                                          b16Colours ? LR_LOADMAP3DCOLORS : 0);
    if (!hBitmap)
        return FALSE;
    CBitmap bitmap;
    bitmap.Attach(hBitmap);
    if (!list.Create(m_nIconX, m_nIconY, ILC_COLORDDB | ILC_MASK, 1, 1))
        return FALSE;
    return list.Add(&bitmap, m_bUseBitmapBackground ? m_crBitmapBackground : GetSysColor(COLOR_3DFACE)) >= 0;
}

// Puts a command's icon into the shared list, in the blended XP look as three neighbours: normal,
// pale and shadow. DrawItemImage depends on that order. nAt is the command's present index, or -1
// for a new command; hIcon stays the caller's.
void KelpMenu::AddImageCopies(UINT_PTR nID, HICON hIcon, int nAt)
{
    CImageList* pList = GetImageList(m_nIconX, m_nIconY);
    BOOL bTriple = IsXPLook() && s_nXPBlendImages;
    HICON ahIcons[3] = {hIcon, nullptr, nullptr};
    if (bTriple) {
        // The washed-out copy on the face colour and the shadow copy, both from the image's pixels.
        COLORREF crFace = GetSysColor(COLOR_3DFACE);
        COLORREF crShadow = GetSysColor(COLOR_BTNSHADOW);
        // Without the XP theme the shadow is made lighter: a channel of 128 becomes 190.
        if (!IsThemedXP())
            crShadow = LightenColor(crShadow, 0.49);
        for (int nCopy = 1; nCopy <= 2; ++nCopy) {
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            // The negative height makes the bitmap top-down, and 32 bits keep the colours exact
            // for the pixel comparison below.
            BITMAPINFO bmi = {{sizeof(BITMAPINFOHEADER), m_nIconX, -m_nIconY, 1, 32}};
            void* pBits = nullptr;
            CBitmap color;
            color.Attach(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0));
            CBitmap* pOld = dc.SelectObject(&color);
            dc.FillSolidRect(0, 0, m_nIconX, m_nIconY, crFace);
            DrawIconEx(dc.m_hDC, 0, 0, hIcon, m_nIconX, m_nIconY, 0, nullptr, DI_NORMAL);
            for (int y = 0; y < m_nIconY; ++y) {
                for (int x = 0; x < m_nIconX; ++x) {
                    COLORREF c = dc.GetPixel(x, y);
                    // Pixels still in the face colour are background. They stay as they are, so
                    // that the mask made from crFace removes them.
                    if (c == crFace)
                        continue;
                    dc.SetPixel(x, y, nCopy == 1 ? LightenColor(c, 0.5) : crShadow);
                }
            }
            dc.SelectObject(pOld);
            CImageList one;
            one.Create(m_nIconX, m_nIconY, ILC_COLORDDB | ILC_MASK, 1, 1);
            one.Add(&color, crFace);
            ahIcons[nCopy] = one.ExtractIcon(0);
        }
    }
    int nCopies = bTriple ? 3 : 1;
    for (int i = 0; i < nCopies; ++i) {
        if (!ahIcons[i])
            continue;
        // A slot is overwritten when it still belongs to this command: with nAt 6 the copies
        // replace 6, 7 and 8. Otherwise the copy goes to the end and its id is added with it,
        // which keeps the two arrays in step.
        if (nAt >= 0 && nAt + i < pList->GetImageCount() && s_imageIds[nAt + i] == nID) {
            pList->Replace(nAt + i, ahIcons[i]);
        } else {
            pList->Add(ahIcons[i]);
            s_imageIds.Add(nID);
        }
    }
    // Starts at 1 because the first icon was passed in and is destroyed by the caller.
    for (int i = 1; i < 3; ++i) {
        if (ahIcons[i])
            DestroyIcon(ahIcons[i]);
    }
}

void KelpMenu::SetGlobalImage(UINT_PTR nID, CImageList* pList, int nIndex)
{
    HICON hIcon = pList->ExtractIcon(nIndex);
    if (!hIcon)
        return;
    AddImageCopies(nID, hIcon, GlobalImageIndex(nID));
    DestroyIcon(hIcon);
}

// Registers the command's image from the bitmap with the given id and then notes its index in the
// record. Separators and items that open a submenu get no image, and -1 means no resource was
// given.
void KelpMenu::SetItemImageFromResource(KelpMenuItem* pItem, int nIconId)
{
    if (nIconId != -1 && pItem->id != 0 && !(pItem->flags & MF_POPUP)) {
        // The command's button on the toolbar of that id gives the image's index in its bitmap.
        CArray<WORD, WORD> ids;
        int nIndex = 0;
        if (ReadToolbar((UINT)nIconId, ids, nullptr)) {
            int nImage = 0;
            for (int i = 0; i < ids.GetSize(); ++i) {
                if (ids[i] == pItem->id) {
                    nIndex = nImage;
                    break;
                }
                // Separators take no place in the bitmap. With the ids 57, 0, 58 the command 58
                // has image 1. A command that is not on the toolbar keeps index 0, the first
                // image.
                if (ids[i] != 0)
                    ++nImage;
            }
        }
        CImageList list;
        if (LoadBitmapResource(list, (UINT)nIconId) && nIndex < list.GetImageCount())
            SetGlobalImage(pItem->id, &list, nIndex);
    }
    // Done even without a resource, so that an item picks up an image registered earlier for its
    // id, for example by LoadToolbar.
    pItem->globalImage = GlobalImageIndex(pItem->id);
}

// Registers the images of a whole toolbar; its bitmap must have the same resource id. Items
// already in the menu are updated here, while later ones find their image by id as they are added.
BOOL KelpMenu::LoadToolbar(UINT nToolbarId)
{
    CArray<WORD, WORD> ids;
    CImageList list;
    if (!ReadToolbar(nToolbarId, ids, nullptr) || !LoadBitmapResource(list, nToolbarId))
        return FALSE;
    int nImage = 0;
    for (int i = 0; i < ids.GetSize(); ++i) {
        if (ids[i] == 0)
            continue;
        if (nImage < list.GetImageCount()) {
            SetGlobalImage(ids[i], &list, nImage);
            if (KelpMenuItem* pItem = FindMenuItem((UINT)ids[i]))
                pItem->globalImage = GlobalImageIndex(ids[i]);
        }
        ++nImage;
    }
    return TRUE;
}

BOOL KelpMenu::SetCheckMarkImages(UINT nUncheckedId, UINT nCheckedId)
{
    // A shared list belongs to the menu that handed it down and must not be freed here.
    if (m_pCheckMarkImages && !m_bSharedCheckMarks)
        delete m_pCheckMarkImages;
    m_pCheckMarkImages = new CImageList;
    m_bSharedCheckMarks = FALSE;
    m_pCheckMarkImages->Create(m_nIconX, m_nIconY, ILC_COLORDDB | ILC_MASK, 2, 1);
    CImageList unchecked, checked;
    // Both images are needed. If one is missing, the indexes go back to -1 and the paint methods
    // draw the built-in check mark.
    if (!LoadBitmapResource(unchecked, nUncheckedId) || !LoadBitmapResource(checked, nCheckedId)) {
        delete m_pCheckMarkImages;
        m_pCheckMarkImages = nullptr;
        m_nUncheckedImage = m_nCheckedImage = -1;
        return FALSE;
    }
    HICON hUnchecked = unchecked.ExtractIcon(0), hChecked = checked.ExtractIcon(0);
    m_nUncheckedImage = m_pCheckMarkImages->Add(hUnchecked);
    m_nCheckedImage = m_pCheckMarkImages->Add(hChecked);
    DestroyIcon(hUnchecked);
    DestroyIcon(hChecked);
    return TRUE;
}

// Menu resources.

const BYTE* KelpMenu::ParseTemplate(const BYTE* p, const BYTE* pEnd, KelpMenu* pTarget)
{
    // Reads one menu level into pTarget and calls itself for submenus. An entry is a flag word, an
    // id word unless it opens a submenu, and UTF-16 text ending in a null; a submenu's entries
    // follow directly. Returns the address after the level, or null when the data ends too early.
    for (;;) {
        if (p + 2 > pEnd)
            return nullptr;
        WORD wFlags = *(const WORD*)p;
        p += 2;
        WORD wId = 0;
        if (!(wFlags & MF_POPUP)) {
            if (p + 2 > pEnd)
                return nullptr;
            wId = *(const WORD*)p;
            p += 2;
        }
        const WCHAR* pszText = (const WCHAR*)p;
        while (p + 2 <= pEnd && *(const WCHAR*)p)
            p += 2;
        // The scan ended at the end of the data and not at a null, so the text is incomplete.
        if (p + 2 > pEnd)
            return nullptr;
        KelpString text(reinterpret_cast<const char16_t*>(pszText), (size_t)((const WCHAR*)p - pszText));
        p += 2;
        // MF_END belongs to the template format and has the same value as MF_HILITE, so passing it
        // on would highlight the item. MF_POPUP is added back where a submenu is appended.
        UINT nFlags = wFlags & ~(MF_END | MF_POPUP);
        if (wFlags & MF_POPUP) {
            KelpMenu* pPopup = new KelpMenu;
            pPopup->SetIconSize(m_nIconX, m_nIconY);
            pPopup->CreatePopupMenu();
            // The popup borrows this menu's check mark images. The shared flag keeps its
            // destructor from freeing them.
            pPopup->m_pCheckMarkImages = m_pCheckMarkImages;
            pPopup->m_nUncheckedImage = m_nUncheckedImage;
            pPopup->m_nCheckedImage = m_nCheckedImage;
            pPopup->m_bSharedCheckMarks = TRUE;
            // The submenu is read completely before it is appended. If its data is cut short it
            // still has no owner and is deleted here with what it holds; once appended, it belongs
            // to pTarget.
            p = ParseTemplate(p, pEnd, pPopup);
            if (!p) {
                delete pPopup;
                return nullptr;
            }
            pTarget->AppendODMenu(KelpText(text), nFlags | MF_POPUP, (UINT_PTR)pPopup->m_hMenu, -1);
        } else {
            pTarget->AppendODMenu(KelpText(text), nFlags, wId, -1);
        }
        if (wFlags & MF_END)
            return p;
    }
}

// Replaces the menu's contents with a menu resource, looked up in the resource module and then in
// the executable. A missing or tiny resource returns FALSE and leaves the present menu alone.
BOOL KelpMenu::LoadMenu(LPCSTR lpszResourceName)
{
    HINSTANCE hModule = AfxGetResourceHandle();
    HRSRC hRes = FindResourceA(hModule, lpszResourceName, (LPCSTR)RT_MENU);
    if (!hRes) {
        hModule = GetModuleHandleA(nullptr);
        hRes = FindResourceA(hModule, lpszResourceName, (LPCSTR)RT_MENU);
    }
    const BYTE* pData = hRes ? (const BYTE*)LockResource(LoadResource(hModule, hRes)) : nullptr;
    if (!pData)
        return FALSE;
    DWORD dwSize = SizeofResource(hModule, hRes);
    if (dwSize < 4)
        return FALSE;
    DestroyMenu();
    if (!CreatePopupMenu())
        return FALSE;
    const BYTE* pEnd = pData + dwSize;
    // The header is two words, a version and the number of further bytes to skip. With 0 in the
    // second word the items begin at byte 4.
    const BYTE* p = pData + 4 + ((const WORD*)pData)[1];
    // A template that is cut short is logged but is not a failure: the entries read up to that
    // point stay and the call returns TRUE.
    if (p < pEnd && !ParseTemplate(p, pEnd, this))
        theLog.WriteLine("[KelpMenu::LoadMenu] the menu template is cut short");
    TopLevelToStrings();
    // Set last on purpose. While it is FALSE, the appends made during parsing do not convert the
    // whole level again for each item.
    m_bLoadedFromResource = TRUE;
    return TRUE;
}

BOOL KelpMenu::LoadMenu(UINT nIDResource)
{
    return LoadMenu(MAKEINTRESOURCEA(nIDResource));
}

// Turns this level's items from owner-drawn into plain strings, so that Windows paints them
// itself. Submenus keep their owner-drawn items. Items without a record are passed over.
void KelpMenu::TopLevelToStrings()
{
    int nCount = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < nCount; ++i) {
        KelpMenuItem* pItem = ItemAt(i);
        if (!pItem)
            continue;
        HMENU hPopup = ::GetSubMenu(m_hMenu, i);
        if (hPopup)
            ::ModifyMenuW(m_hMenu, (UINT)i, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)hPopup, KelpText(pItem->text));
        else
            ::ModifyMenuW(m_hMenu, (UINT)i, MF_BYPOSITION | MF_STRING, pItem->id, KelpText(pItem->text));
        // The plain item keeps the record as its data, so that it is still found by position.
        MENUITEMINFOW mii = {sizeof(mii), MIIM_DATA};
        mii.dwItemData = (ULONG_PTR)pItem;
        SetMenuItemInfoW(m_hMenu, (UINT)i, TRUE, &mii);
    }
    AlignTabs();
}

// Lines up the shortcut texts by adding spaces before the tab until the part in front is at least
// as wide as the widest one in this menu. Texts without a tab are left alone.
void KelpMenu::AlignTabs()
{
    HDC hdc = ::GetDC(nullptr);
    HFONT hFont = CreateMenuFont();
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    auto width = [hdc](const KelpString& s) {
        SIZE size = {0, 0};
        GetTextExtentPoint32W(hdc, KelpText(s), (int)s.size(), &size);
        return (int)size.cx;
    };
    int nWidest = 0;
    for (int i = 0; i < m_menuItems.GetSize(); ++i) {
        const KelpString& text = m_menuItems[i]->text;
        size_t nTab = text.find(u'\t');
        if (nTab != KelpString::npos) {
            int n = width(text.substr(0, nTab));
            nWidest = n > nWidest ? n : nWidest;
        }
    }
    for (int i = 0; i < m_menuItems.GetSize(); ++i) {
        KelpString& text = m_menuItems[i]->text;
        size_t nTab = text.find(u'\t');
        if (nTab == KelpString::npos)
            continue;
        KelpString head = text.substr(0, nTab);
        // The limit of 512 characters ends the loop even if measuring fails and keeps returning 0.
        while (width(head) < nWidest && head.size() < 512)
            head += u' ';
        text = head + text.substr(nTab);
    }
    // A font must not be deleted while it is selected, so the old one goes back first.
    SelectObject(hdc, hOld);
    DeleteObject(hFont);
    ::ReleaseDC(nullptr, hdc);
    // Submenus are aligned separately, each to its own widest text.
    for (int i = 0; i < m_subMenus.GetSize(); ++i) {
        if (KelpMenu* pSub = dynamic_cast<KelpMenu*>(CMenu::FromHandlePermanent(m_subMenus[i])))
            pSub->AlignTabs();
    }
}

// Empties the object so that it can be filled again. A second call finds empty lists and no handle
// and returns FALSE.
BOOL KelpMenu::DestroyMenu()
{
    for (int i = s_popupList.GetSize() - 1; i >= 0; --i) {
        if (s_popupList[i] == m_hMenu)
            s_popupList.RemoveAt(i);
    }
    // ForgetPopup removes the entry it is given, so the loop comes to an end. Deleting a submenu
    // object runs this method for its own submenus in turn.
    while (m_subMenus.GetSize() > 0)
        ForgetPopup(m_subMenus[0], TRUE);
    for (int i = 0; i < m_menuItems.GetSize(); ++i)
        delete m_menuItems[i];
    m_menuItems.RemoveAll();
    if (m_pCheckMarkImages && !m_bSharedCheckMarks)
        delete m_pCheckMarkImages;
    m_pCheckMarkImages = nullptr;
    m_bLoadedFromResource = FALSE;
    if (!m_hMenu)
        return FALSE;
    return CMenu::DestroyMenu();
}

// Synchronising with outside changes.

void KelpMenu::SynchronizeLevel(KelpMenu* pMenu, CTypedPtrArray<CPtrArray, KelpMenuItem*>& records)
{
    // Matches the menu's actual items with the records after outside code has changed the menu.
    // Items are taken in menu order and get a new record where none fits. At the end the record
    // array follows the menu's order.
    int nCount = ::GetMenuItemCount(pMenu->m_hMenu);
    CTypedPtrArray<CPtrArray, KelpMenuItem*> rebuilt;
    for (int i = 0; i < nCount; ++i) {
        HMENU hPopup = ::GetSubMenu(pMenu->m_hMenu, i);
        UINT_PTR nID = hPopup ? (UINT_PTR)hPopup : ::GetMenuItemID(pMenu->m_hMenu, i);
        KelpMenuItem* pItem = nullptr;
        for (int r = 0; r < records.GetSize(); ++r) {
            // A record that is already taken is passed over, so items that share an id, such as
            // separators with id 0, each get a record of their own.
            if (records[r]->id == nID && !records[r]->keep) {
                pItem = records[r];
                break;
            }
        }
        // An item added from outside has no record yet. Its text, up to 511 characters, and its
        // state are read before it is turned into an owner-drawn item, since its data then holds
        // the record's address and no longer the text.
        if (!pItem) {
            WCHAR szText[512] = {0};
            GetMenuStringW(pMenu->m_hMenu, (UINT)i, szText, 512, MF_BYPOSITION);
            pItem = new KelpMenuItem;
            pItem->text = KelpFromWide(szText);
            pItem->id = nID;
            UINT nState = ::GetMenuState(pMenu->m_hMenu, (UINT)i, MF_BYPOSITION);
            pItem->flags = (nState & (MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED | MF_CHECKED)) | MF_OWNERDRAW;
            pItem->globalImage = GlobalImageIndex(nID);
            records.Add(pItem);
            ::ModifyMenuW(pMenu->m_hMenu, (UINT)i, MF_BYPOSITION | pItem->flags, nID, (LPCWSTR)pItem);
        }
        pItem->keep = TRUE;
        rebuilt.Add(pItem);
        if (hPopup) {
            if (KelpMenu* pSub = dynamic_cast<KelpMenu*>(CMenu::FromHandlePermanent(hPopup)))
                SynchronizeMenu(pSub);
        }
    }
    // Records left unmarked belong to items that are gone from the menu.
    for (int r = 0; r < records.GetSize(); ++r) {
        if (!records[r]->keep)
            delete records[r];
    }
    records.RemoveAll();
    for (int i = 0; i < rebuilt.GetSize(); ++i)
        records.Add(rebuilt[i]);
}

void KelpMenu::SynchronizeMenu(KelpMenu* pMenu)
{
    if (!pMenu || !pMenu->m_hMenu)
        return;
    // The marks from an earlier run are still set and would keep the records from being matched.
    for (int i = 0; i < pMenu->m_menuItems.GetSize(); ++i)
        pMenu->m_menuItems[i]->keep = FALSE;
    SynchronizeLevel(pMenu, pMenu->m_menuItems);
}

// Answers the menu character message, because Windows cannot find the '&' letters of owner-drawn
// items itself. Returns 0, which means ignore, when no item matches or the menu is not a submenu
// of this class.
LRESULT KelpMenu::FindKeyboardShortcut(UINT nChar, UINT nFlags, CMenu* pMenu)
{
    KelpMenu* pKelp = dynamic_cast<KelpMenu*>(pMenu);
    if (!pKelp || !pKelp->m_hMenu || !(nFlags & MF_POPUP))
        return 0;
    // A differing count shows that items were added or removed behind the class's back.
    if (::GetMenuItemCount(pKelp->m_hMenu) != pKelp->m_menuItems.GetSize())
        SynchronizeMenu(pKelp);
    WCHAR wch = (WCHAR)towlower((wint_t)nChar);
    int nCount = ::GetMenuItemCount(pKelp->m_hMenu);
    for (int i = 0; i < nCount; ++i) {
        KelpMenuItem* pItem = pKelp->ItemAt(i);
        if (!pItem)
            continue;
        const KelpString& text = pItem->text;
        // Stopping one short keeps the character after '&' inside the text. The comparison ignores
        // case and the first match wins.
        for (size_t c = 0; c + 1 < text.size(); ++c) {
            // The low word is the position and the high word the action; position 3 gives 0x10003,
            // which makes Windows carry out that item.
            if (text[c] == u'&' && (WCHAR)towlower((wint_t)text[c + 1]) == wch)
                return (LRESULT)(i | (MNC_EXECUTE << 16));
        }
    }
    return 0;
}

// Measuring and painting.

void KelpMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    // The record that AppendItem stored as the item's data. Its text and the icon size determine
    // the measurements below.
    KelpMenuItem* pItem = (KelpMenuItem*)lpMIS->itemData;
    if (!pItem)
        return;
    BOOL bXP = IsXPLook();
    int nPad = (bXP && s_nXPBlendImages) ? 7 : 4;
    if (pItem->flags & MF_SEPARATOR) {
        // A separator takes half a row: with a menu height of 20, an icon height of 15 and padding
        // 7, the larger of 10 and 11. Its width of 0 leaves the menu's width to the other items.
        int nHalfMenu = GetSystemMetrics(SM_CYMENU) / 2, nHalfIcon = (m_nIconY + nPad) / 2;
        lpMIS->itemWidth = 0;
        lpMIS->itemHeight = (UINT)(nHalfMenu > nHalfIcon ? nHalfMenu : nHalfIcon);
        return;
    }
    HWND hWnd = MeasureWindow();
    HDC hdc = ::GetDC(hWnd);
    HFONT hFont = CreateMenuFont();
    HGDIOBJ hOld = IsNewShell() ? SelectObject(hdc, hFont) : nullptr;
    int nTextWidth;
    // This version code measures with DrawTextW and adds 3 pixels plus three average character
    // widths. The test for empty text avoids a division by zero.
    if (s_nWindowsVersion == 0) {
        RECT rc = {0, 0, 0, 0};
        DrawTextW(hdc, KelpText(pItem->text), (int)pItem->text.size(), &rc, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        nTextWidth = rc.right - rc.left + 3;
        if (!pItem->text.empty())
            nTextWidth += 3 * ((rc.right - rc.left) / (int)pItem->text.size());
    } else {
        SIZE size = {0, 0};
        GetTextExtentPoint32W(hdc, KelpText(pItem->text), (int)pItem->text.size(), &size);
        nTextWidth = size.cx;
    }
    if (hOld)
        SelectObject(hdc, hOld);
    DeleteObject(hFont);
    ::ReleaseDC(hWnd, hdc);
    // For a text of 100 pixels, an icon width of 16 and padding 7 the XP look asks for 131 pixels;
    // the standard look asks for 133.
    lpMIS->itemWidth = (UINT)(bXP ? m_nIconX + nTextWidth + nPad + 8 : nTextWidth + 2 * m_nIconX + 1);
    int nMenu = GetSystemMetrics(SM_CYMENU);
    // The row is high enough for the system's menu height and for the padded icon: 20 against 15 +
    // 7 gives 22.
    lpMIS->itemHeight = (UINT)(nMenu > m_nIconY + nPad ? nMenu : m_nIconY + nPad);
}

void KelpMenu::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (!lpDIS || !lpDIS->itemData)
        return;
    // Devices with a colour palette get the standard look even when the XP look is set, as its
    // blended colours need more than a palette offers.
    if (IsXPLook() && !(GetDeviceCaps(lpDIS->hDC, RASTERCAPS) & RC_PALETTE))
        DrawXP(lpDIS);
    else
        DrawStandard(lpDIS);
}

// Draws a filled dot for a radio item, else a check mark made of seven columns, each 1 pixel wide
// and 3 high. The offsets go down two steps and up four, so the mark fits a 7 by 7 square from (x,
// y).
void KelpMenu::DrawCheckMark(CDC* pDC, int x, int y, COLORREF color, BOOL bRadio)
{
    if (bRadio) {
        CBrush brush(color);
        CPen pen(PS_SOLID, 1, color);
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        CPen* pOldPen = pDC->SelectObject(&pen);
        pDC->Ellipse(x, y, x + 6, y + 6);
        pDC->SelectObject(pOldPen);
        pDC->SelectObject(pOldBrush);
        return;
    }
    static const int s_anStart[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i)
        pDC->FillSolidRect(x + i, y + s_anStart[i], 1, 3, color);
}

// Draws the item's private image or, failing that, the shared one of its command. FALSE means
// there was no image, and the callers then draw a check mark if one is due.
BOOL KelpMenu::DrawItemImage(CDC* pDC, KelpMenuItem* pItem, CPoint pt, UINT nState, BOOL bXP)
{
    BOOL bGrayed = (nState & ODS_GRAYED) != 0;
    BOOL bSelected = (nState & ODS_SELECTED) != 0;
    CImageList* pList = nullptr;
    int nIndex = -1;
    if (pItem->ownImage == 0 && pItem->bitmap) {
        pList = pItem->bitmap;
        nIndex = 0;
    } else if (pItem->globalImage >= 0 && pItem->globalImage < s_imageList.GetImageCount()) {
        pList = &s_imageList;
        nIndex = pItem->globalImage;
    }
    if (!pList)
        return FALSE;
    // Windows can draw the disabled effect from an icon, so a temporary one is taken from the list
    // and destroyed afterwards.
    if (bGrayed) {
        HICON hIcon = pList->ExtractIcon(nIndex);
        DrawStateW(pDC->m_hDC, nullptr, nullptr, (LPARAM)hIcon, 0, pt.x, pt.y, m_nIconX, m_nIconY, DST_ICON | DSS_DISABLED);
        DestroyIcon(hIcon);
        return TRUE;
    }
    // The pale and shadow copies are used when the next two slots carry the same command id. The
    // bounds test comes first, so the id array is not read past its end.
    BOOL bTriple = bXP && s_nXPBlendImages && pList == &s_imageList && nIndex + 2 < s_imageIds.GetSize() &&
                   s_imageIds[nIndex + 1] == pItem->id && s_imageIds[nIndex + 2] == pItem->id;
    if (bTriple && bSelected) {
        // Raised over its shadow.
        pList->Draw(pDC, nIndex + 2, CPoint(pt.x + 1, pt.y + 1), ILD_TRANSPARENT);
        // The normal image sits one pixel up and left, over a shadow one pixel down and right, so
        // it seems to float. Drawing the shadow first keeps the image on top.
        pList->Draw(pDC, nIndex, CPoint(pt.x - 1, pt.y - 1), ILD_TRANSPARENT);
    } else if (bTriple) {
        pList->Draw(pDC, nIndex + 1, pt, ILD_TRANSPARENT);
    } else {
        pList->Draw(pDC, nIndex, pt, ILD_TRANSPARENT);
    }
    return TRUE;
}

void KelpMenu::DrawStandard(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    KelpMenuItem* pItem = (KelpMenuItem*)lpDIS->itemData;
    CRect rc(lpDIS->rcItem);
    UINT nState = lpDIS->itemState;
    BOOL bGrayed = (nState & ODS_GRAYED) != 0;
    // A greyed item shows the selection bar when the setting for this look is 1.
    BOOL bSelected = (nState & ODS_SELECTED) && (!bGrayed || s_nSelectDisabledStandard == 1);
    COLORREF crBack = GetSysColor(IsThemedXP() ? COLOR_3DFACE : COLOR_MENU);
    if (pItem->flags & MF_SEPARATOR) {
        pDC->FillSolidRect(&rc, crBack);
        CRect rcLine(rc.left, rc.top + rc.Height() / 2, rc.right, rc.bottom);
        pDC->DrawEdge(&rcLine, EDGE_ETCHED, BF_TOP);
        return;
    }
    int nBox = m_nIconX + 4;
    pDC->FillSolidRect(&rc, crBack);
    // The bar starts to the right of the image box: with an icon width of 16 the box is 20 wide
    // and the bar begins at 21.
    if (bSelected)
        pDC->FillSolidRect(rc.left + m_nIconX + 5, rc.top, rc.right - (rc.left + m_nIconX + 5), rc.Height(),
                           GetSysColor(COLOR_HIGHLIGHT));
    // The box gives the icon 2 pixels on each side and is centred in the row: in a row of 22 with
    // an icon height of 15 it starts at 1 and is 19 high.
    CRect rcBox(rc.left, rc.top + (rc.Height() - m_nIconY - 4) / 2, rc.left + nBox, 0);
    rcBox.bottom = rcBox.top + m_nIconY + 4;
    BOOL bChecked = (nState & ODS_CHECKED) != 0;
    if (bChecked)
        pDC->FillSolidRect(&rcBox, LightenColor(crBack, 0.6));
    CPoint ptImage(rcBox.left + 2, rcBox.top + 2);
    BOOL bImage = DrawItemImage(pDC, pItem, ptImage, nState, FALSE);
    // A checked item's image gets a sunken frame, with the shadow at the top left, and a selected
    // one a raised frame.
    if (bImage && !bGrayed && (bSelected || bChecked))
        pDC->Draw3dRect(&rcBox, bChecked ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_3DHILIGHT),
                        bChecked ? GetSysColor(COLOR_3DHILIGHT) : GetSysColor(COLOR_BTNSHADOW));
    if (!bImage && bChecked) {
        if (m_pCheckMarkImages && m_nCheckedImage >= 0)
            m_pCheckMarkImages->Draw(pDC, m_nCheckedImage, ptImage, ILD_TRANSPARENT);
        else
            DrawCheckMark(pDC, rcBox.left + (nBox - 7) / 2, rcBox.top + (rcBox.Height() - 7) / 2,
                          GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT), FALSE);
    } else if (!bImage && m_pCheckMarkImages && m_nUncheckedImage >= 0) {
        m_pCheckMarkImages->Draw(pDC, m_nUncheckedImage, ptImage, ILD_TRANSPARENT);
    }

    CRect rcText(rc.left + m_nIconX + 8, rc.top, rc.right - m_nIconX, rc.bottom);
    HFONT hFont = CreateMenuFont();
    HGDIOBJ hOld = SelectObject(pDC->m_hDC, hFont);
    pDC->SetBkMode(TRANSPARENT);
    // The text before the first tab is drawn on the left and the text after the last tab on the
    // right, so "Copy\tCtrl+C" splits into two parts. Without a tab the first part is the whole
    // text and the second is empty.
    size_t nFirstTab = pItem->text.find(u'\t'), nLastTab = pItem->text.rfind(u'\t');
    KelpString head = pItem->text.substr(0, nFirstTab);
    KelpString tail = nLastTab == KelpString::npos ? KelpString() : pItem->text.substr(nLastTab + 1);
    auto drawText = [&](COLORREF color, int nOffset) {
        pDC->SetTextColor(color);
        CRect r = rcText;
        r.OffsetRect(nOffset, nOffset);
        DrawTextW(pDC->m_hDC, KelpText(head), (int)head.size(), &r, DT_SINGLELINE | DT_VCENTER);
        DrawTextW(pDC->m_hDC, KelpText(tail), (int)tail.size(), &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    };
    if (bGrayed) {
        // A light copy one pixel down and right, under the grey text, gives the engraved look. It
        // is left out on the selection bar.
        if (!bSelected)
            drawText(GetSysColor(COLOR_3DHILIGHT), 1);
        drawText(GetSysColor(COLOR_GRAYTEXT), 0);
    } else {
        drawText(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT), 0);
    }
    SelectObject(pDC->m_hDC, hOld);
    DeleteObject(hFont);
}

void KelpMenu::DrawXP(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pTarget = CDC::FromHandle(lpDIS->hDC);
    KelpMenuItem* pItem = (KelpMenuItem*)lpDIS->itemData;
    CRect rcItem(lpDIS->rcItem);
    CODMemDC memDC;
    // Without the memory DC nothing is painted.
    if (!memDC.Begin(pTarget, rcItem))
        return;
    CDC* pDC = &memDC;
    // The drawing below goes to the memory DC, so it counts from the item's own corner and not
    // from the menu's.
    CRect rc(0, 0, rcItem.Width(), rcItem.Height());

    UINT nState = lpDIS->itemState;
    BOOL bGrayed = (nState & ODS_GRAYED) != 0;
    BOOL bSelected = (nState & ODS_SELECTED) && (!bGrayed || s_nSelectDisabledXP == 1);
    BOOL bThemed = IsThemedXP();
    int nPad = s_nXPBlendImages ? 7 : 4;
    // The image column on the left: with an icon width of 16 and padding 7 it is 23 wide, the
    // images start at 3 and the text at 31.
    int nColumn = m_nIconX + nPad;
    COLORREF crColumn = GetSysColor(COLOR_3DFACE);
    if (!bThemed)
        crColumn = LightenColor(crColumn, 0.25);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_WINDOW));
    pDC->FillSolidRect(0, 0, nColumn, rc.Height(), crColumn);

    if (pItem->flags & MF_SEPARATOR) {
        CRect rcLine(nColumn + 4, rc.Height() / 2, rc.right, rc.bottom);
        pDC->DrawEdge(&rcLine, EDGE_ETCHED, BF_TOP);
    } else {
        // The selection covers the whole row, the image column included, so it must be painted
        // before the image and the text.
        if (bSelected) {
            CRect rcSel = rc;
            pDC->FillSolidRect(&rcSel, LightenColor(GetSysColor(COLOR_HIGHLIGHT), bThemed ? 0.7 : 0.6));
            CBrush frame(GetSysColor(COLOR_HIGHLIGHT));
            pDC->FrameRect(&rcSel, &frame);
        }
        CPoint ptImage((nColumn - m_nIconX) / 2, (rc.Height() - m_nIconY) / 2);
        BOOL bImage = DrawItemImage(pDC, pItem, ptImage, nState, TRUE);
        // An item with an image shows that image even when it is checked; the mark is for items
        // without one.
        if (!bImage && (nState & ODS_CHECKED)) {
            CRect rcMark(CPoint((nColumn - 16) / 2, (rc.Height() - 16) / 2), CSize(16, 16));
            pDC->FillSolidRect(&rcMark, LightenColor(GetSysColor(COLOR_HIGHLIGHT), 0.8));
            CBrush frame(GetSysColor(COLOR_HIGHLIGHT));
            pDC->FrameRect(&rcMark, &frame);
            if (m_pCheckMarkImages && m_nCheckedImage >= 0)
                m_pCheckMarkImages->Draw(pDC, m_nCheckedImage, ptImage, ILD_TRANSPARENT);
            else
                DrawCheckMark(pDC, rcMark.left + 4, rcMark.top + 4, GetSysColor(COLOR_MENUTEXT),
                              (pItem->flags & MFT_RADIOCHECK) != 0);
        }
        COLORREF crText = GetSysColor(COLOR_MENUTEXT);
        if (bGrayed) {
            crText = GetSysColor(COLOR_GRAYTEXT);
            // Without the XP theme greyed text is made lighter still, but not on the selection
            // bar.
            if (!bThemed && !bSelected)
                crText = LightenColor(crText, 0.4);
        }
        HFONT hFont = CreateMenuFont();
        HGDIOBJ hOldFont = SelectObject(pDC->m_hDC, hFont);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(crText);
        CRect rcText(nColumn + 8, 0, rc.right - m_nIconX, rc.bottom);
        size_t nFirstTab = pItem->text.find(u'\t'), nLastTab = pItem->text.rfind(u'\t');
        KelpString head = pItem->text.substr(0, nFirstTab);
        DrawTextW(pDC->m_hDC, KelpText(head), (int)head.size(), &rcText, DT_SINGLELINE | DT_VCENTER);
        if (nLastTab != KelpString::npos) {
            KelpString tail = pItem->text.substr(nLastTab + 1);
            DrawTextW(pDC->m_hDC, KelpText(tail), (int)tail.size(), &rcText, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
        }
        // The menu font must leave the DC before it is deleted, and before the memory DC is
        // closed.
        SelectObject(pDC->m_hDC, hOldFont);
        DeleteObject(hFont);
    }
    // Separators and commands both arrive here, so the Begin above is matched on either path.
    memDC.End(TRUE);
}
