// A row of equal-sized images kept in one 16-bit surface, as an image list keeps them, drawn plain,
// transparent or highlighted.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include "QVMemBitmap.h"

// Draw flags.
enum
{
    ODSTRIP_TRANSPARENT = 1,
    ODSTRIP_SELECTED = 2,
    ODSTRIP_FOCUSED = 4
};

class CODImageStrip
{
public:
    CODImageStrip();
    virtual ~CODImageStrip();

    CODImageStrip(const CODImageStrip&) = delete;
    CODImageStrip& operator=(const CODImageStrip&) = delete;

    // Width and height at least 1; a negative capacity counts as 0; grow-by below 1 grows by 10.
    BOOL Create(int nWidth, int nHeight, int nCapacity, int nGrowBy);
    // An empty list gives an empty strip; the key colour is then the pixel at (0, 0).
    BOOL CreateFromImageList(CImageList* pImageList);
    // As many images of that width as the source holds (at least one), copied from it.
    BOOL CreateFromSurface(int nWidth, CSurface16* pSource);
    // The icon over the strip's key background 0x808000; the new index or -1.
    int AddIcon(HICON hIcon);
    // Appends the bitmap's image; a keyed image makes the key the strip's key colour. Index or -1.
    int AddBitmap(HBITMAP hBitmap, BOOL bOpaque, COLORREF crKey);
    // A new bitmap of that image drawn transparently over 0x808000.
    static HBITMAP ImageListToBitmap(CImageList* pImageList, int nIndex);
    // A new bitmap of the slot that the caller deletes; none outside 0..count-1.
    HBITMAP GetBitmap(int nIndex);
    BOOL Remove(int nIndex);
    void SetColorKey(COLORREF color);
    void DeleteImages();
    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    CSize GetImageSize() const { return CSize(m_nWidth, m_nHeight); }
    void SetHighlightColor(COLORREF color) { m_crHighlight = color; }
    BOOL Draw(CDC* pDC, int nIndex, int x, int y, UINT nFlags);

private:
    BOOL Reserve(int nCapacity);
    CRect SlotRect(int nIndex) const;

    CSurface16 m_surface;
    int m_nCapacity;
    int m_nGrowBy;
    int m_nCount;
    int m_nWidth;
    int m_nHeight;
    COLORREF m_crHighlight;
};
