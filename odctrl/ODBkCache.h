// A copy of the background under a transparent control: taken once from the parent's painting and
// drawn again on every paint until it is cleared.
#pragma once

#include <afxwin.h>

#include "QVMemBitmap.h"

class CODBkCache : public CSurface16
{
public:
    CODBkCache();
    ~CODBkCache() override;

    void Clear();
    // Drops the copy and has the parent repaint what lies under the window, so that the window's
    // next paint captures the background anew. Nothing without a window or parent.
    void Recapture(CWnd* pWnd);
    // The source's pixels from the point (null: the rectangle's top-left), the rectangle's size. 0
    // without a source.
    int Capture(CDC* pSource, RECT* pRect, POINT* pFrom);
    // Captures when not valid, then draws the copy at the rectangle's top-left. 0 without both DCs.
    int Draw(CDC* pTarget, CDC* pSource, RECT* pRect, POINT* pFrom);
    BOOL IsValid() const { return m_bValid; }

private:
    BOOL m_bValid;
};
