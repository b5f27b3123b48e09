/*
 * Keeps one copy of a source DC's pixels: Draw captures it when m_bValid is false and then reuses
 * it, so later changes in the source stay unseen until Clear or Recapture drops the copy.
 */
#include "ODBkCache.h"

CODBkCache::CODBkCache() : m_bValid(FALSE)
{
}

CODBkCache::~CODBkCache()
{
}

void CODBkCache::Clear()
{
    Destroy();
    m_bValid = FALSE;
}

void CODBkCache::Recapture(CWnd* pWnd)
{
    if (!pWnd || !pWnd->GetSafeHwnd() || !pWnd->GetParent())
        return;
    Clear();
    CRect rc;
    pWnd->GetWindowRect(&rc);
    pWnd->GetParent()->ScreenToClient(&rc);
    pWnd->GetParent()->InvalidateRect(&rc, TRUE);
}

// Returns 1 even when the rectangle is empty or GDI fails; the old copy is already gone by then,
// and IsValid tells whether there is a new one.
int CODBkCache::Capture(CDC* pSource, RECT* pRect, POINT* pFrom)
{
    if (!pSource || !pSource->GetSafeHdc() || !pRect)
        return 0;
    Clear();
    CRect rc(*pRect);
    CPoint from = pFrom ? CPoint(*pFrom) : rc.TopLeft();
    CDC memDC;
    CBitmap bitmap;
    if (rc.Width() <= 0 || rc.Height() <= 0 || !memDC.CreateCompatibleDC(pSource) ||
        !bitmap.CreateCompatibleBitmap(pSource, rc.Width(), rc.Height()))
        return 1;
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    BOOL bCopied = memDC.BitBlt(0, 0, rc.Width(), rc.Height(), pSource, from.x, from.y, SRCCOPY);
    // A bitmap still selected into a DC cannot be deleted.
    memDC.SelectObject(pOld);
    m_bValid = bCopied && CreateFromBitmap((HBITMAP)bitmap.GetSafeHandle());
    return 1;
}

int CODBkCache::Draw(CDC* pTarget, CDC* pSource, RECT* pRect, POINT* pFrom)
{
    if (!pTarget || !pTarget->GetSafeHdc() || !pSource || !pSource->GetSafeHdc() || !pRect)
        return 0;
    if (!m_bValid)
        Capture(pSource, pRect, pFrom);
    if (m_bValid)
        CSurface16::Draw(pTarget->GetSafeHdc(), nullptr, pRect->left, pRect->top);
    return 1;
}
