#include "ODBkCache.h"

CODBkCache::CODBkCache() : m_size(0, 0), m_bValid(FALSE)
{
}

CODBkCache::~CODBkCache()
{
}

void CODBkCache::Clear()
{
    m_bitmap.DeleteObject();
    m_size = CSize(0, 0);
    m_bValid = FALSE;
}

int CODBkCache::Capture(CDC* pSource, RECT* pRect, POINT* pFrom)
{
    if (!pSource || !pSource->GetSafeHdc() || !pRect)
        return 0;
    Clear();
    CRect rc(*pRect);
    CPoint from = pFrom ? CPoint(*pFrom) : rc.TopLeft();
    CDC memDC;
    if (rc.Width() <= 0 || rc.Height() <= 0 || !memDC.CreateCompatibleDC(pSource) ||
        !m_bitmap.CreateCompatibleBitmap(pSource, rc.Width(), rc.Height()))
        return 1;
    CBitmap* pOld = memDC.SelectObject(&m_bitmap);
    m_bValid = memDC.BitBlt(0, 0, rc.Width(), rc.Height(), pSource, from.x, from.y, SRCCOPY);
    memDC.SelectObject(pOld);
    m_size = rc.Size();
    return 1;
}

int CODBkCache::Draw(CDC* pTarget, CDC* pSource, RECT* pRect, POINT* pFrom)
{
    if (!pTarget || !pTarget->GetSafeHdc() || !pSource || !pSource->GetSafeHdc() || !pRect)
        return 0;
    if (!m_bValid)
        Capture(pSource, pRect, pFrom);
    if (m_bValid) {
        CDC memDC;
        memDC.CreateCompatibleDC(pTarget);
        CBitmap* pOld = memDC.SelectObject(&m_bitmap);
        pTarget->BitBlt(pRect->left, pRect->top, m_size.cx, m_size.cy, &memDC, 0, 0, SRCCOPY);
        memDC.SelectObject(pOld);
    }
    return 1;
}
