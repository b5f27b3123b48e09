// CImageList: a common-controls image list wrapper; owns the list it creates (destroyed with
// the object), FromHandle wraps one without owning it.
#pragma once

#include "AfxObject.h"
#include "AfxGeometry.h"
#include "AfxHandleMap.h"

#include <commctrl.h>

class CDC;
class CBitmap;

// Holds at most one list at a time: Attach refuses while a handle is set, so a second Create on
// the same object needs DeleteImageList or Detach first.
class CImageList : public CObject
{
    DECLARE_DYNCREATE(CImageList)
public:
    CImageList() = default;
    ~CImageList() override;

    // Null while the object holds no list. Public because the helper that makes temporary wrappers
    // fills it in.
    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    // Tests the object pointer as well, so that a null CImageList pointer is answered with a null
    // handle.
    HIMAGELIST GetSafeHandle() const { return AfxLaunder(this) ? m_hImageList : nullptr; }

    // Without a permanent object the result is a temporary wrapper, so don't keep the pointer past
    // the thread's next idle time.
    static CImageList* PASCAL FromHandle(HIMAGELIST hImageList);
    static CImageList* PASCAL FromHandlePermanent(HIMAGELIST hImageList);
    BOOL Attach(HIMAGELIST hImageList);
    // The list stays alive and the caller becomes responsible for destroying it.
    HIMAGELIST Detach();
    // Must run before a temporary wrapper is deleted; otherwise the destructor would destroy a
    // list that belongs to someone else. The map is left alone, as its caller has already emptied
    // it.
    void DetachTemporary() { m_hImageList = nullptr; }
    BOOL DeleteImageList();

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // A strip bitmap from the resource module (then the program), cx wide per image.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL Create(LPCSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask);
    // Makes an independent copy; later changes to either list don't show in the other.
    BOOL Create(CImageList* pImageList);

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    BOOL SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }
    COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const { return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo); }
    BOOL GetIconSize(int* pcx, int* pcy) const { return ImageList_GetIconSize(m_hImageList, pcx, pcy); }

    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    // Index -1 tells ImageList_ReplaceIcon to append. The icon is copied, so the caller still has
    // to destroy its own.
    int Add(HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
    // Images after nImage move down by one, so indexes kept elsewhere go stale; -1 removes all
    // images.
    BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    int Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }
    // Creates a new icon, which the caller must release with DestroyIcon.
    HICON ExtractIcon(int nImage) { return ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL); }
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    BOOL DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle);
    BOOL SetOverlayImage(int nImage, int nOverlay) { return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay); }

    // The common controls keep a single drag image, hence the static calls below. The usual order
    // is BeginDrag, DragEnter, DragMove for each mouse move, DragLeave, EndDrag.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot) { return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y); }
    static void PASCAL EndDrag() { ImageList_EndDrag(); }
    static BOOL PASCAL DragMove(CPoint pt) { return ImageList_DragMove(pt.x, pt.y); }
    static BOOL PASCAL DragEnter(class CWnd* pWndLock, CPoint point);
    static BOOL PASCAL DragLeave(class CWnd* pWndLock);
    // Hides or shows the drag image without unlocking the window, for instance around a repaint
    // beneath it.
    static BOOL PASCAL DragShowNolock(BOOL bShow) { return ImageList_DragShowNolock(bShow); }
};
