/*
 * Ties image list handles to their wrapper objects and passes drawing, adding and dragging on to
 * the common controls. Each way of creating a list ends in Attach, which stores the handle and
 * enters the object in the shared handle map as permanent. FromHandle looks there first and makes
 * a temporary wrapper only when nothing is found. Destruction goes back through Detach, so the map
 * entry goes before the list does.
 */
#include "AfxImageList.h"

#include "AfxDC.h"
#include "AfxWnd.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace {

typedef CHandleMap<CImageList, HIMAGELIST> CImageListMap;

CImageList* NewTempImageList(HIMAGELIST hImageList)
{
    CImageList* pList = new CImageList;
    // The handle is set directly, not through Attach, which would make the wrapper a permanent
    // entry.
    pList->m_hImageList = hImageList;
    return pList;
}

}  // namespace

CImageList::~CImageList()
{
    // Does nothing for a temporary wrapper, since DetachTemporary has cleared its handle before
    // the delete.
    DeleteImageList();
}

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList)
{
    return CImageListMap::Instance().FromHandle(hImageList, &NewTempImageList);
}

CImageList* PASCAL CImageList::FromHandlePermanent(HIMAGELIST hImageList)
{
    return CImageListMap::Instance().LookupPermanent(hImageList);
}

BOOL CImageList::Attach(HIMAGELIST h)
{
    return CImageListMap::Instance().Attach(this, m_hImageList, h, "CImageList::Attach");
}

HIMAGELIST CImageList::Detach()
{
    return CImageListMap::Instance().Detach(this, m_hImageList);
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    // Detach runs first: it clears the member and the map entry, so a later list that gets the
    // same handle value cannot be taken for this object.
    return ImageList_Destroy(Detach());
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    HIMAGELIST hList = ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
    if (!hList) {
        AfxLog("[CImageList::Create] ImageList_Create %dx%d failed", cx, cy);
        return FALSE;
    }
    return Attach(hList);
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Create(MAKEINTRESOURCEA(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszBitmapID, (LPCSTR)RT_BITMAP);
    // The image count follows from the strip's width: a bitmap 64 wide with cx 16 gives four
    // images.
    HIMAGELIST hList = ImageList_LoadImageA(hInst, lpszBitmapID, cx, nGrow, crMask, IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (!hList) {
        AfxLog("[CImageList::Create] no bitmap strip for the image list");
        return FALSE;
    }
    return Attach(hList);
}

BOOL CImageList::Create(CImageList* pImageList)
{
    // A failed duplicate is null, which Attach turns into FALSE.
    return Attach(ImageList_Duplicate(pImageList->GetSafeHandle()));
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Add(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), (HBITMAP)pbmMask->GetSafeHandle());
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    // Pixels of colour crMask become transparent. The result is the index of the first new image,
    // or -1 on failure.
    return ImageList_AddMasked(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), crMask);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Replace(m_hImageList, nImage, (HBITMAP)pbmImage->GetSafeHandle(), (HBITMAP)pbmMask->GetSafeHandle());
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
}

BOOL CImageList::DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle)
{
    // A size of 0 by 0 draws the image at its full size.
    return ImageList_DrawEx(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, sz.cx, sz.cy, clrBk, clrFg, nStyle);
}

BOOL PASCAL CImageList::DragEnter(CWnd* pWndLock, CPoint point)
{
    // The point counts from the window's upper left corner, frame and caption included, not from
    // its client area. The window's updates stay locked until DragLeave.
    return ImageList_DragEnter(pWndLock->GetSafeHwnd(), point.x, point.y);
}

BOOL PASCAL CImageList::DragLeave(CWnd* pWndLock)
{
    return ImageList_DragLeave(pWndLock->GetSafeHwnd());
}
