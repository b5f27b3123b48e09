/*
 * Keeps chosen rectangles of a back image as small bitmaps and copies them back on demand. Keep
 * fills two vectors in step, so that bitmap i belongs to rectangle i, and sets the kept flag last;
 * Restore refuses to work without that flag.
 */
#include "BackLook.h"

#include "LogFile.h"

BOOL CBackLook::Keep(const CFIBitmap& back, const std::vector<CRect>& aParts)
{
    // This empties m_aParts, so aParts must not be this object's own GetParts().
    Unload();
    CRect rcImage(0, 0, back.GetWidth(), back.GetHeight());
    for (const CRect& rcPart : aParts) {
        CRect rc;
        if (!rc.IntersectRect(&rcPart, &rcImage))
            continue;
        auto pPixels = std::make_unique<CFIBitmap>();
        if (!pPixels->Create(rc.Width(), rc.Height(), back.GetBitsPerPixel()) ||
            !pPixels->CopyTo(&back, &rc, 0, 0)) {
            theLog.WriteLine("[CBackLook::Keep] a part of %dx%d cannot be kept", rc.Width(), rc.Height());
            Unload();
            return FALSE;
        }
        m_aParts.push_back(rc);
        m_aPixels.push_back(std::move(pPixels));
    }
    m_bKept = TRUE;
    return TRUE;
}

BOOL CBackLook::Restore(CFIBitmap* pBack, const std::vector<CRect>& aShownParts) const
{
    if (!m_bKept || pBack == nullptr || !pBack->IsValid())
        return FALSE;
    pBack->SetClipRect(nullptr);
    // Black goes first; afterwards it would wipe out copied parts wherever the two looks overlap.
    for (const CRect& rc : aShownParts)
        pBack->FillRect(rc.left, rc.top, rc.Width(), rc.Height(), RGB(0, 0, 0));
    for (size_t i = 0; i < m_aParts.size(); ++i)
        if (!pBack->CopyTo(m_aPixels[i].get(), nullptr, m_aParts[i].left, m_aParts[i].top))
            return FALSE;
    return TRUE;
}

void CBackLook::Unload()
{
    m_bKept = FALSE;
    m_aParts.clear();
    m_aPixels.clear();
}

size_t CBackLook::GetKeptBytes() const
{
    size_t nBytes = 0;
    for (const auto& pPixels : m_aPixels)
        nBytes += (size_t)pPixels->GetWidth() * pPixels->GetHeight() * pPixels->GetBitsPerPixel() / 8;
    // A part of 100 x 20 at 24 bits counts 6000 bytes; row padding is not included.
    return nBytes;
}
