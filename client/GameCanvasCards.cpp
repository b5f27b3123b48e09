// The library's cards as the scene draws them: each card set is composed once into a card atlas
// (every picture on black, and a mask white around the cards), so that a card costs two blits from
// DCs that stay selected, or the same two passes over the bits where all are 32-bit sections (only
// the part of it that the next card leaves visible); a card of another size is stretched from its
// set's cell.
#include "GameCanvas.h"

#include <algorithm>
#include <vector>

#include "BitmapToolkit.h"
#include "LogFile.h"

namespace {

const int kAtlasColumns = 14;
const int kAtlasRows = 4;

// A masked picture's two raster blits (the mask ANDed in, then the face ORed in) done on the bits,
// when the DC's bitmap and both pictures are 32-bit sections and the DC is plainly clipped: the same
// pixels without two calls into GDI for every piece drawn.
class CMaskedBits
{
public:
    CMaskedBits(HDC hdc, HBITMAP hMask, HBITMAP hFace)
    {
        m_bReady = GetDibBits32((HBITMAP)GetCurrentObject(hdc, OBJ_BITMAP), &m_dest) && GetDibBits32(hMask, &m_mask) &&
                   GetDibBits32(hFace, &m_face) && m_mask.cx == m_face.cx && m_mask.cy == m_face.cy;
        m_rcClip = {0, 0, m_dest.cx, m_dest.cy};
        m_bReady = m_bReady && GetPlainClip(hdc, m_dest.cx, m_dest.cy, &m_rcClip);
        if (m_bReady)
            GdiFlush();
    }
    // False when it cannot be done on the bits (the source part lies outside the pictures, or the
    // DC or the pictures are of another kind): nothing was drawn.
    bool Draw(int x, int y, int w, int h, int sx, int sy) const
    {
        if (!m_bReady || w <= 0 || h <= 0 || sx < 0 || sy < 0 || sx > m_face.cx - w || sy > m_face.cy - h)
            return false;
        RECT rc = {x, y, x + w, y + h}, rcDraw;
        if (!IntersectRect(&rcDraw, &rc, &m_rcClip))
            return true;
        const int nSkip = rcDraw.left - x;
        for (int yd = rcDraw.top; yd < rcDraw.bottom; yd++)
        {
            const int ys = sy + yd - y;
            const DWORD* pMask = m_mask.pTop + (ptrdiff_t)ys * m_mask.nStep + sx + nSkip;
            const DWORD* pFace = m_face.pTop + (ptrdiff_t)ys * m_face.nStep + sx + nSkip;
            DWORD* pDest = m_dest.pTop + (ptrdiff_t)yd * m_dest.nStep + rcDraw.left;
            for (int n = rcDraw.right - rcDraw.left; n > 0; n--, pDest++)
                *pDest = (*pDest & *pMask++) | *pFace++;
        }
        return true;
    }

private:
    DibBits32 m_dest = {}, m_mask = {}, m_face = {};
    RECT m_rcClip = {};
    bool m_bReady = false;
};

// Puts back what the face and mask DCs of an atlas or a sprite held before its bitmaps went in.
template <typename T>
void RestoreFaceAndMask(T& item)
{
    if (item.hOldFace)
        item.dcFace.SelectObject(item.hOldFace);
    if (item.hOldMask)
        item.dcMask.SelectObject(item.hOldMask);
    item.hOldFace = item.hOldMask = nullptr;
}

}  // namespace

CGameCanvas::CardAtlas* CGameCanvas::GetCardAtlas(CDC* pDC, int nMode, int cx, int cy)
{
    for (const std::unique_ptr<CardAtlas>& pAtlas : m_atlases)
        if (pAtlas->nMode == nMode && pAtlas->cx == cx && pAtlas->cy == cy)
            return pAtlas.get();
    int cxSet = 0, cySet = 0;
    if (!CCardBitmaps::GetCardSize((WORD)nMode, &cxSet, &cySet) || cx <= 0 || cy <= 0)
        return nullptr;
    // Another size is made from the set's own atlas, which must come first; the set's own from the
    // library's sheet.
    const bool bSetSize = cx == cxSet && cy == cySet;
    CardAtlas* pSetAtlas = bSetSize ? nullptr : GetCardAtlas(pDC, nMode, cxSet, cySet);
    if ((bSetSize ? m_cards.GetSheet((WORD)nMode) == nullptr : pSetAtlas == nullptr) || m_atlases.size() >= kMaxAtlases)
        return nullptr;

    auto pAtlas = std::make_unique<CardAtlas>();
    pAtlas->nMode = nMode;
    pAtlas->cx = cx;
    pAtlas->cy = cy;
    int cxAtlas = kAtlasColumns * cx, cyAtlas = kAtlasRows * cy;
    if (!pAtlas->dcFace.CreateCompatibleDC(pDC) || !pAtlas->dcMask.CreateCompatibleDC(pDC) ||
        !pAtlas->bmFace.CreateCompatibleBitmap(pDC, cxAtlas, cyAtlas) ||
        !pAtlas->bmMask.CreateCompatibleBitmap(pDC, cxAtlas, cyAtlas))
    {
        theLog.WriteLine("[CGameCanvas::GetCardAtlas] no atlas of %d x %d cards", cx, cy);
        return nullptr;
    }
    pAtlas->hOldFace = pAtlas->dcFace.SelectObject(pAtlas->bmFace.GetSafeHandle());
    pAtlas->hOldMask = pAtlas->dcMask.SelectObject(pAtlas->bmMask.GetSafeHandle());
    if (!pAtlas->hOldFace || !pAtlas->hOldMask)
    {
        theLog.WriteLine("[CGameCanvas::GetCardAtlas] select the atlas of %d x %d cards failed", cx, cy);
        RestoreFaceAndMask(*pAtlas);
        return nullptr;
    }
    pAtlas->dcFace.FillSolidRect(0, 0, cxAtlas, cyAtlas, RGB(0, 0, 0));
    pAtlas->dcMask.FillSolidRect(0, 0, cxAtlas, cyAtlas, RGB(255, 255, 255));
    if (pSetAtlas)
    {
        // Cell by cell, so that no neighbour bleeds in: the faces smoothed, the mask kept sharp.
        int nOldFace = pAtlas->dcFace.SetStretchBltMode(HALFTONE);
        SetBrushOrgEx(pAtlas->dcFace.GetSafeHdc(), 0, 0, nullptr);
        int nOldMask = pAtlas->dcMask.SetStretchBltMode(COLORONCOLOR);
        for (int nRow = 0; nRow < kAtlasRows; nRow++)
            for (int nColumn = 0; nColumn < kAtlasColumns; nColumn++)
            {
                pAtlas->dcFace.StretchBlt(nColumn * cx, nRow * cy, cx, cy, &pSetAtlas->dcFace, nColumn * cxSet,
                                          nRow * cySet, cxSet, cySet, SRCCOPY);
                pAtlas->dcMask.StretchBlt(nColumn * cx, nRow * cy, cx, cy, &pSetAtlas->dcMask, nColumn * cxSet,
                                          nRow * cySet, cxSet, cySet, SRCCOPY);
            }
        pAtlas->dcFace.SetStretchBltMode(nOldFace);
        pAtlas->dcMask.SetStretchBltMode(nOldMask);
        // Smoothing mixes the black around a card into its edge: keep the face black wherever the mask is white.
        pAtlas->dcFace.BitBlt(0, 0, cxAtlas, cyAtlas, &pAtlas->dcMask, 0, 0, 0x00220326);  // DSna
        FindCardCores(pAtlas.get());
        m_atlases.push_back(std::move(pAtlas));
        return m_atlases.back().get();
    }
    for (int nRow = 0; nRow < kAtlasRows; nRow++)
        for (int nColumn = 0; nColumn < kAtlasColumns; nColumn++)
        {
            int nPicture = (nRow + 1) * 16 + nColumn + 1;
            int x = nColumn * cx, y = nRow * cy;
            m_cards.DrawCard(&pAtlas->dcFace, nPicture, x, y, cx, cy, (WORD)nMode);
            m_cards.DrawCard(&pAtlas->dcMask, nPicture, x, y, cx, cy, (WORD)nMode);
        }
    // On white and on black the cards agree and their surroundings differ: the difference is the mask.
    pAtlas->dcMask.BitBlt(0, 0, cxAtlas, cyAtlas, &pAtlas->dcFace, 0, 0, SRCINVERT);
    // The atlas holds all the sheet gives (other sizes are made from the atlas): the sheet is copied
    // out of the library again only if the atlas has to be made again.
    m_cards.ReleaseSheet((WORD)nMode);
    FindCardCores(pAtlas.get());
    m_atlases.push_back(std::move(pAtlas));
    return m_atlases.back().get();
}

void CGameCanvas::FindCardCores(CardAtlas* pAtlas)
{
    const int cx = pAtlas->cx, cy = pAtlas->cy, cxAtlas = kAtlasColumns * cx, cyAtlas = kAtlasRows * cy;
    pAtlas->cores.assign(kAtlasColumns * kAtlasRows, -1);
    std::vector<DWORD> mask((size_t)cxAtlas * cyAtlas);
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), cxAtlas, -cyAtlas, 1, 32, BI_RGB};
    if (GetDIBits(pAtlas->dcMask.GetSafeHdc(), (HBITMAP)pAtlas->bmMask.GetSafeHandle(), 0, cyAtlas, mask.data(), &bmi,
            DIB_RGB_COLORS) != cyAtlas)
        return;
    std::vector<bool> columnOpaque(cx), rowOpaque(cy);
    for (int nCell = 0; nCell < kAtlasColumns * kAtlasRows; nCell++)
    {
        const DWORD* pCell = mask.data() + (size_t)(nCell / kAtlasColumns) * cy * cxAtlas + (nCell % kAtlasColumns) * cx;
        std::fill(columnOpaque.begin(), columnOpaque.end(), true);
        std::fill(rowOpaque.begin(), rowOpaque.end(), true);
        for (int y = 0; y < cy; y++)
            for (int x = 0; x < cx; x++)
                if ((pCell[(size_t)y * cxAtlas + x] & 0xFFFFFF) != 0)  // the mask is black where the card is
                    columnOpaque[x] = rowOpaque[y] = false;
        // A column or row that is not opaque throughout must lie outside the cross.
        int k = 0;
        for (int x = 0; x < cx; x++)
            if (!columnOpaque[x])
                k = std::max(k, std::min(x + 1, cx - x));
        for (int y = 0; y < cy; y++)
            if (!rowOpaque[y])
                k = std::max(k, std::min(y + 1, cy - y));
        if (2 * k < cx && 2 * k < cy)
            pAtlas->cores[nCell] = k;
    }
}

void CGameCanvas::ReleaseCardAtlases()
{
    for (const std::unique_ptr<CardAtlas>& pAtlas : m_atlases)
        RestoreFaceAndMask(*pAtlas);
    m_atlases.clear();
}

void CGameCanvas::ReleaseUndrawnCardAtlases()
{
    std::erase_if(m_atlases, [](const std::unique_ptr<CardAtlas>& pAtlas) {
        if (pAtlas->bDrawn)
            return false;
        RestoreFaceAndMask(*pAtlas);
        return true;
    });
}

int CGameCanvas::GetCardAtlasCount()
{
    CDrawLock lock(this);
    return (int)m_atlases.size();
}

namespace {

// The parts of rc that lie outside rcCut (at most four), appended to pieces.
void CutRect(const RECT& rc, const RECT& rcCut, std::vector<RECT>& pieces)
{
    RECT rcCommon;
    if (!IntersectRect(&rcCommon, &rc, &rcCut))
    {
        pieces.push_back(rc);
        return;
    }
    if (rc.top < rcCommon.top)
        pieces.push_back({rc.left, rc.top, rc.right, rcCommon.top});
    if (rcCommon.bottom < rc.bottom)
        pieces.push_back({rc.left, rcCommon.bottom, rc.right, rc.bottom});
    if (rc.left < rcCommon.left)
        pieces.push_back({rc.left, rcCommon.top, rcCommon.left, rcCommon.bottom});
    if (rcCommon.right < rc.right)
        pieces.push_back({rcCommon.right, rcCommon.top, rc.right, rcCommon.bottom});
}

}  // namespace

BOOL CGameCanvas::DrawLibraryCard(CDC* pDC, int nPicture, int x, int y, int nMode, int cx, int cy,
    const CardCover* pNext)
{
    // A size with its own atlas (the set's own, or one made smoothed from it) costs two blits; any
    // other size is stretched from the set's atlas.
    int cxSet = 0, cySet = 0;
    if (!CCardBitmaps::GetCardSize((WORD)nMode, &cxSet, &cySet))
        return FALSE;
    if (cx <= 0)
        cx = cxSet;
    if (cy <= 0)
        cy = cySet;
    int nRow = (nPicture >> 4) - 1, nColumn = (nPicture & 15) - 1;
    if (nRow < 0 || nRow >= kAtlasRows || nColumn < 0 || nColumn >= kAtlasColumns)
        return FALSE;
    if (CardAtlas* pSized = GetCardAtlas(pDC, nMode, cx, cy))
    {
        pSized->bDrawn = true;
        // What the next card's opaque cross covers is never seen: only the rest is drawn.
        RECT rcCard = {x, y, x + cx, y + cy};
        std::vector<RECT> pieces;
        int nNext = pNext ? CardPictureIndex(pNext->nCode) : 0;
        int nNextCell = ((nNext >> 4) - 1) * kAtlasColumns + (nNext & 15) - 1;
        int k = pNext && (nNext >> 4) >= 1 && (nNext >> 4) <= kAtlasRows && (nNext & 15) >= 1 &&
                        (nNext & 15) <= kAtlasColumns && nNextCell < (int)pSized->cores.size()
                    ? pSized->cores[nNextCell]
                    : -1;
        if (k >= 0)
        {
            std::vector<RECT> across;
            CutRect(rcCard, {pNext->x + k, pNext->y, pNext->x + cx - k, pNext->y + cy}, across);
            for (const RECT& rc : across)
                CutRect(rc, {pNext->x, pNext->y + k, pNext->x + cx, pNext->y + cy - k}, pieces);
        }
        else
            pieces.push_back(rcCard);
        CMaskedBits bits(pDC->GetSafeHdc(), (HBITMAP)pSized->bmMask.GetSafeHandle(),
            (HBITMAP)pSized->bmFace.GetSafeHandle());
        for (const RECT& rc : pieces)
        {
            int xCell = nColumn * cx + rc.left - x, yCell = nRow * cy + rc.top - y;
            int w = rc.right - rc.left, h = rc.bottom - rc.top;
            if (w <= 0 || h <= 0 || bits.Draw(rc.left, rc.top, w, h, xCell, yCell))
                continue;
            pDC->BitBlt(rc.left, rc.top, w, h, &pSized->dcMask, xCell, yCell, SRCAND);
            pDC->BitBlt(rc.left, rc.top, w, h, &pSized->dcFace, xCell, yCell, SRCPAINT);
        }
        return TRUE;
    }
    CardAtlas* pAtlas = GetCardAtlas(pDC, nMode, cxSet, cySet);
    if (!pAtlas)
        return FALSE;
    pAtlas->bDrawn = true;
    int xCell = nColumn * cxSet, yCell = nRow * cySet;
    int nOldMode = pDC->SetStretchBltMode(COLORONCOLOR);
    pDC->StretchBlt(x, y, cx, cy, &pAtlas->dcMask, xCell, yCell, cxSet, cySet, SRCAND);
    pDC->StretchBlt(x, y, cx, cy, &pAtlas->dcFace, xCell, yCell, cxSet, cySet, SRCPAINT);
    pDC->SetStretchBltMode(nOldMode);
    return TRUE;
}

// A picture with its key colour (or, with hMask, the mask picture's white) left out, made once into
// a face on black and a mask that is white where the table shows through.
CGameCanvas::Sprite* CGameCanvas::GetSprite(CDC* pDC, HBITMAP hPicture, COLORREF crKey, HBITMAP hMask)
{
    for (const std::unique_ptr<Sprite>& pSprite : m_sprites)
        if (pSprite->hPicture == hPicture && pSprite->crKey == crKey && pSprite->hMask == hMask)
            return pSprite.get();
    BITMAP bm = {};
    if (!hPicture || !GetObjectA(hPicture, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0 ||
        m_sprites.size() >= kMaxSprites)
        return nullptr;
    int cx = bm.bmWidth, cy = bm.bmHeight;
    auto pSprite = std::make_unique<Sprite>();
    pSprite->hPicture = hPicture;
    pSprite->crKey = crKey;
    pSprite->hMask = hMask;
    CDC dcSource, dcMono;
    CBitmap bmMono;
    if (!pSprite->dcFace.CreateCompatibleDC(pDC) || !pSprite->dcMask.CreateCompatibleDC(pDC) ||
        !pSprite->bmFace.CreateCompatibleBitmap(pDC, cx, cy) || !pSprite->bmMask.CreateCompatibleBitmap(pDC, cx, cy) ||
        !dcSource.CreateCompatibleDC(pDC) || !dcMono.CreateCompatibleDC(pDC) || !bmMono.CreateBitmap(cx, cy, 1, 1, nullptr))
    {
        theLog.WriteLine("[CGameCanvas::GetSprite] no sprite of %d x %d", cx, cy);
        return nullptr;
    }
    pSprite->hOldFace = pSprite->dcFace.SelectObject(pSprite->bmFace.GetSafeHandle());
    pSprite->hOldMask = pSprite->dcMask.SelectObject(pSprite->bmMask.GetSafeHandle());
    HGDIOBJ hOldSource = SelectObject(dcSource.GetSafeHdc(), hMask ? hMask : hPicture);
    HGDIOBJ hOldMono = dcMono.SelectObject(bmMono.GetSafeHandle());
    if (!pSprite->hOldFace || !pSprite->hOldMask || !hOldSource || !hOldMono)
    {
        theLog.WriteLine("[CGameCanvas::GetSprite] select the sprite's bitmaps of %d x %d failed", cx, cy);
        if (hOldMono)
            dcMono.SelectObject(hOldMono);
        if (hOldSource)
            SelectObject(dcSource.GetSafeHdc(), hOldSource);
        RestoreFaceAndMask(*pSprite);
        return nullptr;
    }
    // Monochrome: 1 where the table shows (the key colour, or the mask's white).
    dcSource.SetBkColor(hMask ? RGB(255, 255, 255) : crKey);
    dcMono.BitBlt(0, 0, cx, cy, &dcSource, 0, 0, SRCCOPY);
    pSprite->dcMask.SetTextColor(RGB(0, 0, 0));
    pSprite->dcMask.SetBkColor(RGB(255, 255, 255));
    pSprite->dcMask.BitBlt(0, 0, cx, cy, &dcMono, 0, 0, SRCCOPY);
    SelectObject(dcSource.GetSafeHdc(), hPicture);
    pSprite->dcFace.BitBlt(0, 0, cx, cy, &dcSource, 0, 0, SRCCOPY);
    pSprite->dcFace.BitBlt(0, 0, cx, cy, &pSprite->dcMask, 0, 0, 0x00220326);  // face AND NOT mask
    dcMono.SelectObject(hOldMono);
    SelectObject(dcSource.GetSafeHdc(), hOldSource);
    pSprite->size = {cx, cy};
    m_sprites.push_back(std::move(pSprite));
    return m_sprites.back().get();
}

void CGameCanvas::ReleaseSprites()
{
    for (const std::unique_ptr<Sprite>& pSprite : m_sprites)
        RestoreFaceAndMask(*pSprite);
    m_sprites.clear();
}

void CGameCanvas::ReleaseSpritesOf(HBITMAP hPicture)
{
    std::erase_if(m_sprites, [hPicture](const std::unique_ptr<Sprite>& pSprite) {
        if (hPicture == nullptr || pSprite->hPicture != hPicture)
            return false;
        RestoreFaceAndMask(*pSprite);
        return true;
    });
}

BOOL CGameCanvas::DrawSprite(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hPicture, int sx, int sy, COLORREF crKey,
    HBITMAP hMask)
{
    Sprite* pSprite = GetSprite(pDC, hPicture, crKey, hMask);
    if (!pSprite)
        return hMask ? FALSE : DrawTransparent(pDC, x, y, cx, cy, hPicture, sx, sy, crKey);
    if (cx <= 0 || cy <= 0 || sx < 0 || sy < 0 || sx + cx > pSprite->size.cx || sy + cy > pSprite->size.cy)
        return FALSE;
    CMaskedBits bits(pDC->GetSafeHdc(), (HBITMAP)pSprite->bmMask.GetSafeHandle(), (HBITMAP)pSprite->bmFace.GetSafeHandle());
    if (bits.Draw(x, y, cx, cy, sx, sy))
        return TRUE;
    pDC->BitBlt(x, y, cx, cy, &pSprite->dcMask, sx, sy, SRCAND);
    pDC->BitBlt(x, y, cx, cy, &pSprite->dcFace, sx, sy, SRCPAINT);
    return TRUE;
}
