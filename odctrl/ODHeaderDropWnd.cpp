/*
 * Makes a small disabled popup look like two arrows by cutting its window region to two polygons
 * and filling the whole client area with one brush. Create builds the window and its shape;
 * SetColor may be called before or after that.
 */
#include "ODHeaderDropWnd.h"

#include "ODWndClass.h"
#include "LogFile.h"

namespace {
const char kClassName[] = "MFCODFHDropWnd";
}

BEGIN_MESSAGE_MAP(CODHeaderDropWnd, CWnd)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODHeaderDropWnd::CODHeaderDropWnd(COLORREF color) : m_color(color), m_hBrush(CreateSolidBrush(color)), m_nHeight(0)
{
}

CODHeaderDropWnd::~CODHeaderDropWnd()
{
    if (m_hBrush)
        DeleteObject(m_hBrush);
}

BOOL CODHeaderDropWnd::Create(int nHeaderHeight)
{
    if (!ODRegisterWndClass(kClassName, CS_SAVEBITS, m_hBrush))
        return FALSE;
    // The extra 20 pixels put 10 above and 10 below the header. A height of 24 gives 44, with the
    // lower tip at 44 - 10 = 34.
    m_nHeight = nHeaderHeight + 20;
    if (!CreateEx(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_DISABLED, 0, 0, 12, m_nHeight, nullptr, nullptr))
        return FALSE;
    const int H = m_nHeight;
    POINT down[7] = {{8, 0}, {8, 4}, {11, 4}, {6, 9}, {1, 4}, {4, 4}, {4, 0}};
    POINT up[7] = {{4, H}, {4, H - 4}, {0, H - 4}, {6, H - 10}, {12, H - 4}, {8, H - 4}, {8, H}};
    HRGN hDown = CreatePolygonRgn(down, 7, WINDING);
    HRGN hUp = CreatePolygonRgn(up, 7, WINDING);
    CombineRgn(hDown, hDown, hUp, RGN_OR);
    DeleteObject(hUp);
    SetWindowRgn(hDown, TRUE);  // the window owns the region now
    return TRUE;
}

void CODHeaderDropWnd::SetColor(COLORREF color)
{
    m_color = color;
    if (m_hBrush)
        DeleteObject(m_hBrush);
    // The new brush must exist before Invalidate, because the erase handler paints with m_hBrush.
    m_hBrush = CreateSolidBrush(color);
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

BOOL CODHeaderDropWnd::OnEraseBkgnd(CDC* pDC)
{
    // The width of 12 must match the one given to CreateEx.
    CRect rc(0, 0, 12, m_nHeight);
    ::FillRect(pDC->GetSafeHdc(), &rc, m_hBrush);
    return TRUE;
}

void CODHeaderDropWnd::PostNcDestroy()
{
    // Needs an object made with new; the destructor then frees the brush.
    delete this;
}
