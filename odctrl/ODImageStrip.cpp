#include "ODImageStrip.h"

#include <cstdlib>
#include <cstring>

namespace {

const COLORREF kIconBackground = RGB(0x80, 0x80, 0x00);

DWORD ToPixel(COLORREF color)
{
    return ((DWORD)GetRValue(color) << 16) | ((DWORD)GetGValue(color) << 8) | GetBValue(color);
}

COLORREF ToColor(DWORD v)
{
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int Rgb565(COLORREF color)
{
    return ((GetRValue(color) >> 3) << 11) | ((GetGValue(color) >> 2) << 5) | (GetBValue(color) >> 3);
}

// a over b with alpha 0-255.
COLORREF Blend(COLORREF a, COLORREF b, int nAlpha)
{
    auto mix = [nAlpha](int x, int y) { return (x * nAlpha + y * (255 - nAlpha)) / 255; };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

BITMAPINFO Info32(int cx, int cy)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    return bmi;
}

// The pixels of a bitmap, cx by cy from its top-left, 0x00RRGGBB.
BOOL ReadPixels(HBITMAP hBitmap, int cx, int cy, std::vector<DWORD>& out)
{
    BITMAP bm = {};
    if (!GetObjectA(hBitmap, sizeof(bm), &bm))
        return FALSE;
    std::vector<DWORD> all((size_t)bm.bmWidth * bm.bmHeight);
    BITMAPINFO bmi = Info32(bm.bmWidth, bm.bmHeight);
    HDC hdc = GetDC(nullptr);
    int nLines = GetDIBits(hdc, hBitmap, 0, bm.bmHeight, all.data(), &bmi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, hdc);
    if (nLines != bm.bmHeight)
        return FALSE;
    out.assign((size_t)cx * cy, 0);
    for (int y = 0; y < cy && y < bm.bmHeight; ++y)
        for (int x = 0; x < cx && x < bm.bmWidth; ++x)
            out[(size_t)y * cx + x] = all[(size_t)y * bm.bmWidth + x] & 0xFFFFFF;
    return TRUE;
}

HBITMAP BitmapOf(const std::vector<DWORD>& pixels, int cx, int cy)
{
    BITMAPINFO bmi = Info32(cx, cy);
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBitmap)
        memcpy(pBits, pixels.data(), pixels.size() * sizeof(DWORD));
    return hBitmap;
}

}  // namespace

CODImageStrip::CODImageStrip()
    : m_nCapacity(0), m_nGrowBy(10), m_nCount(0), m_nWidth(0), m_nHeight(0),
      m_crHighlight(GetSysColor(COLOR_HIGHLIGHT)), m_crKey(0), m_bKeyed(FALSE)
{
}

CODImageStrip::~CODImageStrip()
{
}

BOOL CODImageStrip::Reserve(int nCapacity)
{
    if (nCapacity <= m_nCapacity)
        return TRUE;
    std::vector<DWORD> grown((size_t)m_nWidth * nCapacity * m_nHeight, 0);
    for (int y = 0; y < m_nHeight; ++y)
        memcpy(&grown[(size_t)y * m_nWidth * nCapacity], &m_pixels[(size_t)y * m_nWidth * m_nCapacity],
               (size_t)m_nWidth * m_nCapacity * sizeof(DWORD));
    m_pixels.swap(grown);
    m_nCapacity = nCapacity;
    return TRUE;
}

BOOL CODImageStrip::Create(int nWidth, int nHeight, int nCapacity, int nGrowBy)
{
    if (nWidth < 1 || nHeight < 1)
        return FALSE;
    DeleteImages();
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nGrowBy = nGrowBy < 1 ? 10 : nGrowBy;
    m_nCapacity = 0;
    m_pixels.clear();
    return Reserve(nCapacity < 0 ? 0 : nCapacity);
}

void CODImageStrip::DeleteImages()
{
    m_pixels.clear();
    m_nCapacity = 0;
    m_nCount = 0;
}

void CODImageStrip::SetColorKey(COLORREF color)
{
    m_crKey = color;
    m_bKeyed = TRUE;
}

COLORREF CODImageStrip::PixelAt(int x, int y) const
{
    return ToColor(m_pixels[(size_t)y * m_nWidth * m_nCapacity + x]);
}

int CODImageStrip::AddBitmap(HBITMAP hBitmap, BOOL bOpaque, COLORREF crKey)
{
    std::vector<DWORD> image;
    if (!hBitmap || m_nWidth < 1 || !ReadPixels(hBitmap, m_nWidth, m_nHeight, image))
        return -1;
    if (m_nCount >= m_nCapacity && !Reserve(m_nCapacity + m_nGrowBy))
        return -1;
    int nRow = m_nWidth * m_nCapacity;
    for (int y = 0; y < m_nHeight; ++y)
        memcpy(&m_pixels[(size_t)y * nRow + (size_t)m_nCount * m_nWidth], &image[(size_t)y * m_nWidth],
               (size_t)m_nWidth * sizeof(DWORD));
    if (!bOpaque)
        SetColorKey(crKey);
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
    BOOL bOpaque = TRUE;
    std::vector<DWORD> mask;
    if (info.hbmMask && ReadPixels(info.hbmMask, m_nWidth, m_nHeight, mask)) {
        for (DWORD v : mask) {
            if (v & 0xFFFFFF) {
                bOpaque = FALSE;
                break;
            }
        }
    }
    HGDIOBJ hOldSource = SelectObject(hdcSource, info.hbmMask);
    BitBlt(hdc, 0, 0, m_nWidth, m_nHeight, hdcSource, 0, 0, SRCAND);
    if (info.hbmColor) {
        SelectObject(hdcSource, info.hbmColor);
        BitBlt(hdc, 0, 0, m_nWidth, m_nHeight, hdcSource, 0, 0, SRCPAINT);
    }
    SelectObject(hdcSource, hOldSource);
    SelectObject(hdc, hOld);
    DeleteDC(hdcSource);
    DeleteDC(hdc);
    int nIndex = AddBitmap(hCanvas, bOpaque, kIconBackground);
    DeleteObject(hCanvas);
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
    if (!Create(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top, nCount, 10))
        return FALSE;
    for (int i = 0; i < nCount; ++i) {
        HICON hIcon = ImageList_GetIcon(pImageList->GetSafeHandle(), i, ILD_NORMAL);
        AddIcon(hIcon);
        if (hIcon)
            DestroyIcon(hIcon);
    }
    if (m_nCount > 0)
        SetColorKey(PixelAt(0, 0));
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
    std::vector<DWORD> slot((size_t)m_nWidth * m_nHeight);
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
            slot[(size_t)y * m_nWidth + x] = ToPixel(PixelAt(nIndex * m_nWidth + x, y));
    HBITMAP hSection = BitmapOf(slot, m_nWidth, m_nHeight);
    if (!hSection)
        return nullptr;
    // A bitmap compatible with the screen, as the caller draws it there.
    HDC hdcScreen = GetDC(nullptr);
    HBITMAP hBitmap = CreateCompatibleBitmap(hdcScreen, m_nWidth, m_nHeight);
    HDC hdcSource = CreateCompatibleDC(hdcScreen), hdcTarget = CreateCompatibleDC(hdcScreen);
    ReleaseDC(nullptr, hdcScreen);
    HGDIOBJ hOldSource = SelectObject(hdcSource, hSection), hOldTarget = SelectObject(hdcTarget, hBitmap);
    BitBlt(hdcTarget, 0, 0, m_nWidth, m_nHeight, hdcSource, 0, 0, SRCCOPY);
    SelectObject(hdcSource, hOldSource);
    SelectObject(hdcTarget, hOldTarget);
    DeleteDC(hdcSource);
    DeleteDC(hdcTarget);
    DeleteObject(hSection);
    return hBitmap;
}

BOOL CODImageStrip::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return FALSE;
    int nRow = m_nWidth * m_nCapacity;
    for (int y = 0; y < m_nHeight; ++y) {
        DWORD* pRow = &m_pixels[(size_t)y * nRow];
        memmove(pRow + (size_t)nIndex * m_nWidth, pRow + (size_t)(nIndex + 1) * m_nWidth,
                (size_t)(m_nCount - nIndex - 1) * m_nWidth * sizeof(DWORD));
    }
    --m_nCount;
    return TRUE;
}

BOOL CODImageStrip::Draw(CDC* pDC, int nIndex, int x, int y, UINT nFlags)
{
    if (!pDC || !pDC->GetSafeHdc() || nIndex < 0 || nIndex >= m_nCount)
        return FALSE;
    std::vector<DWORD> slot((size_t)m_nWidth * m_nHeight);
    for (int py = 0; py < m_nHeight; ++py)
        for (int px = 0; px < m_nWidth; ++px)
            slot[(size_t)py * m_nWidth + px] = ToPixel(PixelAt(nIndex * m_nWidth + px, py));

    BOOL bTransparent = (nFlags & ODSTRIP_TRANSPARENT) != 0;
    COLORREF crKey = 0;
    if (bTransparent) {
        // The key is the top corner nearer to the icon background.
        COLORREF left = ToColor(slot[0]), right = ToColor(slot[(size_t)m_nWidth - 1]);
        int nTarget = Rgb565(kIconBackground);
        crKey = abs(Rgb565(left) - nTarget) <= abs(Rgb565(right) - nTarget) ? left : right;
        int nAlpha = (nFlags & ODSTRIP_SELECTED) ? 150 : ((nFlags & ODSTRIP_FOCUSED) ? 220 : 0);
        if (nAlpha) {
            for (DWORD& v : slot) {
                if (ToColor(v) != crKey)
                    v = ToPixel(Blend(m_crHighlight, ToColor(v), nAlpha));
            }
        }
    } else {
        int nAlpha = (nFlags & ODSTRIP_SELECTED) ? 25 : ((nFlags & ODSTRIP_FOCUSED) ? 50 : 0);
        if (nAlpha) {
            for (DWORD& v : slot)
                v = ToPixel(Blend(ToColor(v), m_crHighlight, nAlpha));
        }
    }
    HBITMAP hBitmap = BitmapOf(slot, m_nWidth, m_nHeight);
    if (!hBitmap)
        return FALSE;
    HDC hdcMem = CreateCompatibleDC(pDC->m_hDC);
    HGDIOBJ hOld = SelectObject(hdcMem, hBitmap);
    if (bTransparent)
        TransparentBlt(pDC->m_hDC, x, y, m_nWidth, m_nHeight, hdcMem, 0, 0, m_nWidth, m_nHeight, crKey);
    else
        BitBlt(pDC->m_hDC, x, y, m_nWidth, m_nHeight, hdcMem, 0, 0, SRCCOPY);
    SelectObject(hdcMem, hOld);
    DeleteDC(hdcMem);
    DeleteObject(hBitmap);
    return TRUE;
}
