/*
 * Connects menu handles to their wrapper objects through the shared handle map and wraps the menu
 * calls that need more than one line. LoadMenu ends in Attach, which makes the object the
 * permanent one for its handle; FromHandle gives that object back, or a temporary wrapper.
 * DestroyMenu detaches before it destroys, so the map keeps no entry for a dead handle.
 */
#include "AfxMenu.h"

#include "AfxGdi.h"
#include "AfxWnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

typedef CHandleMap<CMenu, HMENU> CMenuMap;

CMenu* NewTempMenu(HMENU hMenu)
{
    CMenu* pMenu = new CMenu;
    // Set directly so that the wrapper doesn't become a permanent entry.
    pMenu->m_hMenu = hMenu;
    return pMenu;
}

}  // namespace

CMenu::~CMenu()
{
    DestroyMenu();
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
    return CMenuMap::Instance().FromHandle(hMenu, &NewTempMenu);
}

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu)
{
    return CMenuMap::Instance().LookupPermanent(hMenu);
}

BOOL CMenu::Attach(HMENU h)
{
    return CMenuMap::Instance().Attach(this, m_hMenu, h, "CMenu::Attach");
}

HMENU CMenu::Detach()
{
    return CMenuMap::Instance().Detach(this, m_hMenu);
}

BOOL CMenu::LoadMenu(LPCSTR lpszResourceName)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, (LPCSTR)RT_MENU);
    HMENU hMenu = ::LoadMenuA(hInst, lpszResourceName);
    if (!hMenu) {
        // A resource given by id is a small number in a pointer's place and must not be printed as
        // text.
        AfxLog("[CMenu::LoadMenu] no menu %s", IS_INTRESOURCE(lpszResourceName) ? "(by id)" : lpszResourceName);
        return FALSE;
    }
    return Attach(hMenu);
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // Submenus still attached to the menu are destroyed along with it.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked)
{
    // The menu only refers to the bitmaps; they must outlive their use in it.
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, (HBITMAP)pBmpUnchecked->GetSafeHandle(),
                                (HBITMAP)pBmpChecked->GetSafeHandle());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // With no buffer the call returns the length without the terminator, hence nLen + 1 below:
    // "&Open" gives 5 and is fetched with 6.
    int nLen = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
    if (nLen <= 0) {
        rString.Empty();
        return 0;
    }
    ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBuffer(nLen), nLen + 1, nFlags);
    rString.ReleaseBuffer();
    return rString.GetLength();
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    // The 0 is a reserved parameter of the system call.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
