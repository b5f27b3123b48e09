// A Windows menu whose items are owner-drawn so that each command can show a small image beside its
// text, in the "XP" look (a light image column, a framed highlight, blended images) or the standard
// look (system menu colours). The images of all menus share one process-wide image list indexed by
// command id.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>

#include <string>

// UTF-16 text; WCHAR and char16_t have the same size here.
typedef std::u16string KelpString;
inline LPCWSTR KelpText(const KelpString& text)
{
    return reinterpret_cast<LPCWSTR>(text.c_str());
}
inline KelpString KelpFromWide(LPCWSTR psz)
{
    return psz ? KelpString(reinterpret_cast<const char16_t*>(psz)) : KelpString();
}

// The item data handed to Windows with MF_OWNERDRAW.
struct KelpMenuItem
{
    KelpString text;
    int ownImage = -1;     // 0 when bitmap holds the item's own image
    int globalImage = -1;  // index in the shared image list
    int reserved1 = 0;
    int reserved2 = -1;
    UINT flags = 0;
    UINT_PTR id = 0;  // command id, or the popup handle for MF_POPUP
    BOOL keep = FALSE;
    CImageList* bitmap = nullptr;
    int reserved3 = 0;

    ~KelpMenuItem() { delete bitmap; }
};

class KelpMenu : public CMenu
{
    DECLARE_DYNAMIC(KelpMenu)
public:
    KelpMenu();
    ~KelpMenu() override;

    KelpMenu(const KelpMenu&) = delete;
    KelpMenu& operator=(const KelpMenu&) = delete;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    virtual BOOL LoadMenu(UINT nIDResource);
    virtual BOOL LoadMenu(LPCSTR lpszResourceName);
    virtual BOOL DestroyMenu();

    // Appending, inserting and modifying. nIconId: a toolbar and bitmap resource of that id gives the
    // command's image; -1 keeps the image the command already has, if any.
    BOOL AppendODMenu(LPCSTR lpszText, UINT nFlags = MF_OWNERDRAW, UINT_PTR nID = 0, int nIconId = -1);
    BOOL AppendODMenu(LPCWSTR lpszText, UINT nFlags = MF_OWNERDRAW, UINT_PTR nID = 0, int nIconId = -1);
    BOOL AppendODMenu(LPCSTR lpszText, UINT nFlags, UINT_PTR nID, CImageList* pImageList, int nIndex);
    BOOL AppendODMenu(LPCWSTR lpszText, UINT nFlags, UINT_PTR nID, CImageList* pImageList, int nIndex);
    BOOL AppendMenu(UINT nFlags, UINT_PTR nID = 0, LPCSTR lpszText = nullptr, int nIconId = -1);
    BOOL AppendMenu(UINT nFlags, UINT_PTR nID, LPCSTR lpszText, CBitmap* pBitmap);
    BOOL InsertODMenu(UINT nPosition, LPCSTR lpszText, UINT nFlags = MF_OWNERDRAW, UINT_PTR nID = 0, int nIconId = -1);
    BOOL InsertODMenu(UINT nPosition, LPCWSTR lpszText, UINT nFlags = MF_OWNERDRAW, UINT_PTR nID = 0, int nIconId = -1);
    BOOL ModifyODMenu(LPCSTR lpszText, UINT nID, int nIconId = -1);
    BOOL ModifyODMenu(LPCWSTR lpszText, UINT nID, int nIconId = -1);
    BOOL ModifyODMenu(LPCSTR lpszText, UINT nID, CImageList* pImageList, int nIndex);
    // A colour swatch as the image: a rectangle of that size filled with the colour (hatched with a
    // style of 0 or more) and framed in the border colour.
    BOOL ModifyODMenu(LPCSTR lpszText, UINT nID, COLORREF crFill, COLORREF crBorder, int nHatchStyle, CSize size);
    BOOL ModifyODMenu(LPCSTR lpszOldText, LPCSTR lpszNewText, int nIconId);
    BOOL SetMenuText(UINT nID, LPCSTR lpszText, UINT nFlags = MF_BYCOMMAND);
    BOOL GetMenuText(UINT nID, CString& text, UINT nFlags = MF_BYCOMMAND);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    // Top level only; nExtra 1 or 2 also removes the item just before, 3 the two before.
    BOOL RemoveMenu(LPCSTR lpszText, int nExtra = 0);
    BOOL DeleteMenu(LPCSTR lpszText, int nExtra = 0);

    KelpMenu* AppendODPopupMenu(LPCSTR lpszText);
    KelpMenu* GetSubKelpMenu(int nPosition);
    KelpMenu* GetSubKelpMenu(LPCSTR lpszText);
    int GetMenuPosition(LPCSTR lpszText);
    KelpMenu* FindMenuOption(UINT nID, int& nPosition);
    KelpMenuItem* FindMenuItem(UINT nID);
    KelpMenuItem* FindMenuItem(LPCSTR lpszText);
    int GetItemCount() const { return m_menuItems.GetSize(); }

    // The images of a toolbar resource for its commands. FALSE when the resource is missing.
    BOOL LoadToolbar(UINT nToolbarId);
    BOOL SetCheckMarkImages(UINT nUncheckedId, UINT nCheckedId);
    void SetBitmapBackground(COLORREF color);
    void UnSetBitmapBackground();
    void SetIconSize(int cx, int cy);

    // Rebuilds the item records from the Windows menu after outside changes.
    static void SynchronizeMenu(KelpMenu* pMenu);
    // WM_MENUCHAR: position | MNC_EXECUTE << 16 of the item whose "&" precedes the character; 0 none.
    static LRESULT FindKeyboardShortcut(UINT nChar, UINT nFlags, CMenu* pMenu);
    static BOOL IsMenu(HMENU hMenu);

    // Look settings and the system's look.
    static int s_nDrawModeThemed;
    static int s_nDrawModeClassic;
    static int s_nSelectDisabledStandard;
    static int s_nSelectDisabledXP;
    static int s_nXPBlendImages;
    // 0 Win32s or 3.x, 2 Windows 95, 3 98, 4 Me, 5 NT 4, 6 2000, 7 XP, 1 another NT version.
    static int s_nWindowsVersion;
    static int WindowsVersionOf(const OSVERSIONINFOA& info);
    // -1 until asked; then whether the current Windows theme file is "Windows Classic.theme".
    static int s_nClassicTheme;
    static BOOL IsClassicTheme();
    static BOOL IsThemedXP();
    static BOOL IsXPLook();
    static BOOL IsNewShell() { return s_nWindowsVersion >= 2; }
    static int GetMenuDrawMode();
    static int GetSelectDisabledMode();
    static COLORREF LightenColor(COLORREF color, double f);
    static COLORREF DarkenColor(COLORREF color, double f);
    // The shared image list (created on first use) and the command id of each of its images.
    static CImageList* GetImageList(int cx, int cy);
    static int GlobalImageIndex(UINT_PTR nID);

private:
    BOOL AppendItem(KelpMenuItem* pItem, UINT nPosition, BOOL bInsert);
    KelpMenuItem* NewItem(const KelpString& text, UINT& nFlags, UINT_PTR nID);
    void SetItemImageFromResource(KelpMenuItem* pItem, int nIconId);
    void SetGlobalImage(UINT_PTR nID, CImageList* pList, int nIndex);
    void AddImageCopies(UINT_PTR nID, HICON hIcon, int nAt);
    BOOL LoadBitmapResource(CImageList& list, UINT nId);
    KelpMenuItem* ItemAt(int nPosition) const;
    int PositionOf(UINT nPosition, UINT nFlags, KelpMenu*& pHolder);
    BOOL RemoveOrDelete(UINT nPosition, UINT nFlags, BOOL bDelete);
    BOOL RemoveByText(LPCSTR lpszText, int nExtra, BOOL bDelete);
    void ForgetPopup(HMENU hPopup, BOOL bDestroy);
    void TopLevelToStrings();
    void AlignTabs();
    const BYTE* ParseTemplate(const BYTE* p, const BYTE* pEnd, KelpMenu* pTarget);
    void DrawStandard(LPDRAWITEMSTRUCT lpDIS);
    void DrawXP(LPDRAWITEMSTRUCT lpDIS);
    BOOL DrawItemImage(CDC* pDC, KelpMenuItem* pItem, CPoint pt, UINT nState, BOOL bXP);
    static void DrawCheckMark(CDC* pDC, int x, int y, COLORREF color, BOOL bRadio);
    static void SynchronizeLevel(KelpMenu* pMenu, CTypedPtrArray<CPtrArray, KelpMenuItem*>& records);

    CTypedPtrArray<CPtrArray, KelpMenuItem*> m_menuItems;
    CArray<HMENU, HMENU> m_subMenus;
    int m_nIconX;
    int m_nIconY;
    COLORREF m_crBitmapBackground;
    BOOL m_bUseBitmapBackground;
    CImageList* m_pCheckMarkImages;
    BOOL m_bSharedCheckMarks;
    int m_nUncheckedImage;
    int m_nCheckedImage;
    BOOL m_bLoadedFromResource;
};
