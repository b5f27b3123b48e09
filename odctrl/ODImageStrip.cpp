/*
 * Keeps equal-sized images side by side in one 16-bit surface and draws one at a time, plain,
 * keyed or highlighted. Create fixes the cell size, directly or through the CreateFrom methods,
 * and must come before any image is added; Reserve then widens the surface when AddBitmap runs out
 * of room. Icons and image lists are first painted over a fixed background colour and enter
 * through AddBitmap. An index is a slot's position, so removing an image shifts the later ones
 * down.
 */
#include "ODImageStrip.h"

#include <cstdlib>
#include <cstring>

#include "Rgb565.h"

namespace {

// AddIcon and ImageListToBitmap paint this behind the image, and a transparent Draw looks for it
// in the corners, so they must agree on it.
const COLORREF kIconBackground = RGB(0x80, 0x80, 0x00);

// Whether the mask has a set pixel within cx by cy; an unreadable mask counts as set.
BOOL MaskHasSetPixel(HBITMAP hMask, int cx, int cy)
{
    // Copying the mask to a 16-bit surface makes its pixels readable one by one; the scan stops at
    // the smaller of the mask and the requested size.
    CSurface16 mask;
    if (!mask.CreateFromBitmap(hMask))
        return TRUE;
    for (int y = 0; y < cy && y < mask.GetHeight(); ++y)
        for (int x = 0; x < cx && x < mask.GetWidth(); ++x)
            if (mask.GetPixel565(x, y))
                return TRUE;
    return FALSE;
}

}  // namespace

CODImageStrip::CODImageStrip()
    : m_nCapacity(0), m_nGrowBy(10), m_nCount(0), m_nWidth(0), m_nHeight(0),
      m_crHighlight(GetSysColor(COLOR_HIGHLIGHT))
{
}

CODImageStrip::~CODImageStrip()
{
}

CRect CODImageStrip::SlotRect(int nIndex) const
{
    // The right edge is exclusive: with 16-pixel images slot 2 spans x 32 to 48, where slot 3
    // begins.
    return CRect(nIndex * m_nWidth, 0, (nIndex + 1) * m_nWidth, m_nHeight);
}

// Only grows. The used slots are copied aside, the surface is created again at the larger width
// and the copy goes back at x 0, so indices stay valid.
BOOL CODImageStrip::Reserve(int nCapacity)
{
    if (nCapacity <= m_nCapacity)
        return TRUE;
    // Read before the surface is created again and restored afterwards, so that growing does not
    // lose the key.
    COLORREF crKey = 0;
    BOOL bKeyed = m_surface.GetColorKey(&crKey);
    CSurface16 kept;
    if (m_nCount > 0) {
        CRect rcUsed(0, 0, m_nWidth * m_nCount, m_nHeight);
        if (!kept.Create(rcUsed.Width(), m_nHeight))
            return FALSE;
        kept.Blit(&m_surface, &rcUsed, 0, 0);
    }
    if (!m_surface.Create(m_nWidth * nCapacity, m_nHeight))
        return FALSE;
    if (!kept.IsEmpty())
        m_surface.Blit(&kept, nullptr, 0, 0);
    if (bKeyed)
        m_surface.SetColorKey(crKey);
    m_nCapacity = nCapacity;
    return TRUE;
}

BOOL CODImageStrip::Create(int nWidth, int nHeight, int nCapacity, int nGrowBy)
{
    if (nWidth < 1 || nHeight < 1)
        return FALSE;
    // This also sets the capacity to 0; otherwise Reserve could return early and keep a surface
    // made for the old cell size.
    DeleteImages();
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nGrowBy = nGrowBy < 1 ? 10 : nGrowBy;
    // A capacity of 0 allocates nothing yet; the first AddBitmap then reserves m_nGrowBy slots.
    return Reserve(nCapacity < 0 ? 0 : nCapacity);
}

BOOL CODImageStrip::CreateFromSurface(int nWidth, CSurface16* pSource)
{
    if (!pSource || pSource->IsEmpty() || nWidth < 1)
        return FALSE;
    // Whole images only: a source 100 pixels wide cut at 32 gives 3, and its last 4 columns get no
    // slot.
    int nCount = pSource->GetWidth() / nWidth;
    if (nCount < 1)
        nCount = 1;
    if (!Create(nWidth, pSource->GetHeight(), nCount, 10))
        return FALSE;
    m_surface.Blit(pSource, nullptr, 0, 0);
    COLORREF crKey = 0;
    if (pSource->GetColorKey(&crKey))
        m_surface.SetColorKey(crKey);
    m_nCount = nCount;
    return TRUE;
}

// The cell size and the grow step stay, so images can be added again without another Create.
void CODImageStrip::DeleteImages()
{
    m_surface.Destroy();
    m_nCapacity = 0;
    m_nCount = 0;
}

void CODImageStrip::SetColorKey(COLORREF color)
{
    m_surface.SetColorKey(color);
}

int CODImageStrip::AddBitmap(HBITMAP hBitmap, BOOL bOpaque, COLORREF crKey)
{
    CSurface16 image;
    if (!hBitmap || m_nWidth < 1 || !image.CreateFromBitmap(hBitmap))
        return -1;
    if (m_nCount >= m_nCapacity && !Reserve(m_nCapacity + m_nGrowBy))
        return -1;
    // Limits the copy to one cell, so a larger bitmap gives its top-left part and does not reach
    // into the next slot.
    CRect rcImage(0, 0, m_nWidth, m_nHeight);
    m_surface.Blit(&image, &rcImage, m_nCount * m_nWidth, 0);
    if (!bOpaque)
        m_surface.SetColorKey(crKey);
    return m_nCount++;
}

int CODImageStrip::AddIcon(HICON hIcon)
{
    ICONINFO info = {};
    if (!hIcon || m_nWidth < 1 || !GetIconInfo(hIcon, &info))
        return -1;
    HDC hdcScreen = GetDC(nullptr);
    HDC hdc = CreateCompatibleDC(hdcScreen);
    HDC hdcSource = CreateCompatibleDC(hdcScreen);
    HBITMAP hCanvas = CreateCompatibleBitmap(hdcScreen, m_nWidth, m_nHeight);
    ReleaseDC(nullptr, hdcScreen);
    HGDIOBJ hOld = SelectObject(hdc, hCanvas);
    HBRUSH hBrush = CreateSolidBrush(kIconBackground);
    RECT rc = {0, 0, m_nWidth, m_nHeight};
    FillRect(hdc, &rc, hBrush);
    DeleteObject(hBrush);
    // A mask without a set pixel: the icon is opaque.
    BOOL bOpaque = !info.hbmMask || !MaskHasSetPixel(info.hbmMask, m_nWidth, m_nHeight);
    HGDIOBJ hOldSource = SelectObject(hdcSource, info.hbmMask);
    // Set mask pixels keep the background and clear ones turn black, which lets the SRCPAINT below
    // lay the icon's colours into the black area.
    BitBlt(hdc, 0, 0, m_nWidth, m_nHeight, hdcSource, 0, 0, SRCAND);
    if (info.hbmColor) {
        SelectObject(hdcSource, info.hbmColor);
        BitBlt(hdc, 0, 0, m_nWidth, m_nHeight, hdcSource, 0, 0, SRCPAINT);
    }
    // Both bitmaps leave their DCs before the DCs are deleted and before AddBitmap reads the
    // canvas.
    SelectObject(hdcSource, hOldSource);
    SelectObject(hdc, hOld);
    DeleteDC(hdcSource);
    DeleteDC(hdc);
    int nIndex = AddBitmap(hCanvas, bOpaque, kIconBackground);
    DeleteObject(hCanvas);
    // GetIconInfo creates both bitmaps for its caller, so they would leak without these deletions.
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return nIndex;
}

BOOL CODImageStrip::CreateFromImageList(CImageList* pImageList)
{
    if (!pImageList || !pImageList->GetSafeHandle() || pImageList->GetImageCount() == 0) {
        DeleteImages();
        return TRUE;
    }
    IMAGEINFO info = {};
    if (!pImageList->GetImageInfo(0, &info))
        return FALSE;
    int nCount = pImageList->GetImageCount();
    // The first image sets the cell size for the whole strip, and reserving the full count spares
    // AddBitmap from growing the surface.
    if (!Create(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top, nCount, 10))
        return FALSE;
    for (int i = 0; i < nCount; ++i) {
        HICON hIcon = ImageList_GetIcon(pImageList->GetSafeHandle(), i, ILD_NORMAL);
        AddIcon(hIcon);
        if (hIcon)
            DestroyIcon(hIcon);
    }
    // Replaces any key that AddIcon has set along the way.
    if (m_nCount > 0)
        m_surface.SetColorKeyFromPixel(0, 0);
    return TRUE;
}

HBITMAP CODImageStrip::ImageListToBitmap(CImageList* pImageList, int nIndex)
{
    int cx = 0, cy = 0;
    if (!pImageList || !pImageList->GetSafeHandle() || nIndex < 0 || nIndex >= pImageList->GetImageCount() ||
        !pImageList->GetIconSize(&cx, &cy))
        return nullptr;
    HDC hdcScreen = GetDC(nullptr);
    HDC hdc = CreateCompatibleDC(hdcScreen);
    HBITMAP hBitmap = CreateCompatibleBitmap(hdcScreen, cx, cy);
    ReleaseDC(nullptr, hdcScreen);
    HGDIOBJ hOld = SelectObject(hdc, hBitmap);
    HBRUSH hBrush = CreateSolidBrush(kIconBackground);
    RECT rc = {0, 0, cx, cy};
    FillRect(hdc, &rc, hBrush);
    DeleteObject(hBrush);
    ImageList_Draw(pImageList->GetSafeHandle(), nIndex, hdc, 0, 0, ILD_TRANSPARENT);
    SelectObject(hdc, hOld);
    DeleteDC(hdc);
    return hBitmap;
}

HBITMAP CODImageStrip::GetBitmap(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    CSurface16 slot;
    if (!slot.Create(m_nWidth, m_nHeight))
        return nullptr;
    CRect rcSlot = SlotRect(nIndex);
    slot.Blit(&m_surface, &rcSlot, 0, 0);
    HDC hdcScreen = GetDC(nullptr);
    HBITMAP hBitmap = slot.CreateBitmap(hdcScreen);
    ReleaseDC(nullptr, hdcScreen);
    return hBitmap;
}

BOOL CODImageStrip::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return FALSE;
    if (nIndex + 1 < m_nCount) {
        // Through a copy: the source and the destination overlap.
        CSurface16 later;
        // With 5 images 16 wide, removing index 1 copies x 32 to 80 aside and puts it back at 16.
        // Removing the last image needs no copy.
        CRect rcLater(SlotRect(nIndex + 1).left, 0, m_nCount * m_nWidth, m_nHeight);
        if (!later.Create(rcLater.Width(), m_nHeight))
            return FALSE;
        later.Blit(&m_surface, &rcLater, 0, 0);
        m_surface.Blit(&later, nullptr, nIndex * m_nWidth, 0);
    }
    // The capacity stays, and the next AddBitmap overwrites the slot freed at the end.
    --m_nCount;
    return TRUE;
}

BOOL CODImageStrip::Draw(CDC* pDC, int nIndex, int x, int y, UINT nFlags)
{
    if (!pDC || !pDC->GetSafeHdc() || nIndex < 0 || nIndex >= m_nCount)
        return FALSE;
    CRect rcSlot = SlotRect(nIndex);
    CRect rcImage(0, 0, m_nWidth, m_nHeight);
    CSurface16 temp;
    if (nFlags & ODSTRIP_TRANSPARENT) {
        // The key is the top corner nearer to the icon background.
        WORD wLeft = m_surface.GetPixel565(rcSlot.left, 0), wRight = m_surface.GetPixel565(rcSlot.right - 1, 0);
        int nTarget = RgbTo565(kIconBackground);
        // The 565 values are compared as plain integers, and the left corner wins a tie.
        WORD wKey = abs((int)wLeft - nTarget) <= abs((int)wRight - nTarget) ? wLeft : wRight;
        if (!temp.Create(m_nWidth, m_nHeight))
            return FALSE;
        temp.Blit(&m_surface, &rcSlot, 0, 0);
        temp.SetColorKey565(wKey);
        // Selected is tested first and so wins when both flags are set. The tint goes on the copy,
        // which leaves the strip's own pixels alone.
        if (nFlags & ODSTRIP_SELECTED)
            temp.TintRect(m_crHighlight, &rcImage, 150, TRUE);
        else if (nFlags & ODSTRIP_FOCUSED)
            temp.TintRect(m_crHighlight, &rcImage, 220, TRUE);
        return temp.DrawTransparent(pDC->GetSafeHdc(), nullptr, x, y);
    }
    int nAlpha = (nFlags & ODSTRIP_SELECTED) ? 25 : ((nFlags & ODSTRIP_FOCUSED) ? 50 : 0);
    if (!nAlpha)
        return m_surface.Draw(pDC->GetSafeHdc(), &rcSlot, x, y);
    if (!temp.Create(m_nWidth, m_nHeight))
        return FALSE;
    // The highlight colour lies underneath and the image is blended over it, with 25 for selected
    // and 50 for focused.
    temp.FillRect565(0, 0, m_nWidth, m_nHeight, RgbTo565(m_crHighlight));
    temp.BlitAlpha(&m_surface, &rcSlot, 0, 0, nAlpha);
    return temp.Draw(pDC->GetSafeHdc(), nullptr, x, y);
}
