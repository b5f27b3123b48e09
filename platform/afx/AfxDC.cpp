/*
 * Binds GDI device contexts to wrapper objects and adds size conversion, solid fills and text
 * measuring. A handle enters a wrapper through Attach, which records it in the permanent handle
 * map, and leaves through Detach; that entry is what makes the base destructor delete the DC. The
 * window kinds get their handle in the constructor and give it back in the destructor with the
 * matching call, detaching it first so that the base class does not delete it.
 */
#include "AfxDC.h"

#include "AfxWnd.h"

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

typedef CHandleMap<CDC, HDC> CDCMap;

CDC* NewTempDC(HDC hDC)
{
    CDC* pDC = new CDC;
    pDC->m_hDC = pDC->m_hAttribDC = hDC;
    return pDC;
}

}  // namespace

CDC::~CDC()
{
    // A wrapper made by NewTempDC is not the permanent entry for its handle, so its DC is left
    // alone.
    if (m_hDC && CDCMap::Instance().LookupPermanent(m_hDC) == this)
        ::DeleteDC(Detach());
}

CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    return CDCMap::Instance().FromHandle(hDC, &NewTempDC);
}

BOOL CDC::Attach(HDC hDC)
{
    if (!CDCMap::Instance().Attach(this, m_hDC, hDC, "CDC::Attach"))
        return FALSE;
    m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    m_hAttribDC = nullptr;
    return CDCMap::Instance().Detach(this, m_hDC);
}

CWnd* CDC::GetWindow() const
{
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

BOOL CDC::CreateDC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData)
{
    return Attach(::CreateDCA(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODEA*)lpInitData));
}

BOOL CDC::CreateIC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData)
{
    return Attach(::CreateICA(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODEA*)lpInitData));
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // A null pDC gives a null handle here, which asks GDI for a memory DC matching the screen.
    HDC hDC = ::CreateCompatibleDC(pDC->GetSafeHdc());
    if (!hDC) {
        AfxLog("[CDC::CreateCompatibleDC] failed (%lu)", (unsigned long)GetLastError());
        return FALSE;
    }
    return Attach(hDC);
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

CGdiObject* CDC::SelectGdiObject(HGDIOBJ hObject)
{
    if (!m_hDC || !hObject)
        return nullptr;
    HGDIOBJ hOld = ::SelectObject(m_hDC, hObject);
    return hOld ? CGdiObject::FromHandle(hOld) : nullptr;
}

void CDC::DPtoLP(LPSIZE lpSize) const
{
    // A size scales by the extents alone, and abs keeps a flipped axis from changing its sign.
    // With a window extent of 100 and a viewport extent of 200, a width of 50 becomes 50 * 100 /
    // 200 = 25. A zero viewport extent leaves the value as it is and avoids the division.
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    if (sizeVpExt.cx)
        lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeWinExt.cx), abs(sizeVpExt.cx));
    if (sizeVpExt.cy)
        lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeWinExt.cy), abs(sizeVpExt.cy));
}

void CDC::LPtoDP(LPSIZE lpSize) const
{
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    if (sizeWinExt.cx)
        lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeVpExt.cx), abs(sizeWinExt.cx));
    if (sizeWinExt.cy)
        lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeVpExt.cy), abs(sizeWinExt.cy));
}

// No text is drawn: the opaque option alone paints the rectangle in the background colour, so no
// brush has to be made.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    RECT rc = {x, y, x + cx, y + cy};
    FillSolidRect(&rc, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft, clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // The negative width turns the strip back from the right edge: x = 10 and cx = 20 give a
    // rectangle from 30 to 29, which is column 29. The bottom strip does the same with its height.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    SIZE size = {};
    if (nCount < 0)
        nCount = lpszString ? (int)strlen(lpszString) : 0;
    ::GetTextExtentPoint32A(m_hAttribDC ? m_hAttribDC : m_hDC, lpszString, nCount, &size);
    return size;
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(pWnd->GetSafeHwnd())
{
    HDC hDC = ::BeginPaint(m_hWnd, &m_ps);
    if (!hDC || !Attach(hDC))
        AfxLog("[CPaintDC] BeginPaint failed");
}

CPaintDC::~CPaintDC()
{
    if (m_hDC) {
        Detach();
        ::EndPaint(m_hWnd, &m_ps);
    }
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    HDC hDC = ::GetDC(m_hWnd);
    if (!hDC || !Attach(hDC))
        AfxLog("[CClientDC] GetDC failed");
}

CClientDC::~CClientDC()
{
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    HDC hDC = ::GetWindowDC(m_hWnd);
    if (!hDC || !Attach(hDC))
        AfxLog("[CWindowDC] GetWindowDC failed");
}

CWindowDC::~CWindowDC()
{
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}
