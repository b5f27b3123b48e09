// CBackLook: one activation look of the game window's back image, kept as the parts its border and
// caption were drawn in. The rest of a back image is the black it was cleared to, the same in both
// looks, so a look costs the frame's edges, not a copy of the whole window.
#pragma once

#include <afxwin.h>

#include <memory>
#include <vector>

#include "FIBitmap.h"

class CBackLook
{
public:
    // Copies the parts of the back image named by aParts (cut to the image).
    BOOL Keep(const CFIBitmap& back, const std::vector<CRect>& aParts);
    // Clears the parts of the look now in the back image (aShownParts) to black and copies this
    // look's parts over; the back image is then this look as made.
    BOOL Restore(CFIBitmap* pBack, const std::vector<CRect>& aShownParts) const;
    void Unload();
    BOOL IsValid() const { return m_bKept; }
    const std::vector<CRect>& GetParts() const { return m_aParts; }
    // Bytes of pixels kept.
    size_t GetKeptBytes() const;

private:
    BOOL m_bKept = FALSE;
    std::vector<CRect> m_aParts;
    std::vector<std::unique_ptr<CFIBitmap>> m_aPixels;
};
