// CMenu: a menu handle wrapper. A menu loaded or created through the object is destroyed with it;
// owner-drawn menus get DrawItem and MeasureItem calls from the owner window's WM_DRAWITEM and
// WM_MEASUREITEM when the menu object is permanent (loaded, created or attached).
#pragma once

#include "AfxObject.h"
#include "AfxString.h"
#include "AfxHandleMap.h"

class CWnd;

// Like the other handle wrappers, holds one menu at a time; Attach refuses a second until the
// first is destroyed or detached.
class CMenu : public CObject
{
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;

    // Null while the object holds no menu.
    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    // Tests the object pointer too, so that a null CMenu pointer is answered with a null handle.
    HMENU GetSafeHmenu() const { return AfxLaunder(this) ? m_hMenu : nullptr; }

    static CMenu* PASCAL FromHandle(HMENU hMenu);
    static CMenu* PASCAL FromHandlePermanent(HMENU hMenu);
    BOOL Attach(HMENU hMenu);
    // Afterwards the caller owns the menu. Needed once a window has been given the menu, since a
    // window destroys its menu along with itself and the destructor here would do so again.
    HMENU Detach();
    // Clears the handle before a temporary wrapper is deleted, so that the destructor doesn't
    // destroy a menu it doesn't own.
    void DetachTemporary() { m_hMenu = nullptr; }

    // If the system call fails, its null handle makes Attach return FALSE.
    BOOL CreateMenu() { return Attach(::CreateMenu()); }
    BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    // From the resource module (then the program).
    BOOL LoadMenu(LPCSTR lpszResourceName);
    BOOL LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEA(nIDResource)); }
    BOOL LoadMenuIndirect(const void* lpMenuTemplate) { return Attach(::LoadMenuIndirectA(lpMenuTemplate)); }
    BOOL DestroyMenu();

    // With MF_POPUP in nFlags, nIDNewItem carries a submenu's handle, which is why it is
    // pointer-sized.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr) { return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem); }
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr) { return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem); }
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr) { return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem); }
    // Destroys the submenu that the item opens, if it has one.
    BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
    // Takes the item out but leaves its submenu alive, so the caller can use it again or must
    // destroy it.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
    // Returns the previous state, or -1 as an unsigned value (0xFFFFFFFF) when there is no such
    // item.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return (UINT)::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
    // Checks nIDItem and clears the rest of the range from nIDFirst to nIDLast, both ends
    // included.
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) { return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags); }
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable); }
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
    // The system call takes fByPos before the flags, the reverse of this method's order.
    UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE) { return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags); }
    BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const class CBitmap* pBmpUnchecked, const class CBitmap* pBmpChecked);
    // The caller must set cbSize and fMask in the structure first; fMask selects the members to be
    // read.
    BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFOA lpMenuItemInfo, BOOL fByPos = FALSE) { return ::GetMenuItemInfoA(m_hMenu, uItem, fByPos, lpMenuItemInfo); }
    BOOL SetMenuItemInfo(UINT uItem, LPMENUITEMINFOA lpMenuItemInfo, BOOL fByPos = FALSE) { return ::SetMenuItemInfoA(m_hMenu, uItem, fByPos, lpMenuItemInfo); }

    // A failure arrives as 0xFFFFFFFF, not as a negative number, so a loop up to this count needs
    // a valid menu.
    UINT GetMenuItemCount() const { return (UINT)::GetMenuItemCount(m_hMenu); }
    // An item that opens a submenu gives 0xFFFFFFFF instead of an id.
    UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
    // For an item with a submenu the low byte holds the flags and the next byte the submenu's item
    // count: 0x0310 is MF_POPUP with three items.
    UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
    int GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const { return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags); }
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    // Null when the item has no submenu. Otherwise usually a temporary wrapper that doesn't own
    // the submenu and lasts until the thread's next idle time.
    CMenu* GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

    // TRUE/FALSE, or the chosen command with TPM_RETURNCMD.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    // Does nothing here; a derived class with owner-drawn items overrides both this and
    // MeasureItem.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
};
