// A memory device context for one rectangle of a target: painted off screen, copied to the target's
// rectangle at End (or by the destructor).
#pragma once

#include <afxwin.h>

class CODMemDC : public CDC
{
public:
    CODMemDC();
    ~CODMemDC() override;

    // Once until End: a DC compatible with the target and a bitmap of the rectangle's size.
    BOOL Begin(CDC* pTarget, RECT rect);
    // With bCopy the bitmap goes to the target at the rectangle's top-left.
    void End(BOOL bCopy);
    // The target's pixels of the rectangle into the memory DC.
    void CopyFromTarget();
    // From the target's coordinates to the memory DC's.
    CRect ToLocal(RECT rect) const;
    CPoint ToLocal(POINT point) const;
    void SetRect(int nLeft, int nTop, int nRight, int nBottom);
    BOOL IsActive() const { return m_bActive; }

private:
    BOOL m_bActive;
    CRect m_rect;
    CDC* m_pTarget;
    CBitmap m_bitmap;
    HGDIOBJ m_hOldBitmap;  // a handle: the wrapper SelectObject returns is gone at the next idle time
};
