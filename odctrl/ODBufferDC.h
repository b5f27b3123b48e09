// Flicker-free painting of a target's rectangle: drawing goes to a memory bitmap in the target's own
// coordinates and is copied back by the destructor. A printing target is drawn into directly.
#pragma once

#include <afxwin.h>

class CODBufferDC : public CDC
{
public:
    // pRect null: the target's clip box. bCopyBackground: start from the target's pixels.
    CODBufferDC(CDC* pTarget, const RECT* pRect, BOOL bCopyBackground);
    ~CODBufferDC() override;

    CODBufferDC(const CODBufferDC&) = delete;
    CODBufferDC& operator=(const CODBufferDC&) = delete;

    BOOL IsMemory() const { return m_bMemory; }

private:
    CDC* m_pTarget;
    CRect m_rect;
    BOOL m_bMemory;
    CBitmap m_bitmap;
    HGDIOBJ m_hOldBitmap;  // a handle: the wrapper SelectObject returns is gone at the next idle time
};
