/*
 * Keeps one GDI region of the client areas asked for since the last paint and passes a request on
 * only when part of it lies outside that region. Painted() has to run with each paint, or later
 * requests for the same areas would be dropped.
 */
#include "PaintRequests.h"

CPaintRequests::~CPaintRequests()
{
    if (m_hAsked != nullptr)
        DeleteObject(m_hAsked);
}

void CPaintRequests::Invalidate(HWND hWnd, const RECT* pRect)
{
    if (hWnd == nullptr)
        return;
    RECT rc = {};
    if (!GetClientRect(hWnd, &rc))
        return;
    if (pRect != nullptr && !IntersectRect(&rc, &rc, pRect))
        return;  // nothing of the client area
    HRGN hArea = CreateRectRgnIndirect(&rc);
    if (hArea != nullptr && m_hAsked != nullptr) {
        HRGN hLeft = CreateRectRgn(0, 0, 0, 0);
        // A failed CombineRgn gives ERROR, not NULLREGION, so the area is then asked for again
        // rather than lost.
        bool bCovered = hLeft != nullptr && CombineRgn(hLeft, hArea, m_hAsked, RGN_DIFF) == NULLREGION;
        if (hLeft != nullptr)
            DeleteObject(hLeft);
        if (!bCovered)
            CombineRgn(m_hAsked, m_hAsked, hArea, RGN_OR);
        DeleteObject(hArea);
        if (bCovered)
            return;
    } else if (hArea != nullptr) {
        // The region is kept, not deleted here: Painted() or the destructor frees it.
        m_hAsked = hArea;
    }
    // (Without a region to keep, every area is asked for.)
    InvalidateRect(hWnd, pRect, FALSE);
}

void CPaintRequests::Painted()
{
    if (m_hAsked != nullptr) {
        DeleteObject(m_hAsked);
        m_hAsked = nullptr;
    }
}
