/*
 * Serves as a drawing DC that collects output in a bitmap and copies it to the target in the
 * destructor, so the target must outlive it; for raster printers, or when the bitmap cannot be
 * made, it stands in for the target itself.
 */
#include "ODBufferDC.h"

CODBufferDC::CODBufferDC(CDC* pTarget, const RECT* pRect, BOOL bCopyBackground)
    : m_pTarget(pTarget), m_rect(0, 0, 0, 0), m_bMemory(FALSE), m_hOldBitmap(nullptr)
{
    if (!pTarget || !pTarget->GetSafeHdc())
        return;
    if (pRect)
        m_rect = *pRect;
    else
        pTarget->GetClipBox(&m_rect);
    m_bMemory = ::GetDeviceCaps(pTarget->GetSafeHdc(), TECHNOLOGY) != DT_RASPRINTER;
    if (m_bMemory && CreateCompatibleDC(pTarget)) {
        if (m_bitmap.CreateCompatibleBitmap(pTarget, m_rect.Width() > 0 ? m_rect.Width() : 1,
                                            m_rect.Height() > 0 ? m_rect.Height() : 1)) {
            m_hOldBitmap = SelectObject(m_bitmap.GetSafeHandle());
            // Callers draw in the target's coordinates: with m_rect.left 40, x 40 lands on bitmap
            // column 0.
            SetWindowOrg(m_rect.left, m_rect.top);
            if (bCopyBackground)
                BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), pTarget, m_rect.left, m_rect.top,
                       SRCCOPY);
            return;
        }
        DeleteDC();
    }
    // Printing, or no memory: straight into the target.
    m_bMemory = FALSE;
    m_hDC = m_hAttribDC = pTarget->GetSafeHdc();
}

CODBufferDC::~CODBufferDC()
{
    if (!m_bMemory) {
        // The target's own DC: not ours to delete.
        m_hDC = m_hAttribDC = nullptr;
        return;
    }
    m_pTarget->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                      SRCCOPY);
    // Takes m_bitmap out of the DC so that it can be deleted.
    SelectObject(m_hOldBitmap);
}
