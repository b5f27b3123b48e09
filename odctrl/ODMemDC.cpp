/*
 * Buffers painting in a bitmap the size of one target rectangle. Begin sets up the DC and the
 * bitmap, End optionally copies the result and releases both, and the destructor ends a session
 * still open with a copy. After End, Begin may be called again.
 */
#include "ODMemDC.h"

CODMemDC::CODMemDC() : m_bActive(FALSE), m_rect(0, 0, 0, 0), m_pTarget(nullptr), m_hOldBitmap(nullptr)
{
}

CODMemDC::~CODMemDC()
{
    End(TRUE);
}

BOOL CODMemDC::Begin(CDC* pTarget, RECT rect)
{
    if (m_bActive || !pTarget || !pTarget->GetSafeHdc())
        return FALSE;
    CRect rc(rect);
    if (!CreateCompatibleDC(pTarget))
        return FALSE;
    // An empty rectangle still gets a 1 by 1 bitmap, so Begin does not fail on it.
    if (!m_bitmap.CreateCompatibleBitmap(pTarget, rc.Width() > 0 ? rc.Width() : 1, rc.Height() > 0 ? rc.Height() : 1)) {
        DeleteDC();
        return FALSE;
    }
    m_hOldBitmap = SelectObject(m_bitmap.GetSafeHandle());
    m_pTarget = pTarget;
    m_rect = rc;
    m_bActive = TRUE;
    return TRUE;
}

void CODMemDC::End(BOOL bCopy)
{
    if (!m_bActive)
        return;
    if (bCopy)
        m_pTarget->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, 0, 0, SRCCOPY);
    // GDI does not delete a bitmap that is selected into a DC, so the old one goes back first.
    SelectObject(m_hOldBitmap);
    m_bitmap.DeleteObject();
    DeleteDC();
    m_hOldBitmap = nullptr;
    m_pTarget = nullptr;
    m_bActive = FALSE;
}

void CODMemDC::CopyFromTarget()
{
    if (m_bActive)
        BitBlt(0, 0, m_rect.Width(), m_rect.Height(), m_pTarget, m_rect.left, m_rect.top, SRCCOPY);
}

CRect CODMemDC::ToLocal(RECT rect) const
{
    CRect rc(rect);
    rc.OffsetRect(-m_rect.left, -m_rect.top);
    return rc;
}

CPoint CODMemDC::ToLocal(POINT point) const
{
    return CPoint(point.x - m_rect.left, point.y - m_rect.top);
}

void CODMemDC::SetRect(int nLeft, int nTop, int nRight, int nBottom)
{
    m_rect.SetRect(nLeft, nTop, nRight, nBottom);
}
