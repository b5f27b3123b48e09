/*
 * Draws a one-colour frame over the border of a window and keeps a background picture for callers
 * to paint with DrawBkImage. The colour starts as the class value, follows the theme through
 * DefWindowProc and ApplyTheme, and can be set per window. The picture loaders end in SetBkImage,
 * which stores a copy, and DrawBkImage makes a temporary bitmap from it for each paint. PaintFrame
 * serves both OnNcPaint and SetBorderColor.
 */
#include "ODNcMgrWnd.h"

#include <cstring>

#include "BmpReader.h"
#include "ODCtrl.h"
#include "ODDrawHelpers.h"

COLORREF CODNcMgrWnd::s_crBorder = 0x00FF0000;

IMPLEMENT_DYNCREATE(CODNcMgrWnd, CWnd)

BEGIN_MESSAGE_MAP(CODNcMgrWnd, CWnd)
    ON_WM_NCPAINT()
    ON_WM_CREATE()
END_MESSAGE_MAP()

CODNcMgrWnd::CODNcMgrWnd() : m_values(&s_crBorder), m_bRedraw(TRUE), m_nBkMode(0)
{
}

CODNcMgrWnd::~CODNcMgrWnd()
{
}

void CODNcMgrWnd::LoadThemeSettings()
{
    s_crBorder = ODCtrlGetThemeColor("ODNcMgrWnd", "ColorBorder", s_crBorder);
}

BOOL CODNcMgrWnd::IsSBContainerWnd(CWnd* pWnd)
{
    // Compares the exact runtime class name, so a class derived from the container under its own
    // name does not match.
    return pWnd && pWnd->GetSafeHwnd() && strcmp(pWnd->GetRuntimeClass()->m_lpszClassName, "CSBContainerWnd") == 0;
}

void CODNcMgrWnd::SetRedraw(BOOL bRedraw)
{
    m_bRedraw = bRedraw;
    if (!GetSafeHwnd())
        return;
    ::SendMessageA(m_hWnd, WM_SETREDRAW, bRedraw, 0);
    CWnd* pParent = GetParent();
    if (IsSBContainerWnd(pParent)) {
        if (CODScrollBarHost* pHost = dynamic_cast<CODScrollBarHost*>(pParent)) {
            for (int nBar = 0; nBar < 2; ++nBar) {
                CWnd* pBar = pHost->GetScrollBar(nBar);
                if (pBar && pBar->GetSafeHwnd())
                    ::SendMessageA(pBar->GetSafeHwnd(), WM_SETREDRAW, bRedraw, 0);
            }
        }
    }
    if (bRedraw) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::UpdateWindow(m_hWnd);
    }
}

void CODNcMgrWnd::SetBorderColor(COLORREF color, BOOL bRedraw)
{
    COLORREF old = m_values.Set(0, color, color);
    if (old != color && bRedraw && GetSafeHwnd())
        PaintFrame();
}

BOOL CODNcMgrWnd::SetBkImage(BOOL bDeleteSource, HBITMAP hBitmap, int nMode, BOOL bRedraw)
{
    // The old picture goes first, so a null bitmap or a failed copy leaves the window without a
    // background.
    m_background.Destroy();
    BOOL bCopied = hBitmap && m_background.CreateFromBitmap(hBitmap);
    m_nBkMode = nMode;
    if (bRedraw && GetSafeHwnd())
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    // Deleted whether or not the copy worked: with bDeleteSource the caller has given the bitmap
    // up.
    if (bDeleteSource && hBitmap)
        DeleteObject(hBitmap);
    return bCopied;
}

BOOL CODNcMgrWnd::SetBkImageFromResource(UINT nId, int nMode, BOOL bRedraw)
{
    HBITMAP hBitmap = (HBITMAP)LoadImageA(ODGetResourceHandle(), MAKEINTRESOURCEA(nId), IMAGE_BITMAP, 0, 0, 0);
    // TRUE because the bitmap was loaded here; a failed load passes null, which clears the picture
    // and returns FALSE.
    return SetBkImage(TRUE, hBitmap, nMode, bRedraw);
}

BOOL CODNcMgrWnd::SetBkImageFromCustomResource(UINT nId, int nMode, LPCSTR pszTypeName, int nTypeIndex, UINT nFlags,
                                               BOOL bRedraw)
{
    LPCSTR pszType = pszTypeName ? pszTypeName : ODGetResTypeName(nTypeIndex);
    HBITMAP hBitmap = pszType ? LoadBitmapFromResOrFile(ODGetResourceHandle(), MAKEINTRESOURCEA(nId), pszType, 0)
                              : nullptr;
    return SetBkImage(TRUE, hBitmap, nMode, bRedraw);
}

BOOL CODNcMgrWnd::SetBkImageFromFile(LPCSTR pszPath, int nMode, BOOL bRedraw)
{
    HBITMAP hBitmap = pszPath ? LoadBitmapFromResOrFile(nullptr, pszPath, nullptr, 0) : nullptr;
    return SetBkImage(TRUE, hBitmap, nMode, bRedraw);
}

void CODNcMgrWnd::DrawBkImage(CDC* pDC, RECT* pRect)
{
    if (m_background.IsEmpty() || !pDC)
        return;
    HBITMAP hBitmap = m_background.CreateBitmap(pDC->GetSafeHdc());
    ODDrawBitmap(pDC, pRect, hBitmap, m_nBkMode);
    if (hBitmap)
        DeleteObject(hBitmap);
}

void CODNcMgrWnd::ApplyTheme()
{
    m_values.ApplyTheme(&s_crBorder);
    // Posted, so the paint goes through OnNcPaint with its visibility and redraw checks.
    if (GetSafeHwnd())
        ::PostMessageA(m_hWnd, WM_NCPAINT, 0, 0);
}

LRESULT CODNcMgrWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ODOnThemeChange(this, message, &LoadThemeSettings, [this] { ApplyTheme(); });
    return CWnd::DefWindowProc(message, wParam, lParam);
}

int CODNcMgrWnd::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    ApplyTheme();
    ODSetWindowProperties(m_hWnd, "ODNcMgrWnd", ODCLASS_NCMGRWND);
    return 0;
}

void CODNcMgrWnd::OnNcPaint()
{
    if (!GetSafeHwnd() || !IsWindowVisible() || !m_bRedraw)
        return;
    // The standard non-client paint comes first; done later it would cover the frame.
    Default();
    PaintFrame();
}

void CODNcMgrWnd::PaintFrame()
{
    if (!(GetStyle() & WS_BORDER))
        return;
    // A shaped window keeps its outline: no frame.
    HRGN hRgn = CreateRectRgn(0, 0, 0, 0);
    // ERROR means that the window has no region, the ordinary case in which drawing goes on. The
    // call needs an existing region to fill, hence the empty one.
    int nRegion = ::GetWindowRgn(m_hWnd, hRgn);
    DeleteObject(hRgn);
    if (nRegion != ERROR)
        return;
    CRect rc;
    GetWindowRect(&rc);
    // A window DC has its origin at the window's corner, so a 200 by 100 window gets its frame
    // along pixels 0 to 199 and 0 to 99.
    HDC hdc = ::GetWindowDC(m_hWnd);
    if (!hdc)
        return;
    HPEN hPen = CreatePen(PS_SOLID, 1, m_values[0]);
    HGDIOBJ hOldPen = SelectObject(hdc, hPen);
    HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(hdc, 0, 0, rc.Width(), rc.Height());
    // A pen must not be deleted while it is selected into a DC, so the old objects go back first.
    SelectObject(hdc, hOldBrush);
    SelectObject(hdc, hOldPen);
    DeleteObject(hPen);
    ::ReleaseDC(m_hWnd, hdc);
}
