/*
 * Ties GDI handles to their C++ wrappers through one shared handle map. Creators call GDI and pass
 * the new handle to Attach; destruction goes through DeleteObject, which detaches the handle
 * before freeing it. FromHandle uses the same map, with a factory for temporary wrappers.
 */
#include "AfxGdi.h"

#include "AfxDC.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

typedef CHandleMap<CGdiObject, HGDIOBJ> CGdiMap;

// Sets the handle directly instead of calling Attach, since a temporary wrapper must not be
// entered as the owner.
CGdiObject* NewTempGdiObject(HGDIOBJ hObject)
{
    CGdiObject* pObject = new CGdiObject;
    pObject->m_hObject = hObject;
    return pObject;
}

}  // namespace

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return CGdiMap::Instance().FromHandle(hObject, &NewTempGdiObject);
}

BOOL CGdiObject::Attach(HGDIOBJ h)
{
    return CGdiMap::Instance().Attach(this, m_hObject, h, "CGdiObject::Attach");
}

HGDIOBJ CGdiObject::Detach()
{
    return CGdiMap::Instance().Detach(this, m_hObject);
}

BOOL CGdiObject::DeleteObject()
{
    // An empty object is left alone, so deleting explicitly and then destroying the wrapper is
    // fine.
    if (!m_hObject)
        return FALSE;
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    // Stock objects are shared: wrapped, never owned.
    HGDIOBJ hObject = ::GetStockObject(nIndex);
    // An object that already holds a handle is refused, so that handle is not lost.
    if (!hObject || m_hObject)
        return FALSE;
    m_hObject = hObject;
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle()));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC)
{
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    lstrcpynA(lf.lfFaceName, lpszFaceName ? lpszFaceName : "", LF_FACESIZE);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* lpLogFont, CDC* pDC)
{
    HDC hDC = pDC ? pDC->m_hAttribDC : nullptr;
    BOOL bReleaseDC = FALSE;
    if (!hDC) {
        hDC = ::GetDC(nullptr);
        bReleaseDC = TRUE;
    }
    // Tenths of a point to logical units of the DC.
    LOGFONTA lf = *lpLogFont;
    POINT pt;
    // 720 is 72 points per inch times ten. At 96 pixels per inch a height of 120 (12 points) gives
    // 96 * 120 / 720 = 16 pixels.
    pt.y = ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720);
    pt.x = 0;
    ::DPtoLP(hDC, &pt, 1);
    POINT ptOrg = {0, 0};
    ::DPtoLP(hDC, &ptOrg, 1);
    // Subtracting the mapped origin leaves a pure length whatever the DC's offset, and abs copes
    // with an upward y axis. A negative height asks for character height rather than cell height.
    lf.lfHeight = -abs(pt.y - ptOrg.y);
    if (bReleaseDC)
        ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, (LPCSTR)RT_BITMAP);
    HBITMAP hBitmap = ::LoadBitmapA(hInst, lpszResourceName);
    if (!hBitmap) {
        // A numeric id is no readable string, so it must not be printed with %s.
        if (IS_INTRESOURCE(lpszResourceName))
            AfxLog("[CBitmap::LoadBitmap] no bitmap %u", (UINT)(UINT_PTR)lpszResourceName);
        else
            AfxLog("[CBitmap::LoadBitmap] no bitmap %s", lpszResourceName);
        return FALSE;
    }
    return Attach(hBitmap);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}

// Only stores a size with the bitmap, without changing its pixels, and returns the previous one.
CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight)
{
    SIZE size = {};
    ::SetBitmapDimensionEx((HBITMAP)m_hObject, nWidth, nHeight, &size);
    return size;
}

CSize CBitmap::GetBitmapDimension() const
{
    SIZE size = {};
    ::GetBitmapDimensionEx((HBITMAP)m_hObject, &size);
    return size;
}

BOOL CPalette::CreateHalftonePalette(CDC* pDC)
{
    return Attach(::CreateHalftonePalette(pDC->GetSafeHdc()));
}

// The path in pDC must be closed; a successful conversion removes it from the DC.
BOOL CRgn::CreateFromPath(CDC* pDC)
{
    return Attach(::PathToRegion(pDC->GetSafeHdc()));
}
