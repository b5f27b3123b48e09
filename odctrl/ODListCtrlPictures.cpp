// Pictures of the list: the tiled background of the rows area, the header's three pictures and the
// palette built from the colour table and the background picture.
#include "ODListCtrl.h"

#include <algorithm>
#include <set>
#include <vector>

#include "LogFile.h"
#include "ODCtrl.h"
#include "ODDrawHelpers.h"

int CODListCtrl::s_nBkImageId = 0;
int CODListCtrl::s_nTopLeftImageId = 0;
int CODListCtrl::s_nTopImageId = 0;
int CODListCtrl::s_nLeftImageId = 0;

BOOL CODListCtrl::SetBkImage(HBITMAP hBitmap)
{
    m_bkImage.Destroy();
    BOOL bDone = hBitmap && m_bkImage.CreateFromBitmap(hBitmap);
    if (hBitmap && !bDone)
        theLog.WriteLine("[CODListCtrl::SetBkImage] the picture could not be read");
    RebuildPalette();
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return bDone;
}

BOOL CODListCtrl::SetBkImage(LPCSTR pszResource)
{
    HINSTANCE hModule = ODGetResourceHandle();
    HBITMAP hBitmap = (HBITMAP)LoadImageA(hModule, pszResource, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    BOOL bDone = SetBkImage(hBitmap);
    if (hBitmap)
        DeleteObject(hBitmap);
    return bDone;
}

void CODListCtrl::SetHeaderPictures(BOOL bDeleteHandles, HBITMAP hTopLeft, HBITMAP hLeft, HBITMAP hTop)
{
    const HBITMAP handles[ODLHP_COUNT] = {hTopLeft, hLeft, hTop};
    for (int i = 0; i < ODLHP_COUNT; ++i) {
        m_headerPictures[i].Destroy();
        if (handles[i] && !m_headerPictures[i].CreateFromBitmap(handles[i]))
            theLog.WriteLine("[CODListCtrl::SetHeaderPictures] a picture could not be read");
    }
    if (bDeleteHandles) {
        std::set<HBITMAP> distinct(handles, handles + ODLHP_COUNT);
        for (HBITMAP h : distinct)
            if (h)
                DeleteObject(h);
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CODListCtrl::LoadThemePictures()
{
    HBITMAP hBk = s_nBkImageId ? ODCtrlLoadThemeImage(s_nBkImageId, "QVImage") : nullptr;
    SetBkImage(hBk);
    if (hBk)
        DeleteObject(hBk);
    auto load = [](int nId) { return nId ? ODCtrlLoadThemeImage(nId, "QVImage") : nullptr; };
    SetHeaderPictures(TRUE, load(s_nTopLeftImageId), load(s_nLeftImageId), load(s_nTopImageId));
}

void CODListCtrl::RebuildPalette()
{
    m_palette.DeleteObject();
    // The colour table, then the picture's own colour table when both fit in 256 entries; else the
    // halftone palette. A 16-bit picture has no table of its own (2^16 colours).
    std::vector<PALETTEENTRY> entries;
    for (COLORREF color : m_colors)
        entries.push_back({GetRValue(color), GetGValue(color), GetBValue(color), 0});
    int nPicture = 0;
    const BITMAPINFO* pInfo = m_bkImage.IsEmpty() ? nullptr : m_bkImage.GetHeader();
    if (pInfo) {
        int nBits = pInfo->bmiHeader.biBitCount;
        // Above 8 bits the words after the header are colour masks, not a colour table.
        if (nBits > 8)
            nPicture = 1 << std::min(nBits, 24);
        else
            nPicture = pInfo->bmiHeader.biClrUsed ? (int)std::min<DWORD>(pInfo->bmiHeader.biClrUsed, 256) : 1 << nBits;
    }
    if (entries.empty() && nPicture == 0)
        return;
    if ((int)entries.size() + nPicture > 256) {
        HDC hdc = ::GetDC(nullptr);
        m_palette.Attach(CreateHalftonePalette(hdc));
        ::ReleaseDC(nullptr, hdc);
        return;
    }
    for (int i = 0; i < nPicture; ++i) {
        const RGBQUAD& q = pInfo->bmiColors[i];
        entries.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
    }
    std::vector<BYTE> block(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
    LOGPALETTE* pLog = reinterpret_cast<LOGPALETTE*>(block.data());
    pLog->palVersion = 0x300;
    pLog->palNumEntries = (WORD)entries.size();
    std::copy(entries.begin(), entries.end(), pLog->palPalEntry);
    m_palette.CreatePalette(pLog);
}

void CODListCtrl::DrawBackground(CDC* pDC, const CRect& rc, COLORREF color)
{
    if (m_bkImage.IsEmpty() || rc.IsRectEmpty()) {
        pDC->FillSolidRect(&rc, color);
        return;
    }
    // Tiles of the picture's size: columns follow the horizontal scroll position, rows the top.
    int w = m_bkImage.GetWidth(), h = m_bkImage.GetHeight();
    int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rc);
    int x0 = rc.left - ((m_nScrollX + rc.left) % w + w) % w;
    int y0 = rc.top - ((rc.top % h) + h) % h;
    CRect rcSource(0, 0, w, h);
    for (int y = y0; y < rc.bottom; y += h)
        for (int x = x0; x < rc.right; x += w)
            m_bkImage.Draw(pDC->GetSafeHdc(), &rcSource, x, y);
    pDC->RestoreDC(nSaved);
}
